#include "script/runtime/CrateCommands.h"

// A mission that would subscribe, were it called.
void StartCrateMission() { OnCrateOpened(0); }
