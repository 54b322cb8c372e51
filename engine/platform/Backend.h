#pragma once
// The few things portable code must do differently on the desktop and in
// the browser, asked of the backend compiled in (engine/platform/<backend>/)
// so that no conditional on the platform sits outside engine/platform.

#include <string_view>

namespace engine {

class Backend {
public:
    // Whether a helper thread can be started (the browser build runs on the
    // page's one thread).
    static bool HasThreads();
    // Whether the sound library's device takes the output limiter attribute
    // (the browser's refuses attributes it does not know).
    static bool AudioOutputLimiter();
    // Shows one analytics line where the platform's user can read it: the
    // browser's console. The desktop keeps the line in the data folder only.
    static void ShowAnalyticsLine(std::string_view line);
};

}  // namespace engine
