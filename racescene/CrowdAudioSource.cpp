/*
 * Plays one looping crowd clip and steers its volume every frame. Awake creates the source in the
 * SFX group at zero volume; LateUpdate then works out a target from pause, skid and race progress,
 * moves _volume towards it and hands it to the source. Without a mixer the volume is still
 * computed but nothing plays.
 */
#include "racescene/CrowdAudioSource.h"

#include "platform/vehiclephysics/VehicleAudio.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"

#include <cmath>

void CrowdAudioSource::Awake()
{
    _application = ApplicationManager::Instance();
    const AudioManager* sound = AudioManager::Instance();
    if (!sound || !sound->AudioMixerInstance) return;
    _system = sound->AudioMixerInstance;
    audio::AudioSystem& system = *_system;
    const audio::GroupId group = system.GetMixer().FindGroup("SFX").value_or(audio::kMasterGroup);
    _audioSource = system.GetMixer().CreateSource(group);
    _audioSource.SetClip(system.Library().FindClip("Crowd"));
    _audioSource.SetLoop(true);
    _audioSource.SetVolume(0.0f);
    if (_audioSource.Clip()) _audioSource.Play();
}

float CrowdAudioSource::TargetVolume(bool paused, float skidRatio, int currentLap, int totalLaps) const
{
    if (paused) return 0.0f;
    // With the defaults, a skid of 4 on lap 1 of 20 gives 1 * 0.35, while no skid on lap 10 gives
    // 0.3 * 0.105 = 0.0315.
    const float base = skidRatio > SkidValueToCheer ? MAX_MULTIPLIER : MinVolumeMultiplier;
    // Laps as a fraction of the race, in floating point; a race of no laps is at its start.
    const float progress = totalLaps > 0 ? static_cast<float>(currentLap) / static_cast<float>(totalLaps) : 0.0f;
    const bool loud = progress <= BeginningOfRacePercentage || progress >= EndOfRacePercentage;
    return base * (loud ? MAX_VOLUME : MinVolumeMultiplier * MAX_VOLUME);
}

float CrowdAudioSource::Blend(float volume, float target, float secondsSinceLoad)
{
    // Falling volumes, and all changes in the first three seconds, cover 2% of the gap per call:
    // 0.35 towards 0 becomes 0.343. Later rises jump straight to the target.
    const float fraction = target < volume || secondsSinceLoad < 3.0f ? FADE_OUT_SPEED : 1.0f;
    return volume + (target - volume) * fraction;
}

void CrowdAudioSource::LateUpdate()
{
    const PlayerAPI* player = PlayerAPI::Instance();
    if (!player || !player->VehicleAudioInstance) return;
    const bool paused = _application && _application->IsPaused();
    const float target = TargetVolume(paused, player->VehicleAudioInstance->skidRatio(), player->CurrentLap(), TavroStatistics::totalLaps);
    _volume = Blend(_volume, target, engine::Time::timeSinceLevelLoad());
    if (_audioSource.IsValid()) _audioSource.SetVolume(_volume);
}
