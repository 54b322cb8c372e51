#pragma once
// Routines: C++20 coroutines resumed by the frame loop. A routine is written
// as a function returning engine::Routine and started by name on its
// component (Component::StartRoutine); its first step runs at once. Inside it:
//
//   co_await NextFrame();          // resume next frame, after Update hooks
//   co_await NextFixedStep();      // resume at the next physics step
//   co_await WaitSeconds(0.5f);    // scaled time; frozen at time scale 0
//   co_await WaitSecondsRealtime(0.5f);
//   co_await WaitUntil([&] { return ready; });   // checked once per frame
//   co_await someWaitHandle;       // a tween's completion, a fade, ...
//   co_await OtherRoutine();       // nested: runs its first step at once,
//                                  // the caller resumes when it ends
//   co_await runningHandle;        // another started routine ending
//
// Stopping a routine destroys its coroutine frames (locals are destroyed).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/BlockPool.h"
#include "engine/runtime/WaitHandle.h"

namespace engine {

class Component;
class RoutineTask;

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
        // Frames come from the block pool: starting a routine every frame
        // reuses the frames of finished ones instead of the heap.
        static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            BlockPool::Free(frame, bytes);
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the frame over to a task (used by the scheduler).
    std::coroutine_handle<promise_type> Release();

    // Awaiting a routine runs it nested in the caller.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(std::coroutine_handle<> caller);
    void await_resume() const noexcept {}

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// A started routine, as seen from outside. Empty when start failed.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool IsRunning() const;
    std::string name() const;
    void Stop() const;

    // Waiting on a handle resumes the caller after that routine ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<> caller);
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineTask> task_;
};

enum class WaitKind {
    None,
    NextFrame,
    NextFixedStep,
    Seconds,
    SecondsRealtime,
    Until,
    Handle,
    Task
};

// Awaitables. Each records what the running task waits for.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitSecondsRealtime {
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// `co_await handle` for a WaitHandle.
struct WaitHandleAwaiter {
    WaitHandle handle;
    bool await_ready() const noexcept { return handle.IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline WaitHandleAwaiter operator co_await(WaitHandle h) {
    return WaitHandleAwaiter{std::move(h)};
}

// One started routine: a stack of coroutine frames (nested routines on top),
// owned by its component, resumed by the scheduler.
class RoutineTask : public std::enable_shared_from_this<RoutineTask> {
public:
    RoutineTask(Component* owner, std::string_view name,
                std::coroutine_handle<Routine::promise_type> root);
    ~RoutineTask();
    // A shared task in storage from the block pool (see Routine frames), its
    // name too.
    static std::shared_ptr<RoutineTask> Make(Component* owner, std::string_view name,
                                             std::coroutine_handle<Routine::promise_type> root);

    std::string_view name() const { return name_; }
    Component* owner() const { return owner_; }
    bool finished() const { return finished_; }
    // Destroys the frames now, or right after the current resume when the
    // task is the one running.
    void Stop();
    // Runs until the top frame waits or the task ends.
    void Step();
    // Whether the task's wait is over (checked by the scheduler).
    bool ReadyFrame() const;

    // Wait state, set by the awaitables of the running task.
    WaitKind waitKind = WaitKind::None;
    double waitUntilTime = 0.0;  // on the clock of the wait (scaled or real)
    std::function<bool()> waitPredicate;
    WaitHandle waitHandle;
    std::weak_ptr<RoutineTask> waitTask;
    std::uint64_t waitFrame = 0;  // frame in which the current frame wait began

    static RoutineTask* Current();
    void PushNested(std::coroutine_handle<Routine::promise_type> child);

private:
    void DestroyFrames();

    Component* owner_;
    std::basic_string<char, std::char_traits<char>, BlockPool::Allocator<char>> name_;
    std::vector<std::coroutine_handle<Routine::promise_type>,
                BlockPool::Allocator<std::coroutine_handle<Routine::promise_type>>>
        stack_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool finished_ = false;
};

// Keeps the tasks that wait for frames and physics steps.
class RoutineScheduler {
public:
    // Starts a task: its first step runs at once; then it is queued.
    void Launch(const std::shared_ptr<RoutineTask>& task);
    // Resumes the tasks waiting for a physics step.
    void RunFixedStep();
    // Resumes the tasks whose frame waits are over.
    void RunFrame();
    std::size_t waitingCount() const { return frameQueue_.size() + fixedQueue_.size(); }
    void Clear();
    // Gives the queues room for twice the tasks waiting now, so that
    // routines started between two template copies allocate nothing.
    void KeepHeadroom();

private:
    void Enqueue(const std::shared_ptr<RoutineTask>& task);
    void EndRun();
    int running_ = 0;              // queue walks under way
    bool headroomWanted_ = false;  // KeepHeadroom came during a walk
    std::vector<std::shared_ptr<RoutineTask>> frameQueue_;
    std::vector<std::shared_ptr<RoutineTask>> fixedQueue_;
    std::vector<std::shared_ptr<RoutineTask>> scratch_;
    std::vector<std::shared_ptr<RoutineTask>> frameScratch_;
};

}  // namespace engine
