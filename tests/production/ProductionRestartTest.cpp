// Restarts at any moment of production: a chain of a sorting workshop (it takes its input in the
// middle of its run) and a press (at the start of its run), fed by two loaders, is stopped after
// every single frame of its whole run in turn and started again on the same store. No item may be
// lost or doubled, and no income paid twice or not at all.
#include "core/GameManager.h"
#include "core/LoaderState.h"
#include "core/WorkshopState.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/Loader.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace Kelvane::Tools {
inline void PrintTo(const BigNumber& number, std::ostream* os) {
    *os << number.ToString("FULL");
}
} // namespace Kelvane::Tools

namespace {

constexpr float FRAME = 0.05f;
constexpr int ITEMS = 3;
const std::vector<std::string> ZONES = {"Source", "SorterIn", "SorterOut", "PressIn", "PressOut"};
const std::vector<std::string> LOADERS = {"L1", "L2"};
const std::vector<std::string> WORKSHOPS = {"Sorter", "Press"};

class ProductionRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning); // loaders log every switch
        engine::Platform::SetPreferences(store.get());
        engine::Random::Seed(11);
    }
    void TearDown() override {
        Stop();
        engine::Platform::SetPreferences(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }

    // A fresh store, a first launch and the source stocked with the chain's items.
    void FirstLaunch() {
        Stop();
        store = std::make_unique<engine::MemoryPreferenceStore>();
        engine::Platform::SetPreferences(store.get());
        Launch();
        for (int i = 0; i < ITEMS; ++i)
            Zone("Source").PushCargo();
    }
    // Nothing survives in memory but the store.
    void Launch() {
        Stop();
        ProductionHooks::Reset();
        assets = std::make_unique<engine::AssetLibrary>();
        world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_TEST_DATA "/restart_chain.json");
    }
    void Stop() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
    }

    template <class T> T& Get(const std::string& path) const { return *world->Find(path)->GetComponent<T>(); }
    CargoZone& Zone(const std::string& name) const { return Get<CargoZone>(name); }
    static int Held(const CargoZone& zone) {
        int held = 0;
        for (const auto& slot : zone.slots)
            held += !slot->isEmpty();
        return held;
    }
    // Where every item is: each zone's count, each loader's load, each workshop's item in process.
    std::vector<int> Places() const {
        std::vector<int> places;
        for (const auto& name : ZONES)
            places.push_back(Held(Zone(name)));
        for (const auto& name : LOADERS)
            places.push_back(Get<Loader>(name).state()->cargoAmount);
        for (const auto& name : WORKSHOPS)
            places.push_back(Get<Workshop>(name).state()->cargoInProcess ? 1 : 0);
        return places;
    }
    static int Sum(const std::vector<int>& places) {
        int sum = 0;
        for (int n : places)
            sum += n;
        return sum;
    }
    BigNumber Crypto() const { return Bank::instance().cryptoValue(); }
    // Every item through both workshops.
    bool Done() const { return Held(Zone("PressOut")) == ITEMS; }
    BigNumber Earned() const {
        return (Get<Workshop>("Sorter").state()->incomePerPeriod +
                Get<Workshop>("Press").state()->incomePerPeriod) *
               ITEMS;
    }

    std::unique_ptr<engine::MemoryPreferenceStore> store = std::make_unique<engine::MemoryPreferenceStore>();
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::World> world;
};

TEST_F(ProductionRestartTest, ARestartAfterAnyFrameKeepsEveryItemAndEveryCoin) {
    // The run without a restart: how long it takes and what it earns.
    FirstLaunch();
    const BigNumber start = Crypto();
    int frames = 0;
    while (!Done() && frames < 2000) {
        world->Step(FRAME);
        ++frames;
        ASSERT_EQ(Sum(Places()), ITEMS) << "frame " << frames;
    }
    ASSERT_TRUE(Done());
    const BigNumber earned = Earned();
    ASSERT_EQ(Crypto(), start + earned);
    ASSERT_GT(frames, 150) << "several loader trips and three cycles of each workshop";

    // Grants the size of the development cheat's, growing with the restart's frame so that the runs
    // cover a thousand to far beyond 10^15, with amounts whose short saved pair is not exact.
    BigNumber grant(1851);
    // How many restarts found each loader carrying and each workshop holding an item.
    std::vector<int> caught(LOADERS.size() + WORKSHOPS.size(), 0);
    for (int restartAt = 1; restartAt <= frames; ++restartAt, grant *= 1.25) {
        SCOPED_TRACE("restart after frame " + std::to_string(restartAt));
        FirstLaunch();
        for (int i = 1; i < restartAt; ++i)
            world->Step(FRAME);
        Bank::instance().AddCrypto(grant);
        // The restart starts from what the store holds once the frame has ended.
        world->Step(FRAME);
        const std::vector<int> before = Places();
        const BigNumber crypto = Crypto();
        for (std::size_t i = 0; i < caught.size(); ++i)
            caught[i] += before[ZONES.size() + i] > 0;

        Launch();
        ASSERT_EQ(Places(), before);
        ASSERT_EQ(Crypto(), crypto);

        // Loaders start parked again and a workshop starts its cycle again, so the rest takes longer.
        int guard = 0;
        while (!Done() && guard++ < 2 * frames)
            world->Step(FRAME);
        ASSERT_TRUE(Done());
        for (int i = 0; i < 60; ++i)
            world->Step(FRAME);
        EXPECT_EQ(Places(), (std::vector<int>{0, 0, 0, 0, ITEMS, 0, 0, 0, 0}));
        ASSERT_EQ(Crypto(), start + grant + earned) << "each product paid once";
    }
    EXPECT_GT(grant, BigNumber("1000000000000000"));
    for (std::size_t i = 0; i < caught.size(); ++i)
        EXPECT_GT(caught[i], 10) << "place " << i << " was rarely in use at a restart";
}

} // namespace
