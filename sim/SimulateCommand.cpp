#include "sim/SimulateCommand.h"

#include "engine/LoadError.h"
#include "engine/StoreError.h"
#include "sim/BalancePlot.h"
#include "sim/ProgressBar.h"
#include "sim/Simulation.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace {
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

int Whole(const std::string& option, const std::string& text, int min, int max) {
    const double v = Number(option, text, min, max);
    if (v != std::floor(v))
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got '" + text + "'");
    return static_cast<int>(v);
}

// Far beyond any measurement; the loader's own limits refuse a scene too large well before.
constexpr int kMaxCopies = 1000;

// A run's own save beside the report unless one was named; that one is played on, not replaced.
std::filesystem::path SaveFor(const SimulateOptions& o, const std::filesystem::path& folder, bool second) {
    if (!o.save.empty()) {
        if (!second)
            return o.save;
        std::filesystem::path s = o.save;
        return s.replace_filename(s.stem().string() + "-compare" + s.extension().string());
    }
    const std::filesystem::path fresh = folder / "save.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(fresh.string() + suffix);
    std::filesystem::remove(folder / "analytics.jsonl");
    return fresh;
}
} // namespace

std::string SimulateOptions::Usage() {
    return "usage: idlegame simulate [options] [scene.json]\n"
           "Plays the scene with the autoplayer (touches only) as fast as possible and writes\n"
           "balance.csv, balance.json and balance.svg into the report folder.\n"
           "  --minutes N      minutes of game time (default 60)\n"
           "  --seed N         seed of the random generator (default 1)\n"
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
           "  --help           show this text\n";
}

SimulateOptions SimulateOptions::Parse(const std::vector<std::string>& args,
                                       const std::filesystem::path& defaultScene) {
    SimulateOptions o;
    o.scene = defaultScene;
    bool sceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--minutes")
            o.minutes = Number(a, value(), 0, 1e6);
        else if (a == "--seed")
            o.seed = static_cast<std::uint32_t>(Number(a, value(), 0, 4294967295.0));
        else if (a == "--fps")
            o.fps = static_cast<int>(Number(a, value(), 1, 1000));
        else if (a == "--copies")
            o.copies = Whole(a, value(), 1, kMaxCopies);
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
        else if (!a.empty() && a[0] == '-')
            throw std::invalid_argument("unknown option " + a);
        else if (!sceneGiven) {
            o.scene = a;
            sceneGiven = true;
        } else
            throw std::invalid_argument("only one scene file may be given (use --compare for a second)");
    }
    return o;
}

int RunSimulateCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultScene) {
    SimulateOptions o;
    try {
        o = SimulateOptions::Parse(args, defaultScene);
    } catch (const std::invalid_argument& e) {
        std::cerr << "idlegame simulate: " << e.what() << "\n" << SimulateOptions::Usage();
        return 2;
    }
    if (o.help) {
        std::cout << SimulateOptions::Usage();
        return 0;
    }
    const bool terminal = ProgressBar::StderrIsTerminal();
    auto run = [&](const std::filesystem::path& scene, const std::filesystem::path& folder,
                   bool second) -> std::optional<Simulation::Outcome> {
        std::filesystem::create_directories(folder);
        Simulation::Settings s;
        s.scene = scene;
        s.save = SaveFor(o, folder, second);
        s.minutes = o.minutes;
        s.fps = o.fps;
        s.seed = o.seed;
        s.copies = o.copies;
        s.play.merge = o.merge;
        if (o.saveInterval)
            s.saveInterval = static_cast<float>(*o.saveInterval);
        ProgressBar bar(std::cerr, terminal, scene.filename().string());
        s.progress = [&](double f) { bar.Update(f); };
        const auto start = std::chrono::steady_clock::now();
        Simulation::Outcome outcome = Simulation::Run(s);
        bar.Finish();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outcome.report.WriteFiles(folder.string());
        const std::string copies = o.copies > 1 ? " x" + std::to_string(o.copies) + " copies" : "";
        std::printf(
            "%s%s: %.0f minutes of game time in %.1f s (%.0fx real time), %lld frames, %lld gestures; "
            "save %s\n",
            scene.string().c_str(), copies.c_str(), o.minutes, seconds,
            seconds > 0 ? o.minutes * 60.0 / seconds : 0.0, outcome.frames, outcome.taps,
            s.save.string().c_str());
        if (outcome.lastSaveFailed) {
            std::cerr << "idlegame simulate: the last save failed; the save file is behind the report\n";
            return std::nullopt;
        }
        return outcome;
    };
    try {
        std::optional<Simulation::Outcome> first = run(o.scene, o.report, false);
        if (!first)
            return 1;
        std::vector<BalancePlot::Series> series{{o.scene.filename().string(), &first->report}};
        std::optional<Simulation::Outcome> second;
        if (!o.compare.empty()) {
            second = run(o.compare, o.report / "compare", true);
            if (!second)
                return 1;
            series.push_back({o.compare.filename().string() + " (compared)", &second->report});
        }
        const std::filesystem::path plot = o.report / "balance.svg";
        BalancePlot::WriteFile(series, plot.string());
        std::printf("report written to %s (balance.csv, balance.json, balance.svg)\n",
                    o.report.string().c_str());
    } catch (const engine::LoadError& e) {
        std::cerr << "idlegame simulate: " << e.what() << "\n";
        return 1;
    } catch (const engine::StoreError& e) {
        std::cerr << "idlegame simulate: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "idlegame simulate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
