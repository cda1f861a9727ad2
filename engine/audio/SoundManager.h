#pragma once
// The sound manager. No audio engine plays through it yet; the wanted-level
// change sounds asked of it are kept so callers can be checked.

#include <cstdint>

class cSoundManager {
public:
    struct sWantedChange {
        int32_t level = 0;
        int32_t kind = 0;
    };

    void NoteWantedChange(int32_t level, int32_t kind) {
        mLastWantedChange = {level, kind};
        ++mWantedChanges;
    }
    const sWantedChange& LastWantedChange() const { return mLastWantedChange; }
    uint32_t WantedChangeCount() const { return mWantedChanges; }

private:
    sWantedChange mLastWantedChange;
    uint32_t mWantedChanges = 0;
};

// The one sound manager.
cSoundManager& SoundManager();

// The sound of a wanted-level change to level; kind as the caller chooses it.
void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind);
