#include "production/Loader.h"

#include "core/GameManager.h"
#include "core/GameStart.h"
#include "core/GameStorage.h"
#include "core/LoaderState.h"
#include "core/LoadersData.h"
#include "economy/FloatText.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/LoadCheck.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "production/CargoZone.h"
#include "production/LevelUp.h"
#include "production/LoaderBehaviorLoadOrUnload.h"
#include "production/LoaderBehaviorWalk.h"
#include "production/ProductionHooks.h"

#include <algorithm>

namespace {
UpgradeBlock NextSpeedBlock(const LoaderInfo& info, int level) {
    if (!info.speedUpgradeBlocks || info.speedUpgradeBlocks->upgradeBlocks.empty())
        return UpgradeBlock{};
    return info.speedUpgradeBlocks->GetNextBlock(level);
}
} // namespace

Loader::Loader() = default;
Loader::~Loader() = default;

void Loader::Validate(engine::LoadCheck& check) const {
    check.Require(static_cast<bool>(info), "info");
    check.Require(zoneFrom.alive(), "zoneFrom");
    check.Require(zoneTo.alive(), "zoneTo");
}

void Loader::Reflect(engine::FieldList<Loader>& f) {
    f.Add("info", &Loader::info)
        .Add("zoneFrom", &Loader::zoneFrom)
        .Add("zoneTo", &Loader::zoneTo)
        .Add("routFromParkingToPrevZone", &Loader::routFromParkingToPrevZone)
        .Add("routFromPrevZoneToNextZone", &Loader::routFromPrevZoneToNextZone)
        .Add("routFromNextZoneToPrevZone", &Loader::routFromNextZoneToPrevZone)
        .Add("routFromNextZoneToParking", &Loader::routFromNextZoneToParking)
        .Add("routFromParkingToNextZone", &Loader::routFromParkingToNextZone)
        .Add("timeToLoadCargo", &Loader::timeToLoadCargo)
        .Add("_pivotToFocus", &Loader::_pivotToFocus);
}

void Loader::Awake() {
    // Caught here: a loader that cannot start (bad configuration) must not stop the owners that
    // wait on the game start after it from starting.
    WhenGameStarted(this, [this] {
        try {
            Initialize();
        } catch (const std::exception& e) {
            engine::LogError(e.what(), this);
        }
    });
}

void Loader::OnDestroy() {
    GameManager::OnGameStartedEvent.UnsubscribeAll(this);
}

void Loader::Initialize() {
    if (!info)
        throw std::logic_error("LOADER: " + name() + " has no LoaderInfo");
    record_ = GameManager::RecordOf(&GameStorage::loadersData);
    LoadersData* data = record_.get();
    if (!data)
        throw std::logic_error("LOADER: " + name() + " started without the saved records");

    // Behaviours come before the state: a new state takes the parking behaviour's id.
    behaviorsMap_.clear();
    auto add = [this]<class T>(std::unique_ptr<T> behavior) {
        behaviorsMap_[std::type_index(typeid(T))] = std::move(behavior);
    };
    add(std::make_unique<LoaderBehaviorIdle>(*this));
    add(std::make_unique<LoaderBehaviorParking>(*this));
    add(std::make_unique<LoaderBehaviorWalkFromParking>(*this));
    add(std::make_unique<LoaderBehaviorLoadCargo>(*this));
    add(std::make_unique<LoaderBehaviorWalkFromPrevZone>(*this));
    add(std::make_unique<LoaderBehaviorUnloadCargo>(*this));
    add(std::make_unique<LoaderBehaviorWalkFromNextZone>(*this));

    std::shared_ptr<LoaderState> found = data->isDefault ? nullptr : data->FindState(info->id);
    if (!found) {
        auto fresh = std::make_shared<LoaderState>();
        fresh->loaderId = info->id;
        fresh->speed = info->speedBase;
        fresh->capacity = info->capacityBase;
        fresh->cargoAmount = 0;
        fresh->stateId = GetBehavior<LoaderBehaviorParking>()->id();
        fresh->capacityLevel = 0;
        fresh->levelSpeed = 0;
        fresh->currentUpgradeBlockSpeed = NextSpeedBlock(*info, 0);
        fresh->isActive = info->activeFromStart;
        state_ = fresh;
        data->SaveState(fresh);
    } else {
        state_ = std::move(found);
        // A damaged record must not make the loader unload items it never had.
        state_->cargoAmount = std::max(state_->cargoAmount, 0);
        // Level-ups raise the capacity by one up to capacityMax; a loader never carries more than that
        // (or its base, should the base be larger), nor more than it can carry.
        const int most = std::max({info->capacityBase, info->capacityMax, 1});
        bool mended = false;
        auto mend = [&](const char* member, int& value, int top, const char* what) {
            if (value <= top)
                return;
            mended = true;
            engine::LogError(std::string("LOADER: ") + LoadersData::STORAGE_KEY + ": loader '" + info->id +
                                 "': " + member + " " + std::to_string(value) + " is above " + what + " " +
                                 std::to_string(top) + ", so it is taken as " + std::to_string(top),
                             this);
            value = top;
        };
        mend("capacity", state_->capacity, most, "the largest capacity");
        mend("cargoAmount", state_->cargoAmount, state_->capacity, "the capacity");
        // Capacity levels run from 0 to capacityMax, and each has its price; a level beyond them (a
        // damaged record, or a configuration that lowered its maximum) would find no price.
        const int top = std::max(info->capacityMax, 0);
        if (state_->capacityLevel < 0 || state_->capacityLevel > top) {
            const int level = std::clamp(state_->capacityLevel, 0, top);
            engine::LogError(std::string("LOADER: ") + LoadersData::STORAGE_KEY + ": loader '" + info->id +
                                 "': capacityLevel " + std::to_string(state_->capacityLevel) +
                                 " is outside 0.." + std::to_string(top) + ", so it is taken as " +
                                 std::to_string(level),
                             this);
            state_->capacityLevel = level;
            mended = true;
        }
        // Saved mended, so that the next launch finds nothing to say.
        if (mended)
            data->SaveStates();
    }

    if (state_->isActive)
        SetBehavior<LoaderBehaviorParking>();
}

void Loader::Update() {
    if (myBehavior_)
        myBehavior_->Update();
}

void Loader::SwitchTo(LoaderBehavior* behavior) {
    if (!behavior)
        return;
    if (myBehavior_)
        myBehavior_->Exit();
    myBehavior_ = behavior;
    myBehavior_->Enter();
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log(std::string("LOADER (this.name): New behavior enabled: ") + behavior->className());
    OnLoaderBehaviorChangedEvent.Raise(*this, behavior);
}

void Loader::StopLoader() {
    // Stopping an already stopped loader keeps what it was doing before the first stop (even
    // none), so the next start still resumes it.
    if (myBehavior_ != GetBehavior<LoaderBehaviorIdle>())
        lastBehaviour_ = myBehavior_;
    SetBehavior<LoaderBehaviorIdle>();
}

void Loader::StartLoader() {
    // Only a stopped loader resumes. One that runs, or was stopped in an earlier session (a launch
    // starts it parked), carries on: taking up the remembered none would leave it standing for good.
    if (!myBehavior_ || myBehavior_ != GetBehavior<LoaderBehaviorIdle>())
        return;
    myBehavior_->Exit();
    // No Enter: a walk or a timer goes on where it stopped.
    myBehavior_ = lastBehaviour_;
    OnLoaderBehaviorChangedEvent.Raise(*this, lastBehaviour_);
}

void Loader::TutorialActivate() {
    // As the player's click on an inactive loader: it must still run after a relaunch.
    if (state_ && state_->isActive)
        return;
    SetBehavior<LoaderBehaviorParking>();
    if (state_) {
        state_->isActive = true;
        SaveState();
    }
}

void Loader::NotifyLoaderUnloaded() {
    OnLoaderUnloadedEvent.Raise(*this);
}

bool Loader::isFull() const {
    return state_ && state_->capacity == state_->cargoAmount;
}

bool Loader::isEmpty() const {
    return !state_ || state_->cargoAmount == 0;
}

bool Loader::carrying() const {
    return state_ && state_->cargoAmount != 0;
}

bool Loader::zoneFromEmpty() const {
    CargoZone* zone = zoneFrom.get();
    return !zone || zone->isEmpty();
}

bool Loader::zoneToFull() const {
    CargoZone* zone = zoneTo.get();
    return !zone || zone->isFull();
}

void Loader::OnPointerClick(const engine::PointerEvent&) {
    if (ProductionHooks::PointerOverControl())
        return;
    if (!state_)
        return;
    if (!state_->isActive) {
        SetBehavior<LoaderBehaviorParking>();
        state_->isActive = true;
        SaveState();
        return;
    }
    if (ProductionHooks::openLoaderUpgradePopup)
        ProductionHooks::openLoaderUpgradePopup(*this);
    if (ProductionHooks::disableAndResetMapScroller)
        ProductionHooks::disableAndResetMapScroller();
}

void Loader::SaveState() {
    if (LoadersData* data = record_.get())
        data->SaveState(state_);
}

void Loader::SaveStateInPlace() {
    if (LoadersData* data = record_.get())
        data->SaveStates();
}

template <class Change>
void Loader::LevelUp(const Kelvane::Tools::BigNumber& price, bool spend, const char* placement,
                     Change change) {
    if (!PayForLevel(price, spend))
        return;
    change(*state_);
    if (ProductionHooks::refreshLoaderUpgradePopup)
        ProductionHooks::refreshLoaderUpgradePopup(*this);
    OnStateChangedEvent.Raise(*this);
    // The report goes out before the loader's state is stored (the workshop's after).
    ReportLevelProgress(placement);
    SaveState();
}

void Loader::LevelUpSpeed() {
    if (!state_)
        return;
    LevelUp(info->GetPriceOfSpeed(state_->levelSpeed), true, PLACEMENT_NAME_SPEED, [this](LoaderState& s) {
        s.levelSpeed += 1;
        // At a block's end the step uses the multiplier of the block being left.
        if (s.levelSpeed == s.currentUpgradeBlockSpeed.lastLevel) {
            s.speed += info->speedStep * s.currentUpgradeBlockSpeed.multipliyer;
            s.currentUpgradeBlockSpeed = NextSpeedBlock(*info, s.levelSpeed);
        } else {
            s.speed += info->speedStep;
        }
        engine::Log("LOADER: speed increased. New speed is: " + Kelvane::Tools::ShortestText(s.speed));
    });
}

void Loader::LevelUpCapacity() {
    if (!state_)
        return;
    // The last level is bought once; later clicks change nothing and spend nothing.
    const bool buysALevel = state_->capacityLevel < info->capacityMax;
    LevelUp(
        info->GetPriceOfCapacity(state_->capacityLevel), buysALevel, PLACEMENT_NAME_CAPACITY,
        [this, buysALevel](LoaderState& s) {
            // Widened: a capacity at the top of the int range must not wrap.
            s.capacity = static_cast<int>(std::max<long long>(
                s.capacity, std::min<long long>(static_cast<long long>(s.capacity) + 1, info->capacityMax)));
            if (buysALevel)
                s.capacityLevel += 1;
            engine::Log("LOADER: capacity increased. New capacity is: " + std::to_string(s.capacity));
        });
}
