/*
 * Registers renderers with the world while they are enabled and gives each one private copies of
 * its shared materials. The copies are built lazily: material() goes through materials(), which
 * compares each shared entry with the source remembered for its slot and rebuilds on a mismatch.
 * Canvas membership is cached in a similar way, against the transform's hierarchy version.
 */
#include "engine/Renderer.h"

#include "engine/Animator.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

#include "engine/Reflection.h"

namespace engine {

namespace {
// Copies follow whatever fields a material has.
const FieldList<Material>& MaterialFields() {
    static const FieldList<Material> fields = [] {
        FieldList<Material> f;
        Material::Reflect(f);
        return f;
    }();
    return fields;
}
} // namespace

void Renderer::Reflect(FieldList<Renderer>& f) {
    f.Add("sharedMaterials", &Renderer::sharedMaterials)
        .Add("shape", &Renderer::shape)
        .Add("sprite", &Renderer::sprite)
        .Add("size", &Renderer::size)
        .Add("color", &Renderer::color)
        .Add("label", &Renderer::label)
        .Add("art", &Renderer::art)
        .Add("animator", &Renderer::animator);
}

void Renderer::OnEnable() {
    world().renderers_.Insert(*this);
    enabledAt_ = world().time().time;
}

void Renderer::OnDisable() {
    world().renderers_.Remove(*this);
}

void Renderer::Reset() {
    sharedMaterials.clear();
    shape = "quad";
    sprite.clear();
    size = {1.0f, 1.0f};
    color = {};
    label.clear();
    art = {};
    animator = {};
}

bool Renderer::underCanvas() const {
    const std::uint64_t version = transform().hierarchyVersion();
    // The stored version starts at the largest 64-bit value, so the first call does the parent
    // search and later calls repeat it only after the version moves.
    if (version != underCanvasVersion_) {
        underCanvas_ = GetComponentInParent<Canvas>() != nullptr;
        underCanvasVersion_ = version;
    }
    return underCanvas_;
}

const Animator* Renderer::artAnimator() const {
    // get() gives nullptr for a destroyed animator too, so a dead reference falls back to the
    // parent search just like an unset one.
    if (const Animator* chosen = animator.get())
        return chosen;
    return GetComponentInParent<Animator>();
}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

Material* Renderer::material() {
    const auto& all = materials();
    return all.empty() ? nullptr : all.front();
}

const std::vector<Material*>& Renderer::materials() {
    // Shrinking from three entries to one destroys the last two copies, so pointers to them from
    // an earlier call must not be kept.
    instances_.resize(sharedMaterials.size());
    view_.resize(sharedMaterials.size());
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        const Material* source = sharedMaterials[i].get();
        Instance& instance = instances_[i];
        // The second test retries a slot whose copying threw after its source was recorded.
        if (instance.source != source || (source && !instance.copy)) {
            instance.source = source;
            instance.copy.reset();
            if (source) {
                auto copy = std::make_unique<Material>();
                for (const auto& field : MaterialFields().fields())
                    field.copy(*copy, *source, CopyContext{});
                copy->instanceName_ = source->name() + " (Instance)";
                instance.copy = std::move(copy);
            }
        }
        view_[i] = instance.copy.get();
    }
    return view_;
}

} // namespace engine
