/*
 * Turns volume settings into mixer levels, plays named sounds through the sound library and runs
 * two kinds of fade. The menu playlist's fade is handed to the library, with a delayed call that
 * pauses the playlist after a fade-out, while the car and effect fade is computed here frame by
 * frame from levels fixed when it starts. Settings are read from the preferences and not written
 * back. Level changes go through SetChannel and sound calls through Library, and both allow for a
 * missing audio system.
 */
#include "shell/AudioManager.h"

#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TimingHelpers.h"
#include "shell/AudioSetupOnStartUp.h"
#include "platform/audio/SoundManifest.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kMixerFloor = -80.0f;
constexpr float kFullTop = 0.0f;
constexpr float kVehicleTop = -0.04f;
// A fade-out ends here, while a fade-in starts from kMixerFloor, 20 dB lower.
constexpr float kFadeOutFloor = -60.0f;

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The stored settings; a fresh record's (every channel at 100) when no preferences manager
// exists, as in a scene without the boot objects.
PlayerPreferences::SettingsData StoredSettings()
{
    if (const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        return preferences->Prefs.Settings;
    }
    return {};
}

} // namespace

// Equal steps of the shaped value are equal steps in decibels: a setting of 50 with a straight
// curve and a top of 0 gives -80 + 80 * 0.5 = -40. Settings outside the range are clamped, and an
// empty curve counts as a straight one.
float AudioManager::VolumeToDecibels(const std::function<float(float)>& curve, float volume, float top)
{
    const float t = std::clamp((volume - MIN_VALUE) / (MAX_VALUE - MIN_VALUE), 0.0f, 1.0f);
    // Clamped a second time because the curve can be replaced: a result of 1.2 would otherwise
    // give +16 dB with a top of 0.
    const float shaped = std::clamp(curve ? curve(t) : t, 0.0f, 1.0f);
    return kMixerFloor + (top - kMixerFloor) * shaped;
}

void AudioManager::Awake()
{
    KVD::Util::Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, AudioMixerInstance.get());
}

// AddGameAudio puts an AudioSetupOnStartUp on the same object, and its Start writes "SFX" and
// "Music" too, so whichever of the two runs last decides those channels.
void AudioManager::Start()
{
    const PlayerPreferences::SettingsData settings = StoredSettings();
    SetMusicVolume(settings.MusicVolume);
    SetVehicleSoundsVolume(settings.VehicleSoundsVolume);
    SetSFXVolume(settings.SFXVolume);
    SetUIVolume(settings.UIVolume);
}

void AudioManager::Update()
{
    if (AudioMixerInstance) {
        AudioMixerInstance->Update(engine::Time::unscaledDeltaTime());
    }
}

// The fade runs on deltaTime, unlike the audio tick, which takes unscaled time. Both channels are
// rewritten each frame until it ends, so a volume set meanwhile lasts until the next LateUpdate.
// From a stored -0.04 dB, a fade-out is at -30.02 dB after 2 of its 4 seconds.
void AudioManager::LateUpdate()
{
    if (!_isFadingVehicleSounds) {
        return;
    }
    _elapsedFadingVehicleSoundsTime += engine::Time::deltaTime();
    const float t = std::clamp(_elapsedFadingVehicleSoundsTime / TIME_TO_FADE_VEHICLE_SOUNDS, 0.0f, 1.0f);
    // The minimum keeps a quiet channel from being raised by its own fade-out: a vehicle setting
    // of 10 is about -72 dB, already below -60, so it stays there.
    if (_shouldFadeOutVehicleSounds) {
        SetChannel(SFX_BUS_PARAMETER_NAME,
            Lerp(_storedSFXMaxMixerValue, std::min(_storedSFXMaxMixerValue, kFadeOutFloor), t));
        SetChannel(VEHICLE_BUS_PARAMETER_NAME,
            Lerp(_storedVehicleMaxMixerValue, std::min(_storedVehicleMaxMixerValue, kFadeOutFloor), t));
    } else {
        SetChannel(SFX_BUS_PARAMETER_NAME, Lerp(kMixerFloor, _storedSFXMaxMixerValue, t));
        SetChannel(VEHICLE_BUS_PARAMETER_NAME, Lerp(kMixerFloor, _storedVehicleMaxMixerValue, t));
    }
    // Checked after the levels are written, so the last step lands exactly on the end value.
    if (t >= 1.0f) {
        _isFadingVehicleSounds = false;
    }
}

void AudioManager::OnDestroy()
{
    // The pending pause captures this manager and must not fire after it is gone.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_fadeAndPauseHandle);
}

void AudioManager::PlaySound(SoundNames name)
{
    if (audio::SoundLibrary* library = Library()) {
        // The enumerator's name is the library's key, so renaming a SoundNames value changes which
        // sound is asked for here and in StopSound.
        library->PlaySound(zorvex::EnumName(name), 1.0f, 1.0f);
    }
}

void AudioManager::PlaySoundWithDelay(SoundNames name, float delay)
{
    if (delay <= 0.0f) {
        PlaySound(name);
        return;
    }
    CallDelayed([this, name] { PlaySound(name); }, delay);
}

void AudioManager::StopSound(SoundNames name)
{
    if (audio::SoundLibrary* library = Library()) {
        library->StopSound(zorvex::EnumName(name));
    }
}

void AudioManager::SetMusicVolume(float volume)
{
    SetChannel("Music", Level(volume, kFullTop));
}

void AudioManager::SetVehicleSoundsVolume(float volume)
{
    SetChannel(VEHICLE_BUS_PARAMETER_NAME, Level(volume, kVehicleTop));
}

void AudioManager::SetSFXVolume(float volume)
{
    SetChannel(SFX_BUS_PARAMETER_NAME, Level(volume, kFullTop));
}

void AudioManager::SetUIVolume(float volume)
{
    SetChannel("UI", Level(volume, kFullTop));
}

// Nothing is paused: the channel drops to -80 dB and its sounds run on unheard. Lifting the pause
// reads the setting afresh, so a change made in between takes effect.
void AudioManager::PauseSFXBus(bool pause)
{
    if (pause) {
        SetChannel(SFX_BUS_PARAMETER_NAME, kMixerFloor);
    } else {
        SetSFXVolume(StoredSettings().SFXVolume);
    }
}

// Starts from the beginning even when a fade is under way. The levels come from the stored
// settings, not from the mixer's present values, so reversing a fade halfway makes the level jump.
void AudioManager::FadeVehicleSounds(bool fadeOut)
{
    const PlayerPreferences::SettingsData settings = StoredSettings();
    _elapsedFadingVehicleSoundsTime = 0.0f;
    _shouldFadeOutVehicleSounds = fadeOut;
    _isFadingVehicleSounds = true;
    _storedVehicleMaxMixerValue = Level(settings.VehicleSoundsVolume, kVehicleTop);
    // The SFX level is taken with the vehicle channel's top as well, so after a fade-in "SFX"
    // rests up to 0.04 dB low until the setting is applied again.
    _storedSFXMaxMixerValue = Level(settings.SFXVolume, kVehicleTop);
}

void AudioManager::PlayMusic(bool state)
{
    // The flag starts as true, so a first call with true does nothing, and repeated calls do not
    // restart a fade.
    if (state == _isMusicPlaying) {
        return;
    }
    _isMusicPlaying = state;
    audio::SoundLibrary* library = Library();
    if (state) {
        // Without this, music switched off and then on again 3 seconds later would still be paused
        // when the 5 seconds ran out.
        KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_fadeAndPauseHandle);
        if (library != nullptr) {
            library->UnpausePlaylist(ROOM_MUSIC_PLAYLIST_NAME);
            library->FadePlaylist(ROOM_MUSIC_PLAYLIST_NAME, 1.0f, TIME_TO_FADE_MENU_MUSIC);
        }
    } else {
        // The delay equals the fade time, so the playlist is paused when it has reached its low
        // level and not before.
        _fadeAndPauseHandle = CallDelayed([this] { PausePlaylist(); }, TIME_TO_FADE_MENU_MUSIC);
        if (library != nullptr) {
            library->FadePlaylist(ROOM_MUSIC_PLAYLIST_NAME, 0.1f, TIME_TO_FADE_MENU_MUSIC);
        }
    }
}

void AudioManager::PausePlaylist()
{
    if (audio::SoundLibrary* library = Library()) {
        library->PausePlaylist(ROOM_MUSIC_PLAYLIST_NAME);
    }
    _fadeAndPauseHandle.reset();
}

audio::GroupId AudioManager::SFXVehicleChannel() const
{
    const std::vector<audio::GroupId> groups = AudioMixerInstance
        ? AudioMixerInstance->GetMixer().FindMatchingGroups(VEHICLE_BUS_PARAMETER_NAME)
        : std::vector<audio::GroupId>{};
    if (groups.empty()) {
        engine::Log::Error("The audio mixer has no group '{0}'", VEHICLE_BUS_PARAMETER_NAME);
        // Cars still get a group to play into, but the "VehicleSounds" level no longer governs
        // them.
        return audio::kMasterGroup;
    }
    return groups.front();
}

void AudioManager::SetChannel(std::string_view parameter, float decibels)
{
    if (AudioMixerInstance) {
        AudioMixerInstance->GetMixer().SetFloat(parameter, decibels);
    }
}

audio::SoundLibrary* AudioManager::Library() const
{
    return AudioMixerInstance ? &AudioMixerInstance->Library() : nullptr;
}

std::shared_ptr<audio::AudioSystem> LoadGameAudio(const std::filesystem::path& soundsFolder, bool headless)
{
    auto system = std::make_shared<audio::AudioSystem>(headless);
    audio::LoadSoundManifest(soundsFolder / "manifest.json", system->GetMixer(), system->Library());
    return system;
}

AudioManager& AddGameAudio(engine::GameObject& object, const std::filesystem::path& soundsFolder, bool headless)
{
    // The manager checks its mixer when it wakes: the parts go on while the object is inactive.
    const bool active = object.activeSelf();
    object.SetActive(false);
    auto& manager = object.AddComponent<AudioManager>();
    manager.AudioMixerInstance = LoadGameAudio(soundsFolder, headless);
    // Both components share ownership of one audio system, so they act on the same mixer.
    object.AddComponent<AudioSetupOnStartUp>().AudioMixerInstance = manager.AudioMixerInstance;
    object.SetActive(active);
    return manager;
}
