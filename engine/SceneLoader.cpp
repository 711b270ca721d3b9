#include "engine/SceneLoader.h"

#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {

Json ParseFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw LoadError(file.string() + ": not valid JSON: " + e.what());
    }
}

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

// Reads asset definitions into `staged` (not yet in the library); fields are read once every
// definition exists, so assets may refer to each other in any order.
void StageAssets(const Json& definitions, LoadContext& ctx,
                 std::vector<std::pair<std::string, std::unique_ptr<Asset>>>& staged,
                 std::unordered_map<std::string, Asset*>& index) {
    struct Pending {
        Asset* asset;
        const TypeInfo* type;
        const Json* fields;
        std::string id;
    };
    std::vector<Pending> pending;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const Json& d = definitions[i];
        ctx.objectPath = "assets[" + std::to_string(i) + "]";
        ctx.componentType.clear();
        ctx.field.clear();
        if (!d.is_object())
            ctx.Fail(std::string("expected an asset definition object, found ") + JsonKindName(d));
        RequireOnly(d, {"id", "type", "fields"}, ctx, "asset");
        if (!d.contains("id") || !d["id"].is_string() || d["id"].get<std::string>().empty())
            ctx.Fail("an asset needs a non-empty string 'id'");
        const std::string id = d["id"].get<std::string>();
        ctx.objectPath = "asset '" + id + "'";
        if (!d.contains("type") || !d["type"].is_string())
            ctx.Fail("an asset needs a string 'type'");
        const std::string typeName = d["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Asset)
            ctx.Fail("unknown asset type '" + typeName + "'");
        if (index.count(id) || ctx.assets().Find(id))
            ctx.Fail("duplicate asset id '" + id + "'");
        std::unique_ptr<Object> made = type->create();
        auto* asset = static_cast<Asset*>(made.release());
        staged.emplace_back(id, std::unique_ptr<Asset>(asset));
        index[id] = asset;
        static const Json empty = Json::object();
        const Json* fields = d.contains("fields") ? &d["fields"] : &empty;
        if (!fields->is_object())
            ctx.Fail("'fields' must be an object");
        pending.push_back({asset, type, fields, id});
    }
    ctx.pendingAssets = &index;
    for (const Pending& p : pending) {
        ctx.objectPath = "asset '" + p.id + "'";
        ctx.componentType = p.type->name;
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            ctx.field = it.key();
            const TypeInfo::Field* f = p.type->FindField(it.key());
            if (!f)
                ctx.Fail("unknown field");
            f->read(*p.asset, it.value(), ctx);
        }
        ctx.field.clear();
    }
}

void CommitAssets(AssetLibrary& library, std::vector<std::pair<std::string, std::unique_ptr<Asset>>>& staged,
                  LoadContext& ctx) {
    for (auto& [id, asset] : staged) {
        ctx.objectPath = "asset '" + id + "'";
        ctx.componentType.clear();
        ctx.field.clear();
        try {
            asset->OnLoaded();
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
    }
    for (auto& [id, asset] : staged)
        library.AddAsset(id, std::move(asset));
    staged.clear();
}

struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    std::string objectPath;
    SceneObject* templateRoot;
};

void BuildObject(const Json& j, Transform* parent, bool isTemplate, SceneObject* templateRoot,
                 LoadContext& ctx, std::vector<PendingComponent>& pending, SceneObject** outRoot) {
    World& world = ctx.world();
    if (!j.is_object())
        ctx.Fail(std::string("expected an object definition, found ") + JsonKindName(j));
    RequireOnly(j, {"name", "active", "layer", "position", "rotation", "scale", "components", "children"},
                ctx, "object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.Fail("an object needs a non-empty string 'name'");
    const std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos)
        ctx.Fail("object name '" + name + "' must not contain '/'");
    SceneObject& object =
        isTemplate ? world.CreateTemplateObject(name, parent) : world.CreateObject(name, parent);
    if (outRoot)
        *outRoot = &object;
    if (!templateRoot && isTemplate)
        templateRoot = &object;
    const std::string path = object.path();
    ctx.objectPath = path;
    ctx.componentType.clear();

    // Siblings must differ in name, or paths would be ambiguous.
    if (parent) {
        int same = 0;
        for (Transform* sibling : parent->children())
            same += sibling->sceneObject().name() == name;
        if (same > 1)
            ctx.Fail("duplicate object path '" + path + "'");
    } else if (!isTemplate) {
        int same = 0;
        for (SceneObject* root : world.rootObjects())
            same += root->name() == name;
        if (same > 1)
            ctx.Fail("duplicate object path '" + path + "'");
    }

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
        object.SetLayer(world.LayerFromName(layer));
    });
    member("position", [&](const Json& v) {
        glm::vec3 p;
        FieldCodec<glm::vec3>::Read(p, v, ctx);
        object.transform().SetLocalPosition(p);
    });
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
        for (std::size_t i = 0; i < components.size(); ++i) {
            const Json& c = components[i];
            ctx.objectPath = path;
            ctx.componentType.clear();
            ctx.field.clear();
            if (!c.is_object())
                ctx.Fail("component " + std::to_string(i) + " must be an object");
            RequireOnly(c, {"type", "fields", "enabled"}, ctx, "component");
            if (!c.contains("type") || !c["type"].is_string())
                ctx.Fail("component " + std::to_string(i) + " needs a string 'type'");
            const std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
            if (!type || type->kind != TypeInfo::Kind::Component)
                ctx.Fail("unknown component type '" + typeName + "'");
            ctx.componentType = typeName;
            std::unique_ptr<Object> made = type->create();
            auto* component = static_cast<Component*>(made.release());
            object.Attach(std::unique_ptr<Component>(component));
            if (c.contains("enabled")) {
                ctx.field = "enabled";
                bool enabled = true;
                FieldCodec<bool>::Read(enabled, c["enabled"], ctx);
                component->SetEnabled(enabled);
                ctx.field.clear();
            }
            static const Json empty = Json::object();
            const Json* fields = c.contains("fields") ? &c["fields"] : &empty;
            if (!fields->is_object())
                ctx.Fail("'fields' must be an object");
            pending.push_back({component, type, fields, path, templateRoot});
        }
    }
    if (j.contains("children")) {
        const Json& children = j["children"];
        ctx.objectPath = path;
        if (!children.is_array())
            ctx.Fail("'children' must be an array");
        for (const Json& child : children)
            BuildObject(child, &object.transform(), isTemplate, templateRoot, ctx, pending, nullptr);
    }
}

void Load(World& world, AssetLibrary& library, const Json& scene, const std::string& fileName,
          const std::filesystem::path& baseFolder) {
    LoadContext ctx(world, library, fileName);
    ctx.file = fileName;
    if (!scene.is_object())
        ctx.Fail("a scene file must be a JSON object");
    RequireOnly(scene, {"assets", "templates", "objects"}, ctx, "scene");

    // Assets: inline definitions and referenced files, all staged before anything is kept.
    std::vector<std::pair<std::string, std::unique_ptr<Asset>>> staged;
    std::unordered_map<std::string, Asset*> index;
    if (scene.contains("assets")) {
        const Json& assets = scene["assets"];
        if (!assets.is_array())
            ctx.Fail("'assets' must be an array");
        Json inlineDefinitions = Json::array();
        for (const Json& entry : assets) {
            if (entry.is_string()) {
                const std::filesystem::path file = baseFolder / entry.get<std::string>();
                const Json content = ParseFile(file);
                LoadContext fileCtx(world, library, file.string());
                fileCtx.file = file.string();
                if (!content.is_object() || !content.contains("assets") || !content["assets"].is_array())
                    fileCtx.Fail("an asset file must be an object with an 'assets' array");
                RequireOnly(content, {"assets"}, fileCtx, "asset file");
                StageAssets(content["assets"], fileCtx, staged, index);
            } else {
                inlineDefinitions.push_back(entry);
            }
        }
        StageAssets(inlineDefinitions, ctx, staged, index);
        ctx.objectPath.clear();
        ctx.componentType.clear();
    }
    ctx.pendingAssets = &index;

    World::ConstructionScope scope(world);
    std::vector<PendingComponent> pending;
    std::vector<std::pair<std::string, SceneObject*>> templates;
    if (scene.contains("templates")) {
        const Json& list = scene["templates"];
        if (!list.is_array())
            ctx.Fail("'templates' must be an array");
        std::set<std::string> ids;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            ctx.objectPath = "templates[" + std::to_string(i) + "]";
            if (!t.is_object() || !t.contains("id") || !t["id"].is_string() || !t.contains("object"))
                ctx.Fail("a template needs a string 'id' and an 'object'");
            RequireOnly(t, {"id", "object"}, ctx, "template");
            const std::string id = t["id"].get<std::string>();
            if (!ids.insert(id).second || world.FindTemplate(id))
                ctx.Fail("duplicate template id '" + id + "'");
            SceneObject* root = nullptr;
            BuildObject(t["object"], nullptr, true, nullptr, ctx, pending, &root);
            templates.emplace_back(id, root);
        }
        // Registered before fields are read, so components may refer to any template.
        for (auto& [id, root] : templates)
            world.RegisterTemplate(id, *root);
    }
    if (scene.contains("objects")) {
        const Json& list = scene["objects"];
        ctx.objectPath.clear();
        if (!list.is_array())
            ctx.Fail("'objects' must be an array");
        for (const Json& o : list)
            BuildObject(o, nullptr, false, nullptr, ctx, pending, nullptr);
    }

    for (const PendingComponent& p : pending) {
        ctx.objectPath = p.objectPath;
        ctx.componentType = p.type->name;
        ctx.field.clear();
        ctx.templateRoot = p.templateRoot;
        try {
            p.component->Reset();
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            ctx.field = it.key();
            const TypeInfo::Field* f = p.type->FindField(it.key());
            if (!f)
                ctx.Fail("unknown field");
            f->read(*p.component, it.value(), ctx);
        }
    }
    ctx.templateRoot = nullptr;
    ctx.objectPath.clear();
    ctx.componentType.clear();
    ctx.field.clear();
    CommitAssets(library, staged, ctx);
    scope.Awaken();
}

} // namespace

void SceneLoader::LoadFile(World& world, AssetLibrary& assets, const std::filesystem::path& file) {
    const Json scene = ParseFile(file);
    Load(world, assets, scene, file.string(), file.parent_path());
}

void SceneLoader::LoadAssetFile(World& world, AssetLibrary& assets, const std::filesystem::path& file) {
    const Json content = ParseFile(file);
    LoadContext ctx(world, assets, file.string());
    ctx.file = file.string();
    if (!content.is_object() || !content.contains("assets") || !content["assets"].is_array())
        ctx.Fail("an asset file must be an object with an 'assets' array");
    RequireOnly(content, {"assets"}, ctx, "asset file");
    std::vector<std::pair<std::string, std::unique_ptr<Asset>>> staged;
    std::unordered_map<std::string, Asset*> index;
    StageAssets(content["assets"], ctx, staged, index);
    CommitAssets(assets, staged, ctx);
}

void SceneLoader::LoadText(World& world, AssetLibrary& assets, const std::string& text,
                           const std::string& fileName, const std::filesystem::path& baseFolder) {
    Json scene;
    try {
        scene = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw LoadError(fileName + ": not valid JSON: " + e.what());
    }
    Load(world, assets, scene, fileName, baseFolder);
}

} // namespace engine
