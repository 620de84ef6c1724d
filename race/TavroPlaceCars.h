#pragma once

// The grid of a track scene and the race's car registry. When the placer wakes it reads the
// race configuration, decides how many cars race and in which grid slot each starts, spawns the
// player's car and the computer cars from their templates, sets up each car's race record, input
// hub and waypoint tracker, draws each computer driver's parameters and raises OnCarCreated for
// each car. After the start it joins cars that appear later and takes out cars that leave.
//
// The race glue must subscribe to OnCarCreated before the placer wakes: the track scene puts its
// object before the placer's.

#include "foundation/DriversSettings.h"
#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "race/TavroLevelLoadVariables.h"

#include <functional>
#include <string>
#include <vector>

class TavroCarControllerAI;
class TavroPlayerControls;
class TavroManager;
class TavroStatistics;
class TavroWPManager;

class TavroPlaceCars : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> GridPositions; // [0] the grid's root, slot k at k + 1
    engine::Ref<TavroManager> TavroManagerRef;
    engine::Ref<TavroWPManager> TavroWPManagerRef;
    engine::Ref<TavroStatistics> TavroStatisticsRef;
    // Raised once per car this placer spawns: the car object and whether a human drives it.
    inline static engine::Event<engine::GameObject&, bool> OnCarCreated;
    // Whether the application runs an online race (its race mode; the shell wires it at boot):
    // there the players' networked cars take the grid, and the placer spawns none of its own.
    inline static std::function<bool()> InMultiplayerRace;
    int pitNumber = 0;
    int maxCars = 100;
    int playerCounts = 0;
    std::vector<bool> usedGridPosition;
    int lastGridPosition = 0;
    engine::Ref<engine::Transform> gridPositionsCars;
    engine::Ref<engine::Transform> gridPositionsCarsRollingStart;

    static TavroPlaceCars* Instance() { return _instance.get(); }

    // Names a car's driver and draws its driving parameters from one of the settings records.
    void LoadAI(TavroCarControllerAI& AIDriver, const std::string& name, std::vector<DriversSettings>& driverSettings);
    void LoadAI(TavroCarControllerAI& AIDriver, const std::string& name, const DriversSettings& driverSettings);

    std::vector<int> GetRandomCarsNumbers();
    static std::vector<int> GetRandomUniqueNumbers(int min, int max, int count, const std::vector<int>& usedNumbers);
    void AssignCarNumber(bool random, TavroCarControllerAI& AI, int& carNumbersIndexer,
                         const std::vector<int>& randomCarNumbers, const std::string& carNumber);
    void GetOtherPlayersPositions(std::vector<int>& randomPos1, int numberOfPlayers, int maxCars, bool flag);

    // Templates are resource paths here.
    static void CreateCarsList(std::vector<std::string>& carList,
                               const std::vector<TavroLevelLoadVariables::TavroCarsPaths>& list, bool isForPlayer,
                               bool isForAI, bool isForCops);
    static std::string GetCarItem(const std::string& carName, const std::vector<std::string>& cars);
    // The template path a car name picks: the first that contains the name, else the first.
    static std::string GetCarPath(const std::string& carName, const std::vector<std::string>& cars, bool logLoad);

    // Copies a control set into the racing package's player controls: every field but
    // clutchButton and useCarInputControls.
    static void PlayerControlsAsigment(TavroPlayerControls& playercontrols, const TavroControlAsigment& controlAsigments);

    // ---- Registry of a running race ----
    bool RegisterNewCar(TavroCarControllerAI* car, bool isNetworkCar);
    void AddNewPlayerCar(TavroCarControllerAI& player, const TavroOtherPlayers& controls, const std::string& driverName);
    TavroCarControllerAI* AddNewPlayerCar(const std::string& carTemplate, const TavroOtherPlayers& controls,
                                          const std::string& driverName);
    TavroCarControllerAI* AddNewAICar(const std::string& carTemplate, engine::Color carColor, const std::string& driverName,
                                      std::vector<DriversSettings>* specificDriverSetting);
    TavroCarControllerAI* AddNewAICar(TavroCarControllerAI* AI, engine::Color carColor, const std::string& driverName,
                                      std::vector<DriversSettings>* specificDriverSetting);
    TavroCarControllerAI* AddNewCar(const std::string& carTemplate, bool isAI);
    bool RemoveCar(TavroCarControllerAI* car);
    bool RemoveCar(TavroCarControllerAI* car, bool destroy);

    void Awake() override;

private:
    inline static engine::Ref<TavroPlaceCars> _instance;

    void Spawn();
    void SetUpHumanCar(TavroCarControllerAI& car, int h, int slot, std::vector<int>& numbers, int& numberCursor);
    void SetUpComputerCar(TavroCarControllerAI& car, int k, int slot, std::vector<int>& numbers, int& numberCursor);
    void ApplyRollingStart(TavroCarControllerAI& car) const;
    void EnableTracker(TavroCarControllerAI& car) const;
    void Join(TavroCarControllerAI& car, TavroManager& manager);
    TavroLevelLoadVariables& Settings();
    TavroManager* Manager() const;

    engine::Ref<TavroLevelLoadVariables> _loadedStettings;
    std::vector<std::string> _driverNames;
};
