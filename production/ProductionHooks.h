#pragma once
#include <functional>

class Workshop;
class Loader;

// Where workshops and loaders reach the layers built on top of them (interface, camera, robots).
// Those layers install the hooks when they start; until then each hook is empty and the call is
// a no-op (or answers the neutral value), so production runs alone in tests and simulations.
struct ProductionHooks {
    // True when a touch is over an interface control: clicks on map objects are ignored then.
    static inline std::function<bool()> pointerOverControl;
    static inline std::function<void(Workshop&)> openWorkshopUpgradePopup;
    static inline std::function<void(Workshop&)> openBuildPopup;
    static inline std::function<void(Loader&)> openLoaderUpgradePopup;
    // A level-up asks the upgrade popup to refresh when it shows this object.
    static inline std::function<void(Workshop&)> refreshWorkshopUpgradePopup;
    static inline std::function<void(Loader&)> refreshLoaderUpgradePopup;
    // Switches the map scroller off and resets it when a popup opens over the map.
    static inline std::function<void()> disableAndResetMapScroller;
    // The robots' level sum for the progress analytics event.
    static inline std::function<int()> robotsLevelSum;

    static bool PointerOverControl() { return pointerOverControl && pointerOverControl(); }
    static int RobotsLevelSum() { return robotsLevelSum ? robotsLevelSum() : 0; }
    // Empties every hook (tests).
    static void Reset() {
        pointerOverControl = {};
        openWorkshopUpgradePopup = {};
        openBuildPopup = {};
        openLoaderUpgradePopup = {};
        refreshWorkshopUpgradePopup = {};
        refreshLoaderUpgradePopup = {};
        disableAndResetMapScroller = {};
        robotsLevelSum = {};
    }
};
