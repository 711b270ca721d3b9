/*
 * Instantiates the loaders' keyed record once for the whole program.
 */
#include "core/LoadersData.h"

#include "core/KeyedRecordImpl.h"

template class KeyedRecord<LoaderState, &LoaderState::loaderId, LoadersDataNames>;
