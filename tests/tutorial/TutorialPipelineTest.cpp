/*
 * Runs the pipeline for both tutorial parts from chosen saved progress and checks which step is
 * current, what is saved and when a hint shows. A case that needs a starting point saves it first,
 * then makes the manager, then the pipeline, whose step index follows the saved one. One step of
 * the world is 0.1 s, so the step counts fall just short of a delay or just past it. Tutorial
 * steps are ended by closing a hint, in part two after a raised merge event, and the saves list
 * holds pairs of first and second part indexes.
 */
#include "core/AnalyticsReporter.h"
#include "production/Workshop.h"
#include "robots/Robot.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/TutorialFirstPartSteps.h"
#include "tutorial/TutorialSecondPartSteps.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {
class TutorialPipelineTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        MakeInterface();
    }
    // Two robots that never wake: enough to raise the merge event with.
    std::pair<Robot*, Robot*> IdleRobots() {
        auto make = [&](const std::string& name) {
            engine::SceneObject& o = world->CreateObject(name);
            // The order matters: the object is already inactive when Robot is added, which is what
            // keeps the component from waking.
            o.SetActive(false);
            return &o.AddComponent<Robot>();
        };
        return {make("RobotA"), make("RobotB")};
    }
    // Adds up the result of each name comparison, so analytics events with other names leave the
    // count unchanged.
    int TutorialEvents() const {
        int n = 0;
        for (const auto& e : analytics.events)
            n += e.name == "tutorial";
        return n;
    }
};
} // namespace

TEST_F(TutorialPipelineTest, ANewGameBeginsWithTheIntroductionAfterItsDelayAndSavesOne) {
    MakeManager();
    TutorialPipeline& pipeline = MakePipeline(1, 13);
    Steps(4);
    EXPECT_FALSE(paper->shown()) << "0.4 s of a 0.5 s delay";
    Steps(2);
    ASSERT_TRUE(paper->shown());
    ASSERT_NE(dynamic_cast<TutorialStep_1_1*>(pipeline.currentStep()), nullptr);
    EXPECT_THAT(saves, IsEmpty());

    CloseHint(*paper);
    // Closing the paper ends index 0 at once: 1 is saved and the next step is current with no
    // world step between. Its hint still waits out a delay of its own.
    EXPECT_THAT(saves, ElementsAre(Pair(1, 0)));
    EXPECT_NE(dynamic_cast<TutorialStep_1_2*>(pipeline.currentStep()), nullptr);
    Steps(6);
    ASSERT_TRUE(hint->shown());
    EXPECT_EQ(hint->hintText->text, "1_2");
    CloseHint(*hint);
    EXPECT_THAT(saves, ElementsAre(Pair(1, 0), Pair(2, 0)));
}

TEST_F(TutorialPipelineTest, EachPartResumesAtItsSavedStep) {
    struct Case {
        int first, second;
        int part;
        bool running;
    };
    // Part one has 13 steps and part two 3, and a saved index at or above the count means
    // finished, so 13, 20 and 7 run nothing. Indexes start at 0 while the class names start at 1,
    // so a saved 5 resumes at TutorialStep_1_6.
    for (const Case& c : {Case{5, 0, 1, true}, Case{13, 0, 1, false}, Case{20, 0, 1, false},
                          Case{13, 2, 2, true}, Case{13, 3, 2, false}, Case{0, 7, 2, false}}) {
        SCOPED_TRACE("saved " + std::to_string(c.first) + "/" + std::to_string(c.second));
        // Each case needs a fresh world, so the loop tears down the current one and builds
        // another; the last is left to the test framework's own TearDown.
        TearDown();
        SetUp();
        SaveTutorial(c.first, c.second);
        MakeManager();
        // A delay of 100 s cannot run out in one step, so a running pipeline is still waiting when
        // its routine is counted.
        TutorialPipeline& pipeline = MakePipeline(c.part, c.part == 1 ? 13 : 3, 100.0f);
        Steps(1);
        const int saved = c.part == 1 ? c.first : c.second;
        EXPECT_EQ(pipeline.stepIndex(), saved);
        EXPECT_EQ(pipeline.currentStep() != nullptr, c.running);
        EXPECT_EQ(world->routineCount(), c.running ? 1u : 0u);
        if (c.running && c.part == 1) {
            EXPECT_NE(dynamic_cast<TutorialStep_1_6*>(pipeline.currentStep()), nullptr);
        }
        if (c.running && c.part == 2) {
            EXPECT_NE(dynamic_cast<TutorialStep_2_3*>(pipeline.currentStep()), nullptr);
        }
        EXPECT_THAT(saves, IsEmpty());
    }
}

TEST_F(TutorialPipelineTest, ABrokenPipelineIsRefusedWithOneErrorAndSavesNothing) {
    struct Case {
        int part, infos, saved;
        const char* error;
    };
    // An unknown part, one info too few and one too many: the number of infos has to match
    // exactly, and a surplus is refused like a shortage.
    for (const Case& c : {Case{3, 3, 0, "part 3 is neither 1 nor 2"},
                          Case{1, 12, 0, "part 1 needs 13 step infos, the scene gives 12"},
                          Case{2, 4, 0, "part 2 needs 3 step infos, the scene gives 4"}}) {
        SCOPED_TRACE(c.error);
        TearDown();
        SetUp();
        SaveTutorial(c.saved, c.saved);
        MakeManager();
        engine::CapturingLogSink log;
        // With no delay, ten steps give a step that wrongly began ample time to show its hint or
        // save.
        TutorialPipeline& pipeline = MakePipeline(c.part, c.infos, 0.0f);
        Steps(10);
        // An ASSERT, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_THAT(log.Errors()[0], ::testing::HasSubstr(c.error));
        EXPECT_EQ(pipeline.currentStep(), nullptr);
        EXPECT_FALSE(paper->shown());
        EXPECT_THAT(saves, IsEmpty());
    }
}

// No step saves an index below 0: the part counts as finished, said once naming the key and the member,
// and saved so, so that the next launch has nothing to say.
TEST_F(TutorialPipelineTest, ASavedStepBelowZeroFinishesThatPartOnceWithALineNamingTheKey) {
    for (const int part : {1, 2}) {
        SCOPED_TRACE(part);
        TearDown();
        SetUp();
        saves.clear();
        // The smallest int is written as a subtraction because 2147483648 does not fit an int.
        // Part one stands at 4 in the second case, so the saved pair (4, 3) shows that finishing
        // part two leaves part one alone.
        SaveTutorial(part == 1 ? -1 : 4, part == 2 ? -2147483647 - 1 : 0);
        MakeManager();
        engine::CapturingLogSink log;
        TutorialPipeline& pipeline = MakePipeline(part, part == 1 ? 13 : 3, 0.0f);
        Steps(10);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_THAT(log.Errors()[0],
                    ::testing::StartsWith(part == 1 ? "TUTORIAL: TUTORIAL_DATA: firstPartStep -1 is below 0, "
                                                      "so part 1 counts as finished (step 13)"
                                                    : "TUTORIAL: TUTORIAL_DATA: secondPartStep -2147483648 "
                                                      "is below 0, so part 2 counts as finished (step 3)"));
        EXPECT_EQ(pipeline.currentStep(), nullptr);
        EXPECT_FALSE(paper->shown());
        EXPECT_THAT(saves, ElementsAre(part == 1 ? Pair(13, 0) : Pair(4, 3)));
    }
}

TEST_F(TutorialPipelineTest, TheLastStepSendsTheTutorialEventOnceThenSavesThree) {
    SaveTutorial(13, 2);
    MakeManager();
    TutorialPipeline& pipeline = MakePipeline(2, 3);
    auto [a, b] = IdleRobots();
    // Six steps pass the 0.5 s delay, so the step has begun when the merge is raised. The next
    // four are 0.4 s of a second delay, and two more complete it.
    Steps(6);
    Robot::OnRobotsMergedEvent.Raise(*a, *b);
    Steps(4);
    EXPECT_FALSE(hint->shown()) << "the hint waits the step's delay again after the merge";
    Steps(2);
    ASSERT_TRUE(hint->shown());
    EXPECT_EQ(hint->hintText->text, "2_3");
    Robot::OnRobotsMergedEvent.Raise(*a, *b); // only the first merge counts
    CloseHint(*hint);
    EXPECT_EQ(TutorialEvents(), 1);
    EXPECT_THAT(saves, ElementsAre(Pair(13, 3)));
    EXPECT_EQ(pipeline.currentStep(), nullptr);
    // Raised after the part has ended, with 2 s to react: a handler left behind would show the
    // hint or send the event again.
    Robot::OnRobotsMergedEvent.Raise(*a, *b);
    Steps(20);
    EXPECT_FALSE(hint->shown());
    EXPECT_EQ(TutorialEvents(), 1);
}

TEST_F(TutorialPipelineTest, AHintOnScreenForOnePartMakesTheOtherWaitSoOneCloseEndsOneStep) {
    SaveTutorial(1, 2);
    MakeManager();
    MakePipeline(1, 13, 0.5f);
    MakePipeline(2, 3, 0.5f);
    auto [a, b] = IdleRobots();
    // Both pipelines share one hint panel. Part one takes it here; the merge and part two's own
    // delay then pass while it is up, so in the end the panel alone holds part two back.
    Steps(6);
    ASSERT_TRUE(hint->shown());
    EXPECT_EQ(hint->hintText->text, "1_2");
    Robot::OnRobotsMergedEvent.Raise(*a, *b);
    Steps(6);
    EXPECT_EQ(hint->hintText->text, "1_2") << "part two waits for the panel";

    CloseHint(*hint);
    EXPECT_THAT(saves, ElementsAre(Pair(2, 2)));
    // No world step lies between the close and this check: part two takes the panel as soon as
    // part one lets go of it.
    ASSERT_TRUE(hint->shown());
    EXPECT_EQ(hint->hintText->text, "2_3");
    CloseHint(*hint);
    EXPECT_THAT(saves, ElementsAre(Pair(2, 2), Pair(2, 3)));
    EXPECT_EQ(TutorialEvents(), 1);
}

TEST_F(TutorialPipelineTest, DisablingAPipelineDropsItsStaticHandlersAndItsDelayBeginsAgain) {
    SaveTutorial(3, 3);
    MakeManager();
    TutorialPipeline& pipeline = MakePipeline(1, 13, 0.5f);
    // Counted before the delay runs out, so the one handler more found later belongs to the step
    // itself, whatever else is subscribed.
    const std::size_t before = Workshop::OnWorkshopBuildedEvent.Count();
    Steps(6);
    ASSERT_TRUE(pipeline.stepStarted());
    EXPECT_EQ(Workshop::OnWorkshopBuildedEvent.Count(), before + 1);

    pipeline.SetEnabled(false);
    EXPECT_EQ(Workshop::OnWorkshopBuildedEvent.Count(), before);
    // Three steps disabled and four enabled make 0.7 s, more than the 0.5 s delay, so the step
    // would have begun by then if disabled time counted.
    Steps(3);
    pipeline.SetEnabled(true);
    Steps(4);
    EXPECT_FALSE(pipeline.stepStarted()) << "the whole delay again";
    Steps(2);
    EXPECT_TRUE(pipeline.stepStarted());
    EXPECT_EQ(Workshop::OnWorkshopBuildedEvent.Count(), before + 1);

    world->Destroy(pipeline.sceneObject());
    // The event is static and outlives the scene object, so a handler that stayed on it would be
    // called for a destroyed pipeline.
    Steps(1);
    EXPECT_EQ(Workshop::OnWorkshopBuildedEvent.Count(), before);
    EXPECT_THAT(saves, IsEmpty());
}
