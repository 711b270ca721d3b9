/*
 * Lends piles progress bars and shows income pop-ups, both drawn from pools that Awake builds out
 * of templates. The connection map ties a pile's address to its bar, with references beside it
 * that tell whether the pile still exists. Without its pool, a request for a bar or a pop-up does
 * nothing.
 */
#include "robots/RubbishUI.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "robots/Rubbish.h"
#include "robots/RubbishIncome.h"
#include "robots/RubbishProgressBar.h"

namespace {
// A missing object and an object without the wanted component end the same way: one logged error
// naming the field, and nullptr.
template <class T>
T* TemplateComponent(const engine::TemplateRef& ref, const RubbishUI& ui, const char* field) {
    engine::SceneObject* root = ref.get();
    T* component = root ? root->GetComponent<T>() : nullptr;
    if (!component)
        engine::LogError("RUBBISH UI (" + ui.sceneObject().path() + "): " + field + " has no " +
                             T::POOL_TYPE_NAME + " template",
                         &ui);
    return component;
}
} // namespace

void RubbishUI::Reflect(engine::FieldList<RubbishUI>& f) {
    f.Add("progressBarTemplate", &RubbishUI::progressBarTemplate)
        .Add("incomeTemplate", &RubbishUI::incomeTemplate);
}

void RubbishUI::Awake() {
    connectedMap_.clear();
    // The two pools are independent: an unusable income template still leaves the progress bars
    // working.
    if (auto* income = TemplateComponent<RubbishIncome>(incomeTemplate, *this, "incomeTemplate")) {
        fxIncomePool_ =
            std::make_unique<Kelvane::Utils::PoolMono<RubbishIncome>>(*income, POOL_COUNT, &transform());
        fxIncomePool_->autoExpand = true;
    }
    if (auto* bar =
            TemplateComponent<RubbishProgressBar>(progressBarTemplate, *this, "progressBarTemplate")) {
        barsPool_ =
            std::make_unique<Kelvane::Utils::PoolMono<RubbishProgressBar>>(*bar, POOL_COUNT, &transform());
        barsPool_->autoExpand = true;
    }
    instance = this;
}

void RubbishUI::ConnectRubbishToUI(Rubbish& rubbish) {
    if (!barsPool_)
        return;
    // Entries of piles gone without a release are dropped here, so the map never outgrows the piles.
    std::erase_if(connectedMap_, [](const auto& entry) { return !entry.second.rubbish.alive(); });
    if (auto it = connectedMap_.find(&rubbish); it != connectedMap_.end()) {
        if (RubbishProgressBar* old = it->second.bar.get())
            old->Disconnect();
        connectedMap_.erase(it);
    }
    RubbishProgressBar& bar = barsPool_->GetFreeElement();
    bar.SetRubbish(rubbish);
    // The pile may have no uiPoint; the bar then stands at the pile's own position. It is placed
    // once, here, and does not follow a pile that moves later.
    const engine::Transform* point = rubbish.uiPoint.get();
    bar.transform().SetPosition(point ? point->position() : rubbish.transform().position());
    connectedMap_[&rubbish] =
        Connection{engine::Ref<Rubbish>(&rubbish), engine::Ref<RubbishProgressBar>(&bar)};
}

void RubbishUI::Disconnect(Rubbish& rubbish) {
    auto it = connectedMap_.find(&rubbish);
    // A new pile can be allocated at the address of a destroyed one, so a matching key does not
    // prove the entry is this pile's. The stored reference must match too.
    if (it == connectedMap_.end() || !(it->second.rubbish == engine::Ref<Rubbish>(&rubbish)))
        return;
    // A bar whose pile was emptied has hidden itself and may already show another pile.
    if (RubbishProgressBar* bar = it->second.bar.get(); bar && bar->rubbish() == &rubbish)
        bar->Disconnect();
    // The entry goes even when the bar was left alone because it now serves another pile.
    connectedMap_.erase(it);
}

RubbishProgressBar* RubbishUI::BarOf(const Rubbish& rubbish) const {
    auto it = connectedMap_.find(&rubbish);
    // The entry of a destroyed pile can linger until the next connect, so it is checked before its
    // bar is handed out.
    if (it == connectedMap_.end() || !it->second.rubbish.alive())
        return nullptr;
    return it->second.bar.get();
}

void RubbishUI::ShowIncome(const std::string& income, glm::vec3 position) {
    if (!fxIncomePool_)
        return;
    RubbishIncome& element = fxIncomePool_->GetFreeElement();
    // Two units above the given point: a pile at height 1 gets its pop-up at height 3. It is moved
    // before Show activates it, so it does not appear at its previous spot.
    element.transform().SetPosition(position + glm::vec3(0.0f, 2.0f, 0.0f));
    element.Show(income);
}
