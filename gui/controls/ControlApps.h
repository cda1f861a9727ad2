#pragma once
// The two control screens the app factory builds: the control layout
// editor (app 56) and the controller screen (app 57).

#include "gui/controls/AdjustableHUDApp.h"
#include "gui/controls/ControllerConfigApp.h"
