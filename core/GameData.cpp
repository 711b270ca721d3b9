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

bool GameData::ReadText(const std::string& jsonData,
                        const std::function<void(const JsonReader&)>& read) const {
    if (jsonData.empty())
        return false;
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(jsonData);
    } catch (const nlohmann::json::exception& e) {
        throw GameDataFormatError(dataKey() + ": not valid JSON: " + e.what());
    }
    try {
        read(JsonReader(json, ""));
    } catch (const JsonReadError& e) {
        throw GameDataFormatError(dataKey() + ": " + e.what());
    }
    return true;
}
