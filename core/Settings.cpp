/*
 * Sets the engine's target frame rate to 60 on start.
 */
#include "core/Settings.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"

void Settings::Reflect(engine::FieldList<Settings>&) {}

void Settings::Start() {
    engine::Platform::targetFrameRate = TARGET_FRAME_RATE;
}
