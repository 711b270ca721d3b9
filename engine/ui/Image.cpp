/*
 * Lists an image's fields for reflection, which reaches fillAmount_ directly, so Awake passes it
 * through the clamping setter again.
 */
#include "engine/ui/Image.h"

#include "engine/Reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::Reflect(FieldList<Image>& f) {
    f.Inherit<Graphic>()
        .Add("sprite", &Image::sprite)
        .Add("filled", &Image::filled)
        .Add("fillAmount", &Image::fillAmount_)
        .Add("art", &Image::art);
}

void Image::Reset() {
    Graphic::Reset();
    sprite.clear();
    filled = false;
    fillAmount_ = 1.0f;
    art = {};
}

void Image::Awake() {
    SetFillAmount(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    // NaN is tested first because it compares false with both bounds, so std::clamp could let it
    // through.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

} // namespace engine
