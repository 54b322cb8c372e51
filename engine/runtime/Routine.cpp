/*
 * Runs coroutines cooperatively as tasks, each a stack of frames with the innermost awaited
 * routine on top. Awaiting does not resume anything itself: an awaitable's await_suspend writes
 * the kind of wait and its data into the task found through gCurrent, and control falls back to
 * RoutineTask::Step. The scheduler then reads that wait state to choose a queue, and polls it
 * until the task may be stepped again. gCurrent is set only while Step runs, so the awaitables
 * here depend on being reached from inside a step.
 */
#include "engine/runtime/Routine.h"

#include <cassert>
#include <exception>

#include "engine/runtime/Headroom.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
thread_local RoutineTask* gCurrent = nullptr;

RoutineTask& CurrentTask() {
    assert(gCurrent && "co_await on a routine awaitable outside a started routine");
    return *gCurrent;
}

}  // namespace

// Sorts the exception by type through a rethrow and swallows it after logging. The coroutine then
// reaches its final suspend, so Step sees it as done and a caller awaiting it goes on as after a
// normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("routine ended by an exception: {}", e.what()));
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// Destroys a frame that was never handed over, such as a routine that was created but not started.
// After Release the handle is empty and the task owns the frame.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<Routine::promise_type> Routine::Release() {
    auto h = handle_;
    handle_ = {};
    return h;
}

// Moves the child's frame onto the running task's stack. The Routine object left in the caller is
// empty, so the frame is not destroyed twice.
void Routine::await_suspend(std::coroutine_handle<>) {
    CurrentTask().PushNested(Release());
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished();
}

std::string RoutineHandle::name() const {
    auto t = task_.lock();
    return t ? std::string(t->name()) : std::string();
}

void RoutineHandle::Stop() const {
    if (auto t = task_.lock()) t->Stop();
}

// Keeps only a weak reference, so waiting does not prolong the other task's life; ReadyFrame takes
// an expired one as ended.
void RoutineHandle::await_suspend(std::coroutine_handle<>) {
    auto& t = CurrentTask();
    t.waitKind = WaitKind::Task;
    t.waitTask = task_;
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
    CurrentTask().waitKind = WaitKind::NextFrame;
}

void NextFixedStep::await_suspend(std::coroutine_handle<>) const {
    CurrentTask().waitKind = WaitKind::NextFixedStep;
}

// Stores a deadline, not a countdown: at time 2.0 a wait of 0.5 ends in the first later frame
// whose clock reads 2.5 or more.
void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    auto& t = CurrentTask();
    t.waitKind = WaitKind::Seconds;
    t.waitUntilTime = Time::preciseTime() + seconds;
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    auto& t = CurrentTask();
    t.waitKind = WaitKind::SecondsRealtime;
    t.waitUntilTime = Time::preciseUnscaledTime() + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<>) const {
    auto& t = CurrentTask();
    t.waitKind = WaitKind::Until;
    t.waitPredicate = predicate;
}

void WaitHandleAwaiter::await_suspend(std::coroutine_handle<>) const {
    auto& t = CurrentTask();
    t.waitKind = WaitKind::Handle;
    t.waitHandle = handle;
}

RoutineTask::RoutineTask(Component* owner, std::string_view name,
                         std::coroutine_handle<Routine::promise_type> root)
    : owner_(owner), name_(name) {
    if (root) stack_.push_back(root);
    // An empty root counts as finished from the start, so Launch neither steps nor queues it.
    finished_ = stack_.empty();
}

std::shared_ptr<RoutineTask> RoutineTask::Make(Component* owner, std::string_view name,
                                               std::coroutine_handle<Routine::promise_type> root) {
    return std::allocate_shared<RoutineTask>(BlockPool::Allocator<RoutineTask>{}, owner, name,
                                             root);
}

RoutineTask::~RoutineTask() {
    DestroyFrames();
}

RoutineTask* RoutineTask::Current() {
    return gCurrent;
}

void RoutineTask::PushNested(std::coroutine_handle<Routine::promise_type> child) {
    if (child) stack_.push_back(child);
}

void RoutineTask::DestroyFrames() {
    // Innermost frame first, so a nested routine's locals go before those of the caller they may
    // refer to.
    while (!stack_.empty()) {
        stack_.back().destroy();
        stack_.pop_back();
    }
    finished_ = true;
    // Releases whatever the predicate captured now, as queues or other owners may hold the
    // finished task for longer.
    waitPredicate = nullptr;
    waitHandle = WaitHandle();
}

void RoutineTask::Stop() {
    if (finished_) return;
    // A coroutine must not be destroyed while it executes, so the request is only noted and Step
    // destroys the frames once resume returns.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    DestroyFrames();
}

void RoutineTask::Step() {
    if (finished_ || running_) return;
    // The resumed code may drop the last outside reference to this task; this one keeps the
    // members valid until Step returns.
    auto keepAlive = shared_from_this();
    // A routine may start another from its body, which steps inside this step. Restoring the
    // previous task lets the outer routine's later awaits reach its own wait state.
    RoutineTask* previous = gCurrent;
    gCurrent = this;
    running_ = true;
    while (!stack_.empty() && !stopRequested_) {
        auto top = stack_.back();
        std::size_t depth = stack_.size();
        // Cleared before each resume so an old wait is not mistaken for a new one; a suspension
        // that records nothing is ready in the next frame.
        waitKind = WaitKind::None;
        top.resume();
        if (stopRequested_) break;
        if (top.done()) {
            top.destroy();
            stack_.pop_back();
            continue;  // the caller of a nested routine goes on at once
        }
        if (stack_.size() > depth) continue;  // a nested routine was pushed: run its first step
        break;                                // waiting
    }
    running_ = false;
    gCurrent = previous;
    if (stopRequested_ || stack_.empty()) DestroyFrames();
}

bool RoutineTask::ReadyFrame() const {
    switch (waitKind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::preciseTime() >= waitUntilTime;
        case WaitKind::SecondsRealtime:
            return Time::preciseUnscaledTime() >= waitUntilTime;
        case WaitKind::Until:
            return !waitPredicate || waitPredicate();
        case WaitKind::Handle:
            return waitHandle.IsDone();
        case WaitKind::Task: {
            auto t = waitTask.lock();
            return !t || t->finished();
        }
        case WaitKind::None:
        case WaitKind::NextFixedStep:
            return true;
    }
    return true;
}

void RoutineScheduler::Launch(const std::shared_ptr<RoutineTask>& task) {
    task->Step();
    if (!task->finished()) Enqueue(task);
}

void RoutineScheduler::Enqueue(const std::shared_ptr<RoutineTask>& task) {
    if (task->waitKind == WaitKind::NextFixedStep) {
        fixedQueue_.push_back(task);
    } else {
        // A frame wait is never over in the frame that began it.
        task->waitFrame = Time::frameCount();
        frameQueue_.push_back(task);
    }
}

void RoutineScheduler::RunFixedStep() {
    ++running_;
    scratch_.clear();
    scratch_.swap(fixedQueue_);
    // The queue was swapped out first, so a task that awaits another fixed step lands in
    // fixedQueue_ for the next step, not this walk.
    for (auto& task : scratch_) {
        if (task->finished()) continue;
        task->Step();
        if (!task->finished()) Enqueue(task);
    }
    scratch_.clear();
    EndRun();
}

void RoutineScheduler::RunFrame() {
    // Tasks that began waiting during this frame (started in Update, say)
    // are in the queue too; they are left for the next frame.
    ++running_;
    auto& current = frameScratch_;
    current.clear();
    current.swap(frameQueue_);
    // Waiting tasks are packed to the front as the walk goes on. With A still waiting, B ending
    // and C stepped and waiting again, keep ends at 1, C is in frameQueue_, and the merged queue
    // is A, C.
    std::size_t keep = 0;
    for (auto& task : current) {
        // Stop does not search the queues; a stopped task is dropped when the walk meets it.
        if (task->finished()) continue;
        bool sameFrame = task->waitFrame == Time::frameCount();
        if (sameFrame || !task->ReadyFrame()) {
            current[keep++] = task;
            continue;
        }
        task->Step();
        if (!task->finished()) Enqueue(task);
    }
    current.resize(keep);
    // Waiting tasks keep their order ahead of the ones queued meanwhile.
    current.insert(current.end(), frameQueue_.begin(), frameQueue_.end());
    frameQueue_.swap(current);
    current.clear();
    EndRun();
}

// Only the end of the outermost walk does the postponed reservation, since growing a list under
// iteration would invalidate its iterators.
void RoutineScheduler::EndRun() {
    if (--running_ > 0 || !headroomWanted_) return;
    headroomWanted_ = false;
    KeepHeadroom();
}

void RoutineScheduler::KeepHeadroom() {
    // A copy made by a routine comes while a queue is walked: the room is
    // taken when the walk is over (still in the frame that copied).
    if (running_ > 0) {
        headroomWanted_ = true;
        return;
    }
    // Five waiting tasks ask for room for ten in each list, because tasks can move between the
    // queues and the lists swap storage with their scratch partners.
    const std::size_t room = 2 * waitingCount();
    if (frameQueue_.capacity() >= room && frameScratch_.capacity() >= room &&
        fixedQueue_.capacity() >= room && scratch_.capacity() >= room)
        return;
    for (auto* list : {&frameQueue_, &fixedQueue_, &scratch_, &frameScratch_})
        ReserveGrowing(*list, room);
}

// Gives up the scheduler's shares without stopping anything; a task held elsewhere keeps its
// frames until stopped or released there.
void RoutineScheduler::Clear() {
    frameQueue_.clear();
    fixedQueue_.clear();
    scratch_.clear();
}

}  // namespace engine
