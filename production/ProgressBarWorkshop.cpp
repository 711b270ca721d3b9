#include "production/ProgressBarWorkshop.h"

#include "engine/Reflection.h"
#include "production/Workshop.h"

void ProgressBarWorkshop::Start() {
    imgFillerAmount = 0;
    if (Workshop* w = workshop.get()) {
        subscribed_ = w;
        subscription_ = w->OnStateChangedEvent.Subscribe([this](Workshop& changed) {
            if (const WorkshopState* state = changed.state())
                imgFillerAmount = state->progressNormalized;
        });
    }
}

void ProgressBarWorkshop::OnDestroy() {
    if (Workshop* w = subscribed_.get())
        w->OnStateChangedEvent.Unsubscribe(subscription_);
    subscribed_.reset();
}

void ProgressBarWorkshop::Reflect(engine::FieldList<ProgressBarWorkshop>& f) {
    f.Add("imgFillerAmount", &ProgressBarWorkshop::imgFillerAmount)
        .Add("workshop", &ProgressBarWorkshop::workshop);
}
