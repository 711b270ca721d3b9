/*
 * Declares the component that links a loader's behaviour events to its animator.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Animator;
}
class Loader;
class LoaderBehavior;

// Switches the loader's animation between standing and walking as its behaviour changes.
class LoaderAnimator : public engine::Component {
public:
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_WALK = 1;
    // The animator's integer parameter, which takes the two values above.
    static constexpr const char* intState = "state";

    engine::Ref<engine::Animator> _animator;
    engine::Ref<Loader> _myLoader;

    static void Reflect(engine::FieldList<LoaderAnimator>& f);

    void Reset() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBehaviorChanged(LoaderBehavior* behavior);
    // Held from OnEnable to OnDisable; its callback captures `this`, so it must not outlive the
    // component.
    engine::Subscription subscription_;
};
