#include "engine/runtime/BlockPool.h"

#include <algorithm>

namespace engine::BlockPool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = alignof(std::max_align_t);
constexpr std::size_t kClasses = kMaxBlock / kGranule;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible on purpose: objects freed while static objects are
// destroyed at exit still find their lists.
thread_local FreeBlock* tFree[kClasses];
// Blocks of each class handed out and not returned on this thread (a block
// returned on another thread counts there), and blocks in its list.
thread_local long long tLive[kClasses];
thread_local long long tSpare[kClasses];

std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kGranule;
}

}  // namespace

bool Pooled() {
    return kPooled;
}

void* Allocate(std::size_t bytes) {
    if (!kPooled || bytes > kMaxBlock) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    ++tLive[c];
    if (FreeBlock* b = tFree[c]) {
        tFree[c] = b->next;
        --tSpare[c];
        return b;
    }
    return ::operator new((c + 1) * kGranule);
}

void Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kPooled || bytes > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    const std::size_t c = ClassOf(bytes);
    b->next = tFree[c];
    tFree[c] = b;
    --tLive[c];
    ++tSpare[c];
}

void KeepHeadroom() {
    if (!kPooled) return;
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (tLive[c] <= 0) continue;
        const long long wanted = std::max<long long>(kMinHeadroom, tLive[c] / 4);
        if (tSpare[c] >= wanted) continue;
        const long long target = 2 * wanted;
        // The missing blocks are cut from one heap block (a copy frame asks
        // the heap once per size, not once per block); blocks never go back
        // to the heap, so the slab needs no bookkeeping of its own.
        const std::size_t blockBytes = (c + 1) * kGranule;
        const auto count = static_cast<std::size_t>(target - tSpare[c]);
        const std::size_t slabBytes = blockBytes * count;
        auto* slab = static_cast<unsigned char*>(::operator new(slabBytes));
        for (std::size_t k = 0; k < count; ++k) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + k * blockBytes);
            b->next = tFree[c];
            tFree[c] = b;
        }
        tSpare[c] = target;
    }
}

}  // namespace engine::BlockPool
