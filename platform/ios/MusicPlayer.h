#pragma once
// The player's own music from a playlist. It comes later; until then the
// calls do nothing.

#include <string_view>

void SelectPlaylist(std::string_view name);
void PauseMusic();
void StopMusic();
