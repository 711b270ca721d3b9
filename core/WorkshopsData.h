/*
 * Declares a record of workshop states keyed by workshopId, with its names supplied through a
 * template parameter.
 */
#pragma once
#include "core/KeyedRecord.h"
#include "core/WorkshopState.h"

struct WorkshopsDataNames {
    static constexpr const char* key = "WORKSHOPS_DATA";
    static constexpr const char* record = "WorkshopsData";
    static constexpr const char* kind = "workshop";
};

// Saved states of all workshops.
class WorkshopsData : public KeyedRecord<WorkshopState, &WorkshopState::workshopId, WorkshopsDataNames> {
public:
    static constexpr const char* STORAGE_KEY = WorkshopsDataNames::key;
};

// Stops including files from implicitly instantiating the template; WorkshopsData.cpp provides it.
extern template class KeyedRecord<WorkshopState, &WorkshopState::workshopId, WorkshopsDataNames>;
