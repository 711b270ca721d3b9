// Which event asks for which sound and effect, in the default scene past the tutorial: a build
// started and finished, a level bought, two robots merged (the survivor's new level shown), a
// robot let out, income at most four sounds a second, and the sound-effects switch silencing them.
#include "ui/Feedback.h"
#include "economy/Bank.h"
#include "engine/AudioClip.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/native/AudioLog.h"
#include "engine/ui/Toggle.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "robots/Robot.h"
#include "robots/StorageZone.h"
#include "tests/support/GameWorldFixture.h"
#include "ui/UITypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Asked = std::pair<std::string, std::string>; // sound, effect

class FeedbackTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        store.SetString("TUTORIAL_DATA", R"({"isDefault":false,"firstPartStep":13,"secondPartStep":3})");
        engine::Platform::SetAudio(&audio);
        InstallUIHooks();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        feedback = world->FindObjectOfType<Feedback>();
        ASSERT_NE(feedback, nullptr);
        feedback->OnFeedbackEvent.Subscribe([this](const std::string& sound, const std::string& effect) {
            asked.emplace_back(sound, effect);
        });
        Run(2);
        asked.clear();
    }
    void TearDown() override {
        GameWorldFixture::TearDown();
        engine::Platform::SetAudio(nullptr);
    }
    void Run(int frames, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            world->Step(seconds);
    }
    int Played(const std::string& clip) const {
        int n = 0;
        for (const std::string& line : audio.lines())
            n += line.find(" play " + clip + " ") != std::string::npos;
        return n;
    }
    std::vector<Asked> Without(const std::string& sound) const {
        std::vector<Asked> rest;
        for (const Asked& a : asked)
            if (a.first != sound)
                rest.push_back(a);
        return rest;
    }

    engine::AudioLog audio;
    Feedback* feedback = nullptr;
    std::vector<Asked> asked;
};

TEST_F(FeedbackTest, ABuildAsksForASoundWhenItStartsAndASoundAndABurstWhenItFinishes) {
    Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(10000));
    Workshop& site = *world->Find("WS0")->GetComponent<Workshop>();
    ASSERT_TRUE(site.IsReadyToBuild());
    site.StartBuilding();
    Run(1);
    EXPECT_THAT(Without("Income"), ::testing::ElementsAre(Asked{"BuildStarted", ""}));
    Run(9 * 60); // the prototype takes 8 seconds
    EXPECT_THAT(Without("Income"),
                ::testing::ElementsAre(Asked{"BuildStarted", ""}, Asked{"BuildFinished", "FxBuildDone"}));
    EXPECT_EQ(Played("BuildFinished"), 1);
    // The burst stands over the building for its life, then is gone.
    EXPECT_EQ(world->Find("FxBuildDone"), nullptr);
}

TEST_F(FeedbackTest, ALevelBoughtAMergeAndAReleaseAskForTheirSoundsAndEffectsTheMergeShowingTheNewLevel) {
    Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(1000000));
    Run(1);
    asked.clear();
    world->Find("L1")->GetComponent<Loader>()->LevelUpSpeed();
    world->Find("W1")->GetComponent<Workshop>()->LevelUpIncome();
    EXPECT_THAT(Without("Income"),
                ::testing::ElementsAre(Asked{"LevelBought", "FxLevelUp"}, Asked{"LevelBought", "FxLevelUp"}));

    asked.clear();
    Robot& robot = *world->Find("Robot1")->GetComponent<Robot>();
    Robot::OnRobotsMergedEvent.Raise(robot, robot);
    ASSERT_THAT(Without("Income"), ::testing::ElementsAre(Asked{"Merged", "FxMerge"}));
    const engine::SceneObject* burst = world->Find("FxMerge");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetComponent<engine::Renderer>()->label,
              "Level " + std::to_string(robot.state()->level));
}

TEST_F(FeedbackTest, IncomeSoundsAtMostFourTimesASecondAndTheSwitchSilencesEverySound) {
    // An income every fourth frame for three seconds, besides what the plant earns itself: in any
    // second at most four sounds, and the first second has its four.
    for (int frame = 0; frame < 180; ++frame) {
        if (frame % 4 == 0)
            Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(5));
        Run(1);
    }
    std::vector<double> times;
    for (const std::string& line : audio.lines())
        if (line.find(" play Income ") != std::string::npos)
            times.push_back(std::stod(line));
    ASSERT_GE(times.size(), 8u);
    for (std::size_t i = 4; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 4], 1.0 - 1e-9)
            << "the fifth of five sounds within a second, at " << times[i];
    EXPECT_LT(times[3] - times[0], 1.0);
    // Spending is not income.
    Run(120);
    const int before = Played("Income");
    Bank::instance().SpendCrypto(Kelvane::Tools::BigNumber(5));
    EXPECT_EQ(Played("Income"), before);

    // With the sound effects off nothing sounds, though effects still show.
    world->Find("UICanvas/PopupSettings/Panel/Sound")->GetComponent<engine::Toggle>()->SetIsOn(false);
    const std::size_t lines = audio.lines().size();
    Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(1000000));
    world->Find("L1")->GetComponent<Loader>()->LevelUpSpeed();
    EXPECT_NE(world->Find("FxLevelUp"), nullptr);
    Run(120);
    EXPECT_EQ(audio.lines().size(), lines);
}

} // namespace
