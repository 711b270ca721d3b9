#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// Fixes the frame rate the game runs at.
class Settings : public engine::Component {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    static void Reflect(engine::FieldList<Settings>& f);
    void Start() override;
};
