#pragma once
#include "camera/IFocusableObject.h"
#include "core/RecordHandle.h"
#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "production/LoaderBehavior.h"
#include "production/LoaderInfo.h"
#include "production/Rout.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

class CargoZone;
class Cargo;
class LoadersData;
struct LoaderState;
namespace Kelvane::Utils {
template <class T> class PoolMono;
}

// A walking carrier that hauls cargo from zoneFrom (the previous zone) to zoneTo (the next zone)
// along five authored routes, parking when there is nothing to carry. Its speed and capacity
// are levelled up for crypto; its state lives in the loaders record.
class Loader : public engine::Component, public IFocusableObject {
public:
    static constexpr const char* PLACEMENT_NAME_SPEED = "loader_speedlevel_increased";
    static constexpr const char* PLACEMENT_NAME_CAPACITY = "loader_capacitylevel_increased";

    engine::Event<Loader&> OnLoaderUnloadedEvent;
    engine::Event<Loader&> OnStateChangedEvent;
    // After each switch and on resume; the behaviour is nullptr when the loader is left with none.
    engine::Event<Loader&, LoaderBehavior*> OnLoaderBehaviorChangedEvent;

    engine::AssetRef<LoaderInfo> info;
    engine::Ref<CargoZone> zoneFrom;
    engine::Ref<CargoZone> zoneTo;
    Rout routFromParkingToPrevZone;
    Rout routFromPrevZoneToNextZone;
    Rout routFromNextZoneToPrevZone;
    Rout routFromNextZoneToParking;
    Rout routFromParkingToNextZone;
    // Full scale of the load and unload progress; the loading time itself comes from info.
    float timeToLoadCargo = 1.0f;
    engine::Ref<engine::Transform> _pivotToFocus;

    // Small cargo shown on the loader; nothing sets it yet.
    Kelvane::Utils::PoolMono<Cargo>* poolCargoSmallVisual = nullptr;
    bool firstLaunch = true;

    Loader();
    ~Loader() override;

    void Awake() override;
    void Validate(engine::LoadCheck& check) const override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEvent& event) override;

    // nullptr until the loader has initialised from its record.
    const std::shared_ptr<LoaderState>& state() const { return state_; }
    LoaderBehavior* myBehavior() const { return myBehavior_; }
    LoaderBehavior* lastBehaviour() const { return lastBehaviour_; }
    LoadersData* loadersStorageData() const { return record_.get(); }
    bool isFull() const;
    bool isEmpty() const;

    // nullptr before initialisation.
    template <class T> T* GetBehavior() const {
        auto it = behaviorsMap_.find(std::type_index(typeid(T)));
        return it == behaviorsMap_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> void SetBehavior() { SwitchTo(GetBehavior<T>()); }

    // Holds the loader still, remembering what it was doing.
    void StopLoader();
    // Resumes a stopped loader where it stood; does nothing to one that is not stopped.
    void StartLoader();
    void TutorialActivate();
    void NotifyLoaderUnloaded();
    void LevelUpSpeed();
    void LevelUpCapacity();

    engine::Transform* focusableTransform() const override { return _pivotToFocus.get(); }

    // What the behaviours ask of the zones. A missing previous zone has nothing to give and a
    // missing next zone no room, so a loader without zones just parks.
    bool carrying() const;
    bool zoneFromEmpty() const;
    bool zoneToFull() const;
    // Marks the loader's record changed after its state changed in place (its load), without looking
    // the state up.
    void SaveStateInPlace();

    static void Reflect(engine::FieldList<Loader>& f);

private:
    void Initialize();
    void SwitchTo(LoaderBehavior* behavior);
    void SaveState();
    template <class Change>
    void LevelUp(const Kelvane::Tools::BigNumber& price, bool spend, const char* placement, Change change);

    std::shared_ptr<LoaderState> state_;
    LoaderBehavior* myBehavior_ = nullptr;
    LoaderBehavior* lastBehaviour_ = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<LoaderBehavior>> behaviorsMap_;
    RecordHandle<LoadersData> record_;
};
