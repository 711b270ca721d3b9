/*
 * Gives each tutorial test its own world and points the process-wide services at objects the
 * fixture owns. SetUp installs those before the world exists, and TearDown destroys the world
 * before taking them away. In between, a test assembles what it needs from the Make functions,
 * moves time with Steps and clicks with Press or CloseHint. Changes of the tutorial record made
 * through the manager collect in a list that the test can compare.
 */
#pragma once
// The tutorial's interface pieces in code: a game manager over an in-memory store, the hint, the
// paper and the overlay (each inactive until shown), installed as the interface's tutorial fields.
#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "core/TutorialData.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "production/ProductionHooks.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"
#include "tutorial/TutorialTypes.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TutorialFixture : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AssetLibrary assets;
    // Optional so that SetUp can create it after the shared state is ready and TearDown can
    // destroy it while that state is still there. It is declared after the store and the assets,
    // so it would also be destroyed before them.
    std::optional<engine::World> world;
    // The three panels belong to the world: null until MakeInterface, and not to be used once the
    // world is reset.
    UITutorialHint* hint = nullptr;
    UITutorialHint* paper = nullptr;
    UITutorialFakeAction* overlay = nullptr;
    // Every save of the tutorial record: (first part, second part).
    std::vector<std::pair<int, int>> saves;
    // Runs on across MakePipeline calls, so two pipelines of the same part still get different
    // asset ids.
    int infoCount = 0;

    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        ProductionHooks::Reset();
        TutorialInterface::Reset();
        Bank::ResetInstance();
        // A fixed seed gives each test the same random sequence, whichever tests ran before it.
        engine::Random::Seed(7);
        world.emplace();
    }

    void TearDown() override {
        // The world goes first, while the store, analytics and bank that its objects may use are
        // still in place.
        world.reset();
        InstallTutorialInterface();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        // The store and analytics are members of this fixture, so pointers left in the platform
        // would dangle once the test object is gone.
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
    }

    // Writes straight to the store, bypassing the manager's record, so it adds nothing to `saves`.
    // SaveTutorial(3, 0) stores {"firstPartStep":3,"secondPartStep":0}.
    void SaveTutorial(int first, int second) {
        store.SetString("TUTORIAL_DATA", "{\"firstPartStep\":" + std::to_string(first) +
                                             ",\"secondPartStep\":" + std::to_string(second) + "}");
    }

    GameManager& MakeManager() {
        GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
        manager.saveInterval = 0; // every saved step written at the end of its frame
        TutorialData& data = manager.gameStorage->tutorialData;
        // Subscribed only after the component has been added, so changes announced before that are
        // not in `saves`. Both steps are read when the event fires, giving each entry the values
        // of that moment.
        data.OnGameDataChanged.Subscribe(
            [this, &data] { saves.emplace_back(data.firstPartStep, data.secondPartStep); });
        return manager;
    }

    UITutorialHint& MakeHint(const std::string& name) {
        engine::SceneObject& root = world->CreateObject(name);
        root.SetActive(false);
        auto& text = world->CreateObject("Text", &root.transform()).AddComponent<engine::Text>();
        auto& close = world->CreateObject("Close", &root.transform()).AddComponent<engine::Button>();
        // The text and button are handed over in the callback, on a root that is already inactive,
        // so the panel starts hidden.
        return root.AddComponentWith<UITutorialHint>([&](UITutorialHint& h) {
            h.hintText = &text;
            h.closeButton = &close;
        });
    }

    UITutorialFakeAction& MakeOverlay() {
        engine::SceneObject& root = world->CreateObject("TutorialFakeAction");
        root.SetActive(false);
        auto& shadow = world->CreateObject("Shadow", &root.transform()).AddComponent<engine::Image>();
        engine::SceneObject& buttonObject = world->CreateObject("FakeButton", &root.transform());
        // A position and size other than zero, so that a test can tell when the button has been
        // moved or resized.
        buttonObject.transform().SetLocalPosition({10, 20, 0});
        buttonObject.AddComponent<engine::RectTransform>().SetSize({120, 80});
        auto& button = buttonObject.AddComponent<engine::Button>();
        return root.AddComponentWith<UITutorialFakeAction>([&](UITutorialFakeAction& o) {
            o.imgShadow = &shadow;
            o.fakeButton = &button;
        });
    }

    // The three panels, installed where the steps look for them.
    void MakeInterface() {
        hint = &MakeHint("TutorialHint");
        paper = &MakeHint("TutorialPaper");
        overlay = &MakeOverlay();
        // Each function reads the member when called, so a panel replaced later is picked up. They
        // capture this fixture and must not be called after it is gone.
        TutorialInterface::hint = [this] { return hint; };
        TutorialInterface::paper = [this] { return paper; };
        TutorialInterface::fakeAction = [this] { return overlay; };
    }

    // The library takes ownership, so the returned pointer is good for as long as `assets` lives.
    TutorialStepInfo* Info(const std::string& id, float delay, std::string text) {
        auto info = std::make_unique<TutorialStepInfo>();
        info->showDelay = delay;
        info->stepText = std::move(text);
        return &assets.Add(id, std::move(info));
    }

    // A pipeline of `count` infos, each with `delay` seconds and the text "<part>_<n>".
    TutorialPipeline& MakePipeline(int part, int count, float delay = 0.5f) {
        std::vector<engine::AssetRef<TutorialStepInfo>> infos;
        for (int i = 0; i < count; ++i) {
            const std::string text = std::to_string(part) + "_" + std::to_string(i + 1);
            // The running number comes first: two infos of part 1 followed by one of part 2 get
            // info1_1_1, info2_1_2 and info3_2_1.
            infos.emplace_back(Info("info" + std::to_string(++infoCount) + "_" + text, delay, text));
        }
        return world->CreateObject("Pipeline" + std::to_string(part))
            .AddComponentWith<TutorialPipeline>([&](TutorialPipeline& p) {
                p._part = part;
                p._stepInfos = infos;
            });
    }

    // With the defaults, five frames cover about the half second that MakePipeline gives each info
    // as its delay.
    void Steps(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i)
            world->Step(dt);
    }

    // Raises the click event directly, with no pointer input or hit test, so the button need not
    // be visible or reachable.
    static void Press(engine::Button& button) { button.onClick.Raise(); }
    void CloseHint(UITutorialHint& h) { Press(*h.closeButton); }
};
