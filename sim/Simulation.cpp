/*
 * Sets up a whole game around one save file, drives it frame by frame and hands back what was
 * recorded. Run opens the preference store first, installs it with the other services through
 * PlatformScope, clears the global game state, seeds the random numbers and then loads the scene.
 * Each frame goes from the autoplayer to the world to the recorder, which fills the report inside
 * the returned outcome. The bank, the hooks and the platform services are shared by the process,
 * so one run must end before another begins in it.
 */
#include "sim/Simulation.h"

#include "camera/CameraTypes.h"
#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/AudioOutput.h"
#include "engine/LoadLimits.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/native/JsonLinesAnalyticsClient.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "production/ProductionHooks.h"
#include "sim/BalanceRecorder.h"
#include "sim/SceneCopies.h"
#include "ui/UITypes.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {
// Puts the platform services back however the run ends.
struct PlatformScope {
    // Holds plain addresses, so the three services must outlive this object; Run declares them
    // before it, and they are therefore destroyed after it.
    PlatformScope(engine::PreferenceStore& store, engine::AnalyticsClient& analytics,
                  engine::AudioOutput& audio) {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        engine::Platform::SetAudio(&audio);
    }
    ~PlatformScope() {
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::Platform::SetAudio(nullptr);
        Bank::ResetInstance();
        ProductionHooks::Reset();
    }
};

// The scene with its plant copied. Whatever is wrong with the file (unreadable, too large, not
// JSON, nested too deep) is left to the loader, which reads it again and says so in its own words.
void LoadCopies(engine::World& world, engine::AssetLibrary& assets, const std::filesystem::path& file,
                int copies) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty local type serves as a jump to the catch block, which treats every failure alike.
    struct TooDeep {};
    // Throwing ends the parse at the first value past the limit, before a deep document is built;
    // returning true keeps the value.
    const auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > engine::LoadLimits::kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    nlohmann::json scene;
    try {
        if (!in || text.size() > engine::LoadLimits::kMaxFileBytes)
            throw TooDeep{};
        scene = nlohmann::json::parse(text, limitDepth);
    } catch (...) {
        engine::SceneLoader::LoadFile(world, assets, file);
        return;
    }
    // This stands outside the try, so an error in the copied scene reaches the caller instead of
    // falling back to a single plant.
    engine::SceneLoader::LoadText(world, assets, SceneCopies::Make(scene, copies).dump(), file.string(),
                                  file.parent_path());
    // The marks need loaded objects, and the autoplayer's filter in Run asks for them through
    // CopyOf.
    SceneCopies::MarkCopies(world);
}
} // namespace

Simulation::Outcome Simulation::Run(const Settings& settings) {
    // A bare file name has an empty parent, for which there is no folder to make. Otherwise the
    // folder must exist before the store opens its file.
    if (!settings.save.parent_path().empty())
        std::filesystem::create_directories(settings.save.parent_path());
    engine::SqlitePreferenceStore store(settings.save);
    engine::JsonLinesAnalyticsClient analytics(settings.save.parent_path() / "analytics.jsonl");
    engine::SilentAudioOutput audio;
    PlatformScope scope(store, analytics, audio);
    // The process may have run a game before: nothing of it carries over.
    Bank::ResetInstance();
    ProductionHooks::Reset();
    InstallUIHooks();
    InstallCameraHooks();
    engine::Random::Seed(settings.seed);

    Outcome outcome;
    outcome.report.scene = settings.scene.filename().string();
    outcome.report.seed = settings.seed;
    outcome.report.minutes = settings.minutes;
    {
        // This block destroys the world before the assets it was loaded with, and both before
        // PlatformScope takes the services away.
        engine::AssetLibrary assets;
        engine::World world;
        if (settings.copies == 1)
            engine::SceneLoader::LoadFile(world, assets, settings.scene);
        else
            LoadCopies(world, assets, settings.scene, settings.copies);
        // The manager exists once the scene is loaded; setting the interval here puts it in place
        // before the first step.
        if (GameManager* manager = GameManager::instance.get(); manager && settings.saveInterval)
            manager->saveInterval = *settings.saveInterval;
        // A copy, because the settings are const and the filter below replaces whichever one the
        // caller gave.
        Autoplayer::Settings play = settings.play;
        // The player keeps to the first plant: the copies' builds and upgrades lie off its map.
        if (settings.copies > 1)
            play.plays = [](const engine::Component& c) { return SceneCopies::CopyOf(c.sceneObject()) == 1; };
        Autoplayer player(world, play);
        BalanceRecorder recorder(world, outcome.report);

        const double frame = 1.0 / settings.fps;
        // Rounded, not cut, so a product just under a whole number loses no frame: 10 minutes at
        // 30 fps give 18000.
        const auto frames = static_cast<long long>(std::llround(settings.minutes * 60.0 * settings.fps));
        const long long progressEvery = std::max(1, settings.fps);
        for (long long i = 0; i < frames; ++i) {
            player.BeforeFrame();
            world.Step(static_cast<float>(frame));
            recorder.AfterFrame();
            if (settings.progress && (i + 1) % progressEvery == 0)
                settings.progress(static_cast<double>(i + 1) / static_cast<double>(frames));
        }
        recorder.Finish();
        // Leaving is a pause, as in play: owners of unsaved counters write them now.
        world.SetApplicationPaused(true);
        // The counts, the actions and the save result are copied out while the player and the
        // world still exist. The save result is read after the pause, so a write made on leaving
        // can count.
        outcome.frames = world.time().frameCount;
        outcome.taps = player.taps();
        for (const Autoplayer::Action& a : player.actions())
            outcome.report.actions.push_back({a.time, "action", a.what});
        if (GameManager* manager = GameManager::instance.get(); manager && manager->gameStorage)
            outcome.lastSaveFailed = manager->gameStorage->lastSaveFailed();
    }
    // The loop reports at whole multiples of fps; a run of 0.01 minutes at 30 fps has 18 frames
    // and would otherwise report nothing.
    if (settings.progress)
        settings.progress(1.0);
    return outcome;
}
