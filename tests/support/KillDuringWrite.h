#pragma once
// Kills a game in the middle of a chosen save. The child process tells the parent about each write just
// before it reaches the file and waits for the parent's go-ahead (TellAndWait); a kill sent right after
// the go-ahead lands while that write is under way. A ReportingStore does so for each batch the game
// hands its store, once the store has put every earlier one on disk, so that the child can never run
// more than one write ahead of the parent; a store's writer thread can do it before each commit itself.
#include "engine/PreferenceStore.h"

#include <csignal>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Sends `report` to the parent and waits for its go-ahead; a broken pipe ends the child.
template <class Report> void TellAndWait(int reportFd, int goAheadFd, const Report& report) {
    char go = 0;
    if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report) ||
        read(goAheadFd, &go, 1) != 1)
        _exit(3);
}

template <class Report> class ReportingStore : public engine::PreferenceStore {
public:
    // `report` gives what is sent for the write about to happen.
    ReportingStore(engine::PreferenceStore& inner, int reportFd, int goAheadFd,
                   std::function<Report()> report)
        : inner_(inner), reportFd_(reportFd), goAheadFd_(goAheadFd), report_(std::move(report)) {}

    std::string GetString(const std::string& key) const override { return inner_.GetString(key); }
    int GetInt(const std::string& key) const override { return inner_.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    void SetString(const std::string& key, const std::string& value) override {
        Tell();
        inner_.SetString(key, value);
    }
    void SetInt(const std::string& key, int value) override {
        Tell();
        inner_.SetInt(key, value);
    }
    void DeleteKey(const std::string& key) override { inner_.DeleteKey(key); }
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        Tell();
        inner_.SetStrings(pairs);
    }
    void SetBatch(std::span<const engine::PreferenceWrite> writes) override {
        Tell();
        inner_.SetBatch(writes);
    }
    void Flush() override { inner_.Flush(); }
    std::string WriteFailure() const override { return inner_.WriteFailure(); }

private:
    void Tell() {
        inner_.Flush();
        TellAndWait(reportFd_, goAheadFd_, report_());
    }
    engine::PreferenceStore& inner_;
    int reportFd_;
    int goAheadFd_;
    std::function<Report()> report_;
};

struct KillOutcome {
    bool killedInWrite = false; // `killAt` chose a write and the kill, not something else, ended the child
    int status = 0;             // the child's wait status
};

// Forks `play(reportFd, goAheadFd)` (which never returns), gives the go-ahead to each write it reports
// and kills it during the first write for which `killAt(report)` is true.
template <class Report, class Play, class KillAt> KillOutcome KillDuringWrite(Play play, KillAt killAt) {
    KillOutcome outcome;
    int reports[2];
    int go[2];
    if (pipe(reports) != 0 || pipe(go) != 0)
        return outcome;
    const pid_t child = fork();
    if (child == 0) {
        close(reports[0]);
        close(go[1]);
        play(reports[1], go[0]);
        _exit(4);
    }
    close(reports[1]);
    close(go[0]);
    bool chosen = false;
    Report r{};
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&r);
    while (!chosen) {
        const ssize_t n = read(reports[0], bytes + got, sizeof r - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got < sizeof r)
            continue;
        got = 0;
        chosen = killAt(r);
        const char ok = 1;
        if (write(go[1], &ok, 1) != 1)
            break;
    }
    kill(child, SIGKILL);
    close(go[1]);
    waitpid(child, &outcome.status, 0);
    close(reports[0]);
    outcome.killedInWrite = chosen && WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGKILL;
    return outcome;
}
