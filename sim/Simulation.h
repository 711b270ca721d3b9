#pragma once
#include "sim/Autoplayer.h"
#include "sim/BalanceReport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

// One simulated run: the scene loaded over the save file, the autoplayer at the controls, frames
// stepped as fast as the machine goes, and a balance report of what happened. The game saves
// through its own storage into the named save file, exactly as it does in play.
class Simulation {
public:
    struct Settings {
        std::filesystem::path scene;
        std::filesystem::path save; // made when missing; an existing one is played on from
        double minutes = 10;
        int fps = 30;
        std::uint32_t seed = 1;
        // The scene's plant laid out this many times (SceneCopies); 1 plays the scene as it is.
        int copies = 1;
        // The game manager's save interval instead of the scene's.
        std::optional<float> saveInterval;
        Autoplayer::Settings play;
        // Told the fraction of game time done, about every game second.
        std::function<void(double)> progress;
    };
    struct Outcome {
        BalanceReport report;
        long long frames = 0;
        long long taps = 0;
        bool lastSaveFailed = false;
    };

    // Types must be registered (RegisterGameTypes). Throws engine::LoadError for a scene that
    // cannot be loaded and engine::StoreError for a save that cannot be opened.
    static Outcome Run(const Settings& settings);
};
