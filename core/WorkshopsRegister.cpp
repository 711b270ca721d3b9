/*
 * Publishes the register through a static reference on Awake, so the level sum can be asked for
 * without holding a register.
 */
#include "core/WorkshopsRegister.h"

#include "engine/Reflection.h"
#include "production/Workshop.h"

void WorkshopsRegister::Awake() {
    instance = this;
}

// Empty references and workshops without a state add nothing; income level 2 and speed level 3 add
// 5.
int WorkshopsRegister::GetWorkshiopLevelsSum() {
    int sum = 0;
    if (WorkshopsRegister* reg = instance.get())
        for (const auto& ref : reg->workshops)
            if (Workshop* w = ref.get())
                if (const WorkshopState* state = w->state())
                    sum += state->levelIncome + state->levelSpeed;
    return sum;
}

void WorkshopsRegister::Reflect(engine::FieldList<WorkshopsRegister>& f) {
    f.Add("workshops", &WorkshopsRegister::workshops);
}
