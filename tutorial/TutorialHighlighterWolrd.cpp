/*
 * Moves an object's whole subtree to another layer and back: Highlight records each node's layer,
 * and Destroy writes it back to the nodes still alive before removing the component.
 */
#include "tutorial/TutorialHighlighterWolrd.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace {
void Collect(engine::SceneObject& node, std::vector<std::pair<engine::Ref<engine::SceneObject>, int>>& out) {
    out.emplace_back(engine::Ref<engine::SceneObject>(&node), node.layer());
    engine::Transform& t = node.transform();
    const std::size_t count = t.childCount();
    for (std::size_t i = 0; i < count; ++i)
        Collect(t.GetChild(i)->sceneObject(), out);
}
} // namespace

void TutorialHighlighterWolrd::Awake() {
    _layer = sceneObject().layer();
}

void TutorialHighlighterWolrd::Highlight() {
    if (highlighted_)
        return;
    highlighted_ = true;
    // Recording has to come before the layer change, or each node would be remembered with the
    // highlight layer.
    ownLayers_.clear();
    Collect(sceneObject(), ownLayers_);
    sceneObject().SetLayerRecursively(world().LayerFromName(LAYER_NAME));
}

void TutorialHighlighterWolrd::Destroy() {
    if (removed_)
        return;
    removed_ = true;
    if (highlighted_) {
        // Nodes destroyed since then give null and are skipped.
        for (auto& [node, layer] : ownLayers_)
            if (engine::SceneObject* object = node.get())
                object->SetLayer(layer);
        ownLayers_.clear();
        highlighted_ = false;
    }
    world().Destroy(*this);
}
