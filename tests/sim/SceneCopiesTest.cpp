// The default content laid out three times: it loads and plays cleanly, each copy's objects and
// saved keys are its own, references stay inside their copy, and the copies stand apart.
#include "sim/SceneCopies.h"
#include "sim/SimulateCommand.h"

#include "core/GameManager.h"
#include "core/LoadersRegister.h"
#include "core/WorkshopsRegister.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/CargoZone.h"
#include "production/Loader.h"
#include "production/LoaderInfo.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/RobotsRegister.h"
#include "robots/RubbishMap.h"
#include "tests/support/GameWorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <set>

namespace {

using Json = nlohmann::json;

Json DefaultScene() {
    std::ifstream in(IDLE_ASSETS "/main_scene.json");
    return Json::parse(in);
}

int CopyOf(const engine::Component& c) {
    return SceneCopies::CopyOf(c.sceneObject().path());
}

using SceneCopiesTest = GameWorldFixture;

TEST_F(SceneCopiesTest, ThreeCopiesLoadAndPlayEachWithItsOwnObjectsKeysAndGround) {
    engine::CapturingLogSink log;
    engine::SceneLoader::LoadText(*world, assets, SceneCopies::Make(DefaultScene(), 3).dump(), "copies.json",
                                  IDLE_ASSETS);
    for (int i = 0; i < 90; ++i)
        world->Step(1.0f / 30.0f);
    world->SetApplicationPaused(true);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    const std::vector<Workshop*> workshops = world->FindObjectsOfType<Workshop>(true);
    const std::vector<Loader*> loaders = world->FindObjectsOfType<Loader>(true);
    const std::vector<CargoZone*> zones = world->FindObjectsOfType<CargoZone>(true);
    ASSERT_EQ(workshops.size(), 3u * 11);
    ASSERT_EQ(loaders.size(), 3u * 12);
    ASSERT_EQ(zones.size(), 3u * 25);
    std::set<std::string> ids;
    for (const Workshop* w : workshops) {
        ids.insert(w->info->id);
        EXPECT_EQ(CopyOf(*w->loadingZone), CopyOf(*w)) << w->sceneObject().path();
        EXPECT_EQ(CopyOf(*w->unloadingZone), CopyOf(*w)) << w->sceneObject().path();
        EXPECT_TRUE(w->info->id.ends_with(SceneCopies::Suffix(CopyOf(*w)))) << w->info->id;
    }
    for (const Loader* l : loaders) {
        ids.insert(l->info->id);
        EXPECT_EQ(CopyOf(*l->zoneFrom), CopyOf(*l)) << l->sceneObject().path();
        EXPECT_EQ(CopyOf(*l->zoneTo), CopyOf(*l)) << l->sceneObject().path();
    }
    for (const CargoZone* z : zones)
        ids.insert(z->_id);
    EXPECT_EQ(ids.size(), workshops.size() + loaders.size() + zones.size());

    // The singletons stay single and list every copy, the original's first.
    EXPECT_EQ(world->FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<engine::Camera>(true).size(), 1u);
    ASSERT_EQ(WorkshopsRegister::instance->workshops.size(), workshops.size());
    EXPECT_EQ(WorkshopsRegister::instance->workshops.front()->sceneObject().path(), "WS0");
    EXPECT_EQ(LoadersRegister::instance->loaders.size(), loaders.size());
    EXPECT_EQ(RobotsRegister::instance->robots.size(), 3u);
    EXPECT_EQ(RubbishMap::instance->zones.size(), 3u);

    // Each copy's volumes (ground, robots, piles, slots) lie in an x band no other copy's reaches.
    std::map<int, std::pair<float, float>> band;
    for (const engine::Collider* c : world->FindObjectsOfType<engine::Collider>(true)) {
        auto [it, fresh] = band.try_emplace(CopyOf(*c), c->bounds().min.x, c->bounds().max.x);
        it->second.first = std::min(it->second.first, c->bounds().min.x);
        it->second.second = std::max(it->second.second, c->bounds().max.x);
    }
    ASSERT_EQ(band.size(), 3u);
    EXPECT_LT(band[1].second, band[2].first);
    EXPECT_LT(band[2].second, band[3].first);

    // The saved records hold every copy's states, apart.
    const Json saved = Json::parse(store.GetString("WORKSHOPS_DATA"));
    std::set<std::string> savedIds;
    for (const Json& state : saved["statesMap"])
        savedIds.insert(state["workshopId"].get<std::string>());
    EXPECT_EQ(savedIds.size(), workshops.size());
}

TEST_F(SceneCopiesTest, TheCopyKeptOnEachRootAgreesWithItsName) {
    engine::SceneLoader::LoadText(*world, assets, SceneCopies::Make(DefaultScene(), 3).dump(), "copies.json",
                                  IDLE_ASSETS);
    SceneCopies::MarkCopies(*world);
    // Roots made later (a robot released from storage) and objects moved under another root.
    engine::SceneObject& late = world->CreateObject("Late_c3");
    engine::SceneObject& moved = world->CreateObject("Moved");
    moved.transform().SetParent(&world->rootObjects().front()->transform());
    std::set<int> seen;
    for (engine::SceneObject* root : world->rootObjects())
        for (const engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true)) {
            const int copy = SceneCopies::CopyOf(t->sceneObject());
            EXPECT_EQ(copy, SceneCopies::CopyOf(t->sceneObject().path())) << t->sceneObject().path();
            seen.insert(copy);
        }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(SceneCopies::CopyOf(late), 3);
    moved.transform().SetParent(&late.transform());
    EXPECT_EQ(SceneCopies::CopyOf(moved), 3);
}

TEST_F(SceneCopiesTest, TextsAndTheMapsCornersStayAsTheyAreAndBadCountsAreRefused) {
    const Json copied = SceneCopies::Make(DefaultScene(), 2);
    std::map<std::string, const Json*> roots;
    for (const Json& o : copied["objects"])
        roots[o["name"].get<std::string>()] = &o;
    // A label that reads like its zone's name is text, not a reference.
    const Json& children = (*roots.at("Source_c2"))["children"];
    const auto label =
        std::find_if(children.begin(), children.end(), [](const Json& c) { return c["name"] == "Label"; });
    ASSERT_NE(label, children.end());
    EXPECT_EQ((*label)["components"][0]["fields"]["label"], "Source");
    // Markers only the camera uses are single; the loaders' points are the plant's.
    EXPECT_FALSE(roots.count("MapPoints_c2"));
    EXPECT_TRUE(roots.count("Points_c2"));
    EXPECT_FALSE(roots.count("UICanvas_c2"));

    // Ten copies of a keyed asset, each with its own saved id.
    std::set<std::string> pressIds;
    const Json ten = SceneCopies::Make(DefaultScene(), 10);
    for (const Json& a : ten["assets"])
        if (a.is_object() && a["type"] == "WorkshopInfo" && a["id"].get<std::string>().starts_with("W1Info"))
            pressIds.insert(a["fields"]["id"].get<std::string>());
    EXPECT_EQ(pressIds.size(), 10u);

    EXPECT_THROW(SceneCopies::Make(DefaultScene(), 0), std::invalid_argument);
    // Not a scene: left for the loader to refuse in its own words.
    EXPECT_EQ(SceneCopies::Make(Json::array({1}), 3), Json::array({1}));
    EXPECT_EQ(SceneCopies::Make(Json{{"objects", 5}}, 3), (Json{{"objects", 5}}));

    for (const char* bad : {"0", "-2", "2.5", "x", "1001"})
        EXPECT_THROW(SimulateOptions::Parse({"--copies", bad}, "s.json"), std::invalid_argument) << bad;
    EXPECT_EQ(SimulateOptions::Parse({"--copies", "10"}, "s.json").copies, 10);
    EXPECT_EQ(SimulateOptions::Parse({}, "s.json").copies, 1);
}

} // namespace
