#pragma once
#include "engine/ReflectFwd.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A line (or lines, split at '\n') of text, centred in its rectangle.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.0f;

    static void Reflect(FieldList<Text>& f);
    void Reset() override;
};

} // namespace engine
