#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// Marks a conveyor in the scene; it has no data and no behaviour.
class Conveyor : public engine::Component {
public:
    static void Reflect(engine::FieldList<Conveyor>&) {}
};
