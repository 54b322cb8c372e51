/*
 * Guards the state changes of the parameterless activity: state is checked first, then any tryers,
 * and the base's Start or Stop does the change itself.
 */
#include "core/Activity.h"

bool Activity<void>::TryStart(bool bypassState) {
    if (isActive && !bypassState) return false;
    // Must precede Approve, which takes a null list as consent.
    if (!startTryers) {
        engine::Log::Warning(activity_detail::kNoTryerWarning);
        return false;
    }
    if (!activity_detail::Approve(startTryers)) return false;
    Start();
    return true;
}

void Activity<void>::ForceStart(bool bypassState) {
    if (isActive && !bypassState) return;
    Start();
}

bool Activity<void>::TryStop() {
    if (!isActive || !stopTryers) return false;
    if (!activity_detail::Approve(stopTryers)) return false;
    Stop();
    return true;
}

void Activity<void>::ForceStop() {
    if (isActive) Stop();
}
