#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/Routine.h"

// A one-off effect: its object removes itself `lifeCycle` seconds of game time after it shows.
class TimedEffect : public engine::Component {
public:
    float lifeCycle = 1.0f;

    static void Reflect(engine::FieldList<TimedEffect>& f);
    void OnEnable() override;

private:
    engine::Routine DestroyLater();
};
