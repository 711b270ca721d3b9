#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// The gameplay screen's root: counters and menu buttons live under it.
class UIScreenGameplay : public engine::Component {
public:
    static void Reflect(engine::FieldList<UIScreenGameplay>&) {}
};
