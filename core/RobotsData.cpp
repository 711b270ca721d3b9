/*
 * Saves and loads the robots' list, which the record shares with whoever hands it over.
 */
#include "core/RobotsData.h"

#include "core/SavedMembers.h"

#include <algorithm>
#include <stdexcept>

template <> struct SavedForm<RobotsData> {
    static constexpr auto members = std::tuple{Member("statesMap", &RobotsData::statesMap)};
};

void RobotsData::ReadMembers(const JsonReader& reader) {
    // Loading makes a new list, so one handed over earlier is no longer shared.
    ReadRecord(*this, reader);
}

void RobotsData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void RobotsData::SaveStates(std::shared_ptr<StateList> states) {
    if (!states)
        throw std::invalid_argument("RobotsData::SaveStates: no list given");
    // Checked before the assignment, so a refused list leaves the old one in place.
    if (std::any_of(states->begin(), states->end(), [](const auto& s) { return !s; }))
        throw std::invalid_argument("RobotsData::SaveStates: the list has an empty entry");
    statesMap = std::move(states);
    RaiseChanged();
}
