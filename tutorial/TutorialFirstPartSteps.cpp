/*
 * Runs the steps of the tutorial's first part, each of which shows a hint or lays a button over an
 * object in the scene. Start prepares the step, often focusing the camera and highlighting its
 * object, and either shows the hint at once or subscribes to the game event it waits for. Closing
 * the hint or the overlay usually leads to Stop, which hands control back to the pipeline.
 * Subscriptions are held in scoped members and reset when they fire, so that one event does not
 * advance a step twice.
 */
#include "tutorial/TutorialFirstPartSteps.h"

#include "camera/CameraFocuser.h"
#include "core/WorkshopState.h"
#include "core/WorkshopsRegister.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "production/Cargo.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/Robot.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

namespace {
// Prefers the camera taken when the step was constructed and falls back to the current instance if
// that one is gone or was not there yet. The result may still be null, so callers check it.
CameraFocuser* Camera(const engine::Ref<CameraFocuser>& taken) {
    return taken.alive() ? taken.get() : CameraFocuser::instance.get();
}

void Focus(const engine::Ref<CameraFocuser>& taken, IFocusableObject& target) {
    if (CameraFocuser* camera = Camera(taken))
        camera->Focus(target);
}

// Goes straight to the current instance, for steps that keep no camera of their own.
void Unfocus() {
    if (CameraFocuser* camera = CameraFocuser::instance.get())
        camera->Unfocus();
}
} // namespace

// 1_1: the introduction on the paper panel, whose text is part of the scene.
void TutorialStep_1_1::Start() {
    ShowHint(RequirePaper(), false, [this] { Stop(); });
}

void TutorialStep_1_2::Start() {
    ShowHint(hint(), true, [this] { Stop(); });
}

// 1_3: two presses in one step: one opens the build popup of workshop 0, the second lands on
// the popup's build button.
TutorialStep_1_3::TutorialStep_1_3(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStepFakeAction(pipeline, stepInfo), cameraFocuser(CameraFocuser::instance.get()) {}

void TutorialStep_1_3::Start() {
    UITutorialFakeAction& fake = overlay();
    engine::Log("HINT ENABLED 1");
    // The workshop is looked up at the press and not captured. The hook may be unset, in which
    // case the press opens nothing.
    fake.Setup([] {
        if (TutorialInterface::showBuildPopup)
            TutorialInterface::showBuildPopup(WorkshopAt(0));
    });
    // Closing the overlay for the first time does not end the step but moves it to the second
    // press.
    closed_ = fake.OnUITutorialClosedEvent.SubscribeScoped([this] { OnFirstClosed(); });
    engine::Log("HINT ENABLED 2");
    FocusOnElement();
    HighlightObject(WorkshopAt(0).sceneObject());
    engine::Log("HINT ENABLED 3");
    engine::Log("HINT ENABLED TUTOR " + fake.name() + " (UITutorialFakeAction)");
    ShowOverlay(&WorkshopAt(0).transform());
    engine::Log("HINT ENABLED 4");
}

void TutorialStep_1_3::FocusOnElement() {
    Focus(cameraFocuser, WorkshopAt(0));
}

void TutorialStep_1_3::OnFirstClosed() {
    // Dropped before the overlay is set up again, so that its next closing reaches only the
    // handler subscribed below.
    closed_.Reset();
    UITutorialFakeAction& fake = overlay();
    fake.Setup(
        [this] {
            // Confirming through the hook does the work of the real button, which lies under the
            // fake one.
            if (TutorialInterface::confirmBuild)
                TutorialInterface::confirmBuild();
            ReleaseCamera();
        },
        false);
    closed_ = fake.OnUITutorialClosedEvent.SubscribeScoped([this] {
        closed_.Reset();
        Stop();
    });
    // Asked for only now, since the popup it belongs to was opened by the first press.
    engine::RectTransform* target =
        TutorialInterface::buildButton ? TutorialInterface::buildButton() : nullptr;
    // Lays the fake button exactly over the real one, in place and size. If either is missing, the
    // fake button keeps the place it had.
    if (engine::Button* button = fake.fakeButton.get(); button && target) {
        button->transform().SetPosition(target->transform().position());
        if (auto* rect = button->GetComponent<engine::RectTransform>())
            rect->SetSize(target->size());
    }
    // This button lies on the popup the first press opened.
    ShowOverlay(nullptr, true);
}

void TutorialStep_1_3::StopInternal() {
    DestroyHighlighter(WorkshopAt(0).sceneObject());
}

// 1_4: waits for the first workshop's build to finish, which may already have happened during
// the step's delay or before a relaunch.
void TutorialStep_1_4::Start() {
    // Looks for a finished build before subscribing, because an event raised earlier would not
    // come again. Empty entries and workshops without info or state are passed over.
    if (WorkshopsRegister* reg = WorkshopsRegister::instance.get())
        for (const auto& workshop : reg->workshops)
            if (workshop && workshop->info && workshop->info->id == WORKSHOP_ID && workshop->state() &&
                workshop->state()->isBuilt) {
                ShowBuilt();
                return;
            }
    // The event is shared by all workshops, so others that finish meanwhile are filtered out by id
    // and the subscription stays.
    built_ = Workshop::OnWorkshopBuildedEvent.SubscribeScoped([this](Workshop& workshop) {
        if (!workshop.info || workshop.info->id != WORKSHOP_ID)
            return;
        built_.Reset();
        ShowBuilt();
    });
}

void TutorialStep_1_4::ShowBuilt() {
    // Keeps the hint from being shown twice in one step.
    if (shown_)
        return;
    shown_ = true;
    ShowHint(hint(), true, [this] { Stop(); });
}

void TutorialStep_1_4::StopInternal() {
    built_.Reset();
}

// 1_5: the first loader, activated by a press over it.
TutorialStep_1_5::TutorialStep_1_5(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStepFakeAction(pipeline, stepInfo), cameraFocuser(CameraFocuser::instance.get()) {}

void TutorialStep_1_5::Start() {
    UITutorialFakeAction& fake = overlay();
    fake.Setup([this] { FakeAction(); });
    // The press runs FakeAction, while the closing of the overlay ends the step; the two are wired
    // separately.
    closed_ = fake.OnUITutorialClosedEvent.SubscribeScoped([this] {
        closed_.Reset();
        Stop();
    });
    FocusOnElement();
    ShowOverlay(&FirstLoader().transform());
}

void TutorialStep_1_5::FocusOnElement() {
    Loader& loader = FirstLoader();
    HighlightObject(loader.sceneObject());
    Focus(cameraFocuser, loader);
    // The button follows the loader on the screen (ShowOverlay) instead of a fixed place.
}

// Frees the camera before the loader starts to work.
void TutorialStep_1_5::FakeAction() {
    ReleaseCamera();
    FirstLoader().TutorialActivate();
}

void TutorialStep_1_5::StopInternal() {
    DestroyHighlighter(FirstLoader().sceneObject());
}

// 1_6: a second's look at the first robot; it ends by time, pressed or not.
void TutorialStep_1_6::Start() {
    if (CameraFocuser* camera = CameraFocuser::instance.get())
        camera->Focus(FirstRobot());
    // The lambda captures nothing and takes the step as a parameter on purpose: a coroutine copies
    // its parameters into its own frame, whereas captures live in the lambda object, a temporary
    // that is gone when the wait ends.
    tutorialPipeline->StartRoutine([](TutorialStep_1_6* step) -> engine::Routine {
        co_await engine::WaitSeconds{1.0};
        // Nobody may have pressed within the second, so the overlay is hidden here before the step
        // stops.
        step->overlay().Hide();
        step->Stop();
    }(this));
    UITutorialFakeAction& fake = overlay();
    fake.Setup([this] { FakeAction(); }, false);
    ShowOverlay(&FirstRobot().transform());
}

// A press only lets the camera go; the routine still ends the step when its second is over.
void TutorialStep_1_6::FakeAction() {
    Unfocus();
}

// 1_7: the robot's highlight stays on into the next step.
void TutorialStep_1_7::Start() {
    ShowHint(hint(), true, [this] { Stop(); });
    // Removed by the StopInternal of 1_8, which highlights the same robot.
    HighlightObject(FirstRobot().sceneObject());
}

void TutorialStep_1_8::Start() {
    UITutorialFakeAction& fake = overlay();
    fake.Setup([] { Unfocus(); });
    closed_ = fake.OnUITutorialClosedEvent.SubscribeScoped([this] {
        closed_.Reset();
        // The robot is activated before Stop, so it is already at work when the pipeline moves on.
        FirstRobot().ActivateByTutorual();
        Stop();
    });
    ShowOverlay(&FirstRobot().transform());
    HighlightObject(FirstRobot().sceneObject());
}

void TutorialStep_1_8::StopInternal() {
    DestroyHighlighter(FirstRobot().sceneObject());
}

void TutorialStep_1_9::Start() {
    // Nothing is shown until the first loader unloads; the subscription is dropped at that moment,
    // so later unloads do not bring the hint again.
    unloaded_ = FirstLoader().OnLoaderUnloadedEvent.SubscribeScoped([this](Loader&) {
        unloaded_.Reset();
        ShowHint(hint(), true, [this] { Stop(); });
    });
}

void TutorialStep_1_9::StopInternal() {
    unloaded_.Reset();
}

// 1_10: the loader stands still until the press restarts it and opens its upgrades.
TutorialStep_1_10::TutorialStep_1_10(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStepFakeAction(pipeline, stepInfo), cameraFocuser(CameraFocuser::instance.get()) {}

void TutorialStep_1_10::Start() {
    Loader& loader = FirstLoader();
    // Held still so that it stays under the overlay's button; the press below starts it again.
    loader.StopLoader();
    Focus(cameraFocuser, loader);
    HighlightObject(loader.sceneObject());
    UITutorialFakeAction& fake = overlay();
    fake.Setup([this] {
        ReleaseCamera();
        Loader& first = FirstLoader();
        first.StartLoader();
        if (TutorialInterface::showUpgradePopup)
            TutorialInterface::showUpgradePopup(first);
        // The highlight goes with the press, before the overlay is hidden, as the upgrade popup
        // now takes over.
        DestroyHighlighter(first.sceneObject());
        overlay().Hide();
    });
    ShowOverlay(&loader.transform());
    closed_ = fake.OnUITutorialClosedEvent.SubscribeScoped([this] {
        closed_.Reset();
        Stop();
    });
}

TutorialStep_1_11::TutorialStep_1_11(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStepOnlyText(pipeline, stepInfo), cameraFocuser(CameraFocuser::instance.get()) {}

void TutorialStep_1_11::Start() {
    // Waits for the next product of the first workshop; camera, highlight and hint follow only
    // then, so the player can look around until it comes.
    product_ = WorkshopAt(0).OnProductUnloadedEvent.SubscribeScoped([this](Workshop& workshop, ICargo&) {
        product_.Reset();
        Focus(cameraFocuser, workshop);
        HighlightObject(workshop.sceneObject());
        ShowHint(hint(), true, [this] {
            ReleaseCamera();
            Stop();
        });
    });
}

void TutorialStep_1_11::StopInternal() {
    // Covers a stop before any product came, when the subscription is still alive.
    product_.Reset();
    DestroyHighlighter(WorkshopAt(0).sceneObject());
}

// 1_12: the second workshop becomes affordable. One that is already built or being built has
// nothing more to wait for, so the hint comes at once.
TutorialStep_1_12::TutorialStep_1_12(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStepOnlyText(pipeline, stepInfo), cameraFocuser(CameraFocuser::instance.get()) {}

void TutorialStep_1_12::Start() {
    Workshop& second = WorkshopAt(1);
    _secondWorkshop = &second;
    // The state may be missing, which counts as not built.
    const bool builtOrBuilding = second.buildInProgress || (second.state() && second.state()->isBuilt);
    // Each of these cases means the awaited event may have passed already, so waiting for it could
    // hold up the tutorial.
    if (second.IsReadyToBuild() || builtOrBuilding)
        ShowHintNow();
    else
        ready_ = second.OnReadyToBuildEvent.SubscribeScoped([this](Workshop&, bool ready) {
            // The event also reports that the workshop is no longer affordable; such a call keeps
            // the subscription and goes on waiting.
            if (!ready)
                return;
            ready_.Reset();
            ShowHintNow();
        });
    engine::Log("WORKSHOP: " + second.sceneObject().name());
}

void TutorialStep_1_12::ShowHintNow() {
    if (shown_)
        return;
    shown_ = true;
    ShowHint(hint(), true, [this] {
        ReleaseCamera();
        // Checked again on closing, because the workshop may have gone while the hint was open.
        if (Workshop* second = _secondWorkshop.get())
            DestroyHighlighter(second->sceneObject());
        Stop();
    });
    if (Workshop* second = _secondWorkshop.get()) {
        Focus(cameraFocuser, *second);
        HighlightObject(second->sceneObject());
    }
}

void TutorialStep_1_12::StopInternal() {
    // Only the subscription is dropped here; camera and highlight are released when the hint is
    // closed.
    ready_.Reset();
}

void TutorialStep_1_13::Start() {
    // Indices start at 0, so this is the third workshop.
    Workshop& third = WorkshopAt(2);
    _thirdWorkshop = &third;
    product_ = third.OnProductUnloadedEvent.SubscribeScoped([this](Workshop&, ICargo& product) {
        product_.Reset();
        // The event passes the cargo interface, and the cast gives null for a product that is not
        // a Cargo. The hint is then shown without focus or highlight, so the tutorial still goes
        // on.
        _cachedRoboCargo = dynamic_cast<Cargo*>(&product);
        if (Cargo* cargo = _cachedRoboCargo.get()) {
            if (CameraFocuser* camera = CameraFocuser::instance.get())
                camera->Focus(*cargo);
            HighlightObject(cargo->sceneObject());
        }
        ShowHint(hint(), true, [this] {
            Unfocus();
            // The cargo may have been used up while the hint was open, so the reference is checked
            // again before its highlight is removed.
            if (Cargo* cargo = _cachedRoboCargo.get())
                DestroyHighlighter(cargo->sceneObject());
            Stop();
        });
    });
}
