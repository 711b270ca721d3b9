#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>

class JsonReader;

// How many items a cargo zone that keeps its contents held when last saved.
struct CargoZoneState {
    std::string cargoZoneId;
    int cargoAmount = 0;
};

nlohmann::ordered_json CargoZoneStateToJson(const CargoZoneState& state);
CargoZoneState CargoZoneStateFromJson(const JsonReader& reader);
