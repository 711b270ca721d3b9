#pragma once
#include "sim/SimulateOptions.h"

#include <filesystem>
#include <string>
#include <vector>

// `idlegame simulate`: plays a scene with the autoplayer for some minutes of game time as fast
// as possible and writes the balance report (CSV, JSON and an SVG plot) into a folder; with
// --seeds, one such run per seed and a summary of them all.
// Runs the command; returns the process's exit code.
int RunSimulateCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultScene);
