/*
 * Shows a title and a help text over the current screen and sends an analytics event when it is
 * closed. The three Show overloads only choose the text keys; Open does the common work of saving
 * the focus, filling the texts and switching the popup on. Hide reverses it and reports the
 * reading, judged by the screen that is current at closing time and, on the controls screen, by
 * the control scheme last shown.
 */
#include "shell/screens/HelpPopup.h"

#include "foundation/EnumReflection.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

using Screen = UIManager::UIScreen;
using GameConstants::ControlMode;

namespace {
// Without a UIManager the result is None, which leads Show and SendAnalytics into their default
// branches: a logged warning and nothing else.
Screen Current()
{
    const UIManager* screens = UIManager::Instance();
    return screens ? screens->CurrentUIScreen() : Screen::None;
}
} // namespace

// The selected object is saved before the selection is cleared; in the reverse order Hide would
// have nothing to give the focus back to.
void HelpPopup::Open(std::string_view titleKey, std::string_view textKey)
{
    _lastSelectedGo = shell::SelectedObject();
    shell::UpdateSelectedObject(nullptr, 0.0f);
    if (TitleText) TitleText->text = LocalisationManager::Translate(titleKey);
    if (HelpMainText) HelpMainText->text = LocalisationManager::Translate(textKey);
    if (PopupBgButton) PopupBgButton->gameObject().SetActive(true);
}

void HelpPopup::Show()
{
    switch (Current()) {
    case Screen::CareerScreen: Open("CareerHelpTitleTextKey", "CareerHelpTextKey"); break;
    case Screen::MultiPlayerLobby: Open("MultiplayerHelpTitleTextKey", "MultiplayerHelpTextKey"); break;
    default: engine::Log::Warning("No help popup to show for screen: {0}", zorvex::EnumName(Current())); break;
    }
}

void HelpPopup::Show(ControlMode controlMode)
{
    switch (controlMode) {
    case ControlMode::DirectionalArrows: Open("ControlsHelpTitleTextKey", "ControlsDirectionalArrowsHelpTextKey"); break;
    case ControlMode::VirtualWheel: Open("ControlsHelpTitleTextKey", "ControlsVirtualSteeringHelpTextKey"); break;
    case ControlMode::TiltSteering: Open("ControlsHelpTitleTextKey", "ControlsTiltHelpTextKey"); break;
    case ControlMode::ExternalController: Open("ControlsHelpTitleTextKey", "ControlsExternalHelpTextKey"); break;
    default: engine::Log::Warning("No help popup to show for controls: {0}", zorvex::EnumName(controlMode)); break;
    }
    // Kept after closing as well, because SendAnalytics picks the controls event from it.
    _controlsPopupShown = controlMode;
    // Has to follow Open, which clears the selection.
    shell::UpdateSelectedObject(PopupBgButton ? &PopupBgButton->gameObject() : nullptr, 0.0f);
}

void HelpPopup::Show(std::string_view helpKey)
{
    if (helpKey == "SteerAssistHelpTitleKey") {
        Open("SteerAssistHelpTitleKey", "SteerAssistHelpTextKey");
    } else {
        engine::Log::Warning("No help popup to show key: {0}", helpKey);
    }
}

// Closing on the controls screen after the VirtualWheel help, for example, sends
// "HasViewedVirtualWheelHelpPopup" and then returns the focus to the object selected before.
void HelpPopup::Hide()
{
    if (PopupBgButton) PopupBgButton->gameObject().SetActive(false);
    SendAnalytics();
    shell::UpdateSelectedObject(_lastSelectedGo.get(), 0.0f);
}

void HelpPopup::SendAnalytics() const
{
    switch (Current()) {
    case Screen::MultiPlayerLobby: shell::SendCustomEvent("HasViewedMultiplayerHelpPopup"); break;
    case Screen::CareerScreen: shell::SendCustomEvent("HasViewedCareerHelpPopup"); break;
    case Screen::ControlsScreen:
        // The last control scheme's help counts, also when the steering assist's was the one read.
        switch (_controlsPopupShown) {
        case ControlMode::DirectionalArrows: shell::SendCustomEvent("HasViewedDirectionalArrowsHelpPopup"); break;
        case ControlMode::VirtualWheel: shell::SendCustomEvent("HasViewedVirtualWheelHelpPopup"); break;
        case ControlMode::TiltSteering: shell::SendCustomEvent("HasViewedTiltSteeringHelpPopup"); break;
        // ExternalController has a help text but no event, so closing its help on this screen
        // sends nothing.
        default: break;
        }
        break;
    default: engine::Log::Warning("No analytics to send for popup in screen: {0}", zorvex::EnumName(Current())); break;
    }
}

void HelpPopup::OnEnable()
{
    if (PopupBgButton) tapListener_ = PopupBgButton->onClick.Add([this] { Hide(); });
}

void HelpPopup::OnDisable()
{
    if (PopupBgButton) PopupBgButton->onClick.Remove(tapListener_);
}
