#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <vector>

class ILoaderBehaviorLoadOrUnload;
class Loader;
class LoaderBehavior;
namespace engine {
class Image;
}

// A bar over a loader, shown (facing the screen) while it loads or unloads an item, filled with
// the share of that item's time still to go.
class LoaderProgressBar : public engine::Component {
public:
    engine::Ref<Loader> myLoader;
    engine::Ref<engine::Image> imgFiller;

    static void Reflect(engine::FieldList<LoaderProgressBar>& f);
    void Reset() override;
    void Awake() override;

    ILoaderBehaviorLoadOrUnload* requiredBehavior() const { return requiredBehavior_; }

private:
    void OnBehaviorChanged(LoaderBehavior* behavior);
    void Unfollow();

    ILoaderBehaviorLoadOrUnload* requiredBehavior_ = nullptr;
    engine::Subscription behaviorChanged_;
    // The loader's timed behaviours (it has two: loading and unloading) are followed once each and
    // for good, since a subscription allocates; the handlers act only for the one required now.
    struct Followed {
        ILoaderBehaviorLoadOrUnload* behavior = nullptr;
        engine::Subscription progress;
        engine::Subscription complete;
    };
    std::vector<Followed> followed_;
    bool loggedNoScroller_ = false;
};
