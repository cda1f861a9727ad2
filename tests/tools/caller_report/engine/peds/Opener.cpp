#include "engine/peds/Opener.h"

#include "engine/world/Crate.h"

void cOpener::Run() {
    cCrate crate;
    crate.Open();
    crate.Close();
    (void)CrateCount();
}
