/*
 * Implements the blocking frame loop once for any backend, on top of its virtual PumpEvents and
 * SwapBuffers.
 */
#include "engine/platform/Window.h"

#include <chrono>
#include <thread>

#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

namespace engine {

int Window::Run(Scene& scene, const std::function<bool()>& keepRunning, int maxFrames) {
    using Clock = std::chrono::steady_clock;
    int frames = 0;
    auto last = Clock::now();
    while (maxFrames < 0 || frames < maxFrames) {
        if (keepRunning && !keepRunning()) break;
        if (!PumpEvents()) break;
        const auto start = Clock::now();
        const float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        scene.Frame(dt);
        SwapBuffers();
        ++frames;
        const int fps = Time::targetFrameRate();
        if (fps > 0) {
            // The deadline counts from the frame's start, so the work is included: at 60 fps a
            // frame that took 10 ms sleeps about 6.7 ms more, and one that is already late does
            // not sleep.
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / fps));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    return frames;
}

}  // namespace engine
