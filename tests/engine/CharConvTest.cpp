// The printf-based conversions stand in for the C++ library's in the browser build, where saved
// texts must come out byte for byte as natively; here they are checked against the library's.
#include "engine/CharConv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace pc = engine::printf_conversion;

// Compares the printf-based number conversions with std::to_chars and std::from_chars. Four
// helpers turn a value into text, a library and a printf version for the shortest form and for the
// scientific form, so the tests can compare strings directly. The writing tests run them over
// hand-picked values, powers of two and random bit patterns from fixed seeds, and the parsing test
// compares the doubles read back. Each writing conversion gives the end of what it wrote, and that
// pointer bounds the string.
template <class T> std::string Library(T value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
template <class T> std::string Printf(T value) {
    char buffer[64];
    return std::string(buffer, pc::ShortestChars(buffer, buffer + sizeof buffer, value));
}
std::string LibraryScientific(double value) {
    char buffer[64];
    return std::string(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr);
}
std::string PrintfScientific(double value) {
    char buffer[64];
    return std::string(buffer, pc::ShortestScientificChars(buffer, buffer + sizeof buffer, value));
}

// Signed zeros, range ends and values near the switch between notations: 0.001 takes five
// characters either way and stays fixed, while 1e-04 is shorter than 0.0001.
std::vector<float> HandPickedFloats() {
    return {0.0f,
            -0.0f,
            1.0f,
            -1.0f,
            0.1f,
            2.85f,
            1.2f,
            123456792.0f,
            1e-5f,
            1e-4f,
            1e15f,
            1.9089614e20f,
            FLT_MAX,
            -FLT_MAX,
            FLT_MIN,
            FLT_TRUE_MIN,
            16777216.0f,
            1e7f,
            123456.0f,
            0.001f,
            9.999999e-5f,
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity()};
}

TEST(CharConvTest, ShortestFloatTextIsTheLibrarys) {
    std::vector<float> values = HandPickedFloats();
    // Every power of two (where the gap below is half the gap above), and random bit patterns.
    for (int e = -149; e <= 127; ++e)
        values.push_back(std::ldexp(1.0f, e));
    std::mt19937 random(17);
    for (int i = 0; i < 50000; ++i) {
        // Any 32 bits form some float, so this reaches subnormals and huge values too; NaNs are
        // dropped next.
        const float v = engine::BitCast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(v))
            values.push_back(v);
    }
    // Counts every mismatch but prints only the first ten, so a broken conversion doesn't flood
    // the log.
    int mismatches = 0;
    for (const float v : values)
        if (Printf(v) != Library(v) && ++mismatches <= 10)
            ADD_FAILURE() << "float " << Library(v) << " came out as " << Printf(v);
    EXPECT_EQ(mismatches, 0);
}

TEST(CharConvTest, ShortestDoubleTextAndScientificAreTheLibrarys) {
    std::vector<double> values = {
        0.0,   -0.0,    1.0,     0.1,    1e15,           1.5e-5,
        1e300, DBL_MAX, DBL_MIN, 5e-324, 123456789012.0, static_cast<double>(2.85f)};
    // Starts at the smallest subnormal, 2^-1074; steps of 7 give 300 values.
    for (int e = -1074; e <= 1023; e += 7)
        values.push_back(std::ldexp(1.0, e));
    std::mt19937_64 random(23);
    for (int i = 0; i < 20000; ++i) {
        const double v = engine::BitCast<double>(static_cast<std::uint64_t>(random()));
        if (!std::isnan(v))
            values.push_back(v);
    }
    int mismatches = 0;
    for (const double v : values) {
        // A value that differs in both forms counts once.
        if ((Printf(v) != Library(v) || PrintfScientific(v) != LibraryScientific(v)) && ++mismatches <= 10)
            ADD_FAILURE() << "double " << Library(v) << " came out as " << Printf(v) << " / "
                          << PrintfScientific(v);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CharConvTest, ParsingReadsWhatFromCharsReads) {
    for (const std::string text :
         {"2.85", "-1e-05", "1E+15", "0", "123456792", "4.9e-324", "1.7976931348623157e308"}) {
        double library = 0, printf = 0;
        std::from_chars(text.data(), text.data() + text.size(), library);
        ASSERT_TRUE(pc::ParseDouble(text.data(), text.data() + text.size(), printf)) << text;
        // Comparing bits demands the very same double; == would let 0 and -0 pass as equal.
        EXPECT_EQ(engine::BitCast<std::uint64_t>(printf), engine::BitCast<std::uint64_t>(library)) << text;
    }
    // from_chars takes no leading plus sign or space, unlike strtod, so the parser must refuse
    // them as well.
    for (const std::string text : {"", "+1", " 1", "x"}) {
        // A failed parse must leave its output alone; the 7 shows whether it was written.
        double value = 7;
        EXPECT_FALSE(pc::ParseDouble(text.data(), text.data() + text.size(), value)) << text;
        EXPECT_EQ(value, 7);
    }
}

} // namespace
