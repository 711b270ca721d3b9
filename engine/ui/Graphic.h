#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace engine {

class RectTransform;

// Something an interface element draws over its RectTransform: a colour and whether touches
// stop at it. A raycast target takes a touch even when fully transparent (an overlay's shadow
// blocks the map whatever its colour).
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // The rectangle on the same object, or nullptr (then nothing is drawn or hit).
    RectTransform* rectTransform() const;

    static void Reflect(FieldList<Graphic>& f);
    void Reset() override;
};

} // namespace engine
