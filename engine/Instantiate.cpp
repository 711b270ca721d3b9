/*
 * Copies a scene object and everything below it in two passes. CloneStructure first creates the
 * objects and components and records in the CopyContext which copy stands for which original.
 * Instantiate then copies the reflected fields with that complete map, and only afterwards lets
 * the construction scope awaken the result.
 */
#include "engine/Reflection.h"
#include "engine/World.h"

#include <stdexcept>

namespace engine {

namespace {

// Noted by the first pass for the second. The pointers own nothing: the copy belongs to its new
// scene object.
struct CopiedComponent {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

SceneObject& CloneStructure(World& world, const SceneObject& source, Transform* parent, CopyContext& ctx,
                            std::vector<CopiedComponent>& components) {
    SceneObject& copy = world.CreateObject(source.name(), parent);
    copy.SetActive(source.activeSelf());
    copy.SetLayer(source.layer());
    Transform& t = copy.transform();
    t.SetLocalPosition(source.transform().localPosition());
    t.SetLocalRotation(source.transform().localRotation());
    t.SetLocalScale(source.transform().localScale());
    ctx.map[&source] = &copy;
    ctx.map[&source.transform()] = &t;
    for (const auto& c : source.components()) {
        // The new object already has its transform, filled in above.
        if (c.get() == &source.transform())
            continue;
        const Component& original = *c;
        // typeid of a reference gives the dynamic type, so the lookup finds the derived
        // component's entry.
        const TypeInfo* type = TypeRegistry::Instance().Find(typeid(original));
        if (!type)
            throw std::logic_error("cannot copy " + source.path() + ": a component type is not registered");
        std::unique_ptr<Object> made = type->create();
        auto* component = static_cast<Component*>(made.release());
        copy.Attach(std::unique_ptr<Component>(component));
        component->SetEnabled(c->enabled());
        ctx.map[c.get()] = component;
        components.push_back({c.get(), component, type});
    }
    for (Transform* child : source.transform().children())
        CloneStructure(world, child->sceneObject(), &t, ctx, components);
    return copy;
}

} // namespace

SceneObject& World::Instantiate(const SceneObject& source, Transform* parent) {
    // A copy's Awake may copy more (a pool fills itself); a template that copies itself would do so
    // until the stack runs out. The scene loader refuses such templates; this stops any other chain.
    if (instantiateDepth_ >= kMaxInstantiateDepth)
        throw std::logic_error("cannot copy " + source.name() + ": copies nested deeper than " +
                               std::to_string(kMaxInstantiateDepth) +
                               " levels (a template that copies itself?)");
    ++instantiateDepth_;
    // Lowers the depth on every way out, exceptions included.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{instantiateDepth_};
    ConstructionScope scope(*this);
    CopyContext ctx;
    std::vector<CopiedComponent> components;
    // The copy is live even when the source is a template.
    SceneObject& root = CloneStructure(*this, source, nullptr, ctx, components);
    if (parent)
        root.transform().SetParent(parent, false);
    // Waits until the whole tree exists, so that a field can be pointed at the copy of an object
    // created after its own component.
    for (const CopiedComponent& c : components)
        for (const auto& f : c.type->fields)
            f.copy(*c.copy, *c.original, ctx);
    // Comes after the fields so that Awake sees copied values, and while the depth is still
    // raised, so that copies made there count as nested.
    scope.Awaken();
    return root;
}

} // namespace engine
