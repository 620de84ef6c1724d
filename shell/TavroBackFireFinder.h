#pragma once

// A marker without behaviour: the racing package's car visual effects put a backfire effect at
// each of these among a car's children (its exhaust points).

#include "platform/engine/Engine.h"

class TavroBackFireFinder : public engine::Behaviour {};
