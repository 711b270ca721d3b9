#pragma once
#include "core/KeyedRecord.h"
#include "core/WorkshopState.h"

struct WorkshopsDataNames {
    static constexpr const char* key = "WORKSHOPS_DATA";
    static constexpr const char* record = "WorkshopsData";
    static constexpr const char* kind = "workshop";
    // One state per workshop id a map has had: the default map has 11 workshops and the content at
    // sixteen times its size fewer than 200, and states of workshops a later map dropped stay in the
    // list. Fifty times the largest map.
    static constexpr std::size_t maxStates = 10000;
};

// Saved states of all workshops: statesMap, at most WorkshopsDataNames::maxStates of them, one per
// workshopId (WorkshopState.h says what each member may hold).
class WorkshopsData : public KeyedRecord<WorkshopState, &WorkshopState::workshopId, WorkshopsDataNames> {
public:
    static constexpr const char* STORAGE_KEY = WorkshopsDataNames::key;
};

// Stops including files from implicitly instantiating the template; WorkshopsData.cpp provides it.
extern template class KeyedRecord<WorkshopState, &WorkshopState::workshopId, WorkshopsDataNames>;
