#include "tutorial/TutorialGuide.h"

#include "core/WorkshopState.h"
#include "core/WorkshopsRegister.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/Robot.h"
#include "robots/RobotsRegister.h"
#include "robots/StorageZone.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/UITutorialPointer.h"
#include "ui/UI.h"
#include "ui/UIPopupBuild.h"

#include <cctype>

namespace {
// Part one's last step (the third workshop's first product) and part two's first and last steps.
constexpr int kPartOneLastStep = 12;
constexpr int kReleaseStep = 0;
constexpr int kMergeStep = 2;

bool Waiting(const engine::Ref<TutorialPipeline>& pipeline, int step) {
    const TutorialPipeline* p = pipeline.get();
    return p && p->stepIndex() == step && p->currentStep() && p->stepStarted();
}

bool BuiltOrBuilding(const Workshop& w) {
    return w.buildInProgress || (w.state() && w.state()->isBuilt);
}

std::string WithName(std::string text, const Workshop& w) {
    const std::string name = w.info ? w.info->title : w.sceneObject().name();
    std::string lower = name;
    if (!lower.empty())
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    for (std::size_t at; (at = text.find("{name}")) != std::string::npos;)
        text.replace(at, 6, lower);
    return text;
}
} // namespace

void TutorialGuide::Reflect(engine::FieldList<TutorialGuide>& f) {
    f.Add("pointer", &TutorialGuide::pointer)
        .Add("partOne", &TutorialGuide::partOne)
        .Add("partTwo", &TutorialGuide::partTwo)
        .Add("buildText", &TutorialGuide::buildText)
        .Add("saveUpText", &TutorialGuide::saveUpText)
        .Add("releaseText", &TutorialGuide::releaseText)
        .Add("mergeText", &TutorialGuide::mergeText);
}

void TutorialGuide::Reset() {
    const TutorialGuide defaults;
    buildText = defaults.buildText;
    saveUpText = defaults.saveUpText;
    releaseText = defaults.releaseText;
    mergeText = defaults.mergeText;
}

Workshop* TutorialGuide::NextWorkshopToBuild() {
    WorkshopsRegister* reg = WorkshopsRegister::instance.get();
    if (!reg)
        return nullptr;
    for (std::size_t i = 1; i <= 2 && i < reg->workshops.size(); ++i)
        if (Workshop* w = reg->workshops[i].get(); w && !BuiltOrBuilding(*w))
            return w;
    return nullptr;
}

void TutorialGuide::Update() {
    UITutorialPointer* hand = pointer.get();
    if (!hand)
        return;
    // A hint or an overlay speaks for itself; an open popup is the player's.
    if (UI::TutorialCovers()) {
        Quiet();
        return;
    }
    UI* ui = UI::instance.get();
    UIPopupBuild* build = ui ? ui->popupBuild.get() : nullptr;
    if (Waiting(partOne, kPartOneLastStep)) {
        if (Workshop* next = NextWorkshopToBuild()) {
            if (build && build->isShown() && build->workshopToBuild() == next && build->buttonBuild.alive()) {
                if (auto* rect = build->buttonBuild->GetComponent<engine::RectTransform>()) {
                    Point("build button", "");
                    hand->PointAt(*rect);
                }
                return;
            }
            if (TutorialInterface::PopupOpen()) {
                Quiet();
                return;
            }
            const bool ready = next->IsReadyToBuild();
            Point(next->sceneObject().name(), WithName(ready ? buildText : saveUpText, *next));
            hand->PointAt(next->transform());
            return;
        }
    }
    if (TutorialInterface::PopupOpen()) {
        Quiet();
        return;
    }
    if (Waiting(partTwo, kReleaseStep)) {
        StorageZone* storage = StorageZone::instance.get();
        CargoZone* zone = storage ? storage->cargoZone.get() : nullptr;
        // Pulls take the last filled slot, so that is the one a tap lets out.
        CargoSlot* last = nullptr;
        if (zone)
            for (const auto& slot : zone->slots)
                if (slot && !slot->isEmpty())
                    last = slot.get();
        if (last) {
            Point("storage", releaseText);
            hand->PointAt(last->transform());
            return;
        }
    }
    if (Waiting(partTwo, kMergeStep)) {
        RobotsRegister* robots = RobotsRegister::instance.get();
        Robot* first = nullptr;
        int count = 0;
        if (robots)
            for (const auto& robot : robots->robotsMap)
                if (robot && robot->sceneObject().activeInHierarchy() && ++count == 1)
                    first = robot.get();
        if (first && count >= 2) {
            Point("robot", mergeText);
            hand->PointAt(first->transform());
            return;
        }
    }
    Quiet();
}

void TutorialGuide::Point(const std::string& what, const std::string& text) {
    UITutorialPointer* hand = pointer.get();
    if (!hand->shown() || showing_ != what)
        hand->Show();
    hand->Say(text);
    showing_ = what;
}

void TutorialGuide::Quiet() {
    if (UITutorialPointer* hand = pointer.get(); hand && hand->shown())
        hand->Hide();
    showing_.clear();
}
