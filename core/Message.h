#pragma once
// Message channels: synchronous publish/subscribe with an ordered listener
// list. `Message<>` carries nothing and records the game time of its last
// send; `Message<T>`, `Message<T1, T2>` and `Message<T1, T2, T3>` carry
// values. Main thread only.
//
// Subscribing from a component (a fresh listener for every add and remove;
// removal finds the registration by receiver and operation):
//
//   void User::OnEnable() {
//       GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &User::OnLevelReset));
//   }
//   void User::OnDisable() {
//       GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &User::OnLevelReset));
//   }
//
//   Message<User*> OnWinner;
//   OnWinner.AddListener(Listener<User*>::Of(this, &Panel::ShowWinner));
//   OnWinner.Send(winner);
//
// A send walks the list registered when it began: listeners added or removed
// during it take effect from the next send. Sending allocates nothing. An
// exception from a listener ends the send; later listeners are not called.
// See core/Listener.h for how listeners are built and compared.

#include "core/ListenerList.h"
#include "engine/runtime/Time.h"

template <class... Args>
class Message {
public:
    using ListenerType = Listener<Args...>;

    // Appends a registration; the same listener may be added several times.
    // An empty listener changes nothing.
    void AddListener(const ListenerType& callback) { callbacks_.Add(callback); }
    // Removes the most recently added registration equal to `callback`;
    // nothing when there is none.
    void RemoveListener(const ListenerType& callback) { callbacks_.Remove(callback); }
    // Calls every listener registered now, in order of addition.
    void Send(Args... args) const { callbacks_.Invoke(args...); }
    // Drops every listener.
    void Clear() { callbacks_.Clear(); }

    bool HasListeners() const { return callbacks_.HasListeners(); }
    std::size_t ListenerCount() const { return callbacks_.Count(); }

private:
    ListenerList<Args...> callbacks_;
};

// The channel without arguments; it also stamps the time of each send.
template <>
class Message<> {
public:
    using ListenerType = Listener<>;

    void AddListener(const ListenerType& callback) { callbacks_.Add(callback); }
    void RemoveListener(const ListenerType& callback) { callbacks_.Remove(callback); }
    // With at least one listener: stamps the game time (before any listener
    // runs, so they read it already), then calls them in order of addition.
    // Without one, nothing happens and the time is kept.
    void Send() {
        if (!callbacks_.HasListeners()) return;
        callTime_ = engine::Time::time();
        callbacks_.Invoke();
    }
    // Drops every listener; the time of the last send is kept.
    void Clear() { callbacks_.Clear(); }

    // Game time in seconds of the last send that reached a listener; 0 before.
    float LastCallTime() const { return callTime_; }
    bool HasListeners() const { return callbacks_.HasListeners(); }
    std::size_t ListenerCount() const { return callbacks_.Count(); }

private:
    ListenerList<> callbacks_;
    float callTime_ = 0.0f;
};
