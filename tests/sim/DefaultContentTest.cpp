// Prices of the default content that the first minutes of play depend on: a new player's 1,000
// crypto pays the sorting prototype and nothing else a tap can reach, and no upgrade is free.
#include "core/LoaderState.h"
#include "core/WorkshopState.h"
#include "economy/Bank.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/Loader.h"
#include "production/LoaderInfo.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "tests/support/GameWorldFixture.h"

#include <gtest/gtest.h>

namespace {

using Kelvane::Tools::BigNumber;

// Runs against the game's main scene instead of a scene made for tests. The base SetUp must come
// first because it provides the world that the scene is loaded into, and one frame is then played
// before prices are read.
class DefaultContentTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        world->Step(1.0f / 30.0f);
    }
};

TEST_F(DefaultContentTest, TheStartingCryptoPaysThePrototypeAndNothingElseWithinReach) {
    const Bank& bank = Bank::instance();
    // The checks below compare prices with this balance, so a different starting amount ends the
    // test at once.
    ASSERT_EQ(bank.cryptoValue(), BigNumber(1000));
    // Counted so that the loops cannot pass by finding nothing to check.
    int workshops = 0, loaders = 0;
    for (const Workshop* w : world->FindObjectsOfType<Workshop>()) {
        const std::string& id = w->info->id;
        ++workshops;
        if (id == "ws_sorting_prototype") {
            EXPECT_TRUE(w->IsReadyToBuild());
        } else if (!w->state()->isBuilt) {
            EXPECT_FALSE(w->IsReadyToBuild()) << id;
        } else {
            // Speed and income share one price function, and each is asked for the price at its
            // own current level.
            EXPECT_FALSE(bank.IsEnoughCrypto(w->info->GetPrice(w->state()->levelSpeed))) << id << " speed";
            EXPECT_FALSE(bank.IsEnoughCrypto(w->info->GetPrice(w->state()->levelIncome))) << id << " income";
        }
    }
    // An inactive loader's tap wakes it instead of opening its upgrades.
    for (const Loader* l : world->FindObjectsOfType<Loader>()) {
        if (!l->state()->isActive)
            continue;
        ++loaders;
        const LoaderState& s = *l->state();
        EXPECT_FALSE(bank.IsEnoughCrypto(l->info->GetPriceOfSpeed(s.levelSpeed))) << l->info->id << " speed";
        EXPECT_FALSE(bank.IsEnoughCrypto(l->info->GetPriceOfCapacity(s.capacityLevel))) << l->info->id;
    }
    EXPECT_GE(workshops, 3);
    EXPECT_GE(loaders, 1);
}

// Workshop levels are checked from 1 and loader levels from 0. Capacity stops one short of its
// maximum: with a capacityMax of 3, levels 0, 1 and 2 are checked. ASSERT ends the test at the
// first bad price, so one broken formula does not print a line for every level.
TEST_F(DefaultContentTest, EveryUpgradeCostsSomething) {
    constexpr int kLevels = 60;
    for (const Workshop* w : world->FindObjectsOfType<Workshop>())
        for (int level = 1; level <= kLevels; ++level)
            ASSERT_GT(w->info->GetPrice(level), BigNumber(0)) << w->info->id << " level " << level;
    for (const Loader* l : world->FindObjectsOfType<Loader>()) {
        const LoaderInfo& info = *l->info;
        for (int level = 0; level <= kLevels; ++level)
            ASSERT_GT(info.GetPriceOfSpeed(level), BigNumber(0)) << info.id << " speed level " << level;
        for (int level = 0; level < info.capacityMax; ++level)
            ASSERT_GT(info.GetPriceOfCapacity(level), BigNumber(0)) << info.id << " capacity level " << level;
    }
}

} // namespace
