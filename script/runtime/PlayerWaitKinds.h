#pragma once
// The probe's wait kinds of the player and the pickups: "player event" (a
// row per subscriber of a player listener word, and the callback of the
// player's mini-game task, "waits for app n"), and "pickup event" (the
// collected word of a pickup's listener). A row's owner is the player or
// the pickup and its word the listener word; a mini-game row has word 255.

#include <cstdint>

class iScriptWaitKind;

inline constexpr uint8_t kMiniGameWaitWord = 255;

const iScriptWaitKind& PlayerEventWaitKind();
const iScriptWaitKind& PickupEventWaitKind();
