/*
 * Builds the driver statistics screen: the common frame and its title, hidden until it is
 * activated.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

StatisticsUI& BuildStatistics(engine::GameObject& canvas)
{
    return Screen<StatisticsUI>(canvas, "StatisticsUI", "Driver Statistics");
}

} // namespace screens
