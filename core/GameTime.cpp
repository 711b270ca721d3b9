#include "core/GameTime.h"

#include "core/AnalyticsReporter.h"
#include "core/GameManager.h"
#include "core/OfflineCredit.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Reflection.h"
#include "engine/StoreError.h"
#include "engine/Time.h"

#include <cmath>
#include <limits>

void GameTime::Reflect(engine::FieldList<GameTime>&) {}

void GameTime::Awake() {
    const int stored = engine::Platform::preferences().GetInt(TotalPlayTimeMinutesKey);
    if (stored > 0)
        totalTimeMinutes_ = stored;
    SessionStart();
}

void GameTime::Update() {
    // A run over the time away is not play.
    if (isPaused_ || OfflineCredit::IsRunning())
        return;
    // Real seconds: slowing or stopping the game's clock must not stop the play-time count.
    timer_ += time().unscaledDeltaTime;
    if (timer_ > SecondsPerMinute) {
        // Whole seconds are dropped, so one frame counts at most one minute however long it was.
        timer_ -= std::floor(timer_);
        OnGameMinutePassedEvent.Raise();
        // A damaged store may hand back the largest int; the count then stays there instead of wrapping.
        if (totalTimeMinutes_ < std::numeric_limits<int>::max())
            ++totalTimeMinutes_;
        SaveTotalTime();
        if (totalTimeMinutes_ <= MaxTrackingMinutes)
            AnalyticsReporter::LogGameTime(totalTimeMinutes_);
    }
}

void GameTime::OnApplicationPause(bool paused) {
    if (paused)
        SessionEnd();
    else
        SessionStart();
}

void GameTime::SessionStart() {
    isPaused_ = false;
}

void GameTime::SessionEnd() {
    isPaused_ = true;
    SaveTotalTime();
    OnGamePausedEvent.Raise();
}

void GameTime::SaveTotalTime() {
    // With the records, in their batch: the play time never gets ahead of the progress it counts.
    if (GameManager* manager = GameManager::instance.get(); manager && manager->gameStorage) {
        manager->gameStorage->SetWithRecords(TotalPlayTimeMinutesKey, totalTimeMinutes_);
        return;
    }
    // A store that cannot write keeps the minute in memory; the next save writes the total again.
    try {
        engine::Platform::preferences().SetInt(TotalPlayTimeMinutesKey, totalTimeMinutes_);
    } catch (const engine::StoreError& e) {
        engine::LogError(e.what(), this);
    }
}
