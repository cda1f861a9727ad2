#pragma once
// The HUD's own bar and counter behind a script's handle, for tests that
// read what the HUD made of a script's request.

#include "gui/hud/Counter.h"
#include "gui/hud/HudBar.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudCounterHandle.h"

inline Gui::cHudBar& Made(const HudBar& handle) { return *static_cast<Gui::cHudBar*>(handle.Get()); }
inline Gui::cCounter& Made(const HudCounter& handle) { return *static_cast<Gui::cCounter*>(handle.Get()); }
