#pragma once
#include "economy/BigNumber.h"
#include "engine/Asset.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class SceneObject;
} // namespace engine

// What the player hears and sees when something happens: a build started (a sound) and finished
// (a sound and a burst over the building), a level bought for a workshop or a loader (a sound and
// an arrow rising over it), a robot let out of the storage (a sound and a flash where it stands),
// two robots merged (a sound and a burst over the survivor with its new level), and income (a coin
// sound, at most `incomeSoundsPerSecond` a second however many incomes come). The sounds go
// through `source`, so the sound-effects switch that silences the click silences them too.
// Nothing is asked for until the first frame has passed: the game setting itself up from the
// saved records is not news.
class Feedback : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;
    engine::AssetRef<engine::AudioClip> buildStartedSound;
    engine::AssetRef<engine::AudioClip> buildFinishedSound;
    engine::AssetRef<engine::AudioClip> levelBoughtSound;
    engine::AssetRef<engine::AudioClip> robotReleasedSound;
    engine::AssetRef<engine::AudioClip> mergedSound;
    engine::AssetRef<engine::AudioClip> incomeSound;
    engine::TemplateRef buildFinishedEffect;
    engine::TemplateRef levelBoughtEffect;
    engine::TemplateRef robotReleasedEffect;
    engine::TemplateRef mergedEffect;
    int incomeSoundsPerSecond = 4;
    float incomeVolume = 0.5f;

    // Raised with the sound's clip id and the effect's template id (either may be empty) each
    // time an event asks for feedback, so that tests and the page can follow what was asked.
    engine::Event<const std::string&, const std::string&> OnFeedbackEvent;

    static void Reflect(engine::FieldList<Feedback>& f);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Ask(const engine::AssetRef<engine::AudioClip>& sound, const engine::TemplateRef& effect,
             glm::vec3 at, const std::string& label = {});
    void OnBankChanged();
    bool TakeIncomeTurn();

    std::vector<engine::Subscription> subscriptions_;
    bool listening_ = false;
    Kelvane::Tools::BigNumber lastCrypto_;
    // The real times of the latest income sounds, oldest first once full.
    std::array<double, 16> incomeTimes_{};
    std::size_t incomeCount_ = 0, incomeNext_ = 0;
};
