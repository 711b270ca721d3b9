#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

// Moves its object and everything below it onto the "Tutorial" layer, drawn above the overlay's
// shadow, and later puts every node back on the layer it had. One per object.
class TutorialHighlighterWolrd : public engine::Component {
public:
    static constexpr const char* LAYER_NAME = "Tutorial";

    // The layer the object itself had when the highlighter was added.
    int _layer = 0;

    void Awake() override;
    void Highlight();
    // Restores each node's own layer (nodes added since keep theirs), then removes this component.
    void Destroy();
    // Destroy was called; the component goes at the end of the frame.
    bool removed() const { return removed_; }

private:
    std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> ownLayers_;
    bool highlighted_ = false;
    bool removed_ = false;
};
