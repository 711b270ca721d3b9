/*
 * Turns a command line into SimulateOptions and back. Parse walks the arguments once, while
 * Number, Whole and Seeds check the values and throw std::invalid_argument with a message for the
 * user. Combinations that contradict each other are refused after the loop, so the order of the
 * options does not matter there. ArgumentsForSeed writes the options out again for the process of
 * one seed, which reads them with Parse, so an option that shapes a run must be handled in both.
 */
#include "sim/SimulateOptions.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {
// Accepts text only when stod uses all of it, so "5x" is refused. NaN fails the comparisons and
// infinity fails the upper limit. The exceptions of stod itself are swallowed, so that every
// refusal ends in the one message below.
double Number(const std::string& option, const std::string& text, double min, double max) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size() && v >= min && v <= max)
            return v;
    } catch (const std::exception&) {
    }
    char range[96];
    std::snprintf(range, sizeof range, " needs a number from %g to %g, got '", min, max);
    throw std::invalid_argument(option + range + text + "'");
}

// Checks the range through Number first, then for a fraction: "1e3" passes as 1000 and "2.5" is
// refused. A double holds each whole number in the ranges used here exactly, so callers can cast
// the result without loss.
double Whole(const std::string& option, const std::string& text, double min, double max) {
    const double v = Number(option, text, min, max);
    if (v != std::floor(v)) {
        char range[96];
        std::snprintf(range, sizeof range, " needs a whole number from %.0f to %.0f, got '", min, max);
        throw std::invalid_argument(option + range + text + "'");
    }
    return v;
}

// The largest 32-bit unsigned value, kept as a double so that a number can be compared with it
// before the cast; casting a larger one would be undefined.
constexpr double kMaxSeed = 4294967295.0;
// A typing slip (a missing dash) should not start runs for days.
constexpr std::size_t kMaxSeeds = 100000;
// Far beyond any measurement; the loader's own limits refuse a scene too large well before.
constexpr int kMaxCopies = 1000;
constexpr int kMaxJobs = 1024;

SimulateOptions::SeedRange Seeds(const std::string& option, const std::string& text) {
    const auto bad = [&]() {
        return std::invalid_argument(option + " needs FIRST-LAST (or one seed), whole numbers from 0 to " +
                                     "4294967295 with FIRST <= LAST, got '" + text + "'");
    };
    const auto part = [&](const std::string& digits) -> std::uint32_t {
        // The largest seed has ten digits, so longer text is refused at once. With digits only and
        // no empty text, stod below has nothing to throw for. This also refuses "5-" and "-5",
        // where one part is empty.
        if (digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw bad();
        const double v = std::stod(digits);
        if (v > kMaxSeed)
            throw bad();
        return static_cast<std::uint32_t>(v);
    };
    const std::size_t dash = text.find('-');
    SimulateOptions::SeedRange r;
    // Without a dash the position is npos and substr takes the whole text, so "7" becomes 7 to 7.
    // Only the first dash divides: "1-2-3" leaves "2-3" as the second part, which fails the digit
    // check.
    r.first = part(text.substr(0, dash));
    r.last = dash == std::string::npos ? r.first : part(text.substr(dash + 1));
    // The order is checked first, so that count() is asked only of a range that does not run
    // backwards.
    if (r.last < r.first)
        throw bad();
    if (r.count() > kMaxSeeds)
        throw std::invalid_argument(option + " covers at most " + std::to_string(kMaxSeeds) +
                                    " seeds, got '" + text + "'");
    return r;
}
} // namespace

// The defaults in this text are written by hand and must be changed together with those of the
// options themselves.
std::string SimulateOptions::Usage() {
    return "usage: idlegame simulate [options] [scene.json]\n"
           "Plays the scene with the autoplayer (touches only) as fast as possible and writes\n"
           "balance.csv, balance.json and balance.svg into the report folder.\n"
           "  --minutes N      minutes of game time (default 60)\n"
           "  --seed N         seed of the random generator (default 1)\n"
           "  --seeds A-B      one run per seed from A to B, each in DIR/seed-S, and a summary of\n"
           "                   them all (DIR/summary.csv, DIR/summary.svg)\n"
           "  --jobs N         with --seeds: runs at a time, each its own process (default: one\n"
           "                   per core)\n"
           "  --fps N          frames per game second (default 30)\n"
           "  --copies N       lay the scene's plant (workshops, loaders, zones, robots, ground,\n"
           "                   rubbish) out N times side by side, each with its own saved ids;\n"
           "                   the autoplayer plays on the first (default 1)\n"
           "  --save PATH      play on from this save and keep saving there (default: a fresh\n"
           "                   save.db in the report folder; the player's save only when named)\n"
           "  --report DIR     report folder (default sim-report)\n"
           "  --compare FILE   also play FILE with the same seed and policy (its report in\n"
           "                   DIR/compare) and draw both curves in one plot\n"
           "  --no-merge       the autoplayer leaves robots unmerged (by default it drags\n"
           "                   robots onto partners of their level)\n"
           "  --quiet          no progress bar and no timing lines\n"
           "  --help           show this text\n";
}

SimulateOptions SimulateOptions::Parse(const std::vector<std::string>& args,
                                       const std::filesystem::path& defaultScene) {
    SimulateOptions o;
    o.scene = defaultScene;
    bool sceneGiven = false;
    bool seedGiven = false;
    // An option given twice keeps its last value, while a second scene file is refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i on to the value that follows, so a branch may call it only once. It takes the
        // next argument as it is, even one that starts with a dash.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--minutes")
            o.minutes = Number(a, value(), 0, 1e6);
        else if (a == "--seed") {
            o.seed = static_cast<std::uint32_t>(Whole(a, value(), 0, kMaxSeed));
            seedGiven = true;
        } else if (a == "--seeds")
            o.seeds = Seeds(a, value());
        else if (a == "--jobs")
            o.jobs = static_cast<int>(Whole(a, value(), 1, kMaxJobs));
        else if (a == "--fps")
            o.fps = static_cast<int>(Whole(a, value(), 1, 1000));
        else if (a == "--copies")
            o.copies = static_cast<int>(Whole(a, value(), 1, kMaxCopies));
        else if (a == "--save")
            o.save = value();
        else if (a == "--report")
            o.report = value();
        else if (a == "--compare")
            o.compare = value();
        else if (a == "--merge")
            o.merge = true; // the default; kept so that older command lines still run
        else if (a == "--no-merge")
            o.merge = false;
        else if (a == "--save-interval")
            o.saveInterval = Number(a, value(), 0, 1e9);
        else if (a == "--quiet")
            o.quiet = true;
        else if (!a.empty() && a[0] == '-')
            throw std::invalid_argument("unknown option " + a);
        else if (!sceneGiven) {
            // The first argument that is not an option replaces the default scene. The flag is
            // needed because o.scene is already filled and cannot show whether one was given.
            o.scene = a;
            sceneGiven = true;
        } else
            throw std::invalid_argument("only one scene file may be given (use --compare for a second)");
    }
    // The flag seedGiven is used because the seed has a default: "--seed 1" would look the same as
    // no option at all.
    if (o.seeds && seedGiven)
        throw std::invalid_argument("--seed and --seeds cannot be given together");
    if (o.seeds && !o.save.empty())
        throw std::invalid_argument("--save cannot be given with --seeds: each run saves in its own folder");
    // Here 0 means that --jobs was not given; Whole refuses a typed 0, so the two cannot be
    // confused.
    if (o.jobs != 0 && !o.seeds)
        throw std::invalid_argument("--jobs needs --seeds");
    return o;
}

std::vector<std::string> SimulateOptions::ArgumentsForSeed(std::uint32_t runSeed,
                                                           const std::filesystem::path& folder) const {
    // Seventeen significant digits bring a double back to exactly the same value when it is
    // parsed. std::to_string would keep six decimals and turn 0.0000001 into 0.
    char minutesText[32];
    std::snprintf(minutesText, sizeof minutesText, "%.17g", minutes);
    // The child gets a single --seed and never --seeds, so it plays one run and starts no
    // processes of its own. --jobs is left out because Parse refuses it without --seeds, and
    // --save because each run keeps its save in its own folder.
    std::vector<std::string> args{"--minutes", minutesText,
                                  "--fps",     std::to_string(fps),
                                  "--seed",    std::to_string(runSeed),
                                  "--copies",  std::to_string(copies),
                                  "--report",  folder.string()};
    if (!compare.empty()) {
        args.push_back("--compare");
        args.push_back(compare.string());
    }
    // Merging is on by default, so only switching it off has to be passed on.
    if (!merge)
        args.push_back("--no-merge");
    if (saveInterval) {
        char interval[32];
        std::snprintf(interval, sizeof interval, "%.17g", *saveInterval);
        args.push_back("--save-interval");
        args.push_back(interval);
    }
    // The child's standard error is collected and retold line by line with its seed, so a progress
    // bar must not be mixed into it.
    args.push_back("--quiet");
    // The scene is named even when it is the default, so the child does not depend on which
    // default it would choose itself.
    args.push_back(scene.string());
    return args;
}
