/*
 * Turns a click on the button of its own object into the platform's save transfer, listening only
 * between OnEnable and OnDisable.
 */
#include "ui/UIButtonSaveTransfer.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/SFX.h"

void UIButtonSaveTransfer::Reflect(engine::FieldList<UIButtonSaveTransfer>&) {}

void UIButtonSaveTransfer::OnEnable() {
    // With no button on the object, click_ stays empty.
    if (engine::Button* button = GetComponent<engine::Button>())
        click_ = button->onClick.SubscribeScoped([] {
            SFX::PlayClick();
            engine::Platform::OpenSaveTransfer();
        });
}

void UIButtonSaveTransfer::OnDisable() {
    click_.Reset();
}
