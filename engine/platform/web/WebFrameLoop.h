#pragma once
// The browser's frame loop and the page's hooks. A page cannot block in a
// loop of its own: the browser calls back once per display frame. `frame`
// gets the elapsed time in seconds (1/60 on the first frame and on the first
// after the page was hidden, during which no frames run) and returns false
// to stop the loop. RunWebFrameLoop never returns; whatever `frame` uses must
// outlive the caller's stack (keep it on the heap).

#include <functional>
#include <string>

namespace engine {

[[noreturn]] void RunWebFrameLoop(std::function<bool(float dt)> frame);
// False while the page is hidden (set by the window's callbacks).
void SetWebPageVisible(bool visible);
// What the page's paintduelState() returns (a JSON text), for scripts and
// tests driving the page.
void SetWebStateProvider(std::function<std::string()> provider);

}  // namespace engine
