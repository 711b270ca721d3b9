#include "production/LoaderBehaviorLoadOrUnload.h"

#include "core/LoaderState.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "production/CargoZone.h"
#include "production/Loader.h"
#include "production/LoaderBehaviorWalk.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Counts the timer down by one frame, within 0 and the loading time, and reports the progress.
// True once the timer has run out.
bool StepTimer(Loader& loader, float& timer, ILoaderBehaviorLoadOrUnload& behavior) {
    const float full = loader.info->loadingTimePerOneCargo;
    timer = std::clamp(timer - loader.time().deltaTime, 0.0f, std::max(full, 0.0f));
    behavior.OnProgressChangedEvent.Raise(behavior, behavior.progressNormalized());
    return timer <= 0;
}

float Progress(const Loader& loader, float timer) {
    return loader.timeToLoadCargo > 0 ? timer / loader.timeToLoadCargo : 0.0f;
}
} // namespace

void LoaderBehaviorLoadCargo::Enter() {
    timer = loader.info->loadingTimePerOneCargo;
}

float LoaderBehaviorLoadCargo::progressNormalized() const {
    return Progress(loader, timer);
}

void LoaderBehaviorLoadCargo::Update() {
    if (StepTimer(loader, timer, *this))
        LoadOne();
}

void LoaderBehaviorLoadCargo::LoadOne() {
    LoaderState& state = *loader.state();
    const bool zoneHasCargo = !loader.zoneFromEmpty();
    // Checked before the pull so that a loader that is somehow full never takes items it
    // cannot hold (the step would repeat every frame and drain the zone).
    if (zoneHasCargo && state.cargoAmount >= state.capacity)
        throw std::logic_error("LOADER: You cannot load more cargo than your capacity. " + loader.name());
    if (zoneHasCargo) {
        // Counted before the pull, whose write of the records then stores the zone's and the
        // loader's new counts together: a restart never loses the item in between.
        state.cargoAmount += 1;
        try {
            loader.zoneFrom->PullCargo();
        } catch (...) {
            state.cargoAmount -= 1;
            throw;
        }
    }
    OnCargoLoadedEvent.Raise(*this);
    if (!loader.zoneFromEmpty() && state.cargoAmount != state.capacity) {
        Enter();
        return;
    }
    loader.SetBehavior<LoaderBehaviorWalkFromPrevZone>();
    OnCompleteProcessEvent.Raise(*this);
}

void LoaderBehaviorUnloadCargo::Enter() {
    timer = loader.info->loadingTimePerOneCargo;
}

float LoaderBehaviorUnloadCargo::progressNormalized() const {
    return Progress(loader, timer);
}

void LoaderBehaviorUnloadCargo::Update() {
    if (StepTimer(loader, timer, *this))
        UnloadOne();
}

void LoaderBehaviorUnloadCargo::UnloadOne() {
    LoaderState& state = *loader.state();
    // Arrived with nothing (its source ran dry while it loaded): nothing to put, so it goes
    // on as after a finished unload.
    if (state.cargoAmount <= 0) {
        state.cargoAmount = 0;
        Finish();
        return;
    }
    // A full zone: wait here with the timer at 0 until a slot frees.
    if (loader.zoneToFull())
        return;
    CargoZone& zone = *loader.zoneTo;
    auto* pool = zone.poolCargo();
    if (!pool)
        return; // a zone without items to show cannot take any
    ICargo& item = pool->GetFreeElement();
    // As for loading: the push's write of the records stores both counts at once, so a restart
    // never finds the item both in the zone and aboard.
    state.cargoAmount -= 1;
    try {
        zone.PushCargo(item);
    } catch (...) {
        state.cargoAmount += 1;
        if (!item.transform().parent() || item.transform().parent() == &zone.transform())
            item.Deactivate(); // never reached a slot: back to the pool
        throw;
    }
    engine::Log(std::string("LOADER: Cargo unloaded: ") +
                (item.component().isActiveAndEnabled() ? "True" : "False"));
    OnCargoUnloadedEvent.Raise(*this);
    loader.NotifyLoaderUnloaded();
    if (!loader.zoneToFull() && state.cargoAmount > 0) {
        Enter();
        return;
    }
    Finish();
}

void LoaderBehaviorUnloadCargo::Finish() {
    loader.SetBehavior<LoaderBehaviorWalkFromNextZone>();
    OnCompleteProcessEvent.Raise(*this);
}
