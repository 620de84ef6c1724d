#pragma once

// The one modal popup of every warning and confirmation of the menus: the settings screen's
// reset confirmations, the career cup decisions, and the information warnings that return to
// the home screen (idle player removed from a race, generic failure, banned account, failed
// join of a room).

#include "foundation/EnumReflection.h"
#include "shell/UIScreen.h"

#include <functional>
#include <string>

namespace GenericWarningEnums {
// 8 to 10 are reserved and never used by the popup.
ZORVEX_ENUM(GenericWarningType, std::int32_t,
            ResetCareerMode = 0, ResetStatistics = 1, ResetCarCustomisations = 2, ResetAllProgress = 3,
            RetireFromCup = 4, ContinueCup = 5, FailedCup = 6, RestartCup = 7,
            FailedJoinMPRoom = 11, GenericWarning = 12, AFK = 13)
} // namespace GenericWarningEnums

class GenericWarningUI : public UIScreen {
public:
    using GenericWarningType = GenericWarningEnums::GenericWarningType;

    // What the actions need of the career model and the backend, which sit beside or above the
    // shell. Unset: no career model (a reset of it does nothing, and the popup says so) and no
    // backend login.
    struct Neighbours {
        // CareerModeManager.ResetCareerModeData; true when the cups were reset.
        std::function<bool()> resetCareerModeData;
        // CareerModeManager.ResetCurrentCareerCupProgressData(restartFromBeginning, reason).
        std::function<void(bool restartFromBeginning, const std::string& reason)> resetCurrentCareerCupProgressData;
        // One more completion of the cup being played (CurrentCareerCupDataInstance.NumberOfTimesCompleted).
        std::function<void()> addCurrentCupCompletion;
        // The game-backend client reports a login.
        std::function<bool()> isBackendLoggedIn;
    };

    engine::Ref<ui::Button> NoButton;
    engine::Ref<ui::Button> YesButton;
    engine::Ref<ui::Text> TitleText;
    engine::Ref<ui::Text> CentreText;
    engine::Ref<ui::Text> YesButtonText;
    engine::Ref<engine::GameObject> TapToCloseTextGo;
    engine::Ref<ui::Image> WarningIconImage;
    std::string WarningIconSprite = "UI/WarningIcon";
    Neighbours neighbours;

    GenericWarningType CurrentWarningShown() const { return _currentWarningShown; }

    // The screen convention; shown, it remembers the focused object and sets the icon; hidden,
    // it gives the focus back.
    void Show(bool state);
    // Yes and No, or the hint that a tap closes the popup; the focus goes to No, or to the
    // popup itself after 0.15 s.
    void ShowActionButtons(bool state);

    void ShowAFK(bool state);
    void ShowGenericWarning();
    void ShowBannedScreen();
    void ShowFailedJoinRoom();
    void ShowCareerWarningPopup(GenericWarningType careerWarningType);
    void ShowResetCareerModeScreen();
    void ShowResetStatisticsScreen();
    void ShowResetCarCustomisationsScreen();
    void ShowResetAllProgressScreen();

    // No, a tap on the popup and the controller's back: on the settings, career and store
    // screens it only closes; on any other screen it acts (the information warnings go home).
    void OnMainBackgroundButtonClicked();
    void OnYesButtonClicked();
    // The action of the current type; false when the action was refused (the popup then says
    // why, and nothing reports success).
    bool OnDismissWarningScreen();

    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTexts(std::string_view titleKey, std::string_view messageKey);
    void ShowConfirmation(GenericWarningType type, std::string_view titleKey, std::string_view messageKey,
                          std::string_view yesKey, bool yesInteractable);
    // The career reset of a reset confirmation, with the analytics event only when it happened.
    bool ResetCareer(std::string_view successEvent);
    void ShowRefusal(std::string_view reasonKey);
    bool LoggedIn() const { return neighbours.isBackendLoggedIn && neighbours.isBackendLoggedIn(); }

    GenericWarningType _currentWarningShown = GenericWarningType::ResetCareerMode;
    engine::Ref<engine::GameObject> _lastNavigationSelectedObject;
    engine::Event<>::ListenerId yesListener_ = 0;
    engine::Event<>::ListenerId noListener_ = 0;
    engine::Event<>::ListenerId backgroundListener_ = 0;
};
