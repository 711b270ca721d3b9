/*
 * Makes SetBatch throw, writing nothing, in stores that do not override it.
 */
#include "engine/PreferenceStore.h"

#include "engine/StoreError.h"

namespace engine {

void PreferenceStore::SetBatch(std::span<const PreferenceWrite>) {
    throw StoreError("this preference store cannot write a mixed batch atomically");
}

} // namespace engine
