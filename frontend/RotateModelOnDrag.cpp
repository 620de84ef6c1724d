/*
 * Yaws a showroom turntable from two sources, an endless end-of-frame coroutine and a horizontal
 * drag, both of which go through RotateCar and so share its null and near-zero checks.
 */
#include "frontend/RotateModelOnDrag.h"

#include "platform/math/Mathf.h"
#include "platform/ui/Graphics.h"

void RotateModelOnDrag::RotateCar(float rotationAngle)
{
    if (engine::Mathf::Approximately(rotationAngle, 0.0f) || !Turntable) return;
    engine::Vector3 euler = Turntable->eulerAngles();
    euler.y += rotationAngle;
    Turntable->SetRotation(engine::Quaternion::Euler(euler));
}

void RotateModelOnDrag::EnableAutoRotation(bool enable)
{
    // The flag gates just the coroutine's step; the loop itself keeps running, so switching back
    // on needs no restart.
    AutoRotate = enable;
    if (DragAreaImage) DragAreaImage->raycastTarget = enable;
    if (Turntable) Turntable->SetRotation(engine::Quaternion::identity);
}

void RotateModelOnDrag::OnEnable() { StartCoroutine(AutoRotateAtEndOfFrames()); }

void RotateModelOnDrag::OnDrag(ui::PointerEventData& eventData) { RotateCar(eventData.delta.x * RotationSpeed); }

engine::Routine RotateModelOnDrag::AutoRotateAtEndOfFrames()
{
    // Killed with the object's deactivation; started again when it shows.
    while (true) {
        co_await engine::WaitForEndOfFrame();
        if (AutoRotate) RotateCar(AutoRotationAngle);
    }
}
