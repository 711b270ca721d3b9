#pragma once
#include "engine/Ref.h"

class GameManager;

// A component's way to its saved record: the record of the game manager that was live when the handle
// was bound (GameManager::RecordOf), or nothing once that manager is gone (its records go with it) or
// when none was live.
template <class R> class RecordHandle {
public:
    RecordHandle() = default;
    RecordHandle(engine::Ref<GameManager> owner, R* record) : owner_(owner), record_(record) {}

    R* get() const { return owner_.alive() ? record_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<GameManager> owner_;
    R* record_ = nullptr;
};
