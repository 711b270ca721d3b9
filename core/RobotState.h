#pragma once
#include <glm/vec3.hpp>

class JsonReader;
class JsonWriter;
struct SeenIds;

// The saved part of one robot; the robot works on the very object its record holds.
//
// What a saved state may hold; the robots register, which has the content, applies each rule as it
// takes the states up, with one line naming the key, the robot's place in the list and the member:
// - level: from 1 to the last level of the robot's table, else the nearest one (and that level's rate).
// - rubbishPerSecond: 1 or more, else the level's rate.
// - lastPosition: on the map, that is within the map scroller's rectangle widened on every side by its
//   larger side (and as far up or down); a position beyond is taken as the nearest point of the
//   rectangle.
// - isActive: either.
struct RobotState {
    int level = 0;
    int rubbishPerSecond = 0;
    bool isActive = false;
    glm::vec3 lastPosition{0.0f};
};

// Its saved form, from the member table in RobotState.cpp. ReadState is false when the state's rules refuse
// it.
void WriteState(JsonWriter& writer, const RobotState& state);
bool ReadState(const JsonReader& reader, RobotState& state, SeenIds& seen);
