#pragma once

#include "engine/AnalyticsClient.h"

#include <filesystem>

namespace engine {

// The native analytics back end: appends each event to a file as one JSON line,
// {"event":name,"parameters":{key:value,...}} with the parameters in the order sent.
// Delivery never fails into the caller: when the file cannot be written the event is dropped and
// the first such failure is logged (later sends keep trying, silently).
class JsonLinesAnalyticsClient final : public AnalyticsClient {
public:
    explicit JsonLinesAnalyticsClient(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }
    void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    // The line written for an event, without its line break.
    static std::string FormatLine(const std::string& name, const AnalyticsParameters& parameters);

private:
    bool Append(const std::string& line);

    std::filesystem::path file_;
    bool failureLogged_ = false;
};

} // namespace engine
