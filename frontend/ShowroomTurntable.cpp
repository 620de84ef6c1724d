/*
 * Finds the current screen through UIManager, casts it to its concrete type to reach its
 * turntable, and passes the angle to RotateCar.
 */
#include "frontend/ShowroomTurntable.h"

#include "frontend/GarageUI.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/StoreUI.h"
#include "shell/UIManager.h"

namespace showroomturntable {

void TurnCurrentScreensCar(float degrees)
{
    UIManager* screens = UIManager::Instance();
    if (!screens) return;
    RotateModelOnDrag* turntable = nullptr;
    switch (screens->CurrentUIScreen()) {
    case UIManager::UIScreen::GarageScreen:
        // A missing screen or one of another type makes the cast null; turntable then stays null
        // and the turn is dropped.
        if (auto* garage = dynamic_cast<GarageUI*>(screens->GarageUIInstance.get())) turntable = garage->CarRotationOnDrag.get();
        break;
    case UIManager::UIScreen::Store:
        if (auto* store = dynamic_cast<StoreUI*>(screens->StoreUIInstance.get())) turntable = store->CarRotationOnDrag.get();
        break;
    default: break;
    }
    if (turntable) turntable->RotateCar(degrees);
}

} // namespace showroomturntable
