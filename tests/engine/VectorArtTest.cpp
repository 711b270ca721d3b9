// Pictures drawn by the runtime: a renderer's VectorArt painted into the draw list in its box,
// parts moved by the animator's parameters and state or by the time since the renderer showed,
// bad pictures refused with the part named, and the same list written as SVG.
#include "engine/Animator.h"
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/VisualTypes.h"
#include "engine/World.h"
#include "engine/WorldTypes.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::DrawItem;
using engine::DrawList;
using engine::DrawShape;

engine::View TopDown() {
    engine::View view;
    view.screenSize = {1000, 1000};
    view.orthographicSize = 5; // 100 pixels per world unit; the world's origin at the screen's centre
    view.position = {0, 10, 0};
    view.rotation = engine::Transform::FromEuler({90, 0, 0});
    return view;
}

// One object "Thing" at the origin, 2 x 1 world units, drawn with the picture "Art" and animated by
// a controller with an int "state", a state "Work" entered when state is 2 (a 1-second clip).
std::string Scene(const std::string& parts) {
    return R"({"assets": [
      {"id": "Art", "type": "VectorArt", "fields": {"parts": )" +
           parts + R"(}},
      {"id": "Controller", "type": "AnimatorController", "fields": {
        "parameters": [{"name": "state", "kind": "int"}], "defaultState": "Idle",
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Work", "length": 1, "loop": true}],
        "transitions": [{"from": "Idle", "to": "Work", "conditions": [{"parameter": "state", "mode": "equals", "value": 2}]},
                        {"from": "Work", "to": "Idle", "conditions": [{"parameter": "state", "mode": "notEquals", "value": 2}]}]}}],
     "objects": [{"name": "Thing", "components": [
        {"type": "Animator", "fields": {"controller": "Controller"}},
        {"type": "Renderer", "fields": {"size": [2, 1], "color": [0.5, 1, 1], "art": "Art"}}]}]})";
}

class VectorArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterWorldTypes();
        engine::RegisterVisualTypes();
    }
    void Load(const std::string& parts) {
        engine::SceneLoader::LoadText(world, assets, Scene(parts), "art.json");
    }
    const DrawList& Draw() {
        builder.Build(world, TopDown(), list);
        return list;
    }
    void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(seconds);
    }
    std::vector<glm::vec2> Points(const DrawItem& item) const {
        return {list.points().begin() + item.firstPoint,
                list.points().begin() + item.firstPoint + item.pointCount};
    }

    engine::World world;
    engine::AssetLibrary assets;
    engine::DrawListBuilder builder;
    DrawList list;
};

MATCHER_P2(Near, expected, tolerance, "") {
    return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance;
}

TEST_F(VectorArtTest, PartsArePaintedInOrderInTheRenderersBoxAndWrittenAsSvg) {
    Load(R"([{"shape": "rect", "at": [0.25, 0], "size": [0.5, 1], "radius": 0.1, "fill": [1, 0, 0],
              "stroke": [0, 0, 1], "strokeWidth": 0.05},
             {"shape": "ellipse", "at": [-0.25, 0.25], "size": [0.2, 0.2], "fill": [1, 1, 1], "tint": true},
             {"shape": "polygon", "points": [[-0.5, -0.5], [0.5, -0.5], [0, 0.5]], "fill": [0, 1, 0, 0.5]},
             {"shape": "line", "points": [[-0.5, 0], [0.5, 0]], "stroke": [0, 0, 0], "strokeWidth": 0.1},
             {"shape": "text", "at": [0, -0.25], "size": [1, 0.5], "text": "3", "fontSize": 0.4, "fill": [0, 0, 0]}])");
    Step(0.1f);
    const DrawList& drawn = Draw();
    ASSERT_EQ(drawn.size(), 5u);
    // The box is 200 x 100 pixels centred on the screen's centre (500, 500), y up.
    const DrawItem& rect = drawn[0];
    EXPECT_EQ(rect.shape, DrawShape::Rect);
    EXPECT_THAT(rect.rect.min, Near(glm::vec2(500, 450), 0.01f));
    EXPECT_THAT(rect.rect.size, Near(glm::vec2(100, 100), 0.01f));
    EXPECT_NEAR(rect.radius, 10.0f, 0.01f); // a share of the smaller side
    EXPECT_NEAR(rect.strokeWidth, 5.0f, 0.01f);
    EXPECT_EQ(rect.stroke, (engine::Color{0, 0, 1, 1}));

    const DrawItem& dot = drawn[1];
    EXPECT_EQ(dot.shape, DrawShape::Ellipse);
    EXPECT_THAT(dot.rect.min + dot.rect.size * 0.5f, Near(glm::vec2(450, 525), 0.01f));
    EXPECT_EQ(dot.color, (engine::Color{0.5f, 1, 1, 1})); // tinted by the renderer's colour

    const DrawItem& triangle = drawn[2];
    EXPECT_EQ(triangle.shape, DrawShape::Path);
    EXPECT_TRUE(triangle.closed);
    EXPECT_THAT(Points(triangle),
                ::testing::ElementsAre(Near(glm::vec2(400, 450), 0.01f), Near(glm::vec2(600, 450), 0.01f),
                                       Near(glm::vec2(500, 550), 0.01f)));
    EXPECT_FALSE(drawn[3].closed);
    EXPECT_EQ(drawn[3].pointCount, 2u);
    EXPECT_EQ(drawn[4].shape, DrawShape::Text);
    EXPECT_EQ(drawn[4].text, "3");
    EXPECT_NEAR(drawn[4].fontSize, 40.0f, 0.01f); // a share of the box's height
    // Measured like the interface's texts, centred in the part's rectangle.
    EXPECT_GT(drawn[4].box.size.x, 0.0f);
    EXPECT_GT(drawn[4].box.size.y, 0.0f);
    EXPECT_THAT(drawn[4].box.center(), Near(drawn[4].rect.center(), 0.01f));

    const std::string svg = engine::SvgWriter::ToString(drawn);
    EXPECT_THAT(svg, ::testing::HasSubstr("rx=\"10.0\""));
    EXPECT_THAT(svg, ::testing::HasSubstr("stroke=\"rgb(0,0,255)\" stroke-width=\"5.0\""));
    // SVG's y runs down: the triangle's apex at y 550 is 450 from the top.
    EXPECT_THAT(svg, ::testing::HasSubstr("d=\"M400.0 550.0 L600.0 550.0 L500.0 450.0 Z\""));
    EXPECT_THAT(svg, ::testing::HasSubstr("fill=\"none\""));
}

TEST_F(VectorArtTest, AnArmSwingsOnlyWhileItsParameterSaysSoAndFollowsTheFramesTime) {
    // An arm pivoting at the box's centre, swinging 30 degrees over a 2-second cycle while state is 2.
    Load(R"([{"shape": "rect", "at": [0.25, 0], "size": [0.5, 0.1], "fill": [1, 1, 1],
              "motion": {"kind": "swing", "angle": 30, "period": 2, "param": "state", "values": [2]}}])");
    auto* animator = world.Find("Thing")->GetComponent<engine::Animator>();
    Step(0.5f);
    EXPECT_EQ(Draw()[0].shape, DrawShape::Rect) << "at rest while state is 0";

    animator->SetInteger("state", 2);
    Step(0.25f, 2); // game time now 1.0: a quarter cycle would be at 0.5, so sin(2 pi * 0.5) = 0
    Step(0.5f);     // time 1.5: three quarters of a cycle, the arm at -30 degrees
    const DrawItem& arm = Draw()[0];
    ASSERT_EQ(arm.shape, DrawShape::Path);
    const float angle =
        30.0f * std::sin(2.0f * std::numbers::pi_v<float> * 1.5f / 2.0f) * std::numbers::pi_v<float> / 180.0f;
    // The arm's far end, (100, 0) pixels from the pivot before turning, at its centre height.
    const std::vector<glm::vec2> corners = Points(arm);
    const glm::vec2 farEnd = (corners[1] + corners[2]) * 0.5f;
    EXPECT_THAT(farEnd, Near(glm::vec2(500 + 100 * std::cos(angle), 500 + 100 * std::sin(angle)), 0.05f));
    EXPECT_LT(farEnd.y, 500.0f);

    // The same frame drawn twice is the same picture: the pose reads no clock of its own.
    const std::vector<glm::vec2> again = Points(Draw()[0]);
    EXPECT_EQ(again, corners);

    animator->SetInteger("state", 1);
    Step(0.1f);
    EXPECT_EQ(Draw()[0].shape, DrawShape::Rect) << "at rest again";
}

TEST_F(VectorArtTest, APressFollowsItsStatesClipAndSmokeShowsOnlyWhileWorking) {
    Load(R"([{"shape": "rect", "at": [0, 0], "size": [0.2, 0.2], "fill": [1, 1, 1],
              "motion": {"kind": "press", "clock": "state", "state": "Work", "offset": [0, -0.5]}},
             {"shape": "ellipse", "at": [0, 0.4], "size": [0.1, 0.1], "fill": [1, 1, 1],
              "motion": {"kind": "slide", "clock": "state", "state": "Work", "offset": [0, 0.2], "showAtRest": false}}])");
    auto* animator = world.Find("Thing")->GetComponent<engine::Animator>();
    Step(0.1f);
    ASSERT_EQ(Draw().size(), 1u) << "no smoke at rest";
    animator->SetInteger("state", 2);
    Step(0.01f); // the transition to Work
    Step(0.5f);  // halfway through the clip: the press at its lowest, half the box's height down
    ASSERT_EQ(Draw().size(), 2u);
    const float centre = list[0].rect.min.y + list[0].rect.size.y * 0.5f;
    EXPECT_NEAR(centre, 500.0f - 50.0f * (0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * 0.51f)),
                0.5f);
    // Slower playback slows the press: the pose follows the clip, not the wall clock.
    animator->speed = 0.0f;
    const float held = list[0].rect.min.y;
    Step(0.3f);
    EXPECT_FLOAT_EQ(Draw()[0].rect.min.y, held);
}

TEST_F(VectorArtTest, ABurstGrowsAndFadesFromWhenItsRendererShowsThenIsGone) {
    Load(R"([{"shape": "ellipse", "size": [1, 1], "fill": [1, 1, 1],
              "motion": {"kind": "burst", "clock": "enabled", "period": 1, "scale": 0.2}}])");
    Step(0.25f);
    const float early = Draw()[0].rect.size.y, earlyAlpha = list[0].color.a;
    Step(0.5f);
    EXPECT_GT(Draw()[0].rect.size.y, early);
    EXPECT_LT(list[0].color.a, earlyAlpha);
    Step(0.5f);
    EXPECT_TRUE(Draw().empty()) << "faded out after its period";

    // Shown again, it plays again from its start.
    world.Find("Thing")->SetActive(false);
    world.Find("Thing")->SetActive(true);
    Step(0.25f);
    ASSERT_EQ(Draw().size(), 1u);
    EXPECT_NEAR(list[0].rect.size.y, early, 0.01f);
}

TEST_F(VectorArtTest, BadPicturesAreRefusedNamingTheAssetAndThePart) {
    const struct {
        const char* parts;
        const char* message;
    } cases[] = {
        {R"([{"shape": "star"}])", "parts[0].shape: unknown shape \"star\""},
        {R"([{"shape": "rect"}, {"shape": "polygon", "points": [[0, 0], [1, 1]]}])",
         "parts[1].points: a polygon needs at least 3 points, it has 2"},
        {R"([{"shape": "line", "points": [[0, 0]]}])", "a line needs at least 2 points"},
        {R"([{"motion": {"kind": "wobble"}}])", "parts[0].motion.kind: unknown motion \"wobble\""},
        {R"([{"motion": {"kind": "bob", "clock": "sometimes"}}])", "unknown clock \"sometimes\""},
        {R"([{"motion": {"kind": "bob", "period": 0}}])",
         "parts[0].motion.period: must be a positive number"},
        {R"([{"motion": {"kind": "bob", "clock": "state"}}])",
         "a \"state\" clock needs the state it follows"},
        {R"([{"strokeWidth": -1}])", "strokeWidth and radius cannot be negative"},
        {R"([{"fill": "red"}])", "parts"},
    };
    for (const auto& c : cases) {
        engine::World fresh;
        engine::AssetLibrary library;
        try {
            engine::SceneLoader::LoadText(fresh, library, Scene(c.parts), "art.json");
            ADD_FAILURE() << c.parts << " was accepted";
        } catch (const engine::LoadError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("asset 'Art'")) << c.parts;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.parts;
        }
        EXPECT_EQ(fresh.objectCount(), 0u) << "nothing half-loaded: " << c.parts;
    }
}

} // namespace
