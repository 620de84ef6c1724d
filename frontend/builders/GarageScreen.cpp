#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

GarageUI& BuildGarage(engine::GameObject& canvas)
{
    return Screen<GarageUI>(canvas, "GarageUI", "Garage");
}

} // namespace frontend
