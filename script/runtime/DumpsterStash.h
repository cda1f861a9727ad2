#pragma once
// The dumpster stash bridge: a dumpster pickup opens the stash screen for
// the player through it, and the screen (and the evidence-drop mini-game,
// which keeps three of its handles here) reads the stash back from it. The
// record outlives the screens, which are rebuilt on every visit.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/DumpsterStashOpening.h"

class cBasePickup;

// The empty-the-boot screen's handles in the record.
constexpr int32_t kBootCompletionHandle = 1;
constexpr int32_t kBootItemDroppedHandle = 2;
constexpr int32_t kBootBurnHandle = 3;

struct sDumpsterStashRecord {
    static constexpr int32_t kHandleCount = 4;
    // The screens that answer through handles 1 to 3.
    static constexpr int32_t kStashAppId = 65;
    static constexpr int32_t kEvidenceDropAppId = 70;
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kOpen = 1;
    static constexpr uint8_t kStartCounter = 5;

    uint8_t state = kIdle;
    // 0 the mini-game task's, 1 the found handle, 2 and 3 further ones.
    std::array<std::optional<sCallbackHandle>, kHandleCount> handles{};
    // Weak: the pickup may go while the screen is open. Empty until the
    // first stash opens, so the record holds no reference before then.
    std::optional<cWeakRef> pickup;
    int32_t value = 0;
    // Where the stash last opened, and the script frame when it did.
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint32_t storedFrame = 0;
    uint8_t counter = kStartCounter;
    // The player the stash opened for.
    int32_t playerIndex = 0;
    // The item stash's lid help was shown once; later ones show the short
    // one. Kept for the whole run, as the screen's latches are.
    uint8_t lidHelpShown = 0;
};

class DumpsterStash {
public:
    // Reopening the same spot within this many frames (two minutes) keeps
    // the first time stamp.
    static constexpr uint32_t kKeepStampFrames = 3600;
    static constexpr int32_t kNoPickupKind = 8;
    static constexpr int32_t kHiddenWeaponKind = 7;
    static constexpr int32_t kNoSubKind = 10;
    // Grenades to mines stay hidden until this mission is done.
    static constexpr int32_t kHiddenWeaponsMission = 948;

    // The one record; built on first use and kept to the end, so that the
    // handles in it do not outlive the weak-reference bookkeeping.
    static sDumpsterStashRecord& Record();

    // Handles 0-3; others are ignored.
    static void SetHandle(int32_t index, const sCallbackHandle& handle);
    // A screen's answer: calls handle index (0-3) when its process lives;
    // the handle stays, so the screen may answer again.
    static void FireHandle(int32_t index);
    // Stores the stash and gives the current player the stash mini-game
    // task, facing the stash. False (the stash still stored) when the
    // player could not take the task; a null pickup opens nothing.
    static bool Open(int32_t value, cBasePickup* pickup, const sFixedVector& position);

    static int32_t GetValue();
    static int32_t GetPlayerIndex();
    // The pickup's kind; kNoPickupKind without one, kHiddenWeaponKind for
    // the thrown weapons before their mission.
    static int32_t GetWeaponKind();
    // The pickup 5 units up, or the player's position once it has gone.
    static sFixedVector GetPickupPosition();
    // A weapon or generic pickup's amount; 0 for others or none.
    static int32_t GetPickupAmount();
    // The goods kind a crate of random goods holds; kNoSubKind otherwise.
    static int32_t CollectPickup();
    // The pickup's collection by the player of that index; false without
    // a pickup or when the player did not take it.
    static bool GivePickup(int32_t playerIndex);
    // The pickup's heading (16 bits); 0 without a pickup.
    static int32_t GetStashHeading();

    // The game's shutdown: idle, no handles, no pickup, nothing stored.
    static void Reset();
};

// The dumpster pickup's answered prompt, heard by the bridge.
class cDumpsterStashOpeningAnswer final : public iDumpsterStashOpening {
public:
    bool Open(int32_t value, cBasePickup& pickup, const sFixedVector& position) override {
        return DumpsterStash::Open(value, &pickup, position);
    }
};
