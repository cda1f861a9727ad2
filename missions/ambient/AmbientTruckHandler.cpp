#include "missions/ambient/AmbientTruckHandler.h"

void cAmbientTruckHandler::SetEnabled(bool on) { mEnabled = on ? 1 : 0; }

void cAmbientTruckHandler::Update() {}
