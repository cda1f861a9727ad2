#pragma once
// What the rampage and shop games share with the rest of the game: the
// block on the HUD's weapon wheel that their games raise while they run.
// The games themselves come later; until then nothing raises it.

// While set the weapon wheel takes no weapon pick.
bool IsWeaponSelectBlocked();
void SetWeaponSelectBlocked(bool blocked);
