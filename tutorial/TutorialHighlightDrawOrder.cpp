/*
 * Keeps the highlighter's layer listed for drawing after the interface while no popup is open,
 * comparing the list with the wanted state in each Update and changing it only when they differ.
 */
#include "tutorial/TutorialHighlightDrawOrder.h"

#include "engine/Camera.h"
#include "engine/Reflection.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialInterface.h"

#include <algorithm>

void TutorialHighlightDrawOrder::Reflect(engine::FieldList<TutorialHighlightDrawOrder>&) {}

void TutorialHighlightDrawOrder::Update() {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera)
        return;
    auto& layers = camera->layersDrawnAfterInterface;
    const auto at = std::find(layers.begin(), layers.end(), TutorialHighlighterWolrd::LAYER_NAME);
    // With no interface installed PopupOpen answers false, so the layer is listed.
    const bool wanted = !TutorialInterface::PopupOpen();
    if (wanted && at == layers.end())
        layers.emplace_back(TutorialHighlighterWolrd::LAYER_NAME);
    else if (!wanted && at != layers.end())
        layers.erase(at);
}
