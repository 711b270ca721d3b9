// The type registry, scene and asset loading with every kind of field, templates and
// instantiation, and the one-message, nothing-kept failure on bad data.
#include "engine/SceneLoader.h"
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::AssetLibrary;
using engine::AssetRef;
using engine::FieldList;
using engine::LoadError;
using engine::Ref;
using engine::SceneLoader;
using engine::SceneObject;
using engine::TemplateRef;
using engine::TypeRegistry;
using engine::World;

// Directory of the JSON files, without a slash at its end, as the uses below add one. It is also
// passed to LoadText, where the names of asset files listed in the scene text are looked up.
const std::string kData = IDLE_TEST_DATA;

// The values leave a gap at 1, so reading an enumerator's position instead of its value would not
// give Busy.
enum class Mood { Calm = 0, Busy = 2 };

struct Stats {
    // Differs from the 4 that Everything::Reset sets, so a test can tell whose default was
    // applied: elements of history start from 1, the stats member of a loaded component from 4.
    float speed = 1;
    int level = 0;
    std::vector<std::string> tags;
    static void Reflect(FieldList<Stats>& f) {
        f.Add("speed", &Stats::speed).Add("level", &Stats::level).Add("tags", &Stats::tags);
    }
};

struct Coin : engine::Asset {
    int value = 0;
    std::string label;
    // Lets one asset refer to another, including one that is defined later or in another file.
    AssetRef<Coin> next;
    static void Reflect(FieldList<Coin>& f) {
        f.Add("value", &Coin::value).Add("label", &Coin::label).Add("next", &Coin::next);
    }
    // Runs after the fields are read, as it checks a loaded value. The loader puts the place in
    // front of the thrown text: a value of -1 in asset gem gives "bad.json: asset 'gem': value
    // must not be negative".
    void OnLoaded() override {
        if (value < 0)
            throw std::runtime_error("value must not be negative");
    }
};

// Not a component itself, so a reference to it can only be resolved by finding a component on the
// object that also implements this interface.
struct IHealth {
    virtual ~IHealth() = default;
    virtual int health() const = 0;
};

struct Target : engine::Component, IHealth {
    int hp = 0;
    int health() const override { return hp; }
    static void Reflect(FieldList<Target>& f) { f.Add("hp", &Target::hp); }
};

struct Everything : engine::Component {
    // Shared by every world in the process, so the fixture sets it back to 0 before each test. It
    // counts the components that came to life, which shows whether templates or failed loads ran
    // anything.
    static inline int awakeCount = 0;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    bool flag = false;
    std::string text;
    Mood mood = Mood::Calm;
    glm::vec2 size{0};
    glm::vec3 offset{0};
    engine::Color tint;
    std::vector<int> numbers;
    std::vector<glm::vec3> points;
    // These references are written as object paths in a file. The next two name an object as well
    // but stand for a component on it, found by its class or by its interface.
    Ref<SceneObject> object;
    Ref<Target> target;
    Ref<IHealth> health;
    std::vector<Ref<SceneObject>> others;
    AssetRef<Coin> coin;
    TemplateRef crate;
    Stats stats;
    std::vector<Stats> history;
    // The narrow type gives the range check something to refuse: 300 does not fit into 0 to 255.
    unsigned char small = 0;

    // Defaults for what a file leaves out; the constructor's zeroes show when Reset was skipped.
    void Reset() override {
        count = 3;
        text = "default";
        stats.speed = 4;
    }
    void Awake() override { ++awakeCount; }

    // The strings are the keys used in JSON files, in dumps and in error messages, so changing one
    // changes the file format. A key that is not listed is refused as an unknown field.
    static void Reflect(FieldList<Everything>& f) {
        f.Add("count", &Everything::count)
            .Add("ratio", &Everything::ratio)
            .Add("precise", &Everything::precise)
            .Add("flag", &Everything::flag)
            .Add("text", &Everything::text)
            .Add("mood", &Everything::mood)
            .Add("size", &Everything::size)
            .Add("offset", &Everything::offset)
            .Add("tint", &Everything::tint)
            .Add("numbers", &Everything::numbers)
            .Add("points", &Everything::points)
            .Add("object", &Everything::object)
            .Add("target", &Everything::target)
            .Add("health", &Everything::health)
            .Add("others", &Everything::others)
            .Add("coin", &Everything::coin)
            .Add("crate", &Everything::crate)
            .Add("stats", &Everything::stats)
            .Add("history", &Everything::history)
            .Add("small", &Everything::small);
    }
};

// A derived type picks up its base's fields.
struct MoreThings : Everything {
    std::string extra;
    static void Reflect(FieldList<MoreThings>& f) {
        // Fields keep the order in which they are added: "extra" comes first and the base's fields
        // follow, which the registry test relies on.
        f.Add("extra", &MoreThings::extra).Inherit<Everything>();
    }
};

// Called before every test although the registry is shared by all of them. That works because
// registering the same type again under the same name is accepted.
void RegisterLoaderTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<Everything>("LoaderEverything");
    r.RegisterComponent<MoreThings>("LoaderMoreThings");
    r.RegisterComponent<Target>("LoaderTarget");
    r.RegisterAsset<Coin>("LoaderCoin");
}

struct LoaderFixture : ::testing::Test {
    World world;
    AssetLibrary assets;
    void SetUp() override {
        RegisterLoaderTypes();
        Everything::awakeCount = 0;
    }
};

TEST_F(LoaderFixture, TheRegistryKnowsTypesByNameAndByType) {
    const auto& r = TypeRegistry::Instance();
    const engine::TypeInfo* info = r.Find("LoaderEverything");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, engine::TypeInfo::Kind::Component);
    // Looking up by name and by C++ type must give the same entry, not an equal copy, hence the
    // comparison of pointers.
    EXPECT_EQ(r.Find(typeid(Everything)), info);
    EXPECT_EQ(r.Find("LoaderCoin")->kind, engine::TypeInfo::Kind::Asset);
    EXPECT_EQ(r.Find("Nope"), nullptr);
    EXPECT_NO_THROW(TypeRegistry::Instance().RegisterComponent<Target>("LoaderTarget"))
        << "twice is harmless";
    // This name already belongs to Everything. Giving it to a second type is an error, unlike the
    // repeated registration above.
    EXPECT_THROW(TypeRegistry::Instance().RegisterComponent<Target>("LoaderEverything"), std::logic_error);

    std::vector<std::string> names;
    for (const auto& f : r.Find("LoaderMoreThings")->fields)
        names.push_back(f.name);
    EXPECT_EQ(names.size(), info->fields.size() + 1);
    EXPECT_EQ(names.front(), "extra");
    EXPECT_NE(r.Find("LoaderMoreThings")->FindField("history"), nullptr);

    // Made directly and not by the loader, yet it still knows its registered name, so the name is
    // tied to the type and not to the loading.
    Target& t = world.CreateObject("T").AddComponent<Target>();
    t.hp = 12;
    EXPECT_EQ(t.typeName(), "LoaderTarget");
    EXPECT_EQ(r.Find("LoaderTarget")->FindField("hp")->write(t), engine::Json(12))
        << "dumps read the same fields";
}

TEST_F(LoaderFixture, ASceneFileLoadsEveryKindOfField) {
    SceneLoader::LoadFile(world, assets, kData + "/sample_scene.json");

    SceneObject* player = world.Find("Player");
    SceneObject* enemy = world.Find("Enemy");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    const Everything& e = *player->GetComponent<Everything>();
    // The crate template holds an Everything too. A count of 1 therefore means that the player's
    // component woke up and the template's did not.
    EXPECT_EQ(Everything::awakeCount, 1) << "templates never run";
    EXPECT_EQ(e.count, 3) << "Reset's default stands for an omitted field";
    EXPECT_FLOAT_EQ(e.ratio, 0.25f);
    EXPECT_DOUBLE_EQ(e.precise, 1e-12);
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.text, "hello");
    EXPECT_EQ(e.mood, Mood::Busy);
    EXPECT_EQ(e.size, glm::vec2(3, 4));
    EXPECT_EQ(e.offset, glm::vec3(1.5f, -2, 0));
    EXPECT_EQ(e.tint, (engine::Color{1, 0.5f, 0, 1})) << "alpha defaults to 1";
    EXPECT_EQ(e.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.points, (std::vector<glm::vec3>{{0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(e.object.get(), enemy) << "a reference to an object defined later in the file";
    EXPECT_EQ(e.target.get(), enemy->GetComponent<Target>());
    ASSERT_NE(e.health.get(), nullptr);
    // Goes through the interface, so it also checks that the stored pointer leads to the IHealth
    // part of the enemy's Target.
    EXPECT_EQ(e.health->health(), 7) << "a reference to an interface a component implements";
    ASSERT_EQ(e.others.size(), 3u);
    EXPECT_EQ(e.others[0].get(), world.Find("Player/Hand"));
    EXPECT_EQ(e.others[1].get(), enemy);
    // An empty entry keeps its place in the array and is written back as null by the dump below.
    EXPECT_EQ(e.others[2].get(), nullptr);
    EXPECT_EQ(e.coin.get(), assets.Find<Coin>("bonus"));
    EXPECT_EQ(e.crate.get(), world.FindTemplate("crate"));
    EXPECT_FLOAT_EQ(e.stats.speed, 2.5f);
    EXPECT_EQ(e.stats.tags, (std::vector<std::string>{"fast", "red"}));
    ASSERT_EQ(e.history.size(), 2u);
    EXPECT_EQ(e.history[0].level, 1);
    EXPECT_FLOAT_EQ(e.history[0].speed, 1) << "a nested struct keeps its own defaults";
    // Neither the struct's default of 1 nor Reset's 4, so a zero given in the file is kept and not
    // mistaken for a missing value.
    EXPECT_FLOAT_EQ(e.history[1].speed, 0);

    // Dumps write the same fields back: paths, ids, nested objects.
    const engine::TypeInfo& type = *TypeRegistry::Instance().Find("LoaderEverything");
    EXPECT_EQ(type.FindField("crate")->write(e), engine::Json("crate")) << "the template's id, not its name";
    EXPECT_EQ(type.FindField("coin")->write(e), engine::Json("bonus"));
    EXPECT_EQ(type.FindField("others")->write(e), engine::Json::parse(R"(["Player/Hand", "Enemy", null])"));
    EXPECT_EQ(type.FindField("stats")->write(e),
              engine::Json::parse(R"({"speed": 2.5, "level": 0, "tags": ["fast", "red"]})"));

    const engine::Transform& t = player->transform();
    EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-4);
    EXPECT_EQ(t.localScale(), glm::vec3(2));
    EXPECT_EQ(world.LayerName(player->layer()), "Actors");

    SceneObject* hand = world.Find("Player/Hand");
    EXPECT_FALSE(hand->activeSelf());
    // The object's active flag and the component's enabled flag are loaded separately; either
    // alone would keep the component from running.
    EXPECT_FALSE(hand->GetComponent<Target>()->enabled());
    EXPECT_EQ(hand->GetComponent<Target>()->hp, 2);

    // Assets from the referenced file, and references between assets in both directions.
    EXPECT_EQ(assets.size(), 3u);
    // The chain runs from bonus to gold to silver, so links must be resolved after all the assets
    // exist and not while each one is read.
    EXPECT_EQ(assets.Find<Coin>("gold")->next.get(), assets.Find<Coin>("silver"));
    EXPECT_EQ(assets.Find<Coin>("bonus")->next.get(), assets.Find<Coin>("gold"));
    EXPECT_EQ(assets.Find<Coin>("silver")->id(), "silver");
    EXPECT_EQ(assets.Find<Coin>("gold")->label, "Gold");
}

TEST_F(LoaderFixture, ComponentsReadingEachOtherAtAwakeFindEachOtherInEitherFileOrder) {
    // Every component of the file exists, with its fields, before any Awake runs.
    struct Peek : engine::Component {
        // Stays at -1 if Awake finds no Target, and would become 0 if the Target were found before
        // its fields were read. The expected 4 and 5 rule out both.
        int seen = -1;
        void Awake() override {
            if (auto* t = GetComponent<Target>())
                seen = t->hp;
        }
    };
    TypeRegistry::Instance().RegisterComponent<Peek>("LoaderPeek");
    // Object A lists the reader before the component it reads, and B lists it after, so waking
    // each component as soon as it is created would fail for A.
    SceneLoader::LoadText(world, assets, R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderPeek"}, {"type": "LoaderTarget", "fields": {"hp": 4}}]},
        {"name": "B", "components": [{"type": "LoaderTarget", "fields": {"hp": 5}}, {"type": "LoaderPeek"}]}]})",
                          "order.json");
    EXPECT_EQ(world.Find("A")->GetComponent<Peek>()->seen, 4);
    EXPECT_EQ(world.Find("B")->GetComponent<Peek>()->seen, 5);
}

TEST_F(LoaderFixture, AssetFilesMayReferToSceneAssetsDefinedAfterThem) {
    // The file is listed first but its coin points to inlineCoin, which is defined after it. The
    // last argument is the directory in which linked_assets.json is found.
    SceneLoader::LoadText(world, assets,
                          R"({"assets": ["linked_assets.json", {"id": "inlineCoin", "type": "LoaderCoin"}]})",
                          "linked.json", kData);
    EXPECT_EQ(assets.Find<Coin>("linked")->next.get(), assets.Find<Coin>("inlineCoin"));

    // A library can also be filled without a scene. It starts empty and shares nothing with the
    // fixture's library, so its count covers this one file.
    AssetLibrary standalone;
    standalone.LoadFile(world, kData + "/sample_assets.json");
    EXPECT_EQ(standalone.size(), 2u);
}

TEST_F(LoaderFixture, InstantiatingATemplateRemapsReferencesInsideTheCopy) {
    SceneLoader::LoadFile(world, assets, kData + "/sample_scene.json");
    SceneObject& crateTemplate = *world.FindTemplate("crate");
    SceneObject& holder = world.CreateObject("Holder");

    // The second argument becomes the parent of the copy, which is why the path below starts with
    // the holder's name.
    SceneObject& copy = world.Instantiate(crateTemplate, &holder.transform());
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(copy.path(), "Holder/Crate");
    EXPECT_EQ(Everything::awakeCount, 2) << "the copy runs";
    SceneObject* lid = copy.FindChild("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(lid->GetComponent<Target>()->hp, 9);
    EXPECT_EQ(world.LayerName(copy.layer()), "Props");

    const Everything& e = *copy.GetComponent<Everything>();
    EXPECT_EQ(e.object.get(), lid) << "a reference into the tree points at the copy's child";
    EXPECT_EQ(e.target.get(), lid->GetComponent<Target>());
    // The IHealth part of a Target need not lie at the address of the Target itself, so the
    // expected pointer is made with a cast to the interface on the copy's lid.
    EXPECT_EQ(e.health.get(), static_cast<IHealth*>(lid->GetComponent<Target>()));
    EXPECT_EQ(e.coin.get(), assets.Find<Coin>("gold")) << "assets are shared";
    // The template refers to itself here. Unlike an object reference into the tree, a template
    // reference is not redirected to the copy, so the copy can still create further crates from
    // the original.
    EXPECT_EQ(e.crate.get(), &crateTemplate);
    EXPECT_EQ(e.text, "default");

    // Two copies are independent of each other.
    SceneObject& second = world.Instantiate(crateTemplate);
    // References must be mapped anew for each copy; a mapping left over from the first one would
    // lead to its lid.
    EXPECT_EQ(second.GetComponent<Everything>()->object.get(), second.FindChild("Lid"));
    EXPECT_NE(second.FindChild("Lid"), lid);
}

TEST_F(LoaderFixture, InstantiatingALiveObjectKeepsReferencesThatPointOutside) {
    SceneLoader::LoadFile(world, assets, kData + "/sample_scene.json");
    SceneObject& player = *world.Find("Player");
    player.GetComponent<Everything>()->count = 11; // a value set at run time is copied too
    SceneObject& copy = world.Instantiate(player);

    const Everything& e = *copy.GetComponent<Everything>();
    SceneObject* hand = copy.FindChild("Hand");
    ASSERT_NE(hand, nullptr);
    // The path still leads to the original's hand, so the copy's child has to be reached through
    // the copy itself.
    EXPECT_NE(hand, world.Find("Player/Hand"));
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(hand->GetComponent<Target>()->enabled());
    EXPECT_EQ(e.count, 11);
    EXPECT_EQ(e.object.get(), world.Find("Enemy")) << "outside the copied tree: unchanged";
    // One array mixes both cases: the first entry lies inside the copied tree and is redirected,
    // while the second lies outside and stays on the same enemy.
    EXPECT_EQ(e.others[0].get(), hand);
    EXPECT_EQ(e.others[1].get(), world.Find("Enemy"));
    EXPECT_EQ(e.stats.tags, (std::vector<std::string>{"fast", "red"}));
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(LoaderFixture, ResetDefaultsApplyOnlyToOmittedFields) {
    SceneLoader::LoadText(world, assets, R"({"objects": [
        {"name": "Omitted", "components": [{"type": "LoaderEverything"}]},
        {"name": "Given", "components": [{"type": "LoaderEverything", "fields": {"count": 8, "stats": {"level": 2}}}]}]})",
                          "defaults.json");
    const Everything& omitted = *world.Find("Omitted")->GetComponent<Everything>();
    const Everything& given = *world.Find("Given")->GetComponent<Everything>();
    EXPECT_EQ(omitted.count, 3);
    EXPECT_EQ(omitted.text, "default");
    EXPECT_EQ(given.count, 8);
    EXPECT_EQ(given.text, "default");
    // The constructor sets speed to 1, Reset raises it to 4, and the file then sets level to 2 in
    // place. Building a fresh Stats from the given members would bring speed back to 1.
    EXPECT_FLOAT_EQ(given.stats.speed, 4) << "a partly given struct keeps Reset's other members";
    EXPECT_EQ(given.stats.level, 2);
}

// --- bad data -----------------------------------------------------------------------------------

// A scene whose good part (an asset, a template, an object with references to both) comes
// before the bad part, so a failure has something it must not keep.
std::string Scene(const std::string& assets, const std::string& templates, const std::string& objects) {
    // Adds the comma only when there is something to add. A comma left at the end of an array is
    // not valid JSON, and every bad case would then fail for that reason instead of its own.
    auto join = [](const std::string& good, const std::string& extra) {
        return extra.empty() ? good : good + ", " + extra;
    };
    return R"({"assets": [)" + join(R"({"id": "coin", "type": "LoaderCoin"})", assets) +
           R"(], "templates": [)" +
           join(
               R"({"id": "crate", "object": {"name": "Crate", "components": [{"type": "LoaderEverything"}]}})",
               templates) +
           R"(], "objects": [)" +
           join(
               R"({"name": "Good", "components": [{"type": "LoaderEverything", "fields": {"coin": "coin", "crate": "crate"}}]})",
               objects) +
           "]}";
}
// Expects a whole JSON object, braces included. The object name and component type used here
// appear again in the message prefix built by BadCases, so both must change together.
std::string Object(const std::string& fields) {
    return R"({"name": "Bad", "components": [{"type": "LoaderEverything", "fields": )" + fields + "}]}";
}

struct BadCase {
    const char* name;
    std::string text;
    // The whole message, compared exactly, so the wording of the loader's errors is fixed by this
    // table.
    std::string expected;
};

std::vector<BadCase> BadCases() {
    // Errors inside an asset file start with that file's path on disk, while errors in the scene
    // text start with the name given to LoadText, bad.json.
    const std::string data = kData + "/";
    const std::string at = "bad.json: object 'Bad', component 'LoaderEverything', field ";
    // Places inside a field are written as a path: a wrong member of stats gives 'stats.sped', the
    // third number gives 'numbers[2]'. In the first case the parser stops at column 16, the "o" of
    // nope, where "no" can no longer become null. The cases with kept and keptTemplate depend on
    // what the test loads beforehand.
    return {
        {"not JSON", "{\"objects\": [ nope ]}",
         "bad.json: not valid JSON: parse error at line 1, column 16: syntax error while parsing value - "
         "invalid literal; last read: '\"objects\": [ no'"},
        {"unknown component type",
         Scene("", "",
               R"({"name": "Bad", "children": [{"name": "Inner", "components": [{"type": "Missing"}]}]})"),
         "bad.json: object 'Bad/Inner': unknown component type 'Missing'"},
        {"asset type used as a component",
         Scene("", "", R"({"name": "Bad", "components": [{"type": "LoaderCoin"}]})"),
         "bad.json: object 'Bad': unknown component type 'LoaderCoin'"},
        {"unknown asset type", Scene(R"({"id": "gem", "type": "Gem"})", "", ""),
         "bad.json: asset 'gem': unknown asset type 'Gem'"},
        {"unknown field", Scene("", "", Object(R"({"cuont": 1})")), at + "'cuont': unknown field"},
        {"unknown field of a nested struct", Scene("", "", Object(R"({"stats": {"sped": 1}})")),
         at + "'stats.sped': unknown field"},
        {"unknown asset field",
         Scene(R"({"id": "gem", "type": "LoaderCoin", "fields": {"worth": 1}})", "", ""),
         "bad.json: asset 'gem', field 'worth': unknown field"},
        {"unknown object member", Scene("", "", R"({"name": "Bad", "colour": [1, 1, 1]})"),
         "bad.json: object 'Bad': unknown object member 'colour'"},
        {"wrong kind", Scene("", "", Object(R"({"count": "three"})")),
         at + "'count': expected an integer, found a string"},
        {"wrong kind in an array", Scene("", "", Object(R"({"numbers": [1, 2, 2.5]})")),
         at + "'numbers[2]': expected an integer, found a number"},
        {"vector of the wrong size", Scene("", "", Object(R"({"offset": [1, 2]})")),
         at + "'offset': expected an array of 3 numbers, found an array of 2"},
        {"integer out of range", Scene("", "", Object(R"({"small": 300})")),
         at + "'small': expected an integer from 0 to 255, found 300"},
        {"wrong kind of transform value", Scene("", "", R"({"name": "Bad", "position": "here"})"),
         "bad.json: object 'Bad', field 'position': expected an array of 3 numbers, found a string"},
        {"missing object", Scene("", "", Object(R"({"object": "Good/Nowhere"})")),
         at + "'object': no object at path 'Good/Nowhere'"},
        {"object without the referenced component", Scene("", "", Object(R"({"target": "Good"})")),
         at + "'target': object 'Good' has no component of the referenced type"},
        {"missing asset", Scene("", "", Object(R"({"coin": "ghost"})")),
         at + "'coin': no asset with id 'ghost'"},
        {"missing template", Scene("", "", Object(R"({"crate": "ghost"})")),
         at + "'crate': no template with id 'ghost'"},
        {"duplicate asset id in the file", Scene(R"({"id": "coin", "type": "LoaderCoin"})", "", ""),
         "bad.json: asset 'coin': duplicate asset id 'coin'"},
        {"duplicate asset id already in the library",
         Scene(R"({"id": "kept", "type": "LoaderCoin"})", "", ""),
         "bad.json: asset 'kept': duplicate asset id 'kept'"},
        {"duplicate template id", Scene("", R"({"id": "crate", "object": {"name": "Other"}})", ""),
         "bad.json: template 'crate': duplicate template id 'crate'"},
        {"duplicate template id already in the world",
         Scene("", R"({"id": "keptTemplate", "object": {"name": "K"}})", ""),
         "bad.json: template 'keptTemplate': duplicate template id 'keptTemplate'"},
        {"duplicate object path", Scene("", "", R"({"name": "Good"})"),
         "bad.json: object 'Good': duplicate object path 'Good'"},
        {"bad field inside a template",
         Scene("",
               R"({"id": "box", "object": {"name": "Box", "children": [{"name": "Side", "components": [
                   {"type": "LoaderEverything", "fields": {"flag": 1}}]}]}})",
               ""),
         "bad.json: template 'box', object 'Box/Side', component 'LoaderEverything', field 'flag': "
         "expected a bool, found an integer"},
        {"template reaching outside its tree",
         Scene(
             "",
             R"({"id": "box", "object": {"name": "Box", "components": [{"type": "LoaderEverything", "fields": {"object": "Good"}}]}})",
             ""),
         "bad.json: template 'box', object 'Box', component 'LoaderEverything', field 'object': "
         "no object at path 'Good'"},
        {"asset rejected by its own check",
         Scene(R"({"id": "gem", "type": "LoaderCoin", "fields": {"value": -1}})", "", ""),
         "bad.json: asset 'gem': value must not be negative"},
        {"missing asset file", Scene(R"("missing_assets.json")", "", ""),
         data + "missing_assets.json: cannot be read"},
        {"bad value in an asset file", Scene(R"("bad_assets.json")", "", ""),
         data + "bad_assets.json: asset 'ruby', field 'value': expected an integer, found a string"},
    };
}

TEST_F(LoaderFixture, BadDataFailsWithOneMessageAndKeepsNothing) {
    // What was there before must survive every failed load untouched.
    SceneLoader::LoadText(world, assets, R"({"assets": [{"id": "kept", "type": "LoaderCoin"}],
        "templates": [{"id": "keptTemplate", "object": {"name": "KT"}}],
        "objects": [{"name": "Existing", "components": [{"type": "LoaderEverything"}]}]})",
                          "before.json");
    // The component of Existing has woken up once. The checks in the loop compare against this 1,
    // so the test stops here if it does not hold.
    ASSERT_EQ(Everything::awakeCount, 1);
    const std::size_t objects = world.objectCount();
    const std::size_t assetCount = assets.size();

    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        // Stays empty if nothing is thrown, so a load that wrongly succeeds also fails the
        // comparison of messages.
        std::string message;
        try {
            SceneLoader::LoadText(world, assets, c.text, "bad.json", kData);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const LoadError& e) {
            message = e.what();
        }
        // The checks after this one cover both sides of a failure: the totals show that nothing
        // was added or lost, and the lookups by name show that the valid part placed before the
        // bad one was taken back too.
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(world.objectCount(), objects);
        EXPECT_EQ(assets.size(), assetCount);
        EXPECT_EQ(Everything::awakeCount, 1) << "no Awake ran";
        EXPECT_EQ(world.Find("Good"), nullptr);
        EXPECT_EQ(world.FindTemplate("crate"), nullptr);
        EXPECT_EQ(assets.Find("coin"), nullptr);
    }

    // The world is still whole: the good part alone loads and runs.
    SceneLoader::LoadText(world, assets, Scene("", "", ""), "good.json");
    world.Step(0.1f);
    // One for Existing and one for Good; the component inside the crate template adds nothing.
    EXPECT_EQ(Everything::awakeCount, 2);
    EXPECT_EQ(world.Find("Good")->GetComponent<Everything>()->coin.get(), assets.Find<Coin>("coin"));
    EXPECT_NE(world.Find("Existing"), nullptr);
}

TEST_F(LoaderFixture, BadFilesNameTheFileOnDisk) {
    const std::string file = kData + "/bad_assets.json";
    try {
        assets.LoadFile(world, file);
        ADD_FAILURE() << "loaded without complaint";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  file + ": asset 'ruby', field 'value': expected an integer, found a string");
    }
    EXPECT_EQ(assets.size(), 0u);
    // A file that cannot be opened is reported with the same exception type as bad content, so
    // callers need one handler for both.
    EXPECT_THROW(SceneLoader::LoadFile(world, assets, kData + "/no_such_scene.json"), LoadError);
    EXPECT_EQ(world.objectCount(), 0u);
}

} // namespace
