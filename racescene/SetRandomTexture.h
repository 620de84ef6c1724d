#pragma once

// One pooled mud splat of the player's screen: an image on its rectangle. The screen manager
// owns the pool, places the splats and gives each its picture.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <string>

class SetRandomTexture : public engine::Behaviour {
public:
    engine::Ref<ui::Image> ImageRef;
    engine::Ref<ui::RectTransform> RectTransformRef;

    void SetDecalSprite(const std::string& decalSprite)
    {
        if (ImageRef) ImageRef->sprite = decalSprite;
    }
};
