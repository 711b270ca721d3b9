/*
 * Adds nothing to the common popup but its own reflected type.
 */
#include "ui/UIPopupShop.h"

#include "engine/Reflection.h"
#include "engine/ui/Button.h"

void UIPopupShop::Reflect(engine::FieldList<UIPopupShop>& f) {
    f.Inherit<UIPopup>();
}
