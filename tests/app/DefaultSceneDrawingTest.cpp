// What a player sees of the default scene after ten seconds of play: every zone, workshop and
// loader drawn (with the labels of zones and workshops) inside the screen, cargo on the pads and
// the workshops' production bars following their cycles.
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "production/ProductionHooks.h"
#include "ui/UIWidgetBuildPrice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace {

// Both tests run the same path: the scene file is loaded into a new world, Step advances it, a
// view fitted to a 1080 x 1920 screen turns it into a draw list, and the checks pick items from
// that list by source, shape and pixel rectangle. The preferences, the Bank and the production
// hooks are reached through static calls, so each test sets them up before its world exists. The
// world lives in an inner block, so it is gone before the Bank is reset and the preferences
// pointer is cleared.
TEST(DefaultSceneDrawingTest, AfterTenSecondsZonesWorkshopsLoadersAndLabelsAreOnScreen) {
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    // A fixed seed makes random draws the same on every run.
    engine::Random::Seed(1);
    Bank::ResetInstance();
    ProductionHooks::Reset();
    {
        engine::World world;
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadFile(world, assets, IDLE_ASSETS "/main_scene.json");
        // 600 frames of 1/60 s make the ten seconds.
        for (int frame = 0; frame < 600; ++frame)
            world.Step(1.0f / 60.0f);

        // The player looks through the scene's camera rig; the whole map framed shows every piece.
        const engine::Camera* camera = engine::Camera::main(world);
        ASSERT_NE(camera, nullptr);
        // Only the size is compared, so a 1 x 1 screen will do here.
        EXPECT_EQ(engine::DrawListBuilder::MainView(world, {1, 1}).orthographicSize,
                  camera->orthographicSize);
        const engine::View view = engine::DrawListBuilder::FitView(world, {1080, 1920});
        engine::EventSystem::Of(world).SetView(view);
        engine::DrawList list;
        engine::DrawListBuilder().Build(world, view, list);

        std::set<std::string> labels;
        // Sets of addresses count objects, not items: the crates share one name, and an object
        // drawn as several items still counts once.
        std::set<const engine::SceneObject*> crates, drawn;
        for (const engine::DrawItem& item : list) {
            EXPECT_GE(item.rect.min.x, 0.0f) << item.text;
            EXPECT_GE(item.rect.min.y, 0.0f) << item.text;
            EXPECT_LE(item.rect.max().x, 1080.0f) << item.text;
            EXPECT_LE(item.rect.max().y, 1920.0f) << item.text;
            if (item.shape == engine::DrawShape::Text)
                labels.insert(item.text);
            if (item.source && item.source->name() == "Crate")
                crates.insert(item.source);
            // Items without a source put a null in this set, which is why the search below tests
            // the pointer first.
            drawn.insert(item.source);
        }
        // A superset check lets the scene draw other texts as well.
        EXPECT_THAT(labels, ::testing::IsSupersetOf({"Source", "Press in", "Press out", "Sorter in", "Store",
                                                     "Press", "Sorter", "P"}));
        EXPECT_GE(crates.size(), 3u);
        for (const char* loader : {"L1/Body", "L2/Body"})
            EXPECT_TRUE(drawn.count(world.Find(loader))) << loader;
        // The first robot is dressed in its level's skin, though the scene places it without one.
        const engine::SceneObject* look = world.Find("Robot1/Visual");
        ASSERT_NE(look, nullptr);
        // The skin counts as drawn when some drawn object is a direct child of Robot1/Visual;
        // Visual itself or a deeper descendant would not match.
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [look](const engine::SceneObject* source) {
            return source && source->transform().parent() == &look->transform();
        }));

        // The production bar is drawn as far across as its workshop's cycle has come.
        const auto* fill = world.Find("W1/Bar/Fill")->GetComponent<engine::Image>();
        const auto back = world.Find("W1/Bar/Back")->GetComponent<engine::RectTransform>()->worldRect();
        for (const engine::DrawItem& item : list) {
            if (item.source == &fill->sceneObject()) {
                // The back's width is in world units, so it is scaled to pixels: a fill of 0.25
                // over a back 2 units wide at 50 pixels per unit must be 25 pixels wide.
                EXPECT_NEAR(item.rect.size.x, fill->fillAmount() * back.size.x * view.pixelsPerUnit(), 0.01f);
            }
        }
        // Strictly between empty and full, so the width above was compared in the middle of a
        // cycle.
        EXPECT_GT(fill->fillAmount(), 0.0f);
        EXPECT_LT(fill->fillAmount(), 1.0f);
        EXPECT_NE(engine::SvgWriter::ToString(list).find("data-object=\"W2/Bar/Fill\""), std::string::npos);
    }
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);
}

// A site's price of any length keeps its coin just before its first letter, the two centred
// together over the site.
TEST(DefaultSceneDrawingTest, ASitesCoinStaysBeforeItsPriceWhateverItsLength) {
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    engine::Random::Seed(1);
    Bank::ResetInstance();
    ProductionHooks::Reset();
    {
        engine::World world;
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadFile(world, assets, IDLE_ASSETS "/main_scene.json");
        world.Step(1.0f / 60.0f);
        engine::SceneObject* price = world.Find("WS0/Price");
        ASSERT_NE(price, nullptr);
        // Switched on by hand, so the test does not depend on the scene showing this price.
        price->SetActive(true);
        auto* widget = price->GetComponent<UIWidgetBuildPrice>();
        ASSERT_NE(widget, nullptr);
        const engine::SceneObject* coin = world.Find("WS0/Price/Coin");
        const engine::SceneObject* text = world.Find("WS0/Price/Text");
        const engine::View view = engine::DrawListBuilder::FitView(world, {1080, 1920});
        for (const char* shown : {"500", "4 Thousands", "25.5 Millions"}) {
            widget->UpdatePrice(shown);
            // The new text gets one frame before it is measured.
            world.Step(1.0f / 60.0f);
            engine::DrawList list;
            engine::DrawListBuilder().Build(world, view, list);
            // The bounds start inverted and grow over every item of the coin; if none is drawn,
            // left stays above right and the assertion below stops the test.
            float coinLeft = 1e9f, coinRight = -1e9f;
            std::optional<engine::Rect> words;
            for (const engine::DrawItem& item : list) {
                if (item.source == coin) {
                    coinLeft = std::min(coinLeft, item.rect.min.x);
                    coinRight = std::max(coinRight, item.rect.max().x);
                }
                if (item.source == text && item.shape == engine::DrawShape::Text)
                    words = item.box;
            }
            ASSERT_TRUE(words) << shown;
            ASSERT_LT(coinLeft, coinRight) << shown;
            EXPECT_LT(coinRight, words->min.x) << shown;
            const float site = view.WorldToScreen(price->transform().position()).x;
            // The middle of the pair may miss the site by a tenth of the pair's width: a pair from
            // 500 to 600 has its middle at 550, so the site must lie within 10 pixels of that.
            EXPECT_NEAR((coinLeft + words->max().x) * 0.5f, site, 0.1f * (words->max().x - coinLeft))
                << shown;
        }
    }
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);
}

} // namespace
