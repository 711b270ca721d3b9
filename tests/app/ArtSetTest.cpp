// The default scene's pictures: every robot level and every workshop kind draws differently, a
// hauler's wheels turn only while it walks, a rubbish pile's picture shrinks as it is cleaned, and
// the loaders' paths lie along their routes while their loaders show.
#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/draw/ArtPainter.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/ui/Image.h"
#include "production/Loader.h"
#include "production/LoaderPaths.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/Robot.h"
#include "robots/RobotInfo.h"
#include "robots/Rubbish.h"
#include "robots/RubbishLook.h"
#include "tests/support/GameWorldFixture.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupUpgrades.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Gives each test its own load of the real main scene, so the object names and counts used below
// are tied to that scene file.
class ArtSetTest : public GameWorldFixture {
protected:
    void SetUp() override {
        // The base comes first, as the world and the assets used next belong to it.
        GameWorldFixture::SetUp();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        // One frame is run before each test, so the tests look at a scene that has started and not
        // one merely loaded.
        world->Step(1.0f / 60.0f);
    }

    // What a renderer's picture draws, at rest, as text: every item's shape, colour and place in
    // a 100-pixel box. Two pictures that draw alike give the same text.
    static std::string Drawing(const engine::Renderer& r) {
        // ASSERT_NE would return without a value, which a function returning a string cannot do;
        // so the failure is noted here and the null is handled by the return below.
        EXPECT_NE(r.art.get(), nullptr) << r.sceneObject().path() << " has no picture";
        if (!r.art)
            return {};
        engine::DrawList list;
        engine::ArtPainter::Paint(*r.art, {0, 0}, {100, 100}, r.color, {}, engine::DrawPass::World,
                                  &r.sceneObject(), list);
        // Colours are rounded to 0 to 255 and places to whole pixels, so tiny differences do not
        // count. An item's size is not written: two drawings must differ in shape, colour, corner,
        // text or number of items to be told apart.
        std::ostringstream out;
        for (const engine::DrawItem& item : list)
            out << static_cast<int>(item.shape) << " " << std::lround(item.color.r * 255) << ","
                << std::lround(item.color.g * 255) << "," << std::lround(item.color.b * 255) << " "
                << std::lround(item.rect.min.x) << "," << std::lround(item.rect.min.y) << " " << item.text
                << ";";
        return out.str();
    }
};

TEST_F(ArtSetTest, EachRobotLevelAndEachWorkshopKindDrawsDifferently) {
    const auto* levels = assets.Find<RobotInfo>("RobotLevels");
    ASSERT_NE(levels, nullptr);
    std::set<std::string> robots;
    for (int level = 1; level <= RobotInfo::MAX_LEVEL; ++level) {
        const engine::SceneObject* skin = levels->GetLevelInfo(level).skin.get();
        ASSERT_NE(skin, nullptr) << "level " << level << " has no look";
        const auto* renderer = skin->GetComponent<engine::Renderer>();
        ASSERT_NE(renderer, nullptr);
        const std::string drawing = Drawing(*renderer);
        // An item ends with a space, its text and a semicolon, so the search for " 1;" finds a
        // badge of exactly 1 and not one of 11.
        EXPECT_NE(drawing.find(" " + std::to_string(level) + ";"), std::string::npos)
            << "level " << level << "'s badge shows its number";
        robots.insert(drawing);
    }
    // The set drops equal drawings, so it has one entry per level only if no two levels look the
    // same.
    EXPECT_EQ(robots.size(), static_cast<std::size_t>(RobotInfo::MAX_LEVEL));

    std::map<std::string, std::string> byKind; // a workshop info's id -> its building's drawing
    std::set<std::string> drawings;
    for (const Workshop* workshop : world->FindObjectsOfType<Workshop>(true)) {
        // A site that is still to be built has its building in buildedVisual; a workshop without
        // one carries the picture itself.
        const engine::Transform* built = workshop->buildedVisual.get();
        const auto* renderer =
            built ? built->GetComponent<engine::Renderer>() : workshop->GetComponent<engine::Renderer>();
        ASSERT_NE(renderer, nullptr) << workshop->sceneObject().path();
        // Several workshops may share an id: the map then keeps one drawing for the kind, while
        // the set gathers each different one.
        byKind[workshop->info->id] = Drawing(*renderer);
        drawings.insert(byKind[workshop->info->id]);
    }
    // Pins the number of kinds in the scene, so a new kind there needs a new number here.
    EXPECT_EQ(byKind.size(), 11u);
    // Fewer drawings than kinds means that two kinds look alike; more means that workshops of one
    // kind do not all draw the same.
    EXPECT_EQ(drawings.size(), byKind.size()) << "two workshop kinds share a building";
}

TEST_F(ArtSetTest, TheUpgradePopupShowsThePictureOfWhatItUpgrades) {
    auto* popup = world->FindObjectOfType<UIPopupUpgrades>(true);
    ASSERT_NE(popup, nullptr);
    Workshop& press = *world->Find("W1")->GetComponent<Workshop>();
    popup->Show(&press);
    // Compares addresses: the icon must use the very same picture object, not one that looks like
    // it. The three cases take it from the workshop itself, from its finished building and from a
    // loader's Body child.
    EXPECT_EQ(popup->imgIcon->art.get(), press.GetComponent<engine::Renderer>()->art.get());
    Workshop& site = *world->Find("WS3")->GetComponent<Workshop>();
    // The popup is shown again without being closed, so each call has to replace the former icon.
    popup->Show(&site);
    EXPECT_EQ(popup->imgIcon->art.get(), site.buildedVisual->GetComponent<engine::Renderer>()->art.get());
    popup->Show(world->Find("L2")->GetComponent<Loader>());
    EXPECT_EQ(popup->imgIcon->art.get(), world->Find("L2/Body")->GetComponent<engine::Renderer>()->art.get());
}

TEST_F(ArtSetTest, TheBuildPopupShowsTheBuildingEachSiteWillBecome) {
    auto* popup = world->FindObjectOfType<UIPopupBuild>(true);
    ASSERT_NE(popup, nullptr);
    std::set<const engine::VectorArt*> shown;
    for (const char* name : {"WS0", "WS3"}) {
        Workshop& site = *world->Find(name)->GetComponent<Workshop>();
        popup->Show(&site);
        const engine::VectorArt* art = popup->imgIcon->art.get();
        EXPECT_EQ(art, site.buildedVisual->GetComponent<engine::Renderer>()->art.get()) << name;
        // Needed beside the comparison above, which would also hold if both pictures were null.
        EXPECT_NE(art, nullptr) << name;
        shown.insert(art);
    }
    // Catches a popup that keeps its first picture, and also two sites that share one building.
    EXPECT_EQ(shown.size(), 2u) << "two sites showed one picture";
}

TEST_F(ArtSetTest, AHaulersWheelsTurnOnlyWhileItWalks) {
    const auto& body = *world->Find("L1/Body")->GetComponent<engine::Renderer>();
    ASSERT_NE(body.artAnimator(), nullptr);
    // Paints the body at a time given by the caller, not by the world's clock, so two moments can
    // be compared without running the frames between them. State 0 is standing and 1 is walking.
    auto wheels = [&](float state, double time) {
        engine::Animator& animator = *world->Find("L1")->GetComponent<engine::Animator>();
        animator.SetInteger("state", static_cast<int>(state));
        world->Step(0.0f); // the animator takes the parameter
        engine::DrawList list;
        engine::ArtPainter::Paint(*body.art, {0, 0}, {100, 100}, body.color, {time, time, &animator},
                                  engine::DrawPass::World, &body.sceneObject(), list);
        // Copied out, as the draw list ends with the call.
        std::vector<glm::vec2> points(list.points().begin(), list.points().end());
        return points;
    };
    EXPECT_EQ(wheels(0, 0.1), wheels(0, 0.2)) << "standing: the spokes stay";
    EXPECT_NE(wheels(1, 0.1), wheels(1, 0.2)) << "walking: the spokes turn";
    // The period is 0.4 seconds, so the wheels at 0.5 must look as they do at 0.1. The points are
    // compared with a tolerance, because the angles at the two times may be rounded differently.
    const auto turned = wheels(1, 0.1 + 0.4), start = wheels(1, 0.1);
    // Must hold before the loop, which reads both lists by one index.
    ASSERT_EQ(turned.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_NEAR(glm::distance(turned[i], start[i]), 0.0f, 1e-3f) << "a whole turn a period, point " << i;
}

TEST_F(ArtSetTest, ARubbishPileShrinksAsItIsCleaned) {
    Rubbish* pile = world->FindObjectOfType<Rubbish>();
    ASSERT_NE(pile, nullptr);
    const auto* renderer = pile->GetComponent<engine::Renderer>();
    // Copied by value, because the renderer's size changes as the pile is cleaned.
    const glm::vec2 full = renderer->size;
    pile->Clean(pile->capacity / 2);
    const glm::vec2 half = renderer->size;
    EXPECT_LT(half.x, full.x);
    // By area: half the pile left is about half the picture's area (with its floor of emptyShare).
    const float share = pile->GetComponent<RubbishLook>()->emptyShare;
    const float left = pile->cleanProgressNormalized();
    // The area goes in a straight line from share squared, with nothing left, to 1 for a full
    // pile. With a share of 0.4 and half left it is 0.16 + 0.84 * 0.5 = 0.58 of the full area.
    EXPECT_NEAR(half.x * half.y / (full.x * full.y), share * share + (1 - share * share) * left, 1e-4f);
    // Stops short of the whole capacity, so something is left of the pile and its picture must
    // still be larger than the floor checked below.
    pile->Clean(pile->capacity / 2 - 1);
    EXPECT_LT(renderer->size.x, half.x);
    EXPECT_GT(renderer->size.x, full.x * share);
}

TEST_F(ArtSetTest, APathOfTilesLiesAlongEachLoadersRouteWhileTheLoaderShows) {
    const auto* paths = world->FindObjectOfType<LoaderPaths>();
    ASSERT_NE(paths, nullptr);
    const Loader& loader = *world->Find("L2")->GetComponent<Loader>();
    const std::vector<glm::vec3> route = LoaderPaths::RouteOf(loader);
    ASSERT_GE(route.size(), 3u); // parking, the zone it loads at, the zone it unloads at
    const engine::SceneObject* group = world->Find("Paths/L2");
    ASSERT_NE(group, nullptr);
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        length += glm::distance(route[i], route[i + 1]);
    const auto& tiles = group->transform().children();
    // A tile at the start and one after each whole spacing: a route of 10 with a spacing of 0.75
    // has room for 13 gaps and so needs 14 tiles.
    EXPECT_EQ(tiles.size(), static_cast<std::size_t>(std::floor(length / paths->spacing)) + 1);
    // Every tile lies on the walked line, under the things that stand on it.
    for (const engine::Transform* tile : tiles) {
        const glm::vec3 p = tile->position();
        // Starts above any distance in the scene, so the first leg replaces it.
        float nearest = 1e9f;
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            const glm::vec3 a = route[i], b = route[i + 1], ab = b - a;
            // Finds the closest point on a leg by projection, clamped so that it stays between the
            // ends: from x = 0 to 4, a tile at x = 1 gives t = 4 / 16 = 0.25. Two successive route
            // points must not coincide, or this divides by zero. The tile is raised to the leg's
            // height first, so its lower position does not count as distance.
            const float t =
                glm::clamp(glm::dot(glm::vec3(p.x, a.y, p.z) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::distance(glm::vec3(p.x, a.y, p.z), a + ab * t));
        }
        // One near leg is enough, since a tile belongs to a single stretch of the route.
        EXPECT_LT(nearest, 1e-3f);
        EXPECT_LT(p.y, loader.transform().position().y);
    }
    world->Find("L2")->SetActive(false);
    // The group follows its loader during a step, so the check has to wait for one after each
    // change.
    world->Step(1.0f / 60.0f);
    EXPECT_FALSE(group->activeSelf());
    world->Find("L2")->SetActive(true);
    world->Step(1.0f / 60.0f);
    // Showing the loader again must bring back the same group, as the pointer was taken before it
    // was hidden.
    EXPECT_TRUE(group->activeSelf());
}

} // namespace
