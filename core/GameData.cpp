#include "core/GameData.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace {

// A list of the top-level object that holds more states than its record's cap.
struct ListTooLong {
    std::string member;
};

// The text as JSON; with a cap, an array member of the top-level object stops the parse (ListTooLong) at
// its first element past the cap, before that element is built.
nlohmann::json Parse(const std::string& text, std::size_t cap) {
    if (cap == 0)
        return nlohmann::json::parse(text);
    using Event = nlohmann::json::parse_event_t;
    std::string member;
    bool inList = false;
    std::size_t count = 0;
    // Depth 1 holds the top-level object's members, depth 2 the elements of an array member.
    auto watch = [&](int depth, Event event, nlohmann::json& parsed) {
        if (depth == 1) {
            if (event == Event::key) {
                member = parsed.get<std::string>();
            } else if (event == Event::array_start) {
                inList = true;
                count = 0;
            } else if (event == Event::array_end || event == Event::object_start) {
                inList = false;
            }
        } else if (depth == 2 && inList &&
                   (event == Event::object_start || event == Event::array_start || event == Event::value)) {
            if (++count > cap)
                throw ListTooLong{member};
        }
        return true;
    };
    return nlohmann::json::parse(text, watch);
}

} // namespace

std::string GameData::ToJson() const {
    std::string text;
    AppendJson(text);
    return text;
}

void GameData::AppendJson(std::string& out) const {
    // Ids come from validated data files; should one ever hold broken UTF-8, the writer replaces it and
    // saving goes on.
    JsonWriter writer(out);
    writer.BeginObject();
    writer.Key("isDefault").Bool(isDefault);
    WriteMembers(writer);
    writer.EndObject();
}

GameData::Reading GameData::Read(const std::string& jsonData) {
    Reading reading;
    if (jsonData.empty())
        return reading;
    std::vector<std::string>& faults = reading.report.faults;
    try {
        const nlohmann::json json = Parse(jsonData, maxStates());
        if (json.is_object())
            ReadMembers(JsonReader(json, "", reading.report));
        else
            faults.push_back(std::string("expected an object, found ") + json.type_name());
        reading.unreadable = !json.is_object();
    } catch (const nlohmann::json::exception& e) {
        reading.unreadable = true;
        faults.push_back(std::string("not valid JSON: ") + e.what());
    } catch (const ListTooLong& e) {
        reading.unreadable = true;
        faults.push_back(e.member + ": more than " + std::to_string(maxStates()) +
                         " states, more than play ever makes, so none is read");
    }
    for (std::string& line : faults)
        line.insert(0, dataKey() + ": ");
    for (std::string& line : reading.report.mends)
        line.insert(0, dataKey() + ": ");
    return reading;
}

void GameData::LoadFromJson(const std::string& jsonData) {
    const Reading reading = Read(jsonData);
    // Thrown after reading, so the members that could be read are already in the record. Mends
    // alone do not throw.
    if (!reading.report.faults.empty())
        throw GameDataFormatError(reading.report.faults.front());
}
