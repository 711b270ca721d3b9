#include "production/LoaderBehaviorLoadOrUnload.h"

#include "core/LoaderState.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/Loader.h"
#include "production/LoaderBehaviorWalk.h"

#include <algorithm>

namespace {
int HeldItems(const CargoZone& zone) {
    int held = 0;
    for (const auto& slot : zone.slots)
        if (const CargoSlot* s = slot.get(); s && !s->isEmpty())
            ++held;
    return held;
}

// Changes the load together with the zone's push or pull, both records marked changed in the same
// frame, so that one write stores both counts: a restart never loses an item nor finds it twice. If
// the zone call throws, the load is put back only when the item did not move (a zone listener can
// fail after the slot has changed, and then the item is already in or out); `unmoved` runs in that
// case.
template <class ZoneCall, class Unmoved>
void ChangeLoadWith(Loader& loader, int delta, const CargoZone& zone, ZoneCall zoneCall, Unmoved unmoved) {
    LoaderState& state = *loader.state();
    const int held = HeldItems(zone);
    state.cargoAmount += delta;
    try {
        zoneCall();
    } catch (...) {
        if (HeldItems(zone) == held) {
            state.cargoAmount -= delta;
            unmoved();
        } else {
            loader.SaveStateInPlace();
        }
        throw;
    }
    loader.SaveStateInPlace();
}
} // namespace

void LoaderBehaviorLoadOrUnload::Enter() {
    timer = loader.info->loadingTimePerOneCargo;
}

void LoaderBehaviorLoadOrUnload::Update() {
    const float full = loader.info->loadingTimePerOneCargo;
    timer = std::clamp(timer - loader.time().deltaTime, 0.0f, std::max(full, 0.0f));
    OnProgressChangedEvent.Raise(*this, progressNormalized());
    if (timer <= 0)
        HandleOne();
}

// The loader's progress scale, not the loading time: the two may differ.
float LoaderBehaviorLoadOrUnload::progressNormalized() const {
    return loader.timeToLoadCargo > 0 ? timer / loader.timeToLoadCargo : 0.0f;
}

void LoaderBehaviorLoadCargo::Enter() {
    refusedAt_.reset();
    LoaderBehaviorLoadOrUnload::Enter();
}

void LoaderBehaviorLoadCargo::HandleOne() {
    LoaderState& state = *loader.state();
    const bool zoneHasCargo = !loader.zoneFromEmpty();
    // Checked before the pull so that a loader that is somehow full never takes items it
    // cannot hold (the step would repeat every frame and drain the zone).
    if (zoneHasCargo && state.cargoAmount >= state.capacity) {
        const std::pair<int, int> now{state.capacity, state.cargoAmount};
        if (refusedAt_ != now)
            engine::LogError("LOADER: You cannot load more cargo than your capacity. " + loader.name(),
                             &loader);
        refusedAt_ = now;
        return;
    }
    refusedAt_.reset();
    if (zoneHasCargo) {
        CargoZone& zone = *loader.zoneFrom;
        ChangeLoadWith(
            loader, +1, zone, [&] { zone.PullCargo(); }, [] {});
    }
    OnCargoLoadedEvent.Raise(*this);
    if (!loader.zoneFromEmpty() && state.cargoAmount != state.capacity) {
        Enter();
        return;
    }
    loader.SetBehavior<LoaderBehaviorWalkFromPrevZone>();
    OnCompleteProcessEvent.Raise(*this);
}

void LoaderBehaviorUnloadCargo::HandleOne() {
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
    // An item that never reached a slot goes back to the pool.
    ChangeLoadWith(
        loader, -1, zone, [&] { zone.PushCargo(item); }, [&] { item.Deactivate(); });
    engine::Log(item.component().isActiveAndEnabled() ? "LOADER: Cargo unloaded: True"
                                                      : "LOADER: Cargo unloaded: False");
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
