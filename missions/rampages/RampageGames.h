#pragma once
// What the rampage and shop games share with the rest of the game: the
// block on the HUD's weapon wheel, which the rampage manager raises while a
// rampage starts and runs.

// While set the weapon wheel takes no weapon pick.
bool IsWeaponSelectBlocked();
void SetWeaponSelectBlocked(bool blocked);
