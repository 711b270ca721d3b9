#include "app/GameModule.h"
#include "app/Options.h"

#include "engine/AssetLibrary.h"
#include "engine/InputScript.h"
#include "engine/LoadError.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/StoreError.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"
#include "engine/native/AudioLog.h"
#include "engine/native/JsonLinesAnalyticsClient.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "engine/ui/EventSystem.h"

#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "economy/Bank.h"
#include "sim/SimulateCommand.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

namespace {
std::atomic<bool> stopRequested{false};

// Passes warnings and errors on to standard error; diagnostic lines only when asked for.
class RunnerLogSink : public engine::LogSink {
public:
    explicit RunnerLogSink(bool verbose) : verbose_(verbose) {}
    void Write(engine::LogLevel level, std::string_view message, const engine::Object* context) override {
        if (verbose_ || level != engine::LogLevel::Info)
            stderr_.Write(level, message, context);
    }

private:
    bool verbose_;
    engine::StderrLogSink stderr_;
};

std::atomic<bool> pauseRequested{false};

void RequestStop(int) {
    stopRequested = true;
}

// A terminal's suspend (Ctrl-Z) pauses the game as a phone's background does; it goes on when resumed.
void RequestPause(int) {
    pauseRequested = true;
}

// Draws the current frame as a phone screen would show it and writes it as SVG.
bool WriteSnapshot(engine::World& world, const std::filesystem::path& file) {
    engine::View view = engine::DrawListBuilder::MainView(world, {1080.0f, 1920.0f});
    // What the tutorial highlights stands out above its overlay's shadow.
    if (const int tutorial = world.NameToLayer("Tutorial"); tutorial >= 0)
        view.layersAfterInterface.push_back(tutorial);
    engine::EventSystem::Of(world).SetView(view);
    engine::DrawList list;
    engine::DrawListBuilder().Build(world, view, list);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    engine::SvgWriter::Write(list, out);
    out.close();
    if (!out) {
        std::cerr << "idlegame: cannot write the snapshot " << file.string() << "\n";
        return false;
    }
    std::cout << "snapshot of " << list.size() << " drawn items written to " << file.string() << "\n";
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "simulate") {
        static RunnerLogSink simulateSink(false);
        engine::SetLogSink(&simulateSink);
        RegisterGameTypes();
        return RunSimulateCommand(std::vector<std::string>(argv + 2, argv + argc),
                                  Options::DefaultScenePath());
    }
    Options options;
    try {
        options = Options::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "idlegame: " << e.what() << "\n" << Options::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << Options::Usage();
        return 0;
    }

    static RunnerLogSink logSink(options.verbose); // outlives every object that may log
    engine::SetLogSink(&logSink);
    // Diagnostic lines nobody is shown are not even built.
    engine::SetLogLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);

    // A save that cannot be opened is reported and left alone; the game does not start over it.
    std::unique_ptr<engine::SqlitePreferenceStore> store;
    try {
        store = std::make_unique<engine::SqlitePreferenceStore>(options.save);
    } catch (const engine::StoreError& e) {
        std::cerr << "idlegame: " << e.what() << "\n";
        return 1;
    }
    engine::Platform::SetPreferences(store.get());
    // Analytics events go to a JSON-lines file beside the save.
    engine::JsonLinesAnalyticsClient analytics(options.save.parent_path() / "analytics.jsonl");
    engine::Platform::SetAnalytics(&analytics);
    // Nothing sounds natively; what would have played is logged beside the save.
    engine::AudioLog audio(options.save.parent_path() / "audio.log");
    engine::Platform::SetAudio(&audio);
    // The device's clock: the save keeps the moment it was written, for the time the player is away.
    engine::Platform::SetWallClock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    });

    RegisterGameTypes();
    int exitCode = 0;
    {
        engine::World world;
        engine::AssetLibrary assets;
        engine::InputScript script;
        try {
            if (!options.input.empty())
                script = engine::InputScript::LoadFile(options.input);
            engine::SceneLoader::LoadFile(world, assets, options.scene);
        } catch (const engine::LoadError& e) {
            std::cerr << "idlegame: " << e.what() << "\n";
            engine::Platform::SetPreferences(nullptr);
            engine::Platform::SetAnalytics(nullptr);
            engine::Platform::SetAudio(nullptr);
            return 1;
        }
        std::cout << "loaded " << options.scene.string() << " (" << world.objectCount() << " objects), save "
                  << options.save.string() << "\n";
        // Only the game manager reads and writes the save; a scene may leave it out (a test scene), but
        // its player should know that nothing of the play is kept.
        if (!GameManager::instance.get())
            engine::LogWarning(options.scene.string() +
                               ": the scene has no GameManager, so nothing is loaded from or saved to " +
                               options.save.string());

        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        std::signal(SIGTSTP, RequestPause);
        const float frame = 1.0f / static_cast<float>(options.fps);
        auto start = std::chrono::steady_clock::now();
        double nextStatus = options.statusEvery;
        try {
            // The runner's own frames: a run over the time away steps the world further, but plays
            // no part of the script and takes no part of --seconds.
            double played = 0;
            while (!stopRequested) {
                if (options.seconds && played + 1e-9 >= *options.seconds)
                    break;
                // Events are due in the frame whose end reaches their time.
                script.Feed(world.input().source(), played + frame + 1e-9);
                world.Step(frame);
                played += frame;
                if (options.statusEvery > 0 && played + 1e-9 >= nextStatus) {
                    std::cout << "t=" << world.time().time
                              << "s crypto=" << Bank::instance().cryptoValue().ToString() << "\n";
                    nextStatus += options.statusEvery;
                }
                if (pauseRequested) {
                    pauseRequested = false;
                    world.SetApplicationPaused(true);
                    std::raise(SIGSTOP);
                    // Resumed: the next frame runs through the time away, and the slots start from now.
                    world.SetApplicationPaused(false);
                    start = std::chrono::steady_clock::now() -
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(played));
                }
                if (!options.seconds) {
                    // Real time: hold each frame to its slot.
                    std::this_thread::sleep_until(
                        start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(played)));
                }
            }
            if (!options.snapshot.empty() && !WriteSnapshot(world, options.snapshot))
                exitCode = 1;
            // Leaving is a pause: owners of unsaved counters write them now.
            world.SetApplicationPaused(true);
        } catch (const engine::StoreError& e) {
            std::cerr << "idlegame: saving failed: " << e.what() << "\n";
            exitCode = 1;
        }
        std::cout << "stopped after " << world.time().time << "s of game time, " << world.time().frameCount
                  << " frames\n";
        // The game plays on while saves fail (a full disk), but the progress since is not on disk.
        if (GameManager* manager = GameManager::instance.get();
            manager && manager->gameStorage && manager->gameStorage->lastSaveFailed()) {
            std::cerr << "idlegame: the last save failed; progress since the last good save is lost\n";
            exitCode = 1;
        }
    }
    engine::Platform::SetPreferences(nullptr);
    engine::Platform::SetAnalytics(nullptr);
    engine::Platform::SetAudio(nullptr);
    engine::Platform::SetWallClock({});
    return exitCode;
}
