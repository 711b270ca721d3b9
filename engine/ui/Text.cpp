/*
 * Registers a text element's fields after those of its base and restores their defaults.
 */
#include "engine/ui/Text.h"

#include "engine/Reflection.h"

#include <stdexcept>

namespace engine {

void Text::Reflect(FieldList<Text>& f) {
    f.Inherit<Graphic>()
        .Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize)
        .Add("minFontScale", &Text::minFontScale, [](const float& v) {
            // Negating the range test also refuses NaN, which fails both comparisons.
            if (!(v >= 0.0f && v <= 1.0f))
                throw std::invalid_argument("must be between 0 and 1");
        });
}

void Text::Reset() {
    Graphic::Reset();
    text.clear();
    fontSize = 32.0f;
    minFontScale = 0.6f;
}

} // namespace engine
