#pragma once
// What the player, the weapon select and the screens ask of the HUD beyond
// its overlay.

#include <cstdint>

// Set by the weapon select and the map screen while they want touches;
// while set, the keys do not stand in for the touch controls.
bool IsKeyboardPadBlocked();
void SetKeyboardPadBlocked(bool blocked);

// What the player asks of the HUD. The displays themselves come with the HUD
// screen; until then the HUD keeps what it was told.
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
