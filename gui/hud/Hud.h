#pragma once
// The HUD's per-frame updates: the full one for the current player while the
// world runs, the reduced one while the game is paused or shows a menu.
// Both keep the HUD overlay's saving display in step with the save manager,
// since a save from the pause menu happens while the game is paused.

#include <cstdint>

void UpdateHudPaused();
void UpdateHud(int32_t player);

struct sHudUpdateCounts {
    uint32_t pausedUpdates = 0;
    uint32_t updates = 0;
    int32_t lastPlayer = -1;
};
const sHudUpdateCounts& HudUpdateCounts();

// Set by the weapon select and the map screen while they want touches;
// while set, the keys do not stand in for the touch controls.
bool IsKeyboardPadBlocked();
void SetKeyboardPadBlocked(bool blocked);

// What the player asks of the HUD. The displays themselves come with the HUD
// screen; until then the HUD keeps what it was told.
// The armour display, switched on the first time the current player gains
// armour; nothing switches it off.
void ShowArmour();
bool IsArmourShown();
// The HUD comes back after a respawn: the overlay is shown again.
void ShowHud();
uint32_t HudShowRequests();
// The notice that the current player took a vehicle the police care about.
void ShowVehicleTheftNotice();
uint32_t VehicleTheftNotices();
// The HUD marker's flag: while it is up, the player's listener hears the
// marker's pad action (action 19) as just pressed.
bool IsHudMarkerFlagUp();
void SetHudMarkerFlag(bool up);

// The HUD's message record: the message a screen leaves on the HUD. When
// the app task of a mini-game or other screen of id 52 and above closes
// it, the record is flagged for removal; the HUD's message display, which
// comes with the HUD screen, takes the message down and clears the flag.
void FlagHudMessageForRemoval();
bool IsHudMessageFlaggedForRemoval();
void ClearHudMessageRemovalFlag();

// The player vehicle's feat messages show only while this is on; on from
// the start, and switched by the HUD screen as it starts and closes.
bool IsFeatDisplayEnabled();
void SetFeatDisplayEnabled(bool on);
