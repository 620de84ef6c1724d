#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

class Mixer;

// Where mixed sound goes. The SDL device pulls blocks on its own audio thread; the null
// device mixes only when the game ticks it, so headless runs and tests hear exactly the
// game time they simulate.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool IsNull() const = 0;
    // Called once a frame with the frame time; only the null device does work here.
    virtual void Tick(float deltaTime) = 0;
};

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(Mixer& mixer);

    bool IsNull() const override { return true; }
    // Mixes the frames that deltaTime covers at the mixer's rate (fractions carry over).
    void Tick(float deltaTime) override;

    // The last block mixed, interleaved stereo.
    const std::vector<float>& LastBlock() const { return lastBlock_; }
    std::uint64_t FramesMixed() const { return framesMixed_; }

private:
    Mixer& mixer_;
    double pendingFrames_ = 0.0;
    std::uint64_t framesMixed_ = 0;
    std::vector<float> lastBlock_;
};

// Opens the default SDL audio output (stereo float at the mixer's rate) feeding from the
// mixer; null when no device opens. The device closes before the handle goes away.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer);

// The SDL device unless headless; falls back to the null device, with a log line, when no
// sound output can be opened.
std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, bool headless);

} // namespace audio
