/*
 * Writes each payment of its workshop into the text and switches its object on, until the
 * animation's callback switches it off.
 */
#include "ui/IncomeWidget.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "production/Workshop.h"

void IncomeWidget::Reflect(engine::FieldList<IncomeWidget>& f) {
    f.Add("workshop", &IncomeWidget::workshop).Add("incomeText", &IncomeWidget::incomeText);
}

void IncomeWidget::Awake() {
    // The workshop is read only here, so one assigned later is not listened to.
    if (Workshop* w = workshop.get())
        income_ = w->OnIncomeHandledEvent.SubscribeScoped([this](Workshop& paid) { OnIncomeHandled(paid); });
    // The subscription does not depend on the object being active, so the next payment can bring
    // it back.
    sceneObject().SetActive(false);
}

void IncomeWidget::OnDestroy() {
    income_.Reset();
}

void IncomeWidget::OnIncomeHandled(Workshop& paid) {
    if (const WorkshopState* state = paid.state())
        if (engine::Text* text = incomeText.get())
            text->text = "+" + state->incomePerPeriod.ToString();
    // Already showing: only the text changes, the running animation goes on.
    sceneObject().SetActive(true);
}

void IncomeWidget::Handle_OnAnimationOver() {
    sceneObject().SetActive(false);
}
