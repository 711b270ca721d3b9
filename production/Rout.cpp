/*
 * Keeps a position in a list of points and moves it one step at a time. The points are returned
 * through pointCurrent, which checks the range and gives null for an empty route.
 */
#include "production/Rout.h"

#include "engine/Reflection.h"
#include "engine/Transform.h"

engine::Transform* Rout::pointCurrent() const {
    if (index < 0 || index >= static_cast<int>(points.size()))
        return nullptr;
    return points[static_cast<std::size_t>(index)].get();
}

engine::Transform* Rout::GetFirstPoint() {
    index = 0;
    return pointCurrent();
}

bool Rout::IsLastPointOfRoute(const engine::Transform* point) const {
    return !points.empty() && point && points.back().get() == point;
}

bool Rout::IsFirstPointOfRoutine(const engine::Transform* point) const {
    return !points.empty() && point && points.front().get() == point;
}

engine::Transform* Rout::NextPoint() {
    // With three points and index 2, 2 + 1 >= 3 ends the route. Null can also mean that the next
    // point is gone, and then the index has moved.
    if (index + 1 >= static_cast<int>(points.size()))
        return nullptr;
    ++index;
    return pointCurrent();
}

engine::Transform* Rout::PreviousPoint() {
    if (index <= 0)
        return nullptr;
    --index;
    return pointCurrent();
}

void Rout::Reflect(engine::FieldList<Rout>& f) {
    f.Add("points", &Rout::points);
}
