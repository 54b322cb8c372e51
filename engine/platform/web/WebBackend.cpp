#include "engine/platform/Backend.h"

#include <cstdio>

namespace engine {

bool Backend::HasThreads() {
#ifdef __EMSCRIPTEN_PTHREADS__
    return true;
#else
    return false;
#endif
}

bool Backend::AudioOutputLimiter() {
    return false;
}

// The page's console is where a browser build's analytics can be read.
void Backend::ShowAnalyticsLine(std::string_view line) {
    std::printf("analytics %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace engine
