/*
 * Lifts its object evenly from a remembered place each time it is enabled, then reports the end to
 * the IncomeWidget.
 */
#include "ui/IncomePopAnimation.h"

#include "engine/Reflection.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/IncomeWidget.h"

#include <algorithm>

void IncomePopAnimation::Reflect(engine::FieldList<IncomePopAnimation>& f) {
    f.Add("duration", &IncomePopAnimation::duration).Add("rise", &IncomePopAnimation::rise);
}

void IncomePopAnimation::Awake() {
    // Taken once, so later showings do not start from where the last one ended.
    start_ = transform().localPosition();
}

void IncomePopAnimation::OnEnable() {
    transform().SetLocalPosition(start_);
    StartRoutine(Play());
}

engine::Routine IncomePopAnimation::Play() {
    float t = 0;
    while (t < duration) {
        co_await engine::NextFrame{};
        t += time().deltaTime;
        // With duration 1 and rise 0.6, t = 0.5 lifts by 0.3; the cap keeps a long last frame from
        // overshooting.
        const float share = duration > 0 ? std::min(t / duration, 1.0f) : 1.0f;
        transform().SetLocalPosition(start_ + glm::vec3(0.0f, rise * share, 0.0f));
    }
    if (IncomeWidget* widget = GetComponent<IncomeWidget>())
        widget->Handle_OnAnimationOver();
}
