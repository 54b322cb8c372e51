#pragma once
// Attempt: a one-shot action that is carried out when its tryer agrees.
//
//   Attempt shoot;
//   shoot.SetTryer([this] { return canShoot; });
//   shoot.AddListener(Listener<>::Of(this, &User::SendBall));
//   shoot.Try();
//
// Main thread only.

#include "core/ListenerList.h"
#include "core/TryerDelegate.h"

class Attempt {
public:
    // Replaces the tryer; an empty one leaves none (Try then refuses).
    void SetTryer(TryerDelegate newTryer) { tryer = std::move(newTryer); }
    void AddListener(const Listener<>& listener) { listeners.Add(listener); }
    void RemoveListener(const Listener<>& listener) { listeners.Remove(listener); }

    // False without a tryer or when it refuses. Otherwise calls the
    // listeners in order, stamps the game time if there was at least one,
    // and returns true.
    bool Try();
    // Game time in seconds of the last carried-out attempt that had
    // listeners; 0 before.
    float LastExecutionTime() const { return lastExecutionTime; }

private:
    TryerDelegate tryer;
    ListenerList<> listeners;
    float lastExecutionTime = 0.0f;
};
