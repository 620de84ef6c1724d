/*
 * Fills the load settings of a track scene for a race in which the computer drives the player's
 * slot too. ConfigureComputerRace copies the request into the settings, takes one set of driver
 * settings from ShippedDriverSettings for the whole field, then shuffles the driver names with the
 * shared random generator. That generator must be seeded before the call if the field is to
 * repeat.
 */
#include "app/ComputerRace.h"
#include "app/AssetsFolder.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "platform/engine/Engine.h"
#include "race/AICarsDrivers.h"
#include "race/TavroRaceCar.h"
#include "vehicle/PackageCar.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace app {

DriversSettings ShippedDriverSettings(const ComputerRaceField& request)
{
    BalanceTables tables;
    std::ifstream file(AssetsFolder() / "tables" / "AIDriverSettings.csv");
    std::stringstream text;
    text << file.rdbuf();
    // The stream's own state tells whether the file opened; an empty file still goes to the
    // parser.
    if (file) {
        tables.ParseAIData(text.str());
    } else {
        engine::Log::Warning("The shipped driver settings could not be read; every driver uses the defaults");
    }
    return tables.GetDriverSettings(request.track, request.car, request.difficulty);
}

void ConfigureComputerRace(TavroLevelLoadVariables& settings, const ComputerRaceField& request)
{
    const std::string carClass(zorvex::EnumName(request.car));
    settings.trackToRace = zorvex::EnumName(request.track);
    settings.selectedCar = carClass;
    settings.laps = request.laps;
    settings.numberOfAiCars = request.ai;
    settings.AIcarDemo = true;
    settings.initialPreviewOnRace = false;
    settings.raceStartType = request.start;
    settings.startRaceManually = false;
    const auto path = [&request](bool computer) {
        return request.packageCars ? PackageCarTemplatePath(request.car, computer) : RaceCarTemplatePath(request.car, computer);
    };
    settings.CarsForRace = {path(false), path(true)};
    settings.driverSettings = {ShippedDriverSettings(request)};
    settings.levelOfAICarsMin = settings.levelOfAICarsMax = 0;
    settings.respawnOutOfLimitMaxDistance = kRespawnOutOfLimitDistance;

    // Drivers: the class's roster first, then the others', shuffled by the seed.
    std::vector<std::string> names = GameConstants::GetDriverNamesForCarType(request.car);
    for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        if (member.value == request.car) continue;
        for (std::string& name : GameConstants::GetDriverNamesForCarType(member.value)) {
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
    }
    // Fisher-Yates shuffle: the last open slot swaps with a drawn one, then the range shrinks. It
    // makes one draw per name after the first, so changing the rosters shifts later draws from the
    // shared generator.
    for (std::size_t i = names.size(); i > 1; --i) {
        std::swap(names[i - 1], names[engine::Random::Shared().Next(static_cast<int>(i))]);
    }
    settings.playerName = names.empty() ? "Player" : names.front();
    settings.assignCarsToAIDrivers = true;
    settings.driversNames.clear();
    settings.carsDrivers.clear();
    for (int k = 0; k < request.ai; ++k) {
        AICarsDrivers driver;
        // Cuts the folder prefix by length without a check, so the template paths must begin with
        // it.
        driver.car = path(true).substr(std::string("Cars/").size());
        // Index 0 is the player's, so computer drivers start at 1 and wrap when the names run out:
        // with 10 names, k = 8 takes the last and k = 9 the player's name again.
        driver.driverName = names.empty() ? "Driver" : names[(static_cast<std::size_t>(k) + 1) % names.size()];
        driver.randomCarNumber = true;
        driver.gridPosNumber = k;
        driver.driverSettings = settings.driverSettings.front();
        settings.driversNames.push_back(driver.driverName);
        settings.carsDrivers.push_back(std::move(driver));
    }
}


} // namespace app
