/*
 * Shows what a loader carries by switching pooled figures on and off. Awake builds the pool, sets
 * one figure on each container and lends the pool to the loader; OnEnable then ties the figures to
 * the pull event of the source zone and the push event of the target zone. Without a pool both
 * handlers return at once, so a failed set-up leaves the loader working without figures.
 */
#include "production/LoaderSmallCargoInspector.h"

#include "economy/PoolMono.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "production/Cargo.h"
#include "production/CargoZone.h"
#include "production/Loader.h"

// Both are defined here, where PoolMono is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete the pool.
LoaderSmallCargoInspector::LoaderSmallCargoInspector() = default;
LoaderSmallCargoInspector::~LoaderSmallCargoInspector() = default;

void LoaderSmallCargoInspector::Reflect(engine::FieldList<LoaderSmallCargoInspector>& f) {
    f.Add("myLoader", &LoaderSmallCargoInspector::myLoader)
        .Add("cargoTemplates", &LoaderSmallCargoInspector::cargoTemplates)
        .Add("poolCapacity", &LoaderSmallCargoInspector::poolCapacity)
        .Add("containers", &LoaderSmallCargoInspector::containers);
}

void LoaderSmallCargoInspector::Reset() {
    myLoader = GetComponentInParent<Loader>();
}

void LoaderSmallCargoInspector::Awake() {
    // Empty references and templates without a Cargo on their root are left out; only when none
    // remains is it an error.
    std::vector<Cargo*> templates;
    for (const engine::TemplateRef& t : cargoTemplates)
        if (engine::SceneObject* root = t.get())
            if (Cargo* cargo = root->GetComponent<Cargo>())
                templates.push_back(cargo);
    if (templates.empty()) {
        engine::LogError("LOADER: no small cargo template on " + sceneObject().path(), this);
        return;
    }
    pool_ = std::make_unique<Kelvane::Utils::PoolMono<Cargo>>(templates, poolCapacity, &transform());
    const std::vector<Cargo*> figures = pool_->GetAllElements();
    // Figures and containers are paired by index, so the counts must match: 10 figures for 8
    // containers would leave two without a place.
    if (figures.size() != containers.size()) {
        // Figures without a place of their own would pile up; none are shown then.
        engine::LogError("Cargo pool capacity doesnt equal to containers count", this);
        pool_.reset();
        return;
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        engine::Transform* place = containers[i].get();
        // An unset container is skipped, and its figure stays where the pool put it.
        if (!place)
            continue;
        engine::Transform& figure = figures[i]->transform();
        // The parent is set first because the scale below is local, that is, relative to the
        // container.
        figure.SetParent(place);
        figure.SetPosition(place->position());
        figure.SetRotation(place->rotation());
        figure.SetLocalScale({1, 1, 1});
    }
    // The loader gets a plain pointer; the pool remains owned by this component.
    if (Loader* loader = myLoader.get())
        loader->poolCargoSmallVisual = pool_.get();
}

void LoaderSmallCargoInspector::OnEnable() {
    Loader* loader = myLoader.get();
    if (!loader)
        return;
    // The zones are read at this moment, so a zone assigned to the loader later is followed only
    // after the next enable. Either may be missing without affecting the other.
    if (CargoZone* to = loader->zoneTo.get())
        pushed_ = to->OnCargoPushedEvent.SubscribeScoped([this](CargoZone&, ICargo&, int) { OnPushed(); });
    if (CargoZone* from = loader->zoneFrom.get())
        pulled_ = from->OnCargoPulledEvent.SubscribeScoped([this](CargoZone&, ICargo&) { OnPulled(); });
}

void LoaderSmallCargoInspector::OnDisable() {
    pushed_.Reset();
    pulled_.Reset();
}

void LoaderSmallCargoInspector::OnPulled() {
    if (!pool_)
        return;
    // The pool call stands first in the condition so that it is made on every pull. Behind the
    // loggedFull_ test it would be skipped once the warning had been logged.
    Cargo* figure = nullptr;
    // Inside the zone's pull: running out of figures shows what fits and never throws there.
    if (!pool_->HasFreeElement(figure) && !loggedFull_) {
        engine::LogWarning("LOADER: every small cargo figure is shown already on " + sceneObject().path(),
                           this);
        loggedFull_ = true;
    }
}

void LoaderSmallCargoInspector::OnPushed() {
    if (!pool_)
        return;
    // The last active figure goes first: with four shown, the fourth is switched off. A push with
    // none shown changes nothing, and the test keeps back() off an empty list.
    const std::vector<Cargo*> shown = pool_->GetAllActiveElements();
    if (!shown.empty())
        shown.back()->Deactivate();
}
