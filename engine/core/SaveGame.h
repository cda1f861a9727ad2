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

// Fields of the header and the code section, as offsets from the start of
// the record (a code-section field lies at its offset - kSaveCodeOffset in
// GetSaveCodeData()).
namespace savegame {

constexpr uint32_t kHeaderVersion = 0;  // uint16
constexpr uint32_t kHeaderRecordSize = 2;  // uint16
constexpr uint32_t kHeaderMainTextMark = 4;  // uint16
constexpr uint32_t kHeaderEmailTextMark = 6;  // uint16
constexpr uint32_t kHeaderBuildText = 8;  // char[32], NUL-terminated
constexpr uint32_t kHeaderBuildTextSize = 32;
constexpr uint32_t kHeaderSaveTime = 40;  // int32 year, month, day, hour, minute, second
constexpr uint32_t kHeaderSaveTimeFields = 6;
constexpr uint32_t kHeaderReserved = 64;  // uint32

constexpr uint32_t kTimeOfDay = 68;  // uint32, 1/4096 hour
constexpr uint32_t kDayOfWeek = 72;  // uint32, 0-6
constexpr uint32_t kCash = 76;  // uint32
constexpr uint32_t kSettings = 80;  // uint32, bits below
constexpr uint32_t kControlByte = 84;  // uint8
constexpr uint32_t kTouchStep = 88;  // uint32, 0-kLastTouchStep
constexpr uint32_t kLastTouchStep = 5;
constexpr uint32_t kReservedSettings = 92;  // 3 x uint16
constexpr uint32_t kWeaponAmmo = 98;  // int16[11]
constexpr uint32_t kReplayBestTimes = 120;  // uint16[62]
constexpr uint32_t kHealth = 244;  // uint8
constexpr uint32_t kArmour = 245;  // uint8
constexpr uint32_t kWeaponTypes = 246;  // int8[11], 29 = empty
constexpr uint32_t kHotWireCounters = 257;  // 4 bytes
constexpr uint32_t kLuckyLionA = 261;
constexpr uint32_t kLuckyLionB = 262;
constexpr uint32_t kEmailStore = 263;  // 77 bytes of the e-mail store
constexpr uint32_t kHotWireModels = 340;  // 16 bytes
constexpr uint32_t kHelpTopics = 356;  // 20 bytes
constexpr uint32_t kReplayTilesX = 376;  // uint32[9], three 10-bit values each
constexpr uint32_t kReplayTilesY = 412;
constexpr uint32_t kReplayMedals = 448;  // uint32[4], 2 bits each
constexpr uint32_t kRadioStation = 464;  // int32, 0-12
constexpr uint32_t kPdaTheme = 468;  // int32, 0-2

// Bits of the settings word.
constexpr uint32_t kSettingMusicVolumeShift = 3;  // 4 bits, 0-10
constexpr uint32_t kSettingEffectsVolumeShift = 7;  // 4 bits, 0-10
constexpr uint32_t kSettingPlayerSwitch = 1u << 17;
constexpr uint32_t kSettingRadarRotates = 1u << 19;  // the radar turns with the view
constexpr uint32_t kSettingRadarHidden = 1u << 22;   // radar off: screen-edge arrows instead
constexpr uint32_t kSettingGpsArrows = 1u << 24;  // arrows on the road along the GPS route
constexpr uint32_t kSettingAutoSaveSlot = 1u << 25;
constexpr uint32_t kSettingAutoSaveOn = 1u << 26;
constexpr uint32_t kSettingAutoSaveWriting = 1u << 28;
constexpr uint32_t kSettingPadSwitch = 1u << 29;
constexpr uint32_t kSettingAimSwitch = 1u << 30;
constexpr uint32_t kSettingTextReveal = 1u << 31;  // subtitles shown letter by letter

}  // namespace savegame

// The one live record.
sSaveGame& SaveGameRecord();

// The sections of the live record. The code section's fields are addressed
// by their record offset minus 68, and so on.
uint8_t* GetSaveCodeData();
uint8_t* GetSaveStatsData();
uint8_t* GetSaveScriptData();

// The code section's settings word (the volume settings among its bits) and
// radio station setting (0 none, k the dial position k - 1).
uint32_t SavedSettingsWord();
// The difficulty: the percentage by which damage to a player is scaled,
// kept with the settings. 100 until the settings screen chooses another.
uint32_t PlayerDamagePercent();
void SetPlayerDamagePercent(uint32_t percent);
int32_t SavedRadioStation();
// The PDA theme type the settings chose.
int32_t SavedPdaTheme();
