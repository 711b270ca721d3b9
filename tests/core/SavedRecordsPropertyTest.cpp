// Whatever the stored records hold (texts the game wrote, damaged a little or a lot, and texts of no
// record at all), the game reads them, says what it must once, and writes texts that the next launch
// reads without a single line and writes again byte for byte.
#include "core/GameStorage.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/SceneLoader.h"
#include "tests/support/GameWorldFixture.h"
#include "tests/support/StoredTexts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const char* const kKeys[] = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",   "BANK_DATA",
                             "ROBOTS_DATA",    "RUBBISH_DATA",  "CARGO_ZONE_DATA"};

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    // A value of any kind, the awkward ones more often than their share.
    Json AnyValue(int depth = 0) {
        switch (Below(depth > 2 ? 7 : 9)) {
        case 0: {
            const std::int64_t ints[] = {
                0,       -1,          1, 7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                -100000, 4294967296LL};
            return ints[Below(std::size(ints))];
        }
        case 1:
            return static_cast<std::int64_t>(static_cast<std::int32_t>(random_()));
        case 2: {
            const double floats[] = {0.0, -0.0, -0.5, 0.5, 1e-7, -1e30, 3.4e38, -3.4e38, 2.85, 1e300};
            return floats[Below(std::size(floats))];
        }
        case 3:
            return Below(2) == 0;
        case 4:
            return nullptr;
        case 5: {
            const char* texts[] = {"", "a", "ws_a", "l1", "z", "w1_in", "parking", "\xc3\xa9"};
            return texts[Below(std::size(texts))];
        }
        case 6:
            return Json{{"value", AnyNumber()}, {"order", static_cast<std::int64_t>(Below(34)) - 2}};
        case 7: {
            Json object = Json::object();
            for (std::uint32_t i = Below(4); i > 0; --i)
                object[Names()[Below(std::size(Names()))]] = AnyValue(depth + 1);
            return object;
        }
        default: {
            Json array = Json::array();
            for (std::uint32_t i = Below(4); i > 0; --i)
                array.push_back(AnyValue(depth + 1));
            return array;
        }
        }
    }

    // One change somewhere in the tree: a value replaced, a member dropped or added, an element
    // repeated or dropped, or the whole list repeated.
    void Mutate(Json& node) {
        if (node.is_structured() && !node.empty() && Below(3) != 0) {
            auto it = node.begin();
            std::advance(it, Below(static_cast<std::uint32_t>(node.size())));
            if (Below(4) != 0)
                return Mutate(*it);
            if (node.is_object()) {
                if (Below(2) == 0)
                    node.erase(it.key());
                else
                    node[Names()[Below(std::size(Names()))]] = AnyValue();
            } else if (Below(2) == 0) {
                node.push_back(*it);
            } else {
                node.erase(static_cast<std::size_t>(std::distance(node.begin(), it)));
            }
            return;
        }
        if (node.is_array() && Below(2) == 0) {
            const Json copy = node;
            for (const Json& element : copy)
                node.push_back(element);
            return;
        }
        node = AnyValue();
    }

    // A few bytes changed, inserted or cut from the text.
    void Damage(std::string& text) {
        if (text.empty())
            return;
        const std::size_t at = Below(static_cast<std::uint32_t>(text.size()));
        switch (Below(3)) {
        case 0:
            text[at] = static_cast<char>(random_());
            break;
        case 1:
            text.insert(at, 1, "{}[],:\"0-9e"[Below(11)]);
            break;
        default:
            text.erase(at, 1 + Below(4));
        }
    }

private:
    static const std::vector<std::string>& Names() {
        // The records' own member names, so that most changes land on members the reader knows.
        static const std::vector<std::string> names = {"statesMap",
                                                       "states",
                                                       "workshopId",
                                                       "progressNormalized",
                                                       "incomePerPeriod",
                                                       "period",
                                                       "levelSpeed",
                                                       "levelIncome",
                                                       "isWorking",
                                                       "isBuilt",
                                                       "currentUpgradeBlockSpeed",
                                                       "currentUpgradeBlockIncome",
                                                       "buildStarted",
                                                       "buildProgress",
                                                       "cargoInProcess",
                                                       "loaderId",
                                                       "speed",
                                                       "capacity",
                                                       "cargoAmount",
                                                       "stateId",
                                                       "capacityLevel",
                                                       "isActive",
                                                       "level",
                                                       "rubbishPerSecond",
                                                       "lastPosition",
                                                       "x",
                                                       "y",
                                                       "z",
                                                       "cargoZoneId",
                                                       "firstPartStep",
                                                       "secondPartStep",
                                                       "cryptoValue",
                                                       "rubbishCleared",
                                                       "value",
                                                       "order",
                                                       "exact",
                                                       "firstLevel",
                                                       "lastLevel",
                                                       "multipliyer",
                                                       "isDefault"};
        return names;
    }
    double AnyNumber() {
        const double numbers[] = {0.0, -1.0, 1.5, -2147483648.0, -1e30, 3.4e38, 999.0};
        return numbers[Below(std::size(numbers))];
    }

    std::mt19937 random_;
};

std::string WithoutDefaultFlag(std::string text) {
    if (text.rfind(R"({"isDefault":true)", 0) == 0)
        text.replace(0, 17, R"({"isDefault":false)");
    return text;
}

TEST(SavedRecordsPropertyTest, WhateverTheRecordsHoldWhatTheGameWritesReadsBackWithoutALine) {
    std::vector<std::string> samples(std::size(kKeys));
    for (const StoredText& stored : ReadStoredTexts(IDLE_TEST_DATA "/records/samples.txt"))
        for (std::size_t k = 0; k < std::size(kKeys); ++k)
            if (stored.key == kKeys[k])
                samples[k] = stored.text;
    Mutator mutator(20270104);
    std::size_t kept = 0, mends = 0;
    for (int round = 0; round < 1500; ++round) {
        engine::MemoryPreferenceStore store;
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            std::string text = samples[k];
            switch (mutator.Below(4)) {
            case 0:
                break; // as the game wrote it
            case 1:
                mutator.Damage(text);
                break;
            case 2: {
                Json json = Json::parse(text);
                for (std::uint32_t i = 1 + mutator.Below(3); i > 0; --i)
                    mutator.Mutate(json);
                text = json.dump();
                break;
            }
            default:
                text = mutator.AnyValue().dump();
            }
            store.SetString(kKeys[k], text);
        }
        std::vector<std::string> written;
        {
            engine::CapturingLogSink first;
            GameStorage storage(store);
            kept += storage.pendingBackups().size();
            for (const std::string& line : first.Errors())
                mends += line.find("the text is kept under") == std::string::npos;
            storage.Save();
        }
        engine::MemoryPreferenceStore next;
        for (const char* key : kKeys) {
            written.push_back(store.GetString(key));
            next.SetString(key, written.back());
        }
        engine::CapturingLogSink second;
        GameStorage again(next);
        again.Save();
        ASSERT_TRUE(second.Errors().empty()) << "round " << round << ": " << second.Errors().front();
        for (std::size_t k = 0; k < std::size(kKeys); ++k)
            ASSERT_EQ(WithoutDefaultFlag(next.GetString(kKeys[k])), WithoutDefaultFlag(written[k]))
                << "round " << round;
    }
    // The rounds reach both ways of dealing with a text no play makes: kept beside, and mended.
    EXPECT_GT(kept, 3000u);
    EXPECT_GT(mends, 200u);
}

// The same through the owners of the default map, which apply the rules that need its content (a
// loader's largest capacity, the map's corners, a zone's slots, the robots' levels, the tutorial's
// length): records of a played map, changed, are taken up by a launch, and the launch after it has
// nothing to say.
class SavedRecordsOnTheMapTest : public GameWorldFixture {
protected:
    // A launch of the default map over the store: a few frames, then the stop, which saves.
    std::vector<std::string> Launch() {
        engine::CapturingLogSink log;
        engine::AssetLibrary library; // outlives the world, whose end may still use its assets
        world.emplace();
        Bank::ResetInstance();
        engine::SceneLoader::LoadFile(*world, library, IDLE_ASSETS "/main_scene.json");
        for (int frame = 0; frame < 3; ++frame)
            world->Step(1.0f / 30.0f);
        world.reset();
        return log.Errors();
    }
};

TEST_F(SavedRecordsOnTheMapTest, WhateverTheRecordsHoldTheLaunchAfterTheFirstHasNothingToSay) {
    Launch();
    std::vector<std::string> played;
    for (const char* key : kKeys)
        played.push_back(store.GetString(key));
    // Three robots: the placed one and two brought out of the storage.
    played[4] =
        R"({"isDefault":false,"statesMap":[)"
        R"({"level":2,"rubbishPerSecond":2,"isActive":true,"lastPosition":{"x":3.0,"y":0.0,"z":4.0}},)"
        R"({"level":1,"rubbishPerSecond":1,"isActive":true,"lastPosition":{"x":10.5,"y":0.0,"z":-2.0}},)"
        R"({"level":3,"rubbishPerSecond":4,"isActive":false,"lastPosition":{"x":-1.0,"y":0.0,"z":9.0}}]})";
    Mutator mutator(20270105);
    std::size_t lines = 0;
    for (int round = 0; round < 30; ++round) {
        store = engine::MemoryPreferenceStore();
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            Json json = Json::parse(played[k]);
            for (std::uint32_t i = mutator.Below(4); i > 0; --i)
                mutator.Mutate(json);
            store.SetString(kKeys[k], json.dump());
        }
        lines += Launch().size();
        const std::vector<std::string> next = Launch();
        ASSERT_TRUE(next.empty()) << "round " << round << ": " << next.front();
    }
    EXPECT_GT(lines, 30u) << "the changes reach values the game must speak of";
}

} // namespace
