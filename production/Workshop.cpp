/*
 * Takes a workshop from an unpaid site to a built one and through its level-ups. Initialize waits
 * for the game start, finds or creates the saved state, creates the behaviours and then either
 * follows the bank or resumes a paid build. A build runs from StartBuilding through BeginBuild and
 * BuildRoutine to Build, with the elapsed time kept in the state. Both upgrades share LevelUp,
 * which pays, changes the state, raises the events and saves. Until Initialize or SetState
 * supplies a state, clicks and upgrades do nothing.
 */
#include "production/Workshop.h"

#include "core/GameManager.h"
#include "core/GameStart.h"
#include "core/WorkshopsData.h"
#include "economy/Bank.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/LoadCheck.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "production/CargoZone.h"
#include "production/LevelUp.h"
#include "production/ProductionHooks.h"
#include "production/WorkshopAnimator.h"
#include "production/WorkshopInfo.h"
#include "ui/UIWidgetBuildPrice.h"
#include "ui/UIWidgetBuildProgress.h"

#include <stdexcept>

using Kelvane::Tools::BigNumber;

namespace {

// An unset reference is skipped, so a workshop may lack some of its visuals.
void SetShown(const engine::Ref<engine::Transform>& target, bool shown) {
    if (engine::Transform* t = target.get())
        t->sceneObject().SetActive(shown);
}

// Names the workshop and the field in the error, so an unset config can be found in the scene.
const UpgradeBlocksConfig& Blocks(const engine::AssetRef<UpgradeBlocksConfig>& config, const Workshop& owner,
                                  const char* field) {
    if (!config)
        throw std::logic_error("Workshop (" + owner.sceneObject().name() + ") has no " + field);
    return *config;
}

} // namespace

Workshop::~Workshop() = default;

bool Workshop::IsReadyToBuild() const {
    if (!state_ || !info)
        return false;
    // buildStarted belongs to the saved state and marks a paid build, also one from an earlier
    // session; buildInProgress marks the build begun by this object.
    return !state_->isBuilt && !state_->buildStarted && !buildInProgress &&
           Bank::instance().IsEnoughCrypto(info->buildPrice);
}

// Null is accepted and the event is raised all the same, so listeners have to check state().
// Calling it repeatedly does not add bank handlers, because SubscribeToBank checks its flag.
void Workshop::SetState(std::shared_ptr<WorkshopState> newState) {
    state_ = std::move(newState);
    if (state_ && !state_->isBuilt && !state_->buildStarted && !buildInProgress)
        SubscribeToBank();
    OnStateChangedEvent.Raise(*this);
}

void Workshop::Awake() {
    WhenGameStarted(this, [this] { Initialize(); });
}

void Workshop::OnEnable() {
    // Deactivating the object ends its routines; a paid build picks up where it stopped.
    if (state_ && state_->buildStarted && !state_->isBuilt && !IsRoutineRunning(buildRoutine_))
        BeginBuild(state_->buildProgress);
}

void Workshop::Update() {
    if (myBehavior_)
        myBehavior_->Update();
}

// The game-start and bank handlers hold a pointer to this object, so they have to go before it
// does.
void Workshop::OnDestroy() {
    GameManager::OnGameStartedEvent.UnsubscribeAll(this);
    UnsubscribeFromBank();
    auto it = behaviorsMap_.find(std::type_index(typeid(WorkshopBehaviorWork)));
    // The cast relies on Initialize storing each behaviour under its own type. The entry is
    // missing if the workshop goes before Initialize has run.
    if (it != behaviorsMap_.end())
        static_cast<WorkshopBehaviorWork&>(*it->second).Detach();
}

std::shared_ptr<WorkshopState> Workshop::MakeNewState() const {
    auto fresh = std::make_shared<WorkshopState>();
    fresh->workshopId = info->id;
    fresh->progressNormalized = 0;
    fresh->incomePerPeriod = info->incomeBase;
    fresh->period = info->periodBase;
    fresh->levelSpeed = 1;
    fresh->levelIncome = 1;
    fresh->isWorking = false;
    fresh->isBuilt = info->isBuildedByDefault;
    // Levels start at 1, so the first upgrade blocks are also looked up for level 1.
    fresh->currentUpgradeBlockSpeed =
        Blocks(info->speedUpgradeBlocks, *this, "speedUpgradeBlocks").GetNextBlock(1);
    fresh->currentUpgradeBlockIncome =
        Blocks(info->incomeUpgradeBlocks, *this, "incomeUpgradeBlocks").GetNextBlock(1);
    return fresh;
}

void Workshop::Initialize() {
    if (!info)
        throw std::logic_error("Workshop (" + sceneObject().name() + ") has no info");
    record_ = GameManager::RecordOf(&GameStorage::workshopsData);
    WorkshopsData* data = record_.get();
    if (!data)
        throw std::logic_error("Workshop (" + sceneObject().name() + ") started without the saved records");

    // A default record is not searched; the workshop then starts from a new state.
    std::shared_ptr<WorkshopState> found = data->isDefault ? nullptr : data->FindState(info->id);
    if (found) {
        state_ = std::move(found);
    } else {
        state_ = MakeNewState();
        // The record gets the same shared object, so later changes to state_ are seen through it.
        data->SaveState(state_);
    }

    behaviorsMap_.clear();
    // It would otherwise still point to a behaviour destroyed by the clear above.
    myBehavior_ = nullptr;
    behaviorsMap_[typeid(WorkshopBehaviourNotBuilt)] = std::make_unique<WorkshopBehaviourNotBuilt>(*this);
    behaviorsMap_[typeid(WorkshopBehaviourBuildInProgress)] =
        std::make_unique<WorkshopBehaviourBuildInProgress>(*this);
    behaviorsMap_[typeid(WorkshopBehaviorIdle)] = std::make_unique<WorkshopBehaviorIdle>(*this);
    behaviorsMap_[typeid(WorkshopBehaviorWork)] = std::make_unique<WorkshopBehaviorWork>(*this);
    SetBehavior<WorkshopBehaviorIdle>();

    if (WorkshopAnimator* a = animator.get())
        a->SetSpeed(state_->period);
    UpdateVisual();
    SetShown(loader, state_->isBuilt);

    // Only a workshop still to be paid for follows the bank: a built one is never ready to build, and
    // each income would otherwise call every workshop of the map.
    const bool resumeBuild = state_->buildStarted && !state_->isBuilt;
    if (!resumeBuild && !state_->isBuilt)
        SubscribeToBank();
    if (UIWidgetBuildPrice* price = buildPriceWidget.get())
        price->UpdatePrice(info->buildPrice.ToString());
    // A build paid for in an earlier session goes on from the saved elapsed time, free of charge.
    if (resumeBuild)
        BeginBuild(state_->buildProgress);
}

// Also runs on each bank change while the workshop follows the bank, so OnReadyToBuildEvent is
// raised every time and not only when readiness changes. The loader is not handled here but in
// Initialize and Build.
void Workshop::UpdateVisual() {
    const bool built = state_->isBuilt;
    SetShown(buildedVisual, built);
    SetShown(uiProgressBar, built);
    SetShown(notBuildedVisual, !built);
    const bool ready = IsReadyToBuild();
    if (UIWidgetBuildPrice* price = buildPriceWidget.get()) {
        if (ready)
            price->Show();
        else
            price->Hide();
    }
    SetShown(buildText, ready);
    OnReadyToBuildEvent.Raise(*this, ready);
}

void Workshop::SubscribeToBank() {
    if (subscribedToBank_)
        return;
    // Guards against a second handler, which would run UpdateVisual twice per bank change.
    subscribedToBank_ = true;
    Bank::instance().OnBankStateChangedEvent.Subscribe(this, [this](Bank&) { UpdateVisual(); });
}

void Workshop::UnsubscribeFromBank() {
    if (!subscribedToBank_)
        return;
    subscribedToBank_ = false;
    Bank::instance().OnBankStateChangedEvent.UnsubscribeAll(this);
}

void Workshop::OnPointerClick(const engine::PointerEvent&) {
    if (ProductionHooks::PointerOverControl() || !state_)
        return;
    if (state_->isBuilt) {
        if (ProductionHooks::openWorkshopUpgradePopup)
            ProductionHooks::openWorkshopUpgradePopup(*this);
    } else if (IsReadyToBuild()) {
        if (ProductionHooks::openBuildPopup)
            ProductionHooks::openBuildPopup(*this);
    } else {
        // Leaves before the scroller is switched off: a click on a workshop that is neither built
        // nor ready must not stop the map from scrolling.
        return;
    }
    if (ProductionHooks::disableAndResetMapScroller)
        ProductionHooks::disableAndResetMapScroller();
}

void Workshop::StartBuilding() {
    // Not ready also while a build runs or waits: a second confirmation must not charge again.
    if (!IsReadyToBuild())
        return;
    Bank& bank = Bank::instance();
    // Set before the payment and taken back if it fails. A bank event raised during the payment
    // runs UpdateVisual, which then already sees the workshop as not ready.
    state_->buildStarted = true;
    state_->buildProgress = 0;
    if (!bank.SpendCrypto(info->buildPrice)) {
        state_->buildStarted = false;
        return;
    }
    // Marked in the frame of the payment, so that the payment and the pending build reach the store in
    // the same write.
    SaveState();
    UnsubscribeFromBank();
    BeginBuild(0);
}

// Takes no payment, so it serves new builds with 0 and resumed ones with the saved time.
void Workshop::BeginBuild(float elapsed) {
    if (UIWidgetBuildPrice* price = buildPriceWidget.get())
        price->Hide();
    SetShown(buildText, false);
    buildInProgress = true;
    buildRoutine_ = StartRoutine(BuildRoutine(elapsed));
}

engine::Routine Workshop::BuildRoutine(float elapsed) {
    buildInProgress = true;
    UIWidgetBuildProgress* progress = buildProgressUI.get();
    if (progress)
        progress->sceneObject().SetActive(true);
    const float total = info->buildTimeSeconds;
    float t = elapsed;
    // If the saved time already reaches the total, the loop is skipped and the workshop is built
    // at once. A total of 0 therefore never gets to the division below.
    while (t < total) {
        t += time().deltaTime;
        // Kept in the shared state: the workshop record's next write stores it.
        state_->buildProgress = t;
        // Fetched again in each pass, as the widget may have been destroyed while the routine was
        // suspended.
        if ((progress = buildProgressUI.get()))
            progress->UpdateProgress(t / total, SecondsLeft(total - t));
        co_await engine::NextFrame{};
    }
    if ((progress = buildProgressUI.get()))
        progress->sceneObject().SetActive(false);
    buildInProgress = false;
    Build();
}

void Workshop::Build() {
    // The state changes first because UpdateVisual reads isBuilt to choose between the two
    // visuals.
    state_->isBuilt = true;
    state_->buildStarted = false;
    state_->buildProgress = 0;
    SetShown(loader, true);
    UpdateVisual();
    OnWorkshopBuildedEvent.Raise(*this);
    SaveState();
}

void Workshop::SaveState() {
    if (WorkshopsData* data = record_.get())
        data->SaveState(state_);
}

// Does not hand over state_, so it suits changes made inside a state the record already holds.
void Workshop::SaveStateInPlace() {
    if (WorkshopsData* data = record_.get())
        data->SaveStates();
}

// The price is worked out by the caller from the level before the change. If the payment fails,
// nothing is changed, raised or saved. Listeners run before the save and already see the new
// level.
template <class Change> void Workshop::LevelUp(const BigNumber& price, const char* placement, Change change) {
    if (!PayForLevel(price))
        return;
    change(*state_);
    if (ProductionHooks::refreshWorkshopUpgradePopup)
        ProductionHooks::refreshWorkshopUpgradePopup(*this);
    OnStateChangedEvent.Raise(*this);
    OnLevelUpEvent.Raise(*this);
    SaveState();
    ReportLevelProgress(placement);
}

void Workshop::LevelUpSpeed() {
    if (!state_)
        return;
    LevelUp(info->GetPrice(state_->levelSpeed), PLACEMENT_NAME_SPEED, [this](WorkshopState& s) {
        s.levelSpeed += 1;
        // The new block is loaded first, so its own multiplier scales this step. With a period of
        // 10 and a periodMultiplier of 0.9, an ordinary level gives 10 × 0.9 = 9; a level that
        // ends a block, with a new multiplier of 2, gives 10 × (1 − 0.1 × 2) = 8.
        if (s.levelSpeed == s.currentUpgradeBlockSpeed.lastLevel) {
            s.currentUpgradeBlockSpeed =
                Blocks(info->speedUpgradeBlocks, *this, "speedUpgradeBlocks").GetNextBlock(s.levelSpeed);
            s.period *= 1.0f - (1.0f - info->periodMultiplier) * s.currentUpgradeBlockSpeed.multipliyer;
        } else {
            s.period *= info->periodMultiplier;
        }
        if (WorkshopAnimator* a = animator.get())
            a->SetSpeed(s.period);
    });
}

void Workshop::LevelUpIncome() {
    if (!state_)
        return;
    LevelUp(info->GetPrice(state_->levelIncome), PLACEMENT_NAME_INCOME, [this](WorkshopState& s) {
        s.levelIncome += 1;
        // Computed afresh from the base at each level, whereas the period is multiplied on from
        // its last value. The captures are by reference, so the second call uses the new block:
        // with a base of 10 at level 5, a multiplier of 1 gives 10 × 6 = 60, and a new one of 2
        // raises it to 120.
        auto income = [&] {
            return info->incomeBase * (s.levelIncome + 1) *
                   static_cast<double>(s.currentUpgradeBlockIncome.multipliyer);
        };
        s.incomePerPeriod = income();
        if (s.levelIncome == s.currentUpgradeBlockIncome.lastLevel) {
            s.currentUpgradeBlockIncome =
                Blocks(info->incomeUpgradeBlocks, *this, "incomeUpgradeBlocks").GetNextBlock(s.levelIncome);
            s.incomePerPeriod = income();
        }
    });
}

void Workshop::Validate(engine::LoadCheck& check) const {
    // Only these two are required at load; the loader, the animator and the build widgets are
    // tested for null where they are used.
    check.Require(static_cast<bool>(info), "info");
    check.Require(loadingZone.alive(), "loadingZone");
}

void Workshop::Reflect(engine::FieldList<Workshop>& f) {
    f.Add("info", &Workshop::info)
        .Add("loadingZone", &Workshop::loadingZone)
        .Add("unloadingZone", &Workshop::unloadingZone)
        .Add("loader", &Workshop::loader)
        .Add("animator", &Workshop::animator)
        .Add("uiProgressBar", &Workshop::uiProgressBar)
        .Add("buildedVisual", &Workshop::buildedVisual)
        .Add("notBuildedVisual", &Workshop::notBuildedVisual)
        .Add("buildText", &Workshop::buildText)
        .Add("buildProgressUI", &Workshop::buildProgressUI)
        .Add("buildPriceWidget", &Workshop::buildPriceWidget)
        .Add("buildVisualizationGO", &Workshop::buildVisualizationGO)
        .Add("_pivotToFocus", &Workshop::_pivotToFocus);
}
