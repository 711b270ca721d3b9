#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// Marks a storage place in the scene; it has no data and no behaviour.
class StoragePlace : public engine::Component {
public:
    static void Reflect(engine::FieldList<StoragePlace>&) {}
};
