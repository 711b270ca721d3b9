/*
 * Wraps a record in one JSON object and reads it back, while derived classes supply the members.
 * Read collects problems in a report, and LoadFromJson turns the first fault into an exception.
 */
#include "core/GameData.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

#include <nlohmann/json.hpp>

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
    // Empty text leaves the report without faults, so LoadFromJson accepts it.
    if (jsonData.empty())
        return reading;
    std::vector<std::string>& faults = reading.report.faults;
    try {
        const nlohmann::json json = nlohmann::json::parse(jsonData);
        if (json.is_object())
            ReadMembers(JsonReader(json, "", reading.report));
        else
            faults.push_back(std::string("expected an object, found ") + json.type_name());
        reading.unreadable = !json.is_object();
    } catch (const nlohmann::json::exception& e) {
        reading.unreadable = true;
        faults.push_back(std::string("not valid JSON: ") + e.what());
    }
    // Prefixed here in one place, so parse faults and member faults both carry the key: the text
    // [] gives "BANK_DATA: expected an object, found array".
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
