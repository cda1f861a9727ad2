/*
 * Forwards the radio's music calls to one installed library, gMusic, which is never null because
 * installing null falls back to gHostMusic.
 */
#include "platform/base/UserMusic.h"

namespace {

cHostUserMusic gHostMusic;
iUserMusic* gMusic = &gHostMusic;

}  // namespace

void cTestUserMusic::Play() {
    if (mCount <= 0) return;
    mPlaying = true;
    ++mPlays;
}

void SetUserMusic(iUserMusic* music) { gMusic = music != nullptr ? music : &gHostMusic; }

int32_t GetUserMusicCount() { return gMusic->Count(); }

void PlayUserMusic() { gMusic->Play(); }

bool IsUserMusicPlaying() { return gMusic->IsPlaying(); }

void PauseUserMusic() { gMusic->Pause(); }
