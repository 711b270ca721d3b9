/*
 * Starts one child process per seed with posix_spawn, keeps up to the set number alive at once and
 * collects them with waitpid in whatever order they end. The results are laid out in seed order
 * before anything starts, and a map from process id to index leads each exit back to its slot.
 * What a child writes on standard error passes through a file in the scratch folder, which is read
 * into the result and deleted once that child has ended.
 */
#include "sim/SeedRuns.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
std::filesystem::path ErrorsFile(const std::filesystem::path& scratch, std::uint32_t seed) {
    return scratch / ("seed-" + std::to_string(seed) + ".stderr");
}

// Starts the run of one seed: standard output is dropped (its timing lines are for a person),
// standard error goes to the seed's file. Returns the process id, or 0 with `why` set.
pid_t Start(const SeedRuns::Settings& s, std::uint32_t seed, std::string& why) {
    std::vector<std::string> args = s.arguments(seed);
    args.insert(args.begin(), s.program.string());
    // These are bare pointers into the strings of args, so args must be complete before they are
    // taken and must stay alive until the spawn call returns. The null at the end marks the end of
    // the list for the new program.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errors = ErrorsFile(s.scratch, seed).string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, so strerror is given the
    // return value.
    const int failed = posix_spawn(&pid, s.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        why = "cannot start " + s.program.string() + ": " + std::strerror(failed);
        return 0;
    }
    return pid;
}

// Gives an empty string when the file cannot be opened, for instance because the run never
// started. A removal that fails is ignored.
std::string TakeErrors(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return text.str();
}
} // namespace

std::filesystem::path SeedRuns::FolderOf(const std::filesystem::path& report, std::uint32_t seed) {
    return report / ("seed-" + std::to_string(seed));
}

std::filesystem::path SeedRuns::ThisProgram() {
    // Linux keeps a link to the running executable here; read_symlink throws when it cannot be
    // read.
    return std::filesystem::read_symlink("/proc/self/exe");
}

int SeedRuns::Cores() {
    // The cores this process may run on (a container or `taskset` may allow fewer than there are).
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::vector<SeedRuns::Result> SeedRuns::Run(const Settings& s) {
    std::error_code error;
    std::filesystem::create_directories(s.scratch, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + s.scratch.string() + ": " + error.message());

    std::vector<Result> results;
    // The counter has 64 bits because a 32-bit one would wrap from 4294967295 to 0 and never pass
    // a last seed of that value.
    for (std::uint64_t seed = s.first; seed <= s.last; ++seed)
        results.push_back({static_cast<std::uint32_t>(seed), false, {}, {}});
    // At least one job, or the filling loop below would never start a run.
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, s.jobs));
    std::map<pid_t, std::size_t> running; // process id -> index into results
    std::size_t next = 0, done = 0;
    // Called once for each seed, whether it ran or could not be started, so that done reaches the
    // number of results and ends the loop.
    const auto finish = [&](std::size_t index) {
        results[index].errors = TakeErrors(ErrorsFile(s.scratch, results[index].seed));
        ++done;
        if (s.progress)
            s.progress(done);
    };
    while (done < results.size()) {
        while (running.size() < jobs && next < results.size()) {
            const std::size_t index = next++;
            std::string why;
            if (const pid_t pid = Start(s, results[index].seed, why); pid > 0) {
                running[pid] = index;
            } else {
                results[index].failure = why;
                finish(index);
            }
        }
        // Nothing is left running after the filling loop only when the last seeds could not be
        // started; all are finished then and there is no run to wait for.
        if (running.empty())
            continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("waiting for the runs failed: ") + std::strerror(errno));
        }
        const auto it = running.find(pid);
        if (it == running.end())
            continue; // not one of the runs
        Result& r = results[it->second];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            r.ok = true;
        else if (WIFEXITED(status))
            r.failure = "exit code " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            r.failure = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                        strsignal(WTERMSIG(status)) + ")";
        else
            r.failure = "ended with status " + std::to_string(status);
        // The index is read through the iterator, so the entry may be erased only after this.
        finish(it->second);
        running.erase(it);
    }
    std::filesystem::remove(s.scratch, error); // only when empty: it may be a folder of the user's
    return results;
}
