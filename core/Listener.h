#pragma once
// A listener of a message channel: a callable plus an identity made of the
// receiving object and the operation, so that a listener built afresh for the
// same receiver and operation compares equal to an earlier one. Channels find
// the registration to remove by this equality, never by the listener value.
//
// Building one:
//
//   Listener<>::Of(this, &User::OnLevelReset)       // member function
//   Listener<User*>::Of(&OnWinner)                    // free function
//   Listener<int>::Of(this, [this](int hp) { ... })   // lambda on a receiver
//   Listener<int>([](int hp) { ... })                 // anonymous callable
//
// Identity:
// - member function: the receiver (compared by address of the whole object,
//   so any base pointer to it gives the same identity) and the member
//   pointer. A virtual member binds the receiver's own override when called.
// - free function: the function.
// - lambda on a receiver: the receiver and the lambda expression (its closure
//   type), so the same expression built again on the same receiver is equal;
//   what the lambda captured is not compared.
// - anonymous callable: unique; only copies of that Listener value are equal
//   to it, so keep the value if you want to remove it later.
//
// A receiver that is a scene object or component (engine::Object) is checked
// before every call: once it has been removed the listener is skipped, never
// called on a destroyed object.

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/runtime/Ref.h"

template <class... Args>
class Listener {
public:
    // An empty listener; channels ignore it.
    Listener() = default;
    Listener(std::nullptr_t) {}

    // Anonymous callable with a unique identity (see above).
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Listener> &&
             !std::is_pointer_v<std::decay_t<F>> && std::is_invocable_v<F&, Args...>)
        Listener(F&& callable)
        : fn_(std::forward<F>(callable)) {
        if (!fn_) return;  // an empty std::function gives an empty listener
        key_.type = &typeid(UniqueTag);
        const std::uint64_t id = NextId();
        std::memcpy(key_.bytes.data(), &id, sizeof id);
    }

    // Free function; equal to every listener of the same function.
    Listener(void (*function)(Args...)) {
        if (!function) return;
        fn_ = function;
        key_.type = &typeid(function);
        std::memcpy(key_.bytes.data(), &function, sizeof function);
    }
    static Listener Of(void (*function)(Args...)) { return Listener(function); }

    // Member function `method` called on `receiver`.
    template <class C, class M>
    requires std::derived_from<C, M>
    static Listener Of(C* receiver, void (M::*method)(Args...)) {
        Listener l;
        if (!receiver || !method) return l;
        static_assert(sizeof method <= kKeyBytes, "member pointer larger than the key");
        l.BindMember<M>(receiver, method);
        return l;
    }

    template <class C, class M>
    requires std::derived_from<C, M>
    static Listener Of(C* receiver, void (M::*method)(Args...) const) {
        Listener l;
        if (!receiver || !method) return l;
        static_assert(sizeof method <= kKeyBytes, "member pointer larger than the key");
        l.BindMember<const M>(receiver, method);
        return l;
    }

    // Lambda (or other callable class) bound to `receiver`, identified by its
    // type. A std::function has no such identity: pass the lambda itself.
    template <class C, class F>
    requires(
        std::is_class_v<std::remove_cvref_t<F>>&& std::is_invocable_v<F&, Args...>) static Listener
        Of(C* receiver, F&& callable) {
        static_assert(!std::is_same_v<std::remove_cvref_t<F>, std::function<void(Args...)>>,
                      "a std::function has no identity; pass the lambda itself");
        Listener l;
        if (!receiver) return l;
        l.fn_ = std::forward<F>(callable);
        l.BindReceiver(receiver);
        l.key_.type = &typeid(std::remove_cvref_t<F>);
        return l;
    }

    explicit operator bool() const { return Callable(); }

    // Same receiver and same operation (see the identity rules above).
    bool operator==(const Listener& other) const {
        if (!Callable() || !other.Callable()) return !Callable() && !other.Callable();
        return receiver_ == other.receiver_ && *key_.type == *other.key_.type &&
               key_.bytes == other.key_.bytes;
    }

    // Calls the operation unless its receiver has been removed.
    void operator()(Args... args) const {
        if (life_ && !life_->alive) return;
        if (member_)
            member_(*this, std::forward<Args>(args)...);
        else
            fn_(std::forward<Args>(args)...);
    }

    // The receiving object's address (nullptr without a receiver).
    const void* receiver() const { return receiver_; }

private:
    static constexpr std::size_t kKeyBytes = 16;
    struct UniqueTag {};
    struct Key {
        const std::type_info* type = nullptr;
        std::array<unsigned char, kKeyBytes> bytes{};
    };

    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    bool Callable() const { return member_ != nullptr || static_cast<bool>(fn_); }

    // A member call needs no std::function (whose small buffer the receiver
    // and member pointer together overflow): the target sits in `target_`,
    // the member pointer in the key, and a plain function makes the call.
    template <class M, class C, class Method>
    void BindMember(C* receiver, Method method) {
        M* target = receiver;
        target_ = const_cast<void*>(static_cast<const void*>(target));
        member_ = [](const Listener& self, Args... args) {
            Method m;
            std::memcpy(&m, self.key_.bytes.data(), sizeof m);
            (static_cast<M*>(self.target_)->*m)(std::forward<Args>(args)...);
        };
        BindReceiver(receiver);
        key_.type = &typeid(method);
        std::memcpy(key_.bytes.data(), &method, sizeof method);
    }

    template <class C>
    void BindReceiver(C* receiver) {
        // The most derived object's address: the same object seen through
        // different bases must give the same identity.
        if constexpr (std::is_polymorphic_v<C>)
            receiver_ = dynamic_cast<const void*>(receiver);
        else
            receiver_ = static_cast<const void*>(receiver);
        if constexpr (std::is_base_of_v<engine::Object, C>)
            life_ = static_cast<const engine::Object*>(receiver)->lifeToken();
    }

    std::function<void(Args...)> fn_;
    void (*member_)(const Listener&, Args...) = nullptr;
    void* target_ = nullptr;  // the M* of a member call
    const void* receiver_ = nullptr;
    Key key_;
    std::shared_ptr<engine::LifeToken> life_;
};
