#include "core/JsonWriter.h"
#include "core/BigNumberJson.h"
#include "economy/FloatText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace {

// What the saved records were written with before they had their own writer.
std::string Dumped(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string WrittenString(const std::string& text) {
    std::string out;
    JsonWriter(out).String(text);
    return out;
}

std::string WrittenFloat(float value) {
    std::string out;
    JsonWriter(out).Float(value);
    return out;
}

TEST(JsonWriterTest, StringsAreEscapedAndRepairedExactlyAsTheDocumentDumpDoes) {
    const std::string cases[] = {
        "",
        "ws_sorting_prototype",
        "say \"hi\"",
        "C:\\path\\",
        std::string("nul\0byte", 8),
        "\x01\x08\x09\x0A\x0B\x0C\x0D\x1F\x20\x7F",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", // 2-, 3- and 4-byte sequences
        "\xEF\xBF\xBD",                              // U+FFFD itself
        "\x80",                                      // lone continuation byte
        "a\xC3",                                     // cut off at the end
        "a\xE2\x82",                                 // cut off after two of three
        "\xE2\x82x\"",                               // cut off, then a byte that starts anew
        "\xC0\xAF\xC1\xBF",                          // overlong two-byte forms
        "\xE0\x80\xAF",                              // overlong three-byte form
        "\xF0\x80\x80\xAF",                          // overlong four-byte form
        "\xED\xA0\x80\xED\xBF\xBF",                  // surrogates
        "\xF4\x90\x80\x80",                          // above U+10FFFF
        "\xF5\xFF\xFE",                              // bytes never in UTF-8
        "\xC3\xC3\xA9",                              // lead byte followed by a lead byte
        "\xF0\x9F\x98",                              // four-byte form cut off
        "ok\xE2\x82\xAC\x80\\\n",                    // good, stray continuation, escapes
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(WrittenString(text), Dumped(text));
    }

    // Random byte strings from an alphabet rich in escapes, lead and continuation bytes, and in plain
    // bytes beside them (runs of plain bytes are tested eight at a time).
    const unsigned char alphabet[] = {'a',  'a',  'a',  ' ',  '!',  '#',  '[',  ']',  '~',  '"',
                                      '\\', '\n', 0x00, 0x1F, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                      0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5};
    std::mt19937 generator(2024u);
    for (int i = 0; i < 20000; ++i) {
        std::string text(generator() % 25, '\0');
        for (char& c : text)
            c = static_cast<char>(alphabet[generator() % sizeof alphabet]);
        ASSERT_EQ(WrittenString(text), Dumped(text)) << testing::PrintToString(text);
    }
}

TEST(JsonWriterTest, FloatsAreTheDocumentDumpOfTheirShortestDouble) {
    const float cases[] = {0.0f,
                           -0.0f,
                           1e-45f,
                           3.4028235e38f,
                           0.1f,
                           2.85f,
                           1.2f,
                           2.0f,
                           -13.25f,
                           1e-4f,
                           9.99e-5f,
                           1e15f,
                           1.5e14f,
                           123456789.0f,
                           1.9089614e20f, // where the double printer gives 17 digits
                           0.5f,          // powers of two: the next float down is half as far
                           1024.0f,
                           0.0009765625f,
                           16777215.0f, // the last float with a gap below 2
                           16777216.0f,
                           16777218.0f,
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(WrittenFloat(value), Dumped(Kelvane::Tools::FloatAsShortestDouble(value)));
    }
    std::mt19937 generator(12345u);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t bits = generator();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        ASSERT_EQ(WrittenFloat(value), Dumped(Kelvane::Tools::FloatAsShortestDouble(value))) << bits;
        // Texts written lately are kept by value: a value written again, after others that may have
        // taken its place, still gets its own text.
        const float again = cases[static_cast<std::size_t>(i) % std::size(cases)];
        ASSERT_EQ(WrittenFloat(again), Dumped(Kelvane::Tools::FloatAsShortestDouble(again))) << again;
    }
    // The values a game saves: short decimals, progress fractions and whole numbers of every size, where
    // a one-step writer is most likely to part from the double's text.
    for (int i = 0; i < 200000; ++i) {
        for (const float value : {static_cast<float>(i) / 100.0f, static_cast<float>(i) / 3000.0f,
                                  static_cast<float>(i) * 1.07f, static_cast<float>(i) * 4099.0f}) {
            ASSERT_EQ(WrittenFloat(value), Dumped(Kelvane::Tools::FloatAsShortestDouble(value))) << value;
        }
    }
}

TEST(JsonWriterTest, NestedContainersAndBigNumbersMatchTheDocumentDump) {
    const Kelvane::Tools::BigNumber income(123456789);
    std::string out = "kept:";
    {
        JsonWriter writer(out);
        writer.BeginObject();
        writer.Key("empty").BeginObject();
        writer.EndObject();
        writer.Key("list").BeginArray();
        writer.Int(-7);
        writer.BeginArray();
        writer.EndArray();
        writer.Bool(false);
        writer.String("x");
        Kelvane::Tools::WriteBigNumber(writer, income);
        writer.EndArray();
        writer.Key("max").Int(std::numeric_limits<std::int32_t>::max());
        writer.EndObject();
    } // the text is complete once the writer is gone

    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["empty"] = nlohmann::ordered_json::object();
    json["list"] = {-7, nlohmann::ordered_json::array(), false, "x", income};
    json["max"] = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(out, "kept:" + Dumped(json));
}

} // namespace
