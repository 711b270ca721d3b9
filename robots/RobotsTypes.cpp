/*
 * Enters the component and asset types of robots and rubbish in the engine's type registry, each
 * under a text name equal to its class name. It fills the one shared registry and keeps nothing
 * itself.
 */
#include "robots/RobotsTypes.h"

#include "engine/Reflection.h"
#include "robots/RoboDetector.h"
#include "robots/Robot.h"
#include "robots/RobotAnimator.h"
#include "robots/RobotInfo.h"
#include "robots/RobotSkin.h"
#include "robots/RobotsRegister.h"
#include "robots/Rubbish.h"
#include "robots/RubbishIncome.h"
#include "robots/RubbishLook.h"
#include "robots/RubbishMap.h"
#include "robots/RubbishProgressBar.h"
#include "robots/RubbishUI.h"
#include "robots/RubbishZone.h"
#include "robots/StorageZone.h"

// A new component type of this group needs its own line here, with a name not used by another
// type.
void RegisterRobotsTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<Rubbish>("Rubbish");
    registry.RegisterComponent<RubbishLook>("RubbishLook");
    registry.RegisterComponent<RubbishZone>("RubbishZone");
    registry.RegisterComponent<RubbishMap>("RubbishMap");
    registry.RegisterComponent<RubbishUI>("RubbishUI");
    registry.RegisterComponent<RubbishProgressBar>("RubbishProgressBar");
    registry.RegisterComponent<RubbishIncome>("RubbishIncome");
    // The level table is an asset, not a component, hence the other call; its RobotLevelInfo
    // entries are plain structs inside it and get no line.
    registry.RegisterAsset<RobotInfo>("RobotInfo");
    registry.RegisterComponent<Robot>("Robot");
    registry.RegisterComponent<RobotAnimator>("RobotAnimator");
    registry.RegisterComponent<WidgetRobotLevel>("WidgetRobotLevel");
    registry.RegisterComponent<RobotMergeFX>("RobotMergeFX");
    registry.RegisterComponent<RobotSkin>("RobotSkin");
    registry.RegisterComponent<RoboArrow>("RoboArrow");
    registry.RegisterComponent<RoboDetector>("RoboDetector");
    registry.RegisterComponent<RobotsRegister>("RobotsRegister");
    registry.RegisterComponent<StorageZone>("StorageZone");
}
