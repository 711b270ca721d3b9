#include "camera/CameraFocuser.h"
#include "camera/CameraTypes.h"
#include "camera/MapTouchScrolling.h"

#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "production/Loader.h"
#include "production/LoaderBehavior.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The default scene, played through touches from the injectable input source.
class CameraSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        // A player past the tutorial: its panels would cover the map and the button.
        store.SetString("TUTORIAL_DATA", R"({"firstPartStep":13,"secondPartStep":3})");
        engine::Random::Seed(7);
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallCameraHooks();
        world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        map = MapTouchScrolling::instance.get();
        focuser = CameraFocuser::instance.get();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(focuser, nullptr);
        camera = map->myCamera();
        rig = &world->Find("CameraRig")->transform();
        Run(2);
    }
    void TearDown() override {
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetPreferences(nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world->Step(kFrame);
    }
    engine::InputSource& src() { return world->input().source(); }

    // Draws the frame through the main camera and writes it as <name>.svg, into IDLE_SNAPSHOT_DIR
    // when set (to look at), else into a folder removed after the test. Returns the texts drawn
    // wholly inside the screen.
    std::set<std::string> Snapshot(const std::string& name) {
        const engine::View view = engine::DrawListBuilder::MainView(*world, {1080, 1920});
        engine::EventSystem::Of(*world).SetView(view);
        engine::DrawList list;
        engine::DrawListBuilder().Build(*world, view, list);
        const char* keep = std::getenv("IDLE_SNAPSHOT_DIR");
        std::ofstream out((keep ? std::filesystem::path(keep) : snapshots.path()) / (name + ".svg"));
        engine::SvgWriter::Write(list, out);
        EXPECT_TRUE(out.good()) << name;
        std::set<std::string> onScreen;
        for (const engine::DrawItem& item : list)
            if (item.shape == engine::DrawShape::Text && item.rect.min.x >= 0 && item.rect.min.y >= 0 &&
                item.rect.max().x <= 1080 && item.rect.max().y <= 1920)
                onScreen.insert(item.text);
        svg = engine::SvgWriter::ToString(list);
        return onScreen;
    }
    void Tap(glm::vec2 at) {
        src().FingerDown(4, at);
        Run(1);
        src().FingerUp(4, at);
        Run(1);
    }
    static bool Has(const std::set<std::string>& texts, const std::string& text) {
        return texts.count(text) > 0;
    }

    TempDir snapshots{"camera-scene"};
    std::string svg; // the last snapshot
    engine::MemoryPreferenceStore store;
    engine::AssetLibrary assets;
    std::unique_ptr<engine::World> world;
    MapTouchScrolling* map = nullptr;
    CameraFocuser* focuser = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* rig = nullptr;
};

TEST_F(CameraSceneTest, TouchesScrollAndPinchTheDefaultMapAndTheFocuserShowsAWorkshop) {
    const glm::vec3 start = rig->position();
    EXPECT_EQ(map->camStartPosition(), start);

    // A finger drags 20 px to the right per frame for 5 frames and lifts: the map follows, then
    // glides on while the speed decays.
    src().FingerDown(1, {540, 960});
    Run(1);
    for (int i = 1; i <= 5; ++i) {
        src().FingerMove(1, {540.0f + 20 * i, 960});
        Run(1);
    }
    src().FingerUp(1, {660, 960}); // lifted while still moving
    Run(1);
    const float afterDrag = rig->position().x;
    EXPECT_LT(afterDrag, start.x);
    Run(40);
    EXPECT_LT(rig->position().x, afterDrag); // the glide
    EXPECT_EQ(map->speedMovementCurrent(), 0.0f);

    // Two fingers spread: the camera zooms in, never below zoomMin.
    const float size = camera->orthographicSize;
    src().FingerDown(1, {440, 960});
    src().FingerDown(2, {640, 960});
    Run(1);
    for (int i = 1; i <= 30; ++i) {
        src().FingerMove(1, {440.0f - 10 * i, 960});
        src().FingerMove(2, {640.0f + 10 * i, 960});
        Run(1);
    }
    src().FingerUp(1, {140, 960});
    src().FingerUp(2, {940, 960});
    Run(20);
    EXPECT_LT(camera->orthographicSize, size);
    EXPECT_GE(camera->orthographicSize, map->zoomMin);
    EXPECT_GT(map->speedMovement, 0.0f);
    EXPECT_LT(map->speedMovement, 0.5f); // closer in, slower scroll

    // The focuser glides to the first workshop and zooms to 4, then zooms back out.
    const float before = camera->orthographicSize;
    int events = 0;
    auto sub = focuser->OnFocusedEvent.SubscribeScoped([&] { ++events; });
    auto* workshop = world->Find("W1")->GetComponent<Workshop>();
    focuser->Focus(*workshop);
    Run(60);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(rig->position(), workshop->focusableTransform()->position());
    EXPECT_EQ(camera->orthographicSize, 4.0f);
    focuser->Unfocus();
    Run(60);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(camera->orthographicSize, before);
}

TEST_F(CameraSceneTest, TheTravelButtonTakesTheMapToTheSorterWhereTheFocuserShowsIt) {
    // Wait for the second loader to take an item, so its bar shows in the first picture.
    const Loader& l2 = *world->Find("L2")->GetComponent<Loader>();
    for (int i = 0; i < 1200 && !(l2.myBehavior() && l2.myBehavior()->id() == "load_cargo"); ++i)
        Run(1);
    ASSERT_EQ(l2.myBehavior()->id(), "load_cargo");
    const auto before = Snapshot("1-start");
    for (const char* text : {"Press", "Press in", "Press out", "Sorter in", "To Sorter"})
        EXPECT_TRUE(Has(before, text)) << text;
    EXPECT_FALSE(Has(before, "Store"));
    EXPECT_NE(svg.find("data-object=\"L2/Bar/Fill\""), std::string::npos) << "the loading loader's bar";

    // A tap on the button (bottom right): a one-second move to travel point B, six units east.
    const glm::vec3 start = map->camStartPosition();
    const auto* label = world->Find("TravelUI/TravelButton/Label")->GetComponent<engine::Text>();
    Tap({910, 95});
    EXPECT_TRUE(map->isTravelling());
    Run(30);
    EXPECT_GT(rig->position().x, start.x);
    EXPECT_LT(rig->position().x, start.x + 6);
    Run(40);
    EXPECT_EQ(rig->position(), start + glm::vec3(6, 0, 0));
    EXPECT_EQ(label->text, "To Press");
    const auto after = Snapshot("2-travelled");
    for (const char* text : {"Sorter", "Sorter in", "Store", "To Press"})
        EXPECT_TRUE(Has(after, text)) << text;
    EXPECT_FALSE(Has(after, "Press"));

    // The focuser glides over the sorter and zooms in; unfocused, the zoom comes back, the rig stays.
    auto* sorter = world->Find("W2")->GetComponent<Workshop>();
    focuser->Focus(*sorter);
    Run(60);
    ASSERT_TRUE(focuser->focused());
    EXPECT_EQ(rig->position(), sorter->transform().position());
    EXPECT_EQ(camera->orthographicSize, 4.0f);
    const auto focused = Snapshot("3-focused");
    EXPECT_TRUE(Has(focused, "Sorter"));
    EXPECT_FALSE(Has(focused, "Press out"));
    focuser->Unfocus();
    Run(60);
    EXPECT_EQ(camera->orthographicSize, 8.0f);
    EXPECT_EQ(rig->position(), sorter->transform().position());
    Snapshot("4-unfocused");

    // Back the other way: the button now offers the press.
    Tap({910, 95});
    Run(70);
    EXPECT_EQ(rig->position(), start);
    EXPECT_EQ(label->text, "To Sorter");
}

} // namespace
