/*
 * Steps a clip state machine forward each frame, firing the timed events it passes and following
 * the transitions whose conditions hold. Work that may change the animator passes through
 * EnsureBound first, which ties it to the current controller and resets the playback position and
 * parameter values when needed. Update then hands the frame's time to Advance, which alternates
 * between picking transitions, moving the clock and dispatching events. Handlers run in the middle
 * of that loop and may call back into the animator, so an epoch counter and a dispatch depth tell
 * the outer loop whether its position still holds.
 */
#include "engine/Animator.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Animator::Reflect(FieldList<Animator>& f) {
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
}

void Animator::Reset() {
    controller = {};
    speed = 1;
}

void Animator::Awake() {
    EnsureBound();
}

// Only raises a flag; the next EnsureBound does the restart. Until then the Peek methods report
// nothing, and an event loop in progress stops after the current dispatch.
void Animator::OnDisable() {
    needsRestart_ = true;
}

void Animator::Update() {
    if (!EnsureBound())
        return;
    Advance(double(time().deltaTime) * std::max(speed, 0.0f));
}

std::string Animator::Where() const {
    return "Animator on '" + sceneObject().path() + "'";
}

// Returns true only with a validated controller bound and any pending restart done. A changed
// controller pointer is what triggers a rebind, so callers may assign a new controller at any
// time.
bool Animator::EnsureBound() {
    AnimatorController* c = controller.get();
    if (c != bound_) {
        bound_ = nullptr;
        if (!c)
            return false;
        if (!c->validated()) {
            // Keeps a bad controller from being validated and logged again on every frame.
            if (c == rejected_)
                return false;
            try {
                c->OnLoaded();
            } catch (const std::exception& e) {
                rejected_ = c;
                LogError(Where() + ": controller '" + c->id() + "' is invalid: " + e.what(), this);
                return false;
            }
        }
        // Must be set before Restart, which reads the default state and the parameters through it.
        bound_ = c;
        Restart();
    } else if (bound_ && needsRestart_) {
        Restart();
    }
    return bound_ != nullptr;
}

// Needs a non-null bound_. The epoch goes up so that a FireEventsUpTo further up the call stack
// sees that its position was reset.
void Animator::Restart() {
    state_ = bound_->defaultIndex_;
    time_ = 0;
    nextEvent_ = 0;
    finished_ = false;
    needsRestart_ = false;
    ++epoch_;
    values_.assign(bound_->parameters.size(), {});
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // One number fills all three forms, and the parameter's kind decides which is read: a
        // default of 2.5 gives true, 2 and 2.5.
        const double d = bound_->parameters[i].defaultValue.number;
        values_[i] = {d != 0, int(d), float(d)};
    }
}

void Animator::Rebind() {
    if (EnsureBound())
        Restart();
}

// Returns a slot inside values_, or null after a failed lookup. Use the pointer at once, as a
// restart rewrites the slots and a rebind may move them.
Animator::Value* Animator::Parameter(const std::string& name, AnimatorParameterKind kind) {
    if (!EnsureBound()) {
        // An invalid controller was already reported by EnsureBound, so only an absent one is
        // warned about here.
        if (!controller)
            LogWarning(Where() + " has no controller; parameter '" + name + "' ignored", this);
        return nullptr;
    }
    auto it = bound_->parameterIndex_.find(name);
    if (it == bound_->parameterIndex_.end()) {
        LogError(Where() + ": parameter '" + name + "' does not exist", this);
        return nullptr;
    }
    const AnimatorParameterKind actual = bound_->parameters[it->second].kind;
    if (actual != kind) {
        LogError(Where() + ": parameter '" + name + "' is " + AnimatorParameterKindName(actual) + ", not " +
                     AnimatorParameterKindName(kind),
                 this);
        return nullptr;
    }
    return &values_[it->second];
}

void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Parameter(name, AnimatorParameterKind::Trigger))
        v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Parameter(name, AnimatorParameterKind::Trigger))
        v->b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Parameter(name, AnimatorParameterKind::Bool))
        v->b = value;
}
bool Animator::GetBool(const std::string& name) {
    Value* v = Parameter(name, AnimatorParameterKind::Bool);
    return v && v->b;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = Parameter(name, AnimatorParameterKind::Int))
        v->i = value;
}
int Animator::GetInteger(const std::string& name) {
    Value* v = Parameter(name, AnimatorParameterKind::Int);
    return v ? v->i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Parameter(name, AnimatorParameterKind::Float))
        v->f = value;
}
float Animator::GetFloat(const std::string& name) {
    Value* v = Parameter(name, AnimatorParameterKind::Float);
    return v ? v->f : 0.0f;
}

const std::string& Animator::currentStateName() {
    // Static, so the returned reference stays valid when nothing is bound.
    static const std::string none;
    return EnsureBound() ? bound_->states[state_].name : none;
}

bool Animator::PeekParameter(const std::string& name, float& value) const {
    // These are the cases in which EnsureBound would rebind or restart; the stored values are
    // stale then.
    if (!bound_ || bound_ != controller.get() || needsRestart_)
        return false;
    const auto it = bound_->parameterIndex_.find(name);
    if (it == bound_->parameterIndex_.end())
        return false;
    const Value& v = values_[static_cast<std::size_t>(it->second)];
    switch (bound_->parameters[static_cast<std::size_t>(it->second)].kind) {
    case AnimatorParameterKind::Int:
        value = static_cast<float>(v.i);
        break;
    case AnimatorParameterKind::Float:
        value = v.f;
        break;
    default:
        value = v.b ? 1.0f : 0.0f;
    }
    return true;
}

const std::string* Animator::PeekState(float& normalizedTime) const {
    if (!bound_ || bound_ != controller.get() || needsRestart_)
        return nullptr;
    const AnimatorState& state = bound_->states[static_cast<std::size_t>(state_)];
    normalizedTime = state.length > 0 ? static_cast<float>(time_ / state.length) : 0.0f;
    return &state.name;
}

float Animator::normalizedTime() {
    return EnsureBound() ? float(time_ / bound_->states[state_].length) : 0.0f;
}

float Animator::GetCurrentClipLength() {
    return EnsureBound() ? bound_->states[state_].length : 0.0f;
}

void Animator::AddEventHandler(Component& owner, const std::string& name, std::function<void()> handler) {
    AddEventHandler(owner, name, [h = std::move(handler)](const AnimationEvent&) { h(); });
}

void Animator::AddEventHandler(Component& owner, const std::string& name,
                               std::function<void(const AnimationEvent&)> handler) {
    // Adding a handler also drops those of dead owners, so the list does not grow as owners come
    // and go.
    std::erase_if(handlers_, [](const auto& h) { return !h->owner.alive(); });
    handlers_.push_back(
        std::make_shared<const Handler>(Handler{name, Ref<Component>(owner), std::move(handler)}));
}

void Animator::RemoveEventHandlers(const Component& owner) {
    std::erase_if(handlers_, [&](const auto& h) { return h->owner.raw() == &owner || !h->owner.alive(); });
}

// Only looks: triggers stay set until Take is called with the result.
const AnimatorController::Transition* Animator::FindTransition(bool atPassEnd) const {
    for (const auto& t : bound_->compiled_) {
        // An any-state transition (from is -1) to state 2 is skipped while state 2 plays, unless
        // it may re-enter itself.
        if (t.from >= 0 ? t.from != state_ : (t.to == state_ && !t.canTransitionToSelf))
            continue;
        if (t.hasExitTime && !atPassEnd)
            continue;
        // With no conditions this is true, so such a transition is taken as soon as its exit-time
        // rule allows.
        const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
            const Value& v = values_[c.parameter];
            const AnimatorParameterKind kind = bound_->parameters[c.parameter].kind;
            const double n = kind == AnimatorParameterKind::Bool  ? double(v.b)
                             : kind == AnimatorParameterKind::Int ? double(v.i)
                                                                  : double(v.f);
            switch (c.mode) {
            case AnimatorConditionMode::Trigger:
                return v.b;
            case AnimatorConditionMode::Equals:
                return n == c.value;
            case AnimatorConditionMode::NotEquals:
                return n != c.value;
            case AnimatorConditionMode::Greater:
                return n > c.value;
            case AnimatorConditionMode::Less:
                return n < c.value;
            }
            return false;
        });
        if (holds)
            return &t;
    }
    return nullptr;
}

void Animator::Take(const AnimatorController::Transition& t) {
    // Triggers this transition did not test stay set for a later one.
    for (const auto& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Trigger)
            values_[c.parameter].b = false;
    state_ = t.to;
    time_ = 0;
    nextEvent_ = 0;
    finished_ = false;
}

// `budget` is the frame's time in animator seconds (game time x speed); each state scales it by
// its own clip speed. Leftover time after a pass end carries into the next pass or state.
void Animator::Advance(double budget) {
    // Remembered so that a restart made by a handler can be told apart from normal progress.
    const std::uint64_t epoch = epoch_;
    bool checkTransitions = true;
    int passes = 0;
    for (;;) {
        if (checkTransitions) {
            // Cleared before taking anything, so at most one transition is followed here and two
            // states leading to each other cannot spin without using time.
            checkTransitions = false;
            // A clip resting at its end counts as at a pass end, so exit-time transitions can
            // still leave it in later frames.
            if (const auto* t = FindTransition(finished_))
                Take(*t);
        }
        if (finished_)
            return;
        const AnimatorState& s = bound_->states[state_];
        const double rate = s.speed;
        const double end = time_ + budget * rate;
        // A rate of 0 or less returns here, before the division below.
        if (rate <= 0 || end < s.length) {
            time_ = end;
            FireEventsUpTo(time_, epoch);
            return;
        }
        // Back to animator seconds: at time 0.75 of a 1-second clip with rate 2, a budget of 0.5
        // gives end 1.75 and leftover 0.375.
        double leftover = (end - s.length) / rate;
        // Set exactly to the length so that events placed at the very end are fired.
        time_ = s.length;
        if (!FireEventsUpTo(time_, epoch))
            return;
        if (++passes >= kMaxPassesPerFrame && leftover > 0) {
            LogWarning(Where() + ": a frame covered more than " + std::to_string(kMaxPassesPerFrame) +
                           " clip passes; the rest of it is skipped",
                       this);
            // The loop goes on with no budget, so this pass end still takes its transition or
            // wraps.
            leftover = 0;
        }
        if (const auto* t = FindTransition(true)) {
            Take(*t);
            checkTransitions = true;
        } else if (s.loop) {
            time_ = 0;
            nextEvent_ = 0;
        } else {
            finished_ = true;
            return;
        }
        budget = leftover;
    }
}

bool Animator::FireEventsUpTo(double time, std::uint64_t epoch) {
    for (;;) {
        const auto& events = bound_->timeline_[state_];
        if (nextEvent_ >= events.size() || events[nextEvent_].time > time)
            return true;
        if (firing_.size() <= dispatchDepth_)
            firing_.resize(dispatchDepth_ + 1);
        AnimationEvent& event = firing_[dispatchDepth_];
        // The cursor moves before the handler runs; moving it afterwards would overwrite a reset
        // made by the handler.
        event = events[nextEvent_++];
        Dispatch(event);
        // After any of these the caller's state and time are out of date, so it must stop at once.
        if (epoch_ != epoch || needsRestart_ || bound_ != controller.get() || !isActiveAndEnabled())
            return false;
    }
}

void Animator::Dispatch(const AnimationEvent& event) {
    if (dispatching_.size() <= dispatchDepth_)
        dispatching_.resize(dispatchDepth_ + 1);
    // A handler may add or remove handlers, so the matching ones are held for the round.
    std::vector<std::shared_ptr<const Handler>>& calls = dispatching_[dispatchDepth_];
    calls.clear();
    for (const auto& h : handlers_)
        if (h->name == event.handler && h->owner.alive())
            calls.push_back(h);
    if (calls.empty()) {
        LogError(Where() + ": animation event '" + event.handler + "' of state '" +
                     bound_->states[state_].name + "' has no handler",
                 this);
        return;
    }
    // Raised while handlers run, so a nested dispatch uses its own lists.
    ++dispatchDepth_;
    // By index: a nested dispatch may grow dispatching_ and move this list.
    const std::size_t depth = dispatchDepth_ - 1;
    for (std::size_t i = 0; i < dispatching_[depth].size(); ++i) {
        // A copy of the pointer, which keeps the handler alive even if it removes itself while
        // running.
        const std::shared_ptr<const Handler> h = dispatching_[depth][i];
        // An earlier handler in this round may have destroyed the owner.
        if (!h->owner.alive())
            continue;
        try {
            h->call(event);
        } catch (const std::exception& e) {
            LogError(e.what(), h->owner.get());
        }
    }
    // Lets go of removed handlers while keeping the list's capacity for the next event.
    dispatching_[depth].clear();
    --dispatchDepth_;
}

} // namespace engine
