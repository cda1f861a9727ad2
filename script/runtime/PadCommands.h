#pragma once
// The script commands of the pad: a pad handle per player, the test of
// its buttons and the subscriptions to the player's pad action words. The
// handle has the player handle's form (a pointer to a static slot holding
// the player's number), from a table of its own.

#include <cstdint>

class cPlayer;
struct sCallbackHandle;

struct PadIndexHandle {
    const int32_t* slot = nullptr;

    // Null for an empty handle or a number with no player.
    cPlayer* Player() const;
    int32_t Index() const { return slot != nullptr ? *slot : -1; }
};

// Writes n into slot n of the pad table and answers the slot; a number
// outside the table answers an empty handle.
PadIndexHandle GetPad(int32_t n);

// Some button of the mask is down in the player's control state (the held
// buttons that a control reset has not taken back); false without the
// player.
bool IsPadButtonDown(const PadIndexHandle& pad, uint32_t mask);
// The action (0-43) is held on the player's pad; false without the player.
bool IsPadActionHeld(const PadIndexHandle& pad, int32_t action);
// A game controller is connected and in use.
bool IsGameControllerConnected();

// The callback on the player's word of the action (0-43): OnPadAction in
// every frame the action is active, OnPadButton when its buttons were just
// pressed, OnPadButtonReleased when they were just released. False, and
// nothing subscribed, for an action outside 0-43, an empty handle or a
// number with no player.
bool OnPadAction(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback);
bool OnPadButton(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback);
bool OnPadButtonReleased(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback);
