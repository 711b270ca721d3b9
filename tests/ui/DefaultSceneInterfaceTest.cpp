// The default scene's interface after the tutorial: counters on screen, a tap on the press opens
// its upgrade popup over the map, and the menu buttons open their popups.
#include "camera/CameraTypes.h"
#include "camera/MapTouchScrolling.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "production/ProductionHooks.h"
#include "ui/UITypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

TEST(DefaultSceneInterfaceTest, CountersShowAndTapsOpenTheUpgradeAndMenuPopups) {
    engine::MemoryPreferenceStore store;
    // Both parts are saved as finished, 13 and 3, so no tutorial step takes the taps meant for the
    // interface.
    store.SetString("TUTORIAL_DATA", R"({"isDefault":false,"firstPartStep":13,"secondPartStep":3})");
    engine::Platform::SetPreferences(&store);
    engine::Random::Seed(1);
    Bank::ResetInstance();
    // Reset before the Install calls below, so what they put in place stands when the scene loads.
    ProductionHooks::Reset();
    InstallUIHooks();
    InstallCameraHooks();
    {
        // Declared before the world, so the assets outlive the objects that use them.
        engine::AssetLibrary assets;
        // Held in an optional so the world can be ended at a chosen point, before the assets and
        // hooks go.
        std::optional<engine::World> world(std::in_place);
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                world->Step(1.0f / 60.0f);
        };
        auto text = [&](const char* path) { return world->Find(path)->GetComponent<engine::Text>()->text; };
        auto tap = [&](glm::vec2 at) {
            // Down and up are a frame apart, so the world sees the touch begin and then end.
            world->input().source().FingerDown(1, at);
            run(1);
            world->input().source().FingerUp(1, at);
            run(1);
        };
        // Half a second at 60 frames per second lets the interface fill in its texts before they
        // are read.
        run(30);
        EXPECT_EQ(text("UICanvas/ScreenGameplay/Crypto/Value"), "1 Thousands");
        EXPECT_EQ(text("UICanvas/ScreenGameplay/Silicon/Value"), "0");

        // The press stands in the world, not on the canvas, so its place on the screen comes from
        // the camera.
        const glm::vec3 press =
            engine::Camera::main(*world)->WorldToScreenPoint(world->Find("W1")->transform().position());
        tap({press.x, press.y});
        ASSERT_TRUE(world->Find("UICanvas/PopupUpgrades")->activeSelf());
        EXPECT_EQ(text("UICanvas/PopupUpgrades/Panel/Title"), "Press");
        // While the popup is open the map must not scroll under the finger; closing it below lets
        // go again.
        EXPECT_TRUE(MapTouchScrolling::instance->heldOff());

        // Everything the popup shows lies on the screen.
        engine::DrawList list;
        // Works from the list of what would be drawn at 1080 by 1920, so hidden controls drop out
        // by themselves.
        engine::DrawListBuilder().Build(*world, engine::DrawListBuilder::FitView(*world, {1080, 1920}), list);
        std::set<std::string> drawn;
        // Finding the path at position 0 makes this a test for the prefix, which takes in the
        // popup and everything below it. The sides of each item are held between 0 and 1080.
        for (const engine::DrawItem& item : list)
            if (item.source && item.source->path().rfind("UICanvas/PopupUpgrades", 0) == 0) {
                drawn.insert(item.source->path());
                EXPECT_GE(item.rect.min.x, 0.0f) << item.source->path();
                EXPECT_LE(item.rect.max().x, 1080.0f) << item.source->path();
            }
        // The collected paths tell which buy buttons are visible: the one for speed is, the one
        // for capacity is not.
        EXPECT_TRUE(drawn.count("UICanvas/PopupUpgrades/Panel/Speed/Buy"));
        EXPECT_FALSE(drawn.count("UICanvas/PopupUpgrades/Panel/Capacity/Buy"));

        auto centre = [&](const char* path) {
            return world->Find(path)->GetComponent<engine::RectTransform>()->screenRect().center();
        };
        tap(centre("UICanvas/PopupUpgrades/Panel/Close"));
        EXPECT_FALSE(MapTouchScrolling::instance->heldOff());
        // One name serves both paths: Shop gives the button ScreenGameplay/Shop and the popup
        // PopupShop.
        for (const char* name : {"Managers", "Shop", "Settings"}) {
            tap(centre((std::string("UICanvas/ScreenGameplay/") + name).c_str()));
            EXPECT_TRUE(world->Find(std::string("UICanvas/Popup") + name)->activeSelf()) << name;
            // Closed before the next round, so the next menu button is tapped with no popup open.
            tap(centre((std::string("UICanvas/Popup") + name + "/Panel/Close").c_str()));
        }
        // Ends the world while the bank, the hooks and the store are still in place; they are
        // cleared after it.
        world.reset();
    }
    Bank::ResetInstance();
    ProductionHooks::Reset();
    // The store is local to this test, so the platform must not keep its address.
    engine::Platform::SetPreferences(nullptr);
}

} // namespace
