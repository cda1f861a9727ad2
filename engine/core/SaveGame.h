#pragma once
// The save record: all persistent game state in one live record of exactly
// 3,504 bytes. It is the running game's state, not a copy: every subsystem
// that keeps progress, settings or statistics reads and writes its own fields
// here through the three section accessors, by offset inside the section.
// Every multi-byte field is little-endian, whatever the machine.

#include <cstdint>
#include <span>

constexpr uint32_t kSaveRecordSize = 3504;

constexpr uint32_t kSaveHeaderOffset = 0;
constexpr uint32_t kSaveHeaderSize = 68;
constexpr uint32_t kSaveCodeOffset = 68;
constexpr uint32_t kSaveCodeSize = 404;
constexpr uint32_t kSaveStatsOffset = 472;
constexpr uint32_t kSaveStatsSize = 672;
constexpr uint32_t kSaveScriptOffset = 1144;
constexpr uint32_t kSaveScriptSize = 2360;

static_assert(kSaveHeaderSize + kSaveCodeSize + kSaveStatsSize + kSaveScriptSize ==
              kSaveRecordSize);

struct sSaveGame {
    alignas(4) uint8_t bytes[kSaveRecordSize];

    uint8_t* Code() { return bytes + kSaveCodeOffset; }
    uint8_t* Stats() { return bytes + kSaveStatsOffset; }
    uint8_t* Script() { return bytes + kSaveScriptOffset; }
    const uint8_t* Code() const { return bytes + kSaveCodeOffset; }
    const uint8_t* Stats() const { return bytes + kSaveStatsOffset; }
    const uint8_t* Script() const { return bytes + kSaveScriptOffset; }
};
static_assert(sizeof(sSaveGame) == kSaveRecordSize);

// The one live record.
sSaveGame& SaveGameRecord();

// The sections of the live record. The code section's fields are addressed
// by their record offset minus 68, and so on.
uint8_t* GetSaveCodeData();
uint8_t* GetSaveStatsData();
uint8_t* GetSaveScriptData();
