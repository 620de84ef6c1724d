#pragma once

// The car look's render resources: the application's (set at boot) when it runs, these
// defaults in a race without it (the race command, tests).

#include "racescene/visuals/CarShaders.h"

#include <string>

struct CarLookResources {
    std::string KVDDirtShader{carshaders::Dirt};
    std::string KVDDirtWithCustomSkinShader{carshaders::DirtWithCustomSkin};
    std::string OutlineShader = "Outline";
    std::string TMP_FontAsset1 = "Fonts/CarNumbers1";
    std::string TMP_FontAsset2 = "Fonts/CarNumbers2";
    std::string CustomSkinMaskModified = "CustomSkinMasks/Modified";
    std::string CustomSkinMaskLateModel = "CustomSkinMasks/LateModel";
    std::string CustomSkinMaskStreetStock = "CustomSkinMasks/StreetStock";

    static CarLookResources Current();
};
