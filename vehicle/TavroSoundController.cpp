/*
 * Builds looping sources that play silently from Start on and are then mixed by volume and pitch
 * alone, while one-shot sounds go through sources created stopped. Start has to run before Update,
 * because it finds the drivetrain and fills the source members; a fixed layer without a clip keeps
 * an empty source, which the volume and pitch helpers accept. Update derives speedRatio, runs the
 * fixed layers that read it, then the extra layers, and last clears the gear-shift signal. Along
 * the way the layers raise flags such as shifting, braking and turboBlowingOff. Crash and BackFire
 * stand outside the frame step and limit their own repeat rate.
 */
#include "vehicle/TavroSoundController.h"

#include "platform/audio/AudioSourceComponent.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------- sources

void TavroSoundController::SetVolume(const Source& source, float volume)
{
    if (source) source->SetVolume(Clamp01(volume));
}

float TavroSoundController::Volume(const Source& source)
{
    // An empty source reads as 0, so the fades that subtract from the current volume also work
    // without one.
    return source ? source->volume() : 0.0f;
}

void TavroSoundController::SetPitch(const Source& source, float pitch)
{
    // Unlike the volume, the pitch is passed on unclamped; the callers' formulas set its range.
    if (source) source->SetPitch(pitch);
}

audio::AudioSourceComponent* TavroSoundController::CreateAudioSource(const audio::ClipPtr& clip, bool loop, float volume,
                                                                     bool play, bool playOnAwake, bool noAudioClip,
                                                                     const std::string& nameAudio)
{
    return CreateAudioSource(clip, loop, volume, play, playOnAwake, noAudioClip, nameAudio, ::engine::Vector3::zero,
                             ::engine::Quaternion::identity);
}

audio::AudioSourceComponent* TavroSoundController::CreateAudioSource(const audio::ClipPtr& clip, bool loop, float volume,
                                                                     bool play, bool playOnAwake, bool noAudioClip,
                                                                     const std::string& nameAudio,
                                                                     ::engine::Vector3 position,
                                                                     ::engine::Quaternion rotation)
{
    // Without a clip no child object is made either, and the caller's source member stays empty.
    if (!clip) return nullptr;
    ::engine::GameObject& object = ::engine::GameObject::Create("audio" + nameAudio, &transform());
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(rotation);
    auto& source = object.AddComponent<audio::AudioSourceComponent>();
    // noAudioClip leaves the source without a clip, yet the clip argument must still be set to get
    // past the test above.
    if (!noAudioClip) source.SetClip(clip);
    source.SetLoop(loop);
    source.SetVolume(Clamp01(volume));
    source.playOnAwake = playOnAwake;
    if (play) {
        source.Play();
    } else {
        source.Stop();
    }
    // Raised last, so listeners receive a source that is already configured and, if asked for,
    // playing.
    OnAudioSourceCreated.Invoke(source);
    return &source;
}

void TavroSoundController::Awake()
{
    if (!car) car = transform().root().GetComponent<TavroCarControllInput>();
    // The first controller to register keeps the car; a later one does not replace it.
    if (car && !car->soundController) car->soundController = this;
}

void TavroSoundController::Start()
{
    // Extra layers bound to a surface are indexed before any source exists.
    audioWithMaterialsIndex.clear();
    // Positions are stored, not pointers, so reordering extraAudioClips afterwards would make
    // these indices point at the wrong layers.
    for (std::size_t i = 0; i < extraAudioClips.size(); ++i) {
        const auto& events = extraAudioClips[i].events;
        if (std::find(events.begin(), events.end(), TavroAudioEvents::Physic_Material) != events.end()) {
            audioWithMaterialsIndex.push_back(static_cast<int>(i));
        }
    }
    scratchVolume = 0.0f;

    // Loops start at volume 0 and keep running; the frame step only makes them audible. The
    // non-looping sources are created stopped and sound through PlayOneShot.
    engineSource = CreateAudioSource(engine, true, 0.0f, true, true, false, "Engine");
    windSource = CreateAudioSource(wind, true, 0.0f, true, true, false, "Wind");
    breakSoundSource = CreateAudioSource(breakSound, true, 0.0f, true, true, false, "BreakSound");
    grassSource = CreateAudioSource(grass, true, 0.0f, true, true, false, "Grass Sound");
    scratchSource = CreateAudioSource(scratch, true, 0.0f, true, true, false, "ScratchSound");
    skidSource = CreateAudioSource(skid, true, 0.0f, true, true, false, "Skid");
    gravelSource = CreateAudioSource(gravel, true, 0.0f, true, true, false, "Gravel");
    backFireSource = CreateAudioSource(backFire, false, 0.0f, false, false, false, "BackFire");
    if (backFireSource) backFireSource->dopplerLevel = backFireDopplerLevel;
    carAudio = CreateAudioSource(crashLowSpeedSound, false, 0.0f, false, false, false, "Crash");
    startEngineSource = CreateAudioSource(startEngine, false, 0.0f, false, false, false, "Start Engine");
    policeSirenSource = CreateAudioSource(policeSiren, true, 0.0f, true, true, false, "Police Siren");
    if (crashLowSpeedSound && crashHighSpeedSound) {
        // The longer clip sets the pause between crashes: with clips of 1.2 and 2 seconds, Crash
        // ignores further hits for 2 seconds.
        crashTime = std::max(crashLowSpeedSound->Length(), crashHighSpeedSound->Length());
    }
    if (backFire) backFireTime = backFire->Length();
    gearsSource = CreateAudioSource(gears, false, 0.0f, false, false, false, "gears");
    if (gearsSource) gearsSource->dopplerLevel = gearsDopplerLevel;

    // Second attempt, for a car that Awake could not find. It must come before the drivetrain
    // lookup and the tyre sources, which both depend on it.
    if (!car) car = transform().root().GetComponent<TavroCarControllInput>();
    drivetrain = car ? car->GetDrivetrain() : nullptr;
    CreateTireBumpSound();
    // PSI at this moment decides whether the turbo sources exist; the PSI test in Update does not
    // create them later.
    if (drivetrain && drivetrain->PSI != 0.0f) {
        turboSource = CreateAudioSource(turbo, true, 0.0f, true, true, false, "Turbo");
        blowOffValveSource = CreateAudioSource(blowOffValve, false, 0.0f, false, false, false, "BlowoffValve");
        if (blowOffValveSource) blowOffValveSource->dopplerLevel = blowOffDopplerLevel;
    }
    ExtraLayersStartUp();
}

void TavroSoundController::CreateTireBumpSound()
{
    tireBumpSource.clear();
    lastTireBumpTime.clear();
    if (!car) return;
    for (const ::engine::Ref<TavroWheel>& wheel : car->wheels) {
        // The wheel's world position is converted because CreateAudioSource expects a local one.
        // An empty wheel still gets an entry, at the car's origin, so that index i means the same
        // wheel in car->wheels and in both lists here.
        const ::engine::Vector3 at = wheel ? transform().InverseTransformPoint(wheel->transform().position()) : ::engine::Vector3::zero;
        Source source = CreateAudioSource(tireBump, false, 0.0f, false, false, false, "TireBump1", at,
                                          ::engine::Quaternion::identity);
        if (source) source->dopplerLevel = tireBumpsDopplerLevel;
        // Pushed even when empty, which keeps the list parallel to lastTireBumpTime.
        tireBumpSource.push_back(source);
        lastTireBumpTime.push_back(0.0f);
    }
}

// ---------------------------------------------------------------- frame step

bool TavroSoundController::HubDrivetrainSignal() const
{
    // Asks the car for its current drivetrain instead of using the stored one, as the reset at the
    // end of Update does, so the signal is read and cleared on the same object.
    const TavroDrivetrain* reported = car ? car->GetDrivetrain() : nullptr;
    return reported && reported->shiftingSoundSignal;
}

void TavroSoundController::Update()
{
    if (::engine::Time::timeScale() == 0.0f) {
        silence();
    } else {
        const float carSpeed = car ? car->carSpeed : 0.0f;
        // A speed of 30 with a topSpeed of 60 gives 0.5. Speeds up to 0.1 and a zero topSpeed give
        // 0, but nothing caps the ratio at 1 when the car exceeds topSpeed. Must be set before the
        // layers below, which use it.
        speedRatio = car && carSpeed > 0.1f && car->topSpeed != 0.0f ? carSpeed / car->topSpeed : 0.0f;
        if (engine && drivetrain) engineSoundUpdate();
        if (skid) skidSoundUpdate();
        if (gravel) graveSoundUpdate();
        if (grass) GrassSoundUpdate();
        // Called without a clip test because it also raises shifting, which does not depend on the
        // gears clip.
        GearShiftUpdate();
        if (scratch) ScratchUpdate();
        if (drivetrain && drivetrain->PSI != 0.0f) {
            if (turbo && turboSource) turboSounsUpdate();
            if (blowOffValve) blowOffValveSoundUpdate();
        }
        if (drivetrain) StartEngineSound();
        // Also runs without a bump clip, since it computes the tyre force and reports each wheel
        // to TouchMaterials.
        UpdateTireBumpSound();
        if (wind) WindSoundUpdate();
        if (breakSound) BreakSoundUpdate();
        if (policeSiren) PoliceSirenSoundUpdate();
        if (!extraAudioClips.empty()) ProcessExtraAudioClips();
    }
    // Cleared after the layers have seen it; otherwise the gear sound would start again on every
    // frame. This also happens while paused, so a shift signalled during the pause is not heard
    // afterwards.
    if (TavroDrivetrain* reported = car ? car->GetDrivetrain() : nullptr) {
        shifting = false;
        reported->shiftingSoundSignal = false;
    }
}

void TavroSoundController::silence()
{
    for (const Source* source : {&engineSource, &carAudio, &skidSource, &turboSource, &blowOffValveSource, &gearsSource,
                                 &gravelSource, &backFireSource, &breakSoundSource, &grassSource, &windSource,
                                 &scratchSource}) {
        // Only the volume drops; the loops are not stopped, so the next unpaused Update can bring
        // them back without a Play call.
        SetVolume(*source, 0.0f);
    }
}

// ---------------------------------------------------------------- layers

void TavroSoundController::engineSoundUpdate()
{
    const TavroDrivetrain& d = *drivetrain;
    const float share = d.maxRPM != 0.0f ? d.rpm / d.maxRPM : 0.0f;
    // engineMaxPitch is a span added to the minimum, not a ceiling: with the defaults 0.5 and 1.3,
    // half of maxRPM gives 1.15 and full gives 1.8.
    SetPitch(engineSource, engineMinPitch + engineMaxPitch * share);
    if (d.minRPM == 0.0f) {
        // With minRPM at 0 the sound fades by 0.01 per frame, so from full volume it takes about
        // 100 frames.
        SetVolume(engineSource, Volume(engineSource) - 0.01f);
    } else {
        // The 0.4 keeps the engine audible at low revs; half of maxRPM gives 0.7 before the
        // multipliers.
        SetVolume(engineSource, engineVolumeMultiplier * masterVolume * (0.6f * share + 0.4f));
    }
}

void TavroSoundController::skidSoundUpdate()
{
    if (!isSkid) {
        SetVolume(skidSource, 0.0f);
        return;
    }
    const float slip = std::fabs(car ? car->slipVelo : 0.0f);
    // With the default limits, slip 10 gives 0.5, raised to 0.8, and slip 21 gives 1.05.
    // skidMinPitch must not exceed skidMaxPitch, or std::clamp is undefined.
    SetPitch(skidSource, std::clamp(slip / 20.0f, skidMinPitch, skidMaxPitch));
    // The threshold is subtracted after scaling: with the defaults, slip 10 gives 0.7 - 0.3 = 0.4,
    // and slip below about 4.3 stays silent.
    SetVolume(skidSource, masterVolume * Clamp01(slip * skidEffectsSensitivity - skidEffectsThreshold) * skidVolumeMultiplier);
}

namespace {

// The gravel and grass layers: louder and higher with speed, with a floor while moving.
void SurfaceLayer(const TavroSoundController::Source& source, bool on, float carSpeed, float speedRatio, float master,
                  float gain, float minPitch, float maxPitch, float minVol, float maxVol)
{
    if (!source) return;
    if (!on) {
        source->SetVolume(0.0f);
        return;
    }
    source->SetPitch(std::clamp(std::fabs(carSpeed / 20.0f), minPitch, maxPitch));
    const float floor = carSpeed > 0.1f ? minVol : 0.0f;
    // With gain 1, a speedRatio of 0.05 gives 0.5, and a tenth of top speed already gives 1. The
    // clamp needs floor <= maxVol, so the configured minimum must not be above the maximum.
    source->SetVolume(Clamp01(master * std::clamp(gain * std::fabs(speedRatio) * 10.0f, floor, maxVol)));
}

} // namespace

void TavroSoundController::graveSoundUpdate()
{
    // gravelSound alone is not enough: a car off the ground is muted.
    const bool on = car && car->onGround && car->gravelSound;
    SurfaceLayer(gravelSource, on, car ? car->carSpeed : 0.0f, speedRatio, masterVolume, gravelVolumeMultiplier,
                 gravelMinPitch, gravelMaxPitch, gravelMinVol, gravelMaxVol);
}

void TavroSoundController::GrassSoundUpdate()
{
    // grassVolume is passed as the gain, inside the clamp: a value of 2 reaches grassMaxVol at
    // half the speed but does not go beyond it.
    const bool on = car && car->onGround && car->grassSound;
    SurfaceLayer(grassSource, on, car ? car->carSpeed : 0.0f, speedRatio, masterVolume, grassVolume, grassMinPitch,
                 grassMaxPitch, grassMinVol, grassMaxVol);
}

void TavroSoundController::GearShiftUpdate()
{
    if (!HubDrivetrainSignal()) return;
    if (gears && gearsSource) {
        SetVolume(gearsSource, gearsVolumeMultiplier * masterVolume);
        gearsSource->PlayOneShot(gears);
    }
    shifting = true;
}

void TavroSoundController::ScratchUpdate()
{
    // A new random pitch on each frame keeps the loop from sounding uniform.
    SetPitch(scratchSource, ::engine::Random::Range(scratchMinPitch, scratchMaxPitch));
    scratchVolume = Clamp01(scratchVolume);
    // The 0.3 lets a scratch be heard at standstill; at half of top speed a full scratchVolume
    // gives 0.8 before the multipliers. This method does not lower scratchVolume.
    const float volume = (speedRatio + 0.3f) * scratchVolumeMultiplier * scratchVolume * masterVolume;
    SetVolume(scratchSource, volume);
    if (volume > 0.0f) scratching = true;
}

void TavroSoundController::turboSounsUpdate()
{
    const TavroDrivetrain& d = *drivetrain;
    const float share = d.maxRPM != 0.0f ? d.rpm / d.maxRPM : 0.0f;
    SetPitch(turboSource, turboMinPitch + turboMaxPitch * share);
    // Fallback when the throttle is released or minRPM is 0. Together with the 0.1 taken off
    // below, the volume falls by 0.11 per frame, so 0.8 is gone after 8 frames.
    float volume = Volume(turboSource) - 0.01f;
    if (d.throttle > 0.0f && d.minRPM != 0.0f) {
        // Full throttle with the defaults gives 0.3 + 0.6 = 0.9, which the subtraction below turns
        // into 0.8.
        volume = turboVolumeMultiplier * masterVolume * (turboMinVol + d.throttle * turboMaxVol);
    }
    SetVolume(turboSource, volume - 0.1f);
}

void TavroSoundController::blowOffValveSoundUpdate()
{
    TavroDrivetrain& d = *drivetrain;
    const float pressure = d.turboAirPresure;
    const float last = d.lastTurboAirPresure;
    // Fires on falling pressure with the throttle plate less than half open. blowedOff then blocks
    // a repeat until the plate is at least half open again.
    if (pressure < last && d.throttlePlatePosition < 0.5f && !blowedOff) {
        if (last - pressure > 2.0f) {
            // With PSI 10, a drop from 9 to 6 exceeds 2 and gives 0.9 - 0.7 = 0.2 before the
            // multipliers. The division relies on Update calling this only for a nonzero PSI.
            SetVolume(blowOffValveSource, masterVolume * Clamp01(last / d.PSI - 0.7f) * blowOffValveVolumeMultiplier);
            if (blowOffValveSource) blowOffValveSource->PlayOneShot(blowOffValve, masterVolume);
            blowedOff = true;
            turboBlowingOff = true;
            // Writes back into the drivetrain: the pressure just released no longer counts as the
            // previous value.
            d.lastTurboAirPresure = 0.0f;
            d.lastRpm = 0.0f;
        }
    } else if (blowedOff && d.throttlePlatePosition >= 0.5f) {
        blowedOff = false;
    }
}

void TavroSoundController::StartEngineSound()
{
    if (drivetrain->startEngine && !startedEngine) {
        if (startEngine && startEngineSource) {
            SetVolume(startEngineSource, startEngineVolume * masterVolume);
            startEngineSource->PlayOneShot(startEngine);
        }
        // Set even without a clip. It holds until startEngine drops, so one start plays the sound
        // once.
        startedEngine = true;
    } else if (!drivetrain->startEngine) {
        startedEngine = false;
    }
}

void TavroSoundController::UpdateTireBumpSound()
{
    float sum = 0.0f;
    std::size_t count = 0;
    if (car) {
        const float now = ::engine::Time::time();
        for (std::size_t i = 0; i < car->wheels.size(); ++i) {
            const TavroWheel* wheel = car->wheels[i].get();
            if (!wheel) continue;
            ++count;
            // Forces of 3000 and 1000 on a load of 4000 give 0.5. Empty wheels were skipped above
            // and do not lower the mean.
            sum += (wheel->Fx + wheel->Fy) * 0.5f / wheel->normalForce;
            // The size test covers wheels added after the sources were made. Each wheel has its
            // own timer, so one bump does not hold back another wheel's.
            if (tireBump && i < tireBumpSource.size() && std::fabs(wheel->compresionRatio) > 2.0f &&
                now - lastTireBumpTime[i] > timeBetweenBumps) {
                lastTireBumpTime[i] = now;
                SetVolume(tireBumpSource[i], masterVolume * Clamp01(wheel->compresionRatio / 10.0f) * tireBumpVolumeMultiplier);
                if (tireBumpSource[i]) tireBumpSource[i]->PlayOneShot(tireBump);
            }
            TouchMaterials(*wheel);
        }
    }
    // A wheel without load gives no number, or an infinite one, which the clamp makes 1.
    const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    // The absolute value is taken after averaging, so wheels at 0.5 and -0.5 cancel to 0. NaN is
    // tested first because the clamp would not turn it into a number.
    tiresForce_ = std::isnan(mean) ? 0.0f : Clamp01(std::fabs(mean));
}

void TavroSoundController::WindSoundUpdate()
{
    // Pitch rests at 0.5 and reaches 1.8 at top speed with windPitchRatio 1; at rest the volume
    // below is 0.
    SetPitch(windSource, windPitchRatio * speedRatio * 1.3f + 0.5f);
    SetVolume(windSource, masterVolume * windVolume * speedRatio);
}

void TavroSoundController::BreakSoundUpdate()
{
    const float brakeInput = car ? car->actualBrake : 0.0f;
    if (brakeInput > 0.0f) braking = true;
    // car needs no test here, because brakeInput is above 0 only when there is a car. The braking
    // flag above is raised even at standstill, while the sound needs movement.
    if (brakeInput > 0.0f && car->carSpeed > 0.2f) {
        // Full braking at half of top speed gives 0.8 * 0.5 + 0.2 = 0.6 before the multipliers.
        SetVolume(breakSoundSource, brakeInput * breakSoundVolume * masterVolume * (0.8f * speedRatio + 0.2f));
    } else {
        SetVolume(breakSoundSource, Volume(breakSoundSource) - 0.01f);
    }
}

void TavroSoundController::PoliceSirenSoundUpdate()
{
    // The siren loop runs all the time; the switch only changes its volume.
    SetVolume(policeSirenSource, car && car->activatePoliceSiren ? policeSirenVolume * masterVolume : 0.0f);
}

// ---------------------------------------------------------------- one-shots

void TavroSoundController::Crash(float volumeFactor)
{
    // Both clips are required, even though a single crash plays just one of them.
    if (!crashLowSpeedSound || !crashHighSpeedSound) return;
    const float now = ::engine::Time::time();
    // Returns before collision is raised, so a hit during the pause leaves no trace in the flags.
    if (now - lastCrashTime <= crashTime) return;
    collision = true;
    const bool hard = volumeFactor > 0.9f;
    // A factor of exactly 0.9 still counts as soft and gives 0.9; 0.95 is hard and gives 0.475 +
    // 0.5 = 0.975, both with crash volumes of 1.
    const float level = hard ? Clamp01((0.5f * volumeFactor + 0.5f) * crashHighVolume) : Clamp01(crashLowVolume * volumeFactor);
    SetVolume(carAudio, masterVolume * level);
    if (carAudio) carAudio->PlayOneShot(hard ? crashHighSpeedSound : crashLowSpeedSound);
    lastCrashTime = now;
}

void TavroSoundController::BackFire()
{
    if (!backFire || !drivetrain) return;
    const float now = ::engine::Time::time();
    // backFireTime is the clip's length, so backfires do not overlap, and the flag is raised only
    // for one that goes through.
    if (now - lastBackFireTime <= backFireTime) return;
    backfire = true;
    const TavroDrivetrain& d = *drivetrain;
    const float power = d.originalPower != 0.0f ? d.maxPower / d.originalPower : 0.0f;
    const float share = d.maxRPM != 0.0f ? d.rpm / d.maxRPM : 0.0f;
    // An engine at 1.5 times its original power and 0.8 of maxRPM gives 0.15 + 0.4 = 0.55 before
    // the multipliers.
    SetVolume(backFireSource, backFireVolumeMultiplier * masterVolume * (0.1f * power + 0.5f * share));
    if (backFireSource) backFireSource->PlayOneShot(backFire);
    lastBackFireTime = now;
}
