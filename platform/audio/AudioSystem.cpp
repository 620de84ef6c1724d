/*
 * Updates the library before ticking the device, so a null device mixes with the library's changes
 * for that frame.
 */
#include "platform/audio/AudioSystem.h"

namespace audio {

AudioSystem::AudioSystem(bool headless, std::uint32_t seed, int sampleRate)
    : mixer_(sampleRate), library_(mixer_, seed), device_(OpenAudioDevice(mixer_, headless))
{
}

void AudioSystem::Update(float deltaTime)
{
    library_.Update(deltaTime);
    device_->Tick(deltaTime);
}

} // namespace audio
