#include "services/EventHolder.h"

void EventHolder::Subscribe(const Action& action) {
    if (!action) return;
    std::shared_ptr<const List> current = holderAction_.load();
    std::shared_ptr<const List> next;
    do {
        auto grown = std::make_shared<List>(*current);
        grown->push_back(action);
        next = std::move(grown);
    } while (!holderAction_.compare_exchange_weak(current, next));
}

void EventHolder::Unsubscribe(const Action& action) {
    if (!action) return;
    std::shared_ptr<const List> current = holderAction_.load();
    std::shared_ptr<const List> next;
    do {
        std::size_t found = current->size();
        for (std::size_t i = current->size(); i-- > 0;)
            if ((*current)[i] == action) {
                found = i;
                break;
            }
        if (found == current->size()) return;
        auto shrunk = std::make_shared<List>();
        shrunk->reserve(current->size() - 1);
        for (std::size_t i = 0; i < current->size(); ++i)
            if (i != found) shrunk->push_back((*current)[i]);
        next = std::move(shrunk);
    } while (!holderAction_.compare_exchange_weak(current, next));
}

void EventHolder::Invoke() const {
    // The local reference keeps the walked list alive while listeners change
    // the holder, or remove it from the registry.
    const std::shared_ptr<const List> snapshot = holderAction_.load();
    for (const Action& action : *snapshot) action();
}

void EventHolder::ClearListener() {
    holderAction_.store(std::make_shared<const List>());
}

std::size_t EventHolder::ListenerCount() const {
    return holderAction_.load()->size();
}
