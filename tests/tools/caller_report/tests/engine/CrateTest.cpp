/*
 * Calls crate functions directly and checks none of their results.
 */
#include "engine/world/Crate.h"

void CrateTest() {
    cCrate crate;
    (void)crate.LidAngle();
    ResetCrates();
    crate.Smash();
}
