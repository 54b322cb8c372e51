#pragma once
// The browser's frame loop and the page's hooks. A page cannot block in a
// loop of its own: the browser calls back once per display frame. `frame`
// gets the elapsed time in seconds (1/60 on the first frame, 0 on the first
// after the page was hidden, during which no frames run: that frame reads the
// page's return, as a lost focus, before any game time passes) and returns
// false to stop the loop. RunWebFrameLoop never returns; whatever `frame` uses must
// outlive the caller's stack (keep it on the heap). The page can hold the
// loop to a number of frames (paintduelPictures(n) in the page), so that a
// script driving it acts on every picture.

#include <functional>
#include <string>

namespace engine {

[[noreturn]] void RunWebFrameLoop(std::function<bool(float dt)> frame);
// False while the page is hidden (set by the window's callbacks).
void SetWebPageVisible(bool visible);
// What the page's paintduelState() returns (a JSON text), for scripts and
// tests driving the page.
void SetWebStateProvider(std::function<std::string()> provider);
// What the page's paintduelScreen() returns (a JSON text): only what is
// drawn, in screen positions, for scripts that play as a person would.
void SetWebScreenProvider(std::function<std::string()> provider);

}  // namespace engine
