/*
 * Lists a text element's fields for reflection and restores their defaults after the base's.
 */
#include "engine/ui/Text.h"

#include "engine/Reflection.h"

namespace engine {

void Text::Reflect(FieldList<Text>& f) {
    f.Inherit<Graphic>().Add("text", &Text::text).Add("fontSize", &Text::fontSize);
}

void Text::Reset() {
    Graphic::Reset();
    text.clear();
    fontSize = 32.0f;
}

} // namespace engine
