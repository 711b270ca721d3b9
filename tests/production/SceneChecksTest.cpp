// Content the game cannot run with is refused when the scene loads, with the one message naming
// the file, the object or asset and the field, and nothing of the scene is kept.
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using testing::HasSubstr;

// Builds the JSON of one scene object whose first component is a saving CargoZone; Fields() relies
// on that position when it reads components[0]. The zone pools 3 items of the template 'Crate', so
// a scene using it must define that template.
Json Zone(const std::string& name, const std::string& id, int slots) {
    // Made an array explicitly because a default Json is null: with slots 0, as in the pool total
    // case, the loop adds nothing and the object would otherwise carry a null children member.
    Json children = Json::array();
    // Slots are named Slot0, Slot1 and so on, so a count of 3 ends at Slot2.
    for (int i = 0; i < slots; ++i)
        children.push_back({{"name", "Slot" + std::to_string(i)}, {"components", {{{"type", "CargoSlot"}}}}});
    return {
        {"name", name},
        {"components",
         {{{"type", "CargoZone"},
           {"fields", {{"_id", id}, {"saveState", true}, {"cargoTemplates", {"Crate"}}, {"poolCount", 3}}}}}},
        {"children", children}};
}

// Each check takes a fresh valid scene, changes it through Fields() or directly, and passes it to
// Refusal(), which turns the outcome of the load into a string to compare.
class SceneChecksTest : public testing::Test {
protected:
    // Returns a new valid scene on each call, so a test may change its copy freely. W1In is placed
    // before W1Out, which is why the duplicate id case expects W1Out to be blamed and W1In to be
    // named as the earlier user.
    static Json Scene() {
        Json scene = Json::parse(R"({
          "assets": [
            {"id": "Blocks", "type": "UpgradeBlocksConfig", "fields": {"upgradeBlocks": [{"firstLevel": 1, "lastLevel": 10, "multipliyer": 1}]}},
            {"id": "W1Info", "type": "WorkshopInfo", "fields": {"id": "w1", "incomeBase": {"value": 10, "order": 0}, "upgradePriceBase": {"value": 100, "order": 0}, "periodBase": 3, "speedUpgradeBlocks": "Blocks", "incomeUpgradeBlocks": "Blocks"}},
            {"id": "W2Info", "type": "WorkshopInfo", "fields": {"id": "w2", "periodBase": 2}},
            {"id": "L1Info", "type": "LoaderInfo", "fields": {"id": "l1", "speedBase": 5, "capacityBase": 1, "capacityMax": 3, "speedUpgradeBlocks": "Blocks"}}
          ],
          "templates": [{"id": "Crate", "object": {"name": "Crate", "components": [{"type": "Cargo"}]}}],
          "objects": []
        })");
        // A reference into the scene, so the pushes below fill it in place. An ordered_json object
        // keeps its members in a vector, so adding a top-level key while this reference is in use
        // could leave it dangling.
        Json& objects = scene["objects"];
        objects.push_back(Zone("Source", "source", 3));
        objects.push_back(Zone("W1In", "w1_in", 3));
        objects.push_back(Zone("W1Out", "w1_out", 3));
        objects.push_back(Json::parse(
            R"({"name": "W1", "components": [{"type": "Workshop", "fields": {"info": "W1Info", "loadingZone": "W1In", "unloadingZone": "W1Out"}}]})"));
        objects.push_back(Json::parse(
            R"({"name": "L1", "components": [{"type": "Loader", "fields": {"info": "L1Info", "zoneFrom": "Source", "zoneTo": "W1In"}}]})"));
        return scene;
    }
    // Finds an asset by id first, then an object by name, and returns a reference through which
    // the caller edits the scene. For an object it reaches the first component only. Templates are
    // not searched, so the tests index them directly.
    static Json& Fields(Json& scene, const std::string& id) {
        for (Json& a : scene["assets"])
            if (a["id"] == id)
                return a["fields"];
        for (Json& o : scene["objects"])
            if (o["name"] == id)
                return o["components"][0]["fields"];
        // An unknown name ends the test with an exception, so a misspelt id cannot pass for an
        // edit that had no effect.
        throw std::logic_error("no " + id);
    }
    // The refusal's message, after checking that nothing of the scene was kept.
    static std::string Refusal(const Json& scene) {
        // A new world and library for each call start empty, so counts of zero after a refusal
        // mean that the failed load left nothing behind.
        engine::World world;
        engine::AssetLibrary assets;
        try {
            // The scene goes in as text together with the file name that the expected messages
            // begin with.
            engine::SceneLoader::LoadText(world, assets, scene.dump(), "level.json");
        } catch (const engine::LoadError& e) {
            // EXPECT is used because the ASSERT macros return without a value and so do not
            // compile in a function that returns a string.
            EXPECT_EQ(world.objectCount(), 0u);
            EXPECT_EQ(assets.size(), 0u);
            return e.what();
        }
        // Stands for a load without LoadError. A spoiled scene that loads after all fails its
        // comparison with this text, while an exception of another type leaves the function and
        // fails the test.
        return "(loaded)";
    }
};

TEST_F(SceneChecksTest, TheValidSceneLoads) {
    // The baseline for the table below: only if the unchanged scene loads can a refusal be put
    // down to the one edit a case makes.
    EXPECT_EQ(Refusal(Scene()), "(loaded)");
}

TEST_F(SceneChecksTest, ValuesTheGameCannotRunWithAreRefusedAtLoad) {
    struct Case {
        const char* name;
        // Edits the scene in place, before it is turned into text for the loader.
        std::function<void(Json&)> spoil;
        // Compared as a substring, so a case may give the whole message or just the part that
        // matters to it.
        std::string message;
    };
    const std::vector<Case> cases = {
        {"two saving zones with one id", [](Json& s) { Fields(s, "W1Out")["_id"] = "w1_in"; },
         "level.json: object 'W1Out', component 'CargoZone', field '_id': duplicate saving cargo zone id "
         "'w1_in' "
         "(already used by object 'W1In')"},
        {"two workshop infos with one id", [](Json& s) { Fields(s, "W2Info")["id"] = "w1"; },
         "level.json: asset 'W2Info', field 'id': duplicate workshop info id 'w1' (already used by asset "
         "'W1Info')"},
        {"period 0", [](Json& s) { Fields(s, "W1Info")["periodBase"] = 0; },
         "level.json: asset 'W1Info', field 'periodBase': must be above 0"},
        {"negative period", [](Json& s) { Fields(s, "W1Info")["periodBase"] = -0.5; },
         "asset 'W1Info', field 'periodBase': must be above 0"},
        {"speed 0", [](Json& s) { Fields(s, "L1Info")["speedBase"] = 0; },
         "level.json: asset 'L1Info', field 'speedBase': must be above 0"},
        {"capacity 0", [](Json& s) { Fields(s, "L1Info")["capacityBase"] = 0; },
         "level.json: asset 'L1Info', field 'capacityBase': must be at least 1"},
        {"capacityMax at the top of int", [](Json& s) { Fields(s, "L1Info")["capacityMax"] = 2147483647; },
         "level.json: asset 'L1Info': LoaderInfo l1: capacityLevelPrices needs 2147483648 entries"},
        {"negative income",
         [](Json& s) {
             // Replaces the whole value and order pair, with the sign carried by the value.
             Fields(s, "W1Info")["incomeBase"] = {{"value", -10}, {"order", 0}};
         },
         "level.json: asset 'W1Info', field 'incomeBase': must not be negative"},
        {"negative price",
         [](Json& s) {
             Fields(s, "W1Info")["upgradePriceBase"] = {{"value", -1}, {"order", 2}};
         },
         "level.json: asset 'W1Info', field 'upgradePriceBase': must not be negative"},
        {"negative capacity price",
         [](Json& s) {
             // Four entries for a capacityMax of 3, one more than the maximum, in step with the
             // case above that expects 2147483648 entries for 2147483647. The bad price sits at
             // index 1, which the message has to name.
             Fields(s, "L1Info")["capacityLevelPrices"] = Json::array({{{"value", 1}, {"order", 0}},
                                                                       {{"value", -1}, {"order", 0}},
                                                                       {{"value", 1}, {"order", 0}},
                                                                       {{"value", 1}, {"order", 0}}});
         },
         "level.json: asset 'L1Info', field 'capacityLevelPrices[1]': must not be negative"},
        {"negative pool count", [](Json& s) { Fields(s, "W1In")["poolCount"] = -1; },
         "level.json: object 'W1In', component 'CargoZone', field 'poolCount': must be from 0 to 10000"},
        {"a pool beyond 10000 items", [](Json& s) { Fields(s, "W1In")["poolCount"] = 10001; },
         "field 'poolCount': must be from 0 to 10000"},
        {"pools beyond 100000 objects",
         [](Json& s) {
             // Eleven pools of 10000 make 110000 objects, over the limit of 100000, while each
             // pool stays at the highest count allowed for one zone. The zones save their state,
             // so each needs its own id or the duplicate id check could refuse the scene instead.
             for (int i = 0; i < 11; ++i) {
                 Json zone = Zone("Big" + std::to_string(i), "big" + std::to_string(i), 0);
                 zone["components"][0]["fields"]["poolCount"] = 10000;
                 s["objects"].push_back(zone);
             }
         },
         "level.json: the scene and its pools would hold more than 100000 objects"},
        {"no upgrade blocks", [](Json& s) { Fields(s, "Blocks")["upgradeBlocks"] = Json::array(); },
         "level.json: asset 'Blocks', field 'upgradeBlocks': needs at least one block"},
        {"an inverted upgrade block",
         [](Json& s) { Fields(s, "Blocks")["upgradeBlocks"][0]["lastLevel"] = 0; },
         "level.json: asset 'Blocks', field 'upgradeBlocks[0].lastLevel': must not be below firstLevel"},
        {"a workshop without info", [](Json& s) { Fields(s, "W1").erase("info"); },
         "level.json: object 'W1', component 'Workshop', field 'info': a reference is required here"},
        {"a workshop without loading zone", [](Json& s) { Fields(s, "W1")["loadingZone"] = nullptr; },
         "level.json: object 'W1', component 'Workshop', field 'loadingZone': a reference is required here"},
        {"a loader without its zone", [](Json& s) { Fields(s, "L1").erase("zoneTo"); },
         "level.json: object 'L1', component 'Loader', field 'zoneTo': a reference is required here"},
        {"a template that pools itself",
         [](Json& s) {
             // Crate gets a zone that pools Crate, so making one would make another inside it. No
             // poolCount is given here; with a poolCount of 0 the same loop is accepted, as the
             // last test shows.
             s["templates"][0]["object"]["components"].push_back(
                 {{"type", "CargoZone"}, {"fields", {{"saveState", false}, {"cargoTemplates", {"Crate"}}}}});
         },
         "level.json: template 'Crate', object 'Crate', component 'CargoZone', field 'cargoTemplates[0]': "
         "template 'Crate' would copy itself without end"},
        {"templates that pool each other",
         [](Json& s) {
             // Box holds a zone that pools Crate, and the next step makes Crate pool Box, which
             // closes a loop of two. The expected text leaves out which of the two templates is
             // reported.
             s["templates"].push_back(Json::parse(
                 R"({"id": "Box", "object": {"name": "Box", "components": [{"type": "Cargo"}, {"type": "CargoZone", "fields": {"saveState": false, "cargoTemplates": ["Crate"]}}]}})"));
             s["templates"][0]["object"]["components"].push_back(
                 {{"type", "CargoZone"}, {"fields", {{"saveState", false}, {"cargoTemplates", {"Box"}}}}});
         },
         "would copy itself without end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that edits do not pile up and a message can come only from
        // the current one.
        Json scene = Scene();
        c.spoil(scene);
        EXPECT_THAT(Refusal(scene), HasSubstr(c.message));
    }
}

// The counterpart of two refusals above: the same shared id and the same self-reference load once
// saving is off or the pool is empty.
TEST_F(SceneChecksTest, ZonesThatDoNotSaveMayShareAnIdAndTemplatesMayNameThemselves) {
    Json scene = Scene();
    // Source gives up saving before it takes the id of W1In, which leaves one saving zone with the
    // id 'w1_in' and therefore no clash.
    Fields(scene, "Source")["saveState"] = false;
    Fields(scene, "Source")["_id"] = "w1_in";
    // Copied on demand only (no items made at creation): no cycle.
    scene["templates"][0]["object"]["components"].push_back(
        {{"type", "CargoZone"},
         {"fields", {{"saveState", false}, {"cargoTemplates", {"Crate"}}, {"poolCount", 0}}}});
    EXPECT_EQ(Refusal(scene), "(loaded)");
}

} // namespace
