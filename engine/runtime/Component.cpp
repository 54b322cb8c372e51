/*
 * Keeps a component's enabled state and its routines, and leaves acting on them to the owning
 * object's scene. Routines are held in routines_ as shared tasks. Finished ones stay listed until
 * the next StartRoutine erases them, so queries and stops check finished() rather than trust the
 * list's size.
 */
#include "engine/runtime/Component.h"

#include <algorithm>

#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace engine {
namespace {
std::int32_t gTypeSlots = 0;
}  // namespace

std::int32_t Component::NextTypeSlot() {
    // Slots count up from 0, so typeSlotCount() is one above the highest slot given out.
    return gTypeSlots++;
}

std::int32_t Component::typeSlotCount() {
    return gTypeSlots;
}

Component::~Component() {
    for (auto& t : routines_) t->Stop();
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored ahead of the guard, so a component that has not awoken or whose object is inactive
    // still remembers the setting, without a call to the scene.
    enabled_ = enabled;
    if (!awoken_ || removed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        gameObject_->scene().EnableComponent(this);
    else
        gameObject_->scene().DisableComponent(this);
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
    if (!routine.valid()) return {};
    if (!PD_CHECK_DATA_IN(this, gameObject_->activeInHierarchy(),
                          "routine \"{}\" cannot start: the object is inactive", name))
        return {};
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(),
                       [](const std::shared_ptr<RoutineTask>& t) { return t->finished(); }),
        routines_.end());
    auto task = RoutineTask::Make(this, name, routine.Release());
    // Listed before the launch, so the component already holds the task when the scene receives
    // it.
    routines_.push_back(task);
    gameObject_->scene().routines().Launch(task);
    return RoutineHandle(task);
}

namespace {

// Stops the unfinished tasks that `match` picks. They are copied first:
// stopping may run code that starts routines on the same component. A few
// fit on the stack, so stopping (and restarting a routine by name, or
// deactivating an object) allocates nothing.
template <class List, class Match>
void StopMatching(const List& routines, Match match) {
    constexpr std::size_t kFew = 8;
    std::shared_ptr<RoutineTask> few[kFew];
    std::vector<std::shared_ptr<RoutineTask>> more;
    std::size_t count = 0;
    for (const auto& t : routines) {
        if (t->finished() || !match(*t)) continue;
        if (count < kFew)
            few[count] = t;
        else
            more.push_back(t);
        ++count;
    }
    // count includes the tasks in `more`, hence the min: ten matches stop eight from `few`, then
    // two from `more`.
    for (std::size_t i = 0; i < std::min(count, kFew); ++i) few[i]->Stop();
    for (auto& t : more) t->Stop();
}

}  // namespace

// Several routines may share a name; all unfinished ones are stopped.
void Component::StopRoutine(std::string_view name) {
    StopMatching(routines_, [&](const RoutineTask& t) { return t.name() == name; });
}

// Works on the copies StopMatching took, so a routine started while the others are being stopped
// keeps running.
void Component::StopAllRoutines() {
    StopMatching(routines_, [](const RoutineTask&) { return true; });
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return std::any_of(
        routines_.begin(), routines_.end(),
        [&](const std::shared_ptr<RoutineTask>& t) { return !t->finished() && t->name() == name; });
}

int Component::runningRoutineCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const std::shared_ptr<RoutineTask>& t) { return !t->finished(); }));
}

}  // namespace engine
