/*
 * Checks how a Slider's value is set from code and by the pointer, who hears of it, and how it
 * moves the fill and the handle. Every test builds its slider with MakeSlider, then drives
 * SetValue or the fixture's pointer calls. Both routes clamp to the range and raise
 * onValueChanged, and the value as a fraction of the range ends up in the anchors of the two
 * rectangles.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::Vec2;

// A plain object, not a component, so it must outlive any event raised while it is subscribed.
struct Listener {
    std::vector<float> got;
    void OnValue(float v) { got.push_back(v); }
};

class SliderTest : public uitest::UiFixture {
protected:
    // A 400 x 40 unit slider in the centre (200 x 20 pixels: x from 284 to
    // 484) with a fill area and a handle area that match it.
    engine::Slider* MakeSlider() {
        auto* bg = AddImage("Slider", nullptr, Vec2(0), Vec2(400, 40));
        auto* fill = AddImage("Fill", &bg->gameObject(), Vec2(0), Vec2(0));
        fill->GetComponent<engine::RectTransform>()->Stretch();
        auto* area = scene.CreateObject("HandleArea", &bg->gameObject().transform());
        area->AddComponent<engine::RectTransform>()->Stretch();
        auto* handle = AddImage("Handle", area, Vec2(0), Vec2(20, 60));
        // The range is 0 to 10, so each 20 pixels of the 200 pixel track are worth 1.
        return bg->gameObject().AddComponent<engine::Slider>([&](engine::Slider& s) {
            s.fillRect = fill->GetComponent<engine::RectTransform>();
            s.handleRect = handle->GetComponent<engine::RectTransform>();
            s.SetMinValue(0.0f);
            s.SetMaxValue(10.0f);
        });
    }
};

TEST_F(SliderTest, ValueChangesRaiseTheEventOnceAndListenersCanBeRemoved) {
    engine::Slider* s = MakeSlider();
    Listener a, b;
    s->onValueChanged.AddListener(&a, &Listener::OnValue);
    s->onValueChanged.AddListener(&b, &Listener::OnValue);

    s->SetValue(4.0f);
    s->SetValue(4.0f);   // unchanged: no event
    s->SetValue(25.0f);  // clamped to the maximum
    EXPECT_EQ(a.got, (std::vector<float>{4.0f, 10.0f}));

    // Removal matches receiver and method together, so b, subscribed with the same method, goes on
    // receiving.
    EXPECT_TRUE(s->onValueChanged.RemoveListener(&a, &Listener::OnValue));
    EXPECT_FALSE(s->onValueChanged.RemoveListener(&a, &Listener::OnValue));  // already gone
    s->SetValue(1.0f);
    s->SetValueWithoutNotify(2.0f);
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_EQ(b.got, (std::vector<float>{4.0f, 10.0f, 1.0f}));
    EXPECT_FLOAT_EQ(s->value(), 2.0f);

    // Lowering the maximum below the value pulls the value down, with an event.
    s->SetMaxValue(1.5f);
    // The value was 2, set silently, so this 1.5 is the first that b hears since 1.
    EXPECT_EQ(b.got.back(), 1.5f);
}

TEST_F(SliderTest, ListenerRemovedDuringAnEventStillGetsThatEventOnly) {
    engine::Slider* s = MakeSlider();
    std::vector<std::string> calls;
    // The first listener captures this by reference, because the id exists only once the second
    // listener has been added, after the lambda is created.
    engine::ListenerId second = 0;
    s->onValueChanged.AddListener([&](float) {
        calls.push_back("first");
        s->onValueChanged.RemoveListener(second);
    });
    second = s->onValueChanged.AddListener([&](float) { calls.push_back("second"); });
    s->SetValue(3.0f);
    s->SetValue(5.0f);
    // The removal during the first event takes effect from the next one, so "second" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(SliderTest, PointerSetsTheValueAndMovesFillAndHandleUnlessNotInteractable) {
    engine::Slider* s = MakeSlider();
    Listener l;
    s->onValueChanged.AddListener(&l, &Listener::OnValue);

    Down({334, 512});  // a quarter of the way along
    // The track starts at x = 284, so (334 - 284) / 200 = 0.25 of the range, or 2.5; x = 434 gives
    // 0.75, or 7.5.
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    Move({434, 512});
    EXPECT_NEAR(s->value(), 7.5f, 1e-4f);
    Move({900, 512});  // past the end, still dragging
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    Up({900, 512});
    // One event each for the press and the two moves; the release changes no value and adds none.
    EXPECT_EQ(l.got.size(), 3u);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);

    s->SetValue(5.0f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.5f);
    EXPECT_NEAR(s->handleRect->screenRect().center().x, 384.0f, 1e-3f);

    s->SetInteractable(false);
    // On an interactable slider x = 300 would set 0.8, so an unchanged 5 shows that the press was
    // ignored.
    Down({300, 512});
    Up({300, 512});
    EXPECT_FLOAT_EQ(s->value(), 5.0f);
}

TEST_F(SliderTest, WholeNumbersAndNaN) {
    engine::Slider* s = MakeSlider();
    s->SetWholeNumbers(true);
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
    // NaN is refused and the old value kept, not replaced by the minimum.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
}

// Member listeners are skipped once their receiver component is removed.
TEST_F(SliderTest, RemovedReceiverIsNeverCalled) {
    struct Watcher : engine::Component {
        int calls = 0;
        void OnValue(float) { ++calls; }
    };
    engine::Slider* s = MakeSlider();
    auto* w = scene.CreateObject("W")->AddComponent<Watcher>();
    s->onValueChanged.AddListener(w, &Watcher::OnValue);
    s->SetValue(1.0f);
    EXPECT_EQ(w->calls, 1);
    scene.Destroy(&w->gameObject());
    // Runs a frame after Destroy, so that the watcher is gone before the next event.
    Frame();
    s->SetValue(2.0f);  // ASan would catch a call on the destroyed watcher
    // The entry remains in the list and still counts; it is only passed over when the event is
    // raised.
    EXPECT_EQ(s->onValueChanged.listenerCount(), 1);
}

}  // namespace
