#pragma once

// A small state object switched by its owner (workshop, loader, robot). The owner keeps one
// instance per behaviour type and calls Exit on the old one, Enter on the new one, and Update
// of the current one once per frame.
class IBehavior {
public:
    virtual ~IBehavior() = default;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Update() = 0;
};
