#pragma once
// The front-end screens: pause menus, loading and saving, statistics,
// replays, settings, the radio, the race select, the vigilante screen, the
// laptop and the death and arrest screen, for the PDA's factory.

#include "gui/frontend/DeathArrestApp.h"
#include "gui/frontend/LaptopApp.h"
#include "gui/frontend/PauseMenuApp.h"
#include "gui/frontend/RadioApp.h"
#include "gui/frontend/RaceSelectApp.h"
#include "gui/frontend/ReplayApp.h"
#include "gui/frontend/SaveLoadApp.h"
#include "gui/frontend/SettingsApp.h"
#include "gui/frontend/VigilanteApp.h"
