#pragma once
#include "engine/ReflectFwd.h"

#include <chrono>
#include <string>

// A date-time that serialises as text, "YYYY-MM-DD HH:MM:SS" (UTC, whole seconds).
class DateTimeSerialized {
public:
    using DateTime = std::chrono::sys_seconds;

    // Year 1, January 1, midnight: what an empty or unreadable text stands for.
    static DateTime ZeroDateTime();

    DateTimeSerialized() = default;
    explicit DateTimeSerialized(DateTime dateTime);

    void SetDateTime(DateTime dateTime);
    DateTime GetDateTime() const;
    const std::string& ToString() const { return dateTimeStr; }
    DateTimeSerialized Clone() const;

    static void Reflect(engine::FieldList<DateTimeSerialized>& f);

    std::string dateTimeStr;
};
