/*
 * Gives tutorial steps their shared machinery: ending once and handing control back to the
 * pipeline, showing hints without covering a popup or taking a panel in use, letting the camera
 * go, and finding the scene objects a step addresses. A hint goes from ShowHint through
 * WhenNoPopup to ShowHintNow, which either waits for the panel's current close or fills and shows
 * it, and the close then runs the step's callback. The subscriptions are fields of the step, and a
 * handler drops its own before it acts, so it acts once.
 */
#include "tutorial/TutorialStep.h"

#include "camera/CameraFocuser.h"
#include "core/LoadersRegister.h"
#include "core/WorkshopsRegister.h"
#include "engine/SceneObject.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "robots/Robot.h"
#include "robots/RobotsRegister.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

#include <stdexcept>

namespace {
// The live highlighter of an object; one being removed this frame no longer counts.
TutorialHighlighterWolrd* LiveHighlighter(engine::SceneObject& object) {
    for (TutorialHighlighterWolrd* h : object.GetComponents<TutorialHighlighterWolrd>())
        if (!h->removed())
            return h;
    return nullptr;
}
} // namespace

TutorialStep::TutorialStep(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : info(stepInfo), tutorialPipeline(&pipeline) {}

TutorialStep::~TutorialStep() = default;

void TutorialStep::Stop() {
    if (stopped_)
        return;
    // The flag is set before the calls below, so a Stop reached again from inside either of them
    // returns at once. StopInternal runs first, so the step's own cleanup is done before the
    // pipeline moves on.
    stopped_ = true;
    StopInternal();
    tutorialPipeline->NextStep(*this);
}

const std::string& TutorialStep::stepText() const {
    // The function returns a reference, so the empty text for a step without info must outlive the
    // call.
    static const std::string none;
    return info ? info->stepText : none;
}

void TutorialStep::HighlightObject(engine::SceneObject& object) {
    if (LiveHighlighter(object))
        return;
    object.AddComponent<TutorialHighlighterWolrd>().Highlight();
}

void TutorialStep::DestroyHighlighter(engine::SceneObject& object) {
    if (TutorialHighlighterWolrd* highlighter = LiveHighlighter(object))
        highlighter->Destroy();
}

void TutorialStep::WhenNoPopup(std::function<void()> show) {
    if (!TutorialInterface::PopupOpen()) {
        show();
        return;
    }
    waitingForPopup_ = true;
    // The lambda captures nothing on purpose: the step and the callback are passed as parameters,
    // which are kept in the coroutine's frame. Captures would live in the temporary lambda object,
    // which is gone after this statement while the routine still waits.
    tutorialPipeline->StartRoutine([](TutorialStep* step, std::function<void()> then) -> engine::Routine {
        while (TutorialInterface::PopupOpen())
            co_await engine::NextFrame{};
        step->waitingForPopup_ = false;
        if (!step->stopped_)
            then();
    }(this, std::move(show)));
}

void TutorialStep::ShowHint(UITutorialHint& hint, bool withText, std::function<void()> onClosed) {
    // The wait for popups can last many frames, so the panel is looked up again when it ends. If
    // it is gone by then, nothing is shown and onClosed is not called.
    engine::Ref<UITutorialHint> ref(&hint);
    WhenNoPopup([this, ref, withText, onClosed] {
        if (UITutorialHint* panel = ref.get())
            ShowHintNow(*panel, withText, onClosed);
    });
}

void TutorialStep::ShowHintNow(UITutorialHint& hint, bool withText, std::function<void()> onClosed) {
    engine::Ref<UITutorialHint> panel(&hint);
    // The text is written only on the path below, after the wait, so a hint still being read keeps
    // its words.
    if (hint.shown()) {
        hintWait_ = hint.OnHintClosedEvent.SubscribeScoped([this, panel, withText, onClosed] {
            if (!panel.alive() || panel->shown())
                return; // another step took the panel first: wait for its close too
            hintWait_.Reset();
            ShowHintNow(*panel, withText, onClosed);
        });
        return;
    }
    if (withText)
        hint.Setup(stepText());
    // The handler is in place before the panel appears. It drops itself before calling onClosed,
    // because onClosed may show another hint and store a new subscription in this same field,
    // which a later Reset would wipe out.
    hintClosed_ = hint.OnHintClosedEvent.SubscribeScoped([this, onClosed] {
        hintClosed_.Reset();
        onClosed();
    });
    hint.Show();
}

void TutorialStep::ReleaseCamera() {
    CameraFocuser* camera = CameraFocuser::instance.get();
    if (!camera)
        return;
    if (!camera->inProcess()) {
        camera->Unfocus();
        return;
    }
    // The camera is fetched again from its singleton when the event comes, rather than kept from
    // the time of the call.
    cameraWait_ = camera->OnFocusedEvent.SubscribeScoped([this] {
        cameraWait_.Reset();
        if (CameraFocuser* c = CameraFocuser::instance.get())
            c->Unfocus();
    });
}

Workshop& TutorialStep::WorkshopAt(int index) {
    WorkshopsRegister* reg = WorkshopsRegister::instance.get();
    // With two workshops, index 2 fails the test 2 >= 2 and throws "no workshop 2"; a slot whose
    // workshop is no longer alive throws the same way.
    if (!reg || index >= static_cast<int>(reg->workshops.size()) || !reg->workshops[index].alive())
        throw std::logic_error("TUTORIAL: no workshop " + std::to_string(index) +
                               " in the workshops register");
    return *reg->workshops[index];
}

Loader& TutorialStep::FirstLoader() {
    LoadersRegister* reg = LoadersRegister::instance.get();
    if (!reg || reg->loaders.empty() || !reg->loaders[0].alive())
        throw std::logic_error("TUTORIAL: no first loader in the loaders register");
    return *reg->loaders[0];
}

Robot& TutorialStep::FirstRobot() {
    RobotsRegister* reg = RobotsRegister::instance.get();
    if (!reg || reg->robotsMap.empty() || !reg->robotsMap[0].alive())
        throw std::logic_error("TUTORIAL: no first robot in the robots register");
    return *reg->robotsMap[0];
}

UITutorialHint& TutorialStep::RequireHint() {
    if (UITutorialHint* hint = TutorialInterface::Hint())
        return *hint;
    throw std::logic_error("TUTORIAL: the interface has no tutorial hint");
}

UITutorialHint& TutorialStep::RequirePaper() {
    if (UITutorialHint* paper = TutorialInterface::Paper())
        return *paper;
    throw std::logic_error("TUTORIAL: the interface has no tutorial paper");
}

UITutorialFakeAction& TutorialStep::RequireFakeAction() {
    if (UITutorialFakeAction* overlay = TutorialInterface::FakeAction())
        return *overlay;
    throw std::logic_error("TUTORIAL: the interface has no tutorial overlay");
}
