#pragma once

// The career screen: the menu of the five cups and the map of the cup being played, with its
// standings, its next race and the buttons that start it, retire from the cup or restart it.
// The cup chosen here is the career's current cup for the whole game.

#include "frontend/CareerElements.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <optional>
#include <vector>

class CareerUI : public CareerScreen {
public:
    engine::Ref<engine::GameObject> CareerMenuBg;
    engine::Ref<CareerCupButtonElement> StreetStockCareerCupElement;
    engine::Ref<CareerCupButtonElement> AModCareerCupElement;
    engine::Ref<CareerCupButtonElement> BModCareerCupElement;
    engine::Ref<CareerCupButtonElement> CrateLateCareerCupElement;
    engine::Ref<CareerCupButtonElement> SuperLateCareerCupElement;
    // The trophies of the first three levels, then the cup's final trophy.
    std::vector<CareerPicture> CupSprites;
    std::vector<CareerPicture> GrayscaleCupSprites;
    engine::Ref<engine::GameObject> CareerSeriesProgressInfoBg;
    engine::Ref<ui::Text> CareerSeriesText;
    engine::Ref<ui::Text> RacesRemainingText;
    engine::Ref<engine::GameObject> LoadingCareerMapDataBg;
    engine::Ref<engine::GameObject> CareerMapBg;
    engine::Ref<ui::Image> AmericaMapImage;
    engine::Ref<ui::Image> AustraliaMapImage;
    // 0 plain, 1 highlighted (the continent of the next race).
    std::array<CareerPicture, 2> AmericaMapSprites;
    std::array<CareerPicture, 2> AustraliaMapSprites;
    std::vector<engine::Ref<ui::Image>> DottedLines;
    std::vector<engine::Ref<CareerMapPinElement>> CareerMapPins;
    CareerPicture MapPinSprite;
    CareerPicture RacingIndicatorSprite;
    engine::Color RacingIndicatorColour{0.96f, 0.62f, 0.13f, 1.0f};
    engine::Color MapMarkerColour{0.85f, 0.87f, 0.9f, 1.0f};
    engine::Color RaceCompletedColour{0.3f, 0.8f, 0.35f, 1.0f};
    engine::Color RaceNotCompletedColour{0.3f, 0.32f, 0.36f, 1.0f};
    engine::Ref<ui::ScrollRect> CareerRankingsScroll;
    engine::Ref<engine::GameObject> CareerRankingsContent;
    std::vector<engine::Ref<CareerRankingUIElement>> CareerRankingElements;
    engine::Ref<engine::GameObject> NextTrackSectionGo;
    engine::Ref<ui::Image> NextTrackBackgroundImage;
    engine::Ref<ui::Image> NextTrackIcon;
    engine::Ref<ui::Text> NextTrackText;
    engine::Ref<ui::Text> RaceTimeText;
    engine::Ref<ui::Text> TimeTrialLapsText;
    engine::Ref<ui::Text> HeatRaceLapsText;
    engine::Ref<ui::Text> MainRaceLapsText;
    engine::Ref<ui::Button> RetireButton;
    engine::Ref<ui::Text> RetireButtonText;
    engine::Ref<ui::Button> StartRaceButton;
    engine::Ref<ui::Text> StartRaceButtonText;
    engine::Ref<ui::Button> RestartCupButton;
    engine::Ref<ui::Text> RestartCupButtonText;
    engine::Ref<ui::Button> HelpButton;
    // The marker of the next race, played when the map opens.
    engine::Ref<CareerMapRaceElement> NextRaceMarker;

    void Show(bool state, bool animateResults) override;
    void ShowInMode(CareerUIMode mode) override;
    void ShowCareerMap(GameConstants::CarTypes careerCupType) override;
    void RefreshCareerMap(GameConstants::CarTypes careerCupType);
    void RefreshMapProgress();
    void RefreshCareerRankings();
    static std::string GetCareerPhaseLapCountText(GameConstants::RaceWeekendPhase raceWeekendPhase, int lapCount);
    void EnableCareerMenu(bool enabled);
    void ShowDottedLine(int index, bool show);
    void UpdateScroll(float scrollDelta);
    void OnHelpButtonClicked();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine WaitForCareerDataToLoad();
    void OnStartRaceButtonClicked();
    void OnRetireButtonClicked();
    void OnRestartCupButtonClicked();
    void OnCupButtonClicked(CareerCupButtonElement& element);
    std::array<CareerCupButtonElement*, 5> CupElements() const;

    std::optional<engine::Coroutine> _waitForCareerDataRoutine;
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _listeners;
};
