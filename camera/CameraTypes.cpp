#include "camera/CameraTypes.h"

#include "camera/CameraFocuser.h"
#include "camera/MapTouchScrolling.h"
#include "camera/UIRotationFreeze.h"
#include "engine/Reflection.h"
#include "production/ProductionHooks.h"

void RegisterCameraTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<MapTouchScrolling>("MapTouchScrolling");
    registry.RegisterComponent<CameraFocuser>("CameraFocuser");
    registry.RegisterComponent<UIRotationFreeze>("UIRotationFreeze");
    InstallCameraHooks();
}

void InstallCameraHooks() {
    // The popup the click opens releases this holder when it closes.
    ProductionHooks::disableAndResetMapScroller = [] {
        if (MapTouchScrolling* map = MapTouchScrolling::instance.get()) {
            map->HoldOff(MapTouchScrolling::ProductionHolder());
            map->Reset();
        }
    };
}
