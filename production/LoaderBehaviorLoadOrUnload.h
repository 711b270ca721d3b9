#pragma once
#include "production/LoaderBehavior.h"

// Takes items from the previous zone, one per loading time, until the loader is full or the
// zone is empty.
class LoaderBehaviorLoadCargo final : public LoaderBehavior, public ILoaderBehaviorLoadOrUnload {
public:
    using LoaderBehavior::LoaderBehavior;
    std::string id() const override { return "load_cargo"; }
    const char* className() const override { return "LoaderBehaviorLoadCargo"; }
    void Enter() override;
    void Update() override;
    float progressNormalized() const override;

    engine::Event<LoaderBehaviorLoadCargo&> OnCargoLoadedEvent;
    float timer = 0;

private:
    void LoadOne();
};

// Puts items into the next zone, one per loading time, until the loader is empty or the zone
// is full; waits at a full zone while it still has to put its first item.
class LoaderBehaviorUnloadCargo final : public LoaderBehavior, public ILoaderBehaviorLoadOrUnload {
public:
    using LoaderBehavior::LoaderBehavior;
    std::string id() const override { return "unload_cargo"; }
    const char* className() const override { return "LoaderBehaviorUnloadCargo"; }
    void Enter() override;
    void Update() override;
    float progressNormalized() const override;

    engine::Event<LoaderBehaviorUnloadCargo&> OnCargoUnloadedEvent;
    float timer = 0;

private:
    void UnloadOne();
    void Finish();
};
