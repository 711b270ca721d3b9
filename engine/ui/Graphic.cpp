/*
 * Holds the colour and touch flag of a drawn element; the rectangle is looked up on each call, so
 * no pointer is kept.
 */
#include "engine/ui/Graphic.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Reset() {
    color = {};
    raycastTarget = true;
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

} // namespace engine
