#pragma once
#include "engine/draw/DrawList.h"
#include "engine/draw/VectorArt.h"

#include <glm/vec2.hpp>

namespace engine {

class Animator;

// Where a moving part is at one moment: moved by `offset` (a share of the picture's box), turned
// by `angle` degrees and scaled by `scale` about the motion's pivot, with its opacity and whether
// it shows.
struct ArtPose {
    glm::vec2 offset{0.0f};
    float angle = 0;
    float scale = 1;
    float alpha = 1;
    bool visible = true;
};

// Turns a renderer's picture into draw items. Poses come from the clocks it is given (the
// world's game time, the time since the renderer was enabled) and the animator's parameters and
// state, never from the wall clock, so a frame of given times always draws the same.
class ArtPainter {
public:
    struct Clock {
        double time = 0;         // the world's game time
        double sinceEnabled = 0; // game time since the renderer was last enabled
        const Animator* animator = nullptr;
    };

    static ArtPose PoseOf(const ArtMotion& motion, const Clock& clock);

    // Adds the parts of `art` for a box centred on `center` of `size` pixels (screen, y up).
    static void Paint(const VectorArt& art, glm::vec2 center, glm::vec2 size, const Color& tint,
                      const Clock& clock, DrawPass pass, const SceneObject* source, DrawList& out);
};

} // namespace engine
