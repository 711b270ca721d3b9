#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// A place in the scene for development cheats; it has none in the shipped game.
class EditorCheats : public engine::Component {
public:
    static void Reflect(engine::FieldList<EditorCheats>& f);
};
