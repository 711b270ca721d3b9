#include "core/GameStart.h"

#include "core/GameManager.h"

#include "engine/Log.h"

#include <exception>
#include <memory>

void WhenGameStarted(const void* owner, std::function<void()> init) {
    if (GameManager::instance.alive()) {
        init();
        return;
    }
    auto id = std::make_shared<engine::SubscriptionId>();
    *id = GameManager::OnGameStartedEvent.Subscribe(owner, [id, init = std::move(init)] {
        GameManager::OnGameStartedEvent.Unsubscribe(*id);
        // One owner's bad data must not keep the others after it from starting.
        try {
            init();
        } catch (const std::exception& e) {
            engine::LogError(e.what());
        }
    });
}
