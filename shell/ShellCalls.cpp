/*
 * Passes the screens' small requests on to the audio manager, the application manager and the
 * event system. Each call looks its manager up again instead of keeping a pointer, so it can be
 * made before the manager exists or after it has gone.
 */
#include "shell/ShellCalls.h"

#include "platform/ui/EventSystem.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"

#include <string>

namespace shell {

void PlaySound(SoundNames sound)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}

void SendCustomEvent(std::string_view name)
{
    ApplicationManager* app = ApplicationManager::Instance();
    // The handler is optional as well, and without one the event is dropped.
    if (app && app->neighbours.sendCustomEvent) app->neighbours.sendCustomEvent(std::string(name));
}

void SendStateEvent(std::string_view name, std::string_view state)
{
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && app->neighbours.sendStateEvent) app->neighbours.sendStateEvent(std::string(name), std::string(state));
}

void UpdateSelectedObject(engine::GameObject* target, float delay)
{
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UpdateSelectedObject(target, delay);
}

engine::GameObject* SelectedObject()
{
    ui::EventSystem* events = ui::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
}

} // namespace shell
