#pragma once
// A completion that a routine can wait for (a tween, a fade, a load).

#include <memory>

#include "engine/runtime/BlockPool.h"

namespace engine {

class WaitHandle {
public:
    // A new, pending handle.
    static WaitHandle Make() {
        return WaitHandle(std::allocate_shared<State>(BlockPool::Allocator<State>{}));
    }
    // A handle that is already complete.
    static WaitHandle Completed() {
        auto h = Make();
        h.Complete();
        return h;
    }
    WaitHandle() = default;

    bool valid() const { return state_ != nullptr; }
    // An empty handle counts as complete, so waiting on it never blocks.
    bool IsDone() const { return !state_ || state_->done; }
    void Complete() const {
        if (state_) state_->done = true;
    }
    bool operator==(const WaitHandle& o) const { return state_ == o.state_; }

private:
    struct State {
        bool done = false;
    };
    explicit WaitHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
