/*
 * Drives one row of the loading screen's player list. Awake checks the wiring and makes the row
 * invisible, Setup binds it to a player and reveals it, and each Refresh finds that player by
 * actor number in the current list and updates State, the name and the light. The caller reads
 * State after each Refresh.
 */
#include "shell/LoadingScreenElementHandler.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "shell/Localisation.h"

#include <algorithm>
#include <stdexcept>

void LoadingScreenElementHandler::Awake()
{
    if (!NameText) throw std::runtime_error("Reference of type 'Text' is missing");
    if (!StatusImage1 || !StatusImage2 || !StatusImage3) throw std::runtime_error("Reference of type 'Image' is missing");
    if (!CanvasGroupInstance) throw std::runtime_error("Reference of type 'CanvasGroup' is missing");
    if (LoadingSpriteRed.empty() || LoadingSpriteBlack.empty() || LoadingSpriteGreen.empty() || LoadingSpriteOrange.empty()) {
        throw std::runtime_error("Reference of type 'Sprite' is missing");
    }
    CanvasGroupInstance->alpha = 0.0f;
}

void LoadingScreenElementHandler::Setup(const RoomPlayer& player)
{
    _networkPlayer = player;
    CanvasGroupInstance->alpha = 1.0f;
    NameText->color = player.isLocal ? PlayerNameTextColor : OtherNameTextColor;
}

void LoadingScreenElementHandler::Refresh(const std::vector<RoomPlayer>& players)
{
    if (!_networkPlayer) return;
    const auto current = std::find_if(players.begin(), players.end(),
                                      [this](const RoomPlayer& p) { return p.actorNumber == _networkPlayer->actorNumber; });
    std::string name = _networkPlayer->nickname;
    // Under the age restriction nicknames stay off the screen: the local row takes the hidden name
    // from the preferences, or stays blank without one, and other rows get a translated
    // placeholder.
    if (SwitchUserManager::AgeRestricted()) {
        const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        name = _networkPlayer->isLocal ? (prefs ? prefs->Prefs.Settings.HiddenPlayerName.value_or(std::string()) : std::string())
                                       : LocalisationManager::Translate("SwitchHiddenPlayerNameKey");
    }
    if (current == players.end()) {
        State = State_::Disconnected;
        StatusImage1->sprite = LoadingSpriteBlack;
        NameText->text = name + "_DC";
        return;
    }
    if (!SwitchUserManager::AgeRestricted()) name = current->nickname;
    NameText->text = name;
    // A player who has published nothing leaves State as it was, at first Connecting, which falls
    // to the black light below.
    if (current->loadingState) State = static_cast<State_>(*current->loadingState);
    ++_refreshCount;
    // True on refreshes 8, 16, 24 and so on; at one refresh per 0.25 s the light flashes white
    // about every 2 s.
    const bool blink = _refreshCount % 8 == 0;
    switch (State) {
    case State_::Loading: StatusImage1->sprite = blink ? LoadingSpriteWhite : LoadingSpriteRed; break;
    case State_::Loaded: StatusImage1->sprite = blink ? LoadingSpriteWhite : LoadingSpriteOrange; break;
    case State_::Activated: StatusImage1->sprite = blink ? LoadingSpriteWhite : LoadingSpriteGreen; break;
    case State_::Spawned: StatusImage1->sprite = LoadingSpriteGreen; break;
    default: StatusImage1->sprite = LoadingSpriteBlack; break;
    }
}
