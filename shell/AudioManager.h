#pragma once

#include "foundation/KVDSingleton.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Routine.h"
#include "shell/SoundNames.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The single entry point for sound: the four volume channels of the mixer from the player's
// settings, the named sounds, the menu playlist's fades and the fade of the car and effect
// sounds around a race. It owns the game's one audio system and ticks it every frame.
class AudioManager : public KVDSingleton<AudioManager> {
public:
    static constexpr float MIN_VALUE = 0.0f;
    static constexpr float MAX_VALUE = 100.0f;
    static constexpr std::string_view SFX_BUS_PARAMETER_NAME = "SFX";
    static constexpr std::string_view VEHICLE_BUS_PARAMETER_NAME = "VehicleSounds";
    static constexpr std::string_view ROOM_MUSIC_PLAYLIST_NAME = "RoomsMusicLoops";
    static constexpr float TIME_TO_FADE_MENU_MUSIC = 5.0f;
    static constexpr float TIME_TO_FADE_VEHICLE_SOUNDS = 4.0f;

    // Shapes a volume setting in [0, 1] before it becomes decibels.
    std::function<float(float)> AudioCurve = [](float t) { return t; };
    // The mixer with the exposed parameters "Music", "VehicleSounds", "SFX", "UI", a group
    // "VehicleSounds", and the sound groups and playlist behind it. Required.
    std::shared_ptr<audio::AudioSystem> AudioMixerInstance;

    // The decibel rule: the setting mapped from [0, 100] to [0, 1], shaped by the curve and
    // spread over [-80, top].
    static float VolumeToDecibels(const std::function<float(float)>& curve, float volume, float top);

    // Creation: checks the mixer reference (and does not register the instance).
    void Awake() override;
    // Sets the four channels from the stored settings.
    void Start() override;
    // Ticks the audio system with the frame's unscaled time.
    void Update() override;
    // Advances the car-sound fade.
    void LateUpdate() override;
    void OnDestroy() override;

    void PlaySound(SoundNames name);
    void PlaySoundWithDelay(SoundNames name, float delay);
    void StopSound(SoundNames name);

    void SetMusicVolume(float volume);
    void SetVehicleSoundsVolume(float volume);
    void SetSFXVolume(float volume);
    void SetUIVolume(float volume);
    void PauseSFXBus(bool pause);
    void FadeVehicleSounds(bool fadeOut);
    void PlayMusic(bool state);
    void PausePlaylist();

    // The mixer group every car's audio sources play into.
    audio::GroupId SFXVehicleChannel() const;

    bool IsMusicPlaying() const { return _isMusicPlaying; }
    bool IsFadingVehicleSounds() const { return _isFadingVehicleSounds; }

private:
    float Level(float volume, float top) const { return VolumeToDecibels(AudioCurve, volume, top); }
    // The mixer and library of the audio system; a manager whose creation failed for want of
    // one stays silent rather than failing every frame.
    void SetChannel(std::string_view parameter, float decibels);
    audio::SoundLibrary* Library() const;

    bool _isMusicPlaying = true;
    float _storedSFXMaxMixerValue = 0.0f;
    float _storedVehicleMaxMixerValue = 0.0f;
    bool _isFadingVehicleSounds = false;
    bool _shouldFadeOutVehicleSounds = false;
    float _elapsedFadingVehicleSoundsTime = 0.0f;
    std::optional<engine::Coroutine> _fadeAndPauseHandle;
};

// The game's audio system with the generated sounds of soundsFolder (its manifest.json) loaded:
// the SDL output unless headless, the null device otherwise.
std::shared_ptr<audio::AudioSystem> LoadGameAudio(const std::filesystem::path& soundsFolder, bool headless);

// The game's sound on object: the audio manager on the sounds of soundsFolder, with the start-up
// levels of AudioSetupOnStartUp. The boot scene's, and the quick race's, which skips the boot.
AudioManager& AddGameAudio(engine::GameObject& object, const std::filesystem::path& soundsFolder, bool headless);
