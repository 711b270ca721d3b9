#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// `idlegame simulate`: plays a scene with the autoplayer for some minutes of game time as fast
// as possible and writes the balance report (CSV, JSON and an SVG plot) into a folder.
struct SimulateOptions {
    std::filesystem::path scene;
    std::filesystem::path compare; // a second scene played with the same seed and policy
    std::filesystem::path save;    // empty: a fresh save.db in the report folder
    std::filesystem::path report = "sim-report";
    double minutes = 60;
    int fps = 30;
    std::uint32_t seed = 1;
    int copies = 1;    // the scene's plant laid out this many times
    bool merge = true; // the autoplayer drags robots together
    // The game manager's save interval instead of the scene's (--save-interval, left out of the usage:
    // it is for measuring what saving costs; a huge one saves only at the start and the end).
    std::optional<double> saveInterval;
    bool help = false;

    // Parses the arguments after "simulate"; throws std::invalid_argument with a message.
    static SimulateOptions Parse(const std::vector<std::string>& args,
                                 const std::filesystem::path& defaultScene);
    static std::string Usage();
};

// Runs the command; returns the process's exit code.
int RunSimulateCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultScene);
