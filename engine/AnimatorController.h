#pragma once
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AnimatorParameterKind { Trigger, Int, Bool, Float };

// Written in files as "trigger", "equals", "notEquals", "greater", "less".
enum class AnimatorConditionMode { Trigger, Equals, NotEquals, Greater, Less };

// A number or a bool as written in a controller file: a parameter's default or a condition's value.
struct AnimatorValue {
    enum class Type { None, Bool, Int, Float };
    Type type = Type::None;
    double number = 0; // a bool is 0 or 1

    static AnimatorValue Bool(bool b) { return {Type::Bool, b ? 1.0 : 0.0}; }
    static AnimatorValue Int(int i) { return {Type::Int, double(i)}; }
    static AnimatorValue Float(float f) { return {Type::Float, double(f)}; }
};

// JSON: {"name": "state", "kind": "int", "default": 0}; "default" may be left out.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Trigger;
    AnimatorValue defaultValue;
    static void Reflect(FieldList<AnimatorParameter>& f);
};

// Calls the handlers registered under `handler` when the clip passes `time` (seconds at speed 1).
struct AnimationEvent {
    float time = 0;
    std::string handler;
    std::string stringArgument;
    int intArgument = 0;
    static void Reflect(FieldList<AnimationEvent>& f);
};

// One state playing one clip.
struct AnimatorState {
    std::string name;
    float length = 1; // clip length in seconds at speed 1
    bool loop = false;
    float speed = 1; // multiplies the animator's playback speed
    std::vector<AnimationEvent> events;
    static void Reflect(FieldList<AnimatorState>& f);
};

// Triggers take no value; bools compare with true/false; ints with an integer; floats only
// with greater/less.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    AnimatorValue value;
    static void Reflect(FieldList<AnimatorCondition>& f);
};

// A transition from a state (or from AnimatorController::kAnyState) to a state, taken when all
// conditions hold. With hasExitTime it waits for the end of the current clip pass.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Only for transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
    static void Reflect(FieldList<AnimatorTransition>& f);
};

// A state machine of clips driven by named parameters, shared by every Animator using it.
// Loaded from JSON; OnLoaded checks every name and kind. A controller built in code is checked
// when an Animator first uses it (or by calling OnLoaded); edit it before that, not after.
class AnimatorController : public Asset {
public:
    static constexpr const char* kAnyState = "any";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorTransition> transitions;

    // Throws std::invalid_argument naming the field, e.g. "field 'transitions[1].to': no state named 'Run'".
    void OnLoaded() override;
    bool validated() const { return validated_; }

    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorParameter* FindParameter(const std::string& name) const;

    static void Reflect(FieldList<AnimatorController>& f);

private:
    friend class Animator;
    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        double value;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        bool hasExitTime;
        bool canTransitionToSelf;
        std::vector<Condition> conditions;
    };
    bool validated_ = false;
    int defaultIndex_ = 0;
    std::unordered_map<std::string, int> parameterIndex_;
    std::vector<Transition> compiled_;                  // any-state transitions first
    std::vector<std::vector<AnimationEvent>> timeline_; // per state, events by time
};

const char* AnimatorParameterKindName(AnimatorParameterKind kind);

} // namespace engine
