#include "production/ProgressBarWorkshop.h"

#include "engine/Reflection.h"
#include "production/Workshop.h"

void ProgressBarWorkshop::Start() {
    imgFillerAmount = 0;
    if (Workshop* w = workshop.get()) {
        subscription_ = w->OnStateChangedEvent.SubscribeScoped([this](Workshop& changed) {
            if (const WorkshopState* state = changed.state())
                imgFillerAmount = state->progressNormalized;
        });
    }
}

void ProgressBarWorkshop::Reflect(engine::FieldList<ProgressBarWorkshop>& f) {
    f.Add("imgFillerAmount", &ProgressBarWorkshop::imgFillerAmount)
        .Add("workshop", &ProgressBarWorkshop::workshop);
}
