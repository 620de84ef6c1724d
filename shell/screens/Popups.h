#pragma once

// The generic warning popup, the help popup, the pause menu and the news panel, as far as the
// screen manager and the race exits use them.

#include "shell/UIScreen.h"

class GenericWarningUI : public UIScreen {
public:
    enum class GenericWarningType {
        ResetCareerMode = 0, ResetStatistics = 1, ResetCarCustomisations = 2, ResetAllProgress = 3,
        RetireFromCup = 4, ContinueCup = 5, FailedCup = 6, RestartCup = 7,
        FailedJoinRoom = 11, Generic = 12, AFK = 13
    };
    engine::Ref<ui::Text> TitleText;
    engine::Ref<ui::Text> MessageText;
    GenericWarningType CurrentType = GenericWarningType::Generic;

    // Shows the idle warning, or hides the popup whatever it shows.
    void ShowAFK(bool state);
    void ShowGenericWarning();
    void ShowBannedScreen();
    void ShowFailedJoinRoom();
    // A tap on an information warning closes it and returns to the home screen.
    void OnBackgroundClicked();
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<>::ListenerId backgroundListener_ = 0;
    void Open(GenericWarningType type, std::string_view titleKey, std::string_view messageKey);
};

class HelpPopup : public UIScreen {
public:
    bool IsHelpShown() const { return IsShowing(); }
    void Show() { ApplyShow(true); }
    void Hide() { ApplyShow(false); }
};

class PauseMenuUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

// The one-off news panel of the home screen.
class NewsUI : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Button> CloseButton;
    void OnEnable() override
    {
        if (CloseButton) closeListener_ = CloseButton->onClick.Add([this] { gameObject().SetActive(false); });
    }
    void OnDisable() override
    {
        if (CloseButton) CloseButton->onClick.Remove(closeListener_);
    }

private:
    engine::Event<>::ListenerId closeListener_ = 0;
};
