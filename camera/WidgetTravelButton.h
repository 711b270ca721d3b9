#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec3.hpp>

#include <string>

class MapTouchScrolling;
namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// The gameplay screen's button that sends the camera rig to whichever of the two travel points
// it is farther from, showing that point's label and colour.
class WidgetTravelButton : public engine::Component {
public:
    engine::Ref<MapTouchScrolling> gameCamera;
    engine::Ref<engine::Text> textButton;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Button> button;
    engine::Color pointAButtonColor;
    std::string pointAButtonText;
    engine::Color pointBButtonColor;
    std::string pointBButtonText;
    glm::vec3 travelPosition{0.0f};

    static void Reflect(engine::FieldList<WidgetTravelButton>& f);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // true while it offers point A.
    bool offersA() const { return offersA_; }

private:
    void OnClick();
    engine::Subscription click_;
    bool offersA_ = false;
    bool loggedNoCamera_ = false;
};
