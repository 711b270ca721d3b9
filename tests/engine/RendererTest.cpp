/*
 * Checks that renderers draw on shared materials but change only copies of their own. The fixture
 * registers the visual types and puts two materials into an asset library; renderers then refer to
 * them through sharedMaterials, and materials() hands out the copies. One test changes copies and
 * shared entries by hand, the other loads a renderer from scene text.
 */
#include "engine/Renderer.h"
#include "engine/AssetLibrary.h"
#include "engine/Material.h"
#include "engine/SceneLoader.h"
#include "engine/VisualTypes.h"
#include "engine/World.h"

#include <gtest/gtest.h>

namespace {

using engine::AssetLibrary;
using engine::Material;
using engine::Renderer;
using engine::World;

class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        engine::RegisterVisualTypes();
        belt = &assets.Add("Belt", std::make_unique<Material>());
        belt->texture = "belt";
        belt->mainTextureOffset = {0.25f, 0.0f};
        frame = &assets.Add("Frame", std::make_unique<Material>());
    }
    Renderer& MakeRenderer(const std::string& name) {
        // The list is filled inside the callback given to AddComponentWith; the order makes index
        // 0 the frame and index 1 the belt in the tests below.
        return world.CreateObject(name).AddComponentWith<Renderer>([&](Renderer& r) {
            r.sharedMaterials = {frame, belt};
        });
    }

    // Declared before world, so it is destroyed after it, and the raw material pointers below
    // refer to objects added to this library.
    AssetLibrary assets;
    World world;
    Material* belt = nullptr;
    Material* frame = nullptr;
};

TEST_F(RendererTest, EachRendererScrollsItsOwnCopyOfASharedMaterial) {
    Renderer& a = MakeRenderer("A");
    Renderer& b = MakeRenderer("B");
    Material* aBelt = a.materials()[1];
    ASSERT_NE(aBelt, nullptr);
    EXPECT_EQ(aBelt->name(), "Belt (Instance)");
    EXPECT_EQ(aBelt->texture, "belt");
    EXPECT_EQ(aBelt->mainTextureOffset, glm::vec2(0.25f, 0.0f));

    aBelt->mainTextureOffset.y = 0.5f;
    EXPECT_EQ(a.materials()[1], aBelt); // one copy, kept
    EXPECT_EQ(a.materials()[1]->mainTextureOffset.y, 0.5f);
    EXPECT_EQ(b.materials()[1]->mainTextureOffset.y, 0.0f);
    EXPECT_EQ(belt->mainTextureOffset.y, 0.0f);
    EXPECT_EQ(a.sharedMaterial(), frame);
    EXPECT_EQ(a.material(), a.materials()[0]);
    EXPECT_EQ(a.material()->name(), "Frame (Instance)");

    // A replaced shared entry gets a fresh copy; an instantiated object starts from the shared ones.
    a.sharedMaterials[0] = belt;
    EXPECT_EQ(a.material()->name(), "Belt (Instance)");
    EXPECT_EQ(a.material()->mainTextureOffset.y, 0.0f);
    EXPECT_EQ(a.materials()[1], aBelt);
    Renderer* copy = world.Instantiate(b.sceneObject()).GetComponent<Renderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->materials()[1]->mainTextureOffset.y, 0.0f);
    EXPECT_NE(copy->materials()[1], b.materials()[1]);

    // With no shared materials both getters must give null rather than reach into an empty list.
    Renderer& none = world.CreateObject("None").AddComponent<Renderer>();
    EXPECT_EQ(none.sharedMaterial(), nullptr);
    EXPECT_EQ(none.material(), nullptr);
}

TEST_F(RendererTest, LoadsFromASceneWithItsMaterialsAndLook) {
    // "Grass" is defined in the text itself, while "Belt" is found in the library filled by SetUp,
    // so one list mixes both sources.
    engine::SceneLoader::LoadText(world, assets, R"({
        "assets": [{"id": "Grass", "type": "Material",
                    "fields": {"color": [0, 1, 0], "texture": "grass", "mainTextureOffset": [0, 0.5]}}],
        "objects": [{"name": "Tile", "components": [{"type": "Renderer",
                     "fields": {"sharedMaterials": ["Grass", "Belt"], "size": [2, 3],
                                "label": "Field", "color": [1, 0, 0, 0.5]}}]}]
    })",
                                  "tile.json");
    Renderer* r = world.Find("Tile")->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    // The text sets no shape, so this is the default value.
    EXPECT_EQ(r->shape, "quad");
    EXPECT_EQ(r->size, glm::vec2(2, 3));
    EXPECT_EQ(r->label, "Field");
    EXPECT_EQ(r->color.a, 0.5f);
    ASSERT_EQ(r->materials().size(), 2u);
    EXPECT_EQ(r->material()->name(), "Grass (Instance)");
    EXPECT_EQ(r->material()->color.r, 0.0f);
    EXPECT_EQ(r->material()->mainTextureOffset.y, 0.5f);
    EXPECT_EQ(r->materials()[1]->name(), "Belt (Instance)");
}

} // namespace
