#include "core/GameManager.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"

#include <stdexcept>

void GameManager::Reflect(engine::FieldList<GameManager>&) {}

void GameManager::Awake() {
    if (GameManager* other = instance.get(); other && other != this)
        throw std::logic_error("You cannot create two or more game managers");
    // Loaded before the manager becomes visible, so that nobody finds a manager without its records.
    gameStorage = std::make_unique<GameStorage>(engine::Platform::preferences());
    instance = this;
}

void GameManager::Start() {
    // A refused second manager still gets its first frame; it must not start the game again.
    if (instance.get() != this)
        return;
    if (OnGameStartedEvent.HasSubscribers())
        OnGameStartedEvent.Raise();
}
