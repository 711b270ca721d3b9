// Steps of both parts on the default content, where what they wait for has already happened or
// goes away: each goes on instead of stalling.
#include "core/LoaderState.h"
#include "core/LoadersRegister.h"
#include "engine/ui/Text.h"
#include "production/Loader.h"
#include "production/WorkshopInfo.h"
#include "robots/RoboBehavior.h"
#include "tests/tutorial/TutorialPlayer.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/TutorialStepInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Where the world must already be in some state, a test launches twice: once to bring that state
// about, usually with the tutorial saved as finished so it stays out of the way, and again with
// its counters set back. The rest of the save carries over.
class TutorialStepsTest : public ::testing::Test {
protected:
    // Declared before game, so the store outlives the player that refers to it.
    TutorialRecordingStore store;
    engine::CapturingAnalyticsClient analytics;
    std::optional<TutorialPlayer> game;

    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning);
        engine::Platform::SetAnalytics(&analytics);
        // A fixed seed makes the random choices the same in each run.
        engine::Random::Seed(5);
        game.emplace(store);
    }
    void TearDown() override {
        // The game closes while the platform still has its store and analytics. The pointers are
        // cleared afterwards because both objects die with the fixture.
        game.reset();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }
    void SaveTutorial(int first, int second) {
        // Replaces the text under this one key and leaves the others alone. A running game does
        // not take it up; the next Launch does.
        store.SetString("TUTORIAL_DATA", "{\"firstPartStep\":" + std::to_string(first) +
                                             ",\"secondPartStep\":" + std::to_string(second) + "}");
    }
    // Cuts down to whole frames: 2.5 s is 50 frames.
    void Seconds(float s) { game->Frames(static_cast<int>(s / TutorialPlayer::kFrame)); }
    UITutorialHint& Hint() const { return *game->Panel("TutorialHint"); }
    // Raises the click directly, without a touch, so no frame passes before the checks that
    // follow.
    void Close(UITutorialHint& hint) { hint.closeButton->onClick.Raise(); }
    void BuildNow(Workshop& workshop) {
        // Paying in the price first makes the build independent of the starting balance.
        Bank::instance().AddCrypto(workshop.info->buildPrice);
        workshop.StartBuilding();
    }
    bool PlayUntilWorking(Robot& robot) {
        // Gives up after 2000 frames, 100 s of game time, so a robot that does not reach its work
        // fails the test instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            if (dynamic_cast<RoboBehaviorWork*>(robot.myBehavior()))
                return true;
            game->Frames(1);
        }
        return false;
    }
    CargoZone& Storage() const { return *StorageZone::instance->cargoZone; }
    // Figures into the storage, then released from it as a tap on a slot would.
    std::vector<Robot*> Release(int count) {
        std::vector<Robot*> robots;
        for (int i = 0; i < count; ++i) {
            Storage().PushCargo();
            const std::size_t before = RobotsRegister::instance->robotsMap.size();
            Storage().PullCargo();
            // The robot is taken from the back of the register, which is right only if the pull
            // added exactly one. An EXPECT is used because ASSERT cannot stand in a function that
            // returns a value.
            EXPECT_EQ(RobotsRegister::instance->robotsMap.size(), before + 1);
            robots.push_back(RobotsRegister::instance->robotsMap.back().get());
        }
        return robots;
    }
};

} // namespace

// The prototype finished before its step began (in the step's delay or before a relaunch).
TEST_F(TutorialStepsTest, TheBuiltStepGoesOnWhenThePrototypeIsAlreadyBuilt) {
    SaveTutorial(13, 3);
    game->Launch();
    BuildNow(game->WorkshopAt(0));
    Seconds(10);
    ASSERT_TRUE(game->WorkshopAt(0).state()->isBuilt);
    // Puts part one back to the step at index 3 while the workshop stays built in the save.
    SaveTutorial(3, 3);
    game->Launch();
    Seconds(2.5f);
    ASSERT_TRUE(Hint().shown());
    EXPECT_EQ(Hint().hintText->text, game->Pipeline(1)->currentStep()->info->stepText);
    Close(Hint());
    EXPECT_EQ(game->Saved().firstPartStep, 4);
}

TEST_F(TutorialStepsTest, TheSecondWorkshopStepGoesOnWhenItIsBuiltOrBeingBuilt) {
    for (const float buildSeconds : {20.0f, 3.0f}) { // finished, and still building at the relaunch
        SCOPED_TRACE(buildSeconds);
        // The second case must not inherit the finished workshop of the first, so the stored
        // values are emptied.
        store.inner = engine::MemoryPreferenceStore();
        SaveTutorial(13, 3);
        game->Launch();
        BuildNow(game->WorkshopAt(1));
        Seconds(buildSeconds);
        SaveTutorial(11, 3);
        game->Launch();
        // Confirms that the relaunch brought the workshop back as built or being built, before the
        // step is judged on it.
        EXPECT_FALSE(game->WorkshopAt(1).IsReadyToBuild());
        Seconds(1.5f);
        ASSERT_TRUE(Hint().shown());
        Close(Hint());
        EXPECT_EQ(game->Saved().firstPartStep, 12);
    }
}

TEST_F(TutorialStepsTest, TheLoaderTheTutorialWakesIsStillAwakeAfterARelaunch) {
    SaveTutorial(4, 3);
    game->Launch();
    Seconds(1);
    UITutorialFakeAction& overlay = *game->Overlay();
    ASSERT_TRUE(overlay.shown());
    overlay.fakeButton->onClick.Raise();
    EXPECT_EQ(game->Saved().firstPartStep, 5);
    // Relaunched with no frame after the press, so the loader's waking must already have been
    // saved by then.
    game->Launch();
    Loader& first = *LoadersRegister::instance->loaders[0];
    EXPECT_TRUE(first.state()->isActive);
    const engine::Transform& t = first.transform();
    // A copy, while t refers to the live transform, so the two differ once the loader has moved.
    const glm::vec3 before = t.position();
    Seconds(3);
    EXPECT_NE(t.position(), before) << "it walks to its source";
}

TEST_F(TutorialStepsTest, ARobotMergedAwayBeforeItCleanedMakesTheNextReleaseCount) {
    SaveTutorial(13, 0);
    game->Launch();
    Seconds(2.5f);
    std::vector<Robot*> released = Release(2);
    // The second released robot goes before it cleans.
    Robot::OnRobotsMergedEvent.Raise(*released[0], *released[1]);
    engine::Ref<Robot> gone(released[1]);
    // Taken off the register before its object is destroyed, so the register is not left with a
    // robot that is gone.
    RobotsRegister::UnregisterRobot(*released[1]);
    game->world->Destroy(released[1]->sceneObject());
    // Time enough for the remaining robot to get to work; one alone must not finish the step.
    Seconds(30);
    EXPECT_FALSE(Hint().shown());
    Robot* third = Release(1)[0];
    ASSERT_TRUE(PlayUntilWorking(*third));
    Seconds(2.5f);
    ASSERT_TRUE(Hint().shown());
    Close(Hint());
    EXPECT_EQ(game->Saved().secondPartStep, 1);
}

TEST_F(TutorialStepsTest, RobotsReleasedInAnEarlierRunCountWhenTheStorageCannotReleaseEnough) {
    SaveTutorial(13, 3);
    game->Launch();
    Release(2);
    Seconds(1);
    SaveTutorial(13, 0);
    game->Launch();
    // The two released robots came back from the save, next to one more that is registered.
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 3u);
    Seconds(40);
    ASSERT_TRUE(Hint().shown()) << "the storage is empty: the two robots out of it count";
    Close(Hint());
    EXPECT_EQ(game->Saved().secondPartStep, 1);
}
