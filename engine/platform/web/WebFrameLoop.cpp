#include "engine/platform/web/WebFrameLoop.h"

#include <utility>

#include <emscripten/emscripten.h>

namespace engine {

namespace {

struct Loop {
    std::function<bool(float)> frame;
    std::function<std::string()> state;
    std::string stateText;
    std::function<std::string()> screen;
    std::string screenText;
    double last = -1.0;  // ms; negative: the next frame starts the clock
    bool visible = true;
    // The page was hidden since the last frame: the next one has no length.
    bool returned = false;
    // Frames the page's driver still lets run; negative: no limit.
    int allowed = -1;
};

Loop& L() {
    static Loop loop;
    return loop;
}

void Tick(void* arg) {
    auto& loop = *static_cast<Loop*>(arg);
    if (!loop.visible || loop.allowed == 0) return;
    if (loop.allowed > 0) --loop.allowed;
    const double now = emscripten_get_now();
    float dt = loop.last < 0.0 ? 1.0f / 60.0f : static_cast<float>((now - loop.last) / 1000.0);
    if (loop.returned) dt = 0.0f;
    loop.returned = false;
    loop.last = now;
    if (!loop.frame(dt)) emscripten_cancel_main_loop();
}

}  // namespace

void RunWebFrameLoop(std::function<bool(float dt)> frame) {
    L().frame = std::move(frame);
    // 0 fps: on the browser's animation frames; true: never returns.
    emscripten_set_main_loop_arg(Tick, &L(), 0, EM_TRUE);
    __builtin_unreachable();
}

void SetWebPageVisible(bool visible) {
    Loop& loop = L();
    if (!visible) loop.returned = true;
    loop.visible = visible;
}

void SetWebStateProvider(std::function<std::string()> provider) {
    L().state = std::move(provider);
}

void SetWebScreenProvider(std::function<std::string()> provider) {
    L().screen = std::move(provider);
}

}  // namespace engine

// Called by the page (Module._paintduel_state); the text lives until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* paintduel_state() {
    engine::Loop& loop = engine::L();
    loop.stateText = loop.state ? loop.state() : std::string("{}");
    return loop.stateText.c_str();
}

// Called by the page (Module._paintduel_screen); the text lives until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* paintduel_screen() {
    engine::Loop& loop = engine::L();
    loop.screenText = loop.screen ? loop.screen() : std::string("{}");
    return loop.screenText.c_str();
}

// Called by the page (Module._paintduel_pictures): lets `frames` more frames
// run, after which the loop waits (a driver that plays in step with the
// pictures); a negative count lets it run freely again.
extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_pictures(int frames) {
    engine::L().allowed = frames < 0 ? -1 : frames;
}
