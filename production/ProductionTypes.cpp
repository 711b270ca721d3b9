/*
 * Enters the production classes in the single registry that TypeRegistry::Instance() returns, each
 * under a text name.
 */
#include "production/ProductionTypes.h"

#include "engine/Reflection.h"
#include "production/Cargo.h"
#include "production/CargoSink.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/Conveyor.h"
#include "production/Loader.h"
#include "production/LoaderAnimator.h"
#include "production/LoaderInfo.h"
#include "production/LoaderPaths.h"
#include "production/LoaderProgressBar.h"
#include "production/LoaderSmallCargoInspector.h"
#include "production/Polygon.h"
#include "production/RoboSlot.h"
#include "production/StoragePlace.h"

// The names are literals, independent of the C++ identifiers: renaming a class leaves its
// registered name as it was.
void RegisterProductionTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<Cargo>("Cargo");
    registry.RegisterComponent<CargoSlot>("CargoSlot");
    // Derives from CargoSlot yet gets an entry of its own, under its own name.
    registry.RegisterComponent<RoboSlot>("RoboSlot");
    registry.RegisterComponent<CargoZone>("CargoZone");
    registry.RegisterComponent<Polygon>("Polygon");
    registry.RegisterComponent<CargoSink>("CargoSink");
    registry.RegisterComponent<StoragePlace>("StoragePlace");
    registry.RegisterComponent<Conveyor>("Conveyor");
    registry.RegisterComponent<Loader>("Loader");
    registry.RegisterComponent<LoaderPaths>("LoaderPaths");
    // The one entry here that derives from engine::Asset instead of engine::Component, hence the
    // different call.
    registry.RegisterAsset<LoaderInfo>("LoaderInfo");
    registry.RegisterComponent<LoaderAnimator>("LoaderAnimator");
    registry.RegisterComponent<LoaderProgressBar>("LoaderProgressBar");
    registry.RegisterComponent<LoaderSmallCargoInspector>("LoaderSmallCargoInspector");
}
