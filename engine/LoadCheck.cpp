/*
 * Reports problems in loaded data with their location, and gathers facts that span a whole load.
 * Messages are built on a copy of the shared LoadContext, so setting the field never alters the
 * context itself. Claimed keys, template copy links and planned object counts accumulate in that
 * context across checks.
 */
#include "engine/LoadCheck.h"

#include "engine/Reflection.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

void LoadCheck::Fail(const std::string& field, const std::string& problem) const {
    LoadContext where = ctx_;
    where.field = field;
    where.Fail(problem);
}

void LoadCheck::Warn(const std::string& field, const std::string& problem) const {
    LoadContext where = ctx_;
    where.field = field;
    ctx_.warnings.push_back(where.Where() + ": " + problem);
}

std::string LoadCheck::Where() const {
    if (!ctx_.location.empty())
        return ctx_.location;
    std::string out;
    if (!ctx_.templateId.empty())
        out = "template '" + ctx_.templateId + "'";
    // Template 'a' with path 'b' gives "template 'a', object 'b'"; with neither, the result is
    // empty.
    if (!ctx_.objectPath.empty())
        out += (out.empty() ? "" : ", ") + std::string("object '") + ctx_.objectPath + "'";
    return out;
}

void LoadCheck::RequireUnique(const std::string& kind, const std::string& key, const std::string& field) {
    if (inTemplate_)
        return;
    auto& taken = ctx_.claims[kind];
    // emplace keeps an existing entry, so on a duplicate it->second still names the first
    // claimant.
    const auto [it, fresh] = taken.emplace(key, Where());
    if (!fresh)
        Fail(field, "duplicate " + kind + " '" + key + "' (already used by " + it->second + ")");
}

void LoadCheck::CopiesOnCreation(const SceneObject& templateRoot, const std::string& field) {
    if (!inTemplate_)
        return;
    LoadContext where = ctx_;
    where.field = field;
    ctx_.templateUses[ctx_.templateId].push_back(
        {templateRoot.world().TemplateId(templateRoot), where.Where()});
}

void LoadCheck::PlanCopies(std::size_t copies, const SceneObject& templateRoot) {
    std::size_t each = 0;
    std::vector<const SceneObject*> stack{&templateRoot};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        ++each;
        for (const Transform* child : o->transform().children())
            stack.push_back(&child->sceneObject());
    }
    // Only copies already planned for that template are counted, so its own pools must be planned
    // first.
    const auto nested = ctx_.templatePlanned.find(templateRoot.world().TemplateId(templateRoot));
    if (nested != ctx_.templatePlanned.end())
        each += nested->second;
    // Saturates: the limit is far below, and counts of absurd files must not wrap around.
    const std::size_t cap = LoadLimits::kMaxObjects + 1;
    // Zero is tested first because cap is divided by copies. With cap 100001, 50000 copies of 3
    // objects give 3 > 2, hence cap; 1000 copies add 3000.
    const std::size_t added = copies == 0 ? 0 : (each > cap / copies ? cap : copies * each);
    // A template's pools copy when the template itself is copied: counted with each copy of it.
    std::size_t& total = inTemplate_ ? ctx_.templatePlanned[ctx_.templateId] : ctx_.plannedObjects;
    total = std::min(cap, total + added);
}

} // namespace engine
