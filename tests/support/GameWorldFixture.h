#pragma once
// A world for game code, with the process-wide state that game code shares set up before each test and
// reset after it: the preferences in memory, the random generator seeded, a fresh bank and production
// hooks.
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"

#include <gtest/gtest.h>

#include <optional>

class GameWorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Random::Seed(1);
        Bank::ResetInstance();
        ProductionHooks::Reset();
        world.emplace();
    }
    void TearDown() override {
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetPreferences(nullptr);
    }

    engine::MemoryPreferenceStore store;
    engine::AssetLibrary assets;
    std::optional<engine::World> world;
};
