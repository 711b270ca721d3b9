#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class SceneObject;
} // namespace engine

class AssemblyLine;

// Plays a workshop's work animation and reports the two moments the work cycle waits for: the
// input taken (cargo grabbed) and the product out (cargo unloaded). The moments come from
// events placed in the work clips, which call the handlers by name.
class WorkshopAnimator : public engine::Component {
public:
    static constexpr const char* triggerWork = "work";

    engine::Ref<engine::Animator> _animator;
    // Names of the controller's states that make up one work run; their clip lengths add up to
    // the run's length at speed 1.
    std::vector<std::string> _allWorkingClips;

    engine::Event<> OnCargoGrabbedEvent;
    engine::Event<> OnCargoUnloadedEvent;

    // Makes one run of all work clips last `duration` seconds.
    void SetSpeed(float duration);
    virtual void PlayWork() = 0;

    void Reset() override;
    static void Reflect(engine::FieldList<WorkshopAnimator>& f);

protected:
    virtual void OnSpeedChanged(float /*newSpeed*/) {}
    // Binds the clip events' handler names; called once the object is awake.
    virtual void AddHandlers(engine::Animator& animator) = 0;
    void Awake() override;
    void OnDestroy() override;
    void SetTriggerWork();
    float TotalClipsLength() const;
};

// The builder takes its input at the very start of a run.
class WorkshopAnimatorBuilder : public WorkshopAnimator {
public:
    void PlayWork() override;
    static void Reflect(engine::FieldList<WorkshopAnimatorBuilder>& f);

protected:
    void AddHandlers(engine::Animator& animator) override;

private:
    void Handle_OnWorkAnimationOver();
};

// Reworks the input at once, then carries the result along a belt.
class WorkshopAnimatorReworking : public WorkshopAnimator {
public:
    engine::Ref<engine::SceneObject> _cargoGo;
    engine::Ref<AssemblyLine> _assemblyLine;

    void PlayWork() override;
    static void Reflect(engine::FieldList<WorkshopAnimatorReworking>& f);

protected:
    void OnSpeedChanged(float newSpeed) override;
    void AddHandlers(engine::Animator& animator) override;

private:
    void Handle_WorkAnimationIsOver();
    void Handle_AssemblyAnimationIsOver();
};

// Takes its input only when the animation reaches the bag-grabbed moment.
class WorkshopAnimatorSorting : public WorkshopAnimator {
public:
    engine::Ref<AssemblyLine> _assemblyLine;
    engine::Ref<engine::SceneObject> _rubbishBagSmall;

    void PlayWork() override;
    static void Reflect(engine::FieldList<WorkshopAnimatorSorting>& f);

protected:
    void OnSpeedChanged(float newSpeed) override;
    void AddHandlers(engine::Animator& animator) override;

private:
    void Handle_RubbishBagGrabbed();
    void Handle_RubbishBagPuttedOnTheAssembly();
    void Handle_LoadAnimationIsOver();
    void Handle_AssemblyAnimationIsOver();
    void Handle_PressAnimationIsOver();
};
