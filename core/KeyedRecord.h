#pragma once
#include "core/GameData.h"

#include <memory>
#include <string>
#include <vector>

// A record holding a list of shared states looked up by an id member (loaders by loaderId, workshops by
// workshopId), saved as {"statesMap":[...]}. Ids are compared as exact strings; the first match wins.
// `Names` gives the storage key (key), the record's name for messages (record), what a state is
// called in them (kind) and the cap of the list (maxStates, GameData::maxStates). Its code is in
// KeyedRecordImpl.h, instantiated once per record.
template <class S, std::string S::*Id, class Names> class KeyedRecord : public GameData {
public:
    using StateList = std::vector<std::shared_ptr<S>>;

    KeyedRecord() { isDefault = true; }

    StateList statesMap;

    std::string dataKey() const override { return Names::key; }
    std::size_t maxStates() const override { return Names::maxStates; }

    // Replaces the state with the same id where it stands, or appends it; then saves. Throws
    // std::invalid_argument, changing nothing, when no state is given.
    void SaveState(std::shared_ptr<S> currentState);
    // Saves the states as they stand, after their owners changed them in place.
    void SaveStates() { RaiseChanged(); }
    bool HasState(const std::string& id) const { return FindState(id) != nullptr; }
    // The first state with that id, or null.
    std::shared_ptr<S> FindState(const std::string& id) const;
    // The first state with that id; throws std::out_of_range naming the id when there is none.
    std::shared_ptr<S> GetState(const std::string& id) const;

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
