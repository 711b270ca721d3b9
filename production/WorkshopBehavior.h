#pragma once
#include "engine/Event.h"
#include "engine/Ref.h"
#include "production/IBehavior.h"

class Workshop;
class WorkshopAnimator;

// A workshop's behaviour: one instance per kind, owned by the workshop and switched by it.
class WorkshopBehavior : public IBehavior {
public:
    explicit WorkshopBehavior(Workshop& owner) : workshop(owner) {}
    void Enter() override {}
    void Exit() override {}
    void Update() override {}

protected:
    Workshop& workshop;
};

class WorkshopBehaviourNotBuilt : public WorkshopBehavior {
public:
    using WorkshopBehavior::WorkshopBehavior;
    void Update() override;
};

class WorkshopBehaviourBuildInProgress : public WorkshopBehavior {
public:
    using WorkshopBehavior::WorkshopBehavior;
    void Enter() override;
    void Update() override;
    void Exit() override;
};

class WorkshopBehaviorIdle : public WorkshopBehavior {
public:
    using WorkshopBehavior::WorkshopBehavior;
    void Update() override;
};

// One production cycle: the animation decides when the input is taken and when the product is out.
class WorkshopBehaviorWork : public WorkshopBehavior {
public:
    using WorkshopBehavior::WorkshopBehavior;
    ~WorkshopBehaviorWork() override;
    void Enter() override;
    void Update() override;
    void Exit() override;

    bool readyToUnload = false;

    // Drops the subscriptions to the animator (the workshop going away mid-cycle).
    void Detach();

private:
    void OnCargoGrabbed();
    void OnCargoUnloaded();

    // Subscribed once to the animator and kept across cycles (a subscription allocates); each
    // cycle arms both handlers, and each disarms itself when it has run.
    engine::Ref<WorkshopAnimator> subscribedTo_;
    bool grabArmed_ = false;
    bool unloadArmed_ = false;
};
