#pragma once
// A multicast event for UI controls (a button's click, a slider's change) and
// for components that republish pointer input. Listeners are called in the
// order they were added. A listener that adds or removes listeners during a
// call does not change that call; the change applies from the next Invoke
// (the list is copied when it changes during a call, and changed in place,
// reusing its storage, otherwise).
//
//   slider->onValueChanged.AddListener(this, &DebugMenu::OnValue);
//   slider->onValueChanged.RemoveListener(this, &DebugMenu::OnValue);
//   auto id = button->onClick.AddListener([] { ... });
//   button->onClick.RemoveListener(id);
//
// A member-function listener is identified by its receiver and the member
// pointer, so it is removed by naming both again. A receiver that is a scene
// object or component is checked before every call and skipped once removed.

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/runtime/Ref.h"

namespace engine {

// Handle of one registration; 0 is never issued.
using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    // Appends a callable; returns the handle for RemoveListener. An empty
    // std::function is ignored (returns 0).
    ListenerId AddListener(std::function<void(Args...)> callback) {
        if (!callback) return 0;
        Entry e;
        e.fn = std::move(callback);
        e.call = [](const Entry& self, Args... args) { self.fn(args...); };
        e.id = NextId();
        Append(std::move(e));
        return entriesBack();
    }

    // Appends `method` called on `receiver`; returns its handle too.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> ListenerId AddListener(C* receiver, M method) {
        if (!receiver || !method) return 0;
        Entry e;
        // Called through the stored receiver and member pointer rather than
        // a capturing std::function, which would not fit its inline storage.
        e.call = [](const Entry& self, Args... args) {
            M m;
            std::memcpy(&m, self.methodBytes.data(), sizeof(M));
            std::invoke(m, static_cast<C*>(self.object), args...);
        };
        e.object = const_cast<void*>(static_cast<const void*>(receiver));
        e.receiver = Identity(receiver);
        if constexpr (std::is_base_of_v<Object, C>) e.life = receiver->lifeToken();
        e.method = &typeid(M);
        static_assert(sizeof(M) <= sizeof(e.methodBytes), "member pointer too large");
        std::memcpy(e.methodBytes.data(), &method, sizeof(M));
        e.id = NextId();
        Append(std::move(e));
        return entriesBack();
    }

    // Removes the registration with this handle; false when there is none.
    bool RemoveListener(ListenerId id) {
        return RemoveWhere([id](const Entry& e) { return e.id == id; });
    }
    // Removes the newest registration of `method` on `receiver`; false (and
    // nothing changes) when it is not registered.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool RemoveListener(C* receiver, M method) {
        if (!receiver || !method) return false;
        std::array<unsigned char, 16> bytes{};
        std::memcpy(bytes.data(), &method, sizeof(M));
        const void* who = Identity(receiver);
        return RemoveWhere([&](const Entry& e) {
            return e.receiver == who && e.method && *e.method == typeid(M) &&
                   e.methodBytes == bytes;
        });
    }
    void RemoveAllListeners() {
        if (entries_ && entries_.use_count() == 1)
            entries_->clear();
        else
            entries_.reset();
    }
    int listenerCount() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }

    // Calls every listener registered when the call began.
    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) continue;
            e.call(e, args...);
        }
    }

private:
    struct Entry {
        void (*call)(const Entry&, Args...) = nullptr;
        std::function<void(Args...)> fn;
        void* object = nullptr;  // the member listener's receiver
        ListenerId id = 0;
        const void* receiver = nullptr;
        std::shared_ptr<LifeToken> life;
        const std::type_info* method = nullptr;
        std::array<unsigned char, 16> methodBytes{};
    };

    static ListenerId NextId() {
        static ListenerId next = 0;
        return ++next;
    }
    template <class C>
    static const void* Identity(C* receiver) {
        // The whole object's address, so any base pointer to it matches.
        if constexpr (std::is_polymorphic_v<C>)
            return dynamic_cast<const void*>(receiver);
        else
            return static_cast<const void*>(receiver);
    }
    ListenerId entriesBack() const { return entries_->back().id; }
    // The list to change: the current one when no call holds it, else a copy
    // (the running call keeps walking the list it started with).
    std::vector<Entry>& Writable() {
        if (!entries_)
            entries_ = std::make_shared<std::vector<Entry>>();
        else if (entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        return *entries_;
    }
    void Append(Entry e) { Writable().push_back(std::move(e)); }
    template <class Pred>
    bool RemoveWhere(Pred pred) {
        if (!entries_) return false;
        for (auto i = entries_->size(); i-- > 0;) {
            if (!pred((*entries_)[i])) continue;
            std::vector<Entry>& list = Writable();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }

    // Shared with the calls under way; see Writable.
    std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace engine
