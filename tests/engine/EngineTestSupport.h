#pragma once
// Small components shared by the runtime tests: a probe that writes every hook it hears into
// a journal, so a test can compare the whole sequence at once.
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <functional>
#include <string>
#include <vector>

namespace enginetest {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // Takes what was written so far, so each step of a test compares only its own lines.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Probe : public engine::Component {
public:
    Journal* journal = nullptr;
    std::string tag;
    // Optional extra behaviour per hook, run after the journal line.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDisable, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", {}); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)", {}); }

private:
    void Note(const char* hook, const std::function<void(Probe&)>& extra) {
        if (journal)
            journal->Add(tag + "." + hook);
        if (extra)
            extra(*this);
    }
};

// Adds a probe that is set up before its Awake can run.
inline Probe& AddProbe(engine::SceneObject& object, Journal& journal, std::string tag) {
    return object.AddComponentWith<Probe>([&](Probe& p) {
        p.journal = &journal;
        p.tag = std::move(tag);
    });
}

} // namespace enginetest
