#include "core/GameManager.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <stdexcept>

void GameManager::Reflect(engine::FieldList<GameManager>&) {}

void GameManager::Awake() {
    if (GameManager* other = instance.get(); other && other != this)
        throw std::logic_error("You cannot create two or more game managers");
    // Loaded before the manager becomes visible, so that nobody finds a manager without its records.
    gameStorage = std::make_unique<GameStorage>(engine::Platform::preferences());
    offlineCredit = std::make_unique<OfflineCredit>(engine::Platform::preferences());
    gameStorage->SetExtraWrites(
        [credit = offlineCredit.get()](std::vector<std::pair<std::string, std::string>>& out) {
            credit->AppendWrites(out);
        });
    instance = this;
    // The world keeps its systems for its whole life; these fall silent once the manager is gone.
    const engine::Ref<GameManager> self(this);
    world().AddEndOfFrameSystem([self] {
        if (GameManager* manager = self.get())
            manager->SaveChanges();
    });
    // Leaving may be for good: what changed without a change call is written too.
    world().AddPauseSystem([self](bool paused) {
        if (GameManager* manager = self.get(); manager && paused && manager->gameStorage)
            manager->gameStorage->SaveEverything();
    });
}

void GameManager::OnDestroy() {
    SaveChanges();
}

void GameManager::SaveChanges() {
    // A run over the time away writes once, at its end.
    if (gameStorage && !(offlineCredit && offlineCredit->held()))
        gameStorage->SaveChanges();
}

void GameManager::Start() {
    // A refused second manager still gets its first frame; it must not start the game again.
    if (instance.get() != this)
        return;
    if (OnGameStartedEvent.HasSubscribers())
        OnGameStartedEvent.Raise();
}
