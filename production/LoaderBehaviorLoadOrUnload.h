#pragma once
#include "production/LoaderBehavior.h"

#include <optional>
#include <utility>

// What loading and unloading share: one item per loading time, counted down by a timer whose
// progress is reported every frame.
class LoaderBehaviorLoadOrUnload : public LoaderBehavior, public ILoaderBehaviorLoadOrUnload {
public:
    using LoaderBehavior::LoaderBehavior;
    // Starts the timer for the next item.
    void Enter() override;
    // Counts the timer down; once it has run out, handles one item every frame until it switches
    // or restarts the timer.
    void Update() override;
    float progressNormalized() const override;

    float timer = 0;

protected:
    virtual void HandleOne() = 0;
};

// Takes items from the previous zone, one per loading time, until the loader is full or the
// zone is empty.
class LoaderBehaviorLoadCargo final : public LoaderBehaviorLoadOrUnload {
public:
    using LoaderBehaviorLoadOrUnload::LoaderBehaviorLoadOrUnload;
    std::string id() const override { return "load_cargo"; }
    const char* className() const override { return "LoaderBehaviorLoadCargo"; }

    engine::Event<LoaderBehaviorLoadCargo&> OnCargoLoadedEvent;

    void Enter() override;

private:
    void HandleOne() override;

    // The capacity and load of the last refused step: a full loader made to load fails the same way
    // every frame until one of them changes, and says so once for each.
    std::optional<std::pair<int, int>> refusedAt_;
};

// Puts items into the next zone, one per loading time, until the loader is empty or the zone
// is full; waits at a full zone while it still has to put its first item.
class LoaderBehaviorUnloadCargo final : public LoaderBehaviorLoadOrUnload {
public:
    using LoaderBehaviorLoadOrUnload::LoaderBehaviorLoadOrUnload;
    std::string id() const override { return "unload_cargo"; }
    const char* className() const override { return "LoaderBehaviorUnloadCargo"; }

    engine::Event<LoaderBehaviorUnloadCargo&> OnCargoUnloadedEvent;

private:
    void HandleOne() override;
    void Finish();
};
