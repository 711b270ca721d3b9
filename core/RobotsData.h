#pragma once
#include "core/GameData.h"
#include "core/RobotState.h"

#include <memory>
#include <vector>

// Saved states of all robots in play, in the robot register's order: statesMap, at most MAX_STATES of
// them (RobotState.h says what each member may hold).
class RobotsData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "ROBOTS_DATA";
    // Every robot past the placed ones is one click on a filled slot of the robot storage, which holds
    // four figures (a game left idle adds none), and each merge takes one away: the simulator's hour of
    // play without a single merge ends with 20 robots. 1,000 are fifty such hours of clicks and never a
    // merge. It is also about what a frame carries with every robot on one spot, whose cost grows with
    // the square of their number (1,000 there play 2 s of game time in 2.3 s, within 120 MB).
    static constexpr std::size_t MAX_STATES = 1000;

    RobotsData() { isDefault = true; }

    using StateList = std::vector<std::shared_ptr<RobotState>>;

    // Shared with whoever handed it to SaveStates: changes they make to the list itself (robots added,
    // removed or reordered) show in the next write without another save.
    std::shared_ptr<StateList> statesMap = std::make_shared<StateList>();

    std::string dataKey() const override { return STORAGE_KEY; }
    std::size_t maxStates() const override { return MAX_STATES; }

    // Keeps the given list itself as the record's list (not a copy); then saves.
    // Throws std::invalid_argument, changing nothing, when there is no list or an entry is empty.
    void SaveStates(std::shared_ptr<StateList> states);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
