/*
 * Copies a workshop's progress to a filler image whenever the workshop raises its state event.
 * SetProgress stores the share first, so imgFillerAmount is right even without an image.
 */
#include "production/ProgressBarWorkshop.h"

#include "engine/Reflection.h"
#include "engine/ui/Image.h"
#include "production/Workshop.h"

void ProgressBarWorkshop::SetProgress(float progressNormalized) {
    imgFillerAmount = progressNormalized;
    if (engine::Image* image = imgFiller.get())
        image->SetFillAmount(progressNormalized);
}

void ProgressBarWorkshop::Start() {
    SetProgress(0);
    if (Workshop* w = workshop.get()) {
        subscription_ = w->OnStateChangedEvent.SubscribeScoped([this](Workshop& changed) {
            // Workshop::SetState raises this event for a null state too; the bar then keeps its
            // last value.
            if (const WorkshopState* state = changed.state())
                SetProgress(state->progressNormalized);
        });
    }
}

void ProgressBarWorkshop::Reflect(engine::FieldList<ProgressBarWorkshop>& f) {
    f.Add("imgFillerAmount", &ProgressBarWorkshop::imgFillerAmount)
        .Add("imgFiller", &ProgressBarWorkshop::imgFiller)
        .Add("workshop", &ProgressBarWorkshop::workshop);
}
