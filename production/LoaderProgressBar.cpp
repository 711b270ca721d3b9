/*
 * Turns the loader's behaviour changes into showing, filling and hiding the bar. A behaviour that
 * is an ILoaderBehaviorLoadOrUnload shows it, and its progress events then set the fill; other
 * behaviours hide it. Subscriptions to timed behaviours stay in place between uses, so
 * requiredBehavior_ acts as the gate: handlers ignore events from a behaviour that is not the
 * required one.
 */
#include "production/LoaderProgressBar.h"

#include "camera/MapTouchScrolling.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "production/Loader.h"

#include <algorithm>

void LoaderProgressBar::Reflect(engine::FieldList<LoaderProgressBar>& f) {
    f.Add("myLoader", &LoaderProgressBar::myLoader).Add("imgFiller", &LoaderProgressBar::imgFiller);
}

void LoaderProgressBar::Reset() {
    myLoader = GetComponentInParent<Loader>();
}

void LoaderProgressBar::Awake() {
    // Hidden until a timed behaviour starts. The subscription below is made once here and not
    // dropped on hiding, since it is what brings the bar back.
    sceneObject().SetActive(false);
    if (Loader* loader = myLoader.get())
        behaviorChanged_ = loader->OnLoaderBehaviorChangedEvent.SubscribeScoped(
            [this](Loader&, LoaderBehavior* behavior) { OnBehaviorChanged(behavior); });
}

void LoaderProgressBar::OnBehaviorChanged(LoaderBehavior* behavior) {
    // The cast also yields null for a null behaviour, so that hides the bar too.
    auto* timed = dynamic_cast<ILoaderBehaviorLoadOrUnload*>(behavior);
    if (!timed) {
        Unfollow();
        sceneObject().SetActive(false);
        return;
    }
    Unfollow();
    // Emptied before the object is shown, so the fill left by the previous item does not appear.
    if (engine::Image* image = imgFiller.get())
        image->SetFillAmount(0.0f);
    sceneObject().SetActive(true);
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get()) {
        transform().SetRotation(map->transform().rotation()); // faces the screen
    } else if (!loggedNoScroller_) {
        engine::LogError("LOADER: no map scroller to face; the progress bar keeps its rotation", this);
        loggedNoScroller_ = true;
    }
    requiredBehavior_ = timed;
    // A behaviour that went away leaves a subscription that is no longer active.
    std::erase_if(followed_, [](const Followed& f) { return !f.progress.active(); });
    // Entries are matched by address, which is why the dead ones are erased first: a new behaviour
    // placed at a freed address would otherwise be taken for one already followed.
    if (std::none_of(followed_.begin(), followed_.end(),
                     [&](const Followed& f) { return f.behavior == timed; })) {
        Followed& f = followed_.emplace_back();
        f.behavior = timed;
        f.progress =
            timed->OnProgressChangedEvent.SubscribeScoped([this](ILoaderBehaviorLoadOrUnload& b, float p) {
                if (&b != requiredBehavior_)
                    return;
                if (engine::Image* image = imgFiller.get())
                    image->SetFillAmount(p);
            });
        // Completion only closes the gate; the bar stays visible until the next behaviour change.
        f.complete = timed->OnCompleteProcessEvent.SubscribeScoped([this](ILoaderBehaviorLoadOrUnload& b) {
            if (&b == requiredBehavior_)
                Unfollow();
        });
    }
}

void LoaderProgressBar::Unfollow() {
    requiredBehavior_ = nullptr;
}
