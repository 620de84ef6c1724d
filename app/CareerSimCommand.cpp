/*
 * Plays a career cup without driving: each weekend gets a drawn finishing order, which the career
 * manager scores, and the resulting tables and screens are printed. RunCareerSimCommand starts the
 * game's scenes headless on a temporary data folder, waits for the career to load and then loops
 * over PlayWeekend, PrintOutcome and, when a series ends, ShowEndOfCup. Scene loads, saves and
 * backend answers arrive while frames run, so each wait goes through RunUntil. At the end the cup,
 * the unlocked skins and the backend's stored records are printed, and the folder is removed.
 */
#include "app/CareerSimCommand.h"

#include "app/CommandArguments.h"
#include "app/OnlineSetup.h"
#include "app/SceneList.h"
#include "app/Stopping.h"

#include "foundation/CareerConstants.h"
#include "foundation/CareerModeManager.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "online/OnlineServices.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Engine.h"
#include "platform/storage/AtomicFile.h"
#include "frontend/EndOfCareerScreen.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

using GameConstants::CarTypes;
using Status = CareerModeManager::CareerStatus;

constexpr const char* kSimPlayerName = "Sim Driver";

struct SimRequest {
    CarTypes car = CarTypes::SuperLateModel;
    int weekends = CareerModeManager::RACE_COUNT_IN_SERIES;
    std::uint32_t seed = 1;
    int finish = 1; // the player's place in every main race
};

// Fills the request and returns an error text, empty on success. Values are written as they are
// read, so after an error the request may be partly filled and should not be used.
std::string ParseRequest(const std::vector<std::string>& arguments, SimRequest& request)
{
    bool haveClass = false, haveFinish = false, playerWins = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // The flag sets no place, because finish is already 1 by default. It is remembered so that
        // a contradicting --finish can be refused.
        if (name == "--player-wins") {
            playerWins = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return name + " needs a value";
        const std::string& value = arguments[++i];
        // Parsed for every option, also those that take a name; the result is looked at just where
        // a number is expected.
        const auto number = ParseWhole(value);
        if (name == "--class") {
            const auto car = zorvex::EnumFromName<CarTypes>(value);
            if (!car) return "unknown car class '" + value + "' (classes: " + MemberList<CarTypes>() + ")";
            request.car = *car;
            haveClass = true;
        } else if (name == "--weekends") {
            // The bound follows RACE_COUNT_IN_SERIES but the message spells out 260, so the two
            // have to be changed together.
            if (!number || *number < 1 || *number > 10 * CareerModeManager::RACE_COUNT_IN_SERIES) {
                return "--weekends needs a whole number from 1 to 260, not '" + value + "'";
            }
            request.weekends = static_cast<int>(*number);
        } else if (name == "--seed") {
            if (!number || *number < 0 || *number > 0xffffffffLL) return "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
            request.seed = static_cast<std::uint32_t>(*number);
        } else if (name == "--finish") {
            if (!number || *number < 1 || *number > 20) return "--finish needs a place from 1 to 20, not '" + value + "'";
            request.finish = static_cast<int>(*number);
            haveFinish = true;
        } else {
            return "unknown career-sim argument '" + name + "'";
        }
    }
    if (haveFinish && playerWins) return "--finish and --player-wins exclude each other";
    return haveClass ? std::string() : std::string("career-sim needs --class");
}

std::string Name(auto value) { return std::string(zorvex::EnumName(value)); }

// The participant as the standings show it: the player by name, a driver by RealName.
std::string Shown(const std::string& participant)
{
    // The standings hold the player under a tag and not a name, so the tag is swapped for the
    // simulated player's name here.
    return participant == CareerModeManager::PLAYER_TAG ? fmt::format("{0} (Player)", kSimPlayerName) : participant;
}

// The cup's drivers in an order the seed draws, with the player's car at its place.
std::vector<CareerModeManager::Finisher> DrawRaceOrder(CareerModeManager& career, int playerPlace)
{
    std::vector<CareerModeManager::Finisher> order;
    for (const std::string& driver : career.GetDriverRefsForCurrentSeries()) order.push_back({driver, false});
    // Shuffles from the back, swapping each slot with one at or before it. The drawn number is
    // used as an index, so the draws, and with them the order, follow from the seed.
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<std::size_t>(engine::Random::Shared().Next(static_cast<int>(i)))]);
    }
    // The player goes in after the shuffle, so the requested place is exact: place 3 inserts at
    // index 2 and moves the rest back. With fewer drivers than that, the player comes last.
    const std::size_t at = std::min(order.size(), static_cast<std::size_t>(playerPlace - 1));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), {kSimPlayerName, true});
    return order;
}

// Gives the key under which a finisher appears in the standings: the tag for the player, RealName
// for a driver on the roster, and the plain name otherwise.
std::string RealName(const CareerModeManager::Finisher& car)
{
    if (car.isPlayer) return std::string(CareerModeManager::PLAYER_TAG);
    const auto record = GameConstants::GetDriverData(std::string_view(car.driverName));
    return record ? record->RealName : car.driverName;
}

// Runs frames until the condition holds. The condition is tested first, so one that is already
// true costs no frame. Returns false when the time runs out or a stop is requested, and callers
// that ignore the result carry on either way. The limit is in the engine's unscaled time, which
// moves on as frames run.
bool RunUntil(const std::function<bool()>& condition, float seconds)
{
    const float end = engine::Time::unscaledTime() + seconds;
    while (!condition()) {
        if (engine::Time::unscaledTime() > end || StopExitCode()) return false;
        engine::Engine::RunFrame();
    }
    return true;
}

// One weekend: the race order drawn, the main race scored as the race scene scores it, and
// what the player would see of it.
void PlayWeekend(CareerModeManager& career, const SimRequest& request)
{
    CareerCupData& cup = *career.CurrentCareerCupDataInstance();
    // Printed before the scoring below, while RaceIndex still counts the weekends already run;
    // hence the + 1.
    std::printf("\nweekend %d of %d: %s, %s, %s\n", cup.RaceIndex + 1, CareerModeManager::RACE_COUNT_IN_SERIES,
                Name(career.GetCurrentRaceTrack()).c_str(), Name(career.LastTimeOfDay).c_str(),
                career.GetCareerCupSeriesNameForCarType(request.car, cup.DifficultyLevel).c_str());
    const std::vector<CareerModeManager::Finisher> order = DrawRaceOrder(career, request.finish);
    // The career manager asks this hook for the race result. It is swapped for one that returns
    // the drawn order, held by copy, and put back straight after scoring so that later callers do
    // not get this weekend's order.
    auto standings = career.neighbours.raceStandings;
    career.neighbours.raceStandings = [order] { return order; };
    career.UpdateResultsForRace();
    career.neighbours.raceStandings = standings;

    const std::vector<CareerCupData::Standing> table = cup.SortedStandings();
    std::printf("  %-5s %-28s %6s   %-5s %-28s %6s\n", "place", "main race", "points", "rank", "standings", "total");
    // The race order and the standings may differ in length, so the loop runs to the longer one
    // and leaves the other side blank. Places passed to CareerPointsForPlace count from 0, the
    // winner.
    for (std::size_t i = 0; i < std::max(order.size(), table.size()); ++i) {
        std::string left, right;
        if (i < order.size()) {
            left = fmt::format("{:<5} {:<28} {:>6}", i + 1, Shown(RealName(order[i])),
                               fmt::format("+{0}", GameConstants::CareerPointsForPlace(i)));
        }
        if (i < table.size()) right = fmt::format("{:<5} {:<28} {:>6}", i + 1, Shown(table[i].first), table[i].second);
        std::printf("  %-41s   %s\n", left.c_str(), right.c_str());
    }
    if (career.CurrentCareerStatus != Status::InRaces) {
        std::printf("  win check: the series is over\n");
        return;
    }
    // What the career screen's Start checks before the next weekend.
    const int best = cup.CareerCupDriversAndScore.at(std::string(CareerModeManager::PLAYER_TAG)) +
                     GameConstants::CareerPointsForPlace(0) * (CareerModeManager::RACE_COUNT_IN_SERIES - cup.RaceIndex);
    // Note the sense of the call: true is printed as a cup that can no longer be won.
    std::printf("  win check: %s (the player's best final total %d, the leader %d)\n",
                cup.CheckPossiblityToWinCup() ? "the cup can no longer be won" : "the cup can still be won", best, table.front().second);
}

// What the player sees when a cup has ended: the results' Next leads to the end-of-cup scene,
// whose Back returns to the career screen.
void ShowEndOfCup()
{
    ApplicationManager::Instance()->ExitRace(false, false, false, true);
    // The screen object exists once its scene has loaded, so its appearance is the sign to go on.
    // Without it there is nothing to read, and the function gives up.
    if (!RunUntil([] { return EndOfCareerScreen::Instance() != nullptr; }, 5.0f)) {
        std::printf("end of cup: the scene EndOfCareer did not load\n");
        return;
    }
    EndOfCareerScreen& screen = *EndOfCareerScreen::Instance();
    if (screen.HasWonCup()) {
        std::printf("end of cup: won view: %s / %s\n", screen.WinTitleText->text.c_str(), screen.WinSubtitleText->text.c_str());
    } else {
        std::printf("end of cup: placement view: %s / %s\n", screen.FinalPlacementTitleText->text.c_str(),
                    screen.LoseSubtitleText->text.c_str());
    }
    // Waits for the Back button to become usable, with a second to spare beyond the camera
    // animation. The handler is then called directly, as a click would do.
    RunUntil([&screen] { return screen.BackToCareerMenuButton->interactable; }, EndOfCareerScreen::CAMERA_ANIMATION_DURATION + 1.0f);
    screen.OnBackToCareerMenuClicked();
    // The screens are read after the return to the empty scene, so the map, menu or popup printed
    // is the one the player ends on.
    RunUntil([] { return engine::SceneManager::activeSceneName() == GameConstants::EMPTY_SCENE; }, 5.0f);
    UIManager& screens = *UIManager::Instance();
    const bool map = screens.CareerUIInstance->CurrentUIMode == CareerScreen::CareerUIMode::CareerMap;
    const bool popup = screens.GenericWarningUIInstance->IsShowing();
    std::printf("back: the career %s%s\n", map ? "map" : "menu",
                popup ? fmt::format(", the popup {0}", Name(screens.GenericWarningUIInstance->CurrentWarningShown())).c_str() : "");
}

// Prints nothing while the series is still running. The caller runs this before InitNextCupSeries,
// so the placement is that of the series just ended; the ranking counts from 0, so 0 prints as 1.
void PrintOutcome(CareerModeManager& career, CarTypes car)
{
    const CareerCupData& cup = *career.GetCareerCupData(car);
    switch (career.CurrentCareerStatus) {
    case Status::InRaces: break;
    case Status::CompletedSeries:
        std::printf("\nseries won: the cup moves up to %s (%s)\n", Name(cup.DifficultyLevel).c_str(),
                    career.GetCareerCupSeriesNameForCarType(car, cup.DifficultyLevel).c_str());
        break;
    case Status::FailedSeries:
        std::printf("\nseries failed: finished %d of %zu\n", CareerModeManager::GetMyRankingPosition(cup) + 1,
                    cup.CareerCupDriversAndScore.size());
        break;
    case Status::CompletedFullCareer: std::printf("\nthe whole career of the class is completed\n"); break;
    }
}

} // namespace

// Returns 2 for wrong arguments, 1 when the data folder cannot be made or the career does not
// load, and the stop code after a stop. A lost cup or an unreadable backend shows in the text and
// leaves the code at 0.
int RunCareerSimCommand(const std::vector<std::string>& arguments)
{
    SimRequest request;
    if (const std::string error = ParseRequest(arguments, request); !error.empty()) {
        std::fprintf(stderr, "zorvex career-sim: %s\n", error.c_str());
        return 2;
    }
    engine::Log::SetEchoToStderr(true);
    engine::Application::SetHeadless(true);
    engine::Engine::UseVirtualClock();
    engine::Random::Shared().Seed(request.seed);
    engine::Random::InitState(request.seed);

    // A data folder of its own, so the player's own career is never touched.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-career-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path is copied from it
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "zorvex career-sim: cannot make a data folder in %s\n", std::filesystem::temp_directory_path().c_str());
        return 1;
    }
    const std::filesystem::path data = pattern;
    ::setenv("ZORVEX_DATA_DIR", data.c_str(), 1);
    // A returning player: no first-time flow.
    storage::WriteFileAtomic(data / "PlayerPrefs.json", fmt::format(R"({{"Settings":{{"PlayerName":"{0}"}}}})", kSimPlayerName));

    int code = 0;
    {
        // Lives in this inner block so that it is destroyed before the data folder is deleted
        // below. The data folder variable and the preferences file are in place before it is made.
        OnlineSetup online(Options{}, false);
        RegisterScenes(&online.services());
        engine::SceneManager::LoadScene(BootScene);
        // Loaded cups alone are not enough: a save still under way would overlap with the first
        // weekend.
        const auto ready = [] {
            CareerModeManager* career = CareerModeManager::Instance();
            return career && career->AllCupsLoaded() && !career->IsSaving();
        };
        if (!RunUntil(ready, 60.0f)) {
            std::fprintf(stderr, "zorvex career-sim: the career did not load from the backend\n");
            code = StopExitCode() ? StopExitCode() : 1;
        } else {
            CareerModeManager& career = *CareerModeManager::Instance();
            // Calls such as CurrentCareerCupDataInstance take no car class, so the cup and the
            // race mode are chosen before the first weekend.
            UIManager::Instance()->CareerUIInstance->CurrentCareerCupTypeSelected = request.car;
            PlayerPreferencesManager::Instance()->SetRaceMode(GameConstants::RaceType::Career);
            std::printf("career-sim %s cup, %d weekends, seed %u, the player finishes place %d of every main race\n",
                        Name(request.car).c_str(), request.weekends, request.seed, request.finish);
            // The outcome of the last weekend (the end-of-cup screens set the status back).
            Status outcome = Status::InRaces;
            for (int weekend = 0; weekend < request.weekends && !StopExitCode(); ++weekend) {
                PlayWeekend(career, request);
                PrintOutcome(career, request.car);
                outcome = career.CurrentCareerStatus;
                if (outcome == Status::InRaces) continue;
                // As the results screen's cup ranking does once a won series is shown.
                career.InitNextCupSeries();
                ShowEndOfCup();
                // A won series goes on with the next cup in the remaining weekends; any other
                // ending stops the loop. Of 26 weekends, an end in the tenth (index 9) leaves 26 -
                // 9 - 1 = 16 not run.
                if (outcome != Status::CompletedSeries) {
                    if (weekend + 1 < request.weekends) std::printf("the cup is over: %d weekends not run\n", request.weekends - weekend - 1);
                    break;
                }
            }
            // Lets the last save finish, so that the backend read further down shows the final
            // state.
            RunUntil([&career] { return !career.IsSaving(); }, 60.0f);

            const CareerCupData& cup = *career.GetCareerCupData(request.car);
            std::printf("\ncup: status %s, level %s, weekends run %d\n", Name(outcome).c_str(),
                        Name(cup.DifficultyLevel).c_str(), cup.RaceIndex);
            std::printf("the cup's card: %s, %s\n", career.GetPlayerRankingLocalisedText(request.car).c_str(),
                        career.GetRacesRemainingLocalisedText(request.car).c_str());
            std::string unlocked;
            const auto table = GameConstants::GetCustomSkinsForCarType(request.car);
            for (std::size_t i = 0; i < table.size(); ++i) {
                // The skin's position in the table doubles as its number in the progression data.
                // Skins tied to no career level are left out of the list.
                const auto state = PlayerPreferencesManager::Instance()->GetProgressionDataForCustomSkin(static_cast<int>(i), request.car);
                if (table[i].second != GameConstants::CareerDifficultyLevel::None && state != GameConstants::SkinState::Locked) {
                    unlocked += fmt::format("{0}{1} ({2})", unlocked.empty() ? "" : ", ", Name(table[i].first), Name(table[i].second));
                }
            }
            std::printf("skins unlocked: %s\n", unlocked.empty() ? "none" : unlocked.c_str());

            // What the backend holds now, read back as the next login would.
            bool answered = false;
            // The answer comes through one of two callbacks while frames run. Both set answered,
            // so an error ends the wait below as well as a result does.
            online.services().client.GetUserData(
                [&answered](const std::map<std::string, backend::UserDataRecord>& records) {
                    answered = true;
                    std::printf("backend:");
                    for (const auto& [key, record] : records) {
                        // User data may hold other records besides cups; those that do not parse
                        // as a cup are skipped.
                        const auto stored = CareerCupDataExtension::DeserializeFromJson(record.value);
                        if (!stored) continue;
                        std::printf(" %s (%s, %d)", key.c_str(), Name(stored->DifficultyLevel).c_str(), stored->RaceIndex);
                    }
                    std::printf("\n");
                },
                [&answered](const backend::Error& error) {
                    answered = true;
                    std::printf("backend: unreadable (%s)\n", error.Report().c_str());
                });
            RunUntil([&answered] { return answered; }, 30.0f);
            std::fflush(stdout);
            code = StopExitCode();
        }
        // The engine is shut down while the online services still exist, as they are destroyed at
        // the end of this block.
        engine::Engine::Shutdown();
    }
    std::error_code ignored;
    // The error_code form does not throw on a failed delete, so cleaning up cannot change the exit
    // code.
    std::filesystem::remove_all(data, ignored);
    return code;
}

} // namespace app
