#include "engine/audio/SoundManager.h"

cSoundManager& SoundManager() {
    static cSoundManager manager;
    return manager;
}

void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind) {
    manager.NoteWantedChange(level, kind);
}
