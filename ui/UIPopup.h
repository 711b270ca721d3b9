#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <functional>

namespace engine {
class Button;
} // namespace engine

// What every popup shares: two close controls that play the click and hide it, and the map held
// still while it is open. Each popup holds the map's scrolling off as its own holder, so closing
// one popup leaves the map still while another popup, the hint or an overlay is open.
class UIPopup : public engine::Component {
public:
    engine::Ref<engine::Button> buttonClose;
    engine::Ref<engine::Button> buttonCloseAlt;

    void Show();
    void Hide();
    bool isShown() const;

    // Listens to a button while it exists; an empty reference listens to nothing.
    static engine::Subscription Listen(const engine::Ref<engine::Button>& button,
                                       std::function<void()> handler);
    // The map scroller's holder set, reached through its instance (which may be absent).
    static void HoldMapScrolling(const void* holder);
    static void ReleaseMapScrolling(const void* holder);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::FieldList<UIPopup>& f);

protected:
    // The close controls' handler: click, then hide.
    virtual void OnClose();

private:
    engine::Subscription close_;
    engine::Subscription closeAlt_;
};
