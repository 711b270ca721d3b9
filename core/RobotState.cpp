#include "core/RobotState.h"

#include "core/SavedMembers.h"

// Lets lastPosition be saved as a nested object with x, y and z.
template <> struct SavedForm<glm::vec3> {
    static constexpr auto members =
        std::tuple{Member("x", &glm::vec3::x), Member("y", &glm::vec3::y), Member("z", &glm::vec3::z)};
};

template <> struct SavedForm<RobotState> {
    static constexpr auto members = std::tuple{
        Member("level", &RobotState::level), Member("rubbishPerSecond", &RobotState::rubbishPerSecond),
        Member("isActive", &RobotState::isActive), Member("lastPosition", &RobotState::lastPosition)};
};

void WriteState(JsonWriter& writer, const RobotState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, RobotState& state, SeenIds&) {
    // Robots have no id (they are matched by position). Levels, rates and positions are mended by the
    // robots register, which knows each level's rate and the map.
    return ReadSaved(reader, state);
}
