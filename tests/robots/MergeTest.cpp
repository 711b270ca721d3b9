/*
 * Drops one robot on another and checks when the two merge, when they refuse, and how the dragged
 * one gets back to walking. The cases place robots, build the register and hold a robot through
 * queued pointer events, which take effect as the world steps. The partner is handed straight to
 * the detector, so nothing here depends on two volumes really overlapping. A release followed by a
 * step then settles the drop.
 */
#include "tests/robots/RobotFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class MergeTest : public RobotFixture {
protected:
    // Two robots of `level` in the register; the first is grabbed and held over the second.
    std::pair<Robot*, Robot*> GrabbedOverPartner(int level) {
        // The third robot takes no part in the drag. It shows that an unrelated robot keeps its
        // level and still counts in the level sum and the save, although it is saved as inactive.
        SaveRobots({{level, true, 0}, {level, true, 6}, {1, false, 12}});
        MakeManager();
        Robot& dragged = PlaceRobot("Dragged", {0, 0, 0});
        Robot& partner = PlaceRobot("Partner", {6, 0, 0});
        Robot& third = PlaceRobot("Third", {12, 0, 0});
        MakeRegister({&dragged, &partner, &third});
        Steps(1);
        Grab(dragged);
        EXPECT_TRUE(dragged.isGrabbed());
        // Half a unit short of the partner at 6, so a later position check can tell the drop point
        // from where either robot started.
        dragged.transform().SetPosition({5.5f, 0, 0});
        dragged.roboDetector()->HandleEnter(partner);
        return {&dragged, &partner};
    }
};

TEST_F(MergeTest, DroppingALevelTwoRobotOnAnotherMergesThemIntoOneLevelThreeRobot) {
    auto [dragged, partner] = GrabbedOverPartner(2);
    ASSERT_TRUE(dragged->readyToMerge());
    std::vector<std::string> order;
    partner->OnDestroyedEvent.Subscribe(
        [&](Kelvane::Utils::IPoolMonoObject&) { order.push_back("partner gone"); });
    // The event is static and this handler captures locals by reference, so it has to be cleared
    // before the test returns; a later merge would otherwise call into dead variables.
    Robot::OnRobotsMergedEvent.Subscribe([&](Robot& survivor, Robot& removed) {
        order.push_back("merged " + survivor.name() + " " + removed.name() + " progress " +
                        std::to_string(analytics.events.size()));
    });
    // Both counts are taken after the grab, so the differences below come from the drop alone.
    const std::size_t eventsBefore = analytics.events.size();
    const int savesBefore = counting->saves;
    Release(*dragged);
    Steps(1);
    Robot::OnRobotsMergedEvent.Clear();

    // With 7 events before the drop, the first entry must end in 8: progress is recorded, then the
    // merge is announced, and only then is the partner destroyed.
    EXPECT_THAT(order, ElementsAre("merged Dragged Partner progress " + std::to_string(eventsBefore + 1),
                                   "partner gone"));
    EXPECT_EQ(dragged->state()->level, 3);
    EXPECT_EQ(dragged->state()->rubbishPerSecond, 3);
    EXPECT_EQ(RobotsRegister::instance->robotsMap.size(), 2u);
    // The robots started at 2 + 2 + 1 and end at 3 + 1.
    EXPECT_EQ(RobotsRegister::GetRobotsLevelsSum(), 4);
    EXPECT_THAT(analytics.events.back().parameters,
                ElementsAre(std::pair<std::string, std::string>{"level_sum", "4"},
                            std::pair<std::string, std::string>{"status", "robot_level_increased"}));
    // One write holds the merge: the survivor at its new level and the partner gone.
    EXPECT_EQ(counting->saves, savesBefore + 1);
    EXPECT_THAT(SavedLevels(), ElementsAre(3, 1));
    EXPECT_LE(glm::distance(dragged->transform().position(), glm::vec3(5.5f, 0, 0)), 1e-4f)
        << "the survivor stays at the drop point";
    EXPECT_EQ(freezes.back(), false);

    // The step after the release already took 0.1 s, so this reaches 0.9 s and the next three
    // steps reach 1.2 s, one check on each side of the wait.
    Steps(8);
    EXPECT_TRUE(Is<RoboBehaviorGrabbed>(*dragged)) << "it waits 1.0 s of game time";
    Steps(3);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(*dragged));
}

TEST_F(MergeTest, LevelFiveRobotsDoNotMergeAndTheDraggedOneWalksASecondLater) {
    auto [dragged, partner] = GrabbedOverPartner(5);
    // Created after the grab, so it holds only what is logged from the drop onwards.
    engine::CapturingLogSink log;
    Release(*dragged);
    Steps(1);
    EXPECT_THAT(log.Errors(), ElementsAre("You cannot merge robots higher 5 level."));
    EXPECT_EQ(dragged->state()->level, 5);
    EXPECT_EQ(partner->state()->level, 5);
    EXPECT_EQ(RobotsRegister::instance->robotsMap.size(), 3u);
    Steps(11);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(*dragged));
    EXPECT_LE(glm::distance(dragged->transform().position(), glm::vec3(5.5f, 0, 0)), 0.5f);
}

TEST_F(MergeTest, APartnerOfAnotherLevelOrTheRobotItselfIsNeverRemembered) {
    MakeManager();
    Robot& a = PlaceRobot("A", {0, 0, 0});
    Robot& b = PlaceRobot("B", {1, 0, 0});
    // Only the level keeps these two apart; setting it back to 1 further down makes the same pair
    // fit.
    b.state()->level = 2;
    MakeRegister({&a, &b});
    Steps(1);
    a.roboDetector()->HandleEnter(b);
    EXPECT_FALSE(a.readyToMerge()) << "not grabbed";
    Grab(a);
    a.roboDetector()->HandleEnter(b);
    EXPECT_FALSE(a.readyToMerge()) << "another level";
    a.roboDetector()->HandleEnter(a);
    EXPECT_FALSE(a.readyToMerge()) << "itself";
    b.state()->level = 1;
    a.roboDetector()->HandleStay(b);
    EXPECT_TRUE(a.readyToMerge()) << "a stay counts as an enter while no partner is known";
    a.roboDetector()->HandleExit(a);
    EXPECT_TRUE(a.readyToMerge()) << "its own volume leaving changes nothing";
    a.roboDetector()->HandleExit(b);
    EXPECT_FALSE(a.readyToMerge());
    a.roboDetector()->HandleEnter(b);
    // The partner is remembered again at this point, so the check shows that a destroyed robot
    // does not linger in the detector.
    world->Destroy(b.sceneObject());
    Steps(1);
    EXPECT_EQ(a.roboDetector()->robotToMerge(), nullptr);
}

TEST_F(MergeTest, ADropWithoutPartnerGlidesBackAndAWorkingRobotWalksAgain) {
    MakeManager();
    RubbishZone& zone = PlacedZone("Zone", {{0, 0, 0}}, 100);
    MakeMap({&zone});
    Robot& robot = PlaceRobot("Robot", {0, 0, 0});
    MakeRegister({&robot});
    Steps(1);
    robot.SetBehavior<RoboBehaviorWalk>();
    Steps(3);
    ASSERT_TRUE(Is<RoboBehaviorWork>(robot));
    Rubbish& pile = *Piles(zone)[0];
    Grab(robot);
    ASSERT_TRUE(Is<RoboBehaviorGrabbed>(robot));
    // Grabbing a robot at work gives up its claim on the pile.
    EXPECT_FALSE(pile.state().isBusy);
    robot.transform().SetPosition({4, 0, 0});
    Release(robot);
    Steps(1);
    auto* grabbed = robot.GetBehavior<RoboBehaviorGrabbed>();
    EXPECT_TRUE(grabbed->isReturning());
    // A press while gliding back is ignored.
    Press(robot);
    // This is the same 0.25 s hold that Grab uses, so it would grab the robot if it were not
    // gliding back.
    Steps(5, 0.05f);
    Release(robot);
    Steps(40);
    EXPECT_TRUE(Is<RoboBehaviorWork>(robot)) << "walked again, claimed the pile and cleans";
    EXPECT_LE(glm::distance(robot.transform().position(), glm::vec3(0, 0, 0)), 0.2f);
}

TEST_F(MergeTest, ASecondGrabDuringTheWaitAfterAMergeReturnsToWalking) {
    // The merge removes the partner, so only the dragged robot is used after the release.
    auto [dragged, partner] = GrabbedOverPartner(1);
    Release(*dragged);
    Steps(2);
    ASSERT_EQ(dragged->state()->level, 2);
    // A tap during the wait neither drops nor grabs.
    Press(*dragged);
    // The two steps of the tap bring the time since the drop to 0.3 s and the hold below to 0.55
    // s, all inside the 1.0 s wait.
    Steps(1, 0.05f);
    Release(*dragged);
    Steps(1, 0.05f);
    EXPECT_FALSE(dragged->isGrabbed());
    // A hold grabs it again; dropped without a partner it walks, it does not stay grabbed.
    Grab(*dragged);
    EXPECT_TRUE(dragged->isGrabbed());
    Release(*dragged);
    Steps(40);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(*dragged));
    (void)partner;
}

} // namespace
