#include "core/Attempt.h"

#include "engine/runtime/Time.h"

bool Attempt::Try() {
    if (!tryer) return false;
    // A copy: the tryer may replace itself while it is being asked.
    const TryerDelegate ask = tryer;
    if (!ask()) return false;
    if (listeners.HasListeners()) {
        listeners.Invoke();
        lastExecutionTime = engine::Time::time();
    }
    return true;
}
