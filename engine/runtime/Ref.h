#pragma once
// Checked handles. Every scene object and component carries a life token;
// a Ref<T> holds the pointer and the token and converts to false once the
// target has been removed, so a removed object is never dereferenced.

#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/runtime/BlockPool.h"

namespace engine {

struct LifeToken {
    bool alive = true;
};

// Base of GameObject and Component: identity and the life token.
class Object {
public:
    // The token and the object itself come from the block pool: objects are
    // made and removed all the time while a game runs, and a template copy
    // then reuses the storage removed objects gave back instead of the heap.
    Object() : life_(std::allocate_shared<LifeToken>(BlockPool::Allocator<LifeToken>{})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    // False from the moment the scene removed the object.
    bool alive() const { return life_->alive; }

    // The virtual destructor hands the sized delete the whole object's size.
    static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept {
        BlockPool::Free(block, bytes);
    }
    // Over-aligned classes (none today) keep to the heap.
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

protected:
    void MarkRemoved() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

// Ends the program with a message: a removed or empty handle was
// dereferenced. Checked in every build, as going on would read freed memory.
[[noreturn]] inline void RefAccessFailed() {
    std::fputs(
        "Ref: access to a removed or empty target; stopping instead of reading freed memory\n",
        stderr);
    std::fflush(stderr);
    std::abort();
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->lifeToken() : nullptr) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_) {}

    // True while the target exists.
    explicit operator bool() const { return ptr_ != nullptr && life_ && life_->alive; }
    // The target, or nullptr once it has been removed.
    T* get() const { return *this ? ptr_ : nullptr; }
    // The target; a removed or empty handle stops the program with a
    // message (test with `if (ref)` or use get() where the target may be gone).
    T* operator->() const {
        if (!*this) [[unlikely]]
            RefAccessFailed();
        return ptr_;
    }
    T& operator*() const {
        if (!*this) [[unlikely]]
            RefAccessFailed();
        return *ptr_;
    }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Identity: two refs are equal when they were made from the same object
    // (also after it has been removed).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return life_ == other.life_;
    }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool Is(const T* target) const { return target && life_ == target->lifeToken(); }
    // The target's life token (kept alive by this handle), for identity sets.
    const LifeToken* token() const { return life_.get(); }

private:
    template <class U>
    friend class Ref;
    template <class To, class From>
    friend Ref<To> RefCast(const Ref<From>& from);

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// dynamic_cast for handles: empty when the target is gone or of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    Ref<To> out;
    if (auto* p = dynamic_cast<To*>(from.get())) {
        out.ptr_ = p;
        out.life_ = from.life_;
    }
    return out;
}

}  // namespace engine
