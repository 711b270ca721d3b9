/*
 * Defines the saved record of loader states, a list searched by loaderId, with the names used for
 * storage and messages.
 */
#pragma once
#include "core/KeyedRecord.h"
#include "core/LoaderState.h"

struct LoadersDataNames {
    static constexpr const char* key = "LOADERS_DATA";
    static constexpr const char* record = "LoadersData";
    static constexpr const char* kind = "loader";
};

// Saved states of all loaders.
class LoadersData : public KeyedRecord<LoaderState, &LoaderState::loaderId, LoadersDataNames> {
public:
    static constexpr const char* STORAGE_KEY = LoadersDataNames::key;
};

// Including files rely on the instantiation in LoadersData.cpp.
extern template class KeyedRecord<LoaderState, &LoaderState::loaderId, LoadersDataNames>;
