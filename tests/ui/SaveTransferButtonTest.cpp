// The settings popup's save button hands over to the platform's save export and import.
#include "camera/CameraTypes.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "ui/UITypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Lives outside the test so that the opener, a lambda without captures, can count its calls.
int opened = 0;

TEST(SaveTransferButtonTest, TheSettingsPopupsButtonOpensThePlatformsSaveTransfer) {
    engine::CapturingLogSink log;
    engine::MemoryPreferenceStore store;
    // Stored before the scene is loaded, so the tutorial record is already there when the scene's
    // objects start.
    store.SetString("TUTORIAL_DATA", R"({"isDefault":false,"firstPartStep":13,"secondPartStep":3})");
    engine::Platform::SetPreferences(&store);
    Bank::ResetInstance();
    InstallUIHooks();
    InstallCameraHooks();
    engine::Platform::SetSaveTransferOpener([] { ++opened; });
    {
        // Declared before the world and so destroyed after it, which keeps the assets alive as
        // long as the objects that use them.
        engine::AssetLibrary assets;
        auto world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                world->Step(1.0f / 60.0f);
        };
        // Touches the centre of the control's current screen rectangle. A frame runs after the
        // press and another after the release, because the world takes in touches when it steps.
        auto tap = [&](const std::string& path) {
            const glm::vec2 at =
                world->Find(path)->GetComponent<engine::RectTransform>()->screenRect().center();
            world->input().source().FingerDown(1, at);
            run(1);
            world->input().source().FingerUp(1, at);
            run(1);
        };
        run(30);
        tap("UICanvas/ScreenGameplay/Settings");
        ASSERT_TRUE(world->Find("UICanvas/PopupSettings")->activeInHierarchy());
        // Opening the settings must not open the transfer by itself; only the button inside may do
        // that.
        EXPECT_EQ(opened, 0);
        tap("UICanvas/PopupSettings/Panel/SaveTransfer/Open");
        EXPECT_EQ(opened, 1);
    }
    // Cleared once the scene is gone. The call after it must return false and leave the count at
    // 1.
    engine::Platform::SetSaveTransferOpener(nullptr);
    // Without a place to show it (the native runner), the button only says where it is offered.
    EXPECT_FALSE(engine::Platform::OpenSaveTransfer());
    EXPECT_EQ(opened, 1);
    // The bank is dropped while the preference store is still installed; the store itself is a
    // local that ends with the test.
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);
}

} // namespace
