#pragma once
#include <glm/vec3.hpp>

class JsonReader;
class JsonWriter;

// The saved part of one robot; the robot works on the very object its record holds.
struct RobotState {
    int level = 0;
    int rubbishPerSecond = 0;
    bool isActive = false;
    glm::vec3 lastPosition{0.0f};
};

// Its saved form, from the member table in RobotState.cpp. ReadState is false when the state's rules refuse
// it.
void WriteState(JsonWriter& writer, const RobotState& state);
bool ReadState(const JsonReader& reader, RobotState& state);
