#pragma once
// The probe's wait kind of the HUD elements that keep a script's handle
// themselves, "HUD element": a row for each live HUD counter's expiry
// handle ("HUD counter n: expires", called every frame the counter is
// expired) and one for the map's destination request ("the map:
// destination chosen"). Each can fire while its element lives. A counter's
// row has the counter's process as its owner and word kHudCounterWord, the
// map's word kMapDestinationWord.

#include <cstdint>

class iScriptWaitKind;

inline constexpr uint8_t kHudCounterWord = 0;
inline constexpr uint8_t kMapDestinationWord = 1;

const iScriptWaitKind& HudElementWaitKind();
