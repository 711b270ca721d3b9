#pragma once
#include "core/GameStorage.h"
#include "core/OfflineCredit.h"
#include "core/RecordHandle.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <memory>

// Starts the game: makes the save store when created and, before its first frame, tells every owner of
// saved state that waited for it that the records can be read. Saves what changed at the end of every
// frame, when the application pauses, and when the manager goes (with its world or alone).
class GameManager : public engine::Component {
public:
    // The live manager; set only by the manager itself.
    static inline engine::Ref<GameManager> instance;
    // Raised once before the manager's first frame. Subscribers remove themselves when it runs.
    static inline engine::Event<> OnGameStartedEvent;

    std::unique_ptr<GameStorage> gameStorage;
    // The moment of the save and the credit for time away, written with the records.
    std::unique_ptr<OfflineCredit> offlineCredit;

    // A handle to one record of the live manager (RecordOf(&GameStorage::bankData)); empty when no
    // manager with records is live.
    template <class R> static RecordHandle<R> RecordOf(R GameStorage::*record) {
        GameManager* manager = instance.get();
        if (!manager || !manager->gameStorage)
            return {};
        return RecordHandle<R>(manager, &((*manager->gameStorage).*record));
    }

    static void Reflect(engine::FieldList<GameManager>& f);

    // Throws "You cannot create two or more game managers" while another manager is alive.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SaveChanges();
};
