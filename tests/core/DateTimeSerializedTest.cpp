/*
 * Checks the conversion between a time point and its text in both directions, and that text which
 * cannot be read gives the zero date instead of an error.
 */
#include "core/DateTimeSerialized.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using DT = DateTimeSerialized::DateTime;

TEST(DateTimeSerializedTest, RoundTripsThroughItsText) {
    const DT when = DT{sys_days{2024y / February / 29}} + hours{23} + minutes{5} + seconds{9};
    DateTimeSerialized value(when);
    EXPECT_EQ(value.ToString(), "2024-02-29 23:05:09");
    EXPECT_EQ(value.GetDateTime(), when);

    // The copy is taken before the original is changed, so the last check fails if the two share
    // state.
    const DateTimeSerialized copy = value.Clone();
    value.SetDateTime(DateTimeSerialized::ZeroDateTime());
    EXPECT_EQ(value.ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(copy.GetDateTime(), when);
}

TEST(DateTimeSerializedTest, EmptyOrUnreadableTextIsTheZeroDateTime) {
    // Besides the empty text and the plain garbage, each entry has one defect: 30 February, month
    // 13, hour 24, year 0, a T as separator, no seconds.
    for (const char* text : {"", "2024-02-30 00:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
                             "0000-01-01 00:00:00", "2024-01-01T00:00:00", "2024-01-01 00:00", "garbage"}) {
        DateTimeSerialized value;
        value.dateTimeStr = text;
        EXPECT_EQ(value.GetDateTime(), DateTimeSerialized::ZeroDateTime()) << text;
    }
    EXPECT_EQ(DateTimeSerialized::ZeroDateTime(), DT{sys_days{year{1} / January / 1}});
}

} // namespace
