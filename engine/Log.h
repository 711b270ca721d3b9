#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message, const Object* context) = 0;
};

void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);

// Lines below `minimum` are dropped (Info by default: everything is written). Code that builds a
// costly line, or logs every frame, asks LogEnabled first so that a dropped line builds no text.
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();
bool LogEnabled(LogLevel level);

// Replaces the active sink; nullptr restores standard error. Returns the previous sink.
LogSink* SetLogSink(LogSink* sink);

class StderrLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message, const Object* context) override;
};

// Collects every line while it lives, then restores the sink it replaced.
class CapturingLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
        const Object* context;
    };
    CapturingLogSink();
    ~CapturingLogSink() override;
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    void Write(LogLevel level, std::string_view message, const Object* context) override;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> Messages() const;
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view message) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    LogSink* previous_;
};

} // namespace engine
