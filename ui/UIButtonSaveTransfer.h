#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

// On a button of the settings popup: opens the platform's save export and import (in the browser,
// the page's dialog that shows the save as text and takes one back).
class UIButtonSaveTransfer : public engine::Component {
public:
    static void Reflect(engine::FieldList<UIButtonSaveTransfer>& f);
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription click_;
};
