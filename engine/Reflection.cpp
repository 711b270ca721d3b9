/*
 * Reads JSON into typed values, resolves the paths and ids found there, and keeps the registry of
 * types. Readers check the JSON kind before converting, and both they and the resolvers report
 * problems through LoadContext::Fail, which throws. The error text is built from whatever location
 * parts the caller has set in the context by then, so those must be filled in before a read
 * starts.
 */
#include "engine/Reflection.h"

#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/World.h"

namespace engine {

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// The public file, when set, overrides the name given to the constructor. The first part follows a
// colon and later ones a comma, as in "a.json: object 'X', field 'size'".
std::string LoadContext::Where() const {
    std::vector<std::string> parts;
    if (!location.empty()) {
        parts.push_back(location);
    } else {
        if (!templateId.empty())
            parts.push_back("template '" + templateId + "'");
        if (!objectPath.empty())
            parts.push_back("object '" + objectPath + "'");
    }
    if (!componentType.empty())
        parts.push_back("component '" + componentType + "'");
    if (!field.empty())
        parts.push_back("field '" + field + "'");
    std::string message = file.empty() ? file_ : file;
    for (std::size_t i = 0; i < parts.size(); ++i)
        message += (i == 0 ? ": " : ", ") + parts[i];
    return message;
}

void LoadContext::Fail(const std::string& problem) const {
    throw LoadError(Where() + ": " + problem);
}

// Returns a reference because a failed lookup throws instead of returning. Outside a template the
// path is looked up in the world.
SceneObject& LoadContext::ResolveObject(const std::string& path) const {
    SceneObject* found = nullptr;
    if (templateRoot) {
        // The root's own name must lead the path. With root "Tank", "Tank/Gun" looks up the child
        // "Gun", while "Tanker" fails because the character after the prefix is not a slash.
        const std::string& rootName = templateRoot->name();
        if (path == rootName)
            found = templateRoot;
        else if (path.size() > rootName.size() && path.compare(0, rootName.size(), rootName) == 0 &&
                 path[rootName.size()] == '/')
            found = templateRoot->FindChild(std::string_view(path).substr(rootName.size() + 1));
    } else {
        found = world_.Find(path);
    }
    if (!found)
        Fail("no object at path '" + path + "'");
    return *found;
}

Asset& LoadContext::ResolveAsset(const std::string& id) const {
    // The batch being loaded is searched first, so its assets can refer to one another and take
    // precedence over a library asset with the same id.
    if (pendingAssets) {
        auto it = pendingAssets->find(id);
        if (it != pendingAssets->end())
            return *it->second;
    }
    Asset* asset = assets_.Find(id);
    if (!asset)
        Fail("no asset with id '" + id + "'");
    return *asset;
}

SceneObject& LoadContext::ResolveTemplate(const std::string& id) const {
    SceneObject* root = world_.FindTemplate(id);
    if (!root)
        Fail("no template with id '" + id + "'");
    return *root;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// A repeated name with the same type keeps the first entry and drops the new one; with a different
// type it throws.
void TypeRegistry::Insert(TypeInfo info) {
    auto existing = byName_.find(info.name);
    if (existing != byName_.end()) {
        if (existing->second->type == info.type)
            return; // registering twice is harmless
        throw std::logic_error("type name registered twice: " + info.name);
    }
    // byName_ owns the entry and byType_ only points at it; the heap allocation keeps that pointer
    // valid when either map rehashes. byType_ is filled first because the next line moves
    // ownership away. If a type is registered under a second name, emplace leaves byType_ on the
    // first.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    byType_.emplace(owned->type, owned.get());
    byName_.emplace(owned->name, std::move(owned));
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void FieldCodec<bool>::Read(bool& out, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean())
        ctx.Fail(std::string("expected a bool, found ") + JsonKindName(j));
    out = j.get<bool>();
}

void FieldCodec<std::string>::Read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string())
        ctx.Fail(std::string("expected a string, found ") + JsonKindName(j));
    out = j.get<std::string>();
}

// Writes j.size() consecutive floats from out, so the caller must provide room for max of them.
// Elements past a shorter array stay untouched, which is how a colour without alpha keeps the 1
// set beforehand. A failure partway leaves the earlier elements already written.
void ReadFloats(float* out, std::size_t min, std::size_t max, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        ctx.Fail("expected an array of " + std::to_string(min) +
                 (min == max ? "" : " to " + std::to_string(max)) + " numbers, found " + JsonKindName(j) +
                 (j.is_array() ? " of " + std::to_string(j.size()) : ""));
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            ctx.Fail(std::string("expected a number at index ") + std::to_string(i) + ", found " +
                     JsonKindName(j[i]));
        // Checked as a double before narrowing: 1e39 is refused because the largest float is about
        // 3.4e38.
        const double v = j[i].get<double>();
        if (v > std::numeric_limits<float>::max() || v < std::numeric_limits<float>::lowest())
            ctx.Fail("expected a number within the float range at index " + std::to_string(i) + ", found " +
                     j[i].dump());
        out[i] = static_cast<float>(v);
    }
}

void FieldCodec<TemplateRef>::Read(TemplateRef& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string())
        ctx.Fail(std::string("expected a template id, found ") + JsonKindName(j));
    out.root = Ref<SceneObject>(&ctx.ResolveTemplate(j.get<std::string>()));
}

// An empty result from get() is written as null, which Read turns back into an empty reference.
Json FieldCodec<TemplateRef>::Write(const TemplateRef& r) {
    SceneObject* root = r.get();
    return root ? Json(root->world().TemplateId(*root)) : Json(nullptr);
}

} // namespace engine
