#include "engine/core/SaveGame.h"

namespace {

sSaveGame gSaveGame{};

}  // namespace

sSaveGame& SaveGameRecord() { return gSaveGame; }

uint8_t* GetSaveCodeData() { return gSaveGame.Code(); }
uint8_t* GetSaveStatsData() { return gSaveGame.Stats(); }
uint8_t* GetSaveScriptData() { return gSaveGame.Script(); }
