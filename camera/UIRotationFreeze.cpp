/*
 * Reads the element's world rotation once in Awake and writes it back in every Update, which
 * undoes any turn passed down from its parents.
 */
#include "camera/UIRotationFreeze.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

void UIRotationFreeze::Reflect(engine::FieldList<UIRotationFreeze>& f) {
    f.Add("ui", &UIRotationFreeze::ui);
}

void UIRotationFreeze::Awake() {
    if (engine::Transform* t = ui.get()) {
        uiStartRotation = t->eulerAngles();
    } else {
        engine::LogError("UIRotationFreeze: no ui transform on " + sceneObject().path(), this);
        loggedMissing_ = true;
    }
}

void UIRotationFreeze::Update() {
    if (engine::Transform* t = ui.get()) {
        t->SetEulerAngles(uiStartRotation);
    } else if (!loggedMissing_) {
        // The flag is shared with Awake, so a missing transform is logged once and not every
        // frame.
        engine::LogError("UIRotationFreeze: no ui transform on " + sceneObject().path(), this);
        loggedMissing_ = true;
    }
}
