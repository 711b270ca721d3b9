#pragma once
#include "engine/Routine.h"
#include "engine/Time.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// How long a routine may run besides its own end and a stop by handle.
enum class RoutineLifetime {
    WhileEnabled,   // ended when its component is disabled, deactivated or destroyed
    UntilDestroyed, // ended only when its component (with its object, or alone) is destroyed
};

// The world's timed routines: started on a component, resumed once per frame after every
// Update when what they wait for has come. Game code may start and stop routines from inside
// a routine (itself included), from a wait condition and from the destructors of a routine's
// locals; such stops are noted and a frame is freed only once it has suspended.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; 0 when it ended there (or there was nothing to run).
    RoutineHandle Start(Component& owner, Routine::Handle handle, RoutineLifetime lifetime);
    void Stop(RoutineHandle id);
    // Ends the owner's routines: all of them, or (when it is only switched off) those that
    // last while it is enabled.
    void StopAllOf(const Component& owner);
    void StopForDisable(const Component& owner);
    bool IsRunning(RoutineHandle id) const;

    // The routine pass of a frame. Routines started during it wait for the next frame.
    void Run();
    // Frees every routine frame (world teardown); locals that start routines get theirs freed too.
    void Clear();

    // Listed routines, including stopped ones not yet swept.
    std::size_t count() const { return routines_.size(); }

private:
    struct Entry {
        RoutineHandle id;
        Component* owner;
        RoutineLifetime lifetime;
        Routine::Handle handle;
        std::int64_t suspendedAtFrame;
        double wakeTime;
    };
    // A routine executing right now. Routines nest (one may start another), and a stop aimed
    // at any of them is only noted.
    struct Running {
        RoutineHandle id;
        const Component* owner;
        RoutineLifetime lifetime;
        bool stop;
    };

    // Resumes one routine; false when it has finished (or failed) and was freed.
    bool Resume(Entry& entry);
    void ArmWait(Entry& entry);
    bool IsReady(std::size_t index);
    void StopOwned(const Component& owner, bool includeUntilDestroyed);
    bool IsExecuting(RoutineHandle id) const;
    // Frees stopped entries unless a pass is walking the list.
    void Sweep();

    const Time& time_;
    std::vector<Entry> routines_;
    std::vector<Running> running_;
    RoutineHandle nextId_ = 0;
    bool walking_ = false;
};

} // namespace engine
