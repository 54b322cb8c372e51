#pragma once
// std::atomic<std::shared_ptr<T>> where the standard library has it; else
// the same operations over the free atomic shared_ptr functions (the
// browser build's library lacks the specialisation).

#include <atomic>
#include <memory>
#include <utility>

#if defined(__cpp_lib_atomic_shared_ptr)
template <typename T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
template <typename T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr(std::shared_ptr<T> p) : p_(std::move(p)) {}
    std::shared_ptr<T> load() const { return std::atomic_load(&p_); }
    void store(std::shared_ptr<T> p) { std::atomic_store(&p_, std::move(p)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&p_, &expected, std::move(desired));
    }

private:
    std::shared_ptr<T> p_;
};
#endif
