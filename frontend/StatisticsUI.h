#pragma once

// The player's profile and play record, and the judge of player names: the first-time flow hands
// every change of its own name field to this screen. An accepted name goes to the backend as the
// display name, which stores it in the preferences once the backend took it.

#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <string>

class StatisticsUI : public StatisticsScreen {
public:
    engine::Ref<ui::InputField> PlayerNameInputField;
    engine::Ref<ui::Text> PlayerNameText;
    engine::Ref<ui::Text> PlayerNameMessageText;
    engine::Color ValidPlayerNameColour = engine::Color::white;
    engine::Ref<ui::Text> PlayerIdText;
    engine::Ref<ui::Button> EditProfileButton;
    engine::Ref<ui::RawImage> MostUsedCarRenderTexture;
    engine::Ref<ui::Image> MostRacedTrackImage;
    engine::Ref<ui::Image> MostRacedTrackIcon;
    engine::Ref<ui::Text> TotalTimePlayedText;
    engine::Ref<ui::Text> TotalRacesEnteredText;
    engine::Ref<ui::Text> TotalRaceWinsText;
    engine::Ref<ui::Text> TotalSinglePlayerRacesEnteredText;
    engine::Ref<ui::Text> SinglePlayerFirstPlaceCounterText;
    engine::Ref<ui::Text> SinglePlayerSecondPlaceCounterText;
    engine::Ref<ui::Text> SinglePlayerThirdPlaceCounterText;
    engine::Ref<ui::Text> SinglePlayerOtherPlaceCounterText;
    engine::Ref<ui::Text> MultiplayerRankXPText;
    engine::Ref<ui::Text> TotalMultiplayerRacesEnteredText;
    engine::Ref<ui::Text> MultiplayerFirstPlaceCounterText;
    engine::Ref<ui::Text> MultiplayerSecondPlaceCounterText;
    engine::Ref<ui::Text> MultiplayerThirdPlaceCounterText;
    engine::Ref<ui::Text> MultiplayerOtherPlaceCounterText;

    // The name being edited, trimmed.
    std::string CurrentPlayerName;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Show(bool state) override;
    void RefreshStatisticsData();

    // A text with a character other than letters, digits and spaces is not taken: the field
    // gets the current name back. Otherwise the trimmed text is judged and the message set.
    void OnPlayerNameInputFieldChanged(const std::string& newPlayerName);
    // Logged in only: an unchanged name reports success, a valid one goes to the backend, any
    // other puts the stored name back.
    void OnPlayerNameInputFieldEndEdited(const std::string& newPlayerName);
    void CheckNameAndSubmit(const std::string& newPlayerName);
    GameConstants::NameState NameState() const { return _nameState; }

    void OpenKeyboard();
    bool IsTouchKeyboardVisible() const;

private:
    void OnNameChangeCallback(const std::string& resultMessage);
    void SetMessage(std::string_view term);
    static bool IsLoggedIn();

    GameConstants::NameState _nameState = GameConstants::NameState::Valid;
    engine::Event<>::ListenerId editListener_ = 0;
    engine::Event<const std::string&>::ListenerId changeListener_ = 0;
    engine::Event<const std::string&>::ListenerId endListener_ = 0;
};
