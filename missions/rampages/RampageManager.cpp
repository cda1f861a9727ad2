#include "missions/rampages/RampageManager.h"

void cRampageManager::Setup() { SetState(MVK_SCRIPT_FN(cRampageManager::Update)); }

void cRampageManager::Update() {}
