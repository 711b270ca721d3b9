#include "engine/RoutineScheduler.h"

#include "engine/Component.h"
#include "engine/GameCode.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// Tolerance for timed waits: frame times add up in floating point, and a routine asked to
// wait 1 s at 60 frames per second must not slip to the 61st frame.
constexpr double kWaitEpsilon = 1e-6;
} // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    // A routine's locals may start routines as they are destroyed; those go too.
    walking_ = true;
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle)
            std::exchange(routines_[i].handle, {}).destroy();
    routines_.clear();
    walking_ = false;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine::Handle handle, RoutineLifetime lifetime) {
    if (!handle)
        return 0;
    Entry entry{++nextId_, &owner, lifetime, handle, time_.frameCount, 0};
    const RoutineHandle id = entry.id;
    if (Resume(entry))
        routines_.push_back(entry);
    return id;
}

void RoutineScheduler::ArmWait(Entry& entry) {
    entry.suspendedAtFrame = time_.frameCount;
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::GameSeconds)
        entry.wakeTime = time_.time + wait.seconds;
    else if (wait.kind == RoutineWait::Kind::RealSeconds)
        entry.wakeTime = time_.unscaledTime + wait.seconds;
}

bool RoutineScheduler::Resume(Entry& entry) {
    // A routine may stop itself, its component or the routine that started it while it runs;
    // those stops are noted on the running list, and the frame is freed only once it has
    // suspended again.
    const std::size_t slot = running_.size();
    running_.push_back({entry.id, entry.owner, entry.lifetime, false});
    entry.handle.resume();
    const bool stopped = running_[slot].stop;
    auto& promise = entry.handle.promise();
    if (promise.error) {
        LogGameCodeError(promise.error, entry.owner);
        promise.error = nullptr;
    }
    if (stopped || entry.handle.done()) {
        // Still listed as running while its locals are destroyed, so a stop aimed at it from
        // their destructors is only noted.
        std::exchange(entry.handle, {}).destroy();
        running_.pop_back();
        return false;
    }
    running_.pop_back();
    ArmWait(entry);
    return true;
}

bool RoutineScheduler::IsReady(std::size_t i) {
    Entry& entry = routines_[i];
    const RoutineWait& wait = entry.handle.promise().wait;
    switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::GameSeconds:
        return time_.time + kWaitEpsilon >= entry.wakeTime;
    case RoutineWait::Kind::RealSeconds:
        return time_.unscaledTime + kWaitEpsilon >= entry.wakeTime;
    case RoutineWait::Kind::Until:
        break;
    }
    // The condition is game code: it counts as running, so a stop it makes is only noted, and
    // it may start routines (the list may move, hence the index below).
    running_.push_back({entry.id, entry.owner, entry.lifetime, false});
    bool ready = false;
    const bool ok = RunGameCode(entry.owner, [&wait, &ready] { ready = !wait.until || wait.until(); });
    const bool stopped = running_.back().stop;
    running_.pop_back();
    // The code after the wait relies on the condition, so a failed check ends the routine.
    if (!ok || stopped) {
        std::exchange(routines_[i].handle, {}).destroy();
        return false;
    }
    return ready;
}

void RoutineScheduler::Run() {
    // Stopped routines are nulled and swept afterwards, so the list is never reshaped under
    // the loop.
    walking_ = true;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!routines_[i].handle || routines_[i].suspendedAtFrame >= time_.frameCount || !IsReady(i))
            continue;
        // Copy: resuming may start routines, which can reallocate the list. While it runs the
        // slot keeps its handle (stops aimed at a running routine are only noted), so the
        // copy is written back whatever happened.
        Entry local = routines_[i];
        Resume(local);
        routines_[i] = local;
    }
    walking_ = false;
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!walking_)
        std::erase_if(routines_, [](const Entry& e) { return !e.handle; });
}

void RoutineScheduler::Stop(RoutineHandle id) {
    if (id == 0)
        return;
    for (auto& r : running_)
        if (r.id == id) {
            r.stop = true;
            return;
        }
    // Destroying a frame runs its locals' destructors, which may start or stop routines: the
    // slot is emptied first and the list is walked by index, unswept, until the end.
    const bool walking = std::exchange(walking_, true);
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].id == id && routines_[i].handle)
            std::exchange(routines_[i].handle, {}).destroy();
    walking_ = walking;
    Sweep();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    StopOwned(owner, true);
}

void RoutineScheduler::StopForDisable(const Component& owner) {
    StopOwned(owner, false);
}

bool RoutineScheduler::IsExecuting(RoutineHandle id) const {
    return std::any_of(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
}

void RoutineScheduler::StopOwned(const Component& owner, bool includeUntilDestroyed) {
    auto ends = [&](const Component* o, RoutineLifetime lifetime) {
        return o == &owner && (includeUntilDestroyed || lifetime == RoutineLifetime::WhileEnabled);
    };
    for (auto& r : running_)
        if (ends(r.owner, r.lifetime))
            r.stop = true;
    // As in Stop: locals' destructors may change the list while it is walked.
    const bool walking = std::exchange(walking_, true);
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (Entry& r = routines_[i]; r.handle && ends(r.owner, r.lifetime) && !IsExecuting(r.id))
            std::exchange(r.handle, {}).destroy();
    walking_ = walking;
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle id) const {
    for (const auto& r : running_)
        if (r.id == id)
            return !r.stop;
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const Entry& e) { return e.id == id && e.handle; });
}

} // namespace engine
