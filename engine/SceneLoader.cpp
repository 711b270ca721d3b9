/*
 * Turns scene and asset JSON into assets in the library and objects in the world, as a series of
 * passes in which later passes fill in what earlier ones created. Load defines assets, builds
 * templates, reads asset fields, builds the scene's objects, then resets, reads and validates
 * their components, and only after that commits the assets and awakens the world. The passes hold
 * plain pointers into the parsed JSON, so those trees must stay alive and unmoved until the fields
 * have been read. One LoadContext travels through the passes and is moved from place to place, so
 * that a failure names the file, object, component and field it concerns.
 */
#include "engine/SceneLoader.h"

#include "engine/AssetLibrary.h"
#include "engine/LoadCheck.h"
#include "engine/LoadError.h"
#include "engine/LoadLimits.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <algorithm>
#include <fstream>
#include <list>
#include <set>
#include <unordered_set>

namespace engine {

namespace {

// nlohmann's what() starts with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string ParseProblem(const Json::exception& e) {
    std::string what = e.what();
    // Only a leading bracket counts as the prefix; a message without one, or without a closing "]
    // ", is passed on whole. The 2 skips the bracket and the space after it.
    if (!what.empty() && what.front() == '[') {
        const auto close = what.find("] ");
        if (close != std::string::npos)
            what.erase(0, close + 2);
    }
    return what;
}

// Thrown out of the parser's callback to abandon the parse. It has no base class, so the handler
// for Json::exception cannot take it, and ParseText can give it a message of its own.
struct TooDeep {};

// Turns text into a tree within the size and depth limits, with failures reported as a LoadError
// that starts with the file name. Text of exactly the maximum size is still accepted. The limit is
// in bytes, and the shift by 20 expresses it in MiB for the message.
Json ParseText(const std::string& text, const std::string& fileName) {
    if (text.size() > LoadLimits::kMaxFileBytes)
        throw LoadError(fileName + ": the file is larger than " +
                        std::to_string(LoadLimits::kMaxFileBytes >> 20) + " MiB");
    // Deep nesting would overflow the stack of whatever walks the tree later (copies, dumps, the loader).
    const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        // The parser calls this as it goes, so an overly deep document is dropped at the first
        // level past the limit, before a whole tree of that depth exists.
        if (depth > LoadLimits::kMaxJsonDepth)
            throw TooDeep{};
        // True keeps the value just parsed; false would make the parser leave it out of the tree.
        return true;
    };
    try {
        return Json::parse(text, limitDepth);
    } catch (const TooDeep&) {
        throw LoadError(fileName + ": not valid JSON: nested deeper than " +
                        std::to_string(LoadLimits::kMaxJsonDepth) + " levels");
    } catch (const Json::exception& e) {
        // Parse errors, and numbers beyond the range of a double (1e999).
        throw LoadError(fileName + ": not valid JSON: " + ParseProblem(e));
    }
}

// Reads the file as raw bytes, without newline translation, and leaves the parsing and the final
// size check to ParseText. An empty file opens fine and is then refused there as invalid JSON.
Json ParseFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(file.string() + ": cannot be read");
    std::string text;
    char buffer[1 << 16];
    // The last read usually falls short and puts the stream in a failed state although it
    // delivered bytes, so gcount is asked too. A file of 70000 bytes gives 65536, then 4464 with
    // the stream failed, then 0, which ends the loop. Without the second test the tail would be
    // lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so the text grows past the limit by at most one buffer.
        if (text.size() > LoadLimits::kMaxFileBytes)
            break; // refused by ParseText without reading the rest
    }
    return ParseText(text, file.string());
}

// Refuses members outside the allowed list, so a misspelt name is an error and not a setting
// silently ignored. The value must already be known to be an object, since key() is meaningless
// for iterators of other JSON kinds; callers check that first.
void RequireOnly(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx,
                 const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed)
            known = known || it.key() == a;
        if (!known)
            ctx.Fail(std::string("unknown ") + what + " member '" + it.key() + "'");
    }
}

// The registered type of a definition's "type" name, which must be of the given kind ("asset" or
// "component" in the message).
const TypeInfo& RegisteredType(const std::string& typeName, TypeInfo::Kind kind, const char* what,
                               LoadContext& ctx) {
    // A type of the wrong kind is reported like an unknown one: a component's name under "assets"
    // fails here. Callers depend on this check, as they cast the created object to Asset or
    // Component without looking again. The return also depends on Fail not coming back, for the
    // pointer may be null.
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->kind != kind)
        ctx.Fail(std::string("unknown ") + what + " type '" + typeName + "'");
    return *type;
}

// A definition's "fields" object; none at all reads as no fields.
const Json& FieldsOf(const Json& definition, LoadContext& ctx) {
    // Static because callers keep the address of the returned object until the field pass; a local
    // would be gone by then. Both branches of the choice below are const Json, so the reference
    // binds to the object itself and not to a temporary copy.
    static const Json empty = Json::object();
    const Json& fields = definition.contains("fields") ? definition["fields"] : empty;
    // A "fields" member that is present but null is refused here; only a missing one reads as
    // empty.
    if (!fields.is_object())
        ctx.Fail("'fields' must be an object");
    return fields;
}

// Points the context at a new place; every part of the previous location is cleared.
void At(LoadContext& ctx, std::string file, std::string location, std::string templateId = {},
        std::string objectPath = {}) {
    // The strings are taken by value because BuildObject passes the context's own file back in;
    // the copy is made before anything is overwritten. The template root and the pending assets
    // are not part of the location and keep their values.
    ctx.file = std::move(file);
    ctx.location = std::move(location);
    ctx.templateId = std::move(templateId);
    ctx.objectPath = std::move(objectPath);
    ctx.componentType.clear();
    ctx.field.clear();
}

// Reads one field, turning a codec's own exception (a game codec may throw anything) into a
// LoadError that names where it happened.
void ReadField(const TypeInfo::Field& f, Object& target, const Json& value, LoadContext& ctx) {
    // LoadError is caught ahead of the general handler, so an error that already names its place
    // is not wrapped in a second one.
    try {
        f.read(target, value, ctx);
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(e.what());
    }
}

// What load checks noted about data that loads as it is; only an accepted load says it.
void LogLoadWarnings(const LoadContext& ctx) {
    for (const std::string& line : ctx.warnings)
        LogWarning(line);
}

// Runs a type's own hook, turning whatever it throws into a LoadError at the current location.
template <class F> void Checked(LoadContext& ctx, F&& hook) {
    try {
        hook();
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(e.what());
    }
}

// Walks the members in the JSON, not the fields of the type, so a field the file leaves out keeps
// what the object already holds from its construction or its Reset.
void ReadFields(const TypeInfo& type, Object& target, const Json& fields, LoadContext& ctx) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Set before the lookup, so an unknown field is named in the error as well.
        ctx.field = it.key();
        const TypeInfo::Field* f = type.FindField(it.key());
        if (!f)
            ctx.Fail("unknown field");
        ReadField(*f, target, it.value(), ctx);
    }
    ctx.field.clear();
}

// Assets being loaded together. Every definition (from the scene and from the asset files it
// names) is created first and fields are read afterwards, so assets may refer to each other
// in any order and across files. Nothing reaches the library until all of them are good.
class AssetStage {
public:
    explicit AssetStage(LoadContext& ctx) : ctx_(ctx) {}

    // Creates the assets and stages them with their fields unread. It stores pointers into the
    // definitions, so the array must neither change nor go away before ReadAllFields has run.
    void Define(const Json& definitions, const std::string& file) {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            const Json& d = definitions[i];
            // Until the id is known an asset can only be located by its index, as "assets[2]";
            // once the id has been read, the location switches to it.
            At(ctx_, file, "assets[" + std::to_string(i) + "]");
            if (!d.is_object())
                ctx_.Fail(std::string("expected an asset definition object, found ") + JsonKindName(d));
            // contains comes first in these tests because operator[] on a const Json must not be
            // given a missing key.
            if (!d.contains("id") || !d["id"].is_string() || d["id"].get<std::string>().empty())
                ctx_.Fail("an asset needs a non-empty string 'id'");
            const std::string id = d["id"].get<std::string>();
            At(ctx_, file, "asset '" + id + "'");
            RequireOnly(d, {"id", "type", "fields"}, ctx_, "asset");
            if (!d.contains("type") || !d["type"].is_string())
                ctx_.Fail("an asset needs a string 'type'");
            const std::string typeName = d["type"].get<std::string>();
            const TypeInfo& type = RegisteredType(typeName, TypeInfo::Kind::Asset, "asset", ctx_);
            // An id must be new both among the assets staged so far, from whatever file, and in
            // the library.
            if (index_.count(id) || ctx_.assets().Find(id))
                ctx_.Fail("duplicate asset id '" + id + "'");
            const Json& fields = FieldsOf(d, ctx_);
            std::unique_ptr<Object> made = type.create();
            // A unique_ptr to Object does not convert to one to Asset, so ownership is released
            // and taken up again as the derived type. The plain pointer stays valid for the index
            // after the owner has moved into the staged list.
            auto* asset = static_cast<Asset*>(made.release());
            staged_.push_back({id, std::unique_ptr<Asset>(asset), &type, &fields, file});
            index_[id] = asset;
        }
    }

    // Parses an asset file and defines its assets; the text is kept until the fields are read.
    void DefineFile(const std::filesystem::path& path) {
        const std::string file = path.string();
        const Json& content = files_.emplace_back(ParseFile(path));
        At(ctx_, file, "");
        if (!content.is_object() || !content.contains("assets") || !content["assets"].is_array())
            ctx_.Fail("an asset file must be an object with an 'assets' array");
        RequireOnly(content, {"assets"}, ctx_, "asset file");
        Define(content["assets"], file);
    }

    // Fills the staged assets, then validates them. These are two loops so that a check which
    // follows a reference to another staged asset finds that asset's fields read, whichever was
    // defined first.
    void ReadAllFields() {
        // Staged assets are not in the library yet, so the context is given the index through
        // which they can be found while fields are read.
        ctx_.pendingAssets = &index_;
        for (Staged& s : staged_) {
            At(ctx_, s.file, "asset '" + s.id + "'");
            ReadFields(*s.type, *s.asset, *s.fields, ctx_);
        }
        for (Staged& s : staged_) {
            At(ctx_, s.file, "asset '" + s.id + "'");
            // The flag tells the check whether its subject belongs to a template; an asset never
            // does.
            LoadCheck check(ctx_, false);
            Checked(ctx_, [&] { s.asset->Validate(check); });
        }
    }

    // Hands the staged assets to the library. Call it after the last field that may name one of
    // them has been read, since it empties the index.
    void Commit(AssetLibrary& library) {
        // The hooks run for the whole stage before the first asset is added, so one that throws
        // leaves the library without any asset of this load.
        for (Staged& s : staged_) {
            At(ctx_, s.file, "asset '" + s.id + "'");
            try {
                s.asset->OnLoaded();
            } catch (const LoadError&) {
                throw;
            } catch (const std::exception& e) {
                ctx_.Fail(e.what());
            }
        }
        for (Staged& s : staged_)
            library.AddAsset(s.id, std::move(s.asset));
        // What the loaded objects refer to outlives them, in whatever order world and library end.
        library.ShareWith(ctx_.world());
        // The staged entries no longer own anything here. The context's pointer is dropped too, as
        // it refers to a member of this stage.
        staged_.clear();
        index_.clear();
        ctx_.pendingAssets = nullptr;
    }

    // Returned by reference because Load stores the address of the map in the context.
    const std::unordered_map<std::string, Asset*>& index() const { return index_; }

private:
    // An asset waiting for its fields and for Commit. It owns the asset until Commit moves it out;
    // the type and the fields are borrowed, the fields from a JSON tree or from the shared empty
    // object of FieldsOf.
    struct Staged {
        std::string id;
        std::unique_ptr<Asset> asset;
        const TypeInfo* type;
        const Json* fields;
        std::string file;
    };
    LoadContext& ctx_;
    std::list<Json> files_; // stable addresses for the field pointers
    std::vector<Staged> staged_;
    // Finds staged assets by id and does not own them.
    std::unordered_map<std::string, Asset*> index_;
};

// A component already attached to its object, waiting for Reset, its fields and its validation.
// The object owns it, and the fields point into the scene's JSON. For an object outside a
// template, templateId is empty and templateRoot null.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    std::string objectPath;
    std::string templateId;
    SceneObject* templateRoot;
};

// Builds one object and, by recursion, its children. Components are created and attached here, but
// their fields are only queued in pending, an object's own ahead of its children's. An empty
// templateId means an ordinary scene object. siblingNames is null for a template's root, which is
// known by its id and has no siblings to clash with.
void BuildObject(const Json& j, Transform* parent, const std::string& templateId, SceneObject* templateRoot,
                 LoadContext& ctx, std::vector<PendingComponent>& pending, SceneObject** outRoot, int depth,
                 std::unordered_set<std::string>* siblingNames) {
    World& world = ctx.world();
    const bool isTemplate = !templateId.empty();
    const std::string parentPath = parent ? parent->sceneObject().path() : std::string();
    // Until this object's name has been checked, errors are placed at its parent.
    At(ctx, ctx.file, "", templateId, parentPath);
    if (!j.is_object())
        ctx.Fail(std::string("expected an object definition, found ") + JsonKindName(j));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.Fail(std::string(parent ? "a child" : "an") + " object needs a non-empty string 'name'");
    const std::string name = j["name"].get<std::string>();
    // A child "Lid" of "Crate" gets the path "Crate/Lid". A slash inside a name would make such a
    // path readable in two ways, hence the refusal below.
    const std::string path = parent ? parentPath + "/" + name : name;
    ctx.objectPath = path;
    if (name.find('/') != std::string::npos)
        ctx.Fail("object name '" + name + "' must not contain '/'");
    RequireOnly(j, {"name", "active", "layer", "position", "rotation", "scale", "components", "children"},
                ctx, "object");
    // Roots start at depth 1, so the limit is the number of levels allowed. It also bounds the
    // recursion of this function.
    if (depth > LoadLimits::kMaxObjectDepth)
        ctx.Fail("objects are nested deeper than " + std::to_string(LoadLimits::kMaxObjectDepth) + " levels");
    // One count runs through templates and scene objects alike, and it is raised before the object
    // is created, so the one that exceeds the limit is never made.
    if (++ctx.plannedObjects > LoadLimits::kMaxObjects)
        ctx.Fail("the scene holds more than " + std::to_string(LoadLimits::kMaxObjects) + " objects");

    // Siblings must differ in name, or paths would be ambiguous. A set per parent: a scan of the
    // siblings for each object would make a large scene cost the square of its size.
    if (siblingNames && !siblingNames->insert(name).second)
        ctx.Fail("duplicate object path '" + path + "'");

    SceneObject& object =
        isTemplate ? world.CreateTemplateObject(name, parent) : world.CreateObject(name, parent);
    if (outRoot)
        *outRoot = &object;
    // Only a template's root arrives here without a template root. It becomes its own, and the
    // recursion passes it down to its descendants.
    if (!templateRoot && isTemplate)
        templateRoot = &object;

    // Reads an optional member; an absent one leaves the object as it was created. The field name
    // stays set if the read throws, so the error can include it.
    auto member = [&](const char* key, auto read) {
        if (j.contains(key)) {
            ctx.field = key;
            read(j[key]);
            ctx.field.clear();
        }
    };
    member("active", [&](const Json& v) {
        bool active = true;
        FieldCodec<bool>::Read(active, v, ctx);
        object.SetActive(active);
    });
    member("layer", [&](const Json& v) {
        std::string layer;
        FieldCodec<std::string>::Read(layer, v, ctx);
        // A layer is looked up and not created here: it must come from the scene's "layers" list
        // or exist in the world already.
        const int index = world.NameToLayer(layer);
        if (index < 0)
            ctx.Fail("unknown layer '" + layer + "'");
        object.SetLayer(index);
    });
    member("position", [&](const Json& v) {
        glm::vec3 p;
        FieldCodec<glm::vec3>::Read(p, v, ctx);
        object.transform().SetLocalPosition(p);
    });
    // The three numbers are Euler angles, not part of a quaternion.
    member("rotation", [&](const Json& v) {
        glm::vec3 e;
        FieldCodec<glm::vec3>::Read(e, v, ctx);
        object.transform().SetLocalEulerAngles(e);
    });
    member("scale", [&](const Json& v) {
        glm::vec3 s;
        FieldCodec<glm::vec3>::Read(s, v, ctx);
        object.transform().SetLocalScale(s);
    });

    if (j.contains("components")) {
        const Json& components = j["components"];
        if (!components.is_array())
            ctx.Fail("'components' must be an array");
        if (components.size() > LoadLimits::kMaxComponentsPerObject)
            ctx.Fail("an object may hold at most " + std::to_string(LoadLimits::kMaxComponentsPerObject) +
                     " components, found " + std::to_string(components.size()));
        for (std::size_t i = 0; i < components.size(); ++i) {
            const Json& c = components[i];
            // Cleared for each component, so an error in one that has no readable type yet is not
            // blamed on the one before it.
            ctx.componentType.clear();
            ctx.field.clear();
            if (!c.is_object())
                ctx.Fail("component " + std::to_string(i) + " must be an object");
            if (!c.contains("type") || !c["type"].is_string())
                ctx.Fail("component " + std::to_string(i) + " needs a string 'type'");
            const std::string typeName = c["type"].get<std::string>();
            const TypeInfo& type = RegisteredType(typeName, TypeInfo::Kind::Component, "component", ctx);
            ctx.componentType = typeName;
            RequireOnly(c, {"type", "fields", "enabled"}, ctx, "component");
            const Json& fields = FieldsOf(c, ctx);
            std::unique_ptr<Object> made = type.create();
            auto* component = static_cast<Component*>(made.release());
            // The object takes ownership at once; the plain pointer remains for the pending entry.
            object.Attach(std::unique_ptr<Component>(component));
            // Applied while building, so it is in place before the component's Reset and fields.
            if (c.contains("enabled")) {
                ctx.field = "enabled";
                bool enabled = true;
                FieldCodec<bool>::Read(enabled, c["enabled"], ctx);
                component->SetEnabled(enabled);
                ctx.field.clear();
            }
            pending.push_back({component, &type, &fields, path, templateId, templateRoot});
        }
        // Otherwise an error about "children" would name the last component.
        ctx.componentType.clear();
    }
    if (j.contains("children")) {
        const Json& children = j["children"];
        if (!children.is_array())
            ctx.Fail("'children' must be an array");
        // One set for the children of this object: the same name may appear again under another
        // parent.
        std::unordered_set<std::string> names;
        for (const Json& child : children)
            BuildObject(child, &object.transform(), templateId, templateRoot, ctx, pending, nullptr,
                        depth + 1, &names);
    }
}

// A template that copies itself when created, directly or through others, would be copied without end
// (a cargo zone in a crate that pools crates). Walked without recursion: chains may be long.
void RefuseTemplateCycles(const LoadContext& ctx) {
    // Unseen has to stay first: marks[...] creates missing entries with the value zero. Open means
    // on the chain being followed, Done means followed to its end without a cycle.
    enum class Mark { Unseen, Open, Done };
    std::map<std::string, Mark> marks;
    for (const auto& [start, uses] : ctx.templateUses) {
        if (marks[start] != Mark::Unseen)
            continue;
        // Each frame: a template and the index of its next use to follow.
        std::vector<std::pair<const std::string*, std::size_t>> stack{{&start, 0}};
        marks[start] = Mark::Open;
        while (!stack.empty()) {
            // References into the top of the stack. They are dead after a push or a pop, so the
            // index is advanced before a use is followed, and the template is marked Done before
            // its entry is removed.
            auto& [id, next] = stack.back();
            const auto found = ctx.templateUses.find(*id);
            if (found == ctx.templateUses.end() || next >= found->second.size()) {
                marks[*id] = Mark::Done;
                stack.pop_back();
                continue;
            }
            const LoadContext::TemplateUse& use = found->second[next++];
            Mark& mark = marks[use.target];
            // With A using B and B using A, both are Open when B's use leads back to A, and the
            // load is refused. If A uses B and C and both use D, D is Done when C reaches it, so
            // it is passed over: sharing is no cycle.
            if (mark == Mark::Open)
                throw LoadError(use.where + ": template '" + use.target +
                                "' would copy itself without end (instantiation cycle through template '" +
                                *id + "')");
            if (mark == Mark::Unseen) {
                mark = Mark::Open;
                stack.emplace_back(&use.target, 0);
            }
        }
    }
}

// Takes a parsed scene through the passes. The scene must outlive the call's pending components,
// which point into it, and baseFolder is where the asset files it names are looked up.
void Load(World& world, AssetLibrary& library, const Json& scene, const std::string& fileName,
          const std::filesystem::path& baseFolder) {
    LoadContext ctx(world, library, fileName);
    At(ctx, fileName, "");
    if (!scene.is_object())
        ctx.Fail("a scene file must be a JSON object");
    RequireOnly(scene, {"layers", "assets", "templates", "objects"}, ctx, "scene");

    // The layer names objects may use. Checked whole before any is named.
    if (scene.contains("layers")) {
        const Json& list = scene["layers"];
        ctx.field = "layers";
        if (!list.is_array())
            ctx.Fail("expected an array of layer names");
        std::vector<std::string> names;
        // Counts the names that would need a new layer: not known to the world and not earlier in
        // the list. With 3 layers in the world and the new names A, A, B, fresh is 2 and the total
        // checked is 5. The search stops short of the last element, which is the name itself.
        std::size_t fresh = 0;
        for (const Json& name : list) {
            if (!name.is_string() || name.get<std::string>().empty())
                ctx.Fail("expected non-empty layer names, found " + name.dump());
            names.push_back(name.get<std::string>());
            if (world.NameToLayer(names.back()) < 0 &&
                std::find(names.begin(), names.end() - 1, names.back()) == names.end() - 1)
                ++fresh;
        }
        if (world.layerCount() + fresh > static_cast<std::size_t>(World::kMaxLayers))
            ctx.Fail("more than " + std::to_string(World::kMaxLayers) + " layers");
        for (const std::string& name : names)
            world.LayerFromName(name);
        ctx.field.clear();
    }

    // Assets: inline definitions and referenced files, all staged before anything is kept.
    AssetStage assets(ctx);
    Json inlineDefinitions = Json::array(); // read after the templates, so kept until then
    if (scene.contains("assets")) {
        const Json& list = scene["assets"];
        if (!list.is_array())
            ctx.Fail("'assets' must be an array");
        for (const Json& entry : list) {
            // Files are defined as they are met and inline definitions after the loop, so files
            // come first whatever the order in the list.
            if (entry.is_string())
                assets.DefineFile(baseFolder / entry.get<std::string>());
            else
                inlineDefinitions.push_back(entry);
        }
        // Called once, when the array is complete: a later push_back could move its elements and
        // leave the staged field pointers dangling.
        assets.Define(inlineDefinitions, fileName);
    }
    ctx.pendingAssets = &assets.index();

    // Opened before the first object is created and awakened as the last step, when the components
    // have been read and the assets committed.
    World::ConstructionScope scope(world);
    std::vector<PendingComponent> pending;
    if (scene.contains("templates")) {
        const Json& list = scene["templates"];
        At(ctx, fileName, "");
        if (!list.is_array())
            ctx.Fail("'templates' must be an array");
        std::vector<std::pair<std::string, SceneObject*>> templates;
        std::set<std::string> ids;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            At(ctx, fileName, "templates[" + std::to_string(i) + "]");
            if (!t.is_object() || !t.contains("id") || !t["id"].is_string() ||
                t["id"].get<std::string>().empty() || !t.contains("object"))
                ctx.Fail("a template needs a non-empty string 'id' and an 'object'");
            const std::string id = t["id"].get<std::string>();
            At(ctx, fileName, "", id);
            RequireOnly(t, {"id", "object"}, ctx, "template");
            // Ids must differ within this list and from the templates the world already has.
            if (!ids.insert(id).second || world.FindTemplate(id))
                ctx.Fail("duplicate template id '" + id + "'");
            SceneObject* root = nullptr;
            BuildObject(t["object"], nullptr, id, nullptr, ctx, pending, &root, 1, nullptr);
            templates.emplace_back(id, root);
        }
        // Registered before fields are read, so components may refer to any template.
        for (auto& [id, root] : templates)
            world.RegisterTemplate(id, *root);
    }
    // Assets' fields are read once the templates are known, so an asset may name one (a robot
    // level's look).
    assets.ReadAllFields();
    if (scene.contains("objects")) {
        const Json& list = scene["objects"];
        At(ctx, fileName, "");
        if (!list.is_array())
            ctx.Fail("'objects' must be an array");
        {
            // Starts from the roots already in the world, so a scene loaded into a world with
            // objects cannot repeat one of their names either.
            std::unordered_set<std::string> names;
            for (const SceneObject* root : world.rootObjects())
                names.insert(root->name());
            for (const Json& o : list)
                BuildObject(o, nullptr, {}, nullptr, ctx, pending, nullptr, 1, &names);
        }
    }

    // Runs once templates and objects have all been built. Reset has to come before the fields, or
    // it would overwrite the values from the file with its defaults.
    for (const PendingComponent& p : pending) {
        At(ctx, fileName, "", p.templateId, p.objectPath);
        ctx.componentType = p.type->name;
        ctx.templateRoot = p.templateRoot;
        try {
            p.component->Reset();
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        ReadFields(*p.type, *p.component, *p.fields, ctx);
    }
    ctx.templateRoot = nullptr;
    // A second loop, so that a component's check sees the other components with their fields read,
    // including those later in the list.
    for (const PendingComponent& p : pending) {
        At(ctx, fileName, "", p.templateId, p.objectPath);
        ctx.componentType = p.type->name;
        LoadCheck check(ctx, !p.templateId.empty());
        Checked(ctx, [&] { p.component->Validate(check); });
    }
    // Needs the template uses gathered during the passes above, and comes before the commit, so a
    // cycle is refused while the library is still unchanged.
    RefuseTemplateCycles(ctx);
    // BuildObject checked only the objects it built itself; the count is tested again because
    // reading and checking components may have raised it.
    if (ctx.plannedObjects > LoadLimits::kMaxObjects) {
        At(ctx, fileName, "");
        ctx.Fail("the scene and its pools would hold more than " + std::to_string(LoadLimits::kMaxObjects) +
                 " objects");
    }
    // Before Awaken, so that components wake with the assets loaded and in the library.
    assets.Commit(library);
    LogLoadWarnings(ctx);
    scope.Awaken();
}

} // namespace

// The parsed scene is a local that lives until Load returns, as the pending pointers require.
// Asset files named in it are relative to the scene file's own folder.
void SceneLoader::LoadFile(World& world, AssetLibrary& assets, const std::filesystem::path& file) {
    const Json scene = ParseFile(file);
    Load(world, assets, scene, file.string(), file.parent_path());
}

// Runs the asset stages alone, with no objects built. The world still serves as the context of the
// reads and receives a share in the library at commit.
void SceneLoader::LoadAssetFile(World& world, AssetLibrary& assets, const std::filesystem::path& file) {
    LoadContext ctx(world, assets, file.string());
    AssetStage stage(ctx);
    stage.DefineFile(file);
    stage.ReadAllFields();
    stage.Commit(assets);
    LogLoadWarnings(ctx);
}

// The file name serves only to label errors and is not opened. The tree made from the text is a
// temporary that lasts until Load has returned, long enough for the pointers into it.
void SceneLoader::LoadText(World& world, AssetLibrary& assets, const std::string& text,
                           const std::string& fileName, const std::filesystem::path& baseFolder) {
    Load(world, assets, ParseText(text, fileName), fileName, baseFolder);
}

} // namespace engine
