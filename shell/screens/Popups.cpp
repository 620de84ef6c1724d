/*
 * Drives one shared warning popup for several cases. The Show methods set its visibility, write a
 * translated title and message and play the error sound, while CurrentType records the case. A tap
 * on the background reads that type to decide whether the popup closes and the player is sent to
 * the home screen.
 */
#include "shell/screens/Popups.h"

#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

// Sets only the type and the texts; visibility and sound are left to the callers. A missing text
// element is skipped.
void GenericWarningUI::Open(GenericWarningType type, std::string_view titleKey, std::string_view messageKey)
{
    CurrentType = type;
    if (TitleText) TitleText->text = LocalisationManager::Translate(titleKey);
    if (MessageText) MessageText->text = LocalisationManager::Translate(messageKey);
}

void GenericWarningUI::ShowAFK(bool state)
{
    CurrentType = GenericWarningType::AFK;
    ApplyShow(state);
    if (TitleText) TitleText->text = LocalisationManager::Translate("AFKWarningtTitleKey");
    // The same method also hides the popup with a false state, and hiding must stay silent.
    if (state) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::error);
    }
    if (MessageText) MessageText->text = LocalisationManager::Translate("AFKWarningMessageKey");
}

void GenericWarningUI::ShowGenericWarning()
{
    ApplyShow(true);
    Open(GenericWarningType::Generic, "GenericWarningTitleKey", "GenericWarningMessageKey");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::error);
}

void GenericWarningUI::ShowBannedScreen()
{
    ApplyShow(true);
    GenericWarningType keep = CurrentType;
    Open(keep, "BannedWarningTitleKey", "BannedWarningMessageKey");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::error);
}

void GenericWarningUI::ShowFailedJoinRoom()
{
    ApplyShow(true);
    Open(GenericWarningType::FailedJoinRoom, "FailedJoinMPWarningTitleKey", "FailedJoinMPWarningMessageKey");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::error);
}

void GenericWarningUI::OnBackgroundClicked()
{
    // Only these three types can be dismissed with a tap; for another type the tap is ignored and
    // the popup stays up.
    bool information = CurrentType == GenericWarningType::AFK || CurrentType == GenericWarningType::Generic ||
                       CurrentType == GenericWarningType::FailedJoinRoom;
    if (!information) return;
    ApplyShow(false);
    UIManager& screens = *UIManager::Instance();
    // The history is dropped before the home screen is shown, so the steps recorded up to the
    // warning are no longer there to go back through.
    screens.ClearNavigationHistory();
    screens.ShowUI(UIManager::UIScreen::HomeScreen);
}

void GenericWarningUI::OnEnable()
{
    if (MainBackgroundButton) backgroundListener_ = MainBackgroundButton->onClick.Add([this] { OnBackgroundClicked(); });
}

void GenericWarningUI::OnDisable()
{
    if (MainBackgroundButton) MainBackgroundButton->onClick.Remove(backgroundListener_);
}
