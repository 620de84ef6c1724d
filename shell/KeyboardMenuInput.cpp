/*
 * Adds the back handler to the cancel event of the event system on its own object while enabled,
 * and each frame turns navigation events off during a race.
 */
#include "shell/KeyboardMenuInput.h"

#include "platform/ui/EventSystem.h"
#include "shell/CF2KVDManager.h"
#include "shell/UIManager.h"

void KeyboardMenuInput::OnEnable()
{
    if (ui::EventSystem* events = GetComponent<ui::EventSystem>()) {
        cancelListener_ = events->onCancel.Add([] {
            if (CF2KVDManager* input = CF2KVDManager::Instance()) input->BackFromKeyboard();
        });
    }
}

void KeyboardMenuInput::OnDisable()
{
    if (ui::EventSystem* events = GetComponent<ui::EventSystem>()) events->onCancel.Remove(cancelListener_);
}

void KeyboardMenuInput::Update()
{
    ui::EventSystem* events = GetComponent<ui::EventSystem>();
    const UIManager* screens = UIManager::Instance();
    // Without an event system or a UI manager the navigation setting keeps its last value.
    if (!events || !screens) return;
    // Escape still reaches the pause through the cancel while the arrows drive.
    events->sendNavigationEvents = screens->CurrentUIScreen() != UIManager::UIScreen::InGame;
}
