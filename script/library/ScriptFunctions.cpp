#include "script/library/ScriptFunctions.h"

void CreateMarker3DAt(Marker&, const sFixedVector&, int32_t, uint8_t, int32_t, int32_t) {}

bool SetPedWeaponStats(const Ped&, int32_t) { return false; }
