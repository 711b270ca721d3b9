/*
 * Takes typed values out of one parsed JSON object, gathering problems in a shared report instead
 * of stopping at the first. Each Read looks its member up through Find, checks the kind and, for
 * numbers, the range, and assigns last. Nested readers get a longer path but the same report. A
 * reader holds references to the JSON object and the report, so both must outlive it.
 */
#include "core/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

JsonReader::JsonReader(const nlohmann::json& object, std::string path, JsonReadReport& report)
    : object_(object), path_(std::move(path)), report_(report) {
    // find() on a non-object just returns end(), so without this check a text such as [1] would
    // pass for an object whose members are all missing.
    if (!object_.is_object())
        throw JsonReadError((path_.empty() ? std::string() : path_ + ": ") + "expected an object, found " +
                            object_.type_name());
}

const nlohmann::json* JsonReader::Find(const char* name, bool required) const {
    const auto it = object_.find(name);
    // A member holding null counts as present, so it fails the caller's kind check even when it is
    // optional.
    if (it != object_.end())
        return &*it;
    if (required)
        Fault(name, "missing");
    return nullptr;
}

// "period" under "statesMap[0]" gives "statesMap[0].period"; at the top level the path is empty
// and the bare name is used.
std::string JsonReader::MemberPath(const char* name) const {
    return path_.empty() ? std::string(name) : path_ + "." + name;
}

void JsonReader::Fault(const char* name, const std::string& problem) const {
    report_.faults.push_back(MemberPath(name) + ": " + problem);
}

void JsonReader::Read(const char* name, int& out, bool required) const {
    const nlohmann::json* member = Find(name, required);
    if (!member)
        return;
    // 3.0 is refused too: the parser stores it as a floating-point number.
    if (!member->is_number_integer())
        return Fault(name, std::string("expected an integer, found ") + member->type_name());
    // Unsigned and 64-bit values are accepted by the parser; anything outside an int is not ours.
    const bool fits =
        member->is_number_unsigned()
            ? member->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
            : member->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                  member->get<std::int64_t>() <= std::numeric_limits<int>::max();
    // get<int>() does not check the range: 4294967297 would silently become 1.
    if (!fits)
        return Fault(name, "integer out of range: " + member->dump());
    out = member->get<int>();
}

void JsonReader::Read(const char* name, float& out, bool required) const {
    const nlohmann::json* member = Find(name, required);
    if (!member)
        return;
    if (!member->is_number())
        return Fault(name, std::string("expected a number, found ") + member->type_name());
    const double wide = member->get<double>();
    // Texts up to half a step above the largest float still round to it (the largest float's shortest text
    // is one of them); anything further out is not a float.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Exactly halfway from the largest float to 2^128; a tie rounds away to infinity, hence the
    // strict comparison.
    constexpr double kRoundsToLargest = 0x1.ffffffp127;
    // Written as a negation so that NaN fails as well.
    if (!(std::fabs(wide) < kRoundsToLargest))
        return Fault(name, "number out of the range of a float: " + member->dump());
    // 3.4028235e38 lies just above the largest float and is clamped to it here; 3.4028236e38 was
    // already refused.
    if (std::fabs(wide) > kLargest)
        out = wide > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    else
        out = static_cast<float>(wide);
}

void JsonReader::Read(const char* name, bool& out, bool required) const {
    const nlohmann::json* member = Find(name, required);
    if (!member)
        return;
    if (!member->is_boolean())
        return Fault(name, std::string("expected true or false, found ") + member->type_name());
    out = member->get<bool>();
}

void JsonReader::Read(const char* name, std::string& out, bool required) const {
    const nlohmann::json* member = Find(name, required);
    if (!member)
        return;
    if (!member->is_string())
        return Fault(name, std::string("expected a string, found ") + member->type_name());
    out = member->get<std::string>();
}

// Adds no fault, so a caller can test a member's form before choosing how to read it.
bool JsonReader::HoldsString(const char* name) const {
    const auto it = object_.find(name);
    return it != object_.end() && it->is_string();
}
