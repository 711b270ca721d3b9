/*
 * Converts controller data to and from JSON and compiles it into the tables an Animator plays
 * from. The FieldCodec specializations translate enums and loosely typed values, and the Reflect
 * functions tie JSON keys to members. OnLoaded then checks the data in order, parameters, states,
 * default state and transitions, because later parts refer to earlier ones by name. It replaces
 * names by indices, collects the results in local tables and stores them only once everything has
 * passed, so validated_ is true only for a complete set.
 */
#include "engine/AnimatorController.h"

#include "engine/Reflection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// Kinds and modes are words in the file, so a typo is reported where it is read.
template <> struct FieldCodec<AnimatorParameterKind> {
    // The order must match the enum, since the position is cast to the enum in Read and the enum
    // is used as the position in Write.
    static constexpr const char* kNames[] = {"trigger", "int", "bool", "float"};
    // The comparison is exact, including case. Anything else, a number for instance, is reported
    // through ctx with what was found.
    static void Read(AnimatorParameterKind& out, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            for (int i = 0; i < 4; ++i)
                if (j.get<std::string>() == kNames[i]) {
                    out = AnimatorParameterKind(i);
                    return;
                }
        ctx.Fail("expected one of \"trigger\", \"int\", \"bool\", \"float\", found " +
                 (j.is_string() ? "\"" + j.get<std::string>() + "\"" : std::string(JsonKindName(j))));
    }
    static void Copy(AnimatorParameterKind& dst, const AnimatorParameterKind& src, const CopyContext&) {
        dst = src;
    }
    static Json Write(const AnimatorParameterKind& v) { return kNames[int(v)]; }
};

template <> struct FieldCodec<AnimatorConditionMode> {
    // Indexed by the enum value like the parameter kinds, and also used by OnLoaded to name a mode
    // in its messages.
    static constexpr const char* kNames[] = {"trigger", "equals", "notEquals", "greater", "less"};
    static void Read(AnimatorConditionMode& out, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            for (int i = 0; i < 5; ++i)
                if (j.get<std::string>() == kNames[i]) {
                    out = AnimatorConditionMode(i);
                    return;
                }
        ctx.Fail("expected one of \"trigger\", \"equals\", \"notEquals\", \"greater\", \"less\", found " +
                 (j.is_string() ? "\"" + j.get<std::string>() + "\"" : std::string(JsonKindName(j))));
    }
    static void Copy(AnimatorConditionMode& dst, const AnimatorConditionMode& src, const CopyContext&) {
        dst = src;
    }
    static Json Write(const AnimatorConditionMode& v) { return kNames[int(v)]; }
};

// Keeps the JSON type beside the number, so that CheckValue can later tell true from 1 and judge
// the value against the parameter's kind, which is not known while reading.
template <> struct FieldCodec<AnimatorValue> {
    static void Read(AnimatorValue& out, const Json& j, LoadContext& ctx) {
        // Integers are tested before numbers in general, so 2 becomes Int and 2.5 becomes Float.
        // The integer is taken as a double, so 3000000000 keeps its value and CheckValue can
        // reject it by range.
        if (j.is_boolean())
            out = AnimatorValue::Bool(j.get<bool>());
        else if (j.is_number_integer())
            out = {AnimatorValue::Type::Int, j.get<double>()};
        else if (j.is_number())
            out = {AnimatorValue::Type::Float, j.get<double>()};
        else
            ctx.Fail(std::string("expected a number or a bool, found ") + JsonKindName(j));
    }
    static void Copy(AnimatorValue& dst, const AnimatorValue& src, const CopyContext&) { dst = src; }
    // Turns the double back into the JSON type it was read from, so an Int of 3 is written as an
    // integer and a Bool as true or false.
    static Json Write(const AnimatorValue& v) {
        switch (v.type) {
        case AnimatorValue::Type::Bool:
            return v.number != 0;
        case AnimatorValue::Type::Int:
            return static_cast<long long>(v.number);
        case AnimatorValue::Type::Float:
            return v.number;
        default:
            return nullptr;
        }
    }
};

void AnimatorParameter::Reflect(FieldList<AnimatorParameter>& f) {
    f.Add("name", &AnimatorParameter::name)
        .Add("kind", &AnimatorParameter::kind)
        .Add("default", &AnimatorParameter::defaultValue);
}

void AnimationEvent::Reflect(FieldList<AnimationEvent>& f) {
    f.Add("time", &AnimationEvent::time)
        .Add("handler", &AnimationEvent::handler)
        .Add("stringArgument", &AnimationEvent::stringArgument)
        .Add("intArgument", &AnimationEvent::intArgument);
}

void AnimatorState::Reflect(FieldList<AnimatorState>& f) {
    f.Add("name", &AnimatorState::name)
        .Add("length", &AnimatorState::length)
        .Add("loop", &AnimatorState::loop)
        .Add("speed", &AnimatorState::speed)
        .Add("events", &AnimatorState::events);
}

void AnimatorCondition::Reflect(FieldList<AnimatorCondition>& f) {
    f.Add("parameter", &AnimatorCondition::parameter)
        .Add("mode", &AnimatorCondition::mode)
        .Add("value", &AnimatorCondition::value);
}

void AnimatorTransition::Reflect(FieldList<AnimatorTransition>& f) {
    f.Add("from", &AnimatorTransition::from)
        .Add("to", &AnimatorTransition::to)
        .Add("conditions", &AnimatorTransition::conditions)
        .Add("hasExitTime", &AnimatorTransition::hasExitTime)
        .Add("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// Only the authored data is listed. The index, timeline and compiled transitions are derived from
// it, and OnLoaded rebuilds them.
void AnimatorController::Reflect(FieldList<AnimatorController>& f) {
    f.Add("parameters", &AnimatorController::parameters)
        .Add("states", &AnimatorController::states)
        .Add("defaultState", &AnimatorController::defaultState)
        .Add("transitions", &AnimatorController::transitions);
}

// The kind is used directly as an array index, so it must be one of the declared enumerators.
const char* AnimatorParameterKindName(AnimatorParameterKind kind) {
    return FieldCodec<AnimatorParameterKind>::kNames[int(kind)];
}

namespace {

// Being noreturn, it ends validation at the first problem; code after a failed check can rely on
// the checked condition, such as a found iterator.
[[noreturn]] void Reject(const std::string& field, const std::string& problem) {
    throw std::invalid_argument("field '" + field + "': " + problem);
}

// Builds one step of a field path: At("states", 2) gives "states[2]", to which callers append
// ".name" or a nested list.
std::string At(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// The type alone is not enough, because code can fill in any number: {Int, 2.5} fails here. A
// value of type Float fails even when it is whole.
bool IsInteger(const AnimatorValue& v) {
    return v.type == AnimatorValue::Type::Int && std::isfinite(v.number) && v.number == std::trunc(v.number);
}

// Checks a value against the kind it is used with; returns it as a plain number.
double CheckValue(const AnimatorValue& v, AnimatorParameterKind kind, const std::string& field,
                  const std::string& parameter) {
    const std::string what = std::string(AnimatorParameterKindName(kind)) + " parameter '" + parameter + "'";
    switch (kind) {
    case AnimatorParameterKind::Trigger:
        // A trigger is only tested for being set, so a value beside it would have no effect and is
        // refused.
        if (v.type != AnimatorValue::Type::None)
            Reject(field, "a value does not apply to " + what);
        return 0;
    case AnimatorParameterKind::Bool:
        if (v.type != AnimatorValue::Type::Bool)
            Reject(field, "expected true or false for " + what);
        return v.number;
    case AnimatorParameterKind::Int:
        // The bounds are those of a 32-bit int, in which Animator stores the parameter; Restart
        // casts the default to int without a check of its own.
        if (!IsInteger(v) || v.number < -2147483648.0 || v.number > 2147483647.0)
            Reject(field, "expected an integer for " + what);
        return v.number;
    case AnimatorParameterKind::Float:
        // Whole numbers are accepted too, so a file may say 1 for a float parameter.
        if (v.type != AnimatorValue::Type::Int && v.type != AnimatorValue::Type::Float)
            Reject(field, "expected a number for " + what);
        // Without the rounding, a parameter set to 0.1f would count as greater than a written 0.1,
        // because 0.1f is slightly larger than the double 0.1.
        return double(float(v.number)); // compared with float parameters as written
    }
    return 0;
}

// Keeps each condition on the field its parameter's setter writes: Trigger mode reads the bool
// field, which SetInteger and SetFloat do not touch. Floats get no equality modes, as rounding
// makes exact matches unreliable.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterKind kind) {
    switch (kind) {
    case AnimatorParameterKind::Trigger:
        return mode == AnimatorConditionMode::Trigger;
    case AnimatorParameterKind::Bool:
        return mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEquals;
    case AnimatorParameterKind::Int:
        return mode != AnimatorConditionMode::Trigger;
    case AnimatorParameterKind::Float:
        return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
    }
    return false;
}

} // namespace

// Works on local tables until the end. If a check throws, the earlier tables are untouched but
// validated_ stays false, so an Animator will not newly bind to this controller.
void AnimatorController::OnLoaded() {
    validated_ = false;
    std::unordered_map<std::string, int> parameterIndex;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        const std::string field = At("parameters", i);
        if (p.name.empty())
            Reject(field + ".name", "a parameter needs a name");
        // emplace does not overwrite an existing name and reports false, which reveals the
        // duplicate. The stored index is also the parameter's place in an Animator's values_.
        if (!parameterIndex.emplace(p.name, int(i)).second)
            Reject(field + ".name", "duplicate parameter '" + p.name + "'");
        // A default is optional. The returned number is not needed here, because Restart reads
        // defaultValue itself.
        if (p.defaultValue.type != AnimatorValue::Type::None)
            CheckValue(p.defaultValue, p.kind, field + ".default", p.name);
    }

    // An Animator indexes states from its first frame on, so an empty list could not be played.
    if (states.empty())
        Reject("states", "a controller needs at least one state");
    std::unordered_map<std::string, int> stateIndex;
    std::vector<std::vector<AnimationEvent>> timeline;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string field = At("states", i);
        if (s.name.empty())
            Reject(field + ".name", "a state needs a name");
        // In a transition's from field this word would be ambiguous between the state and the
        // wildcard.
        if (s.name == kAnyState)
            Reject(field + ".name",
                   std::string("'") + kAnyState + "' is reserved for transitions from any state");
        if (!stateIndex.emplace(s.name, int(i)).second)
            Reject(field + ".name", "duplicate state '" + s.name + "'");
        // The negated comparison also catches NaN. Animator divides by the length, and a length of
        // 0 would let a looping pass end without using any time.
        if (!(s.length > 0) || !std::isfinite(s.length))
            Reject(field + ".length", "a clip length must be a positive number of seconds");
        // Zero is allowed and holds the clip in place.
        if (!(s.speed >= 0) || !std::isfinite(s.speed))
            Reject(field + ".speed", "a clip speed must not be negative");
        for (std::size_t e = 0; e < s.events.size(); ++e) {
            const AnimationEvent& ev = s.events[e];
            const std::string ef = field + "." + At("events", e);
            // Both ends count as inside: a 2 s clip accepts events at 0 and at 2. NaN fails both
            // comparisons and is rejected.
            if (!(ev.time >= 0 && ev.time <= s.length))
                Reject(ef + ".time",
                       "an event time must lie within the clip (0 to " + Json(s.length).dump() + ")");
            if (ev.handler.empty())
                Reject(ef + ".handler", "an event needs a handler name");
        }
        // Sorts a copy, so the authored event list keeps its order.
        std::vector<AnimationEvent> sorted = s.events;
        // FireEventsUpTo stops at the first event that is still ahead, so the list must be ordered
        // by time. Stability keeps events at equal times in file order: times 0.5, 0, 0.5 become
        // 0, then the two at 0.5 as written.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        timeline.push_back(std::move(sorted));
    }

    // With no default state named, the first state is used.
    int defaultIndex = 0;
    if (!defaultState.empty()) {
        auto it = stateIndex.find(defaultState);
        if (it == stateIndex.end())
            Reject("defaultState", "no state named '" + defaultState + "'");
        defaultIndex = it->second;
    }

    // Two lists, so that any-state transitions can be put first while each group keeps its file
    // order: A to B, any to C, B to A compiles to any to C, A to B, B to A.
    std::vector<Transition> anyState, fromState;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string field = At("transitions", i);
        // Starts as an any-state transition with from at -1; a named source state replaces that
        // below.
        Transition c{-1, 0, t.hasExitTime, t.canTransitionToSelf, {}};
        if (t.from != kAnyState) {
            auto it = stateIndex.find(t.from);
            if (it == stateIndex.end())
                Reject(field + ".from", "no state named '" + t.from + "'");
            c.from = it->second;
        }
        auto to = stateIndex.find(t.to);
        if (to == stateIndex.end())
            Reject(field + ".to", "no state named '" + t.to + "'");
        c.to = to->second;
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            const AnimatorCondition& cond = t.conditions[k];
            const std::string cf = field + "." + At("conditions", k);
            auto p = parameterIndex.find(cond.parameter);
            if (p == parameterIndex.end())
                Reject(cf + ".parameter", "no parameter named '" + cond.parameter + "'");
            const AnimatorParameterKind kind = parameters[p->second].kind;
            // The mode is checked before the value, so a wrong mode is reported as such and not as
            // a wrong value.
            if (!ModeFits(cond.mode, kind))
                Reject(cf + ".mode", std::string("mode \"") +
                                         FieldCodec<AnimatorConditionMode>::kNames[int(cond.mode)] +
                                         "\" does not apply to " + AnimatorParameterKindName(kind) +
                                         " parameter '" + cond.parameter + "'");
            const double value = CheckValue(cond.value, kind, cf + ".value", cond.parameter);
            // Stores the parameter's index and the checked number, so FindTransition compares
            // without looking up names.
            c.conditions.push_back({p->second, cond.mode, value});
        }
        (c.from < 0 ? anyState : fromState).push_back(std::move(c));
    }

    // Nothing below rejects the data, so the tables are replaced together, and validated_ is set
    // last.
    parameterIndex_ = std::move(parameterIndex);
    timeline_ = std::move(timeline);
    defaultIndex_ = defaultIndex;
    compiled_ = std::move(anyState);
    compiled_.insert(compiled_.end(), std::make_move_iterator(fromState.begin()),
                     std::make_move_iterator(fromState.end()));
    validated_ = true;
}

// Searches the authored list, so it also works before validation. The pointer refers into states
// and becomes invalid if that vector reallocates; an unknown name gives null.
const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Like FindState, it returns a pointer into the authored vector, or null when no parameter has the
// name.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

} // namespace engine
