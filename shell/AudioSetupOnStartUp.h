#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

#include <functional>
#include <memory>

// Sets a start-up level for the effect and music channels on the scene that holds it.
class AudioSetupOnStartUp : public engine::MonoBehaviour {
public:
    std::function<float(float)> AudioCurve = [](float t) { return t; };
    std::shared_ptr<audio::AudioSystem> AudioMixerInstance;

    void Start() override;
};
