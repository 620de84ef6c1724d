#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

CareerScreen& BuildCareer(engine::GameObject& canvas)
{
    return Screen<CareerScreen>(canvas, "CareerUI", "Career");
}

} // namespace screens
