#pragma once
#include <cstddef>
#include <string>

namespace engine {

class LoadContext;
class SceneObject;

// What a component or asset type may check once the loader has read all its fields (and those
// of everything loaded with it). Its failures carry the loader's location, so the one message
// names the file, the object path or asset, the component and the field.
class LoadCheck {
public:
    LoadCheck(LoadContext& ctx, bool inTemplate) : ctx_(ctx), inTemplate_(inTemplate) {}

    // Refuses the data: `field` names the member at fault (empty: the whole object).
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const;
    // Notes one warning line at this location (`field` names the member): the data loads, as it is.
    // The lines are logged once the whole load has been accepted, so a refused load says only why.
    void Warn(const std::string& field, const std::string& problem) const;
    // Refuses a reference field that was left out or set to null.
    void Require(bool present, const std::string& field) const {
        if (!present)
            Fail(field, "a reference is required here");
    }
    // Claims `key` among the keys of `kind` (for example the ids the saved records are keyed by):
    // a second claim in the same load is refused, naming the first. Template objects never run,
    // so their claims are not counted.
    void RequireUnique(const std::string& kind, const std::string& key, const std::string& field);
    // Counts the objects that `copies` copies of a template will add when the loaded scene wakes (a
    // pool's items, with what the template's own pools copy in turn), against the load's object limit.
    void PlanCopies(std::size_t copies, const SceneObject& templateRoot);
    // Declares that this component copies the template when it is created (a pool filling itself), so
    // that a template copying itself, directly or through others, is refused.
    void CopiesOnCreation(const SceneObject& templateRoot, const std::string& field);
    bool inTemplate() const { return inTemplate_; }

private:
    std::string Where() const;
    LoadContext& ctx_;
    bool inTemplate_;
};

} // namespace engine
