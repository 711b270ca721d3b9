#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/draw/VectorArt.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;

// Makes its object visible: the shared materials it is drawn with and a small description of
// what to draw. Changing a shared material changes every renderer using it; material() and
// materials() give this renderer its own copies, made on first access, so that changing one
// object's texture offset moves no other object's.
class Renderer : public Component {
public:
    std::vector<AssetRef<Material>> sharedMaterials;

    // What to draw: a shape name ("quad", "circle", ..) or, when set, a sprite; its size in
    // world units, a tint and an optional label.
    std::string shape = "quad";
    std::string sprite;
    glm::vec2 size{1.0f, 1.0f};
    Color color;
    std::string label;
    // A picture drawn instead of the plain shape or sprite, over the same size; its moving parts
    // read `animator` (or, when unset, the nearest animator on this object or its parents).
    AssetRef<VectorArt> art;
    Ref<Animator> animator;

    // The world's game time when this renderer was last enabled (the clock of one-off motions).
    double enabledAt() const { return enabledAt_; }
    // The animator its picture follows, or nullptr.
    const Animator* artAnimator() const;
    // Under an interface canvas (drawn by it, not with the world); kept while the chain of
    // ancestors stays (a canvas switched on or off touches the hierarchy below it).
    bool underCanvas() const;

    // The first shared material, or nullptr.
    Material* sharedMaterial() const;
    // This renderer's copy of the first material, or nullptr when it has none.
    Material* material();
    // This renderer's copies, one per shared material (nullptr where that entry is empty). A
    // copy is made again when its shared entry has been replaced since. Copies are runtime
    // state: an instantiated copy of the object starts again from the shared materials.
    const std::vector<Material*>& materials();

    void Reset() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(FieldList<Renderer>& f);

private:
    struct Instance {
        const Material* source = nullptr;
        std::unique_ptr<Material> copy;
    };
    std::vector<Instance> instances_;
    double enabledAt_ = 0;
    mutable bool underCanvas_ = false;
    mutable std::uint64_t underCanvasVersion_ = ~std::uint64_t{0};
    std::vector<Material*> view_;
};

} // namespace engine
