/*
 * Fills a race information panel with the track's images and three texts: race type, car model,
 * and difficulty with laps. RefreshVisuals reads the current selection from the application,
 * derives the untranslated phase and difficulty terms, and hands them to the Update methods, which
 * translate them and choose the wording by race mode. Nothing is cached here, so the panel shows a
 * changed selection only after another RefreshVisuals.
 */
#include "racescene/RaceInfoSectionHandler.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DescriptionTerms.h"
#include "foundation/EnumHelpers.h"
#include "foundation/LocalisationKeys.h"
#include "foundation/PlayerPreferencesManager.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

namespace {

// Without an application the panel falls back to hot laps, which leads the text methods to their
// plain wording: the mode's name, the car and the laps alone.
GameConstants::RaceType Mode()
{
    const ApplicationManager* application = ApplicationManager::Instance();
    return application ? application->CurrentRaceMode : GameConstants::RaceType::HotLaps;
}

} // namespace

std::string RaceInfoSectionHandler::UpdateRaceTypeText(const std::string& raceWeekendTerm) const
{
    const GameConstants::RaceType mode = Mode();
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    const GameConstants::SingleRaceMode single =
        preferences ? preferences->Prefs.Settings.LastSingleRaceMode : PlayerPreferences{}.Settings.LastSingleRaceMode;
    // The single race mode is a stored preference that can still say race weekend while another
    // mode runs, so it counts only together with SinglePlayer.
    if (mode == GameConstants::RaceType::SinglePlayer && single == GameConstants::SingleRaceMode::RaceWeekend) {
        return LocalisationManager::Translate(raceWeekendTerm);
    }
    if (mode == GameConstants::RaceType::Career) {
        // The cup's series name (already translated): the class picked on the career screen, at
        // the level of the cup being raced.
        CareerModeManager* cups = CareerModeManager::Instance();
        // The selected cup type lives on the career screen. If that screen or the cup manager is
        // absent, the code drops through to the general name of the career mode.
        const UIManager* screens = UIManager::Instance();
        if (cups && screens && screens->CareerUIInstance) {
            const CareerCupData* cup = cups->CurrentCareerCupDataInstance();
            return cups->GetCareerCupSeriesNameForCarType(screens->CareerUIInstance->CurrentCareerCupTypeSelected,
                                                          cup ? cup->DifficultyLevel : GameConstants::CareerDifficultyLevel::None);
        }
    }
    return LocalisationManager::Translate(DescriptionTerm(mode));
}

std::string RaceInfoSectionHandler::UpdateCarModelText(const std::string& raceWeekendTerm) const
{
    // In career the race type line is normally taken by the series name, so the phase moves to
    // this line in place of the car. In a single-player race weekend it is the reverse: the phase
    // is above and the car here.
    if (Mode() == GameConstants::RaceType::Career) return LocalisationManager::Translate(raceWeekendTerm);
    const ApplicationManager* application = ApplicationManager::Instance();
    const GameConstants::CarTypes car = application ? application->CurrentSelectedCar() : GameConstants::CarTypes::SuperLateModel;
    return LocalisationManager::Translate(DescriptionTerm(car));
}

// Takes the difficulty as an untranslated term but the laps as finished text. Only single player
// shows both, joined by a bar; other modes drop the difficulty, so "10" becomes just 10 and the
// translated laps word.
std::string RaceInfoSectionHandler::UpdateDifficultyAndLapsText(const std::string& difficulty, const std::string& laps) const
{
    const std::string lapsPart = fmt::format("{0} {1}", laps, LocalisationManager::Translate("LapsKey"));
    if (Mode() == GameConstants::RaceType::SinglePlayer) {
        return fmt::format("{0} | {1}", LocalisationManager::Translate(difficulty), lapsPart);
    }
    return lapsPart;
}

void RaceInfoSectionHandler::RefreshVisuals()
{
    const ApplicationManager* application = ApplicationManager::Instance();
    const UIManager* screens = UIManager::Instance();
    // Both the track and its sprites are needed, so if either source is missing the images keep
    // what they had, while the texts below are still refreshed from defaults.
    if (application && screens) {
        const GameConstants::Tracks track = application->CurrentSelectedTrack();
        if (TrackBackgroundImage) TrackBackgroundImage->sprite = screens->GetSpriteForTrack(track, UIManager::TrackIconType::Small);
        if (TrackIconImage) TrackIconImage->sprite = screens->GetSpriteForTrack(track, UIManager::TrackIconType::Transparent);
    }
    // The phase's term; a race without a phase has no term and reads its member name.
    const GameConstants::RaceWeekendPhase phase = application ? application->CurrentRaceWeekendPhase : GameConstants::RaceWeekendPhase::None;
    std::string phaseTerm;
    switch (phase) {
    case GameConstants::RaceWeekendPhase::TimeTrial: phaseTerm = "TimeTrialKey"; break;
    case GameConstants::RaceWeekendPhase::HeatRace: phaseTerm = "HeatRaceKey"; break;
    case GameConstants::RaceWeekendPhase::MainRace: phaseTerm = "MainRaceKey"; break;
    case GameConstants::RaceWeekendPhase::None: phaseTerm = "None"; break;
    }
    // The same phase term goes to both methods, and each decides by mode whether to use it, so a
    // change to the term can affect either line.
    if (RaceTypeText) RaceTypeText->text = UpdateRaceTypeText(phaseTerm);
    if (CarModelText) CarModelText->text = UpdateCarModelText(phaseTerm);
    const GameConstants::AIDifficulty level = application ? application->CurrentAIDifficulty : GameConstants::AIDifficulty::Easy;
    // Builds the localisation key from the level's name, so Easy gives "EasyDifficultyKey";
    // renaming a level or adding one needs a matching key.
    const std::string difficulty = fmt::format("{0}DifficultyKey", zorvex::EnumName(level));
    // The lap total is a static of the statistics class, so it is available without a statistics
    // instance.
    if (DifficultyLapsAndText) DifficultyLapsAndText->text = UpdateDifficultyAndLapsText(difficulty, std::to_string(TavroStatistics::totalLaps));
}
