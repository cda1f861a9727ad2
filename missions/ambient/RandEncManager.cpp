#include "missions/ambient/RandEncManager.h"

void cRandEncManager::Setup() { SetState(MVK_SCRIPT_FN(cRandEncManager::Update)); }

void cRandEncManager::Update() {}
