/*
 * Polls the zones each frame to send a parked loader walking.
 */
#include "production/LoaderBehavior.h"

#include "production/Loader.h"
#include "production/LoaderBehaviorWalk.h"

void LoaderBehaviorParking::Update() {
    // With cargo aboard and the next zone full, neither test passes and the loader stays parked.
    if (loader.carrying() && !loader.zoneToFull()) {
        loader.SetBehavior<LoaderBehaviorWalkFromParking>();
        return;
    }
    if (!loader.carrying() && !loader.zoneFromEmpty())
        loader.SetBehavior<LoaderBehaviorWalkFromParking>();
}
