/*
 * Passes log lines to one active sink shared by the whole program, dropping information and
 * warnings below the minimum level. CapturingLogSink installs itself when built and puts the
 * previous sink back when destroyed, so nested ones must end in reverse order.
 */
#include "engine/Log.h"

#include <iostream>

namespace engine {

namespace {
StderrLogSink& DefaultSink() {
    static StderrLogSink sink;
    return sink;
}
// Returns the pointer by reference so that SetLogSink can replace it. The local static is set up
// on first use, which lets other static initialisers log.
LogSink*& ActiveSink() {
    static LogSink* sink = &DefaultSink();
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

void SetLogLevel(LogLevel minimum) {
    MinimumLevel() = minimum;
}
LogLevel GetLogLevel() {
    return MinimumLevel();
}
bool LogEnabled(LogLevel level) {
    // Depends on LogLevel being declared from least to most severe.
    return static_cast<int>(level) >= static_cast<int>(MinimumLevel());
}

void Log(std::string_view message, const Object* context) {
    if (LogEnabled(LogLevel::Info))
        ActiveSink()->Write(LogLevel::Info, message, context);
}
void LogWarning(std::string_view message, const Object* context) {
    if (LogEnabled(LogLevel::Warning))
        ActiveSink()->Write(LogLevel::Warning, message, context);
}
void LogError(std::string_view message, const Object* context) {
    // Needs no level test, since no minimum ranks above Error.
    ActiveSink()->Write(LogLevel::Error, message, context);
}

// Takes no ownership: the sink must outlive its time as the active one. The result is never null,
// because null is replaced by the default sink.
LogSink* SetLogSink(LogSink* sink) {
    LogSink* previous = ActiveSink();
    ActiveSink() = sink ? sink : &DefaultSink();
    return previous;
}

void StderrLogSink::Write(LogLevel level, std::string_view message, const Object*) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::cerr << prefix << message << '\n';
}

// entries_ is declared before previous_, so it is ready before this sink becomes active.
CapturingLogSink::CapturingLogSink() : previous_(SetLogSink(this)) {}
CapturingLogSink::~CapturingLogSink() {
    SetLogSink(previous_);
}

void CapturingLogSink::Write(LogLevel level, std::string_view message, const Object* context) {
    // The text is copied because a view may not outlast the call, but the context stays a bare
    // pointer that can outlive its object.
    entries_.push_back({level, std::string(message), context});
}

std::vector<std::string> CapturingLogSink::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e.message);
    return out;
}

std::vector<std::string> CapturingLogSink::Errors() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == LogLevel::Error)
            out.push_back(e.message);
    return out;
}

bool CapturingLogSink::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos)
            return true;
    return false;
}

// Counts whole-line matches, unlike Contains, which accepts a part of a line.
std::size_t CapturingLogSink::Count(std::string_view message) const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        n += e.message == message;
    return n;
}

} // namespace engine
