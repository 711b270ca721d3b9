/*
 * Checks how a list of saved robot states is matched to the robots already placed in the world,
 * and what is written back. The restore tests share one order: fill the store with SaveRobots,
 * create the manager, place robots, create the register from them, then step the world once before
 * reading results. States go to placed robots by position in the list; leftover states create
 * robots, and leftover placed robots are removed unless nothing was saved at all. The last test
 * starts from an empty register and brings a robot in through the storage instead.
 */
#include "tests/robots/RobotFixture.h"
#include "tests/support/MessageOf.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class RobotsRegisterTest : public RobotFixture {
protected:
    // The braces evaluate left to right, so the robots are created in the order in which the saved
    // states are dealt out. They stand at x 100 to 102, far from the saved positions of 1 to 5, so
    // a restored position cannot be mistaken for a placed one.
    std::vector<Robot*> PlaceThree() {
        return {&PlaceRobot("R0", {100, 0, 0}), &PlaceRobot("R1", {101, 0, 0}),
                &PlaceRobot("R2", {102, 0, 0})};
    }
    // Reads through RobotsRegister::instance, so a register must exist first. The levels stay in
    // robotsMap order, unsorted, which lets the tests check which robot holds which state.
    std::vector<int> LiveLevels() const {
        std::vector<int> levels;
        for (const auto& r : RobotsRegister::instance->robotsMap)
            levels.push_back(r->state()->level);
        return levels;
    }
};

TEST_F(RobotsRegisterTest, AFreshGameAppliesNothingAndCreatesNothing) {
    MakeManager();
    std::vector<Robot*> placed = PlaceThree();
    RobotsRegister& reg = MakeRegister(placed);
    Steps(1);
    EXPECT_EQ(reg.robotsMap.size(), 3u);
    EXPECT_EQ(reg.startingRobotsCount, 3);
    for (Robot* r : placed)
        EXPECT_TRUE(Is<RoboBehaviorInactive>(*r));
    EXPECT_TRUE(robotsRecord().statesMap->empty()) << "nothing saved until the first change";
}

TEST_F(RobotsRegisterTest, ThreePlacedRobotsAndFiveSavedStatesCreateTwoWalkingRobots) {
    // Each entry is level, isActive and the x of the saved position. Five states against three
    // placed robots leave entries 3 and 4, counted from 0, for robots the register has to create.
    SaveRobots({{2, true, 1}, {1, false, 2}, {3, true, 3}, {4, false, 4}, {1, true, 5}});
    std::vector<int> activated;
    // The storage and the register in either creation order.
    MakeManager();
    StorageZone& storage = world->CreateObject("Storage").AddComponent<StorageZone>();
    // Subscribed before the register is made, so that activations raised during the restore are
    // caught.
    storage.OnRobotActivatedEvent.Subscribe(
        [&](StorageZone&, Robot& r) { activated.push_back(r.state()->level); });
    std::vector<Robot*> placed = PlaceThree();
    // Taken after the placing and before the register, so the difference checked below counts just
    // the writes made by the restore.
    const int saves = counting->saves;
    RobotsRegister& reg = MakeRegister(placed);
    Steps(1);
    ASSERT_EQ(reg.robotsMap.size(), 5u);
    EXPECT_EQ(reg.startingRobotsCount, 3);
    EXPECT_THAT(LiveLevels(), ElementsAre(2, 1, 3, 4, 1));
    EXPECT_TRUE(Is<RoboBehaviorWalk>(*placed[0]));
    EXPECT_TRUE(Is<RoboBehaviorInactive>(*placed[1]));
    EXPECT_EQ(placed[0]->transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(placed[0]->state(), (*robotsRecord().statesMap)[0]) << "the very object the record holds";
    // Entries 3 and 4 were saved at x 4 and 5, hence i + 1. Entry 3 was saved with isActive false
    // and still has to walk.
    for (int i = 3; i < 5; ++i) {
        Robot& made = *reg.robotsMap[static_cast<std::size_t>(i)];
        EXPECT_TRUE(Is<RoboBehaviorWalk>(made)) << "created robots walk whatever isActive says";
        EXPECT_NEAR(made.transform().position().x, static_cast<float>(i + 1), 1e-4f);
        EXPECT_NEAR(made.transform().localEulerAngles().y, 180.0f, 1e-3f);
        ASSERT_EQ(made.visualContainer->childCount(), 1u);
    }
    EXPECT_THAT(activated, ElementsAre(2, 1, 3)) << "each restored placed robot, active or not";
    EXPECT_EQ(counting->saves, saves + 1) << "all created robots in one write";
    EXPECT_THAT(SavedLevels(), ElementsAre(2, 1, 3, 4, 1));
    // 2 + 1 + 3 + 4 + 1 = 11, over placed and created robots alike.
    EXPECT_EQ(RobotsRegister::GetRobotsLevelsSum(), 11);

    // Double registration does not duplicate; a created robot is subscribed once.
    RobotsRegister::RegisterRobot(*placed[0]);
    EXPECT_EQ(reg.robotsMap.size(), 5u);
    const int before = counting->saves;
    reg.robotsMap[4]->NotifyRobotStateChanged();
    Steps(1);
    EXPECT_EQ(counting->saves, before + 1);
}

TEST_F(RobotsRegisterTest, FewerSavedStatesThanPlacedRobotsRemovesTheMergedAwayRobots) {
    SaveRobots({{3, true, 1}, {2, false, 2}});
    MakeManager();
    std::vector<Robot*> placed = PlaceThree();
    RobotsRegister& reg = MakeRegister(placed);
    Steps(1);
    EXPECT_THAT(LiveLevels(), ElementsAre(3, 2)) << "levels kept, not reset to 1";
    EXPECT_EQ(world->Find("R2"), nullptr) << "the surplus placed robot leaves";
    // Two states for three robots: R0 and R1 take them and R2 gets none, so the count drops from
    // the 3 placed to 2.
    EXPECT_EQ(reg.startingRobotsCount, 2);
    EXPECT_THAT(SavedLevels(), ElementsAre(3, 2));
}

TEST_F(RobotsRegisterTest, APlacedRobotSwitchedOffAtTheRestoreTakesItsSavedStateWhenSwitchedOn) {
    SaveRobots({{3, true, 1}, {2, false, 2}});
    engine::CapturingLogSink log;
    MakeManager();
    Robot& on = PlaceRobot("R0", {100, 0, 0});
    engine::SceneObject& offObject = world->CreateObject("R1");
    // Switched off before the robot is built, so its components are added without waking and the
    // restore meets a robot that is not ready to switch behaviour.
    offObject.SetActive(false);
    BuildRobot(offObject);
    Robot& off = *offObject.GetComponent<Robot>();
    // R1 is second in the list, so entry 1, level 2 at x 2, is kept for it while it is off.
    MakeRegister({&on, &off});
    Steps(1);
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    EXPECT_TRUE(Is<RoboBehaviorWalk>(on));
    EXPECT_THAT(LiveLevels(), ElementsAre(3, 2));
    EXPECT_THAT(SavedLevels(), ElementsAre(3, 2)) << "its state keeps its place in the list";
    EXPECT_EQ(MessageOf([&] { off.SetBehavior<RoboBehaviorWalk>(); }),
              "ROBOT (R1): no behaviour RoboBehaviorWalk")
        << "not woken yet: it cannot switch, and the message names the behaviour";

    offObject.SetActive(true);
    Steps(1);
    EXPECT_TRUE(Is<RoboBehaviorInactive>(off));
    EXPECT_EQ(off.transform().position(), glm::vec3(2, 0, 0));
    // Compares pointers, not values: later changes to the robot must land in the object that gets
    // saved.
    EXPECT_EQ(off.state(), (*robotsRecord().statesMap)[1]);
    ASSERT_EQ(off.visualContainer->childCount(), 1u);
    EXPECT_EQ(off.visualContainer->children()[0]->sceneObject().name(), "Skin2");
}

TEST_F(RobotsRegisterTest, OutOfRangeSavedValuesAreMendedWithOneLineEach) {
    SaveRobots({{0, false, 1}, {9, false, 2}, {2, false, 3}});
    // The bad rubbishPerSecond is patched into the stored text before the manager is made. The
    // search text picks out the level 2 entry, the third, as the others have levels 0 and 9. Were
    // it not found, find would give npos and replace would throw std::out_of_range, so the test
    // cannot pass on unedited data.
    store.SetString("ROBOTS_DATA", [&] {
        std::string text = store.GetString("ROBOTS_DATA");
        const std::string last = R"("level":2,"rubbishPerSecond":2)";
        text.replace(text.find(last), last.size(), R"("level":2,"rubbishPerSecond":-4)");
        return text;
    }());
    engine::CapturingLogSink log;
    MakeManager();
    MakeRegister(PlaceThree());
    Steps(1);
    // Level 0 is raised to 1 and level 9 lowered to 5; the third entry keeps level 2 while its
    // rate of -4 becomes 2.
    EXPECT_THAT(LiveLevels(), ElementsAre(1, 5, 2));
    EXPECT_EQ(RobotsRegister::instance->robotsMap[2]->state()->rubbishPerSecond, 2);
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(RobotsRegisterTest, AStorageReleaseBringsAWalkingRegisteredRobotOnTheFiguresSpot) {
    MakeManager();
    engine::SceneObject& figure = world->CreateTemplateObject("Figure");
    figure.AddComponent<Cargo>();
    engine::SceneObject& zoneObject = world->CreateObject("RobotStorage");
    // Kept off until the slot, the figure template and the pool size are set, so the zone first
    // wakes with its setup complete.
    zoneObject.SetActive(false);
    engine::SceneObject& slotObject = world->CreateObject("Slot0", &zoneObject.transform());
    slotObject.transform().SetPosition({7, 0, 2});
    RoboSlot& slot = slotObject.AddComponent<RoboSlot>();
    CargoZone& zone = zoneObject.AddComponentWith<CargoZone>([&](CargoZone& z) {
        z._id = "robot_storage";
        z.slots = {engine::Ref<CargoSlot>(&slot)};
        z.cargoTemplates = {engine::TemplateRef{engine::Ref<engine::SceneObject>(&figure)}};
        z.poolCount = 1;
    });
    zoneObject.SetActive(true);
    StorageZone& storage = world->CreateObject("Storage").AddComponentWith<StorageZone>([&](StorageZone& s) {
        s.cargoZone = &zone;
        s.robotTemplate = engine::TemplateRef{engine::Ref<engine::SceneObject>(robotTemplate)};
    });
    RobotsRegister& reg = MakeRegister({});
    Steps(1);
    zone.PushCargo();
    std::vector<Robot*> released;
    storage.OnRobotActivatedEvent.Subscribe([&](StorageZone&, Robot& r) { released.push_back(&r); });
    // The click is only queued here and takes effect in the next step. PushCargo has to come
    // first, since the click releases a figure that is already in the slot.
    world->QueuePointer(slotObject, engine::PointerPhase::Click, {});
    Steps(1);
    ASSERT_EQ(released.size(), 1u);
    Robot& robot = *released[0];
    EXPECT_TRUE(Is<RoboBehaviorWalk>(robot));
    EXPECT_EQ(robot.transform().position(), glm::vec3(7, 0, 2));
    ASSERT_EQ(reg.robotsMap.size(), 1u);
    EXPECT_EQ(reg.robotsMap[0].get(), &robot);
    EXPECT_THAT(SavedLevels(), ElementsAre(1));
    EXPECT_TRUE(zone.isEmpty());
}

} // namespace
