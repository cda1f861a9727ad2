#pragma once
// A sliding gate: a dynamic prop moved a step per frame between its closed
// and open positions. It opens when the player comes into the area in
// front of it or behind it and closes behind him; missions hold it open,
// hold it shut or remove it. The gate manager of the world scripts fills
// the fields (from its table through Define) and runs Init when the player
// comes near.
//
//   gate.Define(definition);
//   gate.SetState(MVK_SCRIPT_FN(cGate::Init));
//   ...
//   gate.SetMode(cGate::kHeldOpen);

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

// One row of a city's gate table.
struct sGateDefinition {
    int32_t propClass = 0;
    int32_t heading = 0;  // whole degrees
    sFixedVector closed{};
    sFixedVector open{};
    // Normalised to length 1.0 (4096); zero for a gate that never moves.
    sFixedVector closingDirection{};
    // Opens only when asked.
    bool manual = false;
    // Only the back area opens it.
    bool oneWay = false;
};

class cGate : public cScriptProcess<cGate, 10> {
public:
    // Modes.
    static constexpr int32_t kAutomatic = 0;
    static constexpr int32_t kHeldOpen = 1;
    static constexpr int32_t kHeldClosed = 2;
    static constexpr int32_t kRemoved = 3;
    // Open states.
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kClosing = 1;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kOpening = 3;

    static constexpr int32_t kMoveSound = 518;
    static constexpr int32_t kStopSound = 517;
    static constexpr int32_t kBlockedRetryFrames = 10;

    cGate() = default;
    cGate(const cGate&) = delete;
    cGate& operator=(const cGate&) = delete;

    DynamicProp prop;
    Area frontArea;
    Area backArea;
    uint8_t initialised = 0;
    uint8_t oneWay = 0;
    int32_t mode = kAutomatic;
    int32_t heading = 0;
    sFixedVector closedPosition{};
    sFixedVector openPosition{};
    // Opening subtracts it from the prop's position, closing adds it.
    sFixedVector step{};
    int32_t propClass = 0;
    int32_t openState = kClosed;
    // 0 no sound yet in this movement, 1 the movement sound played, 2 the
    // stop sound played.
    int32_t soundStage = 0;

    // The flags the world refresh and the gate manager keep on the gate.
    // removed: taken away for good by a mission's effect; the refresh
    // leaves it alone. locked: a mission keeps it as it is; Restart does
    // not release a held-closed gate. reInit: the refresh re-enters Init.
    // openAllowed: the refresh found it unlocked; the gate manager reads it.
    uint8_t removed = 0;
    uint8_t locked = 0;
    uint8_t reInit = 0;
    uint8_t openAllowed = 0;
    // manual: in the automatic mode the gate still opens only when asked.
    // automatic: the row's inverse of manual; missions leave manual alone
    // while it is set.
    uint8_t manual = 0;
    uint8_t automatic = 1;

    // Fills the gate from a table row: the closing direction is the step
    // (one unit a frame), a manual gate waits held closed until asked, and
    // the gate is not placed. The flags kept for the refresh are left as
    // they are; manual and automatic come from the row.
    void Define(const sGateDefinition& definition);

    // Clears the callbacks and stores the mode, then applies it; a gate
    // that is not placed only cleans up, and Init applies the mode later.
    void SetMode(int32_t newMode);
    // Clears the callbacks, lets a held-closed gate go back to automatic
    // unless it is locked, and re-enters Init when the prop exists.
    void Restart();
    // The prop deleted and the areas forgotten, the gate closed and not
    // placed; the mode stays, for the next Init.
    void CleanUp();

    // --- states ---
    void Init();
    void DoOpen();
    void DoClose();

private:
    void Place();
    bool PlayerIn(const Area& area) const;
    // The player near the gate wants it open.
    bool WantsOpen(const Area& front, const Area& back) const;
    void PlayMovementSounds();
    void MoveProp(const sFixedVector& to) const;

    // The enlarged copies of the areas that keep an opening gate open, and
    // the sphere in the gate's path; built with the areas.
    Area mWideFront;
    Area mWideBack;
    Area mPath;
};
