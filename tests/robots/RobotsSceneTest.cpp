// The robots' whole flow in a scene file, driven by touches through the world's input source: placed
// robots and robots released from storage clear a rubbish zone, two robots merge on the way, and
// restarts from the saved store bring back the same robots, levels and cleared count.
#include "core/CargoZoneData.h"
#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "core/RobotsData.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/CargoZone.h"
#include "production/ProductionHooks.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/Rubbish.h"
#include "robots/RubbishZone.h"
#include "robots/StorageZone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace Kelvane::Tools {
inline void PrintTo(const BigNumber& number, std::ostream* os) {
    *os << number.ToString("FULL");
}
} // namespace Kelvane::Tools

namespace {

class RobotsSceneTest : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    std::optional<engine::AssetLibrary> assets;
    std::optional<engine::World> world;
    // The scene file as it is, unless a test launches an edited copy.
    std::optional<std::string> sceneText;

    static nlohmann::ordered_json SceneJson() {
        std::ifstream in(IDLE_TEST_DATA "/robots_scene.json");
        return nlohmann::ordered_json::parse(in);
    }

    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning); // the walk logs every frame
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        engine::Random::Seed(77);
        Start();
    }
    void TearDown() override {
        Stop();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }
    void Start() {
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        Bank::ResetInstance();
        world.emplace();
        assets.emplace();
        if (sceneText)
            engine::SceneLoader::LoadText(*world, *assets, *sceneText, "robots_scene.json", IDLE_TEST_DATA);
        else
            engine::SceneLoader::LoadFile(*world, *assets, IDLE_TEST_DATA "/robots_scene.json");
        Steps(2);
    }
    void Stop() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
    }
    void Restart() {
        Stop();
        Start();
    }

    void Steps(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            world->Step(dt);
    }
    glm::vec2 Screen(glm::vec3 at) const {
        const glm::vec3 s = engine::Camera::main(*world)->WorldToScreenPoint(at);
        return {s.x, s.y};
    }
    void Tap(glm::vec3 at) {
        world->input().source().FingerDown(0, Screen(at));
        Steps(1);
        world->input().source().FingerUp(0, Screen(at));
        Steps(2);
    }
    // Holds a finger on `from`, drags it to `to`, and lifts it there.
    void DragRobot(glm::vec3 from, glm::vec3 to) {
        world->input().source().FingerDown(0, Screen(from));
        Steps(5); // past the hold time
        for (int i = 1; i <= 10; ++i) {
            const glm::vec3 p = from + (to - from) * (static_cast<float>(i) / 10.0f);
            world->input().source().FingerMove(0, Screen(p));
            Steps(1);
        }
        Steps(2);
        world->input().source().FingerUp(0, Screen(to));
        Steps(1);
    }

    Robot* Named(const std::string& name) const {
        engine::SceneObject* o = world->Find(name);
        return o ? o->GetComponent<Robot>() : nullptr;
    }
    std::vector<int> Levels() const {
        std::vector<int> levels;
        for (const auto& r : RobotsRegister::instance->robotsMap)
            levels.push_back(r->state()->level);
        std::sort(levels.begin(), levels.end());
        return levels;
    }
    int Cleared() const { return GameManager::instance->gameStorage->rubbishData.rubbishCleared; }
    int PilesLeft() const {
        int left = 0;
        for (const auto& p : world->Find("Zone")->GetComponent<RubbishZone>()->rubbishPool())
            left += p.alive() && !p->state().wasCleaned();
        return left;
    }
    template <class T> static bool Is(const Robot& r) {
        const auto* behavior = r.myBehavior();
        return behavior && typeid(*behavior) == typeid(T);
    }
    CargoZone& Storage() const { return *world->Find("RobotStorage")->GetComponent<CargoZone>(); }
    int SavedStorageCount() const {
        CargoZoneData saved;
        saved.LoadFromJson(store.GetString("CARGO_ZONE_DATA"));
        return saved.GetState("robot_storage")->cargoAmount;
    }
};

TEST_F(RobotsSceneTest, TouchesReleaseTapAndMergeRobotsThatClearTheZoneAndRestartsKeepEverything) {
    ASSERT_EQ(PilesLeft(), 8) << "2 rows of 4 cells";
    auto& storage = *world->Find("RobotStorage")->GetComponent<CargoZone>();
    storage.PushCargo();
    storage.PushCargo();
    Restart(); // the storage count is saved; a restart brings both figures back
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 2u);

    // A tap on a filled storage slot releases a walking robot on its spot.
    Tap(world->Find("RobotStorage/Slot1")->transform().position());
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 3u);
    Robot& released = *RobotsRegister::instance->robotsMap[2];
    EXPECT_TRUE(Is<RoboBehaviorWalk>(released));

    Steps(200); // 10 s: it cleans on its own
    const int clearedBeforeMerge = Cleared();
    EXPECT_GE(clearedBeforeMerge, 1);
    Restart(); // mid-way: same robots, same count
    EXPECT_EQ(Levels(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Cleared(), clearedBeforeMerge);
    EXPECT_EQ(PilesLeft(), 8 - clearedBeforeMerge) << "the cleared cells stay empty";

    // Robot2 dragged onto Robot1 (both still inactive, level 1): one level-2 robot at the drop point.
    Robot* r1 = Named("Robot1");
    Robot* r2 = Named("Robot2");
    ASSERT_TRUE(r1 && r2);
    ASSERT_TRUE(Is<RoboBehaviorInactive>(*r1));
    int merges = 0;
    Robot::OnRobotsMergedEvent.Subscribe(this, [&](Robot&, Robot&) { ++merges; });
    DragRobot(r2->transform().position(), r1->transform().position());
    Robot::OnRobotsMergedEvent.UnsubscribeAll(this);
    ASSERT_EQ(merges, 1);
    EXPECT_EQ(Named("Robot1"), nullptr);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2}));

    Restart(); // right after the merge
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2}));
    EXPECT_EQ(RobotsRegister::GetRobotsLevelsSum(), 3);
    for (const auto& r : RobotsRegister::instance->robotsMap) {
        if (r->state()->level == 2) {
            EXPECT_TRUE(Is<RoboBehaviorWalk>(*r)) << "the survivor was to walk a second after the merge";
        }
    }

    const BigNumber cryptoBefore = Bank::instance().cryptoValue();
    const int clearedBefore = Cleared();
    // A tap wakes any robot still inactive; all piles get cleared.
    for (const auto& r : RobotsRegister::instance->robotsMap)
        if (Is<RoboBehaviorInactive>(*r))
            Tap(r->transform().position());
    int guard = 0;
    while (PilesLeft() > 0 && guard++ < 2000)
        Steps(1, 0.1f);
    EXPECT_EQ(PilesLeft(), 0);
    EXPECT_EQ(Cleared(), 8);
    EXPECT_EQ(Bank::instance().cryptoValue(), cryptoBefore + BigNumber((8 - clearedBefore) * 10))
        << "each pile's income once";

    Restart();
    // Across all the restarts: the starting 1000 and each pile's 10, nothing shrunk on the way (1020
    // saved as its short pair alone came back as 1000).
    EXPECT_EQ(Bank::instance().cryptoValue(), BigNumber(1000 + 8 * 10));
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Cleared(), 8);
    EXPECT_EQ(PilesLeft(), 0);
}

TEST_F(RobotsSceneTest, AHeldRobotSitsUnderTheFingerSoADropOnThePartnerMergesWhateverTheCameraTilt) {
    Robot* r1 = Named("Robot1");
    Robot* r2 = Named("Robot2");
    ASSERT_TRUE(r1 && r2);
    auto& src = world->input().source();
    src.FingerDown(0, Screen(r2->transform().position()));
    Steps(5);
    ASSERT_TRUE(r2->isGrabbed());
    // Near the partner's middle, not on it: the robot follows the finger exactly.
    const glm::vec3 onPartner = r1->transform().position() + glm::vec3(0.3f, 0, -0.2f);
    src.FingerMove(0, Screen(onPartner));
    Steps(2);
    EXPECT_LE(glm::distance(r2->transform().position(), onPartner), 1e-3f);
    EXPECT_TRUE(r2->readyToMerge()) << "the robot under the finger is the partner";
    src.FingerUp(0, Screen(onPartner));
    Steps(1);
    EXPECT_EQ(Named("Robot1"), nullptr);
    EXPECT_EQ(r2->state()->level, 2);

    // A camera tilted towards the horizon and a robot above the ground: it still shows under the
    // finger and keeps its height.
    Steps(30); // the survivor walks again
    auto& camera = *engine::Camera::main(*world);
    camera.transform().SetEulerAngles({55, 0, 0});
    camera.transform().SetPosition(r2->transform().position() - camera.transform().forward() * 50.0f);
    src.FingerDown(0, Screen(r2->transform().position()));
    Steps(5);
    ASSERT_TRUE(r2->isGrabbed());
    r2->transform().SetPosition(r2->transform().position() + glm::vec3(0, 1, 0));
    const glm::vec2 finger = Screen(r2->transform().position()) + glm::vec2(60, -45);
    src.FingerMove(0, finger);
    Steps(1);
    EXPECT_FLOAT_EQ(r2->transform().position().y, 1.0f);
    EXPECT_LE(glm::distance(Screen(r2->transform().position()), finger), 0.5f);
    src.FingerUp(0, finger);
    Steps(1);
}

TEST_F(RobotsSceneTest, ARobotReleasedFromStorageIsSavedActiveOnItsSpotAndARelaunchBringsItBackWalking) {
    world->Find("RobotStorage")->GetComponent<CargoZone>()->PushCargo();
    Restart();
    const glm::vec3 spot = world->Find("RobotStorage/Slot0")->transform().position();
    Tap(spot);
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 3u);
    RobotsData saved;
    saved.LoadFromJson(store.GetString("ROBOTS_DATA"));
    ASSERT_EQ(saved.statesMap->size(), 3u);
    EXPECT_TRUE(saved.statesMap->back()->isActive);
    EXPECT_EQ(saved.statesMap->back()->lastPosition, spot);

    Restart(); // before it reaches a pile
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 3u);
    Robot& back = *RobotsRegister::instance->robotsMap[2];
    EXPECT_TRUE(Is<RoboBehaviorWalk>(back));
    EXPECT_LE(glm::distance(back.transform().position(), spot), 1.0f) << "from its spot, not the template's";

    // Merged onto the second placed robot, its state moves up onto that robot at the next launch:
    // there it must walk at its level, not stand inactive.
    DragRobot(back.transform().position(), Named("Robot2")->transform().position());
    ASSERT_EQ(Levels(), (std::vector<int>{1, 2}));
    Restart();
    Robot* heir = Named("Robot2");
    ASSERT_NE(heir, nullptr);
    EXPECT_EQ(heir->state()->level, 2);
    EXPECT_TRUE(Is<RoboBehaviorWalk>(*heir));
    EXPECT_TRUE(Is<RoboBehaviorInactive>(*Named("Robot1")));
}

// Relaunches of one played game in every creation order of the game manager, the robot register and
// the placed robots.
class RobotsRelaunchOrderTest : public RobotsSceneTest,
                                public ::testing::WithParamInterface<std::vector<std::string>> {
protected:
    // The scene with those three moved to the front in the order given ("Robots": both placed robots).
    static std::string Reordered(const std::vector<std::string>& order) {
        nlohmann::ordered_json scene = SceneJson();
        auto& objects = scene["objects"];
        auto take = [&](const std::string& name) {
            for (auto it = objects.begin(); it != objects.end(); ++it)
                if ((*it)["name"] == name) {
                    nlohmann::ordered_json o = *it;
                    objects.erase(it);
                    return o;
                }
            throw std::runtime_error("no object " + name);
        };
        nlohmann::ordered_json front = nlohmann::ordered_json::array();
        for (const std::string& group : order)
            for (const std::string& name : group == "Robots" ? std::vector<std::string>{"Robot1", "Robot2"}
                                                             : std::vector<std::string>{group})
                front.push_back(take(name));
        for (auto& o : objects)
            front.push_back(o);
        objects = front;
        return scene.dump();
    }
};

TEST_P(RobotsRelaunchOrderTest, BringsBackEverySavedRobotWithItsLevelPlaceAndActivity) {
    // Played in the file's order: the placed robots merged, four robots released from storage, so
    // five in play (levels 2, 1, 1, 1, 1), walking and cleaning.
    DragRobot(Named("Robot2")->transform().position(), Named("Robot1")->transform().position());
    for (int round = 0; round < 2; ++round) {
        Storage().PushCargo();
        Storage().PushCargo();
        Tap(world->Find("RobotStorage/Slot1")->transform().position());
        Tap(world->Find("RobotStorage/Slot0")->transform().position());
        Steps(40);
    }
    ASSERT_EQ(RobotsRegister::instance->robotsMap.size(), 5u);
    Stop();
    RobotsData saved;
    saved.LoadFromJson(store.GetString("ROBOTS_DATA"));
    ASSERT_EQ(saved.statesMap->size(), 5u);

    engine::CapturingLogSink log;
    sceneText = Reordered(GetParam());
    Start();
    EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
    const auto& map = RobotsRegister::instance->robotsMap;
    ASSERT_EQ(map.size(), 5u);
    EXPECT_THAT(Levels(), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(map[0].get(), Named("Robot1"));
    EXPECT_EQ(map[1].get(), Named("Robot2"));
    for (std::size_t i = 0; i < map.size(); ++i) {
        const RobotState& want = *(*saved.statesMap)[i];
        const Robot& robot = *map[i];
        EXPECT_EQ(robot.state()->level, want.level) << i;
        if (i < 2) {
            EXPECT_LE(glm::distance(robot.transform().position(), want.lastPosition), 1e-4f) << i;
            EXPECT_EQ(want.isActive ? Is<RoboBehaviorWalk>(robot) : Is<RoboBehaviorInactive>(robot), true)
                << i;
        } else {
            EXPECT_TRUE(Is<RoboBehaviorWalk>(robot)) << i;
        }
    }
    Steps(1);
    RobotsData written;
    written.LoadFromJson(store.GetString("ROBOTS_DATA"));
    ASSERT_EQ(written.statesMap->size(), 5u) << "every saved robot is saved again";
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*written.statesMap)[i]->level, (*saved.statesMap)[i]->level) << i;
}

INSTANTIATE_TEST_SUITE_P(
    CreationOrders, RobotsRelaunchOrderTest,
    ::testing::Values(std::vector<std::string>{"GameManager", "Robots", "RobotsRegister"},
                      std::vector<std::string>{"GameManager", "RobotsRegister", "Robots"},
                      std::vector<std::string>{"Robots", "GameManager", "RobotsRegister"},
                      std::vector<std::string>{"Robots", "RobotsRegister", "GameManager"},
                      std::vector<std::string>{"RobotsRegister", "GameManager", "Robots"},
                      std::vector<std::string>{"RobotsRegister", "Robots", "GameManager"}),
    [](const auto& info) {
        std::string name;
        for (const std::string& part : info.param)
            name += part == "GameManager" ? "Manager" : part == "RobotsRegister" ? "Register" : part;
        return name;
    });

TEST_F(RobotsSceneTest, AStorageThatCannotMakeARobotKeepsTheFigureItWasTappedFor) {
    nlohmann::ordered_json scene = SceneJson();
    for (auto& o : scene["objects"])
        if (o["name"] == "RobotStorage")
            for (auto& c : o["components"])
                if (c["type"] == "StorageZone")
                    c["fields"]["robotTemplate"] = "RobotFigure"; // a template without a Robot
    sceneText = scene.dump();
    Restart();
    Storage().PushCargo();
    Storage().PushCargo();
    Restart();
    ASSERT_EQ(Storage().HeldCount(), 2);

    engine::CapturingLogSink log;
    Tap(world->Find("RobotStorage/Slot1")->transform().position());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("robotTemplate RobotFigure has no Robot; the figure stays in storage"));
    EXPECT_EQ(RobotsRegister::instance->robotsMap.size(), 2u);
    EXPECT_EQ(Storage().HeldCount(), 2);
    EXPECT_EQ(SavedStorageCount(), 2);
    Restart();
    EXPECT_EQ(Storage().HeldCount(), 2);
}

// A hold on an inactive robot that does not move it: short, it is a tap that sets the robot walking;
// long enough to grab, it is a drop without a partner, back to inactive.
TEST_F(RobotsSceneTest, AHoldOnAnInactiveRobotIsATapOrAGrabNeverBoth) {
    struct Case {
        int frames;
        bool walks;
    };
    for (const Case c : {Case{10, false}, Case{20, false}, Case{2, true}}) {
        SCOPED_TRACE(c.frames);
        Restart();
        Robot& robot = *Named("Robot1");
        ASSERT_TRUE(Is<RoboBehaviorInactive>(robot));
        int activated = 0;
        robot.OnRobotActivatedEvent.Subscribe(this, [&](Robot&) { ++activated; });
        const glm::vec2 at = Screen(robot.transform().position());
        world->input().source().FingerDown(0, at);
        Steps(c.frames);
        world->input().source().FingerUp(0, at);
        Steps(2);
        robot.OnRobotActivatedEvent.UnsubscribeAll(this);
        EXPECT_EQ(activated, 1);
        EXPECT_EQ(Is<RoboBehaviorWalk>(robot), c.walks);
        EXPECT_EQ(Is<RoboBehaviorInactive>(robot), !c.walks);
        Restart();
        EXPECT_EQ(Is<RoboBehaviorWalk>(*Named("Robot1")), c.walks) << "as saved";
    }
}

} // namespace

TEST_F(RobotsSceneTest, AHeldRobotRisesOverWhatItPassesAndMarksThePartnerItWouldMergeWith) {
    Robot* r1 = Named("Robot1");
    Robot* r2 = Named("Robot2");
    ASSERT_TRUE(r1 && r2 && r2->visualContainer.alive());
    engine::SceneObject& mark = world->CreateObject("MergeMark", &r1->transform());
    mark.SetActive(false);
    r1->mergeMark = &mark;
    const glm::vec3 rest = r2->visualContainer->localPosition();
    auto& src = world->input().source();
    src.FingerDown(0, Screen(r2->transform().position()));
    Steps(5);
    ASSERT_TRUE(r2->isGrabbed());
    EXPECT_GT(r2->visualContainer->localPosition().y, rest.y);
    EXPECT_FALSE(mark.activeSelf()) << "not over the partner yet";
    src.FingerMove(0, Screen(r1->transform().position()));
    Steps(2);
    EXPECT_TRUE(mark.activeSelf());
    // Away again: the mark goes.
    src.FingerMove(0, Screen(r1->transform().position() + glm::vec3(4, 0, 0)));
    Steps(2);
    EXPECT_FALSE(mark.activeSelf());
    src.FingerUp(0, Screen(r1->transform().position() + glm::vec3(4, 0, 0)));
    Steps(30); // glides back and walks on, its look back in place
    EXPECT_FALSE(r2->isGrabbed());
    EXPECT_EQ(r2->visualContainer->localPosition(), rest);
}
