#include "engine/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> opened;
void Record(const std::string& url) {
    opened.push_back(url);
}

TEST(OpenUrlTest, OpensOnlyWebAddressesWithAHostAndNothingHidden) {
    engine::Platform::SetUrlOpener(&Record);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org", true},
        {"http://example.org:8080/path?q=1#top", true},
        {"https://[::1]/", true},
        {"https://example.org/a@b", true}, // in the path, not user information
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://x@host", false},
        {"https://user:pass@host/", false},
        {"https://trusted.example\\@evil/", false},
        {"https://exa mple.org", false},
        {"https://example.org/\tpath", false},
        {"https://example.org/\npath", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://example.org/\x7f", false},
        {"HTTPS://example.org", false},
    };
    for (const auto& [url, allowed] : cases) {
        opened.clear();
        EXPECT_EQ(engine::Platform::OpenURL(url), allowed) << url;
        EXPECT_EQ(opened.size(), allowed ? 1u : 0u) << url;
    }
    engine::Platform::SetUrlOpener(nullptr);
}

} // namespace
