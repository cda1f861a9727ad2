/*
 * Holds the live save record and hands out its sections as raw pointers, so a write through them
 * changes the running game at once. The damage percentage lives beside the record, not in its
 * bytes.
 */
#include "engine/core/SaveGame.h"

#include "engine/foundation/ByteOrder.h"

namespace {

sSaveGame gSaveGame{};
uint32_t gPlayerDamagePercent = 100;

}  // namespace

sSaveGame& SaveGameRecord() { return gSaveGame; }

uint8_t* GetSaveCodeData() { return gSaveGame.Code(); }
uint8_t* GetSaveStatsData() { return gSaveGame.Stats(); }
uint8_t* GetSaveScriptData() { return gSaveGame.Script(); }

uint32_t PlayerDamagePercent() { return gPlayerDamagePercent; }

void SetPlayerDamagePercent(uint32_t percent) { gPlayerDamagePercent = percent; }

uint32_t SavedSettingsWord() {
    // kSettings counts from the record's start: 80 - 68 reads byte 12 of the section.
    return ReadLittleEndian32(GetSaveCodeData() + (savegame::kSettings - kSaveCodeOffset));
}

int32_t SavedRadioStation() {
    return static_cast<int32_t>(ReadLittleEndian32(GetSaveCodeData() + (savegame::kRadioStation - kSaveCodeOffset)));
}

int32_t SavedPdaTheme() {
    return static_cast<int32_t>(ReadLittleEndian32(GetSaveCodeData() + (savegame::kPdaTheme - kSaveCodeOffset)));
}
