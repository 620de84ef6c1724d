#pragma once

// The visible car: a simple but recognisable model per car class (body panels, cabin, spoiler,
// number panels and wheels), painted part by part from a skin's colours, and the car's camera
// mounts ("ExteriorNear", "ExteriorFar", "Hood", "Interior", ...) that the chase camera follows.
// The model sits on the vehicle physics' car: the body parts under the child "Model", a wheel on
// each wheel's "Visual".

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferences.h"
#include "platform/math/Color.h"

#include <string_view>

namespace engine {
class GameObject;
}

// The painted parts, one renderer each under "Model"; the names are the skin's colour fields.
inline constexpr std::string_view kCarPaintParts[] = {"Hood", "Roof", "Body", "Nose", "WheelCover",
                                                      "Deck", "Wing", "Skirt", "Number"};

// Builds the model of a class and the camera mounts onto a car built by the vehicle physics.
void BuildCarModel(engine::GameObject& car, GameConstants::CarTypes carType);

// Paints every part from the skin's colours ("#RRGGBB"; an empty or unreadable text paints white)
// and shows the skin's number on the number panels.
void PaintCarModel(engine::GameObject& car, const PlayerPreferences::CarData::SkinData& skin);

// A computer driver's paint: one of a fixed set of liveries, chosen by index, with that number.
PlayerPreferences::CarData::SkinData ComputerCarSkin(GameConstants::CarTypes carType, int index, std::string number);

// "#RRGGBB" or "#RRGGBBAA" (the hash optional); white for anything else.
engine::Color SkinColour(std::string_view hex);

// Registers "Cars/<class>" and "Cars/<class>AI" as the race cars with their model on top
// (again after an engine reset).
void RegisterCarModelTemplates();
