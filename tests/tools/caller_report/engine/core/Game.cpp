/*
 * Runs the opener, latches a separate barrel, and exits with 0.
 */
#include "engine/peds/Opener.h"
#include "engine/world/Barrel.h"

int main() {
    cOpener opener;
    opener.Run();
    cBarrel barrel;
    barrel.Latch();
    return 0;
}
