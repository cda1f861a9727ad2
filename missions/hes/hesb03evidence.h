#pragma once
// HES_B03's evidence and the dead guy. The evidence manager puts a piece
// into the world for each drop the player makes from the boot of Vedezo's
// car (five at most at a time), a burning man on the burn, and after the
// drop sinks the pieces and leaves one heap behind. The dead guy is a body
// with a pickup beside it near the start.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesb03 {

class cEvidence : public cScriptProcess<cEvidence, 10u> {
public:
    cEvidence() = default;
    cEvidence(const cEvidence&) = delete;
    cEvidence& operator=(const cEvidence&) = delete;

    // Puts a piece of the class at the position; false when none was made.
    bool Place(int32_t propClass, const sFixedVector& position);
    // Sunk out of sight and deleted; the slot free again.
    void Remove();
    // --- events ---
    void Event_Dead();

    DynamicProp piece;
    cHeldCallbackHandle notification{*this};
    uint8_t free = 1;
};

class cEvidenceManager : public cScriptProcess<cEvidenceManager, 10u> {
public:
    static constexpr int32_t kPieceCount = 5;
    static constexpr int32_t kLeftoverClass = 118;

    cEvidenceManager() = default;
    cEvidenceManager(const cEvidenceManager&) = delete;
    cEvidenceManager& operator=(const cEvidenceManager&) = delete;

    // One piece for a drop of the mini-game; false when all five lie about.
    bool DropPiece();
    void StartBurn();
    void FinishDrop();
    // --- states ---
    void State_UpdateBurn();
    void State_AutoCleanup();
    void Cleanup();

    std::array<cEvidence, kPieceCount> pieces;
    DynamicProp leftover;
    // Written by the main process: the world point beside the boot.
    sFixedVector dropPoint{};
    Ped burner;
    // Where the burner is kept.
    Area burnSpot;

private:
    void RemovePieces();
};

class cDeadGuy : public cScriptProcess<cDeadGuy, 10u> {
public:
    cDeadGuy() = default;
    cDeadGuy(const cDeadGuy&) = delete;
    cDeadGuy& operator=(const cDeadGuy&) = delete;

    void Create(const sFixedVector& position, int32_t heading, int32_t amount);
    // --- events ---
    void Event_PickupCollected();
    // Callbacks cleared, the body let go, the pickup removed.
    void Cleanup();

    Ped body;
    Pickup pickup;
};

}  // namespace hesb03
