#pragma once
// An ordered, copy-on-write list of listeners: the storage of message
// channels, observable values and activities. An add or remove while a walk
// (a send) is under way builds a new list and puts it in place of the old
// one, so the walk keeps the list it started with; outside a walk the list is
// changed in place. Walking allocates nothing, and neither does removing.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Listener.h"

template <class... Args>
class ListenerList {
public:
    using ListenerType = Listener<Args...>;

    // Appends; duplicates are kept (called once per registration). An empty
    // listener changes nothing.
    void Add(const ListenerType& listener) {
        if (!listener) return;
        if (!list_ || list_.use_count() > 1)
            list_ = list_ ? std::make_shared<std::vector<ListenerType>>(*list_)
                          : std::make_shared<std::vector<ListenerType>>();
        list_->push_back(listener);
    }

    // Removes the most recently added entry equal to `listener` (same
    // receiver and operation); nothing when none is equal or it is empty.
    void Remove(const ListenerType& listener) {
        if (!listener || !list_) return;
        const auto& cur = *list_;
        for (std::size_t i = cur.size(); i-- > 0;) {
            if (!(cur[i] == listener)) continue;
            if (list_.use_count() == 1) {
                // No walk holds the list: in place, keeping its capacity.
                list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            if (cur.size() == 1) {
                list_.reset();
                return;
            }
            auto next = std::make_shared<std::vector<ListenerType>>();
            next->reserve(cur.size() - 1);
            for (std::size_t j = 0; j < cur.size(); ++j)
                if (j != i) next->push_back(cur[j]);
            list_ = std::move(next);
            return;
        }
    }

    void Clear() { list_.reset(); }

    bool HasListeners() const { return list_ && !list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

    // Calls every listener registered when the call began, in order of
    // addition. A listener that throws ends the walk.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        // Holding our own reference keeps the walked list alive even if a
        // listener replaces or clears ours.
        const std::shared_ptr<const std::vector<ListenerType>> snapshot = list_;
        if (!snapshot) return;
        for (const ListenerType& l : *snapshot) l(args...);
    }

private:
    // Absent (or empty) when there is no listener. A walk holds its own
    // reference, so a use count above one means a walk is under way.
    std::shared_ptr<std::vector<ListenerType>> list_;
};
