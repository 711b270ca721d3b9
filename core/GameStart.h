#pragma once
#include <functional>

// For owners of saved state: runs `init` at once when a game manager is alive (its records are loaded),
// otherwise once when the game starts, after the handler has removed itself. `owner` tags the handler so
// that an owner destroyed before the start can drop it with
// GameManager::OnGameStartedEvent.UnsubscribeAll(owner).
void WhenGameStarted(const void* owner, std::function<void()> init);
