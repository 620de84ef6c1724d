/*
 * Fills a statistics screen from the saved preferences and the player statistics, and lets a
 * logged-in player change the display name. Show refreshes the figures before the screen appears.
 * While the player types, the change handler keeps the trimmed name in CurrentPlayerName and its
 * verdict in _nameState. The end-of-edit handler relies on both to submit the name, accept it as
 * unchanged or restore the stored one, and OnNameChangeCallback turns the outcome into a sound and
 * a state event.
 */
#include "frontend/StatisticsUI.h"

#include "foundation/PlayerNameRules.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "frontend/CarRenderTexture.h"
#include "platform/engine/Log.h"
#include "platform/ui/TouchKeyboard.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using GameConstants::NameState;

namespace {

constexpr std::string_view NAME_CHANGE_EVENT = "OnNameChangeResult";
constexpr std::string_view SUCCESS = "Success";

void SetCount(const engine::Ref<ui::Text>& label, float value)
{
    // Prints without decimals. A float holds whole numbers exactly up to 16,777,216, far above a
    // likely race count.
    if (label) label->text = fmt::format("{0:.0f}", value);
}

bool IsRefused(NameState state)
{
    // NotLoggedIn and Processing are not refusals, so the name keeps its normal colour in those
    // states.
    return state == NameState::TooLong || state == NameState::TooShort || state == NameState::Inappropriate;
}

} // namespace

void StatisticsUI::OnEnable()
{
    if (EditProfileButton) {
        editListener_ = EditProfileButton->onClick.Add([] { engine::Log::Warning("TODO: Open Player Profile"); });
    }
    if (PlayerNameInputField) {
        // The ids are kept so that OnDisable can remove exactly these handlers; otherwise each new
        // enabling would add another set and one edit would be handled several times.
        changeListener_ = PlayerNameInputField->onValueChanged.Add([this](const std::string& text) { OnPlayerNameInputFieldChanged(text); });
        endListener_ = PlayerNameInputField->onEndEdit.Add([this](const std::string& text) { OnPlayerNameInputFieldEndEdited(text); });
    }
}

void StatisticsUI::OnDisable()
{
    if (EditProfileButton) EditProfileButton->onClick.Remove(editListener_);
    if (PlayerNameInputField) {
        PlayerNameInputField->onValueChanged.Remove(changeListener_);
        PlayerNameInputField->onEndEdit.Remove(endListener_);
    }
}

void StatisticsUI::LateUpdate()
{
    if (!IsShowing() || !PlayerNameText) return;
    // Set again on each late update while showing, so code that changes _nameState need not
    // recolour the text.
    PlayerNameText->color = IsRefused(_nameState) ? GameConstants::INAPPROPIATE_NAME_COLOR : ValidPlayerNameColour;
}

void StatisticsUI::Show(bool state)
{
    // A repeated Show(true) stops here, so it cannot overwrite a name the player is in the middle
    // of typing.
    if (state == IsShowing()) return;
    if (state) {
        SetMessage({});
        RefreshStatisticsData();
    }
    ApplyShow(state);
}

bool StatisticsUI::IsLoggedIn()
{
    const PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance();
    const ApplicationManager* app = ApplicationManager::Instance();
    // The function is tested before it is called, because calling an empty std::function throws.
    // Being logged in also requires an internet connection.
    return statistics && statistics->neighbours.isLoggedIn && statistics->neighbours.isLoggedIn() && app && app->HasInternet();
}

void StatisticsUI::RefreshStatisticsData()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance();
    if (!prefs || !statistics) return;
    CurrentPlayerName = prefs->Prefs.Settings.PlayerName;
    const bool loggedIn = IsLoggedIn();
    if (PlayerNameInputField) {
        // Set without notifying, so that the stored name is not judged as if the player had typed
        // it, with a possible message or error sound.
        PlayerNameInputField->SetTextWithoutNotify(CurrentPlayerName);
        PlayerNameInputField->interactable = loggedIn;
    }
    _nameState = loggedIn ? NameState::Valid : NameState::NotLoggedIn;
    if (PlayerIdText) PlayerIdText->text = fmt::format("ID: {0}", prefs->Prefs.Settings.PlayFabId.value_or(""));

    using GameConstants::CarTypes;
    using GameConstants::Tracks;
    // Must run before MostUsedCar() is read below, so that the picture shows the car for the
    // current figures.
    statistics->DetermineMostUsedCar();
    // The second and third flags select single-player and multiplayer races: both are on for this
    // total, and one at a time in the two counts further down.
    const int races = statistics->GetRacesComplete(false, true, true, false, CarTypes::SuperLateModel, false, Tracks::RichmondRaceway);
    // A black tint turns a picture into a silhouette until a race has been completed; white leaves
    // its colours as they are.
    const engine::Color silhouette = races <= 0 ? engine::Color::black : engine::Color::white;
    if (MostUsedCarRenderTexture) {
        MostUsedCarRenderTexture->color = silhouette;
        if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
            MostUsedCarRenderTexture->texture = showroom->GetCarRenderTexture(statistics->MostUsedCar());
        }
    }
    const Tracks track = statistics->GetMostPlayedTrack();
    UIManager* screens = UIManager::Instance();
    // Without races this picture keeps the sprite it already has, while the icon below still gets
    // the track's shape, in black.
    if (screens && races > 0 && MostRacedTrackImage) {
        MostRacedTrackImage->sprite = screens->GetSpriteForTrack(track, UIManager::TrackIconType::Small);
    }
    if (screens && MostRacedTrackIcon) {
        MostRacedTrackIcon->sprite = screens->GetSpriteForTrack(track, UIManager::TrackIconType::Transparent);
        MostRacedTrackIcon->color = silhouette;
    }

    // A negative time counts as 0. Hours are rounded down: 59 minutes gives the less-than-an-hour
    // text, 60 gives 1 and 150 gives 2.
    const int minutes = std::max(0, statistics->GetTimePlayedInMinutes());
    if (TotalTimePlayedText) {
        TotalTimePlayedText->text = minutes < 60 ? LocalisationManager::Translate("StatisticsPlayedLessThanHourKey")
                                                 : LocalisationManager::Format("StatisticsHoursPlayedKey", minutes / 60);
    }
    SetCount(TotalRacesEnteredText, static_cast<float>(races));
    // x second places, y third, z other, w wins.
    SetCount(TotalRaceWinsText, statistics->GetTotalRacePlacements(true, true, false).w);

    // Here the first two flags select single-player and multiplayer, one position earlier than in
    // GetRacesComplete.
    const engine::Vector4 single = statistics->GetTotalRacePlacements(true, false, false);
    SetCount(TotalSinglePlayerRacesEnteredText,
             static_cast<float>(statistics->GetRacesComplete(false, true, false, false, CarTypes::SuperLateModel, false, Tracks::RichmondRaceway)));
    SetCount(SinglePlayerFirstPlaceCounterText, single.w);
    SetCount(SinglePlayerSecondPlaceCounterText, single.x);
    SetCount(SinglePlayerThirdPlaceCounterText, single.y);
    SetCount(SinglePlayerOtherPlaceCounterText, single.z);

    const ApplicationManager* app = ApplicationManager::Instance();
    if (MultiplayerRankXPText) {
        MultiplayerRankXPText->text = fmt::format("{0} <color=#E7E52F>{1}</color>", LocalisationManager::Translate("StatisticsMultiplayerRankKey"),
                                                  app ? app->MultiPlayerXp : 0);
    }
    const engine::Vector4 multi = statistics->GetTotalRacePlacements(false, true, false);
    SetCount(TotalMultiplayerRacesEnteredText,
             static_cast<float>(statistics->GetRacesComplete(false, false, true, false, CarTypes::SuperLateModel, false, Tracks::RichmondRaceway)));
    SetCount(MultiplayerFirstPlaceCounterText, multi.w);
    SetCount(MultiplayerSecondPlaceCounterText, multi.x);
    SetCount(MultiplayerThirdPlaceCounterText, multi.y);
    SetCount(MultiplayerOtherPlaceCounterText, multi.z);
}

void StatisticsUI::SetMessage(std::string_view term)
{
    if (!PlayerNameMessageText) return;
    PlayerNameMessageText->text = term.empty() ? std::string() : LocalisationManager::Translate(term);
    PlayerNameMessageText->gameObject().SetActive(!term.empty());
}

void StatisticsUI::OnPlayerNameInputFieldChanged(const std::string& newPlayerName)
{
    if (!PlayerNameRules::HasOnlyAllowedCharacters(newPlayerName)) {
        // The edit is undone as a whole by putting back the last judged name: with "Racer" held,
        // adding a forbidden character brings back "Racer".
        if (PlayerNameInputField) PlayerNameInputField->SetText(CurrentPlayerName);
        return;
    }
    _nameState = NameState::Processing;
    const PlayerNameRules::Verdict verdict = PlayerNameRules::Judge(newPlayerName);
    // The trimmed form is what is later compared and submitted. The field keeps the text as typed,
    // so a space can be entered before the next word.
    CurrentPlayerName = verdict.trimmed;
    _nameState = verdict.state;
    if (_nameState == NameState::Inappropriate) shell::PlaySound(SoundNames::error);
    SetMessage(verdict.messageKey);
}

void StatisticsUI::OnPlayerNameInputFieldEndEdited(const std::string& newPlayerName)
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs || !IsLoggedIn()) return;
    // An unchanged name counts as a success without a call to the name service.
    if (prefs->Prefs.Settings.PlayerName == CurrentPlayerName) {
        OnNameChangeCallback(std::string(SUCCESS));
    } else if (!newPlayerName.empty() && _nameState == NameState::Valid) {
        shell::PlaySound(SoundNames::click);
        if (neighbours.setPlayerDisplayName) {
            // The answer may arrive after this screen is gone, so the callback holds a Ref and
            // tests it instead of using a bare this.
            engine::Ref<StatisticsUI> self(this);
            neighbours.setPlayerDisplayName(CurrentPlayerName, [self](const std::string& result) {
                if (self) self->OnNameChangeCallback(result);
            });
        }
    } else {
        // An empty or refused name ends up here: the stored one returns to the field, and the
        // Valid state also takes away the refusal colour.
        CurrentPlayerName = prefs->Prefs.Settings.PlayerName;
        if (PlayerNameInputField) PlayerNameInputField->SetTextWithoutNotify(CurrentPlayerName);
        _nameState = NameState::Valid;
    }
}

void StatisticsUI::CheckNameAndSubmit(const std::string& newPlayerName)
{
    // Set without notifying, since the change handler is called by hand next. It has to run before
    // the end handler, which reads the name and state it leaves behind.
    if (PlayerNameInputField) PlayerNameInputField->SetTextWithoutNotify(newPlayerName);
    OnPlayerNameInputFieldChanged(newPlayerName);
    OnPlayerNameInputFieldEndEdited(newPlayerName);
}

void StatisticsUI::OnNameChangeCallback(const std::string& resultMessage)
{
    if (resultMessage == SUCCESS) {
        if (!IsLoggedIn()) engine::Log::Warning("Not registering name change as player is not logged in.");
        switch (_nameState) {
        case NameState::TooLong: shell::SendStateEvent(NAME_CHANGE_EVENT, "TooLong"); break;
        case NameState::TooShort: shell::SendStateEvent(NAME_CHANGE_EVENT, "TooShort"); break;
        case NameState::Inappropriate: shell::SendStateEvent(NAME_CHANGE_EVENT, "BadWord"); break;
        default: break;
        }
        shell::PlaySound(SoundNames::success);
        shell::SendStateEvent(NAME_CHANGE_EVENT, SUCCESS);
        return;
    }
    // Any result other than the exact success text counts as a failure, whatever it says.
    shell::SendStateEvent(NAME_CHANGE_EVENT, "PFFailed");
    shell::PlaySound(SoundNames::error);
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (prefs && PlayerNameInputField) PlayerNameInputField->SetTextWithoutNotify(prefs->Prefs.Settings.PlayerName);
}

void StatisticsUI::OpenKeyboard()
{
    if (PlayerNameInputField) PlayerNameInputField->OpenTouchKeyboard();
}

bool StatisticsUI::IsTouchKeyboardVisible() const
{
    // The middle test matters: when no keyboard is open, a field without one could otherwise
    // compare equal to a null Shown() and be reported as visible.
    return PlayerNameInputField && PlayerNameInputField->touchKeyboard() && PlayerNameInputField->touchKeyboard() == ui::TouchKeyboard::Shown();
}
