/*
 * Gives each test a fresh world whose saves and analytics go to members of the fixture, and builds
 * the objects a test asks for. SetUp connects the platform services before creating the world, and
 * TearDown destroys the world before disconnecting them. The builders add objects to the current
 * world and return references that are valid only while it lives. Zones are built before the map,
 * which is given pointers to them; piles, saved text and money are read back through the accessors
 * at the end.
 */
#pragma once
// A small map in code for the rubbish and robot tests: a game manager over an in-memory store, pile
// templates, zones, the rubbish map and the rubbish display.
#include "core/GameManager.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/TemplateRef.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "robots/Rubbish.h"
#include "robots/RubbishIncome.h"
#include "robots/RubbishMap.h"
#include "robots/RubbishProgressBar.h"
#include "robots/RubbishUI.h"
#include "robots/RubbishZone.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RubbishFixture : public ::testing::Test {
protected:
    // The platform is handed raw pointers to the store and the client, so both must outlive the
    // world; members declared earlier are destroyed later.
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AssetLibrary assets;
    // Empty until SetUp, and the builders dereference it without a check. Being optional, it can
    // be destroyed and made again within a test while the store keeps its contents.
    std::optional<engine::World> world;

    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        // The hooks and the bank are static state that outlives a test, so they are reset on both
        // sides of it.
        ProductionHooks::Reset();
        Bank::ResetInstance();
        // A fixed seed makes the draws from engine::Random repeat from run to run.
        engine::Random::Seed(1234);
        world.emplace();
    }

    void TearDown() override {
        // The world goes first, while the store and analytics are still connected, so components
        // being destroyed can still reach them.
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
    }

    // Written at the end of every frame with a change: these tests pin what a change writes.
    GameManager& MakeManager() {
        GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
        manager.saveInterval = 0;
        return manager;
    }

    // A pile template of the given capacity paying `income`.
    engine::TemplateRef PileTemplate(const std::string& id, int capacity = 10, int income = 5) {
        engine::SceneObject& root = world->CreateTemplateObject(id);
        root.AddComponentWith<Rubbish>([&](Rubbish& r) {
            r.capacity = capacity;
            r.incomeClean = Kelvane::Tools::BigNumber(income);
        });
        // Registered under its id as well as returned, so it can be found either way. GridZone
        // keeps ids apart by building them from the zone's name.
        world->RegisterTemplate(id, root);
        return engine::TemplateRef{engine::Ref<engine::SceneObject>(&root)};
    }

    // A zone that takes the piles placed under it, one per position.
    RubbishZone& PlacedZone(const std::string& name, const std::vector<glm::vec3>& positions,
                            int capacity = 10, int income = 5) {
        engine::SceneObject& object = world->CreateObject(name);
        // Off while the piles and the zone are added, so the zone wakes on the SetActive(true)
        // below with its piles already under it. With no positions it wakes without piles.
        object.SetActive(false);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            engine::SceneObject& pile =
                world->CreateObject(name + "Pile" + std::to_string(i), &object.transform());
            pile.transform().SetPosition(positions[i]);
            pile.AddComponentWith<Rubbish>([&](Rubbish& r) {
                r.capacity = capacity;
                r.incomeClean = Kelvane::Tools::BigNumber(income);
            });
        }
        RubbishZone& zone = object.AddComponent<RubbishZone>();
        object.SetActive(true);
        return zone;
    }

    // One pile template serves all three cell sizes, so the size picked for a cell does not change
    // the pile's capacity or income.
    RubbishZone& GridZone(const std::string& name, glm::vec2 gridSize, float chanceForEmptyCell,
                          const std::function<void(RubbishZone&)>& configure = {}) {
        const engine::TemplateRef pile = PileTemplate(name + "_2x2");
        return world->CreateObject(name).AddComponentWith<RubbishZone>([&](RubbishZone& z) {
            z.buildAtStart = true;
            z.gridSize = gridSize;
            z.stepSize = {1.0f, 1.0f};
            z.chanceForEmptyCell = chanceForEmptyCell;
            z.rubbishTemplates2x2 = {pile};
            z.rubbishTemplates2x4 = {pile};
            z.rubbishTemplates4x4 = {pile};
            // Runs last, so a test can override any value set above. The default is an empty
            // std::function, which would throw if called, hence the check.
            if (configure)
                configure(z);
        });
    }

    RubbishMap& MakeMap(std::vector<RubbishZone*> zones) {
        return world->CreateObject("RubbishMap").AddComponentWith<RubbishMap>([&](RubbishMap& m) {
            for (RubbishZone* z : zones)
                m.zones.emplace_back(z);
        });
    }

    // The display with bar and pop-up templates; `incomeAnimator` gives the pop-up an animator.
    RubbishUI& MakeRubbishUI(engine::AnimatorController* incomeController = nullptr) {
        engine::SceneObject& bar = world->CreateTemplateObject("RubbishBar");
        bar.AddComponent<RubbishProgressBar>();
        world->RegisterTemplate("RubbishBar", bar);
        engine::SceneObject& income = world->CreateTemplateObject("RubbishIncome");
        RubbishIncome& popup = income.AddComponent<RubbishIncome>();
        // Without a controller the template gets no animator and _animator is left as it was.
        if (incomeController) {
            auto& animator = income.AddComponentWith<engine::Animator>(
                [&](engine::Animator& a) { a.controller = incomeController; });
            popup._animator = &animator;
        }
        world->RegisterTemplate("RubbishIncome", income);
        return world->CreateObject("RubbishUI").AddComponentWith<RubbishUI>([&](RubbishUI& ui) {
            ui.progressBarTemplate = engine::TemplateRef{engine::Ref<engine::SceneObject>(&bar)};
            ui.incomeTemplate = engine::TemplateRef{engine::Ref<engine::SceneObject>(&income)};
        });
    }

    // Destroyed piles give a null get() and are skipped, so an index here is not a pool index:
    // with the second of three piles gone, out[1] is the third.
    std::vector<Rubbish*> Piles(const RubbishZone& zone) const {
        std::vector<Rubbish*> out;
        for (const auto& p : zone.rubbishPool())
            if (Rubbish* r = p.get())
                out.push_back(r);
        return out;
    }
    // Reads the store itself, so a test sees what was written rather than what the game holds in
    // memory.
    std::string SavedRubbish() const { return store.GetString("RUBBISH_DATA"); }
    Kelvane::Tools::BigNumber Crypto() const { return Bank::instance().cryptoValue(); }
};
