#pragma once
#include "engine/AnimatorController.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Plays an AnimatorController on its object. Each Update advances the current clip by the
// frame's game time x `speed` x the state's clip speed, fires the clip's events and follows
// the controller's transitions.
//
// Timing rules:
// - Transitions are checked at the start of every frame (any-state ones first, then the current
//   state's, in file order; the first whose conditions hold is taken, and the triggers it tested
//   are consumed). Transitions with exit time wait for the end of a clip pass; at a pass end every
//   transition of the state is checked again, so a trigger set by an end-of-clip event takes
//   effect at once.
// - Each event fires exactly once per pass of its clip: events at time 0 when the pass starts,
//   events at the clip's length when the pass reaches its end, and every event a long frame steps
//   over. A frame longer than a whole looping clip plays every pass it covers, so each event fires
//   once per covered pass (at most kMaxPassesPerFrame passes a frame; beyond that the rest of the
//   frame is dropped with a warning, to bound the work after an absurd frame).
// - A non-looping clip stays at its end until a transition leaves it.
// - Disabling the animator (or deactivating its object) resets it: when next used it is back in
//   the default state with default parameters, as a pooled object needs when it is shown again.
// - A negative `speed` counts as 0: clips do not play backwards.
// Unknown parameters and parameters of another kind are logged as errors, never thrown.
class Animator : public Component {
public:
    static constexpr int kMaxPassesPerFrame = 10000;

    AssetRef<AnimatorController> controller;
    float speed = 1; // playback speed

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);

    // Back to the default state at time 0, every parameter back to its default.
    void Rebind();

    // For drawing: what the animator shows, read without binding, restarting or logging. A
    // parameter's value as a number (a bool or a trigger is 0 or 1); false for a name the bound
    // controller lacks, and before the animator has first played.
    bool PeekParameter(const std::string& name, float& value) const;
    // The current state's name and position in its pass (0 to 1); nullptr before the first play.
    const std::string* PeekState(float& normalizedTime) const;

    // Empty when there is no usable controller.
    const std::string& currentStateName();
    // Position in the current pass of the clip, 0 to 1.
    float normalizedTime();
    // Length in seconds, at speed 1, of the current state's clip; 0 without a controller.
    float GetCurrentClipLength();

    // Calls `handler` whenever an event named `name` fires, as long as `owner` exists. Several
    // handlers of one name run in the order they were added. An event nobody handles is
    // logged as an error, as is an exception thrown by a handler (the clip plays on).
    void AddEventHandler(Component& owner, const std::string& name, std::function<void()> handler);
    void AddEventHandler(Component& owner, const std::string& name,
                         std::function<void(const AnimationEvent&)> handler);
    void RemoveEventHandlers(const Component& owner);

    void Reset() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(FieldList<Animator>& f);

private:
    struct Value {
        bool b = false;
        int i = 0;
        float f = 0;
    };
    struct Handler {
        std::string name;
        Ref<Component> owner;
        std::function<void(const AnimationEvent&)> call;
    };

    bool EnsureBound();
    void Restart();
    Value* Parameter(const std::string& name, AnimatorParameterKind kind);
    const AnimatorController::Transition* FindTransition(bool atPassEnd) const;
    void Take(const AnimatorController::Transition& t);
    void Advance(double budget);
    // False when a handler interrupted the animator (rebind, disable, new controller).
    bool FireEventsUpTo(double time, std::uint64_t epoch);
    void Dispatch(const AnimationEvent& event);
    std::string Where() const;

    AnimatorController* bound_ = nullptr;
    AnimatorController* rejected_ = nullptr; // failed validation; reported once
    bool needsRestart_ = false;
    int state_ = 0;
    double time_ = 0;
    std::size_t nextEvent_ = 0;
    bool finished_ = false; // a non-looping clip at its end
    std::uint64_t epoch_ = 0;
    std::vector<Value> values_;
    // Shared, so that a dispatch can hold on to the handlers it calls while one of them removes
    // others; the per-depth lists keep a dispatch (nested ones too) from allocating.
    std::vector<std::shared_ptr<const Handler>> handlers_;
    std::vector<std::vector<std::shared_ptr<const Handler>>> dispatching_;
    std::size_t dispatchDepth_ = 0;
    // The event being fired at each dispatch depth, copied out of the timeline (a handler may
    // change the controller) into text buffers that are kept, so a steady loop does not allocate.
    // A deque: a nested fire adds a depth without moving the events of the outer ones.
    std::deque<AnimationEvent> firing_;
};

} // namespace engine
