/*
 * Checks BigNumber, an integer amount that is also shown and saved as a pair of a short float and
 * an order of thousands: its texts, saved forms, clamped arithmetic, comparisons, hashes and
 * random draws, along with the byte source and float texts they rest on. Digits usually go in
 * through N and come out through Full, so that a check sees the whole integer and not just the
 * rounded pair. Expected results are written by hand, cut from the decimal text or worked out in
 * plain BigInteger arithmetic. Two settings are shared by the whole process, the short suffixes
 * and the scripted byte source, and whoever changes one must put it back for the tests that
 * follow.
 */
#include "economy/BigNumber.h"
#include "core/BigNumberJson.h"
#include "core/JsonWriter.h"
#include "economy/BigNumberInteger.h"
#include "economy/FloatText.h"
#include "engine/CryptoRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

using Kelvane::Tools::BigInteger;
using Kelvane::Tools::BigNumber;
using Kelvane::Tools::FormatError;
using Kelvane::Tools::NumberOrder;

namespace {

// Goes through the decimal parser, which does not cap its result, unlike the constructor from an
// integer. The pointer must be a terminated string.
BigNumber N(const char* digits) {
    return BigNumber(std::string_view(digits));
}

// The full format gives every digit and the sign, with no suffix, so two numbers that share a pair
// still differ here.
std::string Full(const BigNumber& number) {
    return number.ToString("FULL");
}

// There are 31 orders, 0 to 30, of three digits each, so the largest amount has 93 nines.
const std::string kMaxDigits(93, '9');
// What the pair of the maximum gives back: 999.9 times 10^90 is 9999 followed by 89 zeros, so the
// other nines are lost unless the digits are saved too.
const std::string kMaxRebuilt = "9999" + std::string(89, '0');

// The message must match in full. An exception of a type unrelated to E is not caught here and
// fails the test by itself.
template <class E, class F> void ExpectThrowWithMessage(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected an exception with: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.what(), message);
    }
}

} // namespace

TEST(BigNumberFormatTest, FormatsTable) {
    struct Case {
        const char* number;
        const char* format;
        const char* text;
    };
    // Digits are cut, never rounded: 123456789 gives 123.45 with two decimals. The dynamic formats
    // limit the digits in total, but still show no more than two decimals, so 1234567 stays 1.23
    // with four. A fraction of zeros is dropped whole, yet 1500 keeps both digits as 1.50. Below
    // 1000 the suffix is empty but the space before it remains.
    const Case cases[] = {
        {"1234567", "FULL", "1234567"},
        {"1234567", "XXX C", "1 Millions"},
        {"1234567", "XXXC", "1Millions"},
        {"1234567", "XXX.X C", "1.2 Millions"},
        {"1234567", "XXX.XC", "1.2Millions"},
        {"1234567", "XXX.XX C", "1.23 Millions"},
        {"1234567", "XXX.XXC", "1.23Millions"},
        {"1234567", "DYNAMIC3 C", "1.23 Millions"},
        {"1234567", "DYNAMIC4 C", "1.23 Millions"},
        {"1234567", "DYNAMIC3C", "1.23Millions"},
        {"1234567", "DYNAMIC4C", "1.23Millions"},
        {"12345678", "DYNAMIC3 C", "12.3 Millions"},
        {"12345678", "DYNAMIC3C", "12.3Millions"},
        {"12345678", "DYNAMIC4 C", "12.34 Millions"},
        {"123456789", "DYNAMIC3 C", "123 Millions"},
        {"123456789", "DYNAMIC4C", "123.4Millions"},
        {"123456789", "XXX.XX C", "123.45 Millions"},
        {"1050", "XXX.X C", "1 Thousands"},
        {"1050", "XXX.XX C", "1.05 Thousands"},
        {"1500", "XXX.XXC", "1.50Thousands"},
        {"1000", "XXX.X C", "1 Thousands"},
        {"1099", "XXX.X C", "1 Thousands"},
        {"1100", "XXX.X C", "1.1 Thousands"},
        {"1000", "XXX.XXC", "1Thousands"},
        {"999", "XXX.XC", "999 "},
        {"999", "DYNAMIC4C", "999 "},
        {"999", "FULL", "999"},
        {"0", "XXX.XC", "0 "},
        {"0", "FULL", "0"},
        {kMaxDigits.c_str(), "XXX.X C", "999.9 ZZ"},
        {kMaxDigits.c_str(), "FULL", kMaxDigits.c_str()},
        {"1000000000000", "XXX.XC", "1Trillions"},
        {"1000000000000000", "XXX.XC", "1AA"},
        // Beyond 64 bits the head and tail come from the big-integer path.
        {"98765432109876543210987", "XXX.XX C", "98.76 CC"},
        {"98765432109876543210987", "DYNAMIC3C", "98.7CC"},
        // Case of the format does not matter.
        {"1234567", "xxx.xc", "1.2Millions"},
        {"1234567", "Dynamic4 c", "1.23 Millions"},
        // An empty format, and any format below 1000, is "XXX C".
        {"1234567", "", "1 Millions"},
        {"999", "nonsense", "999 "},
        {"5", "", "5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / '" + c.format + "'");
        EXPECT_EQ(N(c.number).ToString(c.format), c.text);
    }
    // Without an argument the text is that of the one-decimal format with no space.
    EXPECT_EQ(N("1234567").ToString(), "1.2Millions");
}

// The digits are found by arithmetic rather than from the decimal text; check them against the text
// for every length, for round numbers and at the edges of each power of ten.
TEST(BigNumberFormatTest, AgreesWithTheDecimalTextAtEveryLength) {
    std::mt19937 generator(7u);
    // A low of 1 gives digits 1 to 9, needed for the first place, where a zero would shorten the
    // number; a low of 0 gives 0 to 9.
    const auto digit = [&](int low) { return static_cast<char>('0' + low + generator() % (10 - low)); };
    for (int length = 1; length <= 93; ++length) {
        // The largest and the smallest number of this length, where a wrong power of ten would
        // show first.
        std::vector<std::string> samples = {std::string(length, '9'), "1" + std::string(length - 1, '0')};
        for (int i = 0; i < 12; ++i) {
            std::string text(1, digit(1));
            // Samples 0, 3, 6 and 9 have only zeros from their sixth digit on, which makes the
            // round numbers; the others are random throughout.
            for (int j = 1; j < length; ++j)
                text += i % 3 == 0 && j > 4 ? '0' : digit(0);
            samples.push_back(text);
        }
        for (const std::string& text : samples) {
            SCOPED_TRACE(text);
            const BigNumber number{std::string_view(text)};
            // The digits before the point, from one to three: a length of 7 gives 1, a length of 6
            // gives 3.
            const int headLength = length % 3 == 0 ? 3 : length % 3;
            // The pair keeps one digit more than the head. For 1234567 that is two digits, 12, and
            // so 1.2; for six digits it is four, so 123456 gives 1234 and then 123.4. An integer
            // this small is exact in a float, so the division yields the float nearest to the
            // decimal.
            const float value =
                length <= 3 ? std::stof(text)
                            : static_cast<float>(std::stoi(text.substr(0, (length - 1) % 3 + 2))) / 10.0f;
            EXPECT_EQ(number.value, value);
            // Each further three digits raise the order by one: 7 digits give 2, and 93 give 30.
            EXPECT_EQ(static_cast<int>(number.order), (length - 1) / 3);
            // Numbers below 1000 have no fraction and no suffix to check.
            if (length < 4)
                continue;
            const std::string head = text.substr(0, headLength), tail = text.substr(headLength, 2);
            const std::string suffix(Kelvane::Tools::NumberOrderName(number.order));
            // One decimal looks only at the first digit of the tail, so a tail of 05 leaves no
            // fraction at all.
            EXPECT_EQ(number.ToString("XXX.X C"),
                      head + (tail[0] != '0' ? "." + tail.substr(0, 1) : "") + " " + suffix);
            // Two decimals are dropped only when both are zero: 05 and 50 are written out in full.
            EXPECT_EQ(number.ToString("XXX.XXC"), head + (tail != "00" ? "." + tail : "") + suffix);
        }
    }
}

// The format is checked only once the number reaches 1000; below that an unknown one is accepted,
// as the table above shows with 999.
TEST(BigNumberFormatTest, UnsupportedFormatFromOneThousandThrowsWithUpperCasedFormat) {
    ExpectThrowWithMessage<FormatError>([] { (void)BigNumber(1000).ToString("xxx.xxxc"); },
                                        "The 'XXX.XXXC' format string is not supported.");
    // Spaces are not trimmed, so a trailing one is enough to make a known format unknown.
    ExpectThrowWithMessage<FormatError>([] { (void)BigNumber::GetMax().ToString("full "); },
                                        "The 'FULL ' format string is not supported.");
}

TEST(BigNumberSavedFormTest, ConstructorsDeriveValueAndOrder) {
    struct Case {
        const char* number;
        float value;
        NumberOrder order;
    };
    // The value is cut to one decimal, so 199999999999999999999 gives 199.9 and not 200. Rounding
    // up could give 1000, which would belong to the next order.
    const Case cases[] = {
        {"0", 0.0f, NumberOrder::Singles},
        {"999", 999.0f, NumberOrder::Singles},
        {"1000", 1.0f, NumberOrder::Thousands},
        {"12345", 12.3f, NumberOrder::Thousands},
        {"1234567", 1.2f, NumberOrder::Millions},
        {"123456789", 123.4f, NumberOrder::Millions},
        {"199999999999999999999", 199.9f, NumberOrder::BB},
        {kMaxDigits.c_str(), 999.9f, NumberOrder::ZZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const BigNumber number = N(c.number);
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(number.order, c.order);
        EXPECT_EQ(number.GetValue(), c.value);
        EXPECT_EQ(number.GetOrder(), c.order);
        EXPECT_TRUE(number.isInitialized());
    }
    // The sum crosses an order: 999 of the singles becomes 1.0 of the thousands, so the pair must
    // follow the new integer.
    const BigNumber sum = BigNumber(999) + 1;
    EXPECT_EQ(sum.value, 1.0f);
    EXPECT_EQ(sum.order, NumberOrder::Thousands);
    EXPECT_EQ(sum.ToString(), "1Thousands");
    // A default number is told apart from one that was given the value 0.
    EXPECT_FALSE(BigNumber().isInitialized());
}

TEST(BigNumberSavedFormTest, RebuildFromSavedPair) {
    struct Case {
        float value;
        NumberOrder order;
        const char* number;
    };
    // The pairs 2.25 and 0.05 are ones no constructor would derive, but they must still be read:
    // 0.05 of a million is 50000. The float counts as the decimal it is written as; 999.9f is in
    // fact slightly more than 999.9, and its binary digits would spoil the zeros of the result.
    const Case cases[] = {
        {1.2f, NumberOrder::Millions, "1200000"},       {12.3f, NumberOrder::Thousands, "12300"},
        {999.0f, NumberOrder::Singles, "999"},          {1.0f, NumberOrder::Thousands, "1000"},
        {2.25f, NumberOrder::Millions, "2250000"},      {0.05f, NumberOrder::Millions, "50000"},
        {999.9f, NumberOrder::ZZ, kMaxRebuilt.c_str()}, {0.0f, NumberOrder::Singles, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const BigNumber number = BigNumber::FromSaved(c.value, c.order);
        EXPECT_EQ(Full(number), c.number);
        // The pair is kept as read, not derived again.
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(number.order, c.order);
        EXPECT_TRUE(number.isInitialized());
    }
}

// A number whose pair does not give it back carries its digits as well, so it reads back whole; one
// whose pair is exact is written as the pair alone, as it always was.
TEST(BigNumberSavedFormTest, SavingAndReadingBackKeepsTheNumber) {
    for (const std::string number : {"1234567", "12345", "999", "1099", "0", "1200000"}) {
        SCOPED_TRACE(number);
        // The conversion runs through the JSON hooks of BigNumber, and the next line reads the
        // number back through them.
        const nlohmann::ordered_json json = BigNumber(std::string_view(number));
        EXPECT_EQ(Full(json.get<BigNumber>()), number);
    }
    // Floats are written in their own shortest text.
    EXPECT_EQ(nlohmann::ordered_json(BigNumber(1234567)).dump(),
              R"({"value":1.2,"order":2,"exact":"1234567"})");
    // This JSON type sorts its members by name, so the digits come first here; the reader has to
    // find the members by name and not by place.
    EXPECT_EQ(nlohmann::json(BigNumber(12345)).dump(), R"({"exact":"12345","order":1,"value":12.3})");
    EXPECT_EQ(nlohmann::ordered_json(BigNumber(1200000)).dump(), R"({"value":1.2,"order":2})");
    // A held pair is written as it stands, not as the 2.2 that would be derived, and it needs no
    // digits because it gives back 2250000 exactly.
    EXPECT_EQ(nlohmann::ordered_json(BigNumber::FromSaved(2.25f, NumberOrder::Millions)).dump(),
              R"({"value":2.25,"order":2})");

    // The value keeps the 0.05 it was read with, though the integer 50000 would by itself give 50
    // thousands.
    const auto read = nlohmann::json::parse(R"({"value":0.05,"order":2})").get<BigNumber>();
    EXPECT_EQ(Full(read), "50000");
    EXPECT_EQ(read.value, 0.05f);
}

// The records' own writer and reader, at every length, for round numbers (pair only) and others.
TEST(BigNumberSavedFormTest, RecordTextsGiveBackEveryNumberExactly) {
    std::mt19937 generator(3u);
    for (int length = 1; length <= 93; ++length) {
        std::vector<std::string> samples = {std::string(length, '9'), "1" + std::string(length - 1, '0')};
        std::string text(1, static_cast<char>('1' + generator() % 9));
        for (int j = 1; j < length; ++j)
            text += static_cast<char>('0' + generator() % 10);
        samples.push_back(text);
        // Leading digits then zeros: exact when they are no more than the pair keeps.
        const int head = std::min(length, 4);
        // How many digits the pair keeps depends on the length: 123400 is exact as 123.4
        // thousands, while 1234000 is not, as its pair is only 1.2 millions. Both outcomes
        // therefore come up here.
        samples.push_back(text.substr(0, static_cast<std::size_t>(head)) +
                          std::string(static_cast<std::size_t>(length - head), '0'));
        for (const std::string& digits : samples) {
            SCOPED_TRACE(digits);
            const BigNumber number{std::string_view(digits)};
            std::string saved;
            {
                // The writer lives in its own block so that the text is read only after it has
                // ended.
                JsonWriter writer(saved);
                Kelvane::Tools::WriteBigNumber(writer, number);
            }
            // The digits must be present just when the pair is not exact, and the next check ties
            // that answer to a real rebuild from the pair, so the two cannot be wrong together.
            EXPECT_EQ(saved.find("exact") == std::string::npos, number.SavedPairIsExact()) << saved;
            EXPECT_EQ(number.SavedPairIsExact(),
                      Full(BigNumber::FromSaved(number.value, number.order)) == digits);
            EXPECT_EQ(Full(nlohmann::json::parse(saved).get<BigNumber>()), digits) << saved;
        }
    }
    EXPECT_TRUE(BigNumber(1000).SavedPairIsExact());
    // 1001 has the pair 1.0 thousands, which gives back 1000 and loses the unit.
    EXPECT_FALSE(BigNumber(1001).SavedPairIsExact());
    EXPECT_TRUE(BigNumber::FromSaved(2.25f, NumberOrder::Millions).SavedPairIsExact());
}

TEST(BigNumberSavedFormTest, ExactDigitsCountOnlyWhereTheirPairIsTheStoredOne) {
    // The digits are accepted when the pair cut from them equals the stored one: 1299999 is cut to
    // 1.2 millions and so agrees with it, but 1234567 does not agree with 1.3. On any mismatch the
    // pair alone decides.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"value":1.2,"order":2,"exact":"1234567"})", "1234567"},
        {R"({"value":1.2,"order":2,"exact":"1299999"})", "1299999"},
        {R"({"value":1.2,"order":2,"exact":"1200000"})", "1200000"},
        {R"({"value":999.9,"order":30,"exact":")" + kMaxDigits + "\"}", kMaxDigits},
        // A pair edited by hand wins over digits that no longer go with it.
        {R"({"value":5,"order":2,"exact":"1234567"})", "5000000"},
        {R"({"value":1.2,"order":3,"exact":"1234567"})", "1200000000"},
        {R"({"value":1.3,"order":2,"exact":"1234567"})", "1300000"},
        // Digits that are not a number, or not text, leave the pair its meaning.
        {R"({"value":1.2,"order":2,"exact":"12x4567"})", "1200000"},
        {R"({"value":1.2,"order":2,"exact":""})", "1200000"},
        {R"({"value":1.2,"order":2,"exact":1234567})", "1200000"},
        {R"({"value":1.2,"order":2,"exact":null})", "1200000"},
        // Beyond the maximum there is no pair to agree with.
        {R"({"value":1,"order":30,"exact":"1)" + std::string(93, '0') + "\"}", "1" + std::string(90, '0')},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Full(nlohmann::json::parse(text).get<BigNumber>()), number);
    }
    // The digits are read only beside a valid pair.
    EXPECT_THROW((void)nlohmann::json::parse(R"({"order":2,"exact":"1234567"})").get<BigNumber>(),
                 std::runtime_error);
}

TEST(BigNumberSavedFormTest, ReadingBadDataFailsWithTheMemberNamed) {
    // The value 1e300 is a good double, so the parser takes it and it fails only as a float. The
    // orders 31 and -1 lie just outside the range.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "BigNumber: expected an object with members 'value' and 'order'"},
        {R"({"order":2})", "BigNumber: member 'value' is missing"},
        {R"({"value":"1.2","order":2})", "BigNumber: member 'value' must be a number"},
        {R"({"value":1e300,"order":2})", "BigNumber: member 'value' is out of the range of a float"},
        {R"({"value":1.2})", "BigNumber: member 'order' is missing"},
        {R"({"value":1.2,"order":2.5})", "BigNumber: member 'order' must be an integer"},
        {R"({"value":1.2,"order":31})", "BigNumber: member 'order' must be from 0 to 30, not 31"},
        {R"({"value":1.2,"order":-1})", "BigNumber: member 'order' must be from 0 to 30, not -1"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // Starts from a known amount, so a failed read that wrote anything into it would show.
        BigNumber target(7);
        // Captured through a plain reference: clang 14 cannot capture a structured binding.
        const std::string& source = text;
        ExpectThrowWithMessage<std::runtime_error>(
            [&] { target = nlohmann::json::parse(source).get<BigNumber>(); }, message);
        EXPECT_EQ(target, 7); // left untouched
    }
}

TEST(BigNumberSavedFormTest, CopiesKeepThePairAndCopyOfDerivesItAgain) {
    // Two decimals are more than a derived pair holds, so 2.25 shows whether a pair was carried
    // over and 2.2 that it was derived.
    const BigNumber designed = BigNumber::FromSaved(2.25f, NumberOrder::Millions);
    const BigNumber copy = designed;
    EXPECT_EQ(copy.value, 2.25f);
    BigNumber assigned(5);
    assigned.Set(designed);
    EXPECT_EQ(assigned.value, 2.25f);
    EXPECT_EQ(assigned.GetHashCode(), designed.GetHashCode());

    // Built from the integer alone: 2250000 is cut to 2.2 millions.
    const BigNumber derived = BigNumber::CopyOf(designed);
    EXPECT_EQ(derived.value, 2.2f);
    EXPECT_EQ(derived.order, NumberOrder::Millions);
    // Equality looks at the integer, so numbers with different pairs are equal here.
    EXPECT_EQ(derived, designed);
    // The getter derives its value from the integer even while the member still holds 2.25, so the
    // two may differ on a number read from a pair.
    EXPECT_EQ(designed.GetValue(), 2.2f);
}

// The pair is derived from the integer when it is read, so a change in place must drop a held pair.
TEST(BigNumberSavedFormTest, ChangingANumberDropsItsHeldPair) {
    const BigNumber designed = BigNumber::FromSaved(2.25f, NumberOrder::Millions);
    BigNumber changed = designed;
    // Adding zero leaves the integer as it was, yet it still counts as a change and drops the
    // pair.
    changed += BigNumber(0);
    EXPECT_EQ(changed.value, 2.2f);
    EXPECT_EQ(designed.value, 2.25f);
    BigNumber scaled = designed;
    // The product is again 2250000, so only the lost pair shows that the number was written.
    scaled *= 1.0;
    EXPECT_EQ(scaled.value, 2.2f);

    BigNumber counter(999);
    counter += 1;
    EXPECT_EQ(counter.value, 1.0f);
    EXPECT_EQ(counter.order, NumberOrder::Thousands);
    // 1000 minus 5000 is clamped to 0; the pair must follow the clamped result, and the number
    // stays initialised.
    counter -= BigNumber(5000);
    EXPECT_EQ(counter.value, 0.0f);
    EXPECT_EQ(counter.order, NumberOrder::Singles);
    EXPECT_TRUE(counter.isInitialized());
}

TEST(BigNumberConstructionTest, DecimalTextParsing) {
    // Spaces around the number and a leading sign are allowed; the list of bad texts below shows
    // that spaces inside it, a lone sign, fractions and hexadecimal are not.
    EXPECT_EQ(Full(N(" -42 ")), "-42");
    EXPECT_EQ(Full(N("+7")), "7");
    EXPECT_EQ(Full(N("012")), "12"); // decimal, not octal
    EXPECT_EQ(Full(N(("1" + std::string(100, '0')).c_str())), "1" + std::string(100, '0')); // no cap
    for (const char* bad : {"", "  ", "12x", "0x12", "1.5", "-", "1 2"}) {
        SCOPED_TRACE(bad);
        ExpectThrowWithMessage<FormatError>([&] { (void)N(bad); }, "The value could not be parsed.");
    }
}

TEST(BigNumberConstructionTest, IntegerConstructorCapsAtTheMaximum) {
    // 10^93 is one more than the maximum, the smallest integer the cap must change.
    const BigInteger above = BigInteger(Kelvane::Tools::BigInteger("1" + std::string(93, '0')));
    EXPECT_EQ(BigNumber(above), BigNumber::GetMax());
    EXPECT_EQ(Full(BigNumber(BigNumber::Integer(above * above))), kMaxDigits);
    EXPECT_EQ(Full(BigNumber::GetMax()), kMaxDigits);
    EXPECT_EQ(BigNumber(BigInteger(-5)), -5); // only the top is capped
    EXPECT_EQ(BigNumber(123).bigIntegerValue().value, 123);
}

TEST(BigNumberArithmeticTest, ClampedOperators) {
    const BigNumber max = BigNumber::GetMax();
    // Operators keep their results between 0 and the maximum, although a number can be constructed
    // negative.
    EXPECT_EQ(BigNumber(5) - BigNumber(10), 0);
    EXPECT_EQ(BigNumber(5) - 10, 0);
    EXPECT_EQ((BigNumber(5) - 10).ToString(), "0 ");
    EXPECT_EQ(max + 1, max);
    EXPECT_EQ(max + max, max);
    EXPECT_EQ(max * 2, max);
    EXPECT_EQ(max * max, max);
    EXPECT_EQ(BigNumber(7) * -3, 0);
    EXPECT_EQ(BigNumber(7) + -10, 0);
    EXPECT_EQ(BigNumber(7) / -2, 0);

    EXPECT_EQ(BigNumber(999) + BigNumber(1), 1000);
    EXPECT_EQ(BigNumber(1000) - BigNumber(1), 999);
    EXPECT_EQ(BigNumber(12) * BigNumber(12), 144);
    // The integer quotient would be -3, which is clamped to 0 like every negative result here.
    EXPECT_EQ(BigNumber(-7) / BigNumber(2), 0);
    EXPECT_EQ(BigNumber(17) / BigNumber(5), 3);
    EXPECT_EQ(BigNumber(17) / 5, 3);
    EXPECT_EQ(BigNumber(17) % 5, 2);
    EXPECT_EQ(BigNumber(17) - 5, 12);
    EXPECT_EQ(BigNumber(17) + 5, 22);
    EXPECT_EQ(BigNumber(17) * 5, 85);
    // A clamped result carries the pair of the clamped integer.
    EXPECT_EQ((max + 1).value, 999.9f);
    EXPECT_EQ((max + 1).order, NumberOrder::ZZ);
}

TEST(BigNumberArithmeticTest, MultiplyByDouble) {
    struct Case {
        const char* number;
        double mul;
        std::string product;
    };
    // From 100 on, the multiplier is turned into whole hundredths and the product is cut: 1234567
    // times 150 over 100 is 1851850.5, so 1851850. For 1.14 the hundredths are cut to 113, and 150
    // times 113 over 100 is 169.5, so 169. Amounts below 100 with a multiplier below 1000 go
    // through a float and may round up instead, which is why 99 halved is 50.
    const Case cases[] = {
        {"1000", 1.07, "1070"},
        {"50", 1.07, "54"}, // single precision, rounded up
        {"99", 0.5, "50"},
        {"99", 999.0, "98901"},
        {"1234567", 1.5, "1851850"},
        {"100", 1.14, "113"},  // 1.14 * 100 is 113.99999999999999 in double
        {"150", 1.145, "169"}, // 1.145 rounds to 1.14
        {"100", 1000.0, "100000"},
        {"99", 1000.5, "99049"}, // no float path from 1000 on: 1000.5 rounds to 1000.5
        {"1000", 0.004, "0"},
        {"0", 3.5, "0"},
        {"1000", 0.0, "0"},
        {kMaxDigits.c_str(), 1.5, kMaxDigits.c_str()},
        {"1000000000000000000000000", 2.5, "2500000000000000000000000"},
        {"1000", 1e20, "1" + std::string(23, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " * " + std::to_string(c.mul));
        EXPECT_EQ(Full(N(c.number) * c.mul), c.product);
    }
}

TEST(BigNumberArithmeticTest, NegativeOrNonFiniteMultiplierThrows) {
    // A negative double is refused, whereas a negative int is accepted and the product clamped to
    // 0. The multiplier appears in the message in the default double text, hence the form -1E+20.
    const BigNumber n(100);
    ExpectThrowWithMessage<std::invalid_argument>([&] { (void)(n * -1.5); },
                                                  "Multiplicator cannot be negative: -1.5");
    ExpectThrowWithMessage<std::invalid_argument>([&] { (void)(n * -0.1); },
                                                  "Multiplicator cannot be negative: -0.1");
    ExpectThrowWithMessage<std::invalid_argument>([&] { (void)(n * -1e20); },
                                                  "Multiplicator cannot be negative: -1E+20");
    ExpectThrowWithMessage<std::invalid_argument>(
        [&] { (void)(n * std::numeric_limits<double>::quiet_NaN()); },
        "Multiplicator is not a finite number: NaN");
    ExpectThrowWithMessage<std::invalid_argument>(
        [&] { (void)(n * std::numeric_limits<double>::infinity()); },
        "Multiplicator is not a finite number: Infinity");
}

// The in-place forms reuse the left operand's integer and take shortcuts for one-limb amounts; their
// results must be the operators' own, on both sides of 2^64 and at the clamps.
TEST(BigNumberArithmeticTest, InPlaceFormsGiveTheOperatorsResults) {
    const std::string twoTo64 = "18446744073709551616";
    // The list holds both sides of 100, where multiplying by a double changes its method, and both
    // sides of 2^64, where a second limb begins. Each amount meets each other one in both orders,
    // and also an equal one.
    const std::vector<std::string> amounts = {"0",
                                              "1",
                                              "99",
                                              "100",
                                              "999",
                                              "1234567",
                                              "18446744073709551615",
                                              twoTo64,
                                              "36893488147419103231",
                                              "98765432109876543210987",
                                              kMaxDigits};
    const BigInteger max = BigNumber::GetMax().bigIntegerValue();
    // The expected result in plain integers: a negative becomes 0 here, and the constructor caps
    // the top.
    const auto clamped = [&](BigInteger n) { return Full(BigNumber(BigInteger(n < 0 ? BigInteger(0) : n))); };
    for (const std::string& left : amounts) {
        for (const std::string& right : amounts) {
            SCOPED_TRACE(left + " , " + right);
            const BigNumber a = N(left.c_str()), b = N(right.c_str());
            const BigInteger x(left), y(right);
            // Each in-place form gets its own copy, so the original stays whole for the operator
            // it is compared with.
            BigNumber sum = a, difference = a, product = a;
            sum += b;
            difference -= b;
            product *= b;
            EXPECT_EQ(Full(sum), clamped(x + y));
            EXPECT_EQ(Full(a + b), clamped(x + y));
            EXPECT_EQ(Full(difference), clamped(x - y));
            EXPECT_EQ(Full(a - b), clamped(x - y));
            EXPECT_EQ(Full(product), clamped(x * y));
            EXPECT_TRUE(sum <= BigNumber::GetMax() && product <= BigNumber::GetMax());
        }
        SCOPED_TRACE(left);
        const BigNumber a = N(left.c_str());
        // Negative ints turn a sum into a difference and the other way round, so both clamps can
        // be reached by either form.
        for (const int right : {0, 1, 7, -7, 1000, 2147483647, -2147483647}) {
            BigNumber sum = a, difference = a, product = a;
            sum += right;
            difference -= right;
            product *= right;
            EXPECT_EQ(Full(sum), Full(a + right));
            EXPECT_EQ(Full(difference), Full(a - right));
            EXPECT_EQ(Full(product), Full(a * right));
        }
        // These reach the float path, the hundredths and the large multipliers; 1.14 is the one
        // whose hundredths come out as 113.
        for (const double mul : {0.0, 0.5, 1.07, 1.14, 2.5, 999.0, 1e20}) {
            BigNumber product = a;
            product *= mul;
            EXPECT_EQ(Full(product), Full(a * mul));
        }
        // An operand that is the number itself.
        // (Through a reference, so that the compiler does not take it for a slip.)
        BigNumber doubled = a, emptied = a, squared = a;
        const BigNumber& itself = emptied;
        // Here the right operand changes while the left is being written, so a form that reads it
        // again too late would give a wrong sum.
        doubled += doubled;
        emptied -= itself;
        squared *= squared;
        EXPECT_EQ(Full(doubled), Full(a + a));
        EXPECT_EQ(Full(emptied), "0");
        EXPECT_EQ(Full(squared), Full(a * a));
        // Doubling the maximum in place must stop at the cap.
        EXPECT_LE(BigInteger(Full(doubled)), max);
    }
}

// The cap tells integers apart by their count of limbs and their top limb before it compares them whole:
// around the maximum and the limb boundaries near it, each result is the exact one, capped.
TEST(BigNumberArithmeticTest, TheCapHoldsAroundTheMaximumAndItsLimbs) {
    const BigInteger max = BigNumber::GetMax().bigIntegerValue();
    const BigInteger one = 1;
    // The maximum takes 309 bits, so five limbs of 64. Of the targets, 2^256 is the first integer
    // with five limbs, 2^308 has as many bits as the maximum but is smaller, 2^319 has five limbs
    // but is larger, and 2^320 is the first with six. Those within one limb pattern of the maximum
    // can be told apart only by a full comparison.
    const std::vector<BigInteger> targets = {one << 256, one << 308,       max - (one << 256), max - 1,
                                             max,        max + 1,          max + (one << 64),  one << 319,
                                             one << 320, (one << 384) + 5, max * max};
    for (const BigInteger& n : targets) {
        SCOPED_TRACE(n.str());
        const std::string capped = (n > max ? max : n).str();
        EXPECT_EQ(Full(BigNumber(BigInteger(n))), capped);
        // The target is reached again as a sum and as a product, so the cap is tried in the
        // operators too. The seventh is rounded up so that its product is never below the target:
        // for a target of 10 it is 2, which gives 14.
        const BigInteger half = n / 2, seventh = (n + 6) / 7;
        // An operand above the maximum would be capped before the operator ran, and the sum would
        // no longer be the target.
        if (n - half <= max) {
            EXPECT_EQ(Full(BigNumber(BigInteger(half)) + BigNumber(BigInteger(n - half))), capped);
        }
        if (seventh <= max) {
            const BigInteger product = seventh * 7;
            EXPECT_EQ(Full(BigNumber(BigInteger(seventh)) * 7), (product > max ? max : product).str());
        }
        if (n <= max) {
            // Also holds at the maximum itself, where the larger operand is first capped to the
            // same number and the difference is 0.
            EXPECT_EQ(Full(BigNumber(BigInteger(n)) - BigNumber(BigInteger(n + 1))), "0");
        }
    }
}

// One-limb amounts times 1.07 stay in double-limb arithmetic while the quotient fits one limb again.
TEST(BigNumberArithmeticTest, MultiplyByDoubleAcrossTheLimbBoundary) {
    std::mt19937_64 generator(11u);
    const BigInteger limit = BigInteger(1) << 64;
    // About 2^64 times 100 over 107 is where the product with 1.07 stops fitting one limb, so its
    // neighbours on both sides are tried, as are the last one-limb amount and the first beyond it.
    const std::vector<BigInteger> edges = {
        BigInteger(100), limit * 100 / 107 - 1, limit * 100 / 107, limit * 100 / 107 + 1, limit - 1, limit};
    std::vector<BigInteger> amounts = edges;
    // A shift by 0 to 63 bits spreads the amounts over all sizes; unshifted ones would nearly all
    // lie close to 2^64.
    for (int i = 0; i < 200; ++i)
        amounts.push_back(BigInteger(generator()) >> (generator() % 64));
    for (const BigInteger& n : amounts) {
        // Smaller amounts go through a float and do not follow the formula below: 50 times 1.07
        // gives 54, where the formula gives 53.
        if (n < 100)
            continue;
        SCOPED_TRACE(n.str());
        const BigNumber number{BigNumber::Integer(n)};
        EXPECT_EQ(Full(number * 1.07), BigInteger(n * 107 / 100).str());
        EXPECT_EQ(Full(number * 2.0), BigInteger(n * 2).str());
    }
}

TEST(BigNumberArithmeticTest, DivideByFloat) {
    struct Case {
        const char* number;
        float div;
        const char* quotient;
    };
    // The divisor is rounded to hundredths and the quotient cut: 1000 over 2.5 is 100000 over 250,
    // which is 400, and over 1.23 it is 100000 over 123, which is 813. A divisor below 1 makes the
    // number grow, so the cap applies here too.
    const Case cases[] = {
        {"1000", 2.5f, "400"},
        {"1000", 3.0f, "333"},
        {"1000", 0.5f, "2000"},
        {"1000", 1.234f, "813"},    // 1.234 rounds to 1.23
        {"1000", 0.015f, "100000"}, // 0.015f is just below 0.015, so it rounds to 0.01
        {kMaxDigits.c_str(), 0.5f, kMaxDigits.c_str()},
        {"7", 1.0f, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + std::to_string(c.div));
        EXPECT_EQ(Full(N(c.number) / c.div), c.quotient);
    }
}

TEST(BigNumberArithmeticTest, DivisionByZeroFailsWithTheIntegerDivisionError) {
    const BigNumber n(1000);
    EXPECT_THROW((void)(n / BigNumber(0)), std::overflow_error);
    EXPECT_THROW((void)(n / 0), std::overflow_error);
    EXPECT_THROW((void)(n % 0), std::overflow_error);
    EXPECT_THROW((void)(n / 0.005f), std::overflow_error); // rounds to 0 hundredths
    // A divisor that is not a number is refused as a bad argument, with another exception type
    // than a division by zero.
    EXPECT_THROW((void)(n / std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}

TEST(BigNumberComparisonTest, BetweenNumbersAndWithInt) {
    const BigNumber small(5), big = N("100000000000000000000000");
    EXPECT_TRUE(small < big);
    EXPECT_TRUE(big > small);
    EXPECT_TRUE(small <= BigNumber(5));
    EXPECT_TRUE(small >= BigNumber(5));
    EXPECT_FALSE(big <= small);
    EXPECT_TRUE(small == 5);
    EXPECT_TRUE(small != 6);
    EXPECT_TRUE(small >= 5 && small <= 5 && small < 6 && small > 4);
    EXPECT_TRUE(big > 2147483647);
    // The constructor does not clamp at 0, so a negative number can exist and must compare as one.
    EXPECT_TRUE(BigNumber(-3) < 0);
}

TEST(BigNumberMathTest, LogarithmsAndRatio) {
    EXPECT_DOUBLE_EQ(BigNumber::GetLog10(BigNumber(1000)), 3.0);
    // The maximum is 10^93 less one, a difference far too small for a double, so its logarithm
    // comes out as 93.
    EXPECT_DOUBLE_EQ(BigNumber::GetLog10(BigNumber::GetMax()), 93.0);
    EXPECT_DOUBLE_EQ(BigNumber::GetLog(BigNumber(1024), 2), 10.0);
    // Zero gives minus infinity, as the floating-point logarithm does, and throws nothing.
    EXPECT_EQ(BigNumber::GetLog10(BigNumber(0)), -std::numeric_limits<double>::infinity());
    EXPECT_NEAR(BigNumber::DivideToDouble(BigNumber(3), BigNumber(4)), 0.75, 1e-12);
    EXPECT_NEAR(BigNumber::DivideToDouble(BigNumber::GetMax(), N(("1" + std::string(91, '0')).c_str())),
                100.0, 1e-9);
}

TEST(BigNumberHashTest, FollowsTheMembers) {
    EXPECT_EQ(BigNumber(1234567).GetHashCode(), BigNumber(1234567).GetHashCode());
    EXPECT_NE(BigNumber(1234567).GetHashCode(), BigNumber(1234568).GetHashCode());
    // The same integer reached by two ways, the built-in maximum and the parser, must give one
    // hash.
    EXPECT_EQ(BigNumber::GetMax().GetHashCode(), N(kMaxDigits.c_str()).GetHashCode());
    EXPECT_NE(BigNumber::GetMax().GetHashCode(), (BigNumber::GetMax() - 1).GetHashCode());
    EXPECT_NE(BigNumber().GetHashCode(), BigNumber(0).GetHashCode()); // the initialised flag counts
}

// ---- random range ----

namespace {
// Hands out scripted bytes in order, one Fill call at a time.
class ScriptedBytes {
public:
    // The source captures this object by its address, so the object must stay in place for as long
    // as draws are made.
    ScriptedBytes(std::initializer_list<std::vector<std::uint8_t>> fills)
        : fills_(fills.begin(), fills.end()) {
        engine::CryptoRandom::SetSourceForTesting([this](std::span<std::uint8_t> bytes) {
            ASSERT_FALSE(fills_.empty()) << "more draws than scripted";
            // The size is checked too, so a script also fixes how many bytes each draw asks for.
            ASSERT_EQ(fills_.front().size(), bytes.size());
            std::copy(fills_.front().begin(), fills_.front().end(), bytes.begin());
            fills_.pop_front();
        });
    }
    // Removes the scripted source even when a failed assertion ends the test early; otherwise
    // later draws would call into a dead object.
    ~ScriptedBytes() { engine::CryptoRandom::SetSourceForTesting({}); }
    bool AllUsed() const { return fills_.empty(); }

private:
    std::deque<std::vector<std::uint8_t>> fills_;
};
} // namespace

TEST(BigNumberRandomRangeTest, MasksTheTopByteAndRedrawsAboveTheRange) {
    {
        // Range 5 is one byte 0b101: the mask keeps three bits, so 0xFF -> 7 is drawn again.
        ScriptedBytes bytes{{0xFF}, {0xFB}};
        // The second byte, 0xFB, keeps 3 under the mask, and 10 plus 3 is 13.
        EXPECT_EQ(BigNumber::RandomRange(BigNumber(10), BigNumber(15)), 13);
        EXPECT_TRUE(bytes.AllUsed());
    }
    {
        // Range 255 needs a zero byte above 0xFF to stay positive; that byte's mask is 0.
        ScriptedBytes bytes{{0xFF, 0xFF}, {0x80, 0x7F}};
        // The ends may come in either order, and the smaller is taken as the base. The first draw
        // is 255 after its top byte is masked away, so 1255; the second is 0x80, which is 128, so
        // 1128.
        EXPECT_EQ(BigNumber::RandomRange(BigNumber(1255), BigNumber(1000)), 1255);
        EXPECT_EQ(BigNumber::RandomRange(BigNumber(1000), BigNumber(1255)), 1128);
        EXPECT_TRUE(bytes.AllUsed());
    }
    {
        // Range 0x1234: little-endian 34 12, mask 0x1F on the top byte.
        ScriptedBytes bytes{{0x35, 0x12}, {0xFF, 0xE0}};
        // The first draw is 0x1235, one above the range, and is made again. In the second the mask
        // turns 0xE0 into 0, leaving 0xFF.
        EXPECT_EQ(BigNumber::RandomRange(BigNumber(0), BigNumber(0x1234)), 0xFF);
        EXPECT_TRUE(bytes.AllUsed());
    }
    {
        // Range 0 is one zero byte with mask 0: the lower end every time.
        ScriptedBytes bytes{{0xAB}};
        EXPECT_EQ(BigNumber::RandomRange(BigNumber(42), BigNumber(42)), 42);
    }
}

TEST(BigNumberRandomRangeTest, SystemSourceStaysInRangeAndCoversIt) {
    const BigNumber lo(1000), hi(1255);
    // Each starts at the opposite end, so that the first draw already replaces or equals it.
    BigNumber seenMin = hi, seenMax = lo;
    for (int i = 0; i < 2000; ++i) {
        // Odd rounds pass the ends in order and even rounds reversed, so both kinds are drawn.
        const BigNumber drawn = BigNumber::RandomRange(i % 2 ? lo : hi, i % 2 ? hi : lo);
        ASSERT_TRUE(drawn >= lo && drawn <= hi) << Full(drawn);
        seenMin = std::min(seenMin, drawn);
        seenMax = std::max(seenMax, drawn);
    }
    EXPECT_LT(seenMin, BigNumber(1030)); // misses both ends only by a failure of the source
    EXPECT_GT(seenMax, BigNumber(1225));

    const BigNumber bigHi = BigNumber::GetMax();
    for (int i = 0; i < 200; ++i) {
        // The widest range there is, which takes 39 bytes a draw and so tries the mask and the
        // redraw on a long integer.
        const BigNumber drawn = BigNumber::RandomRange(bigHi, BigNumber(0));
        ASSERT_TRUE(drawn >= BigNumber(0) && drawn <= bigHi);
    }
}

TEST(CryptoRandomTest, FillsBuffersLongerThanOneRequest) {
    // 1000 bytes take three requests of 256 and a last one of 232, so the 200 bytes checked at the
    // end all belong to that last one.
    std::vector<std::uint8_t> bytes(1000, 0);
    engine::CryptoRandom::Fill(bytes);
    // Each 256-byte request must land; an all-zero tail is a missed request.
    EXPECT_TRUE(std::any_of(bytes.end() - 200, bytes.end(), [](std::uint8_t b) { return b != 0; }));
}

// ---- float text ----

TEST(FloatTextTest, DefaultDoubleText) {
    // Plain digits are used from 0.0001 up to below 10^15, and an exponent with a sign and at
    // least two digits outside that. The digits are the fewest that give the same double back, and
    // a negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {1.5e300, "1.5E+300"},
        {123.0, "123"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Kelvane::Tools::DefaultText(value), text);
}

TEST(FloatTextTest, FloatsTravelAsTheirShortestText) {
    EXPECT_EQ(Kelvane::Tools::ShortestText(1.2f), "1.2");
    // The float 2.85f widened directly would be written as about 2.8499999; going through its
    // shortest text gives the double that is written as 2.85.
    EXPECT_EQ(nlohmann::json(Kelvane::Tools::FloatAsShortestDouble(2.85f)).dump(), "2.85");
    // Every float read back from the written double is the same float.
    std::mt19937 generator(12345u);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = generator();
        float f;
        // Random bits reach every kind of float, tiny and negative ones among them. Infinities and
        // NaN are skipped, since JSON has no number for them.
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f))
            continue;
        const std::string text = nlohmann::json(Kelvane::Tools::FloatAsShortestDouble(f)).dump();
        const float back = static_cast<float>(nlohmann::json::parse(text).get<double>());
        // Compares the bytes, because an ordinary comparison would take 0 and -0 for the same.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << text;
    }
}

// The player's short form: the same digits, the order as a letter (two from the fifth order on),
// right after them; back to words when switched off.
TEST(BigNumberFormatTest, ShortSuffixesKeepTheDigitsAndNameTheOrderBriefly) {
    struct Case {
        const char* number;
        const char* format;
        const char* text;
    };
    // The full digits and the amounts below 1000 look the same as with the long names, and so does
    // AA, which is already a short name.
    const Case cases[] = {
        {"1050", "XXX.XXC", "1.05K"},          {"1500", "XXX.XC", "1.5K"},
        {"4560000", "XXX.XXC", "4.56M"},       {"1100", "XXX.X C", "1.1K"},
        {"7000000000", "XXX.XC", "7B"},        {"2500000000000", "XXX.XC", "2.5T"},
        {"1000000000000000", "XXX.XC", "1AA"}, {"999", "XXX.X C", "999 "},
        {"1234567", "FULL", "1234567"},
    };
    // The switch is static and holds for every number in the process. The checks in the loop do
    // not end the test when they fail, so the line that switches it back is still reached.
    Kelvane::Tools::BigNumber::SetShortSuffixes(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / '" + c.format + "'");
        EXPECT_EQ(N(c.number).ToString(c.format), c.text);
    }
    Kelvane::Tools::BigNumber::SetShortSuffixes(false);
    EXPECT_EQ(N("1500").ToString("XXX.XC"), "1.5Thousands");
}
