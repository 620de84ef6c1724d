#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace audio {

class Mixer;
using GroupId = std::size_t;

// How a three-dimensional source fades with distance from the listener.
enum class Rolloff {
    Logarithmic, // minDistance / distance, held beyond maxDistance
    Linear,      // full at minDistance, silent at maxDistance
};

// A sound source: one clip with volume, pitch, loop and position, routed to a mixer group.
// A move-only handle: the source lives in its mixer until the handle is destroyed, so the
// mixer must outlive every source it created. Every call is safe against the audio thread.
class AudioSource {
public:
    AudioSource() = default;
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    bool IsValid() const { return mixer_ != nullptr; }

    void SetClip(ClipPtr clip);
    ClipPtr Clip() const;
    // A clip to play straight on from the end of the current one (unless looping), with no
    // gap; it becomes the clip and the queue empties when the join happens.
    void SetNextClip(ClipPtr clip);
    ClipPtr NextClip() const;
    void SetOutput(GroupId group);
    GroupId Output() const;

    void SetVolume(float volume); // clamped to [0, 1]
    float Volume() const;
    // Playback rate: 2 plays an octave up and twice as fast; clamped to [0, 3].
    void SetPitch(float pitch);
    float Pitch() const;
    void SetLoop(bool loop);
    bool Loop() const;
    void SetMute(bool mute);
    bool Mute() const;
    void SetPan(float pan); // -1 left .. 1 right
    float Pan() const;

    // 0 plays the source flat (two-dimensional), 1 fully at its position.
    void SetSpatialBlend(float blend);
    float SpatialBlend() const;
    void SetPosition(engine::Vector3 position);
    engine::Vector3 Position() const;
    void SetDistances(float minDistance, float maxDistance);
    float MinDistance() const;
    float MaxDistance() const;
    void SetRolloff(Rolloff rolloff);
    Rolloff GetRolloff() const;

    // Play restarts the clip from its start; Pause keeps the place for UnPause.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;
    // Plays the clip once over whatever the source is playing, with the source's settings.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

    // Playback position in seconds of the clip.
    float Time() const;
    void SetTime(float seconds);

private:
    friend class Mixer;
    AudioSource(Mixer* mixer, std::uint32_t id) : mixer_(mixer), id_(id) { }

    template <typename F> void Set(F&& edit);
    template <typename T, typename F> T Get(T fallback, F&& read) const;

    Mixer* mixer_ = nullptr;
    std::uint32_t id_ = 0;
};

} // namespace audio
