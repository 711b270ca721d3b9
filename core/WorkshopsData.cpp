/*
 * Holds the explicit instantiation that the header's extern declaration refers to.
 */
#include "core/WorkshopsData.h"

#include "core/KeyedRecordImpl.h"

template class KeyedRecord<WorkshopState, &WorkshopState::workshopId, WorkshopsDataNames>;
