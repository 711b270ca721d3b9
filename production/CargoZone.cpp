/*
 * Holds cargo items in an ordered list of slots, filling from the front and emptying from the
 * back, and raises an event on each push and pull. Items come from the caller or from a pool built
 * at Awake out of the templates. A saving zone refills its slots from the saved amount once the
 * game has started, and later adjusts that amount by one per counted change. The filled and live
 * totals are cached: slots report their changes to the zone they are bound to, and the zone
 * recounts when its slot list has moved or changed size.
 */
#include "production/CargoZone.h"

#include "core/CargoZoneData.h"
#include "core/GameManager.h"
#include "core/GameStart.h"
#include "engine/LoadCheck.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "production/CargoSlot.h"

#include <algorithm>
#include <stdexcept>

void CargoZone::Reflect(engine::FieldList<CargoZone>& f) {
    f.Add("_id", &CargoZone::_id)
        .Add("saveState", &CargoZone::saveState)
        .Add("slots", &CargoZone::slots)
        .Add("cargoTemplates", &CargoZone::cargoTemplates)
        .Add("poolCount", &CargoZone::poolCount);
}

void CargoZone::Validate(engine::LoadCheck& check) const {
    // The id is the key of the saved state, so two saving zones with one id would share a count.
    if (saveState)
        check.RequireUnique("saving cargo zone id", _id, "_id");
    if (poolCount < 0 || poolCount > kMaxPoolCount)
        check.Fail("poolCount", "must be from 0 to " + std::to_string(kMaxPoolCount));
    // Each pooled item is drawn from one of the templates: plan for the largest.
    const engine::SceneObject* largest = nullptr;
    std::size_t largestCount = 0;
    for (std::size_t i = 0; i < cargoTemplates.size(); ++i)
        if (const engine::SceneObject* root = cargoTemplates[i].get()) {
            if (poolCount > 0)
                check.CopiesOnCreation(*root, "cargoTemplates[" + std::to_string(i) + "]");
            const std::size_t count = root->GetComponentsInChildren<engine::Transform>(true).size();
            // With templates of 3 and 5 transforms and a poolCount of 10, ten copies of the second
            // are planned for; on a tie the earlier template stays.
            if (!largest || count > largestCount) {
                largest = root;
                largestCount = count;
            }
        }
    if (largest)
        check.PlanCopies(static_cast<std::size_t>(poolCount), *largest);
}

std::string CargoZone::ZoneName() const {
    return "Cargo Zone (" + name() + ")";
}

void CargoZone::Reset() {
    slots.clear();
    for (CargoSlot* slot : GetComponentsInChildren<CargoSlot>(true))
        slots.emplace_back(slot);
}

// The pool is built first because restoring takes its items from it.
void CargoZone::Awake() {
    BuildPool();
    if (saveState)
        WhenGameStarted(this, [this] { InitState(); });
}

// The callback handed over at Awake captures this, so it must not outlive the zone.
void CargoZone::OnDestroy() {
    GameManager::OnGameStartedEvent.UnsubscribeAll(this);
}

// A missing template, or one without an ICargo component, throws here instead of being skipped, so
// a wrong setup shows at Awake and not at a later push.
void CargoZone::BuildPool() {
    std::vector<ICargo*> templates;
    templates.reserve(cargoTemplates.size());
    for (std::size_t i = 0; i < cargoTemplates.size(); ++i) {
        engine::SceneObject* root = cargoTemplates[i].get();
        if (!root)
            throw std::logic_error(ZoneName() + ": cargo template " + std::to_string(i) + " is missing");
        ICargo* cargo = root->GetComponent<ICargo>();
        if (!cargo)
            throw std::logic_error(ZoneName() + ": cargo template '" + root->name() +
                                   "' has no component implementing ICargo");
        templates.push_back(cargo);
    }
    // Without templates there is nothing to copy; such a zone only holds items pushed into it.
    const int count = templates.empty() ? 0 : poolCount;
    poolCargo_ = std::make_unique<Kelvane::Utils::PoolMono<ICargo>>(templates, count, &transform());
    poolCargo_->autoExpand = true;
}

// Puts the saved number of items back into the slots. Without a record it returns early, and
// RequireCountable goes on refusing counted changes.
void CargoZone::InitState() {
    _data = GameManager::RecordOf(&GameStorage::cargoZoneData);
    CargoZoneData* data = _data.get();
    if (!data)
        return;
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log(std::string("data: ") + data->dataKey());
    const std::shared_ptr<CargoZoneState> state = data->GetState(_id);
    state_ = state;
    const int saved = state->cargoAmount;

    int free = 0;
    for (const auto& slot : slots)
        if (const CargoSlot* s = slot.get(); s && s->isEmpty())
            ++free;
    // Only slots that exist and are empty now can take items: 7 saved with 5 free restores 5, and
    // a negative amount restores none.
    const int restore = std::clamp(saved, 0, free);
    try {
        for (int i = 0; i < restore; ++i)
            PushCargo(true);
    } catch (const std::exception& e) {
        // The saved count stays as it is, so the next launch can try again.
        engine::LogError(ZoneName() + " could not restore its items: " + e.what(), this);
        return;
    }
    if (restore != saved) {
        // Only possible when the scene's slots changed (or the record was edited): keep what fits.
        const int held = HeldCount();
        engine::Log(std::string("CARGO ZONE: ") + CargoZoneData::STORAGE_KEY + ": cargo zone '" + _id +
                        "': cargoAmount " + std::to_string(saved) + " is above the room for " +
                        std::to_string(restore) + " in " + ZoneName() + "; it now holds " + std::to_string(held),
                    this);
        // Takes the held count and not the restored one, as items may have been in slots already:
        // 1 held before plus 5 restored saves 6.
        state->cargoAmount = held;
        data->SaveStates();
    }
}

int CargoZone::HeldCount() const {
    CountSlots();
    return filled_;
}

bool CargoZone::AllSlotsAreEmpty() const {
    CountSlots();
    return filled_ == 0;
}

// A zone with no live slots is both empty and filled, so it refuses pushes and pulls alike.
bool CargoZone::AllSlotsAreFilled() const {
    CountSlots();
    return filled_ == live_;
}

// Rebuilds the totals and binds the slots, unless the cached result still belongs to this list.
// Another zone that takes over a shared slot clears counted_ here, which forces a recount.
void CargoZone::CountSlots() const {
    if (counted_ && slots.data() == countedData_ && slots.size() == countedSize_)
        return;
    // Only links that still point here are cleared; another zone may have claimed the slot since.
    for (CargoSlot* slot : bound_)
        if (slot->zone_ == this)
            slot->zone_ = nullptr;
    bound_.clear();
    filled_ = 0;
    live_ = 0;
    for (const auto& ref : slots) {
        CargoSlot* slot = ref.get();
        if (!slot || slot->zone_ == this)
            continue; // gone, or listed twice
        // A slot listed by another zone as well reports here from now on; that zone counts afresh.
        if (slot->zone_)
            slot->zone_->counted_ = false;
        // Counting is const for callers, but the slot needs a mutable zone to report its changes
        // to.
        slot->zone_ = const_cast<CargoZone*>(this);
        bound_.push_back(slot);
        ++live_;
        if (!slot->isEmpty())
            ++filled_;
    }
    countedData_ = slots.data();
    countedSize_ = slots.size();
    counted_ = true;
}

void CargoZone::SlotCounted(CargoSlot& slot, int filledDelta, int liveDelta) {
    filled_ += filledDelta;
    live_ += liveDelta;
    // A slot that is no longer live must leave bound_, whose raw pointers the next recount and the
    // destructor follow.
    if (liveDelta < 0)
        std::erase(bound_, &slot);
}

CargoZone::~CargoZone() {
    for (CargoSlot* slot : bound_)
        if (slot->zone_ == this)
            slot->zone_ = nullptr;
}

CargoSlot* CargoZone::GetEmptyCargoSlot(int& index) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (CargoSlot* slot = slots[i].get(); slot && slot->isEmpty()) {
            index = static_cast<int>(i);
            return slot;
        }
    // With no empty slot the index is -1 and the result nullptr; PushCargo rules this out
    // beforehand by checking AllSlotsAreFilled.
    index = -1;
    return nullptr;
}

// The record is set by InitState. Changing a counted zone before that would lose the change, so it
// is refused.
void CargoZone::RequireCountable() const {
    if (!_data)
        throw std::logic_error(ZoneName() +
                               " keeps its item count and cannot change before the game has started");
}

// Applies a difference, not an absolute count, so changes may nest: if a listener pulls an item
// while its push is being announced, -1 and +1 still cancel out.
void CargoZone::CountChange(int delta) {
    // The state looked up at restore: a lookup per item would cost a search of every zone's state.
    if (CargoZoneData* data = _data.get()) {
        (state_ ? state_ : (state_ = data->GetState(_id)))->cargoAmount += delta;
        data->SaveStates();
    }
}

void CargoZone::PushCargo(ICargo& cargo, bool inSilence) {
    if (AllSlotsAreFilled())
        throw std::runtime_error("There is no empty slots in " + ZoneName());
    // Decided and checked before the slot is touched, so a refused push changes neither slot nor
    // count.
    const bool counted = Counts(inSilence);
    if (counted)
        RequireCountable();
    int index = -1;
    CargoSlot* slot = GetEmptyCargoSlot(index);
    slot->Push(cargo);
    // The item is in the slot whatever a listener does, so the count follows it.
    try {
        OnCargoPushedEvent.Raise(*this, cargo, index);
    } catch (...) {
        if (counted)
            CountChange(+1);
        throw;
    }
    if (counted)
        CountChange(+1);
}

void CargoZone::PushCargo(bool inSilence) {
    // Checked before an item is taken, so that a refused push leaves no item shown outside a slot.
    if (AllSlotsAreFilled())
        throw std::runtime_error("There is no empty slots in " + ZoneName());
    if (Counts(inSilence))
        RequireCountable();
    // The pool exists only after Awake has run.
    if (!poolCargo_)
        throw std::logic_error(ZoneName() + " has no cargo pool");
    ICargo& cargo = poolCargo_->GetFreeElement();
    PushCargo(cargo, inSilence);
}

ICargo& CargoZone::PullCargo() {
    if (AllSlotsAreEmpty())
        throw std::runtime_error("All slots are empty in " + ZoneName());
    // Pushes take the first empty slot and this takes the last filled one, so slots filled 0, 1, 2
    // are emptied 2, 1, 0.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        if (CargoSlot* slot = it->get(); slot && !slot->isEmpty())
            return PullFrom(*slot);
    throw std::logic_error("unreachable: " + ZoneName() + " has no filled slot");
}

void CargoZone::PullCargo(CargoSlot& certainSlot) {
    // A slot from elsewhere is refused, as pulling from it would lower this zone's count for an
    // item it never held.
    if (std::find(slots.begin(), slots.end(), &certainSlot) == slots.end())
        throw std::logic_error("Cargo slot " + certainSlot.name() + " is not a slot of " + ZoneName());
    if (certainSlot.isEmpty())
        throw std::logic_error("Cargo slot is empty now. " + certainSlot.name());
    PullFrom(certainSlot);
}

// Shared end of both PullCargo forms, which have already made sure that the slot is filled; Pull
// gives nullptr for an empty one.
ICargo& CargoZone::PullFrom(CargoSlot& slot) {
    if (saveState)
        RequireCountable();
    ICargo& cargo = *slot.Pull();
    // Listeners get the item already out of its slot and deactivated.
    cargo.Deactivate();
    try {
        OnCargoPulledEvent.Raise(*this, cargo);
    } catch (...) {
        // The item has left the slot even if a listener throws, so the count drops before the
        // exception goes on.
        if (saveState)
            CountChange(-1);
        throw;
    }
    if (saveState)
        CountChange(-1);
    return cargo;
}

// For callers that go on using the item: it comes back still active. slotIndex is a position in
// slots, the same numbering the push event reports.
ICargo& CargoZone::PullCargoWithoutDeactivating(int slotIndex) {
    if (AllSlotsAreEmpty())
        throw std::runtime_error("All slots are empty in " + ZoneName());
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= slots.size())
        throw std::out_of_range(ZoneName() + " has no slot " + std::to_string(slotIndex));
    CargoSlot* slot = slots[static_cast<std::size_t>(slotIndex)].get();
    if (!slot || slot->isEmpty())
        throw std::logic_error(ZoneName() + ": slot " + std::to_string(slotIndex) + " is empty");
    ICargo& cargo = *slot->Pull();
    OnCargoPulledEvent.Raise(*this, cargo);
    return cargo;
}
