#include "robots/Rubbish.h"

#include "core/BigNumberField.h"
#include "economy/Bank.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "robots/RubbishUI.h"
#include "robots/RubbishZone.h"

#include <algorithm>
#include <exception>

void Rubbish::Reflect(engine::FieldList<Rubbish>& f) {
    f.Add("capacity", &Rubbish::capacity)
        .Add("incomeClean", &Rubbish::incomeClean)
        .Add("uiPoint", &Rubbish::uiPoint)
        .Add("rubbishZone", &Rubbish::rubbishZone);
}

void Rubbish::Awake() {
    state_.id = name();
    state_.filledAmount = capacity;
    state_.isBusy = false;
}

void Rubbish::OnDestroy() {
    // A bar still attached (its robot went away without letting go) goes back to its pool.
    if (state_.isBusy) {
        if (RubbishUI* ui = RubbishUI::instance.get())
            ui->Disconnect(*this);
        ++freedVersion_;
    }
}

float Rubbish::cleanProgressNormalized() const {
    if (capacity <= 0)
        return 0.0f;
    return static_cast<float>(std::max(state_.filledAmount, 0)) / static_cast<float>(capacity);
}

void Rubbish::Clean(int amount) {
    if (state_.wasCleaned())
        return;
    state_.filledAmount -= amount;
    OnStateChangedEvent.Raise(*this);
    if (state_.filledAmount > 0)
        return;

    world().Destroy(sceneObject());
    // The pay and the pop-up may fail (a listener of the bank, a broken pop-up template); the cleared
    // count and the cleaned event must follow all the same.
    try {
        Bank::instance().AddCrypto(incomeClean);
    } catch (const std::exception& e) {
        engine::LogError(std::string("RUBBISH: paying for a cleaned pile failed: ") + e.what(), this);
    }
    try {
        if (RubbishUI* ui = RubbishUI::instance.get())
            ui->ShowIncome(incomeClean.ToString(Kelvane::Tools::BigNumber::FORMAT_XXX_XC),
                           myTransform().position());
    } catch (const std::exception& e) {
        engine::LogError(std::string("RUBBISH: the income pop-up failed: ") + e.what(), this);
    }
    if (RubbishZone* zone = rubbishZone.get())
        zone->SaveClearedRubbish();
    else
        RubbishZone::CountClearedInRecord(); // a pile placed outside any zone still counts
    OnRubbishCleanedEvent.Raise(*this);
}

void Rubbish::SetBusy(bool isBusy) {
    SetClaimed(isBusy);
    RubbishUI* ui = RubbishUI::instance.get();
    if (!ui)
        return;
    if (isBusy)
        ui->ConnectRubbishToUI(*this);
    else
        ui->Disconnect(*this);
}

void Rubbish::SetClaimed(bool claimed) {
    if (state_.isBusy && !claimed)
        ++freedVersion_;
    state_.isBusy = claimed;
}
