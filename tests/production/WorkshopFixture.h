/*
 * Builds, object by object and without a scene file, the world that a workshop test steps through.
 * SetUp installs the process-wide services and fills the asset library, but leaves the world
 * empty, so a test can still change the configuration before it calls the Make methods. Those
 * methods create objects in the order they are to update and leave pointers to them in the
 * fixture's fields. The world owns the objects and the library owns the configs, so the pointers
 * are good only until TearDown. Changes reach the counting store at the end of a frame, where a
 * test can read them back.
 */
#pragma once
// A small map in code for the workshop tests: a game manager over an in-memory store, a workshop
// with its two cargo zones, an animator playing a controller built here, and the build widgets.
#include "core/GameManager.h"
#include "core/WorkshopsRegister.h"
#include "economy/Bank.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/AnalyticsClient.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AssetLibrary.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/TemplateRef.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "production/Cargo.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"
#include "production/WorkshopAnimator.h"
#include "production/WorkshopInfo.h"
#include "ui/UIWidgetBuildPrice.h"
#include "ui/UIWidgetBuildProgress.h"

#include "tests/support/ForwardingStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Counts the save batches (one per write of all records).
class CountingStore : public ForwardingStore {
public:
    // Counts calls, not pairs: a batch of seven records adds 1, and so would an empty one.
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        ++saves;
        inner.SetStrings(pairs);
    }
    int saves = 0;
};

class WorkshopFixture : public ::testing::Test {
protected:
    // The services and assets are declared ahead of the world, and members are destroyed in
    // reverse order, so they outlive the objects that use them.
    CountingStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AssetLibrary assets;
    // Optional so that the world can be created after the services are installed and destroyed
    // before they are taken away.
    std::optional<engine::World> world;

    // Borrowed from the asset library and set in SetUp. A test can adjust values through them
    // before it makes the workshop.
    UpgradeBlocksConfig* speedBlocks = nullptr;
    UpgradeBlocksConfig* incomeBlocks = nullptr;
    WorkshopInfo* info = nullptr;
    engine::AnimatorController* builderController = nullptr;

    // Null until the Make methods run: MakeAnimator sets the animator, MakeWorkshop the others.
    Workshop* workshop = nullptr;
    CargoZone* loadingZone = nullptr;
    CargoZone* unloadingZone = nullptr;
    engine::Animator* animator = nullptr;
    UIWidgetBuildPrice* priceWidget = nullptr;
    UIWidgetBuildProgress* progressWidget = nullptr;
    engine::SceneObject* buildVisualization = nullptr;
    engine::SceneObject* loaderObject = nullptr;

    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        // The hooks and the bank are static state that outlives a fixture, so whatever an earlier
        // test in the same process left there is dropped before anything new is built.
        ProductionHooks::Reset();
        Bank::ResetInstance();

        speedBlocks = &AddBlocks("speed_blocks", {{1, 3, 2.0f}, {3, 10, 3.0f}});
        incomeBlocks = &AddBlocks("income_blocks", {{1, 3, 2.0f}, {3, 10, 3.0f}});
        auto made = std::make_unique<WorkshopInfo>();
        made->id = "ws_test";
        made->title = "Test workshop";
        made->incomeBase = Kelvane::Tools::BigNumber(10);
        made->upgradePriceBase = Kelvane::Tools::BigNumber(100);
        // Twice the length of the 2-second work clip below, so a run that fills the whole period
        // needs the clip at half speed: 2 / 4 = 0.5.
        made->periodBase = 4;
        made->isBuildedByDefault = true;
        // Set although the workshop counts as built by default, so a test that clears that flag
        // through info already has a price.
        made->buildPrice = Kelvane::Tools::BigNumber(500);
        made->speedUpgradeBlocks = speedBlocks;
        made->incomeUpgradeBlocks = incomeBlocks;
        // The library takes ownership here and made is empty afterwards; info points to the stored
        // object.
        info = &assets.Add("ws_test", std::move(made));
        // One work run is a single 2-second clip that reports the product out at its end.
        builderController =
            &AddController("builder_controller", {{"Work", 2.0f, {{2.0f, "Handle_OnWorkAnimationOver"}}}});
        world.emplace();
    }

    void TearDown() override {
        // The world goes first, while the store and the analytics client are still installed, in
        // case its objects reach for them as they are destroyed. The platform pointers are cleared
        // last because they point to members of this fixture, which dies right after.
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
    }

    UpgradeBlocksConfig& AddBlocks(const std::string& id, std::vector<UpgradeBlock> blocks) {
        auto config = std::make_unique<UpgradeBlocksConfig>();
        config->upgradeBlocks = std::move(blocks);
        return assets.Add(id, std::move(config));
    }

    // An event pairs a time in the clip's own seconds with the name of its handler. The builder's
    // event at 2.0 lies at the very end of its 2-second clip.
    struct Clip {
        std::string name;
        float length;
        std::vector<std::pair<float, std::string>> events;
    };
    // An idle loop, then the clips in order on the "work" trigger, back to idle after the last.
    engine::AnimatorController& AddController(const std::string& id, const std::vector<Clip>& clips) {
        auto c = std::make_unique<engine::AnimatorController>();
        c->parameters.push_back({"work", engine::AnimatorParameterKind::Trigger, {}});
        c->parameters.push_back({"bounce", engine::AnimatorParameterKind::Trigger, {}});
        c->states.push_back({"Idle", 1.0f, true, 1.0f, {}});
        for (const Clip& clip : clips) {
            // Unlike Idle, a clip does not loop, so it comes to an end and the next state can
            // follow.
            engine::AnimatorState state{clip.name, clip.length, false, 1.0f, {}};
            for (const auto& [time, handler] : clip.events)
                state.events.push_back({time, handler, "", 0});
            c->states.push_back(state);
        }
        c->defaultState = "Idle";
        // At least one clip is required, since front() on an empty vector is undefined.
        engine::AnimatorTransition start{"Idle", clips.front().name, {}, false, false};
        start.conditions.push_back({"work", engine::AnimatorConditionMode::Trigger, {}});
        c->transitions.push_back(start);
        for (std::size_t i = 0; i < clips.size(); ++i) {
            // Clips A and B give A -> B and B -> Idle; a single clip gives only its way back to
            // Idle. These transitions have no conditions, so one trigger carries the run through
            // all the clips.
            const std::string next = i + 1 < clips.size() ? clips[i + 1].name : "Idle";
            c->transitions.push_back({clips[i].name, next, {}, true, false});
        }
        return assets.Add(id, std::move(c));
    }

    // Idle, and a short bounce on the "bounce" trigger.
    engine::AnimatorController& AddBounceController() {
        // Repeated calls share one controller instead of adding the same id twice.
        if (auto* existing = assets.Find<engine::AnimatorController>("bounce_controller"))
            return *existing;
        auto c = std::make_unique<engine::AnimatorController>();
        c->parameters.push_back({"bounce", engine::AnimatorParameterKind::Trigger, {}});
        c->states.push_back({"Idle", 1.0f, true, 1.0f, {}});
        c->states.push_back({"Bounce", 0.5f, false, 1.0f, {}});
        c->defaultState = "Idle";
        engine::AnimatorTransition bounce{"Idle", "Bounce", {}, false, false};
        bounce.conditions.push_back({"bounce", engine::AnimatorConditionMode::Trigger, {}});
        c->transitions.push_back(bounce);
        c->transitions.push_back({"Bounce", "Idle", {}, true, false});
        return assets.Add("bounce_controller", std::move(c));
    }

    engine::SceneObject& MakeManager() {
        // A test has to step the world after a change before it looks at the saves.
        engine::SceneObject& o = world->CreateObject("GameManager");
        o.AddComponent<GameManager>().saveInterval = 0; // what each change writes, at its frame's end
        return o;
    }

    // A zone of `slotCount` slots over plain cargo items; it does not save its count.
    CargoZone& MakeZone(const std::string& name, int slotCount) {
        engine::SceneObject& cargoTemplate = world->CreateTemplateObject(name + "Cargo");
        cargoTemplate.AddComponent<Cargo>();
        engine::SceneObject& zoneObject = world->CreateObject(name);
        std::vector<engine::Ref<CargoSlot>> slots;
        for (int i = 0; i < slotCount; ++i) {
            // Slot names repeat from zone to zone; the parent tells them apart, as in
            // Loading/Slot0 and Unloading/Slot0.
            engine::SceneObject& slot =
                world->CreateObject("Slot" + std::to_string(i), &zoneObject.transform());
            slots.emplace_back(&slot.AddComponent<CargoSlot>());
        }
        return zoneObject.AddComponentWith<CargoZone>([&](CargoZone& zone) {
            zone._id = name;
            zone.saveState = false;
            zone.slots = slots;
            zone.cargoTemplates = {engine::TemplateRef{engine::Ref<engine::SceneObject>(&cargoTemplate)}};
            // One pooled item for each slot, enough to fill the zone.
            zone.poolCount = slotCount;
        });
    }

    // The animator object first, so that it updates before the workshop in each frame.
    template <class A = WorkshopAnimatorBuilder>
    A& MakeAnimator(engine::AnimatorController& controller, std::vector<std::string> clips,
                    const std::function<void(A&)>& init = {}) {
        engine::SceneObject& o = world->CreateObject("WorkshopAnimator");
        // Added before the workshop animator, which needs the pointer.
        animator =
            &o.AddComponentWith<engine::Animator>([&](engine::Animator& a) { a.controller = &controller; });
        return o.AddComponentWith<A>([&](A& a) {
            a._animator = animator;
            // The names have to match states of the controller, as "Work" does in
            // MakeBuilderWorkshop.
            a._allWorkingClips = std::move(clips);
            // Runs last, so a test can override the fields set just above.
            if (init)
                init(a);
        });
    }

    // Meant to be called once per test: a second call would overwrite the fields and create
    // objects with the same names again.
    Workshop& MakeWorkshop(WorkshopAnimator& workshopAnimator, int loadingSlots = 3, int unloadingSlots = 3) {
        loadingZone = &MakeZone("Loading", loadingSlots);
        unloadingZone = &MakeZone("Unloading", unloadingSlots);
        engine::SceneObject& root = world->CreateObject("Workshop");
        loaderObject = &world->CreateObject("Loader", &root.transform());
        engine::SceneObject& price = world->CreateObject("BuildPrice", &root.transform());
        engine::Text& priceText = price.AddComponent<engine::Text>();
        priceWidget = &price.AddComponentWith<UIWidgetBuildPrice>(
            [&](UIWidgetBuildPrice& w) { w.textPrice = &priceText; });
        engine::SceneObject& progress = world->CreateObject("BuildProgress", &root.transform());
        engine::Image& fill = progress.AddComponent<engine::Image>();
        engine::Text& seconds =
            world->CreateObject("Seconds", &progress.transform()).AddComponent<engine::Text>();
        progressWidget = &progress.AddComponentWith<UIWidgetBuildProgress>([&](UIWidgetBuildProgress& w) {
            w.fillImage = &fill;
            w.textSecondsRemaining = &seconds;
        });
        // Hidden before the workshop is added, so if a test finds it active, something has shown
        // it since.
        progress.SetActive(false);
        buildVisualization = &world->CreateObject("BuildVisualization", &root.transform());
        buildVisualization->SetActive(false);
        // The workshop comes last because it is handed pointers to all the parts made above.
        workshop = &root.AddComponentWith<Workshop>([&](Workshop& w) {
            w.info = info;
            w.loadingZone = loadingZone;
            w.unloadingZone = unloadingZone;
            w.loader = &loaderObject->transform();
            w.animator = &workshopAnimator;
            w.buildPriceWidget = priceWidget;
            w.buildProgressUI = progressWidget;
            w.buildVisualizationGO = buildVisualization;
        });
        return *workshop;
    }

    // Manager, builder animator and workshop, in that order.
    Workshop& MakeBuilderWorkshop(int loadingSlots = 3, int unloadingSlots = 3) {
        MakeManager();
        // The animator is an argument, so it is created before the body of MakeWorkshop creates
        // the workshop, which keeps the update order.
        return MakeWorkshop(MakeAnimator(*builderController, {"Work"}), loadingSlots, unloadingSlots);
    }

    // Looks at every slot instead of stopping at the first empty one, so gaps do not matter: full,
    // empty, full gives 2.
    int Held(const CargoZone& zone) const {
        int held = 0;
        for (const auto& slot : zone.slots)
            if (!slot->isEmpty())
                ++held;
        return held;
    }
    Kelvane::Tools::BigNumber Crypto() const { return Bank::instance().cryptoValue(); }
    // Reads the inner store directly, so it shows only what a save has already written, not the
    // live state of the workshop.
    std::string SavedWorkshops() const { return store.inner.GetString("WORKSHOPS_DATA"); }
};
