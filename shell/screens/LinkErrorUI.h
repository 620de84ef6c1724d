#pragma once

// The popup shown when the social account the player tries to link already belongs to another
// backend account: force the link (the social account moves to this account), or log in with the
// account that holds it. The backend and social calls belong to the online layer, which sets the
// neighbours; unset, a button only goes home.

#include "shell/UIScreen.h"

#include <functional>
#include <string>

class LinkErrorUI : public UIScreen {
public:
    struct Neighbours {
        // PlayFabManager.ForceLinkWithFacebook: onSuccess once the backend accepted the link.
        std::function<void(std::function<void()> onSuccess)> forceLinkWithFacebook;
        // FacebookManager.LoginToPFbWithFB, falling back to the device login unless there is no
        // internet.
        std::function<void()> loginWithOldFacebookAccount;
        // The analytics event "OnLinkFacebook" with its "State".
        std::function<void(const std::string& state)> sendLinkEvent;
        // The first-time flow's skip button made usable again (FTUEUI.SkipButton).
        std::function<void()> enableFirstTimeFlowSkip;
    };

    engine::Ref<ui::Button> ForceLinkButton;
    engine::Ref<ui::Button> LoginWithOldAccountButton;
    Neighbours neighbours;

    // Both buttons must be set.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // During the first-time flow the popup comes in front of everything when shown, and gives
    // the flow's skip button back when hidden.
    void Show(bool state);
    void OnForceLinkClicked();
    void LoginWithOldFacebookAccount();

private:
    void GoHome();
    engine::Event<>::ListenerId forceListener_ = 0;
    engine::Event<>::ListenerId oldAccountListener_ = 0;
};
