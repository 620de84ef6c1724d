/*
 * Fills the parts of the career screen from the data CareerModeManager holds: cup buttons, map
 * pins, the race marker and standings rows. Buttons and pins take their sprites and colours from
 * the CareerUI in Screen, and a pin also calls back to it to switch its dotted line. Apart from
 * the marker's glow, which runs as a coroutine, nothing here follows the data by itself; CareerUI
 * calls the refresh methods again. Unset widgets are skipped, except the glow image, which must be
 * set.
 */
#include "frontend/CareerElements.h"

#include "foundation/CareerConstants.h"
#include "foundation/CareerModeManager.h"
#include "foundation/DescriptionTerms.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TimingHelpers.h"
#include "frontend/CareerUI.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"

#include <fmt/format.h>

#include <cmath>

using GameConstants::CareerDifficultyLevel;

// ---- Cup button ----

void CareerCupButtonElement::RefreshVisuals(bool enabled)
{
    if (CareerCupButton) CareerCupButton->interactable = enabled;
    if (LoadingCareerDataBg) LoadingCareerDataBg->SetActive(!enabled);
    CareerModeManager* career = CareerModeManager::Instance();
    // A disabled button gets no cup on purpose, so a cup still loading and a class without data
    // both take the blank branch below.
    const CareerCupData* cup = enabled && career ? career->GetCareerCupData(CareerCupCarType) : nullptr;
    // Gives null without a screen or when the list is too short; callers then leave the image as
    // it was.
    const auto trophy = [this](std::size_t index, bool won) -> const CareerPicture* {
        if (!Screen) return nullptr;
        const std::vector<CareerPicture>& pictures = won ? Screen->CupSprites : Screen->GrayscaleCupSprites;
        return index < pictures.size() ? &pictures[index] : nullptr;
    };
    int count = 0;
    if (cup) {
        const CareerDifficultyLevel level = cup->DifficultyLevel;
        count = cup->NumberOfTimesCompleted;
        const bool completed = level == CareerDifficultyLevel::Completed;
        if (CurrentPlacementText) CurrentPlacementText->text = career->GetPlayerRankingLocalisedText(CareerCupCarType);
        if (CareerCupButtonText) {
            // The translated title is itself the format string, so fmt parses it at run time and
            // throws if the translation is malformed.
            CareerCupButtonText->text =
                completed ? fmt::format(fmt::runtime(LocalisationManager::Translate("FinishedCareerCupButtonTitleKey")),
                                        LocalisationManager::Translate(DescriptionTerm(CareerCupCarType)))
                          : career->GetCareerCupSeriesNameForCarType(CareerCupCarType, level);
        }
        if (RacesRemainingText) {
            RacesRemainingText->text = completed ? std::string("All Races Completed") : career->GetRacesRemainingLocalisedText(CareerCupCarType);
        }
        // Trophy k is won once the cup has passed level k + 1 (Easy is 1).
        for (std::size_t k = 0; k < CupsWon.size(); ++k) {
            // At level 3, k = 0 and k = 1 pass (3 > 1, 3 > 2) and show in colour, while k = 2
            // fails (3 > 3) and stays grey.
            const bool won = static_cast<int>(level) > static_cast<int>(k) + 1;
            if (CupsWon[k] && trophy(k, won)) trophy(k, won)->ApplyTo(*CupsWon[k]);
        }
        // With no sprites, size() - 1 wraps to the largest size_t; the range check in trophy turns
        // that into null, so nothing is read.
        const std::size_t last = Screen ? Screen->CupSprites.size() - 1 : 0;
        if (CareerCupIcon && trophy(last, completed)) trophy(last, completed)->ApplyTo(*CareerCupIcon);
        if (CareerCupIconBg) CareerCupIconBg->SetActive(level == CareerDifficultyLevel::Insane || completed);
    } else {
        for (ui::Text* text : {RacesRemainingText.get(), CareerCupButtonText.get(), CurrentPlacementText.get()}) {
            if (text) text->text = std::string(GameConstants::EMPTY_TEXT);
        }
        for (std::size_t k = 0; k < CupsWon.size(); ++k) {
            if (CupsWon[k] && trophy(k, false)) trophy(k, false)->ApplyTo(*CupsWon[k]);
        }
        if (CareerCupIconBg) CareerCupIconBg->SetActive(false);
    }
    if (TimesCompletedCupBg) TimesCompletedCupBg->SetActive(count > 0);
    if (TimesCompletedCupText) {
        TimesCompletedCupText->text = fmt::format("{0} {1}", count, LocalisationManager::Translate(count > 0 ? "TimesKey" : "TimeKey"));
    }
}

// ---- Map pin ----

void CareerMapPinElement::Init()
{
    // Set before the Screen check, because the name does not depend on the screen.
    if (TrackNameText) TrackNameText->text = LocalisationManager::Translate(DescriptionTerm(TrackLocation));
    if (!Screen) return;
    if (MapPinImage) {
        // ApplyTo also writes the picture's own tint, so the marker colour has to be set after it
        // or it would be lost.
        Screen->MapPinSprite.ApplyTo(*MapPinImage);
        MapPinImage->color = Screen->MapMarkerColour;
    }
    for (const engine::Ref<ui::Image>& indicator : ProgressionIndicators) {
        if (indicator) indicator->color = Screen->RaceNotCompletedColour;
    }
}

void CareerMapPinElement::RefreshMapPin()
{
    CareerModeManager* career = CareerModeManager::Instance();
    const CareerCupData* cup = career ? career->CurrentCareerCupDataInstance() : nullptr;
    if (!Screen || !cup) return;
    const int i = CareerModeManager::GetCareerStageIndex(TrackLocation);
    const int c = career->CareerRaceTrackIndex();
    const int r = cup->RaceIndex;
    const bool done = career->HasPlayerCompletedAllRaces();
    // Once all races are done no pin counts as next, whatever the track index says.
    const bool next = i == c && !done;
    if (MapPinImage) {
        (next ? Screen->RacingIndicatorSprite : Screen->MapPinSprite).ApplyTo(*MapPinImage);
        MapPinImage->color = next ? Screen->RacingIndicatorColour : Screen->MapMarkerColour;
    }
    const auto tint = [this](bool completed) { return completed ? Screen->RaceCompletedColour : Screen->RaceNotCompletedColour; };
    // First pass: with RaceIndex 2, the pins at stage 0 and 1 are tinted as completed and their
    // dotted lines shown.
    if (ProgressionIndicators[0]) ProgressionIndicators[0]->color = tint(i < r || done);
    Screen->ShowDottedLine(i, i < r || done);
    const int stages = static_cast<int>(GameConstants::CareerStage.size());
    // Second pass: it counts only once RaceIndex exceeds the number of stages. If there were 4
    // stages, RaceIndex 6 and track index 2 would tint this indicator on pins 0 and 1, while the
    // first one is tinted on all four.
    if (ProgressionIndicators[1]) ProgressionIndicators[1]->color = tint(done || (r > stages && i < c));
}

// ---- Race marker ----

void CareerMapRaceElement::Awake()
{
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, GlowImage.get());
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, TrackerUnlockedImage.get());
}

// Stops a glow still running, so the coroutine does not go on writing to a destroyed marker.
void CareerMapRaceElement::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_animation); }

void CareerMapRaceElement::PlayAnimation()
{
    _play = true;
    // A replay kills the running glow first, so two coroutines never fight over the alpha; the
    // killed run does not reach its sound.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_animation);
    _animation = StartCoroutine(Animate());
}

void CareerMapRaceElement::PlaySoundEventCallback()
{
    _play = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::yellowPin);
}

engine::Routine CareerMapRaceElement::Animate()
{
    // The glow swells and fades out again; its end is the animation's sound event.
    engine::Color glow = GlowImage->color;
    for (float t = 0.0f; t < ANIMATION_TIME; t += engine::Time::deltaTime()) {
        // Half a sine wave over ANIMATION_TIME: alpha is 0 at t = 0, 1 at 0.3 s and back near 0 at
        // 0.6 s.
        glow.a = std::sin(3.14159265f * t / ANIMATION_TIME);
        GlowImage->color = glow;
        co_await engine::NextFrame();
    }
    // The loop ends on the first frame at or past the end time, so the last alpha it wrote can be
    // above zero.
    glow.a = 0.0f;
    GlowImage->color = glow;
    PlaySoundEventCallback();
}

// ---- Standings row ----

void CareerRankingUIElement::SetValues(int position, const std::string& driverName, int totalPoints)
{
    if (PositionText) PositionText->text = std::to_string(position);
    // The standings carry a fixed tag for the player; it is swapped for the name in the settings,
    // or shown as it is when there are no preferences.
    const bool player = driverName == CareerModeManager::PLAYER_TAG;
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (DriverNameText) DriverNameText->text = player && prefs ? prefs->Prefs.Settings.PlayerName : driverName;
    if (PlayerMarkerImage) PlayerMarkerImage->SetEnabled(player);
    if (PointsText) PointsText->text = std::to_string(totalPoints);
}
