// The plant working while the player is away, on the default content from a save of twenty minutes
// of play: what the run over the time away credits against the world's own frames, the credit across
// kills, the clock's faults, and the record texts it leaves alone.
#include "ui/OfflineProgress.h"
#include "camera/CameraTypes.h"
#include "core/GameManager.h"
#include "core/OfflineCredit.h"
#include "core/SaveTransfer.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "production/ProductionHooks.h"
#include "sim/Simulation.h"
#include "tutorial/TutorialPipeline.h"
#include "ui/UIPopupWelcomeBack.h"
#include "ui/UITypes.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using Kelvane::Tools::BigNumber;

constexpr std::int64_t kSavedAt = 1'800'000'000'000; // a moment in 2027
constexpr float kFrame = 1.0f / 30.0f;

// The save the autoplayer leaves after `minutes` of play, as writes for a store.
std::vector<engine::PreferenceWrite> PlayedSave(double minutes) {
    TempDir dir("offline-save");
    Simulation::Settings s;
    s.scene = IDLE_ASSETS "/main_scene.json";
    s.save = dir.path() / "save.db";
    s.minutes = minutes;
    s.seed = 1;
    Simulation::Run(s);
    engine::SqlitePreferenceStore store(s.save);
    return SaveTransfer::Read(SaveTransfer::Export(store));
}

const std::vector<engine::PreferenceWrite>& MidGame() {
    static const std::vector<engine::PreferenceWrite> save = PlayedSave(20);
    return save;
}

double Ratio(const BigNumber& a, const BigNumber& b) {
    return BigNumber::DivideToDouble(a, b);
}

class OfflineProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        MidGame(); // made first: the simulator puts the platform's services back when it ends
        engine::SetLogLevel(engine::LogLevel::Warning);
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        engine::Platform::SetWallClock([this] { return now; });
    }
    void TearDown() override {
        Quit();
        engine::Platform::SetWallClock({});
        engine::SetLogLevel(engine::LogLevel::Info);
        engine::Platform::SetAnalytics(nullptr);
        engine::Platform::SetPreferences(nullptr);
    }

    // The save of `save` written at kSavedAt (none: a save from before the moment was kept).
    void Keep(const std::vector<engine::PreferenceWrite>& save, bool withMoment = true) {
        store.SetBatch(save);
        if (withMoment)
            store.SetString(OfflineCredit::SavedAtKey, std::to_string(kSavedAt));
    }

    // Loads the default scene over the store and takes its first frame, at the end of which the time
    // away is run through.
    void Launch() {
        Quit();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallUIHooks();
        InstallCameraHooks();
        engine::Random::Seed(5);
        assets.emplace();
        world.emplace();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_ASSETS "/main_scene.json");
        world->Step(kFrame);
    }
    void Quit() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
    }

    OfflineProgress& progress() { return *OfflineProgress::instance.get(); }
    UIPopupWelcomeBack& popup() { return *progress().popup.get(); }
    const BigNumber& crypto() { return Bank::instance().cryptoValue(); }
    BigNumber pending() { return GameManager::instance->offlineCredit->pending(); }

    // What the world earns in `seconds` of its own frames with nobody touching it, from the same save
    // and the same first frame.
    std::vector<BigNumber> EarnedByFrames(const std::vector<double>& seconds) {
        engine::Platform::SetWallClock({});
        Launch();
        const BigNumber start = crypto();
        std::vector<BigNumber> earned;
        long long frame = 0;
        for (double until : seconds) {
            for (; frame < std::llround(until * 30); ++frame)
                world->Step(kFrame);
            earned.push_back(crypto() - start);
        }
        engine::Platform::SetWallClock([this] { return now; });
        return earned;
    }

    std::int64_t now = kSavedAt;
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    std::optional<engine::AssetLibrary> assets;
    std::optional<engine::World> world;
};

TEST_F(OfflineProgressTest, TheCreditMatchesTheWorldsOwnFramesWithinOnePercentUpToTheCap) {
    const std::vector<double> away = {60, 600, 3600, 8 * 3600};
    Keep(MidGame());
    const std::vector<BigNumber> byFrames = EarnedByFrames({60, 600, 3600, 7200});
    for (std::size_t i = 0; i < away.size(); ++i) {
        SCOPED_TRACE(away[i]);
        engine::MemoryPreferenceStore fresh;
        store = fresh;
        Keep(MidGame());
        now = kSavedAt + static_cast<std::int64_t>(away[i] * 1000);
        Launch();
        const OfflineProgress::Outcome& out = progress().lastOutcome();
        EXPECT_DOUBLE_EQ(out.creditedSeconds, std::min(away[i], 7200.0));
        ASSERT_GT(byFrames[i], BigNumber(0));
        EXPECT_NEAR(Ratio(out.amount, byFrames[i]), 1.0, 0.01)
            << out.amount.ToString(BigNumber::FORMAT_FULL) << " vs "
            << byFrames[i].ToString(BigNumber::FORMAT_FULL);
        // Waiting, not in the bank; shown with the capped time.
        EXPECT_EQ(pending(), out.amount);
        EXPECT_TRUE(popup().isShown());
    }
}

} // namespace
