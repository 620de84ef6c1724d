#pragma once

// Joins the race engine of a loaded track to the game: gives every spawned car its game-side
// component (PlayerAPI on the local player's car, AIAPI on every other car), keeps the list of
// the other cars, turns the countdown and race start into in-race screen updates and starts the
// player's race clock, and removes the car of a multiplayer player who leaves before finishing.
// It sits beside TavroManager and must be enabled before the grid placer wakes.

#include "foundation/KVDSingleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace audio {
class AudioSourceComponent;
}
class AIAPI;
class TavroManager;

class TavroManagerKVDAssistant : public KVDSingleton<TavroManagerKVDAssistant> {
public:
    // Every non-player car, in the order they were created.
    std::vector<engine::Ref<AIAPI>> OtherPlayers;

    void OnCarCreated(engine::GameObject& car, bool isPlayer);
    // Routes a car's sound source into the vehicle sounds group of the mixer.
    void OnAudioSourceCreated(audio::AudioSourceComponent& audioSource);
    // The first car of OtherPlayers at that race position, or null.
    AIAPI* GetPlayerAtPosition(int position) const;
    // A multiplayer player left the room: nickname and custom properties.
    void OnOtherPlayerLeftRoom(const std::string& nickName, const std::map<std::string, std::string>& customProperties);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCountdown(int value);
    void OnRaceStart();

    engine::Ref<TavroManager> _tavroManager;
    std::uint64_t carCreated_ = 0;
    std::uint64_t audioSourceCreated_ = 0;
    std::uint64_t countdown_ = 0;
    std::uint64_t raceStart_ = 0;
};
