#include "ui/UITypes.h"

#include "engine/Reflection.h"
#include "ui/SFX.h"
#include "ui/UIWidgetBuildPrice.h"
#include "ui/UIWidgetBuildProgress.h"

void RegisterUITypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<UIWidgetBuildPrice>("UIWidgetBuildPrice");
    registry.RegisterComponent<UIWidgetBuildProgress>("UIWidgetBuildProgress");
    registry.RegisterComponent<SFX>("SFX");
    registry.RegisterComponent<VolumeMusicUpdater>("VolumeMusicUpdater");
}
