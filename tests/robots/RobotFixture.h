/*
 * Sets up a world in which robots can be placed, held, dropped and saved, and gives tests the
 * helpers to drive and inspect it. Saves made through the platform preferences pass through a
 * counting wrapper into the base fixture's store, where they can be read back. A test that starts
 * from saved robots writes them first, then makes the manager, places the robots and builds the
 * register. Pointer helpers only queue events, so the world has to be stepped before a result
 * shows.
 */
#pragma once
// Robots over the rubbish fixture: a level table, a robot template with its agent, detector,
// animator, skin container and badge, placed robots, the register and the storage.
#include "core/GameStorage.h"
#include "core/RobotsData.h"
#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/PreferenceStore.h"
#include "engine/Reflection.h"
#include "production/Cargo.h"
#include "production/CargoZone.h"
#include "production/RoboSlot.h"
#include "robots/RoboBehavior.h"
#include "robots/RoboDetector.h"
#include "robots/Robot.h"
#include "robots/RobotAnimator.h"
#include "robots/RobotInfo.h"
#include "robots/RobotSkin.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/StorageZone.h"
#include "tests/robots/RubbishFixture.h"

#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

// Counts the save batches (one per write of all records).
class BatchCountingStore : public engine::PreferenceStore {
public:
    // Keeps a reference to the wrapped store, which must outlive this object.
    explicit BatchCountingStore(engine::PreferenceStore& inner) : inner_(inner) {}
    std::string GetString(const std::string& key) const override { return inner_.GetString(key); }
    int GetInt(const std::string& key) const override { return inner_.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    // Single writes are passed on without being counted; only SetStrings adds to the count.
    void SetString(const std::string& key, const std::string& value) override {
        inner_.SetString(key, value);
    }
    void SetInt(const std::string& key, int value) override { inner_.SetInt(key, value); }
    void DeleteKey(const std::string& key) override { inner_.DeleteKey(key); }
    // Adds one per call however many pairs it carries, so a merge written in one batch counts
    // once. The robot record's text is also kept, in the order of the writes.
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        ++saves;
        for (const auto& [key, text] : pairs)
            if (key == "ROBOTS_DATA")
                robotTexts.push_back(text);
        inner_.SetStrings(pairs);
    }
    int saves = 0;
    std::vector<std::string> robotTexts;

private:
    engine::PreferenceStore& inner_;
};

class RobotFixture : public RubbishFixture {
protected:
    // Optional because it is built in SetUp, around the store of the base fixture.
    std::optional<BatchCountingStore> counting;
    RobotInfo* info = nullptr;
    engine::SceneObject* robotTemplate = nullptr;
    std::vector<bool> freezes; // every call of the map-freeze hook

    void SetUp() override {
        RubbishFixture::SetUp();
        counting.emplace(store);
        // From here on, saves made through the platform are counted. SaveRobots writes to the
        // inner store directly, so preparing a test does not change the count.
        engine::Platform::SetPreferences(&*counting);
        RobotsHooks::Reset();
        // The hook captures this fixture, so it is installed after the reset, which would drop it,
        // and is removed again in TearDown.
        RobotsHooks::setMapFreezed = [this](bool f) { freezes.push_back(f); };
        auto made = std::make_unique<RobotInfo>();
        for (int level = 1; level <= 5; ++level) {
            RobotLevelInfo entry;
            // The rate equals the level, so a robot merged up to level 3 is expected to show 3 per
            // second.
            entry.rubbishPerSedond = level;
            engine::SceneObject& skin = world->CreateTemplateObject("Skin" + std::to_string(level));
            skin.AddComponent<RobotSkin>();
            world->RegisterTemplate(skin.name(), skin);
            entry.skin = engine::TemplateRef{engine::Ref<engine::SceneObject>(&skin)};
            made->levelsInfo.push_back(entry);
        }
        // Must be set before BuildRobot runs, since each robot copies this pointer into its own
        // field.
        info = &assets.Add("robot_info", std::move(made));
        robotTemplate = &BuildRobot(world->CreateTemplateObject("RobotTemplate"));
        // Walkable ground wide enough for every test.
        world->CreateObject("Ground").AddComponent<engine::NavMesh>().SetPolygons(
            {engine::NavPolygon{{{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}}});
        world->RegisterTemplate("RobotTemplate", *robotTemplate);
    }

    void TearDown() override {
        // The hook goes first, so nothing the base class tears down can still call into this
        // fixture.
        RobotsHooks::Reset();
        RubbishFixture::TearDown();
    }

    // Fills `root` with the parts of a robot; the Robot comes last so that its parts exist when it wakes.
    engine::SceneObject& BuildRobot(engine::SceneObject& root, float speed = 10.0f) {
        engine::World& w = *world;
        // The children follow the root: parts of a template are made as templates too, and parts
        // of a placed robot as ordinary objects.
        const bool isTemplate = root.isTemplate();
        auto child = [&](const std::string& name) -> engine::SceneObject& {
            return isTemplate ? w.CreateTemplateObject(name, &root.transform())
                              : w.CreateObject(name, &root.transform());
        };
        engine::SceneObject& visuals = child("Visual");
        engine::SceneObject& badgeObject = child("Badge");
        auto& badge = badgeObject.AddComponentWith<WidgetRobotLevel>([](WidgetRobotLevel& b) {
            // One sprite for each of the five levels in the table.
            b.backgroundSprites = {"l0", "l1", "l2", "l3", "l4"};
        });
        auto& agent = root.AddComponentWith<engine::NavMeshAgent>([&](engine::NavMeshAgent& a) {
            a.speed = speed;
            // An agent may halt this far from its target, so a check on where a walk ends needs
            // some tolerance.
            a.stoppingDistance = 0.1f;
        });
        auto& detector = root.AddComponent<RoboDetector>();
        auto& animator = root.AddComponent<RobotAnimator>();
        root.AddComponentWith<Robot>([&](Robot& r) {
            r._pivotToFocus = &root.transform();
            r.navigationAgent = &agent;
            r.m_info = info;
            r.visualContainer = &visuals.transform();
            r._roboDetector = &detector;
            r._animator = &animator;
            r.widgetRobotLvl = &badge;
        });
        return root;
    }

    Robot& PlaceRobot(const std::string& name, glm::vec3 at) {
        engine::SceneObject& o = world->CreateObject(name);
        o.transform().SetPosition(at);
        // The object stays inactive while its parts are added, so they wake together once the
        // robot is complete and already in position.
        o.SetActive(false);
        BuildRobot(o);
        o.SetActive(true);
        return *o.GetComponent<Robot>();
    }

    // Tests pass the robots in the same order as the states given to SaveRobots.
    RobotsRegister& MakeRegister(const std::vector<Robot*>& placed) {
        return world->CreateObject("RobotsRegister").AddComponentWith<RobotsRegister>([&](RobotsRegister& r) {
            for (Robot* robot : placed)
                r.robots.emplace_back(robot);
            r.robotTemplate = engine::TemplateRef{engine::Ref<engine::SceneObject>(robotTemplate)};
        });
    }

    // Saved robot states: level, active, position x.
    struct Saved {
        int level;
        bool active;
        float x;
    };
    // Writes the record by hand, with the rate set to the level. The entry {2, true, 6} becomes
    // {"level":2,"rubbishPerSecond":2,"isActive":true,"lastPosition":{"x":6.000000,"y":0,"z":0}}.
    // An empty list gives an empty statesMap.
    void SaveRobots(const std::vector<Saved>& saved) {
        std::string text = R"({"isDefault":false,"statesMap":[)";
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (i)
                text += ",";
            text += R"({"level":)" + std::to_string(saved[i].level) + R"(,"rubbishPerSecond":)" +
                    std::to_string(saved[i].level) + R"(,"isActive":)" +
                    (saved[i].active ? "true" : "false") + R"(,"lastPosition":{"x":)" +
                    std::to_string(saved[i].x) + R"(,"y":0,"z":0}})";
        }
        store.SetString("ROBOTS_DATA", text + "]}");
    }

    // Needs MakeManager to have run, because it goes through the manager's instance.
    RobotsData& robotsRecord() const { return GameManager::instance->gameStorage->robotsData; }
    // Parses the stored text into a fresh record instead of reading the live one, so it shows what
    // was really written.
    std::vector<int> SavedLevels() const {
        RobotsData loaded;
        loaded.LoadFromJson(store.GetString("ROBOTS_DATA"));
        std::vector<int> levels;
        for (const auto& s : *loaded.statesMap)
            levels.push_back(s->level);
        return levels;
    }

    // Compares the exact dynamic type, so a class derived from T does not match. A robot without a
    // behavior gives false.
    template <class T> static bool Is(const Robot& robot) {
        const auto* behavior = robot.myBehavior();
        return behavior && typeid(*behavior) == typeid(T);
    }
    // Advances game time by count times seconds: Steps(11) is 1.1 s at the default step.
    void Steps(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i)
            world->Step(seconds);
    }
    void Press(Robot& robot) { world->QueuePointer(robot.sceneObject(), engine::PointerPhase::Down, {}); }
    // Queues the up event before the click, as for a real tap. Passing false for click ends the
    // press without one.
    void Release(Robot& robot, bool click = true) {
        world->QueuePointer(robot.sceneObject(), engine::PointerPhase::Up, {});
        if (click)
            world->QueuePointer(robot.sceneObject(), engine::PointerPhase::Click, {});
    }
    // Holds the robot long enough to grab it.
    void Grab(Robot& robot) {
        Press(robot);
        // Five steps of 0.05 s make a hold of 0.25 s. The pointer is still down afterwards, until
        // Release is called and the world steps.
        Steps(5, 0.05f);
    }
};
