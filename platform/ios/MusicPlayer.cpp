/*
 * Each call returns at once; the playlist name is ignored.
 */
#include "platform/ios/MusicPlayer.h"

void SelectPlaylist(std::string_view) {}

void PauseMusic() {}

void StopMusic() {}
