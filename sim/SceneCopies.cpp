/*
 * Builds a scene that holds several copies of its plant side by side along x, working on the
 * scene's JSON. Make sorts the root objects into the plant and the rest, copies the keyed assets,
 * writes out shifted and renamed copies of the plant's roots, and adds the copied objects to the
 * lists held by the rest. A copy's root names end in a suffix such as "_c2", and CopyOf reads the
 * number back from it, so Suffix and CopyOf must agree on its form. The names to rename must be
 * complete before the first root is copied or list widened.
 */
#include "sim/SceneCopies.h"

#include "engine/AssetLibrary.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// Components the game keeps one of; a root holding any of them (or an interface canvas) is not
// part of the plant.
const std::set<std::string> kSingletonTypes = {"GameManager",
                                               "Settings",
                                               "GameTime",
                                               "WorkshopsRegister",
                                               "LoadersRegister",
                                               "RobotsRegister",
                                               "CargoZoneRegister",
                                               "RubbishMap",
                                               "RubbishUI",
                                               "CameraFocuser",
                                               "MapTouchScrolling",
                                               "Camera",
                                               "WidgetTravelButton",
                                               "UI",
                                               "SFX",
                                               "VolumeMusicUpdater",
                                               "TutorialPipeline",
                                               "TutorialHandlerPart2"};

// Fields a saved record is keyed by: each copy needs its own key.
const std::map<std::string, std::string> kKeyedComponents = {{"CargoZone", "_id"}};
// Assets of types not listed here are not copied, so the copies of the plant share them.
const std::map<std::string, std::string> kKeyedAssets = {{"WorkshopInfo", "id"}, {"LoaderInfo", "id"}};

// Fields in world coordinates rather than in their object's: moved with the copy by hand.
const std::set<std::pair<std::string, std::string>> kWorldPolygons = {{"NavMesh", "polygons"}};

// Space left between copies, beyond the plant's own width, so no volume of one meets another's.
constexpr double kGap = 16.0;

// Roots that fail this test stay out of the plant and pass through Make unchanged, which lets the
// code for named roots read the name unchecked.
bool IsNamed(const Json& object) {
    return object.is_object() && object.contains("name") && object["name"].is_string();
}

// Visits the object first and then its children, at any depth; entries that are not JSON objects
// are skipped.
void ForEachObject(const Json& object, const std::function<void(const Json&)>& visit) {
    if (!object.is_object())
        return;
    visit(object);
    if (object.contains("children") && object["children"].is_array())
        for (const Json& child : object["children"])
            ForEachObject(child, visit);
}

// The visitor may edit an object in place but must not add or remove its siblings, since their
// array is being walked.
void ForEachObject(Json& object, const std::function<void(Json&)>& visit) {
    if (!object.is_object())
        return;
    visit(object);
    if (object.contains("children") && object["children"].is_array())
        for (Json& child : object["children"])
            ForEachObject(child, visit);
}

// Components without a text type are skipped, so visitors may read "type" unchecked; "fields" they
// must still test for themselves.
void ForEachComponent(const Json& object, const std::function<void(const Json&)>& visit) {
    if (object.contains("components") && object["components"].is_array())
        for (const Json& c : object["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                visit(c);
}

void ForEachComponent(Json& object, const std::function<void(Json&)>& visit) {
    if (object.contains("components") && object["components"].is_array())
        for (Json& c : object["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                visit(c);
}

// "L1/Door" gives "L1"; a name without a slash comes back whole.
std::string FirstSegment(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// Which fields take names of other things (objects, assets, templates) rather than text: a name
// that names nothing is refused by a reference and kept by a text. Asked of the types themselves,
// so a label that happens to read like an object's name ("L1") is left as it is.
class ReferenceProbe {
public:
    // Tries the field out by reading a name that should not exist into a fresh object of the type:
    // an exception means the field takes references. The answer is kept for the type and field, so
    // the shape of the first value seen decides for later ones. An unknown type or field counts as
    // text and is left alone.
    bool NamesThings(const std::string& typeName, const std::string& field, const Json& value) {
        const auto key = std::make_pair(typeName, field);
        if (auto it = known_.find(key); it != known_.end())
            return it->second;
        bool reference = false;
        const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
        const engine::TypeInfo::Field* f = type ? type->FindField(field) : nullptr;
        if (f) {
            // The leading control character keeps this from matching a real name.
            const Json nothing = "\x01 names nothing";
            // A list field gets a list, so that it fails over the name and not over being handed a
            // single text.
            const Json probe = value.is_array() ? Json::array({nothing}) : nothing;
            std::unique_ptr<engine::Object> target = type->create();
            engine::LoadContext ctx(world_, assets_, "probe");
            try {
                // Any standard exception counts, so a field of numbers may be taken for a
                // reference as well. That does no harm, because the callers change strings alone.
                f->read(*target, probe, ctx);
            } catch (const std::exception&) {
                reference = true;
            }
        }
        known_.emplace(key, reference);
        return reference;
    }

private:
    // These two are never filled, so there is nothing in them for the probe's name to match.
    engine::World world_;
    engine::AssetLibrary assets_;
    std::map<std::pair<std::string, std::string>, bool> known_;
};

// The names a copy renames: its roots, and the keyed assets it has copies of.
struct PlantNames {
    std::set<std::string> roots;
    std::set<std::string> assets;

    // A path into the plant counts through its root, while an asset has to match by its full name.
    bool Names(const std::string& name) const {
        return roots.count(FirstSegment(name)) || assets.count(name);
    }

    // With "_c2", "L1/Door" becomes "L1_c2/Door": the suffix goes on the root's part, because
    // objects below a root keep their names in a copy. A name outside the plant comes back
    // unchanged, so the copies go on sharing what it points at.
    std::string InCopy(const std::string& name, const std::string& suffix) const {
        const std::size_t slash = name.find('/');
        if (roots.count(name.substr(0, slash)))
            return slash == std::string::npos ? name + suffix
                                              : name.substr(0, slash) + suffix + name.substr(slash);
        if (assets.count(name))
            return name + suffix;
        return name;
    }
};

// Goes down through lists and objects of any depth. In an object the values are renamed and the
// keys are not.
void RenameStrings(Json& value, const PlantNames& names, const std::string& suffix) {
    if (value.is_string())
        value = names.InCopy(value.get<std::string>(), suffix);
    else if (value.is_array() || value.is_object())
        for (Json& item : value)
            RenameStrings(item, names, suffix);
}

// Searches the whole tree, so a singleton deep inside a root keeps that entire root out of the
// plant. A Canvas that does not say worldSpace is true counts as a screen canvas.
bool HoldsSingleton(const Json& root) {
    bool found = false;
    ForEachObject(root, [&](const Json& object) {
        ForEachComponent(object, [&](const Json& c) {
            const std::string type = c["type"].get<std::string>();
            // A canvas drawn over the screen is the interface; one in the world belongs to its object.
            const bool screenCanvas = type == "Canvas" && !(c.contains("fields") && c["fields"].is_object() &&
                                                            c["fields"].value("worldSpace", false) == true);
            found = found || kSingletonTypes.count(type) || screenCanvas;
        });
    });
    return found;
}

// False for a root that is nothing but empty markers, at every depth.
bool HoldsComponents(const Json& root) {
    bool found = false;
    ForEachObject(root, [&](const Json& object) {
        found = found || (object.contains("components") && object["components"].is_array() &&
                          !object["components"].empty());
    });
    return found;
}

// Every string in the root's component fields, as names the root's components may use.
void CollectStrings(const Json& value, std::set<std::string>& out) {
    // Keeps the first part of a path, so a reference to a child counts as use of its root. Plain
    // texts are gathered too, which matters only where one equals the name of an empty marker.
    if (value.is_string())
        out.insert(FirstSegment(value.get<std::string>()));
    else if (value.is_array() || value.is_object())
        for (const Json& item : value)
            CollectStrings(item, out);
}

std::set<std::string> NamesUsedBy(const Json& root) {
    std::set<std::string> used;
    ForEachObject(root, [&](const Json& object) {
        ForEachComponent(object, [&](const Json& c) {
            if (c.contains("fields"))
                CollectStrings(c["fields"], used);
        });
    });
    return used;
}

// Positions of any other form are neither measured nor moved.
bool IsVec3(const Json& v) {
    return v.is_array() && v.size() == 3 &&
           std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); });
}

// The x extent of the plant: its roots' places and its walkable ground.
double PlantWidth(const std::vector<const Json*>& plant) {
    // The limits start the wrong way round, so the first x taken sets both. If none is taken, low
    // stays above high and the width is 0.
    double low = INFINITY, high = -INFINITY;
    auto take = [&](double x) {
        low = std::min(low, x);
        high = std::max(high, x);
    };
    for (const Json* root : plant) {
        if (root->contains("position") && IsVec3((*root)["position"]))
            take((*root)["position"][0].get<double>());
        ForEachObject(*root, [&](const Json& object) {
            ForEachComponent(object, [&](const Json& c) {
                const std::string type = c["type"].get<std::string>();
                if (!c.contains("fields") || !c["fields"].is_object())
                    return;
                // A polygon is a list of points and x is a point's first number; entries of
                // another shape are passed over.
                for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it)
                    if (kWorldPolygons.count({type, it.key()}) && it.value().is_array())
                        for (const Json& polygon : it.value())
                            if (polygon.is_array())
                                for (const Json& point : polygon)
                                    if (point.is_array() && !point.empty() && point[0].is_number())
                                        take(point[0].get<double>());
            });
        });
    }
    return low <= high ? high - low : 0.0;
}

// Only x changes, as the copies are laid out along that axis. Moving the root would not carry
// these points along.
void ShiftPolygons(Json& polygons, double dx) {
    if (!polygons.is_array())
        return;
    for (Json& polygon : polygons)
        if (polygon.is_array())
            for (Json& point : polygon)
                if (point.is_array() && !point.empty() && point[0].is_number())
                    point[0] = point[0].get<double>() + dx;
}

// Renames and moves the root alone; the objects below it keep their names and positions and are
// told apart by their path. Their component fields are still gone through, since references and
// keys may sit at any depth.
Json CopyRoot(const Json& root, const PlantNames& names, const std::string& suffix, double dx,
              ReferenceProbe& probe) {
    Json copy = root;
    copy["name"] = copy["name"].get<std::string>() + suffix;
    // A root without a position is taken to stand at the origin, so its copy needs one written out
    // to be moved.
    if (!copy.contains("position"))
        copy["position"] = Json::array({dx, 0.0, 0.0});
    else if (IsVec3(copy["position"]))
        copy["position"][0] = copy["position"][0].get<double>() + dx;
    ForEachObject(copy, [&](Json& object) {
        ForEachComponent(object, [&](Json& c) {
            const std::string type = c["type"].get<std::string>();
            if (!c.contains("fields") || !c["fields"].is_object())
                return;
            for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it) {
                Json& value = it.value();
                // The key comes first because it is an identity and not a reference: it gets the
                // suffix even when it matches no name in the plant. World polygons are shifted
                // next. Of the rest, a value that is a JSON object is renamed without asking the
                // probe, texts and lists only if the probe says they name things, and numbers and
                // booleans stay as they are.
                const auto keyed = kKeyedComponents.find(type);
                if (keyed != kKeyedComponents.end() && keyed->second == it.key() && value.is_string())
                    value = value.get<std::string>() + suffix;
                else if (kWorldPolygons.count({type, it.key()}))
                    ShiftPolygons(value, dx);
                else if (value.is_string() || value.is_array() || value.is_object())
                    if (value.is_object() || probe.NamesThings(type, it.key(), value))
                        RenameStrings(value, names, suffix);
            }
        });
    });
    return copy;
}

// A singleton's lists of plant objects take in the same objects of every copy, after the
// original's, so that "the first" of a list stays the original's.
void WidenLists(Json& root, const PlantNames& names, int copies, ReferenceProbe& probe) {
    // Only fields that are lists themselves are widened; a single reference goes on pointing at
    // the original plant.
    ForEachObject(root, [&](Json& object) {
        ForEachComponent(object, [&](Json& c) {
            if (!c.contains("fields") || !c["fields"].is_object())
                return;
            const std::string type = c["type"].get<std::string>();
            for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it) {
                Json& list = it.value();
                // A list of plain texts must not grow, even if one of them reads like a plant
                // object's name.
                if (!list.is_array() || !probe.NamesThings(type, it.key(), list))
                    continue;
                // Gathered before anything is added, because appending to a list while walking it
                // would break the walk. With 3 copies, a list of "L1" and "Shop", where only "L1"
                // is in the plant, becomes "L1", "Shop", "L1_c2", "L1_c3".
                Json plantItems = Json::array();
                for (const Json& item : list)
                    if (item.is_string() && names.Names(item.get<std::string>()))
                        plantItems.push_back(item);
                for (int k = 2; k <= copies; ++k)
                    for (const Json& item : plantItems)
                        list.push_back(names.InCopy(item.get<std::string>(), SceneCopies::Suffix(k)));
            }
        });
    });
}

} // namespace

// Copy 1 is the original and keeps its names, so numbering of the added copies starts at 2.
std::string SceneCopies::Suffix(int copy) {
    return copy <= 1 ? std::string() : "_c" + std::to_string(copy);
}

// "L1_c2/Door" gives 2, while "L1" and "Box_cold" give 1, as the last "_c" must be followed by
// digits up to the end of the root's name. A scene's own root names must therefore not end that
// way, or they would be taken for copies.
int SceneCopies::CopyOf(const std::string& objectPath) {
    const std::string root = FirstSegment(objectPath);
    const std::size_t at = root.rfind("_c");
    if (at == std::string::npos || at + 2 == root.size() ||
        !std::all_of(root.begin() + static_cast<std::ptrdiff_t>(at + 2), root.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    // At most six digits are read, so the number fits an int however long the name is.
    return std::stoi(root.substr(at + 2, 6));
}

// Climbs to the root, since the copy number is kept there as its group. Group 0 means not marked
// yet: the name is then read and the result stored, which spares later calls the parsing.
int SceneCopies::CopyOf(engine::SceneObject& object) {
    engine::SceneObject* root = &object;
    while (engine::SceneObject* parent = root->parentObject())
        root = parent;
    if (root->group() == 0)
        root->SetGroup(CopyOf(root->name()));
    return root->group();
}

// Sets the group of every root from its name, replacing what was there, so that later lookups find
// it ready.
void SceneCopies::MarkCopies(const engine::World& world) {
    for (engine::SceneObject* root : world.rootObjects())
        root->SetGroup(CopyOf(root->name()));
}

// Leaves the given scene as it is and returns a new one. One copy, a scene without an object list
// or a scene without a plant gives back an equal scene; fewer than one copy throws.
nlohmann::json SceneCopies::Make(const nlohmann::json& scene, int copies) {
    if (copies < 1)
        throw std::invalid_argument("the plant needs at least 1 copy, got " + std::to_string(copies));
    if (copies == 1 || !scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return scene;
    const Json& objects = scene["objects"];

    // The plant: roots that hold no singleton. Empty markers follow their users: those a
    // singleton points at (the map's corners) stay single, the rest (loader points) are the plant's.
    std::set<std::string> singletonUses;
    // Needs a pass of its own before the roots are sorted, because a singleton may point at a
    // marker that stands earlier in the list.
    for (const Json& root : objects)
        if (IsNamed(root) && HoldsSingleton(root))
            singletonUses.merge(NamesUsedBy(root));
    std::vector<bool> inPlant(objects.size(), false);
    std::vector<const Json*> plant;
    PlantNames names;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& root = objects[i];
        if (!IsNamed(root) || HoldsSingleton(root))
            continue;
        const std::string name = root["name"].get<std::string>();
        if (!HoldsComponents(root) && singletonUses.count(name))
            continue;
        inPlant[i] = true;
        // Points into the caller's scene, which does not change here; the edits go to a separate
        // result, so the pointers hold until the end.
        plant.push_back(&root);
        names.roots.insert(name);
    }
    if (plant.empty())
        return scene;

    Json result = scene;
    if (result.contains("assets") && result["assets"].is_array()) {
        Json& assets = result["assets"];
        // Counted before copies are appended, so that the loop does not go on to copy the copies.
        const std::size_t original = assets.size();
        for (std::size_t i = 0; i < original; ++i) {
            const Json a = assets[i]; // a copy: the copies pushed below may move the list
            if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("type") ||
                !a["type"].is_string())
                continue;
            const auto keyed = kKeyedAssets.find(a["type"].get<std::string>());
            if (keyed == kKeyedAssets.end() || !a.contains("fields") || !a["fields"].is_object() ||
                !a["fields"].contains(keyed->second) || !a["fields"][keyed->second].is_string())
                continue;
            // Noted here so that CopyRoot and WidenLists, which run later, point references to
            // this asset at the matching copy.
            names.assets.insert(a["id"].get<std::string>());
            for (int k = 2; k <= copies; ++k) {
                Json copy = a;
                // The asset's id and its key field both take the suffix: references go by the
                // first, and the second must differ between copies. The other fields stay equal to
                // the original's.
                copy["id"] = a["id"].get<std::string>() + Suffix(k);
                copy["fields"][keyed->second] = a["fields"][keyed->second].get<std::string>() + Suffix(k);
                assets.push_back(std::move(copy));
            }
        }
    }

    // One probe serves all roots and copies, so each type and field is tried out once.
    ReferenceProbe probe;
    // A plant 17.3 wide rounds up to 18 and gives a stride of 34: copy 2 moves by 34 and copy 3 by
    // 68.
    const double stride = std::ceil(PlantWidth(plant)) + kGap;
    Json laidOut = Json::array();
    bool copiesPlaced = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // All copies go in together just before the first original plant root, copy 2 first; the
        // scene's own roots keep their order among themselves.
        if (inPlant[i] && !copiesPlaced) {
            for (int k = 2; k <= copies; ++k)
                for (const Json* root : plant)
                    laidOut.push_back(CopyRoot(*root, names, Suffix(k), stride * (k - 1), probe));
            copiesPlaced = true;
        }
        // Plant originals go out unchanged, and of the others the named ones get their lists
        // widened.
        Json root = objects[i];
        if (!inPlant[i] && IsNamed(root))
            WidenLists(root, names, copies, probe);
        laidOut.push_back(std::move(root));
    }
    result["objects"] = std::move(laidOut);
    return result;
}
