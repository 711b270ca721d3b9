#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

// Counts whole minutes of real play time across launches, keeps the total in the preference
// store and reports the first hour minute by minute.
class GameTime : public engine::Component {
public:
    static constexpr double SecondsPerMinute = 60.0;
    static constexpr int MaxTrackingMinutes = 60;
    static constexpr const char* TotalPlayTimeMinutesKey = "TOTAL_PLAY_TIME_MINUTES";

    static inline engine::Event<> OnGameMinutePassedEvent;
    static inline engine::Event<> OnGamePausedEvent;

    // True while the application is paused; only the game timer changes it.
    static bool isPaused() { return isPaused_; }

    int totalTimeMinutes() const { return totalTimeMinutes_; }
    float timer() const { return timer_; }

    static void Reflect(engine::FieldList<GameTime>& f);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void SessionStart();
    void SessionEnd();
    void SaveTotalTime();

    static inline bool isPaused_ = false;
    int totalTimeMinutes_ = 0;
    float timer_ = 0;
};
