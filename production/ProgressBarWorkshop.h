#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class Workshop;

// The production progress bar over a workshop: follows the current cycle's progress. Holds the
// fill share itself until interface images exist.
class ProgressBarWorkshop : public engine::Component {
public:
    float imgFillerAmount = 0;
    engine::Ref<Workshop> workshop;

    void SetProgress(float progressNormalized) { imgFillerAmount = progressNormalized; }

    static void Reflect(engine::FieldList<ProgressBarWorkshop>& f);

protected:
    void Start() override;

private:
    engine::Subscription subscription_;
};
