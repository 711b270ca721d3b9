/*
 * Enters the production types into the engine's shared TypeRegistry, each under a string equal to
 * its C++ class name. WorkshopInfo goes in as an asset; the workshop, its animators, the assembly
 * line and the progress bar go in as components. The function creates no object of these types.
 */
#include "production/WorkshopTypes.h"

#include "engine/Reflection.h"
#include "production/AssemblyLine.h"
#include "production/ProgressBarWorkshop.h"
#include "production/WorkShopLevelUpAnimator.h"
#include "production/Workshop.h"
#include "production/WorkshopAnimator.h"
#include "production/WorkshopInfo.h"

void RegisterWorkshopTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterAsset<WorkshopInfo>("WorkshopInfo");
    registry.RegisterComponent<Workshop>("Workshop");
    registry.RegisterComponent<WorkshopAnimatorBuilder>("WorkshopAnimatorBuilder");
    registry.RegisterComponent<WorkshopAnimatorReworking>("WorkshopAnimatorReworking");
    registry.RegisterComponent<WorkshopAnimatorSorting>("WorkshopAnimatorSorting");
    registry.RegisterComponent<AssemblyLine>("AssemblyLine");
    registry.RegisterComponent<WorkShopLevelUpAnimator>("WorkShopLevelUpAnimator");
    registry.RegisterComponent<ProgressBarWorkshop>("ProgressBarWorkshop");
}
