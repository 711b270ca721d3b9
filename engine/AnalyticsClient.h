#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// Sends an analytics event: a name and string parameters in order. Delivery is the back end's
// business; callers never check a result.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void SendEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

// Keeps every event in memory (tests, and the default when no back end is set).
class CapturingAnalyticsClient : public AnalyticsClient {
public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
    };
    void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<Event> events;
};

} // namespace engine
