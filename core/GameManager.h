#pragma once
#include "core/GameStorage.h"
#include "core/OfflineCredit.h"
#include "core/RecordHandle.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <limits>
#include <memory>

// Starts the game: makes the save store when created and, before its first frame, tells every owner of
// saved state that waited for it that the records can be read. Saves what changed at the end of a frame
// once saveInterval has passed since the last write, and at once when the application pauses and when
// the manager goes (with its world or alone); those two also wait until the save is on disk.
class GameManager : public engine::Component {
public:
    // The live manager; set only by the manager itself.
    static inline engine::Ref<GameManager> instance;
    // Raised once before the manager's first frame. Subscribers remove themselves when it runs.
    static inline engine::Event<> OnGameStartedEvent;

    std::unique_ptr<GameStorage> gameStorage;
    // The moment of the save and the credit for time away, written with the records (made with them).
    std::unique_ptr<OfflineCredit> offlineCredit;

    // Seconds of play from one write to the next: the changes of a frame are written at its end when at
    // least this long has passed since the last write (the first change of a run at once), so a crash
    // loses at most this much play. 0: at the end of every frame with a change.
    float saveInterval = 1.0f;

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
    // Writes everything now, with the moment of the write (the end of a run over the time away, a
    // credit collected).
    void SaveNow();
    void Start() override;
    void OnDestroy() override;

private:
    void EndOfFrame();
    void SaveChanges();

    // Unscaled seconds since the last write: a slowed game clock does not hold saves back.
    double sinceWrite_ = std::numeric_limits<double>::infinity();
};
