#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

CareerUI& BuildCareer(engine::GameObject& canvas)
{
    return Screen<CareerUI>(canvas, "CareerUI", "Career");
}

} // namespace frontend
