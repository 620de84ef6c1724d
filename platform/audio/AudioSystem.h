#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"

#include <cstdint>
#include <memory>

namespace audio {

// The one mixer of the game with its audio-event library and output device, owned by the
// game's audio manager. Update is the per-frame hook: fades, playlist hand-over, and (for the
// null device) mixing the frame's worth of sound.
class AudioSystem {
public:
    explicit AudioSystem(bool headless, std::uint32_t seed = 0, int sampleRate = 44100);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& GetMixer() { return mixer_; }
    SoundLibrary& Library() { return library_; }
    AudioDevice& Device() { return *device_; }

    void Update(float deltaTime);

private:
    // Declaration order is teardown order reversed: the device stops pulling before the
    // library's sources and the mixer go.
    Mixer mixer_;
    SoundLibrary library_;
    std::unique_ptr<AudioDevice> device_;
};

} // namespace audio
