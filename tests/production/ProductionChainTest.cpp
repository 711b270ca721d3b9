// The whole production chain, loaded from a scene file and run headless at 60 frames per second:
// a refilling source, a loader into a first workshop, a second loader carrying its products into
// a second workshop, whose own products pile up in its output zone.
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
#include "production/LoaderBehaviorWalk.h"
#include "production/LoaderInfo.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "tests/support/StoredTexts.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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

constexpr int FPS = 60;
constexpr float FRAME = 1.0f / FPS;
constexpr int SECONDS = 40;
const std::vector<std::string> SAVED_ZONES = {"W1In", "W1Out", "W2In", "W2Out"};

class ProductionChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Random::Seed(5);
        Bank::ResetInstance();
        ProductionHooks::Reset();
    }
    void TearDown() override {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        engine::Platform::SetPreferences(nullptr);
    }

    // A launch: nothing survives in memory but the preference store.
    void Launch() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        assets = std::make_unique<engine::AssetLibrary>();
        world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_TEST_DATA "/production_chain.json");
        // The texts of the end of each frame, as the records file holds them.
        GameManager::instance->saveInterval = 0;
    }

    template <class T> T& Get(const std::string& path) const {
        engine::SceneObject* object = world->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    glm::vec3 At(const std::string& path) const { return world->Find(path)->transform().position(); }
    static int Held(const CargoZone& zone) {
        return static_cast<int>(std::count_if(zone.slots.begin(), zone.slots.end(),
                                              [](const auto& slot) { return !slot->isEmpty(); }));
    }
    std::map<std::string, int> ZoneCounts() const {
        std::map<std::string, int> counts;
        for (const std::string& name : SAVED_ZONES)
            counts[name] = Held(Get<CargoZone>(name));
        return counts;
    }

    engine::MemoryPreferenceStore store;
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::World> world;
};

// Frames a loader needs for one leg: it arrives on the first frame that leaves it within the
// reach distance of the point (a frame moves speed / 60).
int WalkFrames(glm::vec3 from, glm::vec3 to, float speed) {
    const float step = speed / FPS;
    return static_cast<int>(std::ceil((glm::distance(from, to) - LoaderBehaviorWalk::REACH_DISTANCE) / step));
}
int TimerFrames(float seconds) {
    return static_cast<int>(std::lround(seconds * FPS));
}

} // namespace

TEST_F(ProductionChainTest, ProducesAndEarnsWhatThePeriodsSpeedsAndDistancesGiveAndRestartsAsSaved) {
    Launch();
    Workshop& w1 = Get<Workshop>("W1");
    Workshop& w2 = Get<Workshop>("W2");
    const Loader& l1 = Get<Loader>("L1");
    const Loader& l2 = Get<Loader>("L2");
    ASSERT_NE(w1.state(), nullptr);
    ASSERT_NE(l1.state(), nullptr);

    // One income level-up of the second workshop, paid from the starting crypto before the run.
    const BigNumber startCrypto = Bank::instance().cryptoValue();
    const BigNumber levelUpPrice = w2.info->GetPrice(1);
    w2.LevelUpIncome();
    ASSERT_EQ(w2.state()->levelIncome, 2);
    // Income at level 2 is the base times (level + 1) times the block's multiplier (1 here).
    const BigNumber income1 = w1.info->incomeBase;
    const BigNumber income2 = w2.info->incomeBase * 3;
    ASSERT_EQ(w2.state()->incomePerPeriod, income2);

    int products1 = 0, products2 = 0;
    w1.OnProductUnloadedEvent.Subscribe([&](Workshop&, ICargo&) { ++products1; });
    w2.OnProductUnloadedEvent.Subscribe([&](Workshop&, ICargo&) { ++products2; });

    const int frames = SECONDS * FPS;
    for (int i = 0; i < frames; ++i)
        world->Step(FRAME);

    // The model, in frames (frame 0 is the load; objects update in file order):
    // - L1 sets out in frame 1 (the source is filled before the first update), walks parking ->
    //   source, loads one item per loading time, walks to W1's input and pushes its first item;
    //   W1, earlier in the file, starts work the frame after.
    // - A work run lasts period x 60 frames (the clip's length equals the period, speed 1) and
    //   ends with the product pushed; the next run starts the frame after, so W1 runs back to
    //   back every period x 60 + 1 frames (L1 keeps its input stocked).
    // - L2, later in the file than W1, sets out in the frame of each W1 product, walks parking
    //   -> W1's output, loads it, walks to W2's input and pushes it; W2 starts the frame after
    //   and pushes its product period x 60 frames later. L2 is home again before the next one.
    const LoaderInfo& li1 = *l1.info;
    const LoaderInfo& li2 = *l2.info;
    const int load1 = TimerFrames(li1.loadingTimePerOneCargo),
              load2 = TimerFrames(li2.loadingTimePerOneCargo);
    const int run1 = static_cast<int>(std::lround(w1.info->periodBase * FPS));
    const int run2 = static_cast<int>(std::lround(w2.info->periodBase * FPS));
    const int w1Start = 1 + WalkFrames(At("Points/L1/Parking"), At("Points/L1/Prev"), li1.speedBase) +
                        li1.capacityBase * load1 +
                        WalkFrames(At("Points/L1/Prev"), At("Points/L1/Next"), li1.speedBase) + load1 + 1;
    const int cycle1 = run1 + 1;
    const int firstProduct1 = w1Start + run1;
    const int delay2 = WalkFrames(At("Points/L2/Parking"), At("Points/L2/Prev"), li2.speedBase) + load2 +
                       WalkFrames(At("Points/L2/Prev"), At("Points/L2/Next"), li2.speedBase) + load2 + 1 +
                       run2;
    const int l2RoundTrip =
        delay2 - run2 - 1 + WalkFrames(At("Points/L2/Next"), At("Points/L2/Parking"), li2.speedBase);
    ASSERT_LT(l2RoundTrip, cycle1) << "the model needs L2 home before W1's next product";
    ASSERT_LT(run2 + 1, cycle1) << "and W2 done before the next one arrives";
    // Here: w1Start = 1 + 11 + 3 x 15 + 35 + 15 + 1 = 108; W1's products at 288 + 181k; W2's at
    // 288 + 181k + (11 + 15 + 47 + 15 + 1 + 120) = 497 + 181k.
    const int expected1 = (frames - firstProduct1) / cycle1 + 1;
    const int expected2 = (frames - firstProduct1 - delay2) / cycle1 + 1;
    // The leg counts above are exact only to a frame or two (where a point is reached inside the
    // reach distance shifts the next leg's start a little); the run's end lies far from any
    // product so that this cannot change the counts.
    auto margin = [&](int first) {
        const int beforeEnd = (frames - first) % cycle1;
        return std::min(beforeEnd, cycle1 - beforeEnd);
    };
    ASSERT_GE(margin(firstProduct1), 20);
    ASSERT_GE(margin(firstProduct1 + delay2), 20);
    EXPECT_EQ(expected1, 12);
    EXPECT_EQ(expected2, 11);

    EXPECT_EQ(products1, expected1);
    EXPECT_EQ(products2, expected2);
    EXPECT_EQ(Held(Get<CargoZone>("W2Out")), expected2);
    const BigNumber earned = income1 * expected1 + income2 * expected2; // 12 x 10 + 11 x 75 = 945
    EXPECT_EQ(Bank::instance().cryptoValue(), startCrypto - levelUpPrice + earned);

    // A restart from the store as it stands at this moment brings back every saved zone's count,
    // the workshops' levels, the loaders' loads and the bank.
    const std::map<std::string, int> counts = ZoneCounts();
    const BigNumber crypto = Bank::instance().cryptoValue();
    const int l1Cargo = l1.state()->cargoAmount, l2Cargo = l2.state()->cargoAmount;
    Launch();
    EXPECT_EQ(ZoneCounts(), counts);
    // The bank record keeps the digits that its short saved form (1.8 thousands) would lose, so
    // 1845 comes back as 1845.
    EXPECT_EQ(Bank::instance().cryptoValue(), crypto);
    EXPECT_EQ(Bank::instance().cryptoValue(), BigNumber(1845));
    const Workshop& w1Again = Get<Workshop>("W1");
    const Workshop& w2Again = Get<Workshop>("W2");
    EXPECT_EQ(w1Again.state()->levelSpeed, 1);
    EXPECT_EQ(w1Again.state()->levelIncome, 1);
    EXPECT_EQ(w2Again.state()->levelIncome, 2);
    EXPECT_EQ(w2Again.state()->incomePerPeriod, income2);
    EXPECT_EQ(Get<Loader>("L1").state()->cargoAmount, l1Cargo);
    EXPECT_EQ(Get<Loader>("L2").state()->cargoAmount, l2Cargo);
}

// Every saved text of a run, at the first launch, at the end of the run and after a restart, is the
// text an earlier build wrote for the same run, byte for byte.
TEST_F(ProductionChainTest, SavedTextsAreByteForByteTheStoredOnes) {
    const char* keys[] = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",   "BANK_DATA",
                          "ROBOTS_DATA",    "RUBBISH_DATA",  "CARGO_ZONE_DATA"};
    std::vector<StoredText> written;
    auto take = [&](const std::string& label) {
        for (const char* key : keys)
            written.push_back({label, key, store.GetString(key)});
    };
    // Written at the end of each frame: the launch's records after its first frame. A workshop's progress
    // is the one of its record's last change.
    Launch();
    world->Step(FRAME);
    take("launch");
    Get<Workshop>("W2").LevelUpIncome();
    Get<Loader>("L1").LevelUpSpeed();
    for (int i = 1; i < SECONDS * FPS; ++i)
        world->Step(FRAME);
    take("run");
    Launch();
    for (int i = 0; i < FPS; ++i)
        world->Step(FRAME);
    take("restart");

    const std::vector<StoredText> stored = ReadStoredTexts(IDLE_TEST_DATA "/records/production_chain.txt");
    ASSERT_EQ(written.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].label + " " + stored[i].key);
        EXPECT_EQ(written[i].key, stored[i].key);
        EXPECT_EQ(written[i].text, stored[i].text);
    }
}
