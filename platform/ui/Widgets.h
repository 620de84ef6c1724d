#pragma once

// The retained widgets. Each is a component on an engine object that also carries a
// RectTransform; screens are trees of such objects under a Canvas. Visibility is the objects'
// active flags; interaction goes through the EventSystem (pointer, selection, navigation) or
// the test driver, which acts by path as a player would.

#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
