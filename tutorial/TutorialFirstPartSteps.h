/*
 * Gives part one its concrete steps, built on one base that only shows text and one that also has
 * a fake action. TutorialPipeline::MakeStep creates them by a zero-based index, so index 0 is
 * TutorialStep_1_1 and index 12 is TutorialStep_1_13. The pipeline calls Start once the step's
 * delay is over, and a step that is done hands over through the pipeline's NextStep. Steps that
 * wait for an event hold the subscription as a member, which ties the handler to the life of the
 * step object.
 */
#pragma once
#include "engine/Event.h"
#include "engine/Ref.h"
#include "tutorial/TutorialStepOnlyText.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class CameraFocuser;
class Cargo;

// The first part of the tutorial: the first workshop, the first loader and robot, then the next
// two workshops. Each step reacts to the first event it waits for only.

class TutorialStep_1_1 : public TutorialStepOnlyText {
public:
    using TutorialStepOnlyText::TutorialStepOnlyText;
    void Start() override;
};

class TutorialStep_1_2 : public TutorialStepOnlyText {
public:
    using TutorialStepOnlyText::TutorialStepOnlyText;
    void Start() override;
};

class TutorialStep_1_3 : public TutorialStepFakeAction {
public:
    TutorialStep_1_3(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<CameraFocuser> cameraFocuser;
    void Start() override;
    void StopInternal() override;
    virtual void FocusOnElement();
    // Empty by default, so a derived step can override it without calling this one.
    virtual void OnFocused() {}

private:
    void OnFirstClosed();
    // Held by the step so that the handler goes when the pipeline replaces the step in OnDisable;
    // a subscription kept elsewhere could call into a destroyed step.
    engine::Subscription closed_;
};

class TutorialStep_1_4 : public TutorialStepOnlyText {
public:
    static constexpr const char* WORKSHOP_ID = "ws_sorting_prototype";
    using TutorialStepOnlyText::TutorialStepOnlyText;
    void Start() override;
    void StopInternal() override;

private:
    void ShowBuilt();
    engine::Subscription built_;
    // Starts false again whenever the pipeline rebuilds the step, since that makes a new object
    // and carries no progress over.
    bool shown_ = false;
};

class TutorialStep_1_5 : public TutorialStepFakeAction {
public:
    TutorialStep_1_5(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<CameraFocuser> cameraFocuser;
    void Start() override;
    void StopInternal() override;
    virtual void FakeAction();

private:
    // Private and not virtual, unlike the one in TutorialStep_1_3, so a derived step can change
    // FakeAction but not this.
    void FocusOnElement();
    engine::Subscription closed_;
};

class TutorialStep_1_6 : public TutorialStepFakeAction {
public:
    using TutorialStepFakeAction::TutorialStepFakeAction;
    void Start() override;
    virtual void FakeAction();
};

class TutorialStep_1_7 : public TutorialStepOnlyText {
public:
    using TutorialStepOnlyText::TutorialStepOnlyText;
    void Start() override;
};

class TutorialStep_1_8 : public TutorialStepFakeAction {
public:
    using TutorialStepFakeAction::TutorialStepFakeAction;
    void Start() override;
    void StopInternal() override;

private:
    engine::Subscription closed_;
};

class TutorialStep_1_9 : public TutorialStepOnlyText {
public:
    using TutorialStepOnlyText::TutorialStepOnlyText;
    void Start() override;
    void StopInternal() override;

private:
    engine::Subscription unloaded_;
};

class TutorialStep_1_10 : public TutorialStepFakeAction {
public:
    TutorialStep_1_10(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<CameraFocuser> cameraFocuser;
    void Start() override;

private:
    engine::Subscription closed_;
};

class TutorialStep_1_11 : public TutorialStepOnlyText {
public:
    TutorialStep_1_11(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<CameraFocuser> cameraFocuser;
    void Start() override;
    void StopInternal() override;

private:
    engine::Subscription product_;
};

class TutorialStep_1_12 : public TutorialStepOnlyText {
public:
    TutorialStep_1_12(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<CameraFocuser> cameraFocuser;
    engine::Ref<Workshop> _secondWorkshop;
    void Start() override;
    void StopInternal() override;

private:
    void ShowHintNow();
    engine::Subscription ready_;
    bool shown_ = false;
};

// Sits at index 12, the step during which TutorialGuide points at the workshops still to be built.
// Moving it in the order means changing kPartOneLastStep there too.
class TutorialStep_1_13 : public TutorialStepOnlyText {
public:
    using TutorialStepOnlyText::TutorialStepOnlyText;
    engine::Ref<Workshop> _thirdWorkshop;
    engine::Ref<Cargo> _cachedRoboCargo;
    void Start() override;

private:
    engine::Subscription product_;
};
