/*
 * Keeps the current loader register reachable through a static reference and sums the upgrade
 * levels of its loaders.
 */
#include "core/LoadersRegister.h"

#include "core/LoaderState.h"
#include "engine/Reflection.h"
#include "production/Loader.h"

void LoadersRegister::Awake() {
    instance = this;
}

int LoadersRegister::GetLoadersLevelsSum() {
    LoadersRegister* self = instance.get();
    if (!self)
        return 0;
    int sum = 0;
    for (const auto& ref : self->loaders) {
        const Loader* loader = ref.get();
        // Loaders without a state add nothing; levels 2 and 3 plus 0 and 1 give 6.
        if (loader && loader->state())
            sum += loader->state()->capacityLevel + loader->state()->levelSpeed;
    }
    return sum;
}

void LoadersRegister::Reflect(engine::FieldList<LoadersRegister>& f) {
    f.Add("loaders", &LoadersRegister::loaders);
}
