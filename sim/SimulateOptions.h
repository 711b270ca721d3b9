#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The options of `idlegame simulate`.
struct SimulateOptions {
    // Seeds from `first` to `last`, both played.
    struct SeedRange {
        std::uint32_t first = 1;
        std::uint32_t last = 1;
        std::size_t count() const { return static_cast<std::size_t>(last - first) + 1; }
    };

    std::filesystem::path scene;
    std::filesystem::path compare; // a second scene played with the same seed and policy
    std::filesystem::path save;    // empty: a fresh save.db in the report folder
    std::filesystem::path report = "sim-report";
    double minutes = 60;
    int fps = 30;
    std::uint32_t seed = 1;
    std::optional<SeedRange> seeds; // one run per seed, each in its own process
    int jobs = 0;                   // processes at a time for `seeds`; 0: one per core
    int copies = 1;                 // the scene's plant laid out this many times
    bool merge = true;              // the autoplayer drags robots together
    bool quiet = false;             // no progress bar and no timing lines
    // The game manager's save interval instead of the scene's (--save-interval, left out of the usage:
    // it is for measuring what saving costs; a huge one saves only at the start and the end).
    std::optional<double> saveInterval;
    bool help = false;

    // Parses the arguments after "simulate"; throws std::invalid_argument with a message.
    static SimulateOptions Parse(const std::vector<std::string>& args,
                                 const std::filesystem::path& defaultScene);
    static std::string Usage();

    // The arguments after "simulate" that play the single run of `seed` of these options into
    // `folder`, quietly: what each process of a many-seed run is given.
    std::vector<std::string> ArgumentsForSeed(std::uint32_t seed, const std::filesystem::path& folder) const;
};
