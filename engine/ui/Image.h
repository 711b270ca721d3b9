#pragma once
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"
#include "engine/draw/VectorArt.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A coloured rectangle or a sprite. A filled image shows only the share fillAmount of its
// rectangle, from the left (progress bars).
class Image : public Graphic {
public:
    std::string sprite;
    bool filled = false;
    // A picture painted over the image's rectangle instead of the plain colour (an icon).
    AssetRef<VectorArt> art;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float amount);

    void Awake() override; // a scene's out-of-range fill is clamped like any other
    static void Reflect(FieldList<Image>& f);
    void Reset() override;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
