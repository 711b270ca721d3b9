/*
 * Registers the camera components by name, then fills the hooks through which production and
 * robots code reach the map scroller and the pointer check. Each map hook looks up the scroller
 * when it is called, so hooks can be installed before one exists and do nothing while there is
 * none.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraFocuser.h"
#include "camera/InputChecker.h"
#include "camera/MapTouchScrolling.h"
#include "camera/UIRotationFreeze.h"
#include "camera/WidgetTravelButton.h"
#include "engine/Reflection.h"
#include "production/ProductionHooks.h"
#include "robots/RobotsHooks.h"

void RegisterCameraTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<MapTouchScrolling>("MapTouchScrolling");
    registry.RegisterComponent<CameraFocuser>("CameraFocuser");
    registry.RegisterComponent<UIRotationFreeze>("UIRotationFreeze");
    registry.RegisterComponent<WidgetTravelButton>("WidgetTravelButton");
    InstallCameraHooks();
}

void InstallCameraHooks() {
    ProductionHooks::pointerOverControl = [] { return InputChecker::PointerOverControl(); };
    // The popup the click opens releases this holder when it closes.
    ProductionHooks::disableAndResetMapScroller = [] {
        if (MapTouchScrolling* map = MapTouchScrolling::instance.get()) {
            map->HoldOff(MapTouchScrolling::ProductionHolder());
            // Clears the last drag and pinch as well, so that the map does not glide on once the
            // holder lets go.
            map->Reset();
        }
    };
    RobotsHooks::setMapFreezed = [](bool freezed) {
        if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
            map->isFreezed = freezed;
    };
    RobotsHooks::readGrabbedMovement = [] {
        if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
            map->ReadGrabbedMovement();
    };
}
