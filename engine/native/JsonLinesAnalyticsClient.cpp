#include "engine/native/JsonLinesAnalyticsClient.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <system_error>

namespace engine {

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::filesystem::path file) : file_(std::move(file)) {}

std::string JsonLinesAnalyticsClient::FormatLine(const std::string& name,
                                                 const AnalyticsParameters& parameters) {
    nlohmann::ordered_json parameterObject = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        parameterObject[key] = value;
    nlohmann::ordered_json line;
    line["event"] = name;
    line["parameters"] = std::move(parameterObject);
    // Invalid UTF-8 is replaced rather than thrown: the text comes from game data we do not control.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalyticsClient::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    bool written = false;
    try {
        written = Append(FormatLine(name, parameters) + '\n');
    } catch (const std::exception&) {
        written = false;
    }
    if (!written && !failureLogged_) {
        failureLogged_ = true;
        LogWarning("analytics: cannot write events to " + file_.string() + "; events are dropped");
    }
}

bool JsonLinesAnalyticsClient::Append(const std::string& line) {
    // Opened per event so that a file removed or made writable again in between is picked up.
    if (file_.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    return static_cast<bool>(out);
}

} // namespace engine
