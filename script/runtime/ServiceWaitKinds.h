#pragma once
// The probe's wait kinds of the engine services that keep a script's
// handle themselves. The engine knows nothing of the probe; each kind reads
// what its service shows of the handles it holds:
// - "models loaded": the subscribers of the vehicle models' loaded event,
//   posted in every frame in which nothing is on its way;
// - "real-time timer": the game's one wall-clock timer;
// - "trade": the deal's and the storage screen's end handles (row word
//   kTradeDealWord or kTradeStorageWord);
// - "pickup container": a pickup's handle fired when its container opens
//   (owner the pickup);
// - "garage door": a garage's handle fired when its door is up (row word
//   the garage's index, kEmptyGarageWord for the shared empty garage);
// - "collective event": a group's member-killed and member-left-behind
//   words (owner the group, word kCollectiveKilledWord or
//   kCollectiveLeftBehindWord).

#include <cstdint>

class iScriptWaitKind;

inline constexpr uint8_t kTradeDealWord = 0;
inline constexpr uint8_t kTradeStorageWord = 1;
inline constexpr uint8_t kEmptyGarageWord = 255;
inline constexpr uint8_t kCollectiveKilledWord = 0;
inline constexpr uint8_t kCollectiveLeftBehindWord = 1;

const iScriptWaitKind& ModelsLoadedWaitKind();
const iScriptWaitKind& RealTimerWaitKind();
const iScriptWaitKind& TradeWaitKind();
const iScriptWaitKind& PickupContainerWaitKind();
const iScriptWaitKind& GarageDoorWaitKind();
const iScriptWaitKind& CollectiveEventWaitKind();
