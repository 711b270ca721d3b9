/*
 * Carries out the simulate command in one of two ways. Without a seed range it plays the scene in
 * this process, then the compared scene if there is one, and draws their curves in one plot. With
 * a range, RunSeeds starts this same program once per seed, reads back the balance.json of each
 * run and writes a summary. The exit code is 0 for success, 1 for a failed or incomplete run and 2
 * for arguments that do not parse.
 */
#include "sim/SimulateCommand.h"

#include "engine/LoadError.h"
#include "engine/StoreError.h"
#include "sim/BalancePlot.h"
#include "sim/ProgressBar.h"
#include "sim/SeedRuns.h"
#include "sim/SeedSummary.h"
#include "sim/Simulation.h"
#include "sim/SummaryPlot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {
// A run's own save beside the report unless one was named; that one is played on, not replaced.
std::filesystem::path SaveFor(const SimulateOptions& o, const std::filesystem::path& folder, bool second) {
    if (!o.save.empty()) {
        if (!second)
            return o.save;
        // The compared scene must not play on in the first one's save, so it gets a name beside
        // it: my.db becomes my-compare.db.
        std::filesystem::path s = o.save;
        return s.replace_filename(s.stem().string() + "-compare" + s.extension().string());
    }
    const std::filesystem::path fresh = folder / "save.db";
    // The suffixes are those of SQLite's side files. They go together with the database, since a
    // log left from an earlier run does not belong to the new file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(fresh.string() + suffix);
    // Reached only for a fresh save; when a save was named, this file is left alone.
    std::filesystem::remove(folder / "analytics.jsonl");
    return fresh;
}

std::string RangeText(const SimulateOptions::SeedRange& r) {
    return r.first == r.last ? std::to_string(r.first)
                             : std::to_string(r.first) + "-" + std::to_string(r.last);
}

// Each line a run wrote on standard error, told with its seed.
void TellErrors(std::uint32_t seed, const std::string& errors) {
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            std::cerr << "seed " << seed << ": " << line << "\n";
}

// --seeds: one process per seed (this program again, with --seed), then the summary of the
// reports they wrote.
int RunSeeds(const SimulateOptions& o) {
    // The caller must have checked that seeds is set.
    const SimulateOptions::SeedRange range = *o.seeds;
    // A job count of 0 means none was given and stands for one per core. More jobs than seeds are
    // of no use, so 3 seeds on 8 cores make 3 jobs.
    const int jobs = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(o.jobs > 0 ? o.jobs : SeedRuns::Cores()), range.count()));
    std::filesystem::create_directories(o.report);
    // A run that fails must not leave an earlier run's report looking like its own.
    for (std::uint64_t seed = range.first; seed <= range.last; ++seed) {
        const std::filesystem::path folder = SeedRuns::FolderOf(o.report, static_cast<std::uint32_t>(seed));
        // The compare folder is cleared even when nothing is compared this time, because an
        // earlier command may have left a report there.
        for (const std::filesystem::path& f : {folder, folder / "compare"})
            for (const char* name : {"balance.csv", "balance.json", "balance.svg", "actions.csv"}) {
                std::error_code ignored;
                std::filesystem::remove(f / name, ignored);
            }
    }
    // The old summary goes before the runs start, so a command that stops halfway leaves none that
    // could pass for its own.
    for (const char* name : {"summary.csv", "summary.svg"}) {
        std::error_code ignored;
        std::filesystem::remove(o.report / name, ignored);
    }

    ProgressBar bar(std::cerr, ProgressBar::StderrIsTerminal(), "seeds " + RangeText(range));
    SeedRuns::Settings runs;
    runs.program = SeedRuns::ThisProgram();
    // This lambda and the progress one below hold references to locals. That is enough because
    // SeedRuns::Run calls them only before it returns.
    runs.arguments = [&](std::uint32_t seed) {
        std::vector<std::string> args = o.ArgumentsForSeed(seed, SeedRuns::FolderOf(o.report, seed));
        // ArgumentsForSeed gives just the options, so the name of the command goes in front of
        // them.
        args.insert(args.begin(), "simulate");
        return args;
    };
    runs.first = range.first;
    runs.last = range.last;
    runs.jobs = jobs;
    runs.scratch = o.report / ".runs";
    if (!o.quiet)
        runs.progress = [&](std::size_t done) {
            bar.Update(static_cast<double>(done) / static_cast<double>(range.count()));
        };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<SeedRuns::Result> results = SeedRuns::Run(runs);
    bar.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<SeedSummary::Run> played;
    std::vector<std::uint32_t> missing;
    for (const SeedRuns::Result& r : results) {
        TellErrors(r.seed, r.errors);
        const std::filesystem::path json = SeedRuns::FolderOf(o.report, r.seed) / "balance.json";
        // A failed run is left out even if its balance.json exists: a run whose last save failed
        // has already written its report when it returns 1.
        if (!r.ok) {
            std::cerr << "idlegame simulate: seed " << r.seed << " failed (" << r.failure << ")\n";
            missing.push_back(r.seed);
            continue;
        }
        std::ifstream in(json, std::ios::binary);
        try {
            // A file that cannot be opened takes the same way as one that cannot be parsed: it
            // costs this seed its place in the summary, and the others still count.
            if (!in)
                throw std::runtime_error("missing");
            played.push_back({r.seed, BalanceReport::ReadJson(in)});
        } catch (const std::exception& e) {
            std::cerr << "idlegame simulate: seed " << r.seed << ": cannot read " << json.string() << ": "
                      << e.what() << "\n";
            missing.push_back(r.seed);
        }
    }
    // The list of missing seeds is copied, not moved, because the message and the exit code below
    // still need it.
    const SeedSummary summary = SeedSummary::Of(std::move(played), missing);
    {
        const std::filesystem::path csv = o.report / "summary.csv";
        std::ofstream out(csv, std::ios::binary | std::ios::trunc);
        summary.WriteCsv(out);
        // Closing flushes the buffer, so the check after it also catches a write that fails only
        // then, as on a full disk.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + csv.string());
    }
    SummaryPlot::WriteFile(summary, (o.report / "summary.svg").string());
    if (!o.quiet)
        std::printf("%zu of %zu runs (seeds %s) of %.0f minutes on %d jobs in %.1f s; summary written to %s "
                    "(summary.csv, summary.svg), each run's report in seed-S\n",
                    summary.seeds.size(), range.count(), RangeText(range).c_str(), o.minutes, jobs, seconds,
                    o.report.string().c_str());
    // The summary has been written by now even if seeds are missing; the exit code tells a calling
    // script that it is incomplete.
    if (!missing.empty()) {
        std::cerr << "idlegame simulate: missing from the summary: seeds " << SeedSummary::SeedList(missing)
                  << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int RunSimulateCommand(const std::vector<std::string>& args, const std::filesystem::path& defaultScene) {
    SimulateOptions o;
    try {
        o = SimulateOptions::Parse(args, defaultScene);
    } catch (const std::invalid_argument& e) {
        std::cerr << "idlegame simulate: " << e.what() << "\n" << SimulateOptions::Usage();
        return 2;
    }
    // Help that was asked for goes to standard output with code 0, while the same text after a bad
    // argument goes to standard error with code 2.
    if (o.help) {
        std::cout << SimulateOptions::Usage();
        return 0;
    }
    if (o.seeds) {
        try {
            return RunSeeds(o);
        } catch (const std::exception& e) {
            std::cerr << "idlegame simulate: " << e.what() << "\n";
            return 1;
        }
    }
    const bool terminal = ProgressBar::StderrIsTerminal();
    // Plays one scene and writes its report into the folder. An empty result means the last save
    // failed and the message is already out; exceptions pass through to the handlers below.
    auto run = [&](const std::filesystem::path& scene, const std::filesystem::path& folder,
                   bool second) -> std::optional<Simulation::Outcome> {
        std::filesystem::create_directories(folder);
        Simulation::Settings s;
        s.scene = scene;
        // SaveFor deletes what an earlier run left when it gives a fresh save, so it must be
        // called before the simulation starts.
        s.save = SaveFor(o, folder, second);
        s.minutes = o.minutes;
        s.fps = o.fps;
        s.seed = o.seed;
        s.copies = o.copies;
        s.play.merge = o.merge;
        // Without the option the default of Simulation::Settings stays in force.
        if (o.saveInterval)
            s.saveInterval = static_cast<float>(*o.saveInterval);
        ProgressBar bar(std::cerr, terminal, scene.filename().string());
        if (!o.quiet)
            s.progress = [&](double f) { bar.Update(f); };
        const auto start = std::chrono::steady_clock::now();
        Simulation::Outcome outcome = Simulation::Run(s);
        bar.Finish();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outcome.report.WriteFiles(folder.string());
        const std::string copies = o.copies > 1 ? " x" + std::to_string(o.copies) + " copies" : "";
        // The speed is game seconds over real seconds: 60 minutes in 12 s is 3600 / 12 = 300x. A
        // measured time of zero prints 0 instead of dividing by it.
        if (!o.quiet)
            std::printf(
                "%s%s: %.0f minutes of game time in %.1f s (%.0fx real time), %lld frames, %lld gestures; "
                "save %s\n",
                scene.string().c_str(), copies.c_str(), o.minutes, seconds,
                seconds > 0 ? o.minutes * 60.0 / seconds : 0.0, outcome.frames, outcome.taps,
                s.save.string().c_str());
        // The report files are kept in this case, but the command ends with 1 and draws no plot.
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
        // Declared outside the if because the series holds a pointer to its report, which must
        // still be alive when the plot is written.
        std::optional<Simulation::Outcome> second;
        if (!o.compare.empty()) {
            second = run(o.compare, o.report / "compare", true);
            if (!second)
                return 1;
            series.push_back({o.compare.filename().string() + " (compared)", &second->report});
        }
        // Drawn once both plays are done, into the main report folder, so one plot can show both
        // curves.
        const std::filesystem::path plot = o.report / "balance.svg";
        BalancePlot::WriteFile(series, plot.string());
        if (!o.quiet)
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
