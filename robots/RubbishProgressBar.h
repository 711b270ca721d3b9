#pragma once
#include "economy/IPoolMonoObject.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>

class Rubbish;

// The bar over a pile being cleaned: the share left and the amount left. Pooled by RubbishUI.
// Holds the fill and the text itself until world-space interface images exist.
class RubbishProgressBar : public engine::Component, public Kelvane::Utils::IPoolMonoObject {
public:
    static constexpr const char* POOL_TYPE_NAME = "RubbishProgressBar";

    float imgFillerAmount = 1;
    std::string textRubbishValue;

    static void Reflect(engine::FieldList<RubbishProgressBar>& f);

    Rubbish* rubbish() const { return rubbish_.get(); }

    engine::Component& templateComponent() override { return *this; }
    engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }

    // Shows the pile (hiding first whatever it showed before).
    void SetRubbish(Rubbish& newRubbish);
    // Stops following the pile and hides the bar (free again in its pool).
    void Disconnect();

    void OnDestroy() override;

private:
    void Refresh();
    void Unsubscribe();

    engine::Ref<Rubbish> rubbish_;
    engine::Ref<Rubbish> subscribed_;
};
