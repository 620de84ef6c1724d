#pragma once

#include "shell/screens/MenuScreens.h"

class RaceSetupUI : public RaceSetupScreen {};
