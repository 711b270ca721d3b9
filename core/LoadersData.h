#pragma once
#include "core/KeyedRecord.h"
#include "core/LoaderState.h"

struct LoadersDataNames {
    static constexpr const char* key = "LOADERS_DATA";
    static constexpr const char* record = "LoadersData";
    static constexpr const char* kind = "loader";
    // One state per loader id a map has had: the default map has 12 loaders and the content at sixteen
    // times its size fewer than 200, and states of loaders a later map dropped stay in the list. Fifty
    // times the largest map.
    static constexpr std::size_t maxStates = 10000;
};

// Saved states of all loaders: statesMap, at most LoadersDataNames::maxStates of them, one per loaderId
// (LoaderState.h says what each member may hold).
class LoadersData : public KeyedRecord<LoaderState, &LoaderState::loaderId, LoadersDataNames> {
public:
    static constexpr const char* STORAGE_KEY = LoadersDataNames::key;
};

// Including files rely on the instantiation in LoadersData.cpp.
extern template class KeyedRecord<LoaderState, &LoaderState::loaderId, LoadersDataNames>;
