/*
 * Drives Mixer::Mix from one of two clocks: SDL's callback asking for blocks, or a per-frame Tick
 * that turns elapsed time into a frame count. Opening tries SDL first unless headless, and a
 * failure there returns null, which makes OpenAudioDevice build the ticking device instead. Both
 * paths keep only a plain reference or pointer to the mixer, so it must outlive the device.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

#include <SDL.h>

#include <cmath>
#include <span>

namespace audio {

NullAudioDevice::NullAudioDevice(Mixer& mixer) : mixer_(mixer)
{
}

void NullAudioDevice::Tick(float deltaTime)
{
    if (deltaTime <= 0.0f) {
        return;
    }
    // At 44100 Hz a tick of 1/64 s is 689.0625 frames: 689 are mixed and 0.0625 waits, so every
    // sixteenth such tick mixes 690.
    pendingFrames_ += static_cast<double>(deltaTime) * mixer_.SampleRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    const auto frames = static_cast<std::size_t>(whole);
    if (frames == 0) {
        return;
    }
    lastBlock_.resize(frames * Mixer::kChannels);
    mixer_.Mix(lastBlock_);
    framesMixed_ += frames;
}

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(SDL_AudioDeviceID device) : device_(device) { }
    ~SdlAudioDevice() override
    {
        // Closing first ends the callbacks into the mixer; the quit then balances the
        // SDL_InitSubSystem call in OpenSdlAudioDevice.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsNull() const override { return false; }
    void Tick(float) override { }

    // SDL opens devices paused, so no callback runs until this call.
    void Start() { SDL_PauseAudioDevice(device_, 0); }

    // Runs on SDL's audio thread; the mixer's own lock guards everything it touches.
    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto& mixer = *static_cast<Mixer*>(userdata);
        // length is in bytes: 1024 stereo float frames arrive as 8192 bytes and become 2048
        // floats.
        std::span<float> out(
            reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
        mixer.Mix(out);
    }

private:
    SDL_AudioDeviceID device_;
};

} // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning("Audio output unavailable ({0}); using the null audio device", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::kChannels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants behind this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        engine::Log::Warning("Audio output unavailable ({0}); using the null audio device", SDL_GetError());
        // No device object exists yet to undo the init in its destructor, so it is undone here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto opened = std::make_unique<SdlAudioDevice>(device);
    opened->Start();
    engine::Log::Message("Audio output opened: {0} Hz, {1} channels", obtained.freq, obtained.channels);
    return opened;
}

std::unique_ptr<AudioDevice> OpenAudioDevice(Mixer& mixer, bool headless)
{
    if (!headless) {
        if (auto device = OpenSdlAudioDevice(mixer)) {
            return device;
        }
    }
    return std::make_unique<NullAudioDevice>(mixer);
}

} // namespace audio
