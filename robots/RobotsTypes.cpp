#include "robots/RobotsTypes.h"

#include "engine/Reflection.h"
#include "robots/RobotInfo.h"
#include "robots/Rubbish.h"
#include "robots/RubbishIncome.h"
#include "robots/RubbishMap.h"
#include "robots/RubbishProgressBar.h"
#include "robots/RubbishUI.h"
#include "robots/RubbishZone.h"

void RegisterRobotsTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<Rubbish>("Rubbish");
    registry.RegisterComponent<RubbishZone>("RubbishZone");
    registry.RegisterComponent<RubbishMap>("RubbishMap");
    registry.RegisterComponent<RubbishUI>("RubbishUI");
    registry.RegisterComponent<RubbishProgressBar>("RubbishProgressBar");
    registry.RegisterComponent<RubbishIncome>("RubbishIncome");
    registry.RegisterAsset<RobotInfo>("RobotInfo");
}
