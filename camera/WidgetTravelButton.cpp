/*
 * Works out two travel points from the rig's start position and offers the one farther from where
 * the rig is now. Update runs the comparison and leaves its result in travelPosition, so a click
 * sends the rig to the same point whose label is on show. Clicks arrive only between OnEnable and
 * OnDisable.
 */
#include "camera/WidgetTravelButton.h"

#include "camera/MapTouchScrolling.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/SFX.h"

#include <glm/geometric.hpp>

void WidgetTravelButton::Reflect(engine::FieldList<WidgetTravelButton>& f) {
    f.Add("gameCamera", &WidgetTravelButton::gameCamera)
        .Add("textButton", &WidgetTravelButton::textButton)
        .Add("buttonImage", &WidgetTravelButton::buttonImage)
        .Add("button", &WidgetTravelButton::button)
        .Add("pointAButtonColor", &WidgetTravelButton::pointAButtonColor)
        .Add("pointAButtonText", &WidgetTravelButton::pointAButtonText)
        .Add("pointBButtonColor", &WidgetTravelButton::pointBButtonColor)
        .Add("pointBButtonText", &WidgetTravelButton::pointBButtonText);
}

void WidgetTravelButton::OnEnable() {
    // The handler captures this, so the subscription is kept in click_ and is dropped when the
    // component is disabled.
    if (engine::Button* b = button.get())
        click_ = b->onClick.SubscribeScoped([this] { OnClick(); });
}

void WidgetTravelButton::OnDisable() {
    click_.Reset();
}

void WidgetTravelButton::Update() {
    MapTouchScrolling* map = gameCamera.get();
    if (!map) {
        if (!loggedNoCamera_)
            engine::LogError("WidgetTravelButton: no gameCamera on " + sceneObject().path(), this);
        loggedNoCamera_ = true;
        return;
    }
    // The point transforms are offsets in x and z from the rig's start; the height stays.
    const glm::vec3 s = map->camStartPosition();
    const glm::vec3 pa = map->pointAPosition();
    const glm::vec3 pb = map->pointBPosition();
    // With a start of (10, 5, 20) and a point at (3, 9, -4), a becomes (13, 5, 16): the point's
    // own y is ignored.
    const glm::vec3 a{s.x + pa.x, s.y, s.z + pa.z};
    const glm::vec3 b{s.x + pb.x, s.y, s.z + pb.z};
    const glm::vec3 current = map->camCurPosition();
    // At A the distance to A is 0, so B is offered, and the other way round. Equal distances also
    // offer B, because the test is strict.
    offersA_ = glm::distance(current, a) > glm::distance(current, b);
    if (engine::Text* text = textButton.get())
        text->text = offersA_ ? pointAButtonText : pointBButtonText;
    if (engine::Image* image = buttonImage.get())
        image->color = offersA_ ? pointAButtonColor : pointBButtonColor;
    travelPosition = offersA_ ? a : b;
}

void WidgetTravelButton::OnClick() {
    SFX::PlayClick();
    if (MapTouchScrolling* map = gameCamera.get())
        map->MoveToPosition(travelPosition);
}
