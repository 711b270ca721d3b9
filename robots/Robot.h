#pragma once
#include "camera/IFocusableObject.h"
#include "core/RobotState.h"
#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"
#include "production/ICargo.h"
#include "robots/RoboBehavior.h"
#include "robots/RobotInfo.h"

#include <array>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace engine {
class NavMeshAgent;
}
class RobotAnimator;
class RoboDetector;
class Rubbish;
class WidgetRobotLevel;

// A worker on the map; nothing but a common base for robots.
class Worker : public engine::Component {};

// The cleaning unit. Once activated it claims the nearest free pile, walks there, cleans it once
// per second at its level's rate and looks for the next one. What it does is held in one behaviour
// object at a time; pointer input on the robot goes to the current behaviour.
class Robot : public Worker, public ICargo, public IFocusableObject {
public:
    static constexpr const char* PLACEMENT_NAME = "robot_level_increased";
    static constexpr const char* POOL_TYPE_NAME = "Robot";

    engine::Ref<engine::NavMeshAgent> navigationAgent;

    engine::Event<Robot&> OnRobotActivatedEvent;
    engine::Event<Robot&, RoboBehavior*> OnRoboBehaviorChangedEvent;
    // The surviving robot first, the removed one second.
    static inline engine::Event<Robot&, Robot&> OnRobotsMergedEvent;
    engine::Event<Robot&> OnRobotStateChangedEvent;

    engine::Ref<RobotAnimator> _animator;
    engine::AssetRef<RobotInfo> m_info;
    engine::Ref<engine::Transform> visualContainer;
    engine::Ref<RoboDetector> _roboDetector;
    engine::Ref<WidgetRobotLevel> widgetRobotLvl;
    engine::Ref<engine::Transform> _pivotToFocus;
    engine::TemplateRef mergeFxTemplate;
    // Shown while a held robot would merge with this one if let go; optional.
    engine::Ref<engine::SceneObject> mergeMark;

    Robot();
    ~Robot() override;

    static void Reflect(engine::FieldList<Robot>& f);

    const std::shared_ptr<RobotState>& state() const { return _state; }
    RoboBehavior* myBehavior() const { return myBehavior_; }
    RobotInfo* info() const { return m_info.get(); }
    RobotAnimator* animator() const { return _animator.get(); }
    RoboDetector* roboDetector() const { return _roboDetector.get(); }
    Rubbish* targetRubbish() const;
    engine::Transform* focusableTransform() const override { return _pivotToFocus.get(); }
    // Being dragged by a finger (not gliding back, not waiting after a merge).
    bool isGrabbed() const;
    bool readyToMerge() const;
    void ShowMergeMark(bool shown);
    // The level's cleaning rate, or 1 without a level table.
    int LevelRate(int level) const;

    // Its creation step has run: it has its behaviours and can switch. A robot made but not yet
    // woken (later in a scene, or inactive) has none; a state given to it then is applied when it wakes.
    bool isCreated() const { return behaviors_[0] != nullptr; }
    template <class T> T* GetBehavior() const { return static_cast<T*>(behaviors_[BehaviorSlot<T>()].get()); }
    // Throws "ROBOT (<name>): no behaviour <class name>" for a type it does not hold.
    RoboBehavior* GetBehavior(std::type_index type) const;
    void SetBehavior(std::type_index type);
    template <class T> T* SetBehavior() {
        SetBehavior(std::type_index(typeid(T)));
        return static_cast<T*>(myBehavior_);
    }
    // Walking when the state is active, else inactive.
    void UpdateBehaviour();
    void SetState(std::shared_ptr<RobotState> newState);
    void UpdatePosition();
    void UpdateSkin();
    void ChangeSkin(const RobotLevelInfo& entry);
    // One level more: new skin, rate and badge, the progress event, and the robots record marked
    // changed. Refused with an error at the top level.
    void LevelUp();
    void TakeRubbish(Rubbish& rubbish);
    void EraseRubbish();
    void ShowLvlUI();
    void HideLvlUI();
    void ActivateByTutorual();
    // Position and activity into the state, then the state-changed event (the register saves).
    void UpdateLastPosition();
    void NotifyRobotStateChanged();
    static void SendRobotMergedMessage(Robot& robot1, Robot& robot2);

    // The one grab timer of the robot: a press starts it, a release or a switch stops it.
    void StartGrabTimer(RoboBehavior& owner);
    void StopGrabTimer();
    bool grabTimerRunning() const;

    // ICargo and IPoolMonoObject.
    engine::Component& templateComponent() override { return *this; }
    engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }
    engine::Transform& transform() const override { return Component::transform(); }
    engine::Component& component() override { return *this; }
    void Activate() override;
    void Deactivate() override;

    void Reset() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerClick(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

private:
    friend class RoboBehaviorWork;
    engine::Routine GrabTimer();

    std::shared_ptr<RobotState> _state;
    // One behaviour of each kind at a fixed place: asked for on every trigger stay and frame, so an
    // index rather than a lookup by type name.
    template <class T> static constexpr std::size_t BehaviorSlot() {
        if constexpr (std::is_same_v<T, RoboBehaviorInactive>)
            return 0;
        else if constexpr (std::is_same_v<T, RoboBehaviorGrabbed>)
            return 1;
        else if constexpr (std::is_same_v<T, RoboBehaviorIdle>)
            return 2;
        else if constexpr (std::is_same_v<T, RoboBehaviorWalk>)
            return 3;
        else {
            static_assert(std::is_same_v<T, RoboBehaviorWork>, "not a robot behaviour");
            return 4;
        }
    }
    std::array<std::unique_ptr<RoboBehavior>, 5> behaviors_;
    RoboBehavior* myBehavior_ = nullptr;
    engine::Ref<Rubbish> targetRubbish_;
    engine::RoutineHandle grabTimer_ = 0;
    // The current press grabbed the robot: its release is a drop, not also a tap.
    bool pressGrabbed_ = false;
    bool switching_ = false;
};
