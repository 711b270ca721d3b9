#pragma once
#include <functional>

// Where robots reach the map scroller, which the camera layer builds on top of them. Until that
// layer installs the hooks each is empty and the call does nothing, so robots run alone in tests
// and simulations. Whether a touch is over an interface control comes from
// ProductionHooks::PointerOverControl, shared with workshops and loaders.
struct RobotsHooks {
    // Freezes (true) or frees (false) map scrolling while a finger holds a robot.
    static inline std::function<void(bool)> setMapFreezed;
    // Lets the map scroll when a dragged robot nears a screen border.
    static inline std::function<void()> readGrabbedMovement;

    static void SetMapFreezed(bool freezed) {
        if (setMapFreezed)
            setMapFreezed(freezed);
    }
    static void ReadGrabbedMovement() {
        if (readGrabbedMovement)
            readGrabbedMovement();
    }
    static void Reset() {
        setMapFreezed = {};
        readGrabbedMovement = {};
    }
};
