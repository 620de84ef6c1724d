#pragma once

// Every car of a race that the local player does not drive (a computer driver, or another
// player's car) carries an AIAPI: that car's lap table, its race position as the in-race screen
// shows it, the short name of name tags and rows, and the rate-limited switch of the car's
// shaders for the name tags. It also marks a computer car as finished.

#include "platform/engine/Engine.h"

#include <cstdint>
#include <map>
#include <string>

class CarVisuals;
class InGameScreenUI;
class TavroCarControllerAI;

class AIAPI : public engine::Behaviour {
public:
    engine::Ref<CarVisuals> AICarVisuals;
    engine::Ref<TavroCarControllerAI> CarControllerAiInstance;

    int RacePosition() const { return _currentRacePosition; }
    const std::string& ShortenedName() const { return _shortenedName; }
    // Sets the short name from the car object's name: "Ann Lee" gives "A. Lee".
    void ShortenName();
    static std::string ShortenName(const std::string& name);
    // At most one switch a second, whichever way it goes.
    void SetOutlineShader();
    void SetDirtShader();
    // Sum of this car's lap times for laps 1 to lap.
    float GetTimeUntilLap(int lap) const;
    const std::map<int, float>& LapTimes() const { return _lapTimesDictionary; }

    void OnLapComplete(int currentLap);
    void OnPositionChange();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool SwitchShaderNow();

    float _lastShaderSwitchTime = 0.0f;
    int _futureRacePosition = 0;
    int _currentRacePosition = 0;
    bool _shouldChangePlayerPosition = false;
    std::map<int, float> _lapTimesDictionary;
    std::string _shortenedName;
    // The in-race screen of the game, taken once (a race without the screens has none).
    engine::Ref<InGameScreenUI> _screen;
    std::uint64_t lapListener_ = 0;
    std::uint64_t positionListener_ = 0;
};
