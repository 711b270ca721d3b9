#pragma once
#include "engine/draw/DrawList.h"
#include "engine/draw/View.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class Renderer;
class SceneObject;
class World;

// Turns the active scene into the frame's draw list through a view: every active renderer
// (its shape or sprite, its size in world units, its colour and label), the images and texts of
// world canvases, then the screen canvases by sort order, and last what lies on the view's
// after-interface layers. World things are drawn farthest first, in creation order among equals.
class DrawListBuilder {
public:
    void Build(World& world, const View& view, DrawList& out);
    // Also lists where touches land (the list's touchAreas), for checks of what a finger can hit.
    bool collectTouchAreas = false;
    // What a camera sees, on its own screen size.
    static View CameraView(const Camera& camera);
    // What the player sees: the world's main camera, or, in a scene without one, a view of
    // `screenSize` that frames every renderer.
    static View MainView(World& world, glm::vec2 screenSize);
    // A top-down view that frames every renderer of the scene, with a margin.
    static View FitView(World& world, glm::vec2 screenSize);

private:
    struct WorldEntry {
        float depth;
        std::uint64_t order;
        const Renderer* renderer;
        glm::vec2 screen; // where its centre is drawn, worked out once with its depth
    };
    void AddShape(const Renderer& renderer, glm::vec2 center, glm::vec2 size, DrawPass pass, DrawList& out);
    void AddRenderer(const Renderer& renderer, glm::vec2 screen, const View& view, DrawPass pass,
                     DrawList& out);
    void AddTouchAreas(World& world, const View& view, DrawList& out);
    void AddCanvas(const Canvas& canvas, const View& view, bool afterInterface, DrawList& out);
    void AddGraphics(const SceneObject& object, const Canvas& canvas, const View& view, bool afterInterface,
                     DrawList& out);
    std::vector<WorldEntry> entries_;
    std::vector<const WorldEntry*> after_;
    const std::vector<int>* afterLayers_ = nullptr;
    double time_ = 0;
};

} // namespace engine
