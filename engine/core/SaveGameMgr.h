#pragma once
// The save game manager: slot files, the slot to load at start, the new-game
// defaults, the saved indicator and the repair of stored text ids when the
// text tables of the build differ from those of the build that saved.

#include <cstdint>
#include <span>

#include "engine/core/SaveGame.h"

class cPlayer;

class cSaveGameMgr {
public:
    static constexpr uint16_t kVersion = 29;
    // The last text ids of the main and e-mail tables of this build; saved
    // in the header and compared on load.
    static constexpr uint16_t kMainTextMark = 1326;
    static constexpr uint16_t kEmailTextMark = 1486;
    static constexpr const char* kBuildText = " 3.0 (11:11:11 02/10/15)";
    // The record follows one byte that the game never writes.
    static constexpr uint32_t kFileRecordOffset = 1;
    static constexpr uint32_t kFileSize = kFileRecordOffset + kSaveRecordSize;
    // Slot number that only captures the game into the record.
    static constexpr int32_t kCaptureSlot = 4;
    static constexpr uint32_t kIndicatorFrames = 50;

    // Game start: nothing loaded, autoload pending, no slot, indicator off,
    // the record at new-game defaults. Reads nothing from storage.
    void Init();
    // The record to new-game defaults; with apply, handed to the game too.
    void ResetToNewGame(bool apply);

    // Read the slot's header / whole record into the caller's buffer; true
    // when the slot is valid (and then its text-table deltas are stored).
    bool ProbeSlot(int32_t slot, std::span<uint8_t, kSaveHeaderSize> header);
    bool ReadSlot(int32_t slot, sSaveGame& record);
    // Reads the slot into the live record; null (live record untouched)
    // when the slot is not valid.
    sSaveGame* LoadSlot(int32_t slot);
    // Loads the slot, or with -1 the newer of slots 0 and 1; without one,
    // a new game starts and the result is false.
    bool AutoLoad(int32_t slot);
    void FixUpTextIds(sSaveGame& record, int32_t slot);

    // The code section to the game and back.
    void ApplyToGame();
    void CaptureFromGame();
    // The part of ApplyToGame that the settings give the player: the player
    // flags, control values, pad switch and aiming switch.
    void ApplySettingsToPlayer(cPlayer& player) const;

    // Slot -1 is the auto-save slot when auto-save is on, else the current
    // slot; kCaptureSlot only captures. False when the slot file was not
    // replaced; the previous file and the live record are then unchanged.
    bool Write(int32_t slot, bool showIndicator, bool skipCapture);
    void DeleteSlot(int32_t slot);
    // Per frame.
    void UpdateIndicator();
    // The entry of scripts and the replay: automatic saves keep the record
    // as it is, manual ones capture the game and note the nearest safehouse.
    bool SaveGame(int32_t slot, bool automatic);
    // The world start: autoload or a new game, unless a game is loaded or a
    // replay has started.
    void StartOrLoadGame();

    bool IsGameLoaded() const { return mLoaded != 0; }
    void ForgetLoadedGame() { mLoaded = 0; }
    bool IsAutoSaveOn() const;
    // When clear, the next world start begins a new game instead of loading
    // the last save: a new game chosen on the auto-save picker or confirmed
    // on the pause menu clears it.
    bool IsAutoloadPending() const { return mAutoloadPending != 0; }
    void SetAutoloadPending(bool pending) { mAutoloadPending = pending ? 1 : 0; }
    int32_t CurrentSlot() const { return mCurrentSlot; }
    bool IsIndicatorOn() const { return mSavedIndicator != 0; }
    int32_t MainTextDelta(int32_t slot) const;
    int32_t EmailTextDelta(int32_t slot) const;

private:
    static constexpr int32_t kSlotCount = 4;

    // Opens the slot and reads length bytes of its record into out; true
    // when the whole file is there and the header is valid.
    bool ReadSlotFile(int32_t slot, uint8_t* out, uint32_t length);
    void StoreDeltas(int32_t slot, const uint8_t* header);
    bool WriteSlotFile(int32_t slot);

    uint8_t mLoaded = 0;
    uint8_t mAutoloadPending = 1;
    int8_t mCurrentSlot = -1;
    uint32_t mSavedIndicator = 0;
    uint32_t mIndicatorFrames = 0;
    int32_t mMainTextDelta[kSlotCount] = {};
    int32_t mEmailTextDelta[kSlotCount] = {};
};

// The one save game manager.
cSaveGameMgr& SaveGameMgr();
