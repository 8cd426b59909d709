#pragma once
// The widget layer's part of the registry's defaults (outside/components.h). The core has no
// widget; the layer above it adds the defaults that are widgets (the error display, the boxes)
// when it is loaded (widgets/widget_components.cpp).
#include "outside/components.h"

#include <functional>

// `add` fills in the members that are widgets, now and at every restoreDefaultComponents().
// Called once, when the widget layer is loaded.
void addWidgetDefaults(std::function<void(ComponentFactories&)> add);
