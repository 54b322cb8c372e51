#include "services/EventHolder.h"

#include <utility>

std::shared_ptr<const EventHolder::List> EventHolder::Snapshot() const {
    const std::lock_guard lock(mutex_);
    return holderAction_;
}

// Each change builds the new list and swaps it in under the lock; the old
// list is released after the lock, so a listener's destructor never runs
// while it is held.
void EventHolder::Subscribe(const Action& action) {
    if (!action) return;
    std::shared_ptr<const List> old;
    const std::lock_guard lock(mutex_);
    auto grown = std::make_shared<List>(*holderAction_);
    grown->push_back(action);
    old = std::exchange(holderAction_, std::move(grown));
}

void EventHolder::Unsubscribe(const Action& action) {
    if (!action) return;
    std::shared_ptr<const List> old;
    const std::lock_guard lock(mutex_);
    const List& current = *holderAction_;
    std::size_t found = current.size();
    for (std::size_t i = current.size(); i-- > 0;)
        if (current[i] == action) {
            found = i;
            break;
        }
    if (found == current.size()) return;
    auto shrunk = std::make_shared<List>();
    shrunk->reserve(current.size() - 1);
    for (std::size_t i = 0; i < current.size(); ++i)
        if (i != found) shrunk->push_back(current[i]);
    old = std::exchange(holderAction_, std::move(shrunk));
}

void EventHolder::Invoke() const {
    // The local reference keeps the walked list alive while listeners change
    // the holder, or remove it from the registry; the lock is not held while
    // they run.
    const std::shared_ptr<const List> snapshot = Snapshot();
    for (const Action& action : *snapshot) action();
}

void EventHolder::ClearListener() {
    std::shared_ptr<const List> old = std::make_shared<const List>();
    const std::lock_guard lock(mutex_);
    holderAction_.swap(old);
}

std::size_t EventHolder::ListenerCount() const {
    return Snapshot()->size();
}
