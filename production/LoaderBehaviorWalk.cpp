#include "production/LoaderBehaviorWalk.h"

#include "core/LoaderState.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "production/Loader.h"
#include "production/LoaderBehaviorLoadOrUnload.h"
#include "production/Rout.h"

#include <glm/geometric.hpp>

LoaderBehaviorWalk::LoaderBehaviorWalk(Loader& owner)
    : LoaderBehavior(owner), myTransform(&owner.transform()) {}

void LoaderBehaviorWalk::BeginRoute(Rout& route) {
    routCurrent = &route;
    targetPoint = route.GetFirstPoint();
}

void LoaderBehaviorWalk::Update() {
    if (!routCurrent)
        return;
    // Read back from the route each frame so a point destroyed meanwhile is never touched; a
    // route without points (or whose point is gone) has nothing left to walk.
    targetPoint = routCurrent->pointCurrent();
    if (!targetPoint) {
        OnTargetReached();
        return;
    }
    // The frame's step is spent along the route: a point closer than the step is stepped onto
    // and the rest of the step goes on towards the next point, so a long frame (or a fast
    // loader) never overshoots a point and never walks past the end of the route.
    float budget = loader.time().deltaTime * loader.state()->speed;
    glm::vec3 position = myTransform->position();
    for (;;) {
        const glm::vec3 target = targetPoint->position();
        const glm::vec3 d = target - position;
        const float distance = glm::length(d);
        if (distance <= budget) {
            position = target;
            budget -= distance;
        } else {
            position += d / distance * budget;
            budget = 0;
        }
        const bool reached = glm::length(target - position) <= REACH_DISTANCE;
        const bool routeEnds = reached && routCurrent->IsLastPointOfRoute(targetPoint);
        if (reached && !routeEnds) {
            if (engine::Transform* next = routCurrent->NextPoint()) {
                targetPoint = next;
                if (budget > 0)
                    continue;
            }
        }
        myTransform->SetPosition(position);
        myTransform->LookAt(targetPoint->position());
        if (routeEnds)
            OnTargetReached();
        return;
    }
}

void LoaderBehaviorWalkFromParking::Enter() {
    movingToUnload = loader.carrying() && !loader.zoneToFull();
    BeginRoute(movingToUnload ? loader.routFromParkingToNextZone : loader.routFromParkingToPrevZone);
}

void LoaderBehaviorWalkFromParking::OnTargetReached() {
    if (movingToUnload)
        loader.SetBehavior<LoaderBehaviorUnloadCargo>();
    else
        loader.SetBehavior<LoaderBehaviorLoadCargo>();
}

LoaderBehaviorWalkFromPrevZone::LoaderBehaviorWalkFromPrevZone(Loader& owner)
    : LoaderBehaviorWalk(owner), routFromPrevZoneToNextZone(owner.routFromPrevZoneToNextZone) {}

void LoaderBehaviorWalkFromPrevZone::Enter() {
    BeginRoute(routFromPrevZoneToNextZone);
}

void LoaderBehaviorWalkFromPrevZone::OnTargetReached() {
    loader.SetBehavior<LoaderBehaviorUnloadCargo>();
}

LoaderBehaviorWalkFromNextZone::LoaderBehaviorWalkFromNextZone(Loader& owner)
    : LoaderBehaviorWalk(owner), routFromNextZoneToPrevZone(owner.routFromNextZoneToPrevZone),
      routFromNextZoneToParking(owner.routFromNextZoneToParking) {}

void LoaderBehaviorWalkFromNextZone::Enter() {
    const bool park = loader.zoneFromEmpty() || loader.zoneToFull();
    BeginRoute(park ? routFromNextZoneToParking : routFromNextZoneToPrevZone);
}

void LoaderBehaviorWalkFromNextZone::OnTargetReached() {
    if (routCurrent == &routFromNextZoneToParking)
        loader.SetBehavior<LoaderBehaviorParking>();
    else
        loader.SetBehavior<LoaderBehaviorLoadCargo>();
}
