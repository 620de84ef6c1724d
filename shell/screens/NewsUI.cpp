/*
 * Locks the close button when the panel is enabled and unlocks it from a delayed call. A click and
 * the controller's back both end in OnCloseButtonClicked, which hides the picture, destroys the
 * object and moves the selection.
 */
#include "shell/screens/NewsUI.h"

#include "foundation/GameConstants.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

void NewsUI::OnEnable()
{
    isShown_ = true;
    if (CloseButton) CloseButton->interactable = false;
    CallDelayed(
        [this] {
            if (TapToCloseGo) TapToCloseGo->SetActive(true);
            if (CloseButton) CloseButton->interactable = true;
        },
        TIME_BEFORE_CLOSE);
    if (CloseButton) closeListener_ = CloseButton->onClick.Add([this] { OnCloseButtonClicked(); });
}

void NewsUI::OnDisable()
{
    isShown_ = false;
    if (CloseButton) CloseButton->onClick.Remove(closeListener_);
}

void NewsUI::OnCloseButtonClicked()
{
    if (ParentImageTransform) ParentImageTransform->SetActive(false);
    engine::Destroy(gameObject());
    // Back to the home screen's button, so the first arrow press starts there.
    const UIManager* screens = UIManager::Instance();
    // A missing manager or home screen yields null here instead of being dereferenced.
    engine::GameObject* home = screens && screens->HomeScreenUIInstance ? screens->HomeScreenUIInstance->FirstSelectedGo.get() : nullptr;
    shell::UpdateSelectedObject(home, GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

void NewsUI::Hide()
{
    // The button's interactable flag doubles as the mark that the delay is over: back does nothing
    // at 1.0 s and closes at 2.0 s.
    if (CloseButton && CloseButton->interactable) OnCloseButtonClicked();
}
