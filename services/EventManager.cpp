/*
 * Maps ids to shared holders: adding creates a missing entry, while removing and triggering look
 * it up through Holder and skip an absent id.
 */
#include "services/EventManager.h"

int EventManager::lastIndex = 0;

std::map<int, std::shared_ptr<EventHolder>>& EventManager::Events() {
    // Built on first use, so static initialisers elsewhere can already add listeners.
    static std::map<int, std::shared_ptr<EventHolder>> events;
    return events;
}

int EventManager::NextIndex() {
    return lastIndex++;
}

void EventManager::AddAction(int id, const Action& action) {
    std::shared_ptr<EventHolder>& holder = Events()[id];
    // operator[] inserts null for a new id; even an empty action leaves a holder behind.
    if (!holder) holder = std::make_shared<EventHolder>();
    holder->Subscribe(action);
}

void EventManager::RemoveAction(int id, const Action& action) {
    if (auto holder = Holder(id)) holder->Unsubscribe(action);
}

void EventManager::TriggerAction(int id) {
    // Holding the holder by value: a listener that clears the registry must
    // not destroy the holder being invoked.
    if (const std::shared_ptr<EventHolder> holder = Holder(id)) holder->Invoke();
}

void EventManager::ClearListeners() {
    Events().clear();
}

std::shared_ptr<EventHolder> EventManager::Holder(int id) {
    const auto& events = Events();
    // Unlike operator[], find adds no entry for an unknown id.
    const auto it = events.find(id);
    return it == events.end() ? nullptr : it->second;
}
