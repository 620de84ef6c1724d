#pragma once

// What the lobby and the waiting room share: translated terms, terms used as formats, sounds,
// the controller focus and button listeners that come and go with a screen.

#include "foundation/GameConstants.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "platform/ui/Widgets.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OnlineScreens {

inline std::string Term(std::string_view key) { return LocalisationManager::Translate(key); }

// The term's translation used as a format ("{0}" placeholders); the bare translation when it is
// not a usable format.
template <typename... Args>
std::string FormatTerm(std::string_view key, Args&&... args)
{
    const std::string format = Term(key);
    try {
        return fmt::format(fmt::runtime(format), std::forward<Args>(args)...);
    } catch (const fmt::format_error&) {
        return format;
    }
}

// The translated names of a car class and a track.
inline std::string CarName(GameConstants::CarTypes car)
{
    switch (car) {
    case GameConstants::CarTypes::SuperLateModel: return Term("SuperLateCarKey");
    case GameConstants::CarTypes::AMod: return Term("AModCarKey");
    case GameConstants::CarTypes::CrateLateModel: return Term("CrateLateCarKey");
    case GameConstants::CarTypes::BMod: return Term("BModCarKey");
    case GameConstants::CarTypes::StreetStock: return Term("StreetStockCarKey");
    }
    return {};
}
inline std::string TrackName(GameConstants::Tracks track) { return Term(std::string(zorvex::EnumName(track)) + "TrackNameKey"); }

inline void PlaySound(SoundNames sound)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound);
}

inline void Focus(engine::GameObject* target, float delay)
{
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UpdateSelectedObject(target, delay);
}

inline std::string Ellipse()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    return app ? app->GetEllipse() : std::string();
}

// Click listeners added while a screen is enabled and removed when it is disabled.
class ButtonListeners {
public:
    void Add(const engine::Ref<ui::Button>& button, std::function<void()> handler)
    {
        if (button) listeners_.emplace_back(button, button->onClick.Add(std::move(handler)));
    }
    void Clear()
    {
        for (auto& [button, id] : listeners_) {
            if (button) button->onClick.Remove(id);
        }
        listeners_.clear();
    }

private:
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> listeners_;
};

} // namespace OnlineScreens
