#pragma once
// The HUD's two text elements and the layout that stacks them: the
// objective text above the help text. Built on first use (the script HUD
// text module builds them at program start) and destroyed at exit.

#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/ObjectiveText.h"

Gui::cObjectiveText& TheObjectiveText();
Gui::cHelpText_DynamicHudElement& TheHelpText();
