/*
 * Collects pushed pointer, key and focus events in queues and turns them into one frame's state
 * when BeginFrame runs. Until then a push changes nothing that the getters report. Queues, frame
 * lists and derived flags share one State object, while screen size and DPI are set directly and
 * take effect at once. The lists are returned by reference, so their contents change with the next
 * BeginFrame or Reset.
 */
#include "engine/platform/Input.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

namespace {

struct State {
    std::vector<PointerEvent> queue;
    std::vector<PointerEvent> frame;
    std::vector<int> keyQueue;
    std::vector<int> keysDown;
    std::vector<bool> focusQueue;
    std::vector<bool> focusFrame;
    bool focused = true;
    bool focusWentAway = false;
    bool down = false;
    bool up = false;
    bool held = false;
    bool suppressed = false;
    glm::vec2 position{0.0f};
    glm::ivec2 screen{768, 1024};
    float dpi = 96.0f;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Input::PushPointerDown(glm::vec2 position, int pointerId) {
    state().queue.push_back(PointerEvent{PointerEventType::Down, position, pointerId});
}
void Input::PushPointerMove(glm::vec2 position, int pointerId) {
    state().queue.push_back(PointerEvent{PointerEventType::Move, position, pointerId});
}
void Input::PushPointerUp(glm::vec2 position, int pointerId) {
    state().queue.push_back(PointerEvent{PointerEventType::Up, position, pointerId});
}

void Input::BeginFrame() {
    State& s = state();
    // Swapping before clearing hands last frame's buffer back to the queue, so its capacity is
    // reused.
    s.frame.swap(s.queue);
    s.queue.clear();
    s.keysDown.swap(s.keyQueue);
    s.keyQueue.clear();
    s.focusWentAway = false;
    // Walks every change rather than taking the last: false then true in one frame ends focused,
    // yet still reports that focus went away. A repeated false does not report it again.
    for (bool f : s.focusQueue) {
        if (s.focused && !f) s.focusWentAway = true;
        s.focused = f;
    }
    s.focusFrame.swap(s.focusQueue);
    s.focusQueue.clear();
    // The press and release flags last one frame; held is left alone because it carries over until
    // a release.
    s.down = s.up = false;
    s.suppressed = false;
    for (const PointerEvent& e : s.frame) {
        if (e.pointerId != 0) continue;
        s.position = e.position;
        switch (e.type) {
            case PointerEventType::Down:
                // A second down without an up (a lost release) still counts
                // as one press.
                s.down = true;
                s.held = true;
                break;
            case PointerEventType::Up:
                // A release with no known press is ignored. Down then Up in one frame leaves down
                // and up true and held false.
                if (s.held || s.down) s.up = true;
                s.held = false;
                break;
            case PointerEventType::Move:
                break;
        }
    }
}

bool Input::pointerWentDown() {
    // Suppression only masks the reading. The stored state keeps following events, so a press that
    // is still held reads as held again next frame.
    return state().down && !state().suppressed;
}
bool Input::pointerWentUp() {
    return state().up && !state().suppressed;
}
bool Input::pointerHeld() {
    return state().held && !state().suppressed;
}
void Input::SuppressPointerForFrame() {
    state().suppressed = true;
}
bool Input::pointerSuppressed() {
    return state().suppressed;
}
glm::vec2 Input::pointerPosition() {
    return state().position;
}
const std::vector<PointerEvent>& Input::frameEvents() {
    return state().frame;
}

void Input::PushKeyDown(int key) {
    state().keyQueue.push_back(key);
}
const std::vector<int>& Input::frameKeys() {
    return state().keysDown;
}
bool Input::keyWentDown(int key) {
    const auto& keys = state().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

namespace {
bool gTabTaken = false;
}

void Input::SetTabTaken(bool taken) {
    gTabTaken = taken;
}
bool Input::tabTaken() {
    return gTabTaken;
}

void Input::PushFocusChange(bool focused) {
    state().focusQueue.push_back(focused);
}
const std::vector<bool>& Input::frameFocusChanges() {
    return state().focusFrame;
}
bool Input::focusWentAway() {
    return state().focusWentAway;
}
bool Input::focused() {
    return state().focused;
}

glm::ivec2 Input::screenSize() {
    return state().screen;
}
void Input::SetScreenSize(glm::ivec2 size) {
    // Clamps each component separately, so 0 x 600 becomes 1 x 600 and neither dimension is ever
    // zero.
    state().screen = glm::max(size, glm::ivec2(1));
}
float Input::screenDpi() {
    return state().dpi;
}
void Input::SetScreenDpi(float dpi) {
    // Zero, negative and NaN values all fail the comparison and fall back to 96.
    state().dpi = dpi > 0.0f ? dpi : 96.0f;
}

void Input::Reset() {
    state() = State{};
}

}  // namespace engine
