#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Plays one run per seed, each in a process of its own (a program started once per seed), at most
// `jobs` at a time. Worlds of one process share the game's process-wide state, so runs side by
// side need processes; each process writes into its own seed's folder, so the files do not depend
// on how many ran at once.
class SeedRuns {
public:
    struct Settings {
        std::filesystem::path program;
        // The arguments after the program's name for the run of a seed.
        std::function<std::vector<std::string>(std::uint32_t seed)> arguments;
        std::uint32_t first = 1;
        std::uint32_t last = 1;
        int jobs = 1;
        // What the runs write on standard error is kept in this folder while they run.
        std::filesystem::path scratch;
        // Told after each run ends: how many have ended.
        std::function<void(std::size_t done)> progress;
    };
    struct Result {
        std::uint32_t seed = 0;
        bool ok = false;
        std::string failure; // why it failed: "exit code 1", "killed by signal 9", "cannot start: ..."
        std::string errors;  // what it wrote on standard error
    };

    // One result per seed, in seed order. Throws std::runtime_error when the scratch folder cannot
    // be used.
    static std::vector<Result> Run(const Settings& settings);
    // The folder of a seed's report under a many-seed report folder.
    static std::filesystem::path FolderOf(const std::filesystem::path& report, std::uint32_t seed);
    // This process's own program file, to start it again.
    static std::filesystem::path ThisProgram();
    // The cores of the machine, at least 1.
    static int Cores();
};
