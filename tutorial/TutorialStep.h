#pragma once
#include "engine/Event.h"

#include <functional>
#include <string>

namespace engine {
class SceneObject;
}
class Loader;
class Robot;
class TutorialPipeline;
class TutorialStepInfo;
class UITutorialFakeAction;
class UITutorialHint;
class Workshop;

// One scripted step: it shows a hint or an overlay, waits for the player or a game event, and
// calls Stop when it is done, which moves its pipeline on. Subscriptions are scoped to the step,
// so a step the pipeline throws away leaves no handler behind.
class TutorialStep {
public:
    TutorialStep(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    virtual ~TutorialStep();
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;

    TutorialStepInfo* info;
    TutorialPipeline* tutorialPipeline;

    virtual void Start() {}
    virtual void StopInternal() {}

    bool stopped() const { return stopped_; }
    // Something to show waits for the interface's popups to close.
    bool waitingForPopup() const { return waitingForPopup_; }

    // One highlighter per object: highlighting a highlighted object changes nothing.
    static void HighlightObject(engine::SceneObject& object);
    static void DestroyHighlighter(engine::SceneObject& object);

protected:
    // Ends the step once; later calls do nothing.
    void Stop();

    const std::string& stepText() const;
    // Shows `hint` (with the step's text when `withText`) and calls `onClosed` at its close. When
    // the other part's step has the panel on screen, waits for that close first, so one close
    // never ends a step whose hint was not read.
    void ShowHint(UITutorialHint& hint, bool withText, std::function<void()> onClosed);
    // Runs `show` now, or once no popup of the interface is open, so that nothing the step shows
    // lies over a popup the player is using. A step that ends meanwhile shows nothing.
    void WhenNoPopup(std::function<void()> show);
    // Unfocuses the camera now, or once its running glide or zoom has ended.
    void ReleaseCamera();

    // The objects the steps address, by their index in the registers; a missing one is a broken
    // scene and throws a message naming it.
    static Workshop& WorkshopAt(int index);
    static Loader& FirstLoader();
    static Robot& FirstRobot();
    static UITutorialHint& RequireHint();
    static UITutorialHint& RequirePaper();
    static UITutorialFakeAction& RequireFakeAction();

private:
    void ShowHintNow(UITutorialHint& hint, bool withText, std::function<void()> onClosed);
    engine::Subscription hintClosed_;
    engine::Subscription hintWait_;
    engine::Subscription cameraWait_;
    bool stopped_ = false;
    bool waitingForPopup_ = false;
};
