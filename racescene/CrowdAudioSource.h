#pragma once

// The crowd's looping sound: loud at the start and the end of the race and when the player's
// car slides hard, quieter between, silent while paused; it fades in slowly as the track opens.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

#include <memory>

class ApplicationManager;

class CrowdAudioSource : public engine::Behaviour {
public:
    static constexpr float MAX_VOLUME = 0.35f;
    static constexpr float FADE_OUT_SPEED = 0.02f;
    static constexpr float MAX_MULTIPLIER = 1.0f;
    float BeginningOfRacePercentage = 0.1f;
    float EndOfRacePercentage = 0.9f;
    float SkidValueToCheer = 3.5f;
    float MinVolumeMultiplier = 0.3f;

    // The volume the crowd heads for: the race's progress (laps completed of all laps; a race
    // without laps counts as starting) and the player's skid.
    float TargetVolume(bool paused, float skidRatio, int currentLap, int totalLaps) const;
    // One frame's step from the volume toward the target.
    static float Blend(float volume, float target, float secondsSinceLoad);
    float volume() const { return _volume; }

    void Awake() override;
    void LateUpdate() override;

private:
    // Held so the mixer outlives the source made in it.
    std::shared_ptr<audio::AudioSystem> _system;
    audio::AudioSource _audioSource;
    float _volume = 0.0f;
    engine::Ref<ApplicationManager> _application;
};
