#pragma once

// Turns a showroom turntable: by itself at the end of every frame while auto-rotation is on, and
// by a horizontal drag over its picture. It sits on the picture that receives the drag.

#include "platform/engine/Engine.h"
#include "platform/ui/PointerEvents.h"

namespace ui {
class RawImage;
}

class RotateModelOnDrag : public engine::MonoBehaviour, public ui::IDragHandler {
public:
    bool AutoRotate = false;
    float RotationSpeed = -0.5f;     // degrees per pixel of drag
    float AutoRotationAngle = -0.5f; // degrees per frame
    engine::Ref<ui::RawImage> DragAreaImage;
    // What turns: the turntable the car stands on (scene data).
    engine::Ref<engine::Transform> Turntable;

    // Adds the angle in degrees to the turntable's yaw; nothing for an angle of about 0.
    void RotateCar(float rotationAngle);
    // Auto-rotation on or off; the drag area takes touches only while on; the turntable faces
    // forward again.
    void EnableAutoRotation(bool enable);

    void OnEnable() override;
    void OnDrag(ui::PointerEventData& eventData) override;

private:
    engine::Routine AutoRotateAtEndOfFrames();
};
