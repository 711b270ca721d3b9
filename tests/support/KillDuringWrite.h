#pragma once
// Kills a game in the middle of a chosen save. The child process plays with its preferences behind a
// ReportingStore, which tells the parent about each write just before it reaches the file and waits
// for the parent's go-ahead; a kill sent right after the go-ahead lands while that write is under way,
// and the child can never run more than one write ahead of the parent.
#include "engine/PreferenceStore.h"

#include <csignal>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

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

private:
    void Tell() {
        const Report r = report_();
        char go = 0;
        if (write(reportFd_, &r, sizeof r) != static_cast<ssize_t>(sizeof r) || read(goAheadFd_, &go, 1) != 1)
            _exit(3);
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
