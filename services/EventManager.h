#pragma once
// A process-wide registry of parameterless events addressed by integer ids
// that the callers choose (NextIndex hands out fresh ones).
//
// The map of holders and the index counter are for one thread at a time
// (the main thread); a holder's own list tolerates concurrent adds and
// removes (see EventHolder).

#include <map>
#include <memory>

#include "services/EventHolder.h"

class EventManager {
public:
    using Action = EventHolder::Action;

    EventManager() = delete;

    // Returns the next fresh id (0, 1, 2, ...); never reset, and independent
    // of the holders.
    static int NextIndex();
    // Appends `action` to the listeners of `id`, creating its holder first.
    static void AddAction(int id, const Action& action);
    // Removes the most recently added listener of `id` equal to `action`;
    // nothing when `id` has no holder. An emptied holder stays registered.
    static void RemoveAction(int id, const Action& action);
    // Calls the listeners of `id` in order of addition; nothing when `id` has
    // no holder. Listeners may add, remove or clear while it runs: changes
    // apply from the next trigger. An exception from a listener propagates.
    static void TriggerAction(int id);
    // Removes every holder; NextIndex carries on where it was.
    static void ClearListeners();

    // The holder of `id`, or nullptr.
    static std::shared_ptr<EventHolder> Holder(int id);

private:
    static std::map<int, std::shared_ptr<EventHolder>>& Events();
    static int lastIndex;
};
