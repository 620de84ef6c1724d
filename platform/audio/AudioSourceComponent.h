#pragma once

// A sound source on a game object. It keeps its own settings (clip, volume, pitch, loop, mute,
// pan, spatial blend, distances, roll-off) and play state, and plays them into a mixer group
// once it has an output (SetOutput); until then it is silent but reads back what it was told.
// A three-dimensional source (spatial blend above 0) follows its object's position each frame.
//
//     auto& engineSound = engine::GameObject::Create("audioEngine", &car.transform())
//                             .AddComponent<audio::AudioSourceComponent>();
//     engineSound.SetClip(clip); engineSound.loop = true; engineSound.Play();
//     engineSound.SetOutput(mixer, vehicleGroup);   // the mixer stays alive while routed

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

#include <memory>

namespace audio {

class AudioSourceComponent : public engine::Behaviour {
public:
    // Carried for the set-up; our mixer has no doppler, priorities, effects or spread.
    bool playOnAwake = true;
    float dopplerLevel = 1.0f;
    int priority = 128;
    bool bypassEffects = false;
    float spread = 0.0f;

    void SetClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }
    void SetLoop(bool loop);
    bool loop() const { return loop_; }
    void SetVolume(float volume); // clamped to 0..1
    float volume() const { return volume_; }
    void SetPitch(float pitch); // clamped to 0..3, as the mixer plays it
    float pitch() const { return pitch_; }
    void SetMute(bool mute);
    bool mute() const { return mute_; }
    void SetPanStereo(float pan); // -1 left .. 1 right
    float panStereo() const { return pan_; }
    void SetSpatialBlend(float blend); // 0 flat, 1 fully at the object's position
    float spatialBlend() const { return spatialBlend_; }
    void SetDistances(float minDistance, float maxDistance);
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    void SetRolloff(Rolloff rolloff);
    Rolloff rolloffMode() const { return rolloff_; }

    void Play();
    void Stop();
    // The clip once over whatever plays, at the source's volume times scale.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    bool IsPlaying() const;
    // One-shots started on this source since its creation (a silent source counts them too).
    int oneShotCount() const { return oneShots_; }

    void SetOutput(std::shared_ptr<Mixer> mixer, GroupId group);
    bool HasOutput() const { return source_.IsValid(); }
    GroupId output() const { return group_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Push();

    ClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    float pan_ = 0.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    Rolloff rolloff_ = Rolloff::Logarithmic;
    bool playing_ = false;
    float playStarted_ = 0.0f;
    int oneShots_ = 0;
    GroupId group_ = kMasterGroup;
    // Declared after the mixer pointer so that the source goes first.
    std::shared_ptr<Mixer> mixer_;
    AudioSource source_;
};

} // namespace audio
