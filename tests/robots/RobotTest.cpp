/*
 * Drives one robot through taps, holds, walking, cleaning and levelling in a simulated world that
 * moves only when stepped. Each test makes the manager first, then the zones, map and robots it
 * needs, changes the behaviour by touch or directly, and lets time pass. A walking robot claims a
 * pile, works until it is emptied and walks on, so the checks read the pile's busy flag and fill
 * as well as the robot.
 */
#include "tests/robots/RobotFixture.h"

#include <gmock/gmock.h>

using Kelvane::Tools::BigNumber;
using ::testing::ElementsAre;

namespace {

class RobotTest : public RobotFixture {};

TEST_F(RobotTest, AFreshRobotStandsInactiveAtLevelOneWithoutItsBadge) {
    MakeManager();
    Robot& robot = PlaceRobot("Robot", {2, 0, 3});
    EXPECT_TRUE(Is<RoboBehaviorInactive>(robot));
    EXPECT_EQ(robot.state()->level, 1);
    EXPECT_EQ(robot.state()->rubbishPerSecond, 1);
    EXPECT_FALSE(robot.state()->isActive);
    EXPECT_EQ(robot.state()->lastPosition, glm::vec3(2, 0, 3));
    EXPECT_FALSE(robot.sceneObject().FindChild("Badge")->activeSelf());
    EXPECT_EQ(robot.focusableTransform(), &robot.transform());
}

TEST_F(RobotTest, ATapUnderTheHoldTimeActivatesAndAHoldGrabs) {
    MakeManager();
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    int activated = 0;
    robot.OnRobotActivatedEvent.Subscribe([&](Robot&) { ++activated; });
    engine::CapturingLogSink log;

    Press(robot);
    // Two steps of 0.05 s hold the finger for 0.1 s, short of the hold time, so the release counts
    // as a tap.
    Steps(2, 0.05f);
    Release(robot);
    Steps(1, 0.05f);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot));
    EXPECT_EQ(activated, 1);
    EXPECT_THAT(freezes, ElementsAre(true, false, false)) << "frozen from the press until the release";
    EXPECT_TRUE(log.Contains("ROBOT (Robot): new behavior entered - RoboBehaviorWalk"));
    EXPECT_TRUE(robot.sceneObject().FindChild("Badge")->activeSelf());
    // Another 0.5 s is longer than the hold, so a timer left running by the release would show up
    // as a grab.
    Steps(5, 0.1f);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot)) << "the stopped timer never grabs";

    // A hold on an inactive robot grabs it; dropped without a partner it glides back and is inactive again.
    Robot& other = PlaceRobot("Other", {5, 0, 0});
    int otherActivated = 0;
    other.OnRobotActivatedEvent.Subscribe([&](Robot&) { ++otherActivated; });
    Grab(other);
    ASSERT_TRUE(Is<RoboBehaviorGrabbed>(other));
    EXPECT_TRUE(other.isGrabbed());
    EXPECT_EQ(otherActivated, 1);
    other.transform().SetPosition({8, 0, 0});
    Release(other);
    Steps(1);
    EXPECT_FALSE(other.isGrabbed());
    Steps(40);
    EXPECT_TRUE(Is<RoboBehaviorInactive>(other));
    EXPECT_LE(glm::distance(other.transform().position(), glm::vec3(5, 0, 0)), 0.1f);
}

TEST_F(RobotTest, AReleaseOverAControlStillStopsTheHold) {
    MakeManager();
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    Press(robot);
    Steps(1, 0.05f);
    // The hook stays replaced for the rest of the test, so it covers this release and the second
    // press below. The first press came before it and did start a hold.
    ProductionHooks::pointerOverControl = [] { return true; };
    Release(robot);
    Steps(5, 0.1f);
    EXPECT_TRUE(Is<RoboBehaviorInactive>(robot))
        << "no grab with no finger down, and the guarded click does nothing";
    EXPECT_EQ(freezes.back(), false) << "the map is not left frozen";
    // A press over a control does not start a hold.
    Press(robot);
    Steps(5, 0.1f);
    EXPECT_TRUE(Is<RoboBehaviorInactive>(robot));
}

TEST_F(RobotTest, AWalkingRobotCleansTheNearestPileAndWalksOn) {
    MakeManager();
    // The nearer pile, at x = 2, is second in the list, so taking the first entry instead of the
    // nearest would fail. Each pile holds 5 and pays 9.
    RubbishZone& zone = PlacedZone("Zone", {{4, 0, 0}, {2, 0, 0}}, 5, 9);
    MakeMap({&zone});
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    RobotsRegister& reg = MakeRegister({&robot});
    Steps(1);
    robot.state()->rubbishPerSecond = 2;
    robot.ActivateByTutorual();
    Rubbish* near = Piles(zone)[1];
    auto* walk = robot.GetBehavior<RoboBehaviorWalk>();
    // No step runs between activation and this check, so entering the walk must choose and claim
    // the pile at once. That is why the zone and map are set up earlier.
    ASSERT_EQ(walk->targetRubbish(), near);
    EXPECT_TRUE(near->state().isBusy);

    int guard = 0;
    while (!Is<RoboBehaviorWork>(robot) && guard++ < 50)
        Steps(1);
    ASSERT_TRUE(Is<RoboBehaviorWork>(robot));
    EXPECT_EQ(robot.targetRubbish(), near);
    EXPECT_TRUE(robot.state()->isActive);
    EXPECT_EQ(robot.state()->lastPosition, robot.transform().position());
    EXPECT_THAT(store.GetString("ROBOTS_DATA"), ::testing::HasSubstr(R"("isActive":true)"))
        << "starting to clean saves the robots";

    // 5 at rate 2: three cleans, the third pays and sends the robot walking to the next pile.
    const BigNumber before = Crypto();
    auto* work = robot.GetBehavior<RoboBehaviorWork>();
    // Clears the part of a second already built up, so the count of cleans starts from zero. The
    // fill then goes 5, 3, 1, -1: the last value is not clamped to 0.
    work->timer = 0;
    std::vector<int> amounts;
    near->OnStateChangedEvent.Subscribe([&](Rubbish& r) { amounts.push_back(r.state().filledAmount); });
    Steps(20);
    EXPECT_THAT(amounts, ElementsAre(3, 1));
    Steps(12);
    EXPECT_THAT(amounts, ElementsAre(3, 1, -1));
    EXPECT_EQ(Crypto(), before + BigNumber(9));
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot));
    EXPECT_EQ(walk->targetRubbish(), Piles(zone)[0]);
    EXPECT_EQ(reg.robotsMap.size(), 1u);
}

TEST_F(RobotTest, ALongFrameCleansOncePerWholeSecondAndKeepsTheRemainder) {
    MakeManager();
    RubbishZone& zone = PlacedZone("Zone", {{0, 0, 0}}, 100);
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    Rubbish& pile = *Piles(zone)[0];
    robot.TakeRubbish(pile);
    auto* work = robot.SetBehavior<RoboBehaviorWork>();
    // The timer counts up: 0.2 + 2.5 = 2.7 holds two whole seconds, so at rate 1 the pile drops
    // from 100 to 98 and 0.7 is carried into the next frame.
    work->timer = 0.2f;
    world->Step(2.5f);
    EXPECT_EQ(pile.state().filledAmount, 98);
    EXPECT_NEAR(work->timer, 0.7f, 1e-5f);

    // Unless the first clean empties the pile: then it walks, and the rest of the frame cleans nothing.
    RubbishZone& small = PlacedZone("Small", {{1, 0, 0}, {2, 0, 0}}, 1);
    robot.SetBehavior<RoboBehaviorIdle>();
    robot.TakeRubbish(*Piles(small)[0]);
    work = robot.SetBehavior<RoboBehaviorWork>();
    work->timer = 0.2f;
    world->Step(2.5f);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot));
    EXPECT_EQ(Piles(small).size(), 1u);
    // With the first pile gone, index 0 is the one at x = 2. Its untouched fill of 1 shows that
    // the frame's second whole second was not spent on it.
    EXPECT_EQ(Piles(small)[0]->state().filledAmount, 1);
}

TEST_F(RobotTest, WithNoFreePileTheRobotWaitsAndLooksAgainWhenOneIsFreedOrASecondLater) {
    MakeManager();
    RubbishZone& zone = PlacedZone("Zone", {{3, 0, 0}});
    MakeMap({&zone});
    Rubbish& pile = *Piles(zone)[0];
    pile.SetClaimed(true);
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    robot.SetBehavior<RoboBehaviorWalk>();
    auto* walk = robot.GetBehavior<RoboBehaviorWalk>();
    EXPECT_EQ(walk->targetRubbish(), nullptr);
    Steps(3);
    EXPECT_EQ(walk->targetRubbish(), nullptr);
    pile.SetClaimed(false);
    Steps(1);
    EXPECT_EQ(walk->targetRubbish(), &pile) << "a dropped claim is noticed at once";

    // A pile that appears without a claim being dropped (a zone laid out later) is found within a second.
    walk->Exit();
    // Leaving the walk drops its own claim, so the pile is claimed again only after Exit; done
    // earlier, it would be free when Enter searches. Both are called directly, so Walk remains the
    // robot's current behaviour.
    pile.SetClaimed(true);
    walk->Enter();
    RubbishZone& later = PlacedZone("Later", {{9, 0, 0}});
    MakeMap({&later});
    Steps(5);
    EXPECT_EQ(walk->targetRubbish(), nullptr) << "no search every frame";
    Steps(6);
    EXPECT_EQ(walk->targetRubbish(), Piles(later)[0]);

    // A target removed meanwhile sends it back to looking.
    world->Destroy(Piles(later)[0]->sceneObject());
    Steps(2);
    EXPECT_EQ(walk->targetRubbish(), nullptr);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot));
}

TEST_F(RobotTest, ClaimsNeverOutliveTheWalkTheGrabOrTheRobot) {
    MakeManager();
    // At 30 and 40 units the piles are far enough off that the robot is still on its way when it
    // is grabbed, and again when it is destroyed.
    RubbishZone& zone = PlacedZone("Zone", {{30, 0, 0}, {40, 0, 0}});
    MakeMap({&zone});
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    robot.SetBehavior<RoboBehaviorWalk>();
    Rubbish& first = *Piles(zone)[0];
    ASSERT_TRUE(first.state().isBusy);
    Grab(robot);
    ASSERT_TRUE(Is<RoboBehaviorGrabbed>(robot));
    EXPECT_FALSE(first.state().isBusy) << "a robot grabbed while walking leaves its target free";

    Release(robot);
    Steps(2);
    ASSERT_TRUE(Is<RoboBehaviorWalk>(robot));
    ASSERT_TRUE(first.state().isBusy);
    world->Destroy(robot.sceneObject());
    Steps(1);
    EXPECT_FALSE(first.state().isBusy);
}

TEST_F(RobotTest, LevelUpChangesSkinRateAndBadgeAndReportsProgress) {
    MakeManager();
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    MakeRegister({&robot});
    Steps(1);
    EXPECT_EQ(ProductionHooks::RobotsLevelSum(), 1) << "the register installs the level sum";
    robot.LevelUp();
    EXPECT_EQ(robot.state()->level, 2);
    EXPECT_EQ(robot.state()->rubbishPerSecond, 2);
    auto* badge = robot.sceneObject().FindChild("Badge")->GetComponent<WidgetRobotLevel>();
    EXPECT_EQ(badge->textLevel, "2");
    EXPECT_EQ(badge->imageBack, "l2");
    Steps(1);
    engine::Transform& visuals = *robot.visualContainer;
    ASSERT_EQ(visuals.childCount(), 1u);
    EXPECT_EQ(visuals.GetChild(0)->sceneObject().name(), "Skin2");
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back().name, "progress");
    EXPECT_THAT(SavedLevels(), ElementsAre(2)) << "the new level is saved";

    // Three more calls go from level 2 to 5, the top level. One further call leaves it at 5 and
    // logs one error, caught by a sink created just before it.
    for (int i = 0; i < 3; ++i)
        robot.LevelUp();
    EXPECT_EQ(badge->imageBack, "l4") << "level 5 is beyond the five images: the last one";
    engine::CapturingLogSink log;
    robot.LevelUp();
    EXPECT_EQ(robot.state()->level, 5);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(RobotTest, TheSkinPlaysTheBehaviourAndTheArrowGoesOnActivation) {
    MakeManager();
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    engine::SceneObject& arrowObject = world->CreateObject("Arrow");
    arrowObject.AddComponentWith<RoboArrow>([&](RoboArrow& a) { a.myRobot = &robot; });
    // The mapping is asked of behaviours the robot has but has not entered. A grabbed robot maps
    // to the same skin state as an inactive one.
    EXPECT_EQ(RobotSkin::StateOf(*robot.GetBehavior<RoboBehaviorWork>()), RobotSkin::WORK);
    EXPECT_EQ(RobotSkin::StateOf(*robot.GetBehavior<RoboBehaviorGrabbed>()), RobotSkin::INACTIVE);
    EXPECT_EQ(RobotSkin::StateOf(*robot.GetBehavior<RoboBehaviorIdle>()), RobotSkin::IDLE);
    robot.SetBehavior<RoboBehaviorWalk>();
    Steps(1);
    EXPECT_EQ(world->Find("Arrow"), nullptr);
}

} // namespace
