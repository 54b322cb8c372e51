#pragma once
// Pointer input. The primary pointer (left mouse button or the first touch)
// as seen by this frame, plus the raw pointer events of the frame for the UI.
// Real devices and injected input (tests, the bot, replays) go through the
// same queue: events are queued with Push* and become this frame's state when
// the frame's input phase runs (Input::BeginFrame, called by the scene's
// input system).

#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerEventType { Down, Move, Up };

struct PointerEvent {
    PointerEventType type;
    glm::vec2 position;  // pixels, origin at the bottom left of the screen
    int pointerId = 0;   // 0 for the mouse and the first touch
};

class Input {
public:
    // Queue an event (from the window backend or injected). Positions in pixels, bottom-left
    // origin. Only pointer 0 drives the primary pointer state.
    static void PushPointerDown(glm::vec2 position, int pointerId = 0);
    static void PushPointerMove(glm::vec2 position, int pointerId = 0);
    static void PushPointerUp(glm::vec2 position, int pointerId = 0);

    // Turns the queued events into this frame's state.
    static void BeginFrame();

    // Primary pointer state for this frame. A press and release inside one
    // frame report both wentDown and wentUp, and held false.
    static bool pointerWentDown();
    static bool pointerWentUp();
    static bool pointerHeld();
    static glm::vec2 pointerPosition();  // pixels, bottom-left origin
    // Raw events of this frame, in order.
    static const std::vector<PointerEvent>& frameEvents();

    // Makes the primary pointer state read as idle for the rest of this frame
    // (no press, no release, not held; the position still follows). The debug
    // GUI calls it while it owns the pointer, so its input does not reach the
    // game. frameEvents() is unchanged. BeginFrame clears it.
    static void SuppressPointerForFrame();
    static bool pointerSuppressed();

    // Keyboard: a key press as its keycode (the character for printable keys,
    // e.g. '`'; SDL keycodes otherwise), queued like pointer events. Only
    // presses are kept; key repeats are not queued by the window.
    static void PushKeyDown(int key);
    // The key presses of this frame, in order (for recordings).
    static const std::vector<int>& frameKeys();
    // True when `key` was pressed in this frame.
    static bool keyWentDown(int key);
    // Escape, and the platform's back action (the backends report it as
    // Escape).
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyTab = 9;
    static constexpr int kKeyEnter = 13;
    // Whether the game moves its own focus with Tab now (a panel with
    // buttons is open): the browser then keeps Tab from leaving the page's
    // canvas; otherwise Tab moves the page's focus as usual, so the keyboard
    // is never trapped.
    static void SetTabTaken(bool taken);
    static bool tabTaken();

    // Window focus, queued like the pointer: the backend pushes false when
    // the window loses the focus or is minimised (or the app goes to the
    // background) and true when it is back.
    static void PushFocusChange(bool focused);
    // The focus changes of this frame, in order (for recordings).
    static const std::vector<bool>& frameFocusChanges();
    // True in the frame in which the window lost the focus or was minimised.
    static bool focusWentAway();
    // Whether the window has the focus (true until told otherwise).
    static bool focused();

    // Screen size in pixels (set by the window, or by tests / headless runs).
    static glm::ivec2 screenSize();
    static void SetScreenSize(glm::ivec2 size);
    // Dots per inch of the screen; 96 when unknown.
    static float screenDpi();
    static void SetScreenDpi(float dpi);

    // Clears all state and the queue.
    static void Reset();
};

}  // namespace engine
