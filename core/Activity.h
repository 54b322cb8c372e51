#pragma once
// Activities: on/off states whose changes must be approved by tryers.
//
//   Activity<>      carries no data; TryStart(bypassState), ForceStart(bypassState)
//   Activity<T>     carries the parameter given at start; TryStart(x), ForceStart(x)
//
//   Activity<> charge;
//   charge.SetStartTryer([this] { return canShoot; });
//   charge.AddStartListener(Listener<>::Of(this, &User::OnChargeStart));
//   if (charge.TryStart(false)) { ... }
//
// Approval asks the tryers in order and stops at the first that refuses.
// The state changes before the callbacks run; the start (end) time is the
// game time after the callbacks, stamped only when there was at least one.
// Without a start tryer TryStart logs a warning and refuses; a stop without a
// stop tryer is refused silently. Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ListenerList.h"
#include "core/TryerDelegate.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace activity_detail {
// The warning TryStart writes when nothing approves starts.
inline constexpr const char* kNoTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the "
    "activity can start, it won't start).";

// A tryer list replaced whole, never edited, so a tryer that replaces it
// while being asked does not disturb the asking.
template <class Tryer>
using TryerList = std::shared_ptr<const std::vector<Tryer>>;

template <class Tryer>
TryerList<Tryer> Single(Tryer tryer) {
    if (!tryer) return nullptr;
    return std::make_shared<const std::vector<Tryer>>(1, std::move(tryer));
}

template <class Tryer, class... Args>
bool Approve(const TryerList<Tryer>& tryers, const Args&... args) {
    const TryerList<Tryer> snapshot = tryers;
    if (!snapshot) return true;
    for (const Tryer& t : *snapshot)
        if (!t(args...)) return false;
    return true;
}

// State, tryers, callbacks and times shared by both kinds of activity.
template <class Tryer>
class ActivityBase {
public:
    bool IsActive() const { return isActive; }
    // Game time of the last start (stop) that had callbacks; 0 before.
    float LastStartTime() const { return lastStartTime; }
    float LastEndTime() const { return lastEndTime; }

    // Replace the whole tryer list by this one tryer (an empty one: none).
    void SetStartTryer(Tryer tryer) { startTryers = Single(std::move(tryer)); }
    void SetStopTryer(Tryer tryer) { stopTryers = Single(std::move(tryer)); }

    void AddStartListener(const Listener<>& listener) { startCallbacks.Add(listener); }
    void AddStopListener(const Listener<>& listener) { stopCallbacks.Add(listener); }
    // Remove the most recently added equal listener.
    void RemoveStartListener(const Listener<>& listener) { startCallbacks.Remove(listener); }
    void RemoveStopListener(const Listener<>& listener) { stopCallbacks.Remove(listener); }

protected:
    void Start() {
        isActive = true;
        if (!startCallbacks.HasListeners()) return;
        startCallbacks.Invoke();
        lastStartTime = engine::Time::time();
    }
    void Stop() {
        isActive = false;
        if (!stopCallbacks.HasListeners()) return;
        stopCallbacks.Invoke();
        lastEndTime = engine::Time::time();
    }

    float lastStartTime = 0.0f;
    float lastEndTime = 0.0f;
    TryerList<Tryer> startTryers;
    TryerList<Tryer> stopTryers;
    ListenerList<> startCallbacks;
    ListenerList<> stopCallbacks;
    bool isActive = false;
};
}  // namespace activity_detail

// The activity with a parameter of type T.
template <class T = void>
class Activity : public activity_detail::ActivityBase<std::function<bool(const T&)>> {
    using Base = activity_detail::ActivityBase<std::function<bool(const T&)>>;

public:
    // Approver of a change, asked with the parameter: the new one for a
    // start, the held one for a stop.
    using ActivityTryerDelegate = std::function<bool(const T& parameter)>;

    // Given by the start that made the activity active; a stop keeps it.
    const T& Parameter() const { return parameter; }

    // Approved start with `newParameter`; false when already active, without
    // a start tryer (logged) or refused. The parameter is only taken on
    // approval, before the callbacks run.
    bool TryStart(T newParameter) {
        if (this->isActive) return false;
        if (!this->startTryers) {
            engine::Log::Warning(activity_detail::kNoTryerWarning);
            return false;
        }
        if (!activity_detail::Approve(this->startTryers, newParameter)) return false;
        parameter = std::move(newParameter);
        this->Start();
        return true;
    }
    // Start without approval; nothing when already active.
    void ForceStart(T newParameter) {
        if (this->isActive) return;
        parameter = std::move(newParameter);
        this->Start();
    }
    // Approved stop; the stop tryers are asked with the held parameter.
    bool TryStop() {
        if (!this->isActive || !this->stopTryers) return false;
        if (!activity_detail::Approve(this->stopTryers, parameter)) return false;
        this->Stop();
        return true;
    }
    void ForceStop() {
        if (this->isActive) this->Stop();
    }

private:
    T parameter{};
};

// The activity without a parameter.
template <>
class Activity<void> : public activity_detail::ActivityBase<TryerDelegate> {
public:
    // Approved start; false when active and not `bypassState`, without a
    // start tryer (logged) or refused. With `bypassState` an active activity
    // starts again (its callbacks run again).
    bool TryStart(bool bypassState);
    // Start without approval; nothing when active and not `bypassState`.
    void ForceStart(bool bypassState);
    // Approved stop; false when inactive, without a stop tryer or refused.
    bool TryStop();
    void ForceStop();
};
