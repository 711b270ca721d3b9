#pragma once
#include "camera/IFocusableObject.h"
#include "core/RecordHandle.h"
#include "core/WorkshopState.h"
#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "production/WorkshopBehavior.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

class Bank;
class CargoZone;
class ICargo;
class UIWidgetBuildPrice;
class UIWidgetBuildProgress;
class WorkshopAnimator;
class WorkshopInfo;
class WorkshopsData;

// A production building: once built it turns one input item into one product per period, paying
// its income into the bank; the player builds it and levels up its speed and income.
class Workshop : public engine::Component, public IFocusableObject {
public:
    static constexpr const char* PLACEMENT_NAME_SPEED = "workshop_speedlevel_increased";
    static constexpr const char* PLACEMENT_NAME_INCOME = "workshop_incomelevel_increased";

    static inline engine::Event<Workshop&> OnWorkshopBuildedEvent;
    engine::Event<Workshop&> OnBehaviorChangedEvent;
    engine::Event<Workshop&> OnStateChangedEvent;
    engine::Event<Workshop&> OnIncomeHandledEvent;
    engine::Event<Workshop&> OnLevelUpEvent;
    engine::Event<Workshop&, ICargo&> OnProductUnloadedEvent;
    engine::Event<Workshop&, bool> OnReadyToBuildEvent;

    // Editor-set.
    engine::AssetRef<WorkshopInfo> info;
    engine::Ref<CargoZone> loadingZone;
    engine::Ref<CargoZone> unloadingZone;
    engine::Ref<engine::Transform> loader;
    engine::Ref<WorkshopAnimator> animator;
    engine::Ref<engine::Transform> uiProgressBar;
    engine::Ref<engine::Transform> buildedVisual;
    engine::Ref<engine::Transform> notBuildedVisual;
    engine::Ref<engine::Transform> buildText;
    engine::Ref<UIWidgetBuildProgress> buildProgressUI;
    engine::Ref<UIWidgetBuildPrice> buildPriceWidget;
    engine::Ref<engine::SceneObject> buildVisualizationGO;
    engine::Ref<engine::Transform> _pivotToFocus;

    // True while the build routine runs (and while a paid build waits for its object to be active again).
    bool buildInProgress = false;

    ~Workshop() override;

    // Null until the workshop has initialised from the saved records.
    const WorkshopState* state() const { return state_.get(); }
    WorkshopBehavior* myBehavior() const { return myBehavior_; }
    engine::Transform* focusableTransform() const override { return _pivotToFocus.get(); }

    bool IsReadyToBuild() const;
    void StartBuilding();

    template <class T> void SetBehavior() {
        if (myBehavior_)
            myBehavior_->Exit();
        myBehavior_ = behaviorsMap_.at(std::type_index(typeid(T))).get();
        myBehavior_->Enter();
        OnBehaviorChangedEvent.Raise(*this);
    }

    void SetState(std::shared_ptr<WorkshopState> newState);
    void SendStateChangedEvent() { OnStateChangedEvent.Raise(*this); }
    void SendIncomeHandledEvent() { OnIncomeHandledEvent.Raise(*this); }
    void NotifyProductUnloaded(ICargo& product) { OnProductUnloadedEvent.Raise(*this, product); }

    void LevelUpSpeed();
    void LevelUpIncome();
    // Marks the workshop's record changed after its state changed in place (the item it holds), without
    // looking the state up.
    void SaveStateInPlace();

    static void Reflect(engine::FieldList<Workshop>& f);
    void Validate(engine::LoadCheck& check) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent& event) override;

private:
    friend class WorkshopBehaviorWork;

    WorkshopState& mutableState() { return *state_; }
    void Initialize();
    std::shared_ptr<WorkshopState> MakeNewState() const;
    void UpdateVisual();
    void SubscribeToBank();
    void UnsubscribeFromBank();
    void BeginBuild(float elapsed);
    engine::Routine BuildRoutine(float elapsed);
    void Build();
    void SaveState();
    template <class Change>
    void LevelUp(const Kelvane::Tools::BigNumber& price, const char* placement, Change change);

    std::shared_ptr<WorkshopState> state_;
    WorkshopBehavior* myBehavior_ = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<WorkshopBehavior>> behaviorsMap_;
    RecordHandle<WorkshopsData> record_;
    bool subscribedToBank_ = false;
    engine::RoutineHandle buildRoutine_ = 0;
};
