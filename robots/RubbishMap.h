#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <vector>

class Rubbish;
class RubbishZone;

// The map's rubbish zones; hands robots the nearest free pile of its first zone.
class RubbishMap : public engine::Component {
public:
    // The last map created.
    static inline engine::Ref<RubbishMap> instance;

    engine::Event<RubbishMap&, RubbishZone&> OnRubbishZoneOpenedEvent;

    std::vector<engine::Ref<RubbishZone>> zones;

    static void Reflect(engine::FieldList<RubbishMap>& f);

    // The nearest free pile of the first zone, or nullptr: also when the map has no zone, or the zone
    // has not laid out its piles yet.
    Rubbish* GetFreeRubbish(const engine::Transform& sourceTransform);
    // The same through the map instance; nullptr when there is no map.
    static Rubbish* FindFreeRubbish(const engine::Transform& sourceTransform);

    void Awake() override;

private:
    bool reportedNoZone_ = false;
};
