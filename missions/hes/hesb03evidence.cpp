/*
 * Runs the props of the evidence drop and, separately, the body with its pickup. The manager
 * treats its pieces as a pool: DropPiece fills the first free slot near dropPoint, and a piece
 * that is hit or removed frees its slot. StartBurn pins a burning ped at the same point, frame by
 * frame, and FinishDrop swaps the pieces for one leftover prop. dropPoint must therefore be
 * written before any of these calls.
 */
#include "missions/hes/hesb03evidence.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kPieceHealth = 50;
constexpr int32_t kSinkDepth = 3 * kFixedOne;
constexpr int32_t kBurnerType = 1;
constexpr uint32_t kBurnerIdle = 0xC00000u;
constexpr int32_t kBurnSpotRadius = kFixedOne / 2;
constexpr int32_t kBurnerHealth = 255;
constexpr int32_t kLeaveRange = 60 * kFixedOne;
constexpr int32_t kBodyType = 17;
constexpr int32_t kPickupType = 10;
constexpr int32_t kBodyLeaveRange = 100 * kFixedOne;
constexpr int32_t kPieceClasses[] = {115, 114, 113};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- cEvidence --------------------------------------------------------------------

bool cEvidence::Place(int32_t propClass, const sFixedVector& position) {
    // If no prop can be made, free stays 1 and the slot can be tried again.
    piece.Assign(creation::CreateDynamicProp(propClass, 0));
    if (!piece.IsValid()) return false;
    piece.SetMass(0);
    piece.SetPosition(position, 0, 0);
    piece.SetProofs(false, false, false, false, false, false, false, false, false);
    piece.SetHealth(kPieceHealth);
    // Damage and death share one handler, so the first hit finishes a piece even if it has health
    // left.
    piece.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEvidence::Event_Dead)));
    piece.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEvidence::Event_Dead)));
    // A reused slot drops its former listener here, so a new one has to be attached after Place
    // returns.
    notification.Clear();
    free = 0;
    return true;
}

// Callbacks are cleared first so that a hit which also kills does not run this twice. The
// notification fires before Remove, while the listener can still read the piece and its position.
void cEvidence::Event_Dead() {
    ClearCallbacks();
    notification.Fire();
    Remove();
}

// On an empty slot this does no more than clear callbacks and mark it free, which lets
// RemovePieces call it on all five without asking.
void cEvidence::Remove() {
    ClearCallbacks();
    if (piece.IsValid()) {
        sFixedVector at = piece.GetPosition();
        at.z -= kSinkDepth;
        piece.SetPosition(at, 0, 0);
        piece.SetSolid(false);
        piece.SetCollisionMode(1);
        piece.SetTargetable(false);
        piece.Delete(0);
    }
    free = 1;
}

// --- cEvidenceManager --------------------------------------------------------------

bool cEvidenceManager::DropPiece() {
    for (cEvidence& evidence : pieces) {
        if (evidence.free == 0) continue;
        // Scatters the piece by up to one unit either way on x and y, leaving z alone. The bounds
        // are written afresh for the second draw, so it does not depend on what the first call
        // left in them.
        int32_t low = -kFixedOne;
        int32_t high = kFixedOne;
        sFixedVector at = dropPoint;
        at.x += RandomIntSorted(low, high);
        low = -kFixedOne;
        high = kFixedOne;
        at.y += RandomIntSorted(low, high);
        const int32_t kind = RandomInt(0, 3);
        // Only the first free slot is tried, so false can mean that no prop could be made as well
        // as that the pool is full.
        return evidence.Place(kPieceClasses[kind], at);
    }
    return false;
}

void cEvidenceManager::StartBurn() {
    burner.Assign(creation::CreatePedDefault(kBurnerType, 0));
    if (burner.IsValid()) {
        burner.SetPosition(dropPoint, 1);
        burnSpot.SetCentreRadius(dropPoint, kBurnSpotRadius);
        burner.SetTaskLocation(burnSpot);
        burner.SetOnFire(true);
        burner.SetIdle(kBurnerIdle, true);
        burner.SetSolid(false);
    }
    // The state is entered even without a burner; State_UpdateBurn then returns at once and arms
    // nothing.
    SetState(MVK_SCRIPT_FN(cEvidenceManager::State_UpdateBurn));
}

// Held in the fire at the drop point for as long as he lives.
void cEvidenceManager::State_UpdateBurn() {
    if (!burner.IsValid() || !burner.IsAlive()) return;
    // Health is refilled on each pass to make up for what the fire takes, and the position is set
    // again so that he cannot wander off. The loop ends by itself once he is dead or gone.
    burner.SetHealth(kBurnerHealth);
    burner.SetPosition(dropPoint, 1);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEvidenceManager::State_UpdateBurn)));
}

void cEvidenceManager::RemovePieces() {
    for (cEvidence& evidence : pieces) evidence.Remove();
}

// With the heap in place the burner stays held there until the mission
// cleans up; without it the manager waits for the player to leave.
void cEvidenceManager::FinishDrop() {
    RemovePieces();
    leftover.Assign(creation::CreateDynamicProp(kLeftoverClass, 0));
    if (leftover.IsValid()) {
        leftover.SetPosition(dropPoint, 0, 0);
        return;
    }
    SetState(MVK_SCRIPT_FN(cEvidenceManager::State_AutoCleanup));
}

void cEvidenceManager::State_AutoCleanup() {
    Player().OnFarFromPoint(dropPoint, kLeaveRange, MakeCallback(MVK_SCRIPT_FN(cEvidenceManager::Cleanup)));
}

// Clearing callbacks stops the burn loop before the burner's handle is let go. Leftover and burner
// are reset, not deleted.
void cEvidenceManager::Cleanup() {
    ClearCallbacks();
    RemovePieces();
    if (leftover.IsValid()) leftover.Reset();
    if (burner.IsValid()) burner.Reset();
}

// --- cDeadGuy ------------------------------------------------------------------------

void cDeadGuy::Create(const sFixedVector& position, int32_t heading, int32_t amount) {
    body.Assign(creation::CreatePedDefault(kBodyType, 0));
    // Fallback for the pickup: if the body cannot be made, it lies at the given position itself.
    sFixedVector beside = position;
    if (body.IsValid()) {
        body.SetPosition(position, 1);
        body.SetAltAnimations(true);
        body.SetIdle(0, false);
        body.SetHeading(heading);
        body.SetActive(true);
        // Two units along the body's own x axis, so it is read after position and heading are set,
        // and before the health of 0 turns him into a corpse.
        beside = body.GetOffsetPosition({2 * kFixedOne, 0, 0});
        body.SetHealth(0);
    }
    pickup = creation::CreatePickup(kPickupType, beside, amount, -1, 0);
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cDeadGuy::Event_PickupCollected)));
    // Collecting the pickup and going 100 units away both lead to Cleanup; whichever comes first
    // clears the other.
    Player().OnFarFromPoint(position, kBodyLeaveRange, MakeCallback(MVK_SCRIPT_FN(cDeadGuy::Cleanup)));
}

// The pickup must not be removed inside its own collected event (that
// would free the event under its firing): the clean-up follows a frame on.
void cDeadGuy::Event_PickupCollected() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDeadGuy::Cleanup)));
}

void cDeadGuy::Cleanup() {
    ClearCallbacks();
    if (body.IsValid()) body.Reset();
    if (pickup.IsValid()) pickup.Remove();
}

}  // namespace hesb03
