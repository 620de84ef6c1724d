// The sound controller's configurable extra layers: their sources, the per-frame step that
// shapes and triggers each one, the repeat rules, and the switch of a surface layer by the
// material the tyres touch.

#include "vehicle/TavroSoundController.h"

#include "platform/audio/AudioSourceComponent.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cmath>

namespace {

// An unset curve reads as 0, so it silences a volume product and adds nothing to a pitch mean.
float Evaluate(const TavroSoundController::Curve& curve, float x)
{
    return curve ? curve(x) : 0.0f;
}

} // namespace

void TavroSoundController::ExtraLayersStartUp()
{
    // A layer that gets no source keeps a null one, and ProcessExtraAudioClips and
    // PlaySoundByEvent skip it on that test. The settings below are copied once, so a later change
    // to a layer's distances, pan or rolloff does not reach its source from here.
    for (TavroAudioClips& layer : extraAudioClips) {
        layer.source = CreateAudioSource(layer.audio, layer.loop, 0.0f, layer.play, layer.playOnAwake, false,
                                         layer.audioName);
        if (!layer.source) continue;
        audio::AudioSourceComponent& source = *layer.source;
        source.bypassEffects = layer.bypassEffects;
        source.priority = layer.priority;
        source.dopplerLevel = layer.dopplerLevel;
        source.SetDistances(layer.minDistance, layer.maxDistance);
        source.SetPanStereo(layer.pan);
        source.SetSpatialBlend(layer.panLevel);
        source.spread = layer.spread;
        source.SetRolloff(layer.rolloffMode);
    }
}

// Marks the layers whose material lies under this wheel. The flag is only raised here;
// ProcessExtraAudioClips lowers it when it reads it, so several wheels may mark one layer in a
// frame, and a layer must be marked again to stay audible.
void TavroSoundController::TouchMaterials(const TavroWheel& wheel)
{
    if (extraAudioClips.empty() || audioWithMaterialsIndex.empty()) return;
    // Old suspension stores its contact in hit, the ray suspension in hit1, as in
    // TavroWheel::FindGround.
    const ::engine::Collider* collider = wheel.oldSuspension ? wheel.hit.collider.get() : wheel.hit1.collider.get();
    if (!collider || !collider->sharedMaterial()) return;
    for (const int index : audioWithMaterialsIndex) {
        // The index list is held apart from the layers, so an entry that points outside them is
        // skipped.
        if (index < 0 || index >= static_cast<int>(extraAudioClips.size())) continue;
        TavroAudioClips& layer = extraAudioClips[static_cast<std::size_t>(index)];
        if (layer.materialName == collider->sharedMaterial()) layer.isTouchingMaterial = true;
    }
}

// Fires a one-shot for an event that holds in this frame. The caller repeats this call while the
// event lasts and zeroes numberOfTimesPlayed once it stops, so with numberOfPlaysPerEvent 1 and a
// single event the first frame sounds and the rest stay blocked until the event ends.
void TavroSoundController::PlaySoundByEvent(TavroAudioClips& layer)
{
    if (layer.loop || !layer.source) return;
    bool blocked = false;
    if (layer.isPerNumberOfPlays) {
        if (layer.numberOfTimesPlayed < layer.numberOfPlaysPerEvent) {
            ++layer.numberOfTimesPlayed;
        } else {
            blocked = true;
        }
    }
    const float now = ::engine::Time::time();
    if (layer.isTimeInterval) {
        if (now - layer.lastTimePlayed > layer.timeInterval && !blocked) {
            // The time is stamped only when the clip really starts, so the interval runs from the
            // last audible play.
            layer.lastTimePlayed = now;
            // Replaces the doppler level that ExtraLayersStartUp copied from the layer.
            layer.source->dopplerLevel = 0.0f;
            layer.source->PlayOneShot(layer.audio);
        }
        // Leaves here even when nothing played, or the unthrottled play below would bypass the
        // interval.
        return;
    }
    if (blocked) return;
    layer.source->dopplerLevel = 0.0f;
    layer.source->PlayOneShot(layer.audio);
}

// Drives a layer from a named button. It uses the source unchecked, so the caller must have ruled
// out a null one.
void TavroSoundController::ManualControl(TavroAudioClips& layer)
{
    if (!layer.onOffManualCtrl) return;
    const input::NamedInputs& named = input::InputSystem::Current().named;
    bool active = false;
    switch (layer.buttonEvents) {
    case TavroButtonEvents::Released: active = named.GetButtonUp(layer.onOffInput); break;
    case TavroButtonEvents::Held: active = named.GetButton(layer.onOffInput); break;
    case TavroButtonEvents::Pressed: active = named.GetButtonDown(layer.onOffInput); break;
    }
    audio::AudioSourceComponent& source = *layer.source;
    const float now = ::engine::Time::time();
    if (active && layer.isSwitch) {
        // A held switch toggles at most every 0.2 s.
        if (now - layer.lastimeButtonPress > 0.2f) {
            layer.lastimeButtonPress = now;
            if (source.IsPlaying()) {
                source.Stop();
            } else {
                source.Play();
            }
        }
    } else if (active) {
        if (!layer.playOneShot) {
            // Play is called only on a silent source, so a held button does not restart the clip
            // every frame.
            if (!source.IsPlaying()) source.Play();
        } else if (now - layer.lastimeButtonPress > layer.rate) {
            // While the button is held, shots repeat only after more than rate seconds: with rate
            // 0.5, a shot at 1.0 s allows the next one just after 1.5 s.
            source.PlayOneShot(layer.audio);
            layer.lastimeButtonPress = now;
        }
    } else if (!layer.isSwitch && !layer.playOneShot) {
        // Only a plain hold-to-play layer stops on release; a switch keeps its state and a
        // one-shot rings out.
        source.Stop();
    }
}

// Sets pitch, then volume, then handles the events, then applies the engine curves, layer by
// layer. The order matters because the curves scale the volume set before them. Engine speed and
// load come from drivetrain, but the shift signals from the car's own drivetrain.
void TavroSoundController::ProcessExtraAudioClips()
{
    TavroDrivetrain* reported = car ? car->GetDrivetrain() : nullptr;
    const float carSpeed = car ? car->carSpeed : 0.0f;
    const float topSpeed = car ? car->topSpeed : 0.0f;
    // The sign is dropped because the grip curves take the amount of slip, not its direction.
    const float slip = std::fabs(car ? car->slipVelo : 0.0f);
    const float rpm = drivetrain ? drivetrain->rpm : 0.0f;
    const float rpmShare = drivetrain && drivetrain->maxRPM != 0.0f ? rpm / drivetrain->maxRPM : 0.0f;
    const float load = drivetrain ? drivetrain->engineLoad : 0.0f;

    for (TavroAudioClips& layer : extraAudioClips) {
        if (!layer.source) continue;
        audio::AudioSourceComponent& source = *layer.source;

        switch (layer.pitchOpt) {
        case TavroAudioPitchOptions::None: source.SetPitch(layer.pitch); break;
        case TavroAudioPitchOptions::RpmDependent:
            // maxPitch is a span added to minPitch, not a ceiling: with 0.5 and 1.5, half of
            // maxRPM gives 0.5 + 1.5 * 0.5 = 1.25 and full revs give 2.0.
            if (drivetrain) source.SetPitch(layer.minPitch + layer.maxPitch * rpmShare);
            break;
        case TavroAudioPitchOptions::SpeedDependent:
            source.SetPitch(layer.minPitch + layer.maxPitch * (topSpeed != 0.0f ? carSpeed / topSpeed : 0.0f));
            break;
        case TavroAudioPitchOptions::ThrottleDependent:
            if (drivetrain) source.SetPitch(layer.minPitch + layer.maxPitch * load);
            break;
        case TavroAudioPitchOptions::Randomized: source.SetPitch(::engine::Random::Range(layer.minPitch, layer.maxPitch)); break;
        case TavroAudioPitchOptions::Tire_Grip_n_Force:
            // The mean of two curves; a slip of 10 reads the grip curve at 10 / 20 = 0.5.
            source.SetPitch((Evaluate(layer.gripSpeedPitch, slip / 20.0f) + Evaluate(layer.tireForcePitch, tiresForce_)) * 0.5f);
            break;
        }

        switch (layer.volOpt) {
        case TavroAudioVolumeOptions::None: SetVolume(layer.source, masterVolume * layer.volume); break;
        case TavroAudioVolumeOptions::RpmDependent:
            if (drivetrain) SetVolume(layer.source, masterVolume * layer.minVol + layer.maxVol * rpmShare);
            break;
        case TavroAudioVolumeOptions::SpeedDependent:
            // At or below volMinSpeed the layer is silent, whatever minVol says.
            SetVolume(layer.source, carSpeed > layer.volMinSpeed
                                        ? masterVolume * layer.minVol + layer.maxVol * carSpeed / layer.volMaxSpeed
                                        : 0.0f);
            break;
        case TavroAudioVolumeOptions::ThrottleDependent:
            if (drivetrain) SetVolume(layer.source, masterVolume * (layer.minVol + layer.maxVol * load));
            break;
        case TavroAudioVolumeOptions::Tire_Grip_n_Force:
            // A product, so either curve at 0 mutes the layer, for example with no slip or no tyre
            // force if the curves start at 0.
            SetVolume(layer.source, Evaluate(layer.gripSpeedVol, slip / 20.0f) * Evaluate(layer.tireForceVol, tiresForce_) *
                                        layer.volumeMultiplier);
            break;
        }

        // Only the events are held back for a car that is not current; pitch and volume are still
        // updated.
        const bool skipEvents = layer.playIfImCurrentCar && !currentCar;
        for (const TavroAudioEvents event : layer.events) {
            if (skipEvents) break;
            bool holds = false;
            switch (event) {
            // An event of None hands the layer to its button, and continue keeps it out of the
            // repeat count below.
            case TavroAudioEvents::None: ManualControl(layer); continue;
            case TavroAudioEvents::Physic_Material:
                if (layer.isTouchingMaterial) {
                    // Reading the mark uses it up, so the layer mutes on the next pass unless
                    // TouchMaterials marks it again.
                    layer.isTouchingMaterial = false;
                    source.SetMute(false);
                } else {
                    source.SetMute(true);
                    layer.numberOfTimesPlayed = 0;
                }
                continue;
            case TavroAudioEvents::Overtake: holds = overtaking; break;
            case TavroAudioEvents::OvertakeLeft: holds = overtakingLeft; break;
            case TavroAudioEvents::OvertakeRight: holds = overtakingRight; break;
            case TavroAudioEvents::Braking: holds = braking; break;
            case TavroAudioEvents::Avoiding: holds = avoiding; break;
            case TavroAudioEvents::AvoidingLeft: holds = avoidingLeft; break;
            case TavroAudioEvents::AvoidingRight: holds = avoidingRight; break;
            case TavroAudioEvents::Backfire: holds = backfire; break;
            case TavroAudioEvents::Scratch: holds = scratching; break;
            case TavroAudioEvents::TurboBlowoff: holds = turboBlowingOff; break;
            case TavroAudioEvents::StartEngine: holds = startingEngine; break;
            case TavroAudioEvents::Crash: holds = collision; break;
            case TavroAudioEvents::Shifting: holds = shifting; break;
            case TavroAudioEvents::WinningRace: holds = raceEnded && racePosition == 1; break;
            case TavroAudioEvents::LossingRace: holds = raceEnded && racePosition != 1; break;
            case TavroAudioEvents::PlaceOnRace: holds = raceEnded && racePosition == layer.endRacePlaceNumber; break;
            case TavroAudioEvents::Nitro: holds = car && car->activateNitro; break;
            case TavroAudioEvents::shiftingUp: holds = reported && reported->shiftingUpSoundSignal; break;
            case TavroAudioEvents::shiftingDown: holds = reported && reported->shiftingDownSoundSignal; break;
            default: continue; // values outside the table do nothing
            }
            if (holds) {
                PlaySoundByEvent(layer);
            } else {
                // The end of the event gives the layer its full number of plays for the next one.
                layer.numberOfTimesPlayed = 0;
            }
        }

        if (layer.useCurves && layer.engineDependent && drivetrain) {
            // Scales the volume already on the source. With a drivetrain present, every volume
            // option above has just set it afresh, so the factor does not build up from frame to
            // frame.
            SetVolume(layer.source, source.volume() * std::clamp(Evaluate(layer.rpmVol, rpm) * Evaluate(layer.throttleVol, load), 0.0f, 1.0f));
            // Unlike the volume, the curve pitch replaces the one chosen by pitchOpt.
            source.SetPitch(std::clamp(Evaluate(layer.rpmPitch, rpm), -3.0f, 3.0f));
            // A stopped engine is silent even where the volume curves are above 0 at zero revs.
            if (rpm == 0.0f) SetVolume(layer.source, 0.0f);
        }
    }

    // These are one-frame signals, cleared after the loop so that all layers see the same values.
    // Whoever raises them must do so again for the next pass, currentCar included.
    backfire = startingEngine = braking = scratching = turboBlowingOff = collision = currentCar = false;
    if (reported) {
        reported->shiftingUpSoundSignal = false;
        reported->shiftingDownSoundSignal = false;
    }
}
