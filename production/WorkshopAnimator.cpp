/*
 * Drives a workshop's work animation and turns named clip events into the grabbed and unloaded
 * events that the work behaviour waits for. Awake binds the handlers to the animator, PlayWork
 * fires the trigger, and clip events then move the props and the belt until the last handler
 * raises OnCargoUnloadedEvent. The variants differ in when the input counts as taken: two raise
 * OnCargoGrabbedEvent inside PlayWork, the third waits for a clip event. SetSpeed gives the
 * animator and the belt the same factor.
 */
#include "production/WorkshopAnimator.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "production/AssemblyLine.h"

namespace {
// An unset reference is skipped, so a prop may be left unassigned.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get())
        o->SetActive(shown);
}
} // namespace

void WorkshopAnimator::Reset() {
    // An animator that is already assigned is kept; only an empty reference is filled from the
    // same object.
    if (!_animator)
        _animator = GetComponent<engine::Animator>();
}

void WorkshopAnimator::Awake() {
    if (engine::Animator* animator = _animator.get())
        AddHandlers(*animator);
}

void WorkshopAnimator::OnDestroy() {
    // The handlers capture this, so they must be removed before the component goes, or a surviving
    // animator could call into a destroyed object.
    if (engine::Animator* animator = _animator.get())
        animator->RemoveEventHandlers(*this);
}

// Adds up the lengths of the states found by name. A name that is not found logs an error and adds
// nothing; without an animator or controller that happens for each name and the total is 0.
float WorkshopAnimator::TotalClipsLength() const {
    float total = 0;
    const engine::Animator* animator = _animator.get();
    const engine::AnimatorController* controller = animator ? animator->controller.get() : nullptr;
    for (const std::string& clip : _allWorkingClips) {
        const engine::AnimatorState* state = controller ? controller->FindState(clip) : nullptr;
        if (state)
            total += state->length;
        else
            engine::LogError(
                "Workshop animator (" + sceneObject().path() + "): no work clip named '" + clip + "'", this);
    }
    return total;
}

void WorkshopAnimator::SetSpeed(float duration) {
    // Length at speed 1 divided by wanted length: clips of 2 and 4 seconds with a duration of 3
    // give 6 / 3 = 2, double speed. The duration is the divisor, so it must not be zero.
    const float speed = TotalClipsLength() / duration;
    if (engine::Animator* animator = _animator.get())
        animator->speed = speed;
    // Runs even without an animator, so a belt still gets the new speed.
    OnSpeedChanged(speed);
}

void WorkshopAnimator::SetTriggerWork() {
    _animator->SetTrigger(triggerWork);
}

void WorkshopAnimator::Reflect(engine::FieldList<WorkshopAnimator>& f) {
    f.Add("_animator", &WorkshopAnimator::_animator)
        .Add("_allWorkingClips", &WorkshopAnimator::_allWorkingClips);
}

// --- builder ------------------------------------------------------------------------------------

void WorkshopAnimatorBuilder::PlayWork() {
    SetTriggerWork();
    // Raised before PlayWork returns, so the listener must be subscribed and armed before it calls
    // PlayWork, as WorkshopBehaviorWork::Enter does.
    OnCargoGrabbedEvent.Raise();
}

void WorkshopAnimatorBuilder::AddHandlers(engine::Animator& animator) {
    animator.AddEventHandler(*this, "Handle_OnWorkAnimationOver", [this] { Handle_OnWorkAnimationOver(); });
}

void WorkshopAnimatorBuilder::Handle_OnWorkAnimationOver() {
    OnCargoUnloadedEvent.Raise();
}

void WorkshopAnimatorBuilder::Reflect(engine::FieldList<WorkshopAnimatorBuilder>& f) {
    f.Inherit<WorkshopAnimator>();
}

// --- reworking ----------------------------------------------------------------------------------

void WorkshopAnimatorReworking::PlayWork() {
    SetTriggerWork();
    OnCargoGrabbedEvent.Raise();
}

void WorkshopAnimatorReworking::OnSpeedChanged(float newSpeed) {
    _assemblyLine->ChangeSpeed(newSpeed);
}

void WorkshopAnimatorReworking::AddHandlers(engine::Animator& animator) {
    animator.AddEventHandler(*this, "Handle_WorkAnimationIsOver", [this] { Handle_WorkAnimationIsOver(); });
    animator.AddEventHandler(*this, "Handle_AssemblyAnimationIsOver",
                             [this] { Handle_AssemblyAnimationIsOver(); });
}

void WorkshopAnimatorReworking::Handle_WorkAnimationIsOver() {
    // The cargo is shown before the belt starts, so it is visible for the whole ride.
    SetShown(_cargoGo, true);
    _assemblyLine->Play();
}

void WorkshopAnimatorReworking::Handle_AssemblyAnimationIsOver() {
    // Leaves the belt still and the cargo hidden for the next run before reporting the product as
    // out.
    _assemblyLine->Stop();
    SetShown(_cargoGo, false);
    OnCargoUnloadedEvent.Raise();
}

void WorkshopAnimatorReworking::Reflect(engine::FieldList<WorkshopAnimatorReworking>& f) {
    f.Inherit<WorkshopAnimator>()
        .Add("_cargoGo", &WorkshopAnimatorReworking::_cargoGo)
        .Add("_assemblyLine", &WorkshopAnimatorReworking::_assemblyLine);
}

// --- sorting ------------------------------------------------------------------------------------

void WorkshopAnimatorSorting::PlayWork() {
    // Unlike the other variants, raises nothing here: the input stays in the loading zone until
    // the bag is grabbed.
    SetTriggerWork();
}

void WorkshopAnimatorSorting::OnSpeedChanged(float newSpeed) {
    _assemblyLine->ChangeSpeed(newSpeed);
}

void WorkshopAnimatorSorting::AddHandlers(engine::Animator& animator) {
    animator.AddEventHandler(*this, "Handle_RubbishBagGrabbed", [this] { Handle_RubbishBagGrabbed(); });
    animator.AddEventHandler(*this, "Handle_RubbishBagPuttedOnTheAssembly",
                             [this] { Handle_RubbishBagPuttedOnTheAssembly(); });
    animator.AddEventHandler(*this, "Handle_LoadAnimationIsOver", [this] { Handle_LoadAnimationIsOver(); });
    animator.AddEventHandler(*this, "Handle_AssemblyAnimationIsOver",
                             [this] { Handle_AssemblyAnimationIsOver(); });
    animator.AddEventHandler(*this, "Handle_PressAnimationIsOver", [this] { Handle_PressAnimationIsOver(); });
}

void WorkshopAnimatorSorting::Handle_RubbishBagGrabbed() {
    SetShown(_rubbishBagSmall, true);
    // The work behaviour pulls the item from the loading zone in response. A run that finishes
    // without this event yields no product, unless the workshop already held an item.
    OnCargoGrabbedEvent.Raise();
}

void WorkshopAnimatorSorting::Handle_RubbishBagPuttedOnTheAssembly() {
    // Hiding the bag and activating the belt's cargo in one handler makes the item seem to pass
    // from one to the other.
    SetShown(_rubbishBagSmall, false);
    _assemblyLine->SetActiveCargo(true);
}

void WorkshopAnimatorSorting::Handle_LoadAnimationIsOver() {
    _assemblyLine->Play();
}

void WorkshopAnimatorSorting::Handle_AssemblyAnimationIsOver() {
    // The end of the belt does not end the run here; the product is out only at the press event.
    _assemblyLine->Stop();
}

void WorkshopAnimatorSorting::Handle_PressAnimationIsOver() {
    // Until this is raised, the work behaviour keeps adding progress and never reaches the payout.
    OnCargoUnloadedEvent.Raise();
}

void WorkshopAnimatorSorting::Reflect(engine::FieldList<WorkshopAnimatorSorting>& f) {
    f.Inherit<WorkshopAnimator>()
        .Add("_assemblyLine", &WorkshopAnimatorSorting::_assemblyLine)
        .Add("_rubbishBagSmall", &WorkshopAnimatorSorting::_rubbishBagSmall);
}
