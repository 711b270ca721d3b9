#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// Has the main camera draw what the tutorial highlights over the interface, so it stands out of
// an overlay's shadow, except while a popup is open: the popup the player reads stays on top.
class TutorialHighlightDrawOrder : public engine::Component {
public:
    static void Reflect(engine::FieldList<TutorialHighlightDrawOrder>& f);
    void Update() override;
};
