#pragma once
#include "engine/Asset.h"
#include "engine/Color.h"
#include "engine/LoadLimits.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class World;
class AssetLibrary;

using Json = nlohmann::json;

// Where a value is being read from, for resolving references and for error messages.
class LoadContext {
public:
    LoadContext(World& world, AssetLibrary& assets, std::string file)
        : world_(world), assets_(assets), file_(std::move(file)) {}

    World& world() const { return world_; }
    AssetLibrary& assets() const { return assets_; }

    // Pieces of the location named in error messages; empty parts are left out. A message
    // reads "<file>: template '<id>', object '<path>', component '<type>', field '<field>': ...";
    // `location`, when set, stands in for the template and object parts (assets use it).
    std::string file;
    std::string objectPath;
    std::string componentType;
    std::string field;
    std::string templateId;
    std::string location;
    // Inside a template, object paths resolve within the template's tree.
    SceneObject* templateRoot = nullptr;
    // Asset ids being loaded together, so assets may refer to each other.
    const std::unordered_map<std::string, Asset*>* pendingAssets = nullptr;
    // Ids claimed by load checks, by kind, with where each was claimed.
    std::map<std::string, std::map<std::string, std::string>> claims;
    // Templates that each template's components copy when they are created, with where; a cycle
    // would copy without end.
    struct TemplateUse {
        std::string target;
        std::string where; // the message prefix of the field that names it
    };
    std::map<std::string, std::vector<TemplateUse>> templateUses;
    // Objects this load creates or plans to copy (pools), against LoadLimits::kMaxObjects.
    std::size_t plannedObjects = 0;
    // Objects each template's own pools add whenever the template is copied.
    std::map<std::string, std::size_t> templatePlanned;
    // Warning lines of load checks, logged once the load is accepted.
    std::vector<std::string> warnings;
    // The message prefix of the current location ("<file>: template 'T', ..., field 'f'").
    std::string Where() const;

    [[noreturn]] void Fail(const std::string& problem) const;
    SceneObject& ResolveObject(const std::string& path) const;
    Asset& ResolveAsset(const std::string& id) const;
    SceneObject& ResolveTemplate(const std::string& id) const;

private:
    World& world_;
    AssetLibrary& assets_;
    std::string file_;
};

// Maps originals to copies while a tree is instantiated.
class CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    template <class T> T* Remap(T* original) const {
        if (!original)
            return nullptr;
        const Object* key;
        if constexpr (std::is_base_of_v<Object, T>)
            key = original;
        else
            key = dynamic_cast<const Object*>(original);
        auto it = map.find(key);
        if (it == map.end())
            return original;
        return dynamic_cast<T*>(it->second);
    }
};

const char* JsonKindName(const Json& value);

// How a field type is read from JSON, copied between trees and written for dumps.
// Specialise it for a new value type (the game does so for its big number).
template <class V, class Enable = void> struct FieldCodec;

template <class V>
concept Reflectable = requires(FieldList<V>& f) {
    V::Reflect(f);
};

// The fields of a type, as registered by its static Reflect(FieldList<T>&).
template <class T> class FieldList {
public:
    struct Field {
        std::string name;
        std::function<void(T&, const Json&, LoadContext&)> read;
        std::function<void(T&, const T&, const CopyContext&)> copy;
        std::function<Json(const T&)> write;
    };

    template <class V> FieldList& Add(std::string name, V T::*member) {
        fields_.push_back(
            {std::move(name),
             [member](T& obj, const Json& j, LoadContext& ctx) { FieldCodec<V>::Read(obj.*member, j, ctx); },
             [member](T& dst, const T& src, const CopyContext& ctx) {
                 FieldCodec<V>::Copy(dst.*member, src.*member, ctx);
             },
             [member](const T& obj) { return FieldCodec<V>::Write(obj.*member); }});
        return *this;
    }
    // Like Add; `check` then sees the value read and refuses it by throwing (the loader's
    // message names the field).
    template <class V, class Check> FieldList& Add(std::string name, V T::*member, Check check) {
        Add(std::move(name), member);
        fields_.back().read = [member, check, read = std::move(fields_.back().read)](T& obj, const Json& j,
                                                                                     LoadContext& ctx) {
            read(obj, j, ctx);
            check(static_cast<const V&>(obj.*member));
        };
        return *this;
    }
    // Like Add with a check, for rules that tie fields together: `check(object, value)` sees the
    // whole object as read so far (fields are read in file order, so a rule between two fields
    // goes on both, with defaults that pass it).
    template <class V, class Check>
    FieldList& AddWithObjectCheck(std::string name, V T::*member, Check check) {
        Add(std::move(name), member);
        fields_.back().read = [member, check, read = std::move(fields_.back().read)](T& obj, const Json& j,
                                                                                     LoadContext& ctx) {
            read(obj, j, ctx);
            check(static_cast<const T&>(obj), static_cast<const V&>(obj.*member));
        };
        return *this;
    }
    // Takes over the fields a base class registers.
    template <class B> FieldList& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        FieldList<B> base;
        B::Reflect(base);
        for (auto& f : base.fields())
            fields_.push_back({f.name, [r = f.read](T& o, const Json& j, LoadContext& c) { r(o, j, c); },
                               [c = f.copy](T& d, const T& s, const CopyContext& x) { c(d, s, x); },
                               [w = f.write](const T& o) { return w(o); }});
        return *this;
    }

    const std::vector<Field>& fields() const { return fields_; }
    const Field* Find(const std::string& name) const {
        for (const auto& f : fields_)
            if (f.name == name)
                return &f;
        return nullptr;
    }

private:
    std::vector<Field> fields_;
};

// Type-erased view of a registered component or asset type.
struct TypeInfo {
    struct Field {
        std::string name;
        std::function<void(Object&, const Json&, LoadContext&)> read;
        std::function<void(Object&, const Object&, const CopyContext&)> copy;
        std::function<Json(const Object&)> write;
    };
    enum class Kind { Component, Asset };
    std::string name;
    Kind kind;
    std::type_index type;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<Field> fields;
    const Field* FindField(const std::string& fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName)
                return &f;
        return nullptr;
    }
};

// Every component and asset type registers here once, by name. The scene loader, the asset
// loader, instantiation and dumps all read the same entries.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T> void RegisterComponent(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        Add<T>(name, TypeInfo::Kind::Component);
    }
    template <class T> void RegisterAsset(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>);
        Add<T>(name, TypeInfo::Kind::Asset);
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;

private:
    template <class T> void Add(const std::string& name, TypeInfo::Kind kind) {
        TypeInfo info{
            name, kind, std::type_index(typeid(T)), [] { return std::unique_ptr<Object>(new T()); }, {}};
        if constexpr (Reflectable<T>) {
            FieldList<T> list;
            T::Reflect(list);
            for (const auto& f : list.fields())
                info.fields.push_back(
                    {f.name,
                     [r = f.read](Object& o, const Json& j, LoadContext& c) { r(static_cast<T&>(o), j, c); },
                     [c = f.copy](Object& d, const Object& s, const CopyContext& x) {
                         c(static_cast<T&>(d), static_cast<const T&>(s), x);
                     },
                     [w = f.write](const Object& o) { return w(static_cast<const T&>(o)); }});
        }
        Insert(std::move(info));
    }
    void Insert(TypeInfo info);

    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// --- codecs -----------------------------------------------------------------------------------

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(V& out, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_integral_v<V>) {
            if (!j.is_number_integer())
                ctx.Fail(std::string("expected an integer, found ") + JsonKindName(j));
            // Out of range would silently wrap; say so instead.
            using Limits = std::numeric_limits<V>;
            bool fits;
            if (j.is_number_unsigned()) {
                fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
            } else {
                const std::int64_t v = j.get<std::int64_t>();
                if constexpr (std::is_signed_v<V>)
                    fits = v >= Limits::min() && v <= Limits::max();
                else
                    fits = v >= 0 && static_cast<std::uint64_t>(v) <= Limits::max();
            }
            if (!fits)
                ctx.Fail("expected an integer from " + std::to_string(Limits::min()) + " to " +
                         std::to_string(Limits::max()) + ", found " + j.dump());
        } else {
            if (!j.is_number())
                ctx.Fail(std::string("expected a number, found ") + JsonKindName(j));
            // A double beyond the field's range would turn into infinity.
            const double v = j.get<double>();
            if (v > static_cast<double>(std::numeric_limits<V>::max()) ||
                v < static_cast<double>(std::numeric_limits<V>::lowest()))
                ctx.Fail("expected a number within the field's range, found " + j.dump());
        }
        out = j.get<V>();
    }
    static void Copy(V& dst, const V& src, const CopyContext&) { dst = src; }
    static Json Write(const V& v) { return v; }
};

template <class V> struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    // Read as the underlying integer, so that a value out of its range is refused, not wrapped.
    static void Read(V& out, const Json& j, LoadContext& ctx) {
        std::underlying_type_t<V> raw{};
        FieldCodec<std::underlying_type_t<V>>::Read(raw, j, ctx);
        out = static_cast<V>(raw);
    }
    static void Copy(V& dst, const V& src, const CopyContext&) { dst = src; }
    static Json Write(const V& v) { return static_cast<std::underlying_type_t<V>>(v); }
};

template <> struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, LoadContext& ctx);
    static void Copy(bool& dst, const bool& src, const CopyContext&) { dst = src; }
    static Json Write(const bool& v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, LoadContext& ctx);
    static void Copy(std::string& dst, const std::string& src, const CopyContext&) { dst = src; }
    static Json Write(const std::string& v) { return v; }
};

// Vectors and colours are JSON arrays of numbers: [x, y, z] and [r, g, b, a] (alpha optional).
void ReadFloats(float* out, std::size_t min, std::size_t max, const Json& j, LoadContext& ctx);

template <> struct FieldCodec<glm::vec2> {
    static void Read(glm::vec2& out, const Json& j, LoadContext& ctx) { ReadFloats(&out.x, 2, 2, j, ctx); }
    static void Copy(glm::vec2& dst, const glm::vec2& src, const CopyContext&) { dst = src; }
    static Json Write(const glm::vec2& v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<glm::vec3> {
    static void Read(glm::vec3& out, const Json& j, LoadContext& ctx) { ReadFloats(&out.x, 3, 3, j, ctx); }
    static void Copy(glm::vec3& dst, const glm::vec3& src, const CopyContext&) { dst = src; }
    static Json Write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Color> {
    static void Read(Color& out, const Json& j, LoadContext& ctx) {
        out.a = 1;
        ReadFloats(&out.r, 3, 4, j, ctx);
    }
    static void Copy(Color& dst, const Color& src, const CopyContext&) { dst = src; }
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class E> struct FieldCodec<std::vector<E>> {
    static void Read(std::vector<E>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array())
            ctx.Fail(std::string("expected an array, found ") + JsonKindName(j));
        if (j.size() > LoadLimits::kMaxArrayItems)
            ctx.Fail("an array of " + std::to_string(j.size()) + " items is more than the " +
                     std::to_string(LoadLimits::kMaxArrayItems) + " allowed");
        std::vector<E> values(j.size());
        const std::string field = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<E>::Read(values[i], j[i], ctx);
        }
        ctx.field = field;
        out = std::move(values);
    }
    static void Copy(std::vector<E>& dst, const std::vector<E>& src, const CopyContext& ctx) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            FieldCodec<E>::Copy(dst[i], src[i], ctx);
    }
    static Json Write(const std::vector<E>& v) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldCodec<E>::Write(e));
        return out;
    }
};

// A reference to an object (or a component or interface on it) is the object's path, or null.
template <class T> struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail(std::string("expected an object path, found ") + JsonKindName(j));
        SceneObject& object = ctx.ResolveObject(j.get<std::string>());
        out = Lookup(object, ctx, j.get<std::string>());
    }
    static T* Lookup(SceneObject& object, LoadContext& ctx, const std::string& path);
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
        dst = Ref<T>(ctx.Remap(src.get()));
    }
    static Json Write(const Ref<T>& r);
};

template <class T> struct FieldCodec<AssetRef<T>> {
    static void Read(AssetRef<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string())
            ctx.Fail(std::string("expected an asset id, found ") + JsonKindName(j));
        Asset& asset = ctx.ResolveAsset(j.get<std::string>());
        T* typed = dynamic_cast<T*>(&asset);
        if (!typed)
            ctx.Fail("asset '" + j.get<std::string>() + "' is not of the expected type");
        out = AssetRef<T>(typed);
    }
    static void Copy(AssetRef<T>& dst, const AssetRef<T>& src, const CopyContext&) { dst = src; }
    // Through the base: an asset type may have a field named id of its own.
    static Json Write(const AssetRef<T>& r) {
        return r ? Json(static_cast<const Asset*>(r.get())->id()) : Json(nullptr);
    }
};

template <> struct FieldCodec<TemplateRef> {
    static void Read(TemplateRef& out, const Json& j, LoadContext& ctx);
    static void Copy(TemplateRef& dst, const TemplateRef& src, const CopyContext&) { dst = src; }
    static Json Write(const TemplateRef& r);
};

// Plain structs with a static Reflect are JSON objects of their fields.
template <Reflectable V> struct FieldCodec<V, std::enable_if_t<!std::is_base_of_v<Object, V>>> {
    static const FieldList<V>& Fields() {
        static const FieldList<V> list = [] {
            FieldList<V> l;
            V::Reflect(l);
            return l;
        }();
        return list;
    }
    static void Read(V& out, const Json& j, LoadContext& ctx) {
        if (!j.is_object())
            ctx.Fail(std::string("expected an object, found ") + JsonKindName(j));
        V value = out;
        const std::string field = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto* f = Fields().Find(it.key());
            ctx.field = field + "." + it.key();
            if (!f)
                ctx.Fail("unknown field");
            f->read(value, it.value(), ctx);
        }
        ctx.field = field;
        out = std::move(value);
    }
    static void Copy(V& dst, const V& src, const CopyContext& ctx) {
        for (const auto& f : Fields().fields())
            f.copy(dst, src, ctx);
    }
    static Json Write(const V& v) {
        Json out = Json::object();
        for (const auto& f : Fields().fields())
            out[f.name] = f.write(v);
        return out;
    }
};

} // namespace engine

#include "engine/SceneObject.h"

namespace engine {
template <class T>
T* FieldCodec<Ref<T>>::Lookup(SceneObject& object, LoadContext& ctx, const std::string& path) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &object;
    } else {
        T* found = object.GetComponent<T>();
        if (!found)
            ctx.Fail("object '" + path + "' has no component of the referenced type");
        return found;
    }
}
template <class T> Json FieldCodec<Ref<T>>::Write(const Ref<T>& r) {
    T* target = r.get();
    if (!target)
        return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
        return target->path();
    else if constexpr (std::is_base_of_v<Component, T>)
        return target->sceneObject().path();
    else if (auto* c = dynamic_cast<Component*>(target))
        return c->sceneObject().path();
    else
        return nullptr;
}
} // namespace engine
