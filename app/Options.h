#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Command-line options of the native runner.
struct Options {
    std::filesystem::path scene;
    std::filesystem::path save;
    std::filesystem::path input;   // timed input events to play (engine::InputScript); empty: none
    std::optional<double> seconds; // simulate this much game time as fast as possible, then stop
    int fps = 60;
    double statusEvery = 5; // seconds of game time between status lines
    bool help = false;
    bool verbose = false;           // show the game's diagnostic log lines, not only warnings and errors
    std::filesystem::path snapshot; // when set, the last frame is written there as an SVG picture

    // Parses argv; throws std::invalid_argument with a message for bad input.
    static Options Parse(const std::vector<std::string>& args);
    static std::string Usage();
    // The per-user data folder's save file ($XDG_DATA_HOME or ~/.local/share).
    static std::filesystem::path DefaultSavePath();
    static std::filesystem::path DefaultScenePath();
};
