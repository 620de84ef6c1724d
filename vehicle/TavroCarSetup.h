#pragma once

// Three car set-up values a car template may carry; nothing reads them while a race runs.

#include "platform/engine/Engine.h"

#include <memory>
#include <vector>

namespace render {
class Texture;
}

class TavroCarSetup : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<render::Texture>> logos;
    bool individualTireSettings = false;
    int selection = 0;
};
