#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <memory>
#include <vector>

class Cargo;
class Loader;
namespace Kelvane::Utils {
template <class T> class PoolMono;
}

// Small cargo figures on a loader's back: one appears, in container order, for each item pulled
// from the loader's source zone, and the last shown goes for each item pushed into its target.
class LoaderSmallCargoInspector : public engine::Component {
public:
    engine::Ref<Loader> myLoader;
    std::vector<engine::TemplateRef> cargoTemplates;
    int poolCapacity = 10;
    std::vector<engine::Ref<engine::Transform>> containers;

    LoaderSmallCargoInspector();
    ~LoaderSmallCargoInspector() override;
    static void Reflect(engine::FieldList<LoaderSmallCargoInspector>& f);

    void Reset() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Kelvane::Utils::PoolMono<Cargo>* pool() const { return pool_.get(); }

private:
    void OnPulled();
    void OnPushed();

    std::unique_ptr<Kelvane::Utils::PoolMono<Cargo>> pool_;
    engine::Subscription pulled_;
    engine::Subscription pushed_;
    bool loggedFull_ = false;
};
