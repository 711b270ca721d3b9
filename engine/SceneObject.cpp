/*
 * Keeps a scene node's derived state in step with its place in the tree. Activity flows downward:
 * switching an object or re-parenting its transform recomputes the cached flag, tells the
 * components, then recurses into the children, and the world hears of it last. The stay-hearer
 * fields work lazily: changes to the component list mark the summary unknown, and LearnStayHearers
 * rebuilds it from the mask. Parents and children are found through the transforms, so transform_
 * must be set before those walks run.
 */
#include "engine/SceneObject.h"

#include <bit>

#include "engine/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), isTemplate_(isTemplate) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    std::string out = name_;
    for (const SceneObject* p = parentObject(); p; p = p->parentObject())
        out = p->name_ + "/" + out;
    return out;
}

// Bits are positions in the list, so a removal shifts them. Starting from all ones and clearing
// from each component's own flag gives the survivors their new places.
void SceneObject::RefreshStayHearers() {
    stayHearers_ = ~std::uint64_t{0};
    for (std::size_t i = 0; i < components_.size() && i < kStayMaskBits; ++i)
        if (components_[i]->triggerStayInherited_)
            stayHearers_ &= ~(std::uint64_t{1} << i);
    stayHearersKnown_ = StayHearers::Unknown;
}

void SceneObject::LearnStayHearers() {
    if (components_.size() > kStayMaskBits) {
        stayHearersKnown_ = StayHearers::Many;
        return;
    }
    // Shifting a 64-bit value by 64 is undefined, so a full list gets all ones directly. Three
    // components give 0b111, which cuts off the set bits of unused places.
    const std::uint64_t listed = components_.size() == kStayMaskBits
                                     ? ~std::uint64_t{0}
                                     : (std::uint64_t{1} << components_.size()) - 1;
    const std::uint64_t hearers = stayHearers_ & listed;
    if (hearers == 0) {
        stayHearersKnown_ = StayHearers::None;
    } else if (std::has_single_bit(hearers)) {
        stayHearersKnown_ = StayHearers::One;
        // With one bit left, the count of trailing zeros is its index: 0b100 gives 2.
        stayHearerAt_ = static_cast<std::uint32_t>(std::countr_zero(hearers));
        stayHearer_ = components_[stayHearerAt_].get();
    } else {
        stayHearersKnown_ = StayHearers::Many;
    }
}

SceneObject* SceneObject::parentObject() const {
    Transform* parent = transform_->parent();
    return parent ? &parent->sceneObject() : nullptr;
}

void SceneObject::RefreshActiveInHierarchy() {
    const SceneObject* parent = parentObject();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    // Descendants depend on this flag and their own, so if it stays the same nothing below can
    // change.
    if (now == activeInHierarchy_)
        return;
    // Must be stored before the recursion, because the children read it from their parent.
    activeInHierarchy_ = now;
    for (const auto& component : components_)
        component->RefreshActiveAndEnabled();
    for (Transform* child : transform_->children())
        child->sceneObject().RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    world_->OnActiveChanged(*this, wasActive);
}

void SceneObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* child : transform_->children())
        child->sceneObject().SetLayerRecursively(layer);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner_ = this;
    ref.RefreshActiveAndEnabled();
    components_.push_back(std::move(component));
    stayHearersKnown_ = StayHearers::Unknown;
    world_->OnAttached(ref);
    return ref;
}

// Takes the first live child with a matching name at each level and never backtracks: if the first
// "Slots" has no "Slot0", a second "Slots" is not tried. An empty path returns this object.
SceneObject* SceneObject::FindChild(std::string_view relativePath) const {
    const SceneObject* current = this;
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        const SceneObject* next = nullptr;
        for (Transform* child : current->transform_->children())
            if (child->sceneObject().name_ == part && !child->sceneObject().pendingDestroy_) {
                next = &child->sceneObject();
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

void SceneObject::Visit(bool includeInactive, const std::function<bool(const SceneObject&)>& visitor) const {
    // Iterative walk with an explicit stack keeps deep hierarchies off the call stack.
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy())
            continue;
        if (!visitor(*o))
            return;
        const auto& children = o->transform_->children();
        // Pushed in reverse so that the first child is popped first, which keeps hierarchy order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->sceneObject());
    }
}

} // namespace engine
