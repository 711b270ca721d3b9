#include "core/GameData.h"

#include "economy/JsonReader.h"

#include <nlohmann/json.hpp>

std::string GameData::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["isDefault"] = isDefault;
    WriteMembers(json);
    // Ids come from validated data files; should one ever hold broken UTF-8, saving must still go on.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
