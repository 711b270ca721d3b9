/*
 * Answers a robot's search for work: the static lookup goes through the map that woke last, then
 * to its first zone, which picks the pile.
 */
#include "robots/RubbishMap.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "robots/RubbishZone.h"

void RubbishMap::Reflect(engine::FieldList<RubbishMap>& f) {
    f.Add("zones", &RubbishMap::zones);
}

void RubbishMap::Awake() {
    instance = this;
}

Rubbish* RubbishMap::GetFreeRubbish(const engine::Transform& sourceTransform) {
    // Piles in later zones are not searched, even when the first has none free.
    RubbishZone* zone = zones.empty() ? nullptr : zones.front().get();
    if (!zone) {
        // Editor data without a first zone: said once, then robots simply find nothing.
        if (!reportedNoZone_)
            engine::LogError("RUBBISH MAP (" + name() + "): there is no first rubbish zone to search", this);
        // Never cleared again, so repeated searches by one map log the error once.
        reportedNoZone_ = true;
        return nullptr;
    }
    return zone->GetNearestFreeRubbish(sourceTransform);
}

Rubbish* RubbishMap::FindFreeRubbish(const engine::Transform& sourceTransform) {
    RubbishMap* map = instance.get();
    return map ? map->GetFreeRubbish(sourceTransform) : nullptr;
}
