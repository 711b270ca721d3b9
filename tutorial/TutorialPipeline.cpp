/*
 * Runs one part of the tutorial as a row of steps and saves how far the player has got. Start
 * builds the steps, StartTutorial picks up the saved index, and StepRoutine waits before it starts
 * the step there. A finished step reports to NextStep, which saves the new index and launches the
 * following step or completes the part. running_ holds from the launch until the last step is
 * done, while stepStarted_ tells whether the current step has got past its wait.
 */
#include "tutorial/TutorialPipeline.h"

#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "core/TutorialData.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "tutorial/TutorialFirstPartSteps.h"
#include "tutorial/TutorialSecondPartSteps.h"
#include "tutorial/TutorialStepInfo.h"
#include "ui/OfflineProgress.h"

#include <string>

TutorialPipeline::TutorialPipeline() = default;
TutorialPipeline::~TutorialPipeline() = default;

void TutorialPipeline::Reflect(engine::FieldList<TutorialPipeline>& f) {
    f.Add("_stepInfos", &TutorialPipeline::_stepInfos).Add("_part", &TutorialPipeline::_part);
}

void TutorialPipeline::Reset() {
    _part = 1;
}

int TutorialPipeline::stepCount() const {
    return static_cast<int>(_steps.size());
}

TutorialStep* TutorialPipeline::currentStep() const {
    // Gives nullptr before the part is launched and after its last step, when the index equals
    // stepCount() and would lie outside _steps.
    if (!running_ || _stepIndex < 0 || _stepIndex >= stepCount())
        return nullptr;
    return _steps[_stepIndex].get();
}

void TutorialPipeline::Start() {
    if (GeneratePipeline())
        StartTutorial();
}

// All checks come before the first step is made, so a part with bad scene data gets no steps at
// all. Returning false keeps Start from calling StartTutorial, and the saved progress is not
// touched.
bool TutorialPipeline::GeneratePipeline() {
    const std::string where = "TUTORIAL: pipeline '" + sceneObject().path() + "': ";
    int expected = 0;
    if (_part == 1)
        expected = FIRST_PART_STEPS;
    else if (_part == 2)
        expected = SECOND_PART_STEPS;
    else {
        engine::LogError(where + "part " + std::to_string(_part) +
                             " is neither 1 nor 2; the tutorial part does not run",
                         &sceneObject());
        return false;
    }
    if (static_cast<int>(_stepInfos.size()) != expected) {
        engine::LogError(where + "part " + std::to_string(_part) + " needs " + std::to_string(expected) +
                             " step infos, the scene gives " + std::to_string(_stepInfos.size()) +
                             "; the tutorial part does not run",
                         &sceneObject());
        return false;
    }
    for (std::size_t i = 0; i < _stepInfos.size(); ++i)
        if (!_stepInfos[i]) {
            engine::LogError(where + "step info " + std::to_string(i) +
                                 " is missing; the tutorial part does not run",
                             &sceneObject());
            return false;
        }
    _steps.clear();
    for (int i = 0; i < expected; ++i)
        _steps.push_back(MakeStep(i));
    generated_ = true;
    return true;
}

// Used for the first build and again by OnDisable, which needs a fresh step. Saved progress is a
// position in this order, so moving a step changes where existing saves resume.
std::unique_ptr<TutorialStep> TutorialPipeline::MakeStep(int index) {
    TutorialStepInfo* info = _stepInfos[index].get();
    if (_part == 2) {
        switch (index) {
        case 0:
            return std::make_unique<TutorialStep_2_1>(*this, info);
        case 1:
            return std::make_unique<TutorialStep_2_2>(*this, info);
        default:
            return std::make_unique<TutorialStep_2_3>(*this, info);
        }
    }
    switch (index) {
    case 0:
        return std::make_unique<TutorialStep_1_1>(*this, info);
    case 1:
        return std::make_unique<TutorialStep_1_2>(*this, info);
    case 2:
        return std::make_unique<TutorialStep_1_3>(*this, info);
    case 3:
        return std::make_unique<TutorialStep_1_4>(*this, info);
    case 4:
        return std::make_unique<TutorialStep_1_5>(*this, info);
    case 5:
        return std::make_unique<TutorialStep_1_6>(*this, info);
    case 6:
        return std::make_unique<TutorialStep_1_7>(*this, info);
    case 7:
        return std::make_unique<TutorialStep_1_8>(*this, info);
    case 8:
        return std::make_unique<TutorialStep_1_9>(*this, info);
    case 9:
        return std::make_unique<TutorialStep_1_10>(*this, info);
    case 10:
        return std::make_unique<TutorialStep_1_11>(*this, info);
    case 11:
        return std::make_unique<TutorialStep_1_12>(*this, info);
    // Takes any index not listed above, so a step added to this part needs its own case or the
    // last step would be made twice.
    default:
        return std::make_unique<TutorialStep_1_13>(*this, info);
    }
}

void TutorialPipeline::StartTutorial() {
    tutorialData = GameManager::RecordOf(&GameStorage::tutorialData);
    TutorialData* data = tutorialData.get();
    if (!data) {
        engine::LogError("TUTORIAL: pipeline '" + sceneObject().path() +
                             "': no game manager holds the tutorial record",
                         &sceneObject());
        return;
    }
    _stepIndex = _part == 1 ? data->firstPartStep : data->secondPartStep;
    if (_stepIndex < 0) {
        // No step ever saves an index below 0. Resuming at the first step could hold an advanced game
        // under hints for steps long done, so the part counts as finished; saved so, the line comes once.
        engine::LogError(std::string("TUTORIAL: ") + TutorialData::STORAGE_KEY + ": " +
                             (_part == 1 ? "firstPartStep " : "secondPartStep ") +
                             std::to_string(_stepIndex) + " is below 0, so part " + std::to_string(_part) +
                             " counts as finished (step " + std::to_string(stepCount()) + "); pipeline '" +
                             sceneObject().path() + "'",
                         &sceneObject());
        _stepIndex = stepCount();
        SaveProgress();
        return;
    }
    // A saved index equal to stepCount() means the part was finished earlier; running_ then stays
    // down and no step starts.
    if (_stepIndex < stepCount()) {
        running_ = true;
        StartStepRoutine();
    }
}

void TutorialPipeline::StartStepRoutine() {
    // Cleared before the routine begins, so that a step still in its wait is not taken for one the
    // player can act on.
    stepStarted_ = false;
    StartRoutine(StepRoutine(_steps[_stepIndex].get()));
}

engine::Routine TutorialPipeline::StepRoutine(TutorialStep* step) {
    co_await engine::WaitSeconds{step->info ? step->info->showDelay : 0.0f};
    // The welcome back comes first; the run over the time away takes no step.
    while (OfflineProgress::HoldsTutorial())
        co_await engine::NextFrame{};
    // Set before Start: if Start ends the step at once, NextStep clears the flag for the following
    // step, and setting it afterwards would mark that one as started too early.
    stepStarted_ = true;
    step->Start();
}

void TutorialPipeline::OnDisable() {
    // The step loses its handlers (static events included) and begins anew when enabled again.
    if (TutorialStep* step = currentStep(); step && !step->stopped())
        _steps[_stepIndex] = MakeStep(_stepIndex);
    // TutorialGuide stops pointing for this step until it has been started again.
    stepStarted_ = false;
}

// Goes through the full start again, delay included. Before StartTutorial has launched the part
// this does nothing, and Start does the launching.
void TutorialPipeline::OnEnable() {
    if (running_ && currentStep())
        StartStepRoutine();
}

void TutorialPipeline::NextStep(const TutorialStep& finished) {
    // Only the current step can move the part on, so a late or repeated call from an earlier step
    // skips nothing.
    if (!running_ || currentStep() != &finished)
        return;
    ++_stepIndex;
    // Saved before the next step starts, so quitting during its delay resumes there and not at the
    // finished one. After index 12, the last of part one, 13 is saved, which StartTutorial reads
    // as finished.
    SaveProgress();
    if (_stepIndex >= stepCount()) {
        // Lowered before CompleteTutorial, so currentStep() already gives nullptr while that runs.
        running_ = false;
        stepStarted_ = false;
        CompleteTutorial();
        return;
    }
    // If the pipeline is disabled at this moment, running_ stays up and OnEnable starts the step
    // later.
    if (isActiveAndEnabled())
        StartStepRoutine();
}

void TutorialPipeline::SaveProgress() {
    TutorialData* data = tutorialData.get();
    if (!data)
        return;
    if (_part == 1)
        data->SaveFirstPart(_stepIndex);
    else
        data->SaveSecondPart(_stepIndex);
}
