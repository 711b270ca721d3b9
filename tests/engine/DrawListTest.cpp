// The frame's draw list (world, world canvases, screen canvases, then the layers drawn after the
// interface) and its SVG form.
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/LoadError.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "engine/VisualTypes.h"
#include "engine/World.h"
#include "engine/WorldTypes.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DrawItem;
using engine::DrawList;
using engine::DrawPass;
using engine::DrawShape;
using engine::SceneObject;
using engine::World;

// Each call returns a fresh View, so a test can change the screen size or layers on its own copy.
// The scale follows from the first two values: the orthographic size is half the visible height,
// so 1000 pixels cover 10 units.
engine::View TopDown() {
    engine::View view;
    view.screenSize = {1000, 1000};
    view.orthographicSize = 5; // 100 pixels per world unit
    view.position = {0, 10, 0};
    // Turned 90 degrees about x, the view looks straight down: world x runs right and world z runs
    // up the screen. Height y then only decides which object is farther away.
    view.rotation = engine::Transform::FromEuler({90, 0, 0});
    return view;
}

// A non-empty label makes the object yield two draw items, its shape and then a text, as "L1" does
// below. Leave it out where a test expects one item per object.
engine::Renderer& AddShape(SceneObject& o, glm::vec3 at, glm::vec2 size, std::string label = {}) {
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<engine::Renderer>();
    r.size = size;
    r.label = std::move(label);
    return r;
}

// The anchors and pivot keep their defaults, which centre the image on its parent, so `at` is an
// offset from the parent's middle and not from a corner.
engine::Image& AddImage(SceneObject& o, glm::vec2 size, glm::vec2 at = {0, 0}) {
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(at);
    return o.AddComponent<engine::Image>();
}

// The enum values index these two tables directly, so the strings must stay in the order of the
// DrawPass and DrawShape enumerators, and a new enumerator needs its own entry here. An item
// without a source object shows as "?".
std::string Describe(const DrawItem& item) {
    static const char* passes[] = {"world", "interface", "after"};
    static const char* shapes[] = {"rect", "ellipse", "sprite", "text", "path"};
    return std::string(passes[static_cast<int>(item.pass)]) + " " + shapes[static_cast<int>(item.shape)] +
           " " + (item.source ? item.source->name() : "?");
}

TEST(DrawListTest, WorldFarthestFirstThenWorldCanvasesThenTheInterfaceThenAfterInterfaceLayers) {
    World world;
    // The same layer number is given to the Loader, to TutorialBar and to the view's
    // layersAfterInterface; that match alone moves both objects out of the world pass.
    const int tutorial = world.LayerFromName("Tutorial");
    // Created in an order unlike the drawing order, on purpose.
    SceneObject& loader = world.CreateObject("Loader");
    AddShape(loader, {1, 0.5f, 2}, {0.6f, 0.6f}, "L1").shape = "circle";
    loader.SetLayer(tutorial);
    // The view looks down from y = 10, so Ground at y = -1 is 11 units away and Crate at y = 0.2
    // is 9.8. Ground must therefore be drawn first although it is created later.
    SceneObject& crate = world.CreateObject("Crate");
    AddShape(crate, {-1, 0.2f, 0}, {0.4f, 0.4f}).sprite = "crate";
    SceneObject& ground = world.CreateObject("Ground");
    AddShape(ground, {0, -1, 0}, {10, 10});
    // An inactive object must yield no item, so Hidden is missing from the expected order.
    SceneObject& hidden = world.CreateObject("Hidden");
    AddShape(hidden, {0, 0, 0}, {1, 1});
    hidden.SetActive(false);

    SceneObject& bars = world.CreateObject("Bars");
    bars.AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.worldSpace = true;
        c.size = {1, 0.2f};
    });
    bars.transform().SetPosition({1, 1, 2.5f});
    bars.transform().SetEulerAngles({90, 0, 0}); // facing the camera
    // Centred on its canvas at x = 1 and 1 unit wide, the bar spans x from 0.5 to 1.5. With a fill
    // of 0.4 only the left 0.4 units are drawn, which the placement checks below measure.
    SceneObject& bar = world.CreateObject("Bar", &bars.transform());
    engine::Image& fill = AddImage(bar, {1, 0.2f});
    fill.filled = true;
    fill.SetFillAmount(0.4f);
    // Sits on the same world canvas as Bar but on the Tutorial layer, which shows that the layer
    // is looked at per control and not per canvas.
    SceneObject& highlightedBar = world.CreateObject("TutorialBar", &bars.transform());
    AddImage(highlightedBar, {1, 0.2f});
    highlightedBar.SetLayer(tutorial);

    // Created before Screen but given sort order 10, so its shadow has to come out after Screen's
    // controls. Creation order alone would put it first.
    SceneObject& overlay = world.CreateObject("Overlay");
    overlay.AddComponentWith<engine::Canvas>([](engine::Canvas& c) { c.sortOrder = 10; });
    AddImage(world.CreateObject("Shadow", &overlay.transform()), {1080, 1920}).color = {0, 0, 0, 0.8f};
    SceneObject& screen = world.CreateObject("Screen");
    screen.AddComponent<engine::Canvas>();
    SceneObject& counter = world.CreateObject("Counter", &screen.transform());
    AddImage(counter, {300, 80}, {0, 900});
    auto& label = world.CreateObject("Value", &counter.transform()).AddComponent<engine::Text>();
    label.sceneObject().AddComponent<engine::RectTransform>();
    label.text = "1.2 Millions";

    engine::View view = TopDown();
    view.screenSize = {1080, 1920};
    view.layersAfterInterface = {tutorial};
    // Screen canvases are laid out from the event system's view, so it needs the same 1080 by 1920
    // screen as the view passed to Build. Otherwise the Counter's rectangle checked below would
    // not match.
    engine::EventSystem::Of(world).SetView(view);
    DrawList list;
    engine::DrawListBuilder builder;
    builder.Build(world, view, list);
    std::vector<std::string> order;
    for (const DrawItem& item : list)
        order.push_back(Describe(item));
    // Inside the last pass the same rule holds as in the whole frame: renderers come before canvas
    // controls, so the Loader's shape and label precede TutorialBar.
    EXPECT_THAT(order, ::testing::ElementsAre("world rect Ground", "world sprite Crate", "world rect Bar",
                                              "interface rect Counter", "interface text Value",
                                              "interface rect Shadow", "after ellipse Loader",
                                              "after text Loader", "after rect TutorialBar"));

    // Placement through the view: 100 pixels per unit, world +Z up the screen, the fill from the left.
    const float ppu = 1920.0f / 10.0f;
    const DrawItem& loaderItem = list[6];
    // At 192 pixels per unit the Loader at x = 1, z = 2 lands at 540 + 192 = 732 across and 960 +
    // 384 = 1344 up, and its 0.6 units become 115.2 pixels.
    EXPECT_NEAR(loaderItem.rect.center().x, 540 + 1 * ppu, 1e-3);
    EXPECT_NEAR(loaderItem.rect.center().y, 960 + 2 * ppu, 1e-3);
    EXPECT_NEAR(loaderItem.rect.size.x, 0.6f * ppu, 1e-3);
    const DrawItem& barItem = list[2];
    // The left edge is at world x = 0.5, so 540 + 96 = 636 pixels, and the filled width is 0.4 *
    // 192 = 76.8 rather than the full 192.
    EXPECT_NEAR(barItem.rect.min.x, 540 + 0.5f * ppu, 1e-2);
    EXPECT_NEAR(barItem.rect.size.x, 0.4f * ppu, 1e-2);
    EXPECT_NEAR(barItem.rect.center().y, 960 + 2.5f * ppu, 1e-2);
    // The Counter's centre is (540, 960 + 900). Taking off half of 300 by 80 gives the lower left
    // corner (390, 1820).
    EXPECT_EQ(list[3].rect, (engine::Rect{{390, 1820}, {300, 80}}));

    // Rebuilding the same frame gives the same list.
    const std::string first = engine::SvgWriter::ToString(list);
    // The same list is passed in again without being cleared here, so Build has to replace the old
    // items. Appending would double the output and fail the comparison.
    builder.Build(world, view, list);
    EXPECT_EQ(engine::SvgWriter::ToString(list), first);
}

// Draw list rectangles count y upwards from the bottom, SVG counts it downwards from the top, so
// each y is flipped against the screen height of 100. The box from y = 20 to 60 gets its SVG top
// at 100 - 60 = 40.
TEST(SvgWriterTest, WritesEachItemInOrderWithItsPassAndObject) {
    World world;
    SceneObject& zone = world.CreateObject("Zone");
    DrawList list;
    list.screenSize = {200, 100};
    list.background = {0, 0, 0, 1};
    // Pass and shape are left at their defaults, world and rectangle. Each item is filled in
    // completely before the next Add, so nothing here depends on an earlier reference outliving a
    // later Add.
    DrawItem& box = list.Add();
    box.rect = {{10, 20}, {30, 40}};
    // The half alpha is written as fill-opacity; the opaque items carry no such attribute.
    box.color = {1, 0, 0, 0.5f};
    // Only this item has a source, so only its element gets a data-object attribute.
    box.source = &zone;
    DrawItem& dot = list.Add();
    dot.shape = DrawShape::Ellipse;
    dot.rect = {{0, 0}, {20, 10}};
    DrawItem& sprite = list.Add();
    sprite.shape = DrawShape::Sprite;
    // This item is of a later pass than the text added after it, yet it is written first: the
    // writer keeps the list's order and does not sort by pass.
    sprite.pass = DrawPass::AfterInterface;
    sprite.rect = {{100, 0}, {50, 50}};
    // The angle brackets must come out as entities, or the attribute would break the XML.
    sprite.text = "robot<1>";
    DrawItem& text = list.Add();
    text.shape = DrawShape::Text;
    text.pass = DrawPass::Interface;
    text.rect = {{0, 50}, {200, 50}};
    text.fontSize = 20;
    // The newline splits the text into two tspan elements, and the ampersand has to be escaped.
    text.text = "Speed lvl: 2\nIncome: 5 & up";
    EXPECT_EQ(
        engine::SvgWriter::ToString(list),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200.0\" height=\"100.0\" viewBox=\"0 0 200.0 "
        "100.0\">\n"
        "<rect x=\"0\" y=\"0\" width=\"200.0\" height=\"100.0\" fill=\"rgb(0,0,0)\"/>\n"
        "<rect data-pass=\"world\" data-object=\"Zone\" x=\"10.0\" y=\"40.0\" width=\"30.0\" "
        "height=\"40.0\" fill=\"rgb(255,0,0)\" fill-opacity=\"0.5\"/>\n"
        "<ellipse data-pass=\"world\" cx=\"10.0\" cy=\"95.0\" rx=\"10.0\" ry=\"5.0\" "
        "fill=\"rgb(255,255,255)\"/>\n"
        "<rect data-pass=\"after-interface\" data-sprite=\"robot&lt;1&gt;\" x=\"100.0\" y=\"50.0\" "
        "width=\"50.0\" height=\"50.0\" rx=\"10.0\" fill=\"rgb(255,255,255)\" stroke=\"rgb(40,40,40)\" "
        "stroke-width=\"1.5\"/>\n"
        "<text data-pass=\"interface\" x=\"100.0\" y=\"13.0\" font-family=\"sans-serif\" "
        "font-size=\"20.0\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"rgb(255,255,255)\">"
        "<tspan x=\"100.0\" y=\"13.0\">Speed lvl: 2</tspan><tspan x=\"100.0\" y=\"37.0\">Income: 5 &amp; "
        "up</tspan></text>\n"
        "</svg>\n");
}

} // namespace

// What the player sees comes from the main camera: its pose, size and screen, its background, and
// the layers it names to draw after the interface; a scene without a camera is framed whole.
TEST(DrawListTest, TheMainCameraGivesTheViewAndItsLayersDrawnAfterTheInterface) {
    // The component types have to be registered before LoadText can turn the "type" names of the
    // scene into components.
    engine::RegisterWorldTypes();
    engine::RegisterVisualTypes();
    World world;
    engine::AssetLibrary assets;
    engine::SceneLoader::LoadText(world, assets, R"({"layers": ["Tutorial"], "objects": [
        {"name": "Eye", "position": [3, 20, 1], "rotation": [90, 0, 0], "components": [{"type": "Camera",
         "fields": {"orthographicSize": 4, "screenSize": [800, 1600], "backgroundColor": [0, 0, 1, 1],
                    "layersDrawnAfterInterface": ["Tutorial"]}}]},
        {"name": "Hint", "layer": "Tutorial", "position": [4, 0, 2],
         "components": [{"type": "Renderer", "fields": {"size": [1, 1]}}]},
        {"name": "Shed", "position": [2, 0, 0], "components": [{"type": "Renderer", "fields": {"size": [1, 1]}}]}
    ]})",
                                  "camera.json");
    // Runs one frame without letting time pass, so the loaded camera has been through its hooks
    // before it is looked up and dereferenced.
    world.Step(0.0f);
    const engine::Camera& camera = *engine::Camera::main(world);
    // The size passed in is only a fallback: the camera names its own screen of 800 by 1600, and
    // that one must win.
    const engine::View view = engine::DrawListBuilder::MainView(world, {1080, 1920});
    EXPECT_EQ(view.screenSize, glm::vec2(800, 1600));
    EXPECT_EQ(view.background, (engine::Color{0, 0, 1, 1}));
    // The camera shows 8 units over 1600 pixels, so 200 per unit. The points are one inside the
    // picture, one 10 units to the left and so far off the screen, and one straight below the
    // camera; the second shows that neither mapping clamps.
    for (const glm::vec3 p : {glm::vec3(4, 0, 2), glm::vec3(-7, 1, 3.5f), glm::vec3(3, 0, 1)}) {
        const glm::vec3 expected = camera.WorldToScreenPoint(p);
        EXPECT_NEAR(view.WorldToScreen(p).x, expected.x, 1e-3);
        EXPECT_NEAR(view.WorldToScreen(p).y, expected.y, 1e-3);
    }
    DrawList list;
    engine::DrawListBuilder().Build(world, view, list);
    std::vector<std::string> order;
    for (const DrawItem& item : list)
        order.push_back(Describe(item));
    // Hint stands before Shed in the scene text, so its place at the end comes from its layer and
    // not from load order.
    EXPECT_THAT(order, ::testing::ElementsAre("world rect Shed", "after rect Hint"));

    World bare;
    SceneObject& lone = bare.CreateObject("Lone");
    AddShape(lone, {5, 0, 5}, {2, 2});
    // Without a camera the passed size is used, and the view is fitted to the content: the only
    // object, at x = 5, lands in the middle of 1080 pixels.
    const engine::View framed = engine::DrawListBuilder::MainView(bare, {1080, 1920});
    EXPECT_NEAR(framed.WorldToScreen({5, 0, 5}).x, 540, 1e-3);
}

// The scene declares no layers, so the misspelt name cannot resolve. The load has to throw instead
// of leaving the camera with a layer that matches nothing.
TEST(DrawListTest, ACameraNamingAnUnknownLayerIsRefusedAtLoad) {
    engine::RegisterWorldTypes();
    World world;
    engine::AssetLibrary assets;
    try {
        engine::SceneLoader::LoadText(world, assets, R"({"layers": [], "objects": [{"name": "Eye",
            "components": [{"type": "Camera", "fields": {"layersDrawnAfterInterface": ["Tutorail"]}}]}]})",
                                      "typo.json");
        // Reached only if LoadText returns normally. Any exception other than LoadError would
        // escape the handler and fail the test too.
        FAIL() << "loaded";
    } catch (const engine::LoadError& e) {
        // The message must lead the scene's author to the spot: the file, the field and the name
        // that was not found. The words between them are left open.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("typo.json"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("layersDrawnAfterInterface"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("unknown layer 'Tutorail'"));
    }
}

namespace {

TEST(DrawListTest, ARendererJoinsOrLeavesTheWorldsDrawingAsACanvasAboveItComesOrGoes) {
    World world;
    SceneObject& panel = world.CreateObject("Panel");
    SceneObject& icon = world.CreateObject("Icon", &panel.transform());
    AddShape(icon, {0, 0, 0}, {1, 1});
    // Counts the icon's items in the world pass with a new builder and list on each call, so a
    // change of hierarchy has to show at once, without a frame in between and without help from an
    // earlier build.
    auto worldItems = [&] {
        DrawList list;
        engine::DrawListBuilder().Build(world, TopDown(), list);
        int n = 0;
        for (const DrawItem& item : list)
            n += item.source == &icon && item.pass == DrawPass::World;
        return n;
    };
    EXPECT_EQ(worldItems(), 1);
    // The canvas goes onto the parent, not the icon, so the renderer has to notice a change above
    // itself.
    auto& canvas = panel.AddComponent<engine::Canvas>();
    EXPECT_EQ(worldItems(), 0) << "under a canvas now";
    icon.transform().SetParent(nullptr);
    EXPECT_EQ(worldItems(), 1) << "moved out from under it";
    icon.transform().SetParent(&panel.transform());
    EXPECT_EQ(worldItems(), 0);
    // Destruction takes effect at the end of a frame, so the Step that follows is needed before
    // the icon can count as a world object again.
    world.Destroy(canvas);
    world.Step(0.1f);
    EXPECT_EQ(worldItems(), 1) << "its canvas gone";
}

} // namespace
