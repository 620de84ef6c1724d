/*
 * Forwards calls on a source handle to the state its mixer keeps under the handle's id. Setters
 * pass a lambda through Set to Mixer::Edit and getters pass one through Get to Mixer::Read, while
 * an empty handle skips the mixer altogether. Playback calls only change positions, play state and
 * voices; the sound is made later, when Mixer::Mix reads that state.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <utility>

namespace audio {

// The moved-from handle is left with a null mixer, so its destructor does not destroy the source
// that now belongs here.
AudioSource::AudioSource(AudioSource&& other) noexcept
    : mixer_(std::exchange(other.mixer_, nullptr)), id_(std::exchange(other.id_, 0))
{
}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept
{
    // Without this test a self-move would destroy the source it is meant to keep.
    if (this != &other) {
        if (mixer_ != nullptr) {
            mixer_->DestroySource(id_);
        }
        mixer_ = std::exchange(other.mixer_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

AudioSource::~AudioSource()
{
    if (mixer_ != nullptr) {
        mixer_->DestroySource(id_);
    }
}

// An empty handle reads as a default, silent source and ignores writes, like a missing
// component would.
template <typename F> void AudioSource::Set(F&& edit)
{
    if (mixer_ != nullptr) {
        mixer_->Edit(id_, std::forward<F>(edit));
    }
}

template <typename T, typename F> T AudioSource::Get(T fallback, F&& read) const
{
    if (mixer_ == nullptr) {
        return fallback;
    }
    return mixer_->Read(id_, [&](const Mixer::SourceState& s) -> T { return read(s); });
}

void AudioSource::SetClip(ClipPtr clip)
{
    // Only the clip and its position change: a playing source carries on with the new clip from
    // its start, and a queued clip stays queued.
    Set([&](Mixer::SourceState& s) {
        s.main.clip = std::move(clip);
        s.main.position = 0.0;
    });
}
ClipPtr AudioSource::Clip() const
{
    return Get<ClipPtr>(nullptr, [&](const Mixer::SourceState& s) { return s.main.clip; });
}

void AudioSource::SetNextClip(ClipPtr clip)
{
    Set([&](Mixer::SourceState& s) { s.next = std::move(clip); });
}
ClipPtr AudioSource::NextClip() const
{
    return Get<ClipPtr>(nullptr, [&](const Mixer::SourceState& s) { return s.next; });
}

void AudioSource::SetOutput(GroupId group)
{
    // A group id the mixer does not have falls back to the master group, because Mix indexes
    // groups_ by output without a check.
    Set([&](Mixer::SourceState& s) { s.output = group < mixer_->groups_.size() ? group : kMasterGroup; });
}
GroupId AudioSource::Output() const
{
    return Get<GroupId>(kMasterGroup, [&](const Mixer::SourceState& s) { return s.output; });
}

void AudioSource::SetVolume(float volume)
{
    Set([&](Mixer::SourceState& s) { s.volume = std::clamp(volume, 0.0f, 1.0f); });
}
float AudioSource::Volume() const
{
    return Get<float>(0.0f, [&](const Mixer::SourceState& s) { return s.volume; });
}

void AudioSource::SetPitch(float pitch)
{
    // At pitch 0 a voice stops advancing but does not end, so the source still counts as playing.
    Set([&](Mixer::SourceState& s) { s.pitch = std::clamp(pitch, 0.0f, 3.0f); });
}
float AudioSource::Pitch() const
{
    return Get<float>(1.0f, [&](const Mixer::SourceState& s) { return s.pitch; });
}

void AudioSource::SetLoop(bool loop)
{
    Set([&](Mixer::SourceState& s) { s.loop = loop; });
}
bool AudioSource::Loop() const
{
    return Get<bool>(false, [&](const Mixer::SourceState& s) { return s.loop; });
}

void AudioSource::SetMute(bool mute)
{
    Set([&](Mixer::SourceState& s) { s.mute = mute; });
}
bool AudioSource::Mute() const
{
    return Get<bool>(false, [&](const Mixer::SourceState& s) { return s.mute; });
}

void AudioSource::SetPan(float pan)
{
    Set([&](Mixer::SourceState& s) { s.pan = std::clamp(pan, -1.0f, 1.0f); });
}
float AudioSource::Pan() const
{
    return Get<float>(0.0f, [&](const Mixer::SourceState& s) { return s.pan; });
}

void AudioSource::SetSpatialBlend(float blend)
{
    Set([&](Mixer::SourceState& s) { s.spatialBlend = std::clamp(blend, 0.0f, 1.0f); });
}
float AudioSource::SpatialBlend() const
{
    return Get<float>(0.0f, [&](const Mixer::SourceState& s) { return s.spatialBlend; });
}

void AudioSource::SetPosition(engine::Vector3 position)
{
    Set([&](Mixer::SourceState& s) { s.position = position; });
}
engine::Vector3 AudioSource::Position() const
{
    return Get<engine::Vector3>(engine::Vector3(), [&](const Mixer::SourceState& s) { return s.position; });
}

void AudioSource::SetDistances(float minDistance, float maxDistance)
{
    // The order matters, as the maximum is held to the already clamped minimum: (5, 2) is stored
    // as 5 and 5, (-1, 10) as 0 and 10.
    Set([&](Mixer::SourceState& s) {
        s.minDistance = std::max(minDistance, 0.0f);
        s.maxDistance = std::max(maxDistance, s.minDistance);
    });
}
float AudioSource::MinDistance() const
{
    return Get<float>(1.0f, [&](const Mixer::SourceState& s) { return s.minDistance; });
}
float AudioSource::MaxDistance() const
{
    return Get<float>(500.0f, [&](const Mixer::SourceState& s) { return s.maxDistance; });
}

void AudioSource::SetRolloff(Rolloff rolloff)
{
    Set([&](Mixer::SourceState& s) { s.rolloff = rolloff; });
}
Rolloff AudioSource::GetRolloff() const
{
    return Get<Rolloff>(Rolloff::Logarithmic, [&](const Mixer::SourceState& s) { return s.rolloff; });
}

void AudioSource::Play()
{
    // Also restarts a paused source. With no clip the state still becomes Playing, so a clip set
    // later sounds from the next mix, though IsPlaying reports false until it is set.
    Set([&](Mixer::SourceState& s) {
        s.main.position = 0.0;
        s.state = Mixer::PlayState::Playing;
    });
}

void AudioSource::Stop()
{
    // The clip itself stays set, so Play can start it again; the queued clip and running one-shots
    // are dropped.
    Set([&](Mixer::SourceState& s) {
        s.main.position = 0.0;
        s.state = Mixer::PlayState::Stopped;
        s.next = nullptr;
        s.oneShots.clear();
    });
}

void AudioSource::Pause()
{
    Set([&](Mixer::SourceState& s) {
        // A stopped source must not become Paused, or UnPause would start it.
        if (s.state == Mixer::PlayState::Playing) {
            s.state = Mixer::PlayState::Paused;
        };
    });
}

void AudioSource::UnPause()
{
    Set([&](Mixer::SourceState& s) {
        if (s.state == Mixer::PlayState::Paused) {
            s.state = Mixer::PlayState::Playing;
        };
    });
}

bool AudioSource::IsPlaying() const
{
    return Get<bool>(false, [&](const Mixer::SourceState& s) {
        // One-shots do not count here, and a clip that runs out reads as playing until Mix marks
        // the source Stopped.
        return s.state == Mixer::PlayState::Playing && s.main.clip != nullptr;
    });
}

bool AudioSource::IsPaused() const
{
    return Get<bool>(false, [&](const Mixer::SourceState& s) { return s.state == Mixer::PlayState::Paused; });
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale)
{
    if (!clip) {
        return;
    }
    Set([&](Mixer::SourceState& s) {
        // The play state is untouched, so a one-shot sounds on a stopped source and waits on a
        // paused one. The scale has no upper limit: 2 doubles the level.
        s.oneShots.push_back(Mixer::Voice{std::move(clip), 0.0, std::max(volumeScale, 0.0f)});
    });
}

float AudioSource::Time() const
{
    return Get<float>(0.0f, [&](const Mixer::SourceState& s) {
        return s.main.clip ? static_cast<float>(s.main.position / s.main.clip->sampleRate) : 0.0f;
    });
}

void AudioSource::SetTime(float seconds)
{
    Set([&](Mixer::SourceState& s) {
        if (s.main.clip) {
            const double frames = static_cast<double>(s.main.clip->Frames());
            // A time past the end is held at the frame count, where the next mix of a playing
            // source loops, joins the queued clip or stops.
            s.main.position = std::clamp(static_cast<double>(seconds) * s.main.clip->sampleRate, 0.0, frames);
        };
    });
}

} // namespace audio
