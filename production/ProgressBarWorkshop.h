#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Image;
}
class Workshop;

// The production progress bar over a workshop: follows the current cycle's progress on its
// filler image (when it has one) and keeps the share in imgFillerAmount as well.
class ProgressBarWorkshop : public engine::Component {
public:
    float imgFillerAmount = 0;
    engine::Ref<engine::Image> imgFiller;
    engine::Ref<Workshop> workshop;

    void SetProgress(float progressNormalized);

    static void Reflect(engine::FieldList<ProgressBarWorkshop>& f);

protected:
    void Start() override;

private:
    engine::Subscription subscription_;
};
