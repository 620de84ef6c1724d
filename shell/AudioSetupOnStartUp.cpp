#include "shell/AudioSetupOnStartUp.h"

#include "shell/AudioManager.h"

void AudioSetupOnStartUp::Start()
{
    if (!AudioMixerInstance) {
        return;
    }
    // The level of the setting 50 through this component's own curve, with a 0 dB top.
    const float level = AudioManager::VolumeToDecibels(AudioCurve, 50.0f, 0.0f);
    AudioMixerInstance->GetMixer().SetFloat("SFX", level);
    AudioMixerInstance->GetMixer().SetFloat("Music", level);
}
