#pragma once
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

#include <string>

// Settings: the privacy-policy page and a hidden crypto grant for testers (from the third tap
// of one opening on). Room is left for the save export and import buttons.
class UIPopupSettings : public UIPopup {
public:
    static constexpr int CHEAT_CLICKS_BEFORE_GRANT = 3;
    static constexpr int CHEAT_GRANT = 10000000;

    std::string PRIVACY_POLICY_URL;
    engine::Ref<engine::Button> buttonPrivacyPolicy;
    engine::Ref<engine::Button> cheatButton;

    int cheatClickedTimes() const { return cheatClickedTimes_; }

    void OnEnable() override;
    void OnDisable() override;
    // A scene whose address the platform would refuse to open stops loading here instead.
    void Validate(engine::LoadCheck& check) const override;
    static void Reflect(engine::FieldList<UIPopupSettings>& f);

private:
    void OnPrivacyPolicy();
    void OnCheat();

    int cheatClickedTimes_ = 0;
    engine::Subscription privacy_;
    engine::Subscription cheat_;
};
