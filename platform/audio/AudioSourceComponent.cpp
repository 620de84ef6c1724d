/*
 * Keeps a component's sound settings in its own fields and mirrors them into an AudioSource, whose
 * setters do nothing while it has no mixer. SetOutput creates the source and Push replays the
 * stored settings into it, so settings and Play may come before the output. IsPlaying asks the
 * source when there is one and otherwise estimates from the time of the last Play.
 */
#include "platform/audio/AudioSourceComponent.h"

#include "platform/audio/Mixer.h"

#include <algorithm>

namespace audio {

void AudioSourceComponent::SetClip(ClipPtr clip)
{
    clip_ = std::move(clip);
    source_.SetClip(clip_);
}

void AudioSourceComponent::SetLoop(bool loop)
{
    loop_ = loop;
    source_.SetLoop(loop);
}

void AudioSourceComponent::SetVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    source_.SetVolume(volume_);
}

void AudioSourceComponent::SetPitch(float pitch)
{
    pitch_ = std::clamp(pitch, 0.0f, 3.0f);
    source_.SetPitch(pitch_);
}

void AudioSourceComponent::SetMute(bool mute)
{
    mute_ = mute;
    source_.SetMute(mute);
}

void AudioSourceComponent::SetPanStereo(float pan)
{
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    source_.SetPan(pan_);
}

void AudioSourceComponent::SetSpatialBlend(float blend)
{
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    source_.SetSpatialBlend(spatialBlend_);
}

void AudioSourceComponent::SetDistances(float minDistance, float maxDistance)
{
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    source_.SetDistances(minDistance, maxDistance);
}

void AudioSourceComponent::SetRolloff(Rolloff rolloff)
{
    rolloff_ = rolloff;
    source_.SetRolloff(rolloff);
}

void AudioSourceComponent::Play()
{
    playing_ = clip_ != nullptr;
    playStarted_ = engine::Time::time();
    source_.Play();
}

void AudioSourceComponent::Stop()
{
    playing_ = false;
    source_.Stop();
}

void AudioSourceComponent::PlayOneShot(const ClipPtr& clip, float volumeScale)
{
    if (!clip) return;
    ++oneShots_;
    source_.PlayOneShot(clip, volumeScale);
}

bool AudioSourceComponent::IsPlaying() const
{
    if (source_.IsValid()) return source_.IsPlaying();
    // playing_ stays set when a clip runs out, so elapsed time decides: a 3 s clip at pitch 1.5
    // counts for 2 s, and the 0.01 floor avoids a division by zero at pitch 0.
    if (!playing_ || !clip_) return false;
    // Without an output a clip that does not loop counts as played out after its length.
    return loop_ || engine::Time::time() - playStarted_ < clip_->Length() / std::max(pitch_, 0.01f);
}

void AudioSourceComponent::SetOutput(std::shared_ptr<Mixer> mixer, GroupId group)
{
    group_ = group;
    if (!mixer) return;
    if (mixer != mixer_) {
        // Read first, because IsPlaying asks the source that is replaced below. The clip then
        // restarts from its beginning on the new mixer.
        const bool wasPlaying = IsPlaying();
        // The old source must go while its mixer is alive, since replacing mixer_ may release the
        // last reference to that mixer.
        source_ = AudioSource();
        mixer_ = std::move(mixer);
        source_ = mixer_->CreateSource(group);
        Push();
        if (wasPlaying) source_.Play();
    }
    source_.SetOutput(group);
}

void AudioSourceComponent::Push()
{
    source_.SetClip(clip_);
    source_.SetLoop(loop_);
    source_.SetVolume(volume_);
    source_.SetPitch(pitch_);
    source_.SetMute(mute_);
    source_.SetPan(pan_);
    source_.SetSpatialBlend(spatialBlend_);
    source_.SetDistances(minDistance_, maxDistance_);
    source_.SetRolloff(rolloff_);
    source_.SetPosition(transform().position());
}

void AudioSourceComponent::OnEnable()
{
    // OnDisable clears playing_ through Stop, so disabling and enabling again restarts the clip,
    // while one already started by Play is left alone.
    if (playOnAwake && clip_ && !playing_) Play();
}

void AudioSourceComponent::OnDisable()
{
    Stop();
}

void AudioSourceComponent::LateUpdate()
{
    if (spatialBlend_ > 0.0f && source_.IsValid()) source_.SetPosition(transform().position());
}

} // namespace audio
