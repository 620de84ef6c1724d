#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

StatisticsUI& BuildStatistics(engine::GameObject& canvas)
{
    return Screen<StatisticsUI>(canvas, "StatisticsUI", "Driver Statistics");
}

} // namespace frontend
