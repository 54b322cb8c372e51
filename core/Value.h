#pragma once
// Value<T>: one observable value. It keeps the current and the previous
// value, can pass every write through a filter, and tells its change
// listeners (a Message<T>) about writes:
//
//   Value<int> health(10);
//   health.SetFilter([](int, int next) { return std::max(next, 0); });
//   health.AddChangeListener(Listener<int>::Of(this, &User::OnHealthChanged));
//   health.Set(health.Get() - 1);   // listeners get 9
//
// T is a number type or a reference-like type (raw pointer, std::shared_ptr,
// engine::Ref), for which "absent" is the null value. Main thread only.

#include <functional>
#include <memory>
#include <type_traits>

#include "core/Message.h"
#include "engine/runtime/Ref.h"

namespace value_detail {
template <class T>
struct IsReferenceLike : std::is_pointer<T> {};
template <class T>
struct IsReferenceLike<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsReferenceLike<engine::Ref<T>> : std::true_type {};
}  // namespace value_detail

template <class T>
class Value {
public:
    // Receives the value held before the write and the value passed to the
    // setter; returns the value to store.
    using Filter = std::function<T(T previousValue, T newValue)>;

    // Holds the type's zero value (0, or absent for references).
    Value() : currentValue(), previousValue() {}
    // Current and previous value both start as `initialValue`.
    explicit Value(T initialValue) : currentValue(initialValue), previousValue(initialValue) {}

    const T& CurrentValue() const { return currentValue; }
    const T& Get() const { return currentValue; }
    const T& PreviousValue() const { return previousValue; }
    const T& GetPreviousValue() const { return previousValue; }

    // Listener list semantics of Message: duplicates kept, empty ignored,
    // removal by receiver and operation, newest equal entry first.
    void AddChangeListener(const Listener<T>& callback) { set.AddListener(callback); }
    void RemoveChangeListener(const Listener<T>& callback) { set.RemoveListener(callback); }

    // Replaces the filter; an empty one removes it.
    void SetFilter(Filter newFilter) { filter = std::move(newFilter); }

    // Writes; notifies the listeners only when the stored value changed.
    void Set(T value) {
        Write(std::move(value));
        if (set.HasListeners() && !Equal(previousValue, currentValue)) Notify();
    }
    // Writes; notifies the listeners even when nothing changed.
    void SetAndForceUpdate(T value) {
        Write(std::move(value));
        if (set.HasListeners()) Notify();
    }
    // Writes without notifying.
    void SetAndDontUpdate(T value) { Write(std::move(value)); }

    // Whether the current value equals `value`. For reference types false
    // whenever the current value is absent, even if `value` is absent too.
    bool Is(const T& value) const {
        if constexpr (value_detail::IsReferenceLike<T>::value) {
            if (!currentValue) return false;
        }
        return Equal(currentValue, value);
    }

private:
    // previousValue moves on with every write, also one that changes nothing.
    void Write(T value) {
        previousValue = currentValue;
        currentValue = value;
        if (filter) currentValue = filter(previousValue, std::move(value));
    }

    void Notify() {
        // A copy: a listener that writes again starts its own nested
        // notification, and the rest of this one still gets this value.
        T sent = currentValue;
        set.Send(sent);
    }

    static bool Equal(const T& a, const T& b) {
        if constexpr (value_detail::IsReferenceLike<T>::value) {
            const bool aPresent = static_cast<bool>(a);
            const bool bPresent = static_cast<bool>(b);
            if (!aPresent || !bPresent) return aPresent == bPresent;
        }
        return a == b;
    }

    Message<T> set;
    Filter filter;
    T currentValue;
    T previousValue;
};
