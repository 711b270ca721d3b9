#include "production/WorkshopBehavior.h"

#include "core/WorkshopState.h"
#include "economy/Bank.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "production/CargoZone.h"
#include "production/ICargo.h"
#include "production/Workshop.h"
#include "production/WorkshopAnimator.h"

#include <stdexcept>

void WorkshopBehaviourNotBuilt::Update() {
    // A build shorter than a frame can end before this behaviour ever sees it running.
    if (workshop.state()->isBuilt)
        workshop.SetBehavior<WorkshopBehaviorIdle>();
    else if (workshop.buildInProgress)
        workshop.SetBehavior<WorkshopBehaviourBuildInProgress>();
}

void WorkshopBehaviourBuildInProgress::Enter() {
    if (engine::SceneObject* visual = workshop.buildVisualizationGO.get())
        visual->SetActive(true);
}

void WorkshopBehaviourBuildInProgress::Update() {
    if (workshop.state()->isBuilt && !workshop.buildInProgress)
        workshop.SetBehavior<WorkshopBehaviorIdle>();
}

void WorkshopBehaviourBuildInProgress::Exit() {
    if (engine::SceneObject* visual = workshop.buildVisualizationGO.get())
        visual->SetActive(false);
}

void WorkshopBehaviorIdle::Update() {
    // An unbuilt workshop never works, even when cargo was left in its loading zone.
    if (!workshop.state()->isBuilt) {
        workshop.SetBehavior<WorkshopBehaviourNotBuilt>();
        return;
    }
    // An item taken before a restart is finished first, whatever the zone holds now.
    if (workshop.state()->cargoInProcess || !workshop.loadingZone->isEmpty())
        workshop.SetBehavior<WorkshopBehaviorWork>();
}

WorkshopBehaviorWork::~WorkshopBehaviorWork() = default;

void WorkshopBehaviorWork::Enter() {
    WorkshopAnimator& animator = *workshop.animator;
    // A cycle cut short must not leave a handler that would pull a second item: re-arming replaces
    // whatever the last cycle left armed.
    if (subscribedTo_.get() != &animator) {
        Detach();
        animator.OnCargoGrabbedEvent.Subscribe(this, [this] { OnCargoGrabbed(); });
        animator.OnCargoUnloadedEvent.Subscribe(this, [this] { OnCargoUnloaded(); });
        subscribedTo_ = &animator;
    }
    grabArmed_ = true;
    unloadArmed_ = true;
    animator.PlayWork();
    workshop.mutableState().progressNormalized = 0;
    readyToUnload = false;
}

void WorkshopBehaviorWork::OnCargoGrabbed() {
    if (!grabArmed_)
        return;
    grabArmed_ = false;
    WorkshopState& state = workshop.mutableState();
    // The item held since before a restart is this cycle's input: nothing more is taken.
    if (state.cargoInProcess)
        return;
    // Both records are marked in this frame, so that its write stores the zone's smaller count and the
    // held item together. An empty zone throws: the mark goes and the cycle makes nothing.
    state.cargoInProcess = true;
    workshop.SaveStateInPlace();
    try {
        workshop.loadingZone->PullCargo();
    } catch (...) {
        state.cargoInProcess = false;
        throw;
    }
}

void WorkshopBehaviorWork::OnCargoUnloaded() {
    if (!unloadArmed_)
        return;
    unloadArmed_ = false;
    readyToUnload = true;
}

void WorkshopBehaviorWork::Update() {
    WorkshopState& state = workshop.mutableState();
    if (!readyToUnload) {
        state.progressNormalized += workshop.time().deltaTime / state.period;
        workshop.SendStateChangedEvent();
        return;
    }
    // No input was taken (the zone was emptied before the grab): no product and no income.
    if (!state.cargoInProcess) {
        workshop.SetBehavior<WorkshopBehaviorIdle>();
        return;
    }
    CargoZone& unloading = *workshop.unloadingZone;
    // The product waits on the workshop until the output zone has room.
    if (unloading.isFull())
        return;
    Kelvane::Utils::PoolMono<ICargo>* pool = unloading.poolCargo();
    if (!pool)
        throw std::logic_error("Cargo Zone (" + unloading.sceneObject().name() + ") has no pool");
    // Taken before paying: a zone that cannot give a product (no cargo templates) must not be paid
    // for again on every frame that retries.
    ICargo& product = pool->GetFreeElement();
    engine::Log("HANDLE unload", &workshop.sceneObject());
    Bank::instance().AddCrypto(state.incomePerPeriod);
    workshop.SendIncomeHandledEvent();
    // Cleared in the frame of the push, whose write then stores the product and the emptied workshop
    // together.
    state.cargoInProcess = false;
    workshop.SaveStateInPlace();
    unloading.PushCargo(product);
    workshop.NotifyProductUnloaded(product);
    workshop.SetBehavior<WorkshopBehaviorIdle>();
}

void WorkshopBehaviorWork::Exit() {
    workshop.mutableState().progressNormalized = 0;
    workshop.SendStateChangedEvent();
}

void WorkshopBehaviorWork::Detach() {
    for (WorkshopAnimator* animator : {subscribedTo_.get(), workshop.animator.get()})
        if (animator) {
            animator->OnCargoGrabbedEvent.UnsubscribeAll(this);
            animator->OnCargoUnloadedEvent.UnsubscribeAll(this);
        }
    subscribedTo_.reset();
    grabArmed_ = false;
    unloadArmed_ = false;
}
