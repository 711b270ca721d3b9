// Scene and asset files that are too big, too deep or not numbers a double can hold: each is refused
// with the one message naming the file, and nothing of it is kept.
#include "engine/LoadLimits.h"
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Reflection.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// GCC names the address sanitizer with a macro, clang with a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDLE_CLANG_ASAN 1
#endif
#endif
#ifndef IDLE_CLANG_ASAN
// Gives the macro a value on other compilers, so that the condition in the refusal test can read
// it beside GCC's.
#define IDLE_CLANG_ASAN 0
#endif

namespace {

using engine::LoadLimits;
using testing::HasSubstr;

// The array takes the item limit and the float takes the number that no double can hold.
struct LimitProbe : engine::Component {
    std::vector<int> values;
    float ratio = 0;
    static void Reflect(engine::FieldList<LimitProbe>& f) {
        // These names are the keys under "fields" in the scene texts below, and the refusals quote
        // them, as in "field 'values'".
        f.Add("values", &LimitProbe::values).Add("ratio", &LimitProbe::ratio);
    }
};

struct LimitAsset : engine::Asset {
    std::vector<int> values;
    static void Reflect(engine::FieldList<LimitAsset>& f) { f.Add("values", &LimitAsset::values); }
};

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    // Reserved up front because pieces are repeated up to about a hundred thousand times. Zero
    // repeats give an empty string.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A chain of objects `levels` deep through "children".
std::string NestedObjects(std::size_t levels) {
    // Each level but the last opens a "children" array. Two levels give n0 holding n1: the lone
    // brace closes n1, one repeated "]}" closes n0, and the last "]}" closes the file. There must
    // be at least one level, since levels - 1 is unsigned and would wrap at zero.
    std::string open;
    for (std::size_t i = 0; i < levels; ++i)
        open += R"({"name":"n)" + std::to_string(i) + R"(")" + (i + 1 < levels ? R"(,"children":[)" : "");
    return R"({"objects":[)" + open + "}" + Repeat("]}", levels - 1) + "]}";
}

std::string ManyRootObjects(std::size_t count) {
    std::string out = R"({"objects":[)";
    // Numbering starts at 0, so with one object too many, 100001 in all, the last is o100000, the
    // name the refusal quotes.
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? "," : "") + std::string(R"({"name":"o)") + std::to_string(i) + R"("})";
    return out + "]}";
}

std::string ObjectWithComponents(std::size_t count) {
    // All but the last component carry a trailing comma, which JSON does not allow before a
    // closing bracket. The count must be at least 1, or count - 1 wraps.
    return R"({"objects":[{"name":"A","components":[)" + Repeat(R"({"type":"LimitProbe"},)", count - 1) +
           R"({"type":"LimitProbe"}]}]})";
}

std::string ProbeWithValues(std::size_t count) {
    return R"({"objects":[{"name":"A","components":[{"type":"LimitProbe","fields":{"values":[)" +
           Repeat("1,", count - 1) + "1]}}]}]}";
}

class LoadLimitsTest : public testing::Test {
protected:
    // Runs once before the suite's tests, because the registry is a single shared instance. The
    // names must match the "type" strings in the texts.
    static void SetUpTestSuite() {
        engine::TypeRegistry::Instance().RegisterComponent<LimitProbe>("LimitProbe");
        engine::TypeRegistry::Instance().RegisterAsset<LimitAsset>("LimitAsset");
    }
    // The message of the refusal, after checking that nothing of the file was kept.
    std::string Refusal(const std::string& text) {
        // A new world and library for each text, so that a count of zero after the refusal means
        // nothing was kept.
        engine::World world;
        engine::AssetLibrary assets;
        try {
            engine::SceneLoader::LoadText(world, assets, text, "big.json");
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(world.objectCount(), 0u);
            EXPECT_EQ(assets.size(), 0u);
            return e.what();
        }
        // No expected message contains this text, so a file that loads when it should be refused
        // fails the comparison and shows why.
        return "(loaded)";
    }
    bool Loads(const std::string& text) {
        engine::World world;
        engine::AssetLibrary assets;
        // A refusal here is not caught. It leaves the function as an exception, and the test fails
        // with its message.
        engine::SceneLoader::LoadText(world, assets, text, "fine.json");
        return world.objectCount() > 0;
    }
};

TEST_F(LoadLimitsTest, RefusesWhatIsBeyondTheLimitsWithOneMessage) {
    struct Case {
        const char* name;
        // A function instead of a string, so that the big texts are built one at a time, and not
        // at all for a case that is skipped.
        std::function<std::string()> text;
        const char* message;
    };
    // The two depth limits are separate. Objects nested 65 deep use 65 braces, 64 "children"
    // arrays and 2 outer levels, 131 in all: within the 256 the parser allows, so the object limit
    // of 64 answers. At 30000 the parser refuses first. The oversized file is valid JSON padded
    // with spaces, so only its size can be at fault.
    const std::vector<Case> cases = {
        {"a number beyond double range",
         [] {
             return R"({"objects":[{"name":"A","components":[{"type":"LimitProbe","fields":{"ratio":1e999}}]}]})";
         },
         "big.json: not valid JSON: number overflow parsing '1e999'"},
        {"arrays nested 100000 deep in an asset",
         [] {
             return R"({"assets":[{"id":"a","type":"LimitAsset","fields":{"values":)" + Repeat("[", 100000) +
                    Repeat("]", 100000) + "}}]}";
         },
         "big.json: not valid JSON: nested deeper than 256 levels"},
        {"children nested 30000 deep", [] { return NestedObjects(30000); },
         "big.json: not valid JSON: nested deeper than 256 levels"},
        {"children nested 65 deep", [] { return NestedObjects(65); },
         "objects are nested deeper than 64 levels"},
        {"too many objects", [] { return ManyRootObjects(LoadLimits::kMaxObjects + 1); },
         "big.json: object 'o100000': the scene holds more than 100000 objects"},
        {"too many components", [] { return ObjectWithComponents(LoadLimits::kMaxComponentsPerObject + 1); },
         "big.json: object 'A': an object may hold at most 256 components, found 257"},
        {"too many array items", [] { return ProbeWithValues(LoadLimits::kMaxArrayItems + 1); },
         "big.json: object 'A', component 'LimitProbe', field 'values': an array of 100001 items is more "
         "than "
         "the 100000 allowed"},
        {"a file over 16 MiB",
         [] { return R"({"objects":[]})" + std::string(LoadLimits::kMaxFileBytes, ' '); },
         "big.json: the file is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__) || IDLE_CLANG_ASAN
        // Parsing a hundred thousand objects takes many minutes in the instrumented debug build;
        // the optimised build pins this refusal.
        if (std::string_view(c.name) == "too many objects")
            continue;
#endif
        EXPECT_THAT(Refusal(c.text()), HasSubstr(c.message));
    }
}

TEST_F(LoadLimitsTest, LoadsWhatIsJustWithinTheLimits) {
    // Exactly at each limit, where the refusals above go one past it: the limits themselves are
    // allowed.
    EXPECT_TRUE(Loads(NestedObjects(LoadLimits::kMaxObjectDepth)));
    EXPECT_TRUE(Loads(ObjectWithComponents(LoadLimits::kMaxComponentsPerObject)));
    EXPECT_TRUE(Loads(ProbeWithValues(LoadLimits::kMaxArrayItems)));
}

} // namespace
