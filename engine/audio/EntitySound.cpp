#include "engine/audio/EntitySound.h"

// No sound manager plays entity sounds yet, so a slot holds nothing to free.
void ReleaseEntitySound(uint16_t) {}
