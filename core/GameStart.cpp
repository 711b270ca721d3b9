#include "core/GameStart.h"

#include "core/GameManager.h"

#include <memory>

void WhenGameStarted(const void* owner, std::function<void()> init) {
    if (GameManager::instance.alive()) {
        init();
        return;
    }
    auto id = std::make_shared<engine::SubscriptionId>();
    *id = GameManager::OnGameStartedEvent.Subscribe(owner, [id, init = std::move(init)] {
        GameManager::OnGameStartedEvent.Unsubscribe(*id);
        init();
    });
}
