/*
 * Turns the command line into a filled Options value or an exception, without printing or touching
 * any file. Parsing starts from default paths taken from the environment and a build-time macro,
 * then goes through the arguments from left to right, so a repeated option keeps its last value.
 * The help text asks the same default functions, so it shows the paths that would really be used.
 */
#include "app/Options.h"

#include <cstdlib>
#include <stdexcept>

#ifndef IDLE_DEFAULT_SCENE
// A build can define this macro itself to point the default at another scene.
#define IDLE_DEFAULT_SCENE "assets/main_scene.json"
#endif

namespace {
double ParseNumber(const std::string& option, const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // The whole text must be used up: "1.5x" stops after 3 of 4 characters and is refused. NaN
        // fails the comparison, and what stod throws for "abc" or an out-of-range value ends in
        // the same message below.
        if (used == text.size() && value >= 0)
            return value;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(option + " needs a non-negative number, got '" + text + "'");
}
} // namespace

std::filesystem::path Options::DefaultSavePath() {
    // A variable that is set but empty counts as unset; otherwise the path would start at the
    // current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "idlegame" / "save.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "idlegame" / "save.db";
    // With neither variable usable, the save is a plain file in the working directory.
    return std::filesystem::path("idlegame-save.db");
}

std::filesystem::path Options::DefaultScenePath() {
    return IDLE_DEFAULT_SCENE;
}

std::string Options::Usage() {
    return "usage: idlegame [options] [scene.json]\n"
           "Runs the idle game headless on a scene file (default: " +
           DefaultScenePath().string() +
           ").\n"
           "  --save PATH      save file (default: " +
           DefaultSavePath().string() +
           ")\n"
           "  --seconds N      simulate N seconds of game time as fast as possible, then stop\n"
           "                   (without it the game runs in real time until interrupted)\n"
           "  --fps N          frames per second of the simulation (default 60)\n"
           "  --status N       seconds of game time between status lines (default 5)\n"
           "  --input FILE     play the timed touch, mouse and wheel events of FILE (a JSON array)\n"
           "  --snapshot FILE  write the last frame as an SVG picture (with --seconds: after N seconds)\n"
           "  --verbose        print the game's diagnostic log (default: warnings and errors only)\n"
           "  --help           show this text\n"
           "idlegame simulate --help: the autoplayer and its balance report\n";
}

Options Options::Parse(const std::vector<std::string>& args) {
    Options o;
    o.scene = DefaultScenePath();
    o.save = DefaultSavePath();
    bool sceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop does not read it again as an option. The value is
        // taken as it stands, even with a leading dash.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        // Parsing goes on after this, so a bad argument later on still throws.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--save") {
            o.save = value();
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--seconds") {
            o.seconds = ParseNumber(a, value());
        } else if (a == "--fps") {
            const double fps = ParseNumber(a, value());
            // Checked before the cast, which drops the fraction: 59.9 becomes 59, while 0.5 is
            // refused rather than becoming 0.
            if (fps < 1 || fps > 1000)
                throw std::invalid_argument("--fps must be between 1 and 1000");
            o.fps = static_cast<int>(fps);
        } else if (a == "--snapshot") {
            o.snapshot = value();
        } else if (a == "--status") {
            o.statusEvery = ParseNumber(a, value());
        } else if (!a.empty() && a[0] == '-') {
            throw std::invalid_argument("unknown option " + a);
        } else if (!sceneGiven) {
            o.scene = a;
            sceneGiven = true;
        } else {
            throw std::invalid_argument("only one scene file may be given");
        }
    }
    return o;
}
