/*
 * Runs a whole interface scene inside a gtest case. SetUp puts an in-memory store, captured
 * analytics and an audio log behind the platform, and Start loads the scene on top of them. Tests
 * name objects by path; the helpers turn a path into a screen point and feed touches to the
 * world's input, which take effect as frames run. Restart discards world, assets and bank but
 * keeps the store, analytics and audio log, so whatever survives it was saved. References taken
 * from the old scene must not be used after a Stop or Restart.
 */
#pragma once
// A small scene with every interface object over two workshops (one built, one not) and a
// loader, driven by touches through the injectable input source in frames of 10 ms.
#include "camera/CameraTypes.h"
#include "camera/MapTouchScrolling.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/InputSource.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/native/AudioLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "production/Loader.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"
#include "ui/UI.h"
#include "ui/UITypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

class UISceneFixture : public ::testing::Test {
protected:
    // Seconds per frame, so a frame count divided by 100 is the time in seconds: Run(60) is 0.6 s.
    static constexpr float kFrame = 0.01f;

    // The platform services are installed before Start, because the scene and the bank use them
    // from the moment they are created.
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        engine::Platform::SetAudio(&audio);
        Start();
    }
    // Goes backwards through SetUp: the scene ends while the services are still installed, and
    // only then are they removed.
    void TearDown() override {
        Stop();
        engine::Platform::SetAudio(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::Platform::SetPreferences(nullptr);
    }
    // Resets the shared bank and production hooks, installs the interface and camera hooks, and
    // then loads the scene. The two singletons are looked up after each load, since a restart
    // replaces their objects.
    void Start() {
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallUIHooks();
        InstallCameraHooks();
        assets.emplace();
        world.emplace();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_TEST_DATA "/ui_scene.json");
        ui = UI::instance.get();
        map = MapTouchScrolling::instance.get();
        // An exception here fails the test with a clear message instead of a null pointer being
        // used later.
        if (!ui || !map)
            throw std::logic_error("the interface scene has no UI or map scroller");
        // Two frames let the freshly loaded scene settle before a test touches it.
        Run(2);
    }
    void Stop() {
        // The world goes before the assets its objects use, and the bank and hooks are reset once
        // no scene object is left.
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
    }
    void Restart() {
        Stop();
        Start();
    }

    void Run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            world->Step(dt);
    }
    // Throws for an unknown path, so a misspelt name fails the test by name. The reference lasts
    // only as long as the object.
    engine::SceneObject& Object(const std::string& path) {
        engine::SceneObject* o = world->Find(path);
        if (!o)
            throw std::logic_error("no object " + path);
        return *o;
    }
    template <class T> T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c)
            throw std::logic_error("no such component on " + path);
        return *c;
    }
    const std::string& TextOf(const std::string& path) { return Get<engine::Text>(path).text; }
    engine::Color ColorOf(const std::string& path) { return Get<engine::Image>(path).color; }

    glm::vec2 ScreenOfControl(const std::string& path) {
        return Get<engine::RectTransform>(path).screenRect().center();
    }
    // Projects the object's position through the map's camera as it stands now, so the point is
    // out of date once the camera moves. Depth is dropped.
    glm::vec2 ScreenOfWorld(const std::string& path) {
        const glm::vec3 p = map->myCamera()->WorldToScreenPoint(Object(path).transform().position());
        return {p.x, p.y};
    }
    engine::InputSource& src() { return world->input().source(); }
    // A finger down for one frame and lifted in the next, at one point.
    void Tap(glm::vec2 at, int finger = 1) {
        src().FingerDown(finger, at);
        Run(1);
        src().FingerUp(finger, at);
        Run(1);
    }
    void TapControl(const std::string& path) { Tap(ScreenOfControl(path)); }
    void TapWorld(const std::string& path) { Tap(ScreenOfWorld(path)); }

    Bank& bank() { return Bank::instance(); }
    // Sets the bank's crypto to exactly `amount`.
    void SetCrypto(long long amount) {
        // Emptying the bank first makes the result independent of what it held. Both calls go
        // through the bank's normal operations, so open popups see the changes.
        bank().SpendCrypto(bank().cryptoValue());
        bank().AddCrypto(Kelvane::Tools::BigNumber(std::to_string(amount)));
    }
    // The full format gives plain digits such as "1000", where the counter on screen reads "1
    // Thousands".
    std::string Crypto() { return bank().cryptoValue().ToString(Kelvane::Tools::BigNumber::FORMAT_FULL); }

    static constexpr const char* kUpgrades = "UICanvas/PopupUpgrades";
    static constexpr const char* kBuild = "UICanvas/PopupBuild";
    static constexpr const char* kSettings = "UICanvas/PopupSettings";

    // The services are declared before the assets and world, so they are destroyed after them.
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AudioLog audio;
    std::optional<engine::AssetLibrary> assets;
    std::optional<engine::World> world;
    // Set by Start and owned by the scene; after Stop both pointers are stale until the next
    // Start.
    UI* ui = nullptr;
    MapTouchScrolling* map = nullptr;
};
