/*
 * Paints the cars that carry a computer-driver controller, once, when the scene object starts; a
 * car added later is not painted here. Both branches take the car class from the same race
 * setting.
 */
#include "racescene/visuals/RaceCarPainter.h"

#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "racescene/PlayerAPI.h"
#include "racescene/visuals/CarModel.h"

namespace {

// The player's class, as the race configuration names it.
GameConstants::CarTypes PlayerCarType()
{
    // Missing settings or a name that matches no class both fall through to the default below.
    if (const TavroLevelLoadVariables* settings = TavroLevelLoadVariables::Instance()) {
        if (const auto type = zorvex::EnumFromName<GameConstants::CarTypes>(settings->selectedCar)) return *type;
    }
    return GameConstants::CarTypes::SuperLateModel;
}

PlayerPreferences::CarData::SkinData StoredSkin(GameConstants::CarTypes type)
{
    // Stands in when there is no manager, so the pointer below is never null.
    PlayerPreferences defaults;
    const PlayerPreferences* prefs = &defaults;
    if (PlayerPreferencesManager* manager = PlayerPreferencesManager::Instance()) prefs = &manager->Prefs;
    for (const auto& skin : prefs->Cars.CarTypeSkin) {
        if (skin && skin->CarType == type) return *skin;
    }
    return PlayerPreferences::CarData::SkinData{};
}

} // namespace

void RaceCarPainter::Start()
{
    int computer = 0;
    for (TavroCarControllerAI* car : engine::FindObjectsOfType<TavroCarControllerAI>()) {
        engine::GameObject& object = car->gameObject();
        // The local player's car, also while the computer drives it.
        if (object.GetComponent<PlayerAPI>()) {
            PlayerPreferences::CarData::SkinData skin = StoredSkin(PlayerCarType());
            // A number given to the controller wins over the stored one; an empty one leaves the
            // skin's.
            if (!car->carNumber.empty()) skin.CarNumberStr = car->carNumber;
            PaintCarModel(object, skin);
        } else {
            // The index advances only for computer cars, so the player's car uses up no livery.
            PaintCarModel(object, ComputerCarSkin(PlayerCarType(), computer++, car->carNumber));
        }
    }
}
