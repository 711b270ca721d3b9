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

void WriteRobotState(JsonWriter& writer, const RobotState& state);
RobotState RobotStateFromJson(const JsonReader& reader);
