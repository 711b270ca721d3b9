/*
 * Checks the on-disk form of analytics events: one JSON object per line, with parameters in the
 * order they were sent. Each test works in its own temporary folder, made by the fixture and
 * removed afterwards. One test writes through two clients in turn and reads the file back as text
 * and as JSON; the other gives the client a path that cannot be opened.
 */
#include "engine/native/JsonLinesAnalyticsClient.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::JsonLinesAnalyticsClient;

class JsonLinesAnalyticsClientTest : public testing::Test {
protected:
    JsonLinesAnalyticsClientTest() {
        std::string pattern = (fs::temp_directory_path() / "analytics-test-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer it is given, so pattern holds the real folder
        // name afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~JsonLinesAnalyticsClientTest() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::vector<std::string> Lines(const fs::path& file) const {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path dir;
};

TEST_F(JsonLinesAnalyticsClientTest, AppendsOneParseableLinePerEventKeepingParameterOrder) {
    const fs::path file = dir / "logs" / "events.jsonl";
    {
        JsonLinesAnalyticsClient first(file);
        first.SendEvent("progress", {{"zeta", "1"}, {"alpha", "two \"quoted\"\n"}});
    }
    JsonLinesAnalyticsClient again(file); // a later launch appends to the same file
    again.SendEvent("empty", {});
    // Bytes that are not valid UTF-8 must still give a parseable line; only the value's type is
    // checked, not its text.
    again.SendEvent("odd", {{"", ""}, {"bytes", std::string("\xff\xfe")}});

    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"event":"progress","parameters":{"zeta":"1","alpha":"two \"quoted\"\n"}})");
    // ordered_json is needed here: plain nlohmann::json sorts keys and would put alpha first.
    const auto parsed = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(parsed["parameters"].begin().key(), "zeta");
    EXPECT_EQ(parsed["parameters"]["alpha"], "two \"quoted\"\n");
    EXPECT_EQ(nlohmann::json::parse(lines[1]), nlohmann::json::parse(R"({"event":"empty","parameters":{}})"));
    const auto odd = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(odd["parameters"][""], "");
    EXPECT_TRUE(odd["parameters"]["bytes"].is_string());
}

TEST_F(JsonLinesAnalyticsClientTest, UnwritableFileDropsEventsAndWarnsOnce) {
    // Created before the client so that a warning from the constructor would be counted too.
    engine::CapturingLogSink log;
    JsonLinesAnalyticsClient client(dir); // a folder cannot be opened as a file
    EXPECT_NO_THROW(client.SendEvent("a", {{"k", "v"}}));
    EXPECT_NO_THROW(client.SendEvent("b", {}));
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries().at(0).level, engine::LogLevel::Warning);
}

} // namespace
