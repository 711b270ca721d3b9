/*
 * Resizes a pile's picture from the pile's progress. Awake captures the renderer's size once, and
 * Follow works from that stored size on every enable and state change, so repeated shrinking does
 * not compound.
 */
#include "robots/RubbishLook.h"

#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "robots/Rubbish.h"

#include <algorithm>
#include <cmath>

void RubbishLook::Reflect(engine::FieldList<RubbishLook>& f) {
    f.Add("emptyShare", &RubbishLook::emptyShare);
}

void RubbishLook::Awake() {
    renderer_ = GetComponent<engine::Renderer>();
    if (const engine::Renderer* r = renderer_.get())
        fullSize_ = r->size;
}

void RubbishLook::OnEnable() {
    if (Rubbish* pile = GetComponent<Rubbish>())
        pile->OnStateChangedEvent.Subscribe(this, [this](Rubbish&) { Follow(); });
    Follow();
}

void RubbishLook::OnDisable() {
    if (Rubbish* pile = GetComponent<Rubbish>())
        pile->OnStateChangedEvent.UnsubscribeAll(this);
}

glm::vec2 RubbishLook::SizeFor(float left) const {
    const float share = std::clamp(left, 0.0f, 1.0f);
    // Area runs linearly from emptyShare squared to 1, and the root turns it into a side: with
    // 0.35 and half left, 0.1225 + 0.8775 * 0.5 = 0.561, a side of about 0.75.
    const float area = emptyShare * emptyShare + (1.0f - emptyShare * emptyShare) * share;
    return fullSize_ * std::sqrt(area);
}

void RubbishLook::Follow() {
    engine::Renderer* r = renderer_.get();
    const Rubbish* pile = GetComponent<Rubbish>();
    if (r && pile)
        r->size = SizeFor(pile->cleanProgressNormalized());
}
