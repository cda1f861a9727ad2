#include "engine/peds/PedInfo.h"

bool cPedInfo::Load() {
    sLoaded = true;
    return true;
}

void cPedInfo::Free() { sLoaded = false; }
