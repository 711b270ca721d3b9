#pragma once
#include "engine/Asset.h"
#include "engine/Color.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {

// How a part of a picture moves. Written in files as
//   {"kind": "swing", "angle": 20, "period": 0.6, "pivot": [0, -0.2], "param": "state", "values": [2]}
// kinds: "bob" (back and forth along `offset`), "slide" (along `offset` and back to the start at
// each cycle, for belts and treads), "press" (out along `offset` and back once a cycle), "swing"
// (turns ±`angle` degrees about `pivot`), "spin" (a whole turn a cycle about `pivot`), "pulse"
// (grows by `scale` and back), "burst" (grows from `scale` to full size while fading out, once),
// "blink" (shown the first half of each cycle).
// The cycle's clock (`clock`): "time", the world's game time over `period`; "enabled", the time
// since the renderer was last enabled over `period`, stopping at the end of the first cycle;
// "state", the animator's position in its current pass (over `period`: 0.25 moves four times a
// pass) while that state is `state` (at rest in any other state). With `param`, the part moves
// only while the animator parameter equals one of `values` (any value but 0 when `values` is
// empty), else it rests. With `speedParam` the clock runs at that parameter's value times its
// rate. With `showAtRest` false the part shows only while it moves (smoke that rises only while a
// machine works).
struct ArtMotion {
    enum class Kind { None, Bob, Slide, Press, Swing, Spin, Pulse, Burst, Blink };
    enum class Clock { Time, Enabled, State };

    std::string kind;
    std::string clock = "time";
    glm::vec2 offset{0.0f};
    glm::vec2 pivot{0.0f};
    float angle = 0;
    float scale = 0;
    float period = 1;
    float phase = 0; // a share of a cycle added to the clock, so that parts move out of step
    std::string state;
    std::string param;
    std::vector<float> values;
    std::string speedParam;
    bool showAtRest = true;

    // Resolved once the asset loads.
    Kind kindValue = Kind::None;
    Clock clockValue = Clock::Time;

    static void Reflect(FieldList<ArtMotion>& f);
};

// One shape of a picture, in the picture's box: x and y from -0.5 to 0.5 across the renderer's
// size (x to the screen's right, y up). Written in files as
//   {"shape": "rect", "at": [0, 0.1], "size": [0.8, 0.5], "radius": 0.08, "fill": [0.9, 0.5, 0.2]}
// shapes: "rect" (centre `at`, `size`, corner `radius`), "ellipse" (`at`, `size`), "polygon"
// (`points`, filled), "line" (`points`, stroked), "text" (`text` centred on `at`, `fontSize` a
// share of the renderer's height). `strokeWidth` (a share of the renderer's smaller side) draws an
// outline in `stroke`; `tint` multiplies the fill by the renderer's colour.
struct ArtPart {
    enum class Shape { Rect, Ellipse, Polygon, Line, Text };

    std::string shape = "rect";
    glm::vec2 at{0.0f};
    glm::vec2 size{1.0f};
    float radius = 0;
    std::vector<glm::vec2> points;
    Color fill;
    bool tint = false;
    Color stroke{0.0f, 0.0f, 0.0f, 1.0f};
    float strokeWidth = 0;
    std::string text;
    float fontSize = 0.3f;
    ArtMotion motion;

    Shape shapeValue = Shape::Rect;

    static void Reflect(FieldList<ArtPart>& f);
};

// A picture that a renderer draws instead of its plain shape: parts painted in order, each a
// generic shape, some moved by the renderer's animator. Content decides what the parts depict.
class VectorArt : public Asset {
public:
    std::vector<ArtPart> parts;
    // The width over the height of the box the picture is drawn for; an interface image shows it
    // at that shape, centred in its rectangle. 0 fills the rectangle whatever its shape.
    float aspect = 0;

    static void Reflect(FieldList<VectorArt>& f);
    // Resolves the shape and motion names; refuses unknown names, too few points, a period that
    // is not positive and a "state" clock without a state, naming the part.
    void OnLoaded() override;
    // Some part follows an animator's parameter or state.
    bool needsAnimator() const { return needsAnimator_; }

private:
    bool needsAnimator_ = false;
};

} // namespace engine
