/*
 * Gathers type registration behind a single call that forwards to one function per subsystem, the
 * engine's own types first and the game's after them. It keeps no state and returns nothing, so a
 * repeated call is harmless only while those functions tolerate it.
 */
#include "app/GameModule.h"

#include "engine/AudioTypes.h"
#include "engine/NavigationTypes.h"
#include "engine/VisualTypes.h"
#include "engine/WorldTypes.h"

#include "camera/CameraTypes.h"
#include "core/CoreTypes.h"
#include "economy/EconomyTypes.h"
#include "production/ProductionTypes.h"
#include "production/WorkshopTypes.h"
#include "robots/RobotsTypes.h"
#include "tutorial/TutorialTypes.h"
#include "ui/UITypes.h"

// Each subsystem lists its own types; add a subsystem's call here when it gains types.
void RegisterGameTypes() {
    engine::RegisterVisualTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterWorldTypes();
    RegisterCoreTypes();
    RegisterEconomyTypes();
    RegisterProductionTypes();
    RegisterWorkshopTypes();
    RegisterRobotsTypes();
    RegisterUITypes();
    RegisterCameraTypes();
    RegisterTutorialTypes();
}
