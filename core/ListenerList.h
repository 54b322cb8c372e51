#pragma once
// An ordered, copy-on-write list of listeners: the storage of message
// channels, observable values and activities. Every add and remove builds a
// new list and puts it in place of the old one, so a walk that is under way
// (a send) keeps the list it started with, and walking allocates nothing.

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
        auto next = list_ ? std::make_shared<std::vector<ListenerType>>(*list_)
                          : std::make_shared<std::vector<ListenerType>>();
        next->push_back(listener);
        list_ = std::move(next);
    }

    // Removes the most recently added entry equal to `listener` (same
    // receiver and operation); nothing when none is equal or it is empty.
    void Remove(const ListenerType& listener) {
        if (!listener || !list_) return;
        const auto& cur = *list_;
        for (std::size_t i = cur.size(); i-- > 0;) {
            if (!(cur[i] == listener)) continue;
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

    bool HasListeners() const { return list_ != nullptr; }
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
    // Absent when there is no listener.
    std::shared_ptr<const std::vector<ListenerType>> list_;
};
