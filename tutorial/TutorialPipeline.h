#pragma once
#include "core/RecordHandle.h"
#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <memory>
#include <vector>

class TutorialData;
class TutorialStep;
class TutorialStepInfo;

// Runs one part of the tutorial: builds its steps, resumes at the step saved in the tutorial
// record, starts each step after its delay and saves the next step's index when a step ends.
class TutorialPipeline : public engine::Component {
public:
    static constexpr int FIRST_PART_STEPS = 13;
    static constexpr int SECOND_PART_STEPS = 3;

    std::vector<engine::AssetRef<TutorialStepInfo>> _stepInfos;
    int _part = 1;

    TutorialPipeline();
    ~TutorialPipeline() override;
    static void Reflect(engine::FieldList<TutorialPipeline>& f);

    void Reset() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Moves on after `finished`; a step that is not the current one changes nothing.
    void NextStep(const TutorialStep& finished);

    template <class T> T* GetTutorialStep() const {
        for (const auto& step : _steps)
            if (auto* typed = dynamic_cast<T*>(step.get()))
                return typed;
        return nullptr;
    }

    int stepIndex() const { return _stepIndex; }
    // The step waiting for its delay or running; nullptr when the part is idle.
    TutorialStep* currentStep() const;
    // The current step's delay is over and it has begun.
    bool stepStarted() const { return stepStarted_; }
    const std::vector<std::unique_ptr<TutorialStep>>& steps() const { return _steps; }

private:
    bool GeneratePipeline();
    std::unique_ptr<TutorialStep> MakeStep(int index);
    void StartTutorial();
    void StartStepRoutine();
    engine::Routine StepRoutine(TutorialStep* step);
    void SaveProgress();
    void CompleteTutorial() {}
    int stepCount() const;

    std::vector<std::unique_ptr<TutorialStep>> _steps;
    RecordHandle<TutorialData> tutorialData;
    int _stepIndex = 0;
    bool generated_ = false;
    bool running_ = false;
    bool stepStarted_ = false;
};
