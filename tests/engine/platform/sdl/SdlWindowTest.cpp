// The SDL backend's event translation, driven with events pushed into SDL's
// own queue on an offscreen window: what reaches engine::Input, in pixels
// with a bottom-left origin, and what is dropped.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Width and height differ so that swapped axes show: a finger at (0.5, 0.25) must land at (100,
// 225).
constexpr int kWidth = 200;
constexpr int kHeight = 300;

// The tests share one window, so what it remembers, such as fingers still down or a quit, carries
// over from one test to the next. Each test has to leave it as it found it.
class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = Window::Create(
            WindowDef{.title = "events", .width = kWidth, .height = kHeight, .offscreen = true});
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen window on this machine";
        // Pumping comes before the reset, so that whatever these events put into Input is wiped
        // with the rest.
        window->PumpEvents();  // whatever SDL queued on its own
        Input::Reset();
    }

    // SDL copies the event into its queue, so the parameter may go out of scope. The result is 1
    // when queued and 0 when an event filter dropped it. A failed assertion leaves only this
    // helper, not the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Positions count from the top left, as SDL reports them. The last argument is the mouse's id;
    // SDL_TOUCH_MOUSEID marks presses that SDL makes up from touches.
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Finger positions are fractions of the window, 0 to 1 from the top left, not pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(SDL_Keycode key, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    // Pumps and returns the frame's pointer events.
    static std::vector<PointerEvent> Pump() {
        // PumpEvents hands SDL's queue to Input, and BeginFrame then makes it the current frame;
        // in the other order the events would show one frame late. The list is returned by value,
        // so a later pump leaves it alone.
        EXPECT_TRUE(window->PumpEvents());
        Input::BeginFrame();
        return Input::frameEvents();
    }

    // Static because the suite's set-up and tear-down are static. It stays null when no window
    // could be made, and SetUp then skips the test.
    static std::unique_ptr<Window> window;
};

std::unique_ptr<Window> SdlWindowTest::window;

TEST_F(SdlWindowTest, SizesAreTheWindowsAndInputKnowsThem) {
    EXPECT_EQ(window->pixelSize(), glm::ivec2(kWidth, kHeight));
    EXPECT_EQ(window->size(), glm::ivec2(kWidth, kHeight));
    // Plants a wrong size, so the check below passes only if the event updates Input. The event's
    // own size fields are zero, so the size has to be taken from the window.
    Input::SetScreenSize({1, 1});
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(resize);
    Pump();
    EXPECT_EQ(Input::screenSize(), glm::ivec2(kWidth, kHeight));
}

TEST_F(SdlWindowTest, MouseAndFingersBecomePointersWithABottomLeftOrigin) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<PointerEvent> expected;
    };
    using T = PointerEventType;
    // Subtracting from the height flips the origin: y = 20 from the top becomes 280 from the
    // bottom.
    const float h = static_cast<float>(kHeight);
    // The rows run in order against one window and build on each other. The fourth lifts both of
    // its fingers, which lets finger 11 in the fifth become pointer 0. In the fourth, finger 9
    // joins while finger 7 is down and gets id 10, which it keeps after finger 7 has lifted.
    const std::vector<Case> cases = {
        {"left press and release",
         {Button(SDL_MOUSEBUTTONDOWN, 10, 20), Button(SDL_MOUSEBUTTONUP, 30, 40)},
         {{T::Down, {10, h - 20}, 0}, {T::Up, {30, h - 40}, 0}}},
        {"right button and touch-made mouse presses are dropped",
         {Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT),
          Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         {}},
        {"a release without its press is dropped", {Button(SDL_MOUSEBUTTONUP, 5, 5)}, {}},
        {"first finger is pointer 0, a second one is not, positions scale to pixels",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 9, 0.1f, 0.5f),
          Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f), Finger(SDL_FINGERUP, 7, 0.25f, 0.5f),
          Finger(SDL_FINGERUP, 9, 0.1f, 0.5f)},
         {{T::Down, {100, h * 0.75f}, 0},
          {T::Down, {20, h * 0.5f}, 10},
          {T::Move, {50, h * 0.5f}, 0},
          {T::Up, {50, h * 0.5f}, 0},
          {T::Up, {20, h * 0.5f}, 10}}},
        {"after the first finger lifts, the next finger is pointer 0",
         {Finger(SDL_FINGERDOWN, 11, 0.0f, 1.0f)},
         {{T::Down, {0, 0}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& e : c.events) Push(e);
        const std::vector<PointerEvent> got = Pump();
        // Must stop the test on a mismatch, because the loop below indexes both lists up to the
        // size of this one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].type, c.expected[i].type);
            EXPECT_NEAR(got[i].position.x, c.expected[i].position.x, 1e-3f);
            EXPECT_NEAR(got[i].position.y, c.expected[i].position.y, 1e-3f);
            EXPECT_EQ(got[i].pointerId, c.expected[i].pointerId);
        }
    }
    // Lifts the finger the last row left down. Otherwise the shared window would still count it as
    // the first finger in later tests.
    Push(Finger(SDL_FINGERUP, 11, 0.0f, 1.0f));
    Pump();
}

TEST_F(SdlWindowTest, KeyPressesAreQueuedButNotTheirRepeats) {
    // The repeat goes first, before any real press, so a key seen after it could only have come
    // from the repeat.
    Push(Key(SDLK_BACKQUOTE, 1));
    Pump();
    EXPECT_FALSE(Input::keyWentDown('`'));
    Push(Key(SDLK_BACKQUOTE, 0));
    Pump();
    EXPECT_TRUE(Input::keyWentDown('`'));
    // The back action arrives as Escape.
    Push(Key(SDLK_AC_BACK, 0));
    Pump();
    EXPECT_TRUE(Input::keyWentDown(Input::kKeyEscape));
}

// Losing the focus, minimising and going to the background each tell Input
// once (focusWentAway in that frame only); coming back clears it.
TEST_F(SdlWindowTest, FocusLossAndMinimiseReachInput) {
    auto windowEvent = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    // Each row pairs the event that takes the focus away with the one that must restore it.
    const struct {
        const char* name;
        SDL_Event away, back;
    } cases[] = {
        {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimise", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"background", background, foreground},
    };
    for (const auto& c : cases) {
        // Each row relies on the one before having restored the focus, so the test stops here if
        // it did not.
        ASSERT_TRUE(Input::focused()) << c.name;
        Push(c.away);
        Pump();
        EXPECT_TRUE(Input::focusWentAway()) << c.name;
        EXPECT_FALSE(Input::focused()) << c.name;
        // A pump with nothing queued: the edge is gone, while the focus itself stays away until
        // the matching event.
        Pump();
        EXPECT_FALSE(Input::focusWentAway()) << c.name << ": only in its frame";
        Push(c.back);
        Pump();
        EXPECT_TRUE(Input::focused()) << c.name;
        EXPECT_FALSE(Input::focusWentAway()) << c.name;
    }
}

// Relies on gtest running a suite's tests in the order they are defined: Pump expects PumpEvents
// to return true, which it no longer does after this.
TEST_F(SdlWindowTest, QuitIsRemembered) {
    // Last: the window stays closed for the rest of the suite.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(window->quitRequested());
    // The queue is empty by now, so false here shows that the quit is kept and not reported just
    // once.
    EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
