#pragma once
// A multicast event for UI controls (a button's click, a slider's change) and
// for components that republish pointer input. Listeners are called in the
// order they were added. The list is copied on change, so a listener that
// adds or removes listeners during a call does not change that call; the
// change applies from the next Invoke.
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
        e.id = NextId();
        Append(std::move(e));
        return entriesBack();
    }

    // Appends `method` called on `receiver`; returns its handle too.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> ListenerId AddListener(C* receiver, M method) {
        if (!receiver || !method) return 0;
        Entry e;
        e.fn = [receiver, method](Args... args) { std::invoke(method, receiver, args...); };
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
    void RemoveAllListeners() { entries_.reset(); }
    int listenerCount() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }

    // Calls every listener registered when the call began.
    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        std::function<void(Args...)> fn;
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
    void Append(Entry e) {
        auto next = entries_ ? std::make_shared<std::vector<Entry>>(*entries_)
                             : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(e));
        entries_ = std::move(next);
    }
    template <class Pred>
    bool RemoveWhere(Pred pred) {
        if (!entries_) return false;
        for (auto i = entries_->size(); i-- > 0;) {
            if (!pred((*entries_)[i])) continue;
            auto next = std::make_shared<std::vector<Entry>>(*entries_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            if (next->empty())
                entries_.reset();
            else
                entries_ = std::move(next);
            return true;
        }
        return false;
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace engine
