/*
 * Reports an item's destruction to its slot, once the derived parts are gone.
 */
#include "production/ICargo.h"

#include "production/CargoSlot.h"

ICargo::~ICargo() {
    if (holder_)
        holder_->OnHeldItemGone(*this);
}
