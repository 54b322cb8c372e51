#pragma once
// Replaces the program's global allocation functions with ones that count
// the C++ heap allocations made while counting is on. Include it in exactly
// one source file of a program (the replacements are ordinary, not inline,
// definitions: a program has one of each).
//
//   CountingAllocator::Start();
//   ...                                    // the code under watch
//   EXPECT_EQ(CountingAllocator::Stop(), 0);
//
// Every form of new hands out malloc'ed blocks and every delete frees them.
// The replacements are kept out of line: inlined into a caller, GCC's
// optimiser pairs the caller's new with this file's free and reports a
// mismatched deallocation that is not one.

#include <atomic>
#include <cstdlib>
#include <new>

struct CountingAllocator {
    static inline std::atomic<bool> counting{false};
    static inline std::atomic<long long> allocations{0};
    // Called on every counted allocation (a benchmark records call stacks
    // with it); it must not allocate.
    static inline void (*onAllocation)() = nullptr;

    // Zeroes the count and counts from here.
    static void Start() {
        allocations.store(0, std::memory_order_relaxed);
        counting.store(true, std::memory_order_relaxed);
    }
    // Stops counting; the allocations since Start.
    static long long Stop() {
        counting.store(false, std::memory_order_relaxed);
        return allocations.load(std::memory_order_relaxed);
    }

    static void Count() {
        if (!counting.load(std::memory_order_relaxed)) return;
        allocations.fetch_add(1, std::memory_order_relaxed);
        if (onAllocation) onAllocation();
    }
};

[[gnu::noinline]] void* operator new(std::size_t size) {
    CountingAllocator::Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    CountingAllocator::Count();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
