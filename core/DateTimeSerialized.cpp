/*
 * Converts between a whole-second UTC time and its fixed 19-character text, which is the only
 * state kept. Reading checks length, separators, digits and ranges before it builds a time.
 */
#include "core/DateTimeSerialized.h"

#include "engine/Reflection.h"

#include <cstdio>

namespace {
using namespace std::chrono;

// Reads exactly `count` digits at `pos`; false on anything else.
bool ReadDigits(const std::string& text, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > text.size())
        return false;
    // A failure part way leaves a partial number in out, so callers may use it only after true.
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

DateTimeSerialized::DateTime DateTimeSerialized::ZeroDateTime() {
    return DateTime{sys_days{year{1} / January / 1}};
}

DateTimeSerialized::DateTimeSerialized(DateTime dateTime) {
    SetDateTime(dateTime);
}

void DateTimeSerialized::SetDateTime(DateTime dateTime) {
    // Rounds toward the past, so the clock part is never negative before 1970: one second before
    // the epoch gives 1969-12-31 and 23:59:59.
    const sys_days day = floor<days>(dateTime);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{dateTime - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    dateTimeStr = text;
}

DateTimeSerialized::DateTime DateTimeSerialized::GetDateTime() const {
    // Text from outside may be anything; what does not read back exactly is the zero date-time.
    const std::string& s = dateTimeStr;
    int y, mo, d, h, mi, se;
    // The length test must stay first, since the fixed indexes after it rely on 19 characters. The
    // six numbers are all set only once the whole chain has passed.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':' ||
        !ReadDigits(s, 0, 4, y) || !ReadDigits(s, 5, 2, mo) || !ReadDigits(s, 8, 2, d) ||
        !ReadDigits(s, 11, 2, h) || !ReadDigits(s, 14, 2, mi) || !ReadDigits(s, 17, 2, se))
        return ZeroDateTime();
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the month lacks, such as 2023-02-29, but accepts year 0, hence the
    // separate test on y. A seconds value of 60 is refused too.
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || se > 59)
        return ZeroDateTime();
    return DateTime{sys_days{date}} + hours{h} + minutes{mi} + seconds{se};
}

DateTimeSerialized DateTimeSerialized::Clone() const {
    DateTimeSerialized copy;
    copy.dateTimeStr = dateTimeStr;
    return copy;
}

void DateTimeSerialized::Reflect(engine::FieldList<DateTimeSerialized>& f) {
    f.Add("dateTimeStr", &DateTimeSerialized::dateTimeStr);
}
