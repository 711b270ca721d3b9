#pragma once
#include "engine/ReflectFwd.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A line (or lines, split at '\n') of text, centred in its rectangle. A text too large for its
// rectangle is drawn smaller, down to minFontScale of its size, then wrapped, then cut with an
// ellipsis (TextLayout).
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.0f;
    float minFontScale = 0.6f;

    static void Reflect(FieldList<Text>& f);
    void Reset() override;
};

} // namespace engine
