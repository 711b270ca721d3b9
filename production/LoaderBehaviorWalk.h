/*
 * Moves a loader from point to point and decides what it does on arrival. The base class does the
 * walking in Update; the three final classes differ only in the route their Enter hands to
 * BeginRoute and in the behaviour their OnTargetReached sets. Enter has to run first, because
 * Update returns at once while no route has been begun.
 */
#pragma once
#include "production/LoaderBehavior.h"

namespace engine {
class Transform;
}
struct Rout;

// Walks the loader along a route's points at its speed, then calls OnTargetReached.
class LoaderBehaviorWalk : public LoaderBehavior {
public:
    explicit LoaderBehaviorWalk(Loader& owner);

    // Within this distance a point counts as reached.
    static constexpr float REACH_DISTANCE = 0.1f;

    void Update() override;
    virtual void OnTargetReached() = 0;

    engine::Transform* targetPoint = nullptr;
    engine::Transform* myTransform = nullptr;
    // Not owned. Its address also tells WalkFromNextZone which of its two routes has just ended.
    Rout* routCurrent = nullptr;

protected:
    // Starts walking `route` from its first point.
    void BeginRoute(Rout& route);
};

class LoaderBehaviorWalkFromParking final : public LoaderBehaviorWalk {
public:
    using LoaderBehaviorWalk::LoaderBehaviorWalk;
    std::string id() const override { return "walk_from_parking"; }
    const char* className() const override { return "LoaderBehaviorWalkFromParking"; }
    void Enter() override;
    void OnTargetReached() override;

    // Fixed in Enter and read again on arrival, so the next behaviour fits the route walked even
    // if the zones filled up or emptied meanwhile.
    bool movingToUnload = false;
};

class LoaderBehaviorWalkFromPrevZone final : public LoaderBehaviorWalk {
public:
    explicit LoaderBehaviorWalkFromPrevZone(Loader& owner);
    std::string id() const override { return "walk_from_prev_zone"; }
    const char* className() const override { return "LoaderBehaviorWalkFromPrevZone"; }
    void Enter() override;
    void OnTargetReached() override;

    Rout& routFromPrevZoneToNextZone;
};

class LoaderBehaviorWalkFromNextZone final : public LoaderBehaviorWalk {
public:
    explicit LoaderBehaviorWalkFromNextZone(Loader& owner);
    std::string id() const override { return "walk_from_next_zone"; }
    const char* className() const override { return "LoaderBehaviorWalkFromNextZone"; }
    void Enter() override;
    void OnTargetReached() override;

    Rout& routFromNextZoneToPrevZone;
    Rout& routFromNextZoneToParking;
};
