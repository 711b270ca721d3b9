#include "core/GameManager.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <stdexcept>

void GameManager::Reflect(engine::FieldList<GameManager>& f) {
    f.Add("saveInterval", &GameManager::saveInterval);
}

void GameManager::Awake() {
    if (GameManager* other = instance.get(); other && other != this)
        throw std::logic_error("You cannot create two or more game managers");
    // Loaded before the manager becomes visible, so that nobody finds a manager without its records.
    gameStorage = std::make_unique<GameStorage>(engine::Platform::preferences());
    offlineCredit = std::make_unique<OfflineCredit>(engine::Platform::preferences(), *gameStorage);
    instance = this;
    // The world keeps its systems for its whole life; these fall silent once the manager is gone.
    const engine::Ref<GameManager> self(this);
    world().AddEndOfFrameSystem([self] {
        if (GameManager* manager = self.get())
            manager->EndOfFrame();
    });
    // Leaving may be for good: what changed without a change call is written too, and is on disk
    // before the application goes.
    world().AddPauseSystem([self](bool paused) {
        if (GameManager* manager = self.get(); manager && paused && manager->gameStorage) {
            manager->offlineCredit->StampMoment();
            manager->gameStorage->SaveEverything();
            manager->gameStorage->WaitUntilStored();
            manager->sinceWrite_ = 0;
        }
    });
}

void GameManager::OnDestroy() {
    SaveChanges();
    if (gameStorage)
        gameStorage->WaitUntilStored();
}

void GameManager::EndOfFrame() {
    sinceWrite_ += time().unscaledDeltaTime;
    if (!gameStorage || !gameStorage->hasUnsavedChanges())
        return;
    // The tolerance lets frames whose durations add up to the interval (30 of 1/30 s) reach it.
    if (sinceWrite_ + 1e-6 < static_cast<double>(saveInterval))
        return;
    SaveChanges();
    sinceWrite_ = 0;
}

void GameManager::SaveChanges() {
    // A run over the time away writes once, at its end.
    if (!gameStorage || offlineCredit->held())
        return;
    if (gameStorage->hasUnsavedChanges())
        offlineCredit->StampMoment();
    gameStorage->SaveChanges();
}

void GameManager::SaveNow() {
    if (!gameStorage)
        return;
    offlineCredit->StampMoment();
    gameStorage->SaveEverything();
}

void GameManager::Start() {
    // A refused second manager still gets its first frame; it must not start the game again.
    if (instance.get() != this)
        return;
    if (OnGameStartedEvent.HasSubscribers())
        OnGameStartedEvent.Raise();
}
