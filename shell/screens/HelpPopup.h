#pragma once

// The help popup: a title and a help text chosen by the current screen, by a control scheme or
// by a key; closing it tells analytics which help was read.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <string_view>

class HelpPopup : public engine::MonoBehaviour {
public:
    // The popup's root object and the area that closes it.
    engine::Ref<ui::Button> PopupBgButton;
    engine::Ref<ui::Text> TitleText;
    engine::Ref<ui::Text> HelpMainText;

    bool IsHelpShown() const { return PopupBgButton && PopupBgButton->gameObject().activeSelf(); }
    GameConstants::ControlMode ControlsPopupShown() const { return _controlsPopupShown; }

    // The help of the current screen (the career screen and the lobby have one).
    void Show();
    // The help of a control scheme; the popup takes the focus.
    void Show(GameConstants::ControlMode controlMode);
    // The help of a key (the steering assist's).
    void Show(std::string_view helpKey);
    void Hide();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Open(std::string_view titleKey, std::string_view textKey);
    void SendAnalytics() const;

    engine::Ref<engine::GameObject> _lastSelectedGo;
    GameConstants::ControlMode _controlsPopupShown = GameConstants::ControlMode::DirectionalArrows;
    engine::Event<>::ListenerId tapListener_ = 0;
};
