#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

// The robot's own animation controller: its "ready to merge" look.
class RobotAnimator : public engine::Component {
public:
    static constexpr const char* KEY_READY = "ready";

    engine::Ref<engine::Animator> _animator;

    static void Reflect(engine::FieldList<RobotAnimator>& f);

    void SetVisualAsReady(bool isReady);
    // Rebinds the controller to the current hierarchy (after a skin change); parameters reset.
    void UpdateAnimator();
};

// The level badge above a robot. Holds the chosen image and text itself until world-space
// interface images exist.
class WidgetRobotLevel : public engine::Component {
public:
    std::vector<std::string> backgroundSprites;
    std::string imageBack;
    std::string textLevel;

    static void Reflect(engine::FieldList<WidgetRobotLevel>& f);

    // The image is backgroundSprites[level] (the level itself is the index), or the last one when
    // the level is beyond the array.
    void Setup(int level);
    void Show();
    void Hide();
};

// The effect shown where two robots merged; it removes itself after lifeCycle seconds.
class RobotMergeFX : public engine::Component {
public:
    float lifeCycle = 1.5f;

    static void Reflect(engine::FieldList<RobotMergeFX>& f);
    void OnEnable() override;

private:
    engine::Routine DestroyLater();
};
