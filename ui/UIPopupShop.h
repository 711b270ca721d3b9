#pragma once
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

// The shop: it offers no purchases yet, only its close controls work.
class UIPopupShop : public UIPopup {
public:
    static void Reflect(engine::FieldList<UIPopupShop>& f);
};
