/*
 * Keeps one bar's fill and text in step with a pile. SetRubbish reads the pile once and then
 * follows its events, until the pile is cleaned or Disconnect is called.
 */
#include "robots/RubbishProgressBar.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "robots/Rubbish.h"

void RubbishProgressBar::Reflect(engine::FieldList<RubbishProgressBar>& f) {
    f.Add("imgFillerAmount", &RubbishProgressBar::imgFillerAmount)
        .Add("textRubbishValue", &RubbishProgressBar::textRubbishValue);
}

void RubbishProgressBar::SetRubbish(Rubbish& newRubbish) {
    // Without this, the previous pile being cleaned would still hide the bar that now shows
    // another one.
    Disconnect();
    sceneObject().SetActive(true);
    rubbish_ = &newRubbish;
    // The events report later changes only, so the first values are read here.
    Refresh();
    subscribed_ = &newRubbish;
    newRubbish.OnStateChangedEvent.Subscribe(this, [this](Rubbish&) { Refresh(); });
    newRubbish.OnRubbishCleanedEvent.Subscribe(this, [this](Rubbish&) {
        Unsubscribe();
        rubbish_.reset();
        sceneObject().SetActive(false);
    });
}

void RubbishProgressBar::Disconnect() {
    Unsubscribe();
    sceneObject().SetActive(false);
}

// Can run twice in a row: the reference is cleared, so the second call finds nothing to detach.
void RubbishProgressBar::Unsubscribe() {
    if (Rubbish* pile = subscribed_.get()) {
        pile->OnStateChangedEvent.UnsubscribeAll(this);
        pile->OnRubbishCleanedEvent.UnsubscribeAll(this);
    }
    subscribed_.reset();
}

void RubbishProgressBar::Refresh() {
    const Rubbish* pile = rubbish_.get();
    if (!pile)
        return;
    imgFillerAmount = pile->cleanProgressNormalized();
    textRubbishValue = std::to_string(pile->state().filledAmount);
}

void RubbishProgressBar::OnDestroy() {
    Unsubscribe();
    OnDestroyedEvent.Raise(*this);
}
