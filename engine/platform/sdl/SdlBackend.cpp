/*
 * Reports threads and the limiter attribute as available, and discards analytics lines unshown.
 */
#include "engine/platform/Backend.h"

namespace engine {

bool Backend::HasThreads() {
    return true;
}

bool Backend::AudioOutputLimiter() {
    return true;
}

void Backend::ShowAnalyticsLine(std::string_view) {}

}  // namespace engine
