/*
 * Fills one row of the waiting-room list from a room member and keeps the member's actor number,
 * not a pointer, between calls. Show is the entry; the ping and ready lookups then find the player
 * in the current room through that number. Both values travel as player properties: the local
 * player's row publishes them and the rows read them back from the room.
 */
#include "online/WaitingRoomElementHandler.h"

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "online/PhotonManager.h"
#include "online/ScreenSupport.h"

using OnlineScreens::Term;

WaitingRoomElementHandler::PingBand WaitingRoomElementHandler::BandOf(std::int32_t ping)
{
    // A negative ping means unknown: white, the first sprite and no event. Above that, 149 is
    // green, 150 and 249 are orange and 250 is red. The sprite number indexes WIFI_SPRITES, so it
    // has to stay within 0 to 2.
    if (ping < 0) return {engine::Color::white, 0, nullptr};
    if (ping < 150) return {engine::Color(0.0f, 1.0f, 0.0f, 1.0f), 0, "PingStatusGreen"};
    if (ping < 250) return {engine::Color(1.0f, 0.5137255f, 0.11764706f, 1.0f), 1, "PingStatusOrange"};
    return {engine::Color(1.0f, 0.0f, 0.0f, 1.0f), 2, "PingStatusRed"};
}

// Null without a manager, a room or a stored number, so callers have to check the result.
const net::Player* WaitingRoomElementHandler::Shown() const
{
    const PhotonManager* photon = PhotonManager::Instance();
    const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
    return room && _photonPlayerRef ? room->FindPlayer(*_photonPlayerRef) : nullptr;
}

void WaitingRoomElementHandler::Show(int listIndex, const net::Player& member)
{
    PhotonManager* photon = PhotonManager::Instance();
    // A reused row that shows another player starts from that player's own state.
    if (_photonPlayerRef != member.actorNumber) {
        // After OnDisable the stored number is empty and differs from every actor number, so even
        // the same player starts afresh and the bell can ring again.
        ReadyCheckState = false;
        _isSetToReady = false;
    }
    _photonPlayerRef = member.actorNumber;
    // Has to follow the assignment above: the ping is looked up by the stored number, and the old
    // one would give the previous player's band.
    RefreshWifiState();
    SetReadyCheckText();
    if (RankText) RankText->text = " - ";
    if (PlayerNameText) PlayerNameText->text = member.nickname;
    if (PlayerNameText && SwitchUserManager::AgeRestricted()) {
        const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        PlayerNameText->text = !member.isLocal ? Term("SwitchHiddenPlayerNameKey")
                               : prefs         ? prefs->Prefs.Settings.HiddenPlayerName.value_or(std::string())
                                               : std::string();
    }
    // Scripts find a player's row by the nickname.
    gameObject().name = member.nickname;
    const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
    const bool isMaster = room && room->masterClientActor == member.actorNumber;
    if (HostIcon) HostIcon->gameObject().SetActive(isMaster);
    if (Background) Background->gameObject().SetActive(member.isLocal);
    if (RankText) RankText->text = std::to_string(PhotonManager::GetPlayerXP(member));
    if (net::Has(member.customProperties, PhotonManager::READY_CHECK_KEY) && photon) {
        // The host always shows as ready, in this client's copy only.
        if (isMaster) {
            if (net::Player* copy = photon->Client().PlayerCopy(member.actorNumber)) {
                copy->customProperties[std::string(PhotonManager::READY_CHECK_KEY)] = true;
            }
        }
        // Looked up after the host's copy was written, since member is the caller's reference and
        // need not be that copy.
        const net::Player* current = Shown();
        const bool* ready = current ? net::Get<bool>(current->customProperties, PhotonManager::READY_CHECK_KEY) : nullptr;
        ReadyCheckState = ready && *ready;
        SetReadyCheckText();
        // The bell rings once per shown player: later Show calls find _isSetToReady already true,
        // and a dropped ready state does not clear it.
        if (ReadyCheckState && !_isSetToReady) {
            _isSetToReady = true;
            OnlineScreens::PlaySound(SoundNames::multiplayerBell02);
        }
    }
    if (member.isLocal && photon) {
        engine::Log::Message("I'm sending data! {0} - {1}", member.nickname, photon->GetCurrentPing());
        // A client publishes its own ping only; GetPlayerPing on the other clients' rows depends
        // on this.
        photon->SetLocalPlayerProperties({{std::string(PhotonManager::PING_KEY), photon->GetCurrentPing()}});
    }
    const engine::Color colour = listIndex % 2 == 0 ? GameConstants::LIST_RESULTS_DEFAULT_TEXT_COLOUR
                                                    : GameConstants::LIST_RESULTS_ALTERNATE_TEXT_COLOUR;
    if (HostIcon) HostIcon->color = colour;
    if (PlayerNameText) PlayerNameText->color = colour;
    if (RankText) RankText->color = colour;
    if (StatusText) StatusText->color = colour;
}

void WaitingRoomElementHandler::SetAsReady()
{
    // The row shows ready at once, before the property is sent; the bell is left to a later Show
    // that finds the property true.
    ReadyCheckState = true;
    SetReadyCheckText();
    if (PhotonManager* photon = PhotonManager::Instance()) {
        photon->SetLocalPlayerProperties({{std::string(PhotonManager::READY_CHECK_KEY), true}});
        photon->SendCustomEvent("PressedReadyToStartMpRace");
    }
}

void WaitingRoomElementHandler::RefreshWifiState()
{
    const PingBand band = BandOf(GetPlayerPing());
    if (WifiIconAlpha) WifiIconAlpha->SetOrignalImageColour(band.color);
    if (WifiIconImage) WifiIconImage->sprite = WIFI_SPRITES[band.sprite];
    if (band.event) {
        if (PhotonManager* photon = PhotonManager::Instance()) photon->SendCustomEvent(band.event);
    }
}

void WaitingRoomElementHandler::SetReadyCheckText()
{
    if (StatusText) StatusText->text = Term(ReadyCheckState ? "MultiplayerWaitingRoomReadyKey" : "MultiplayerWaitingRoomNotReadyKey");
}

std::int32_t WaitingRoomElementHandler::GetPlayerPing() const
{
    const net::Player* member = Shown();
    const std::int32_t* ping = member ? net::Get<std::int32_t>(member->customProperties, PhotonManager::PING_KEY) : nullptr;
    // No member or no published ping gives -1, which BandOf treats as unknown.
    return ping ? *ping : -1;
}

void WaitingRoomElementHandler::OnDisable() { _photonPlayerRef.reset(); }
