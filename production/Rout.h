#pragma once
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <vector>

namespace engine {
class Transform;
}

// A route authored inside a loader: points in walking order and the one being walked to.
struct Rout {
    std::vector<engine::Ref<engine::Transform>> points;

    // nullptr when the route has no points.
    engine::Transform* pointCurrent() const;
    engine::Transform* GetFirstPoint();
    bool IsLastPointOfRoute(const engine::Transform* point) const;
    bool IsFirstPointOfRoutine(const engine::Transform* point) const;
    // nullptr (index unchanged) at the last point.
    engine::Transform* NextPoint();
    // nullptr (index unchanged) at the first point.
    engine::Transform* PreviousPoint();
    void Reset() { index = 0; }

    static void Reflect(engine::FieldList<Rout>& f);

private:
    int index = 0;
};
