/*
 * Hands the slot straight to the sound manager, which does the release.
 */
#include "engine/audio/EntitySound.h"

#include "engine/audio/SoundManager.h"

void ReleaseEntitySound(uint16_t slot) { SoundManager().ReleaseEntity(slot); }
