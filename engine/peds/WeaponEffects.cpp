#include "engine/peds/WeaponEffects.h"

void ResetWeaponEffects() {}
void UpdateWeaponEffects() {}
void DrawTracers() {}
void DrawMuzzleFlashes() {}
