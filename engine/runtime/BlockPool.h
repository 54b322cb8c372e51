#pragma once
// Free lists of small blocks by size class, for objects that are made and
// dropped all the time while a game runs (routine frames and tasks, tweens,
// wait handles): once a block of a size has been returned, the next object of
// that size reuses it instead of asking the heap. Blocks come from
// ::operator new and stay in the lists for reuse; sizes above kMaxBlock go
// to the heap directly.
//
// Each thread has its own lists (a block freed on another thread joins that
// thread's lists). The lists are not handed back when a thread ends: they
// are meant for the game's thread, which runs until the program exits.
// Under AddressSanitizer every call goes to the heap, so that a use after
// free of a pooled object is still caught.
//
//   auto task = std::allocate_shared<Task>(BlockPool::Allocator<Task>{}, ...);

#include <cstddef>
#include <new>

namespace engine::BlockPool {

inline constexpr std::size_t kMaxBlock = 4096;

// False where every block comes from the heap (AddressSanitizer builds).
bool Pooled();
// A block of at least `bytes` bytes, aligned for any fundamental type.
void* Allocate(std::size_t bytes);
// Returns a block from Allocate; `bytes` must be the size it was asked for.
void Free(void* block, std::size_t bytes) noexcept;
// Tops up the lists of this thread: every size in use whose spare blocks fell
// below a quarter of what it has handed out (at least kMinHeadroom) gets
// twice that, so that a rise in demand is met from the lists and a scene
// that keeps growing asks the heap at few of its copies. The scene calls it when a template
// copy has been made, the moment new objects (which go on to start routines
// and tweens) come in and allocating is expected. The spare blocks of one
// size are cut from a single heap block.
inline constexpr long long kMinHeadroom = 4;
void KeepHeadroom();

// Standard allocator over the pool (for std::allocate_shared and containers).
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::BlockPool
