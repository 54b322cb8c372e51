#pragma once
// The listeners of one id of the EventManager.
//
// The list is immutable once published: every add or remove builds a new
// list and publishes it under a mutex that is held only to take or replace
// the pointer. Adds and removes from several threads are therefore never
// lost, and a call in progress keeps walking the snapshot it started with,
// with the lock released, so its listeners may change the holder freely.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Listener.h"

class EventHolder {
public:
    using Action = Listener<>;

    EventHolder() = default;
    EventHolder(const EventHolder&) = delete;
    EventHolder& operator=(const EventHolder&) = delete;

    // Appends `action`; the same action added twice runs twice. An empty
    // action changes nothing.
    void Subscribe(const Action& action);
    // Removes the most recently added listener equal to `action` (same
    // receiver and operation, see core/Listener.h); nothing when none is.
    void Unsubscribe(const Action& action);
    // Calls the listeners present when the call began, in order of addition.
    // A listener that throws ends the call and the exception propagates.
    void Invoke() const;
    // Drops every listener.
    void ClearListener();

    std::size_t ListenerCount() const;

private:
    using List = std::vector<Action>;

    std::shared_ptr<const List> Snapshot() const;

    mutable std::mutex mutex_;
    std::shared_ptr<const List> holderAction_ = std::make_shared<const List>();
};
