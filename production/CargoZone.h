#pragma once
#include "core/RecordHandle.h"
#include "economy/PoolMono.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"
#include "production/ICargo.h"

#include <memory>
#include <string>
#include <vector>

class CargoSlot;
class CargoZoneData;
struct CargoZoneState;

// A group of cargo slots with its own pool of items. Pushes fill the first empty slot, pulls take the
// last filled one. A zone that saves keeps its item count in the cargo-zone record and restores it at
// start-up.
class CargoZone : public engine::Component {
public:
    engine::Event<CargoZone&, ICargo&, int> OnCargoPushedEvent; // index of the filled slot
    engine::Event<CargoZone&, ICargo&> OnCargoPulledEvent;

    // Key in the cargo-zone record; unique among the zones that save.
    std::string _id;
    bool saveState = true;
    // Fill order.
    std::vector<engine::Ref<CargoSlot>> slots;
    // Each template carries a component implementing ICargo.
    std::vector<engine::TemplateRef> cargoTemplates;
    int poolCount = 10;

    static void Reflect(engine::FieldList<CargoZone>& f);

    // Made on creation; nullptr before (or when the templates were unusable).
    Kelvane::Utils::PoolMono<ICargo>* poolCargo() const { return poolCargo_.get(); }

    bool isEmpty() const { return AllSlotsAreEmpty(); }
    bool isFull() const { return AllSlotsAreFilled(); }
    bool AllSlotsAreEmpty() const;
    bool AllSlotsAreFilled() const;
    // Items in the zone's slots now.
    int HeldCount() const;

    // The first empty slot in fill order and its index; nullptr and -1 when all are filled.
    CargoSlot* GetEmptyCargoSlot(int& index) const;

    // Throws "There is no empty slots in Cargo Zone (<name>)" when full; nothing changes then.
    void PushCargo(ICargo& cargo, bool inSilence = false);
    // Pushes a free item of the zone's own pool.
    void PushCargo(bool inSilence = false);
    // Takes the item of the last filled slot and hides it. Throws "All slots are empty in Cargo Zone
    // (<name>)" when empty.
    ICargo& PullCargo();
    // Takes the item of one of this zone's slots, which must hold one, and hides it.
    void PullCargo(CargoSlot& certainSlot);
    // Empties the slot at `slotIndex` and returns its item still shown; neither counted nor saved.
    ICargo& PullCargoWithoutDeactivating(int slotIndex);

    // Most items one zone's pool is made with.
    static constexpr int kMaxPoolCount = 10000;

    void Reset() override;
    // Refuses a pool count outside 0..kMaxPoolCount and an _id another saving zone uses.
    void Validate(engine::LoadCheck& check) const override;
    void Awake() override;
    void OnDestroy() override;
    ~CargoZone() override;

private:
    friend class CargoSlot;
    // Keeps the counts of filled and live slots: the slots report each change, and the list is counted
    // afresh when it was replaced or resized.
    void CountSlots() const;
    void SlotCounted(CargoSlot& slot, int filledDelta, int liveDelta);

    void BuildPool();
    void InitState();
    // A zone that saves may change its count only once its state is restored.
    bool Counts(bool inSilence) const { return saveState && !inSilence; }
    void RequireCountable() const;
    void CountChange(int delta);
    ICargo& PullFrom(CargoSlot& slot);
    std::string ZoneName() const;

    std::unique_ptr<Kelvane::Utils::PoolMono<ICargo>> poolCargo_;
    // The cargo-zone record, valid while its manager lives.
    RecordHandle<CargoZoneData> _data;
    // This zone's state in that record, looked up once when restored.
    std::shared_ptr<CargoZoneState> state_;

    mutable int filled_ = 0;
    mutable int live_ = 0;
    // The slots that report to this zone, and the list they were counted from.
    mutable std::vector<CargoSlot*> bound_;
    mutable const engine::Ref<CargoSlot>* countedData_ = nullptr;
    mutable std::size_t countedSize_ = 0;
    mutable bool counted_ = false;
};
