#pragma once

// The racing package's car sound: when it starts it makes one child audio source per sound
// layer of the car ("audioEngine", "audioWind", ... one "audioTireBump1" per wheel, and the
// configurable extra layers), announces each through the static hook OnAudioSourceCreated (the
// race scene routes them into the vehicle sounds group of the mixer), and every frame sets each
// source's pitch and volume from the car's speed, engine speed, slip, surface and pedals. It
// offers one-shots for crashes and backfires and silences the car while the game is paused.
//
// The fixed layers live in TavroSoundController.cpp, the extra layers in TavroSoundLayers.cpp.
// Every volume it sets is kept within 0..1.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicMaterial.h"

#include <functional>
#include <string>
#include <vector>

namespace audio {
class AudioSourceComponent;
}
class TavroCarControllInput;
class TavroDrivetrain;
class TavroWheel;

class TavroSoundController : public engine::Behaviour {
public:
    using Source = engine::Ref<audio::AudioSourceComponent>;
    // A designer's curve, evaluated at a number; unset reads 0.
    using Curve = std::function<float(float)>;

    enum class TavroAudioPitchOptions { None = 0, RpmDependent = 1, SpeedDependent = 2, ThrottleDependent = 3, Randomized = 4, Tire_Grip_n_Force = 5 };
    enum class TavroAudioVolumeOptions { None = 0, RpmDependent = 1, SpeedDependent = 2, ThrottleDependent = 3, Tire_Grip_n_Force = 4 };
    // How a layer's button is read: released this frame, held, pressed this frame.
    enum class TavroButtonEvents { Released = 0, Held = 1, Pressed = 2 };
    enum class TavroAudioEvents {
        None = 0,
        Overtake = 1,
        OvertakeLeft = 2,
        OvertakeRight = 3,
        Braking = 4,
        Avoiding = 5,
        AvoidingLeft = 6,
        AvoidingRight = 7,
        Backfire = 8,
        Scratch = 9,
        TurboBlowoff = 10,
        StartEngine = 11,
        Physic_Material = 12,
        Crash = 13,
        Shifting = 14,
        WinningRace = 15,
        LossingRace = 16,
        PlaceOnRace = 17,
        Nitro = 18,
        shiftingUp = 19,
        shiftingDown = 20,
    };

    // One configurable extra layer.
    struct TavroAudioClips {
        audio::ClipPtr audio;
        std::vector<audio::ClipPtr> multipleAudioClips;
        Source source;
        float volume = 1.0f, volumeMultiplier = 1.0f, pitch = 1.0f, minPitch = 1.0f, maxPitch = 1.0f, minVol = 1.0f,
              maxVol = 1.0f, volMinSpeed = 0.0f, volMaxSpeed = 100.0f, pitchMinSpeed = 0.0f, pitchMaxSpeed = 100.0f;
        bool loop = false, play = false, playOnAwake = false, randomClips = false, bypassEffects = false;
        int priority = 128;
        float dopplerLevel = 1.0f, maxDistance = 500.0f, minDistance = 1.0f, pan = 0.0f, panLevel = 1.0f, spread = 0.0f;
        audio::Rolloff rolloffMode = audio::Rolloff::Logarithmic;
        std::string audioName = "audioClip";
        bool onOffManualCtrl = false;
        std::string onOffInput;
        bool isSwitch = false;
        int numberOfPlaysPerEvent = 1;
        int numberOfTimesPlayed = 0;
        int endRacePlaceNumber = 0;
        float lastTimePlayed = 0.0f;
        bool isTimeInterval = false;
        bool isPerNumberOfPlays = false;
        float timeInterval = 0.0f;
        engine::PhysicMaterialRef materialName;
        bool isTouchingMaterial = false;
        bool playIfImCurrentCar = false;
        float lastimeButtonPress = 0.0f;
        std::vector<TavroAudioEvents> events;
        TavroAudioPitchOptions pitchOpt = TavroAudioPitchOptions::None;
        TavroAudioVolumeOptions volOpt = TavroAudioVolumeOptions::None;
        bool playOneShot = false;
        float rate = 0.2f;
        bool engineDependent = false;
        TavroButtonEvents buttonEvents = TavroButtonEvents::Held;
        bool useCurves = false;
        Curve rpmPitch, rpmVol, throttleVol, gripSpeedVol, gripSpeedPitch, tireForceVol, tireForcePitch;
    };

    // Raised once for every source any sound controller makes.
    inline static engine::Event<audio::AudioSourceComponent&> OnAudioSourceCreated;

    audio::ClipPtr engine, skid, turbo, blowOffValve, gears, gravel;
    audio::ClipPtr crashLowSpeedSound;
    float crashLowVolume = 1.0f;
    audio::ClipPtr crashHighSpeedSound;
    float crashHighVolume = 1.0f;
    audio::ClipPtr backFire;
    float crashTime = 0.2f;
    Source carAudio;
    Source engineSource, skidSource, turboSource, blowOffValveSource, gearsSource, gravelSource, backFireSource;
    float lastCrashTime = 0.0f, backFireTime = 0.0f, lastBackFireTime = 0.0f;
    bool blowedOff = false;
    engine::Ref<TavroCarControllInput> car;
    engine::Ref<TavroDrivetrain> drivetrain;
    audio::ClipPtr startEngine;
    Source startEngineSource;
    float startEngineVolume = 1.0f;
    bool startedEngine = false;
    audio::ClipPtr tireBump;
    std::vector<Source> tireBumpSource;
    float timeBetweenBumps = 0.1f;
    std::vector<float> lastTireBumpTime;
    float engineVolumeMultiplier = 1.0f, skidVolumeMultiplier = 1.0f, turboVolumeMultiplier = 1.0f,
          blowOffValveVolumeMultiplier = 1.0f, gearsVolumeMultiplier = 1.0f, gravelVolumeMultiplier = 1.0f,
          backFireVolumeMultiplier = 1.0f, tireBumpVolumeMultiplier = 1.0f;
    float tireBumpSensitivity = 10.0f;
    audio::ClipPtr wind;
    Source windSource;
    float windPitchRatio = 1.0f, windVolume = 1.0f;
    audio::ClipPtr breakSound;
    Source breakSoundSource;
    float breakSoundVolume = 1.0f;
    audio::ClipPtr grass;
    Source grassSource;
    float grassVolume = 1.0f;
    float grassMinPitch = 0.5f, grassMaxPitch = 1.0f, grassMinVol = 0.5f, grassMaxVol = 1.0f;
    float gravelMinPitch = 0.5f, gravelMaxPitch = 1.0f, gravelMinVol = 0.5f, gravelMaxVol = 1.0f;
    float skidMinPitch = 0.8f, skidMaxPitch = 1.1f;
    float engineMinPitch = 0.5f, engineMaxPitch = 1.3f;
    float turboMinPitch = 0.5f, turboMaxPitch = 0.5f, turboMinVol = 0.3f, turboMaxVol = 0.6f;
    audio::ClipPtr scratch;
    Source scratchSource;
    float scratchVolume = 0.0f, scratchVolumeMultiplier = 1.0f, scratchMinPitch = 0.8f, scratchMaxPitch = 1.1f;
    float speedRatio = 0.0f;
    audio::ClipPtr policeSiren;
    Source policeSirenSource;
    float policeSirenVolume = 1.0f;
    float masterVolume = 1.0f;
    std::vector<TavroAudioClips> extraAudioClips;
    bool backfire = false, startingEngine = false, avoiding = false, avoidingLeft = false, avoidingRight = false,
         overtaking = false, overtakingLeft = false, overtakingRight = false, shifting = false, braking = false,
         scratching = false, turboBlowingOff = false, collision = false, raceEnded = false;
    bool currentCar = false; // this car is the followed car (the standings set it each frame)
    int racePosition = 0;
    std::vector<int> audioWithMaterialsIndex;
    bool isSkid = false;
    float backFireDopplerLevel = 1.0f, gearsDopplerLevel = 1.0f, tireBumpsDopplerLevel = 1.0f, blowOffDopplerLevel = 1.0f;
    float skidEffectsThreshold = 0.3f, skidEffectsSensitivity = 0.07f;

    float tiresForce() const { return tiresForce_; }

    // A child "audio" + nameAudio with the clip; none (and no announcement) without a clip.
    audio::AudioSourceComponent* CreateAudioSource(const audio::ClipPtr& clip, bool loop, float volume, bool play,
                                                   bool playOnAwake, bool noAudioClip, const std::string& nameAudio);
    audio::AudioSourceComponent* CreateAudioSource(const audio::ClipPtr& clip, bool loop, float volume, bool play,
                                                   bool playOnAwake, bool noAudioClip, const std::string& nameAudio,
                                                   engine::Vector3 position, engine::Quaternion rotation);

    void Crash(float volumeFactor);
    void BackFire();
    void silence();
    void StartEngineSound();
    void CreateTireBumpSound();
    void PlaySoundByEvent(TavroAudioClips& layer);
    void ProcessExtraAudioClips();

    // The layers, each run by the frame step.
    void engineSoundUpdate();
    void skidSoundUpdate();
    void graveSoundUpdate();
    void GrassSoundUpdate();
    void GearShiftUpdate();
    void ScratchUpdate();
    void turboSounsUpdate();
    void blowOffValveSoundUpdate();
    void UpdateTireBumpSound();
    void WindSoundUpdate();
    void BreakSoundUpdate();
    void PoliceSirenSoundUpdate();

    audio::AudioSourceComponent* GetCrashSource() const { return carAudio.get(); }
    audio::AudioSourceComponent* GetEngineSource() const { return engineSource.get(); }
    audio::AudioSourceComponent* GetSkidSource() const { return skidSource.get(); }
    audio::AudioSourceComponent* GetTurboSource() const { return turboSource.get(); }
    audio::AudioSourceComponent* GetBlowOffValveSource() const { return blowOffValveSource.get(); }
    audio::AudioSourceComponent* GetGearsSource() const { return gearsSource.get(); }
    audio::AudioSourceComponent* GetGravelSource() const { return gravelSource.get(); }
    audio::AudioSourceComponent* GetBackFireSource() const { return backFireSource.get(); }
    audio::AudioSourceComponent* GetStartEngineSource() const { return startEngineSource.get(); }
    const std::vector<Source>& GetTireBumpSource() const { return tireBumpSource; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The layers' shared rule: every volume within 0..1.
    static void SetVolume(const Source& source, float volume);
    static float Volume(const Source& source);
    static void SetPitch(const Source& source, float pitch);
    bool HubDrivetrainSignal() const;
    void ExtraLayersStartUp();
    void TouchMaterials(const TavroWheel& wheel);
    void ManualControl(TavroAudioClips& layer);

    float tiresForce_ = 0.0f;
};
