#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

class UIWidgetManager;

// The manager-upgrade panel inside the managers popup; it shows no data of its own.
class UIWidgetUpgradeManager : public engine::Component {
public:
    engine::Ref<engine::Button> closeButton;

    void Setup() {}
    void Show();
    void Hide();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIWidgetUpgradeManager>& f);

private:
    engine::Subscription close_;
};

// The managers list with its upgrade panel.
class UIPopupManagers : public UIPopup {
public:
    engine::Ref<UIWidgetUpgradeManager> upgradeWidget;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIPopupManagers>& f);

private:
    engine::Subscription entryClicked_;
};

// One entry of the managers list: its button announces the entry to the open popup.
class UIWidgetManager : public engine::Component {
public:
    engine::Ref<engine::Button> buttonUpgrade;

    static inline engine::Event<UIWidgetManager&> OnUpgradeButtonClickedEvent;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIWidgetManager>& f);

private:
    engine::Subscription click_;
};
