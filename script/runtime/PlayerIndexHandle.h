#pragma once
// The handle through which the camera, fade and input-lock commands name a
// player: a pointer to a static slot that holds the player's number. The
// commands read the number through it and take the player from the player
// table, so a handle stays good while players come and go.

#include <cstdint>

class cPlayer;

struct PlayerIndexHandle {
    const int32_t* slot = nullptr;

    // Null for an empty handle or a number with no player.
    cPlayer* Player() const;
    int32_t Index() const { return slot != nullptr ? *slot : -1; }
};

// Writes n into slot n of the table and answers the slot; numbers outside
// the table answer an empty handle.
PlayerIndexHandle GetPlayer(int32_t n);
