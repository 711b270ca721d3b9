#pragma once
#include "engine/Event.h"
#include "production/IBehavior.h"

#include <string>

class Loader;

// One state of a loader's state machine. The loader owns one instance of each kind.
class LoaderBehavior : public IBehavior {
public:
    explicit LoaderBehavior(Loader& owner) : loader(owner) {}

    virtual std::string id() const = 0;
    // The class name, for the loader's behaviour-change log line.
    virtual const char* className() const = 0;
    void Enter() override {}
    void Exit() override {}
    void Update() override {}

    Loader& loader;
};

// The two timed behaviours (loading and unloading one item at a time).
class ILoaderBehaviorLoadOrUnload {
public:
    virtual ~ILoaderBehaviorLoadOrUnload() = default;

    engine::Event<ILoaderBehaviorLoadOrUnload&> OnCompleteProcessEvent;
    engine::Event<ILoaderBehaviorLoadOrUnload&, float> OnProgressChangedEvent;

    virtual float progressNormalized() const = 0;
};

class LoaderBehaviorIdle final : public LoaderBehavior {
public:
    using LoaderBehavior::LoaderBehavior;
    std::string id() const override { return "idle"; }
    const char* className() const override { return "LoaderBehaviorIdle"; }
};

// Waits until there is something to carry: cargo aboard and room at the next zone, or an empty
// loader and cargo at the previous zone.
class LoaderBehaviorParking final : public LoaderBehavior {
public:
    using LoaderBehavior::LoaderBehavior;
    std::string id() const override { return "parking"; }
    const char* className() const override { return "LoaderBehaviorParking"; }
    void Update() override;
};
