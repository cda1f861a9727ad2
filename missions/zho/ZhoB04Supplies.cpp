/*
 * Manages the stacks of building supplies the player must burn, and keeps him stocked with
 * something to burn them with. Hits and explosions raise a stack's burn counter, and a check
 * repeated each frame turns a full counter into a fire and a burnt-out stack into a wreck. The
 * destroyed count drives the mission: Progress uses it to start and stop the enemies, print texts
 * and fire completion. The ammunition checker runs separately, placing one pickup at a time when
 * the player has run out.
 */
#include "missions/zho/ZhoB04Supplies.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "engine/core/WorldReports.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhob04 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr uint16_t kTextFirstBurnt = 1342;
constexpr uint16_t kTextCarsComing = 1340;
constexpr uint16_t kTextFewLeft = 1339;
constexpr int32_t kBlipRange = 6144;
constexpr int32_t kFireHeight = 6144;
constexpr int32_t kFireSize = 6144;
constexpr int32_t kDebrisOffset = 8192;
constexpr int32_t kDebrisHeight = 8192;
constexpr int32_t kDebrisViewRadius = 20480;
// Splinters thrown outward at a fourteenth of a unit a frame.
constexpr int32_t kDebrisSpeed = 4096 / 14;
constexpr int32_t kDebrisSize = 4096;
constexpr uint32_t kDebrisSecondColour = 0x070707;
constexpr int32_t kFireOutLeast = 150;
constexpr int32_t kFireOutMost = 210;
constexpr int32_t kBurnWeaponSlot = 6;
constexpr int32_t kBurnWeapon = 16;
constexpr int32_t kThrownSlot = 8;
constexpr int32_t kThrownWeapon = 21;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text, bool clearQueue) { PrintObjective(text, kTextFrames, clearQueue, true); }

void SetBurntProofs(const Entity& entity) { entity.SetProofs(true, true, true, true, true, true, true, true, false); }

}  // namespace

// Holding the weapon is not enough: its slot must also have ammunition left. Either of the two
// weapons will do.
bool PlayerCanBurn() {
    const ScriptPlayer& player = Player();
    const auto holds = [&player](int32_t slot, int32_t weapon) {
        return player.GetWeaponInSlot(slot) == weapon && player.GetWeaponAmmo(slot) > 0;
    };
    return holds(kBurnWeaponSlot, kBurnWeapon) || holds(kThrownSlot, kThrownWeapon);
}

// --- the building supplies --------------------------------------------------------

void cMissionBuildingSuppliesManager::PlaceSupplies() {
    active = 1;
    total = kStackCount;
    destroyed = 0;
    for (int32_t i = 0; i < kStackCount; ++i) {
        DynamicProp& stack = stacks[i];
        stack.Reset();
        stack.Assign(creation::CreateDynamicProp(kStackClass, 0));
        stack.SetPropClass(0);
        stack.SetPosition(kStacks[i].position, 0, 0);
        stack.SetHeading(kStacks[i].heading);
        // Of the first eight proofs, the fourth alone is left off. SetBurntProofs turns it on as
        // well once the stack burns.
        stack.SetProofs(true, true, true, false, true, true, true, true, false);
        stack.SetTargetable(true);
        stack.SetScriptByte(1);
        stack.SetHealth(kFullHealth);
        stack.SetMoverBit0Inverse(1);
        burnCounters[i] = 0;
        present[i] = 1;
        burning[i] = 0;
    }
}

void cMissionBuildingSuppliesManager::Start(const ModelRequest& model) {
    // A request of its own keeps the model loaded while the cars come.
    carModel.Request(model.GetIndex());
    // The counter is given the addresses of destroyed and total, so both fields must outlive it.
    // Shutdown destroys it.
    counter.Create(MissionHudLeftX(), kCounterY, 0, kCounterText, &destroyed, &total, 0);
    SetState(MVK_SCRIPT_FN(cMissionBuildingSuppliesManager::DoChecking));
}

void cMissionBuildingSuppliesManager::Shutdown() {
    ClearCallbacks();
    active = 0;
    if (counter.Exists()) {
        counter.SetVisible(false);
        counter.Destroy();
    }
    for (int32_t i = 0; i < kStackCount; ++i) Release(i);
    if (enemies != nullptr) enemies->Shutdown();
}

// Health works as a hit detector until a stack burns: a drop to kHitHealth or below counts one hit
// and is refilled. The burn test must come before the refill, or a burning stack would be restored
// instead of counting down. From health 90, ninety passes bring it to 0 and the next one destroys
// it.
void cMissionBuildingSuppliesManager::DoChecking() {
    for (int32_t i = 0; i < kStackCount; ++i) {
        const DynamicProp& stack = stacks[i];
        if (present[i] == 0 || !stack.IsValid()) continue;
        const int32_t health = stack.GetHealth();
        if (health == 0) {
            Progress();
            // Progress runs first, while this stack is still present, so it may give the stack a
            // marker. Destroy then clears it.
            Destroy(i);
        } else if (burnCounters[i] >= kHitsToBurn) {
            SetBurning(i);
            // Over the 90 a fresh fire writes: a burning stack loses one a
            // frame from wherever it stood.
            stack.SetHealth(std::max(health - 1, 0));
        } else if (health <= kHitHealth) {
            stack.SetHealth(kFullHealth);
            ++burnCounters[i];
        }
    }
    if (destroyed < kStackCount) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionBuildingSuppliesManager::DoChecking)));
    }
}

// Changes only the counters, leaving DoChecking to light the fire on its next pass. Kinds 0 and 3
// are worth ten ordinary hits, kind 2 fills the counter at once, and other kinds do nothing.
// Stacks at or below kHitHealth are passed over.
void cMissionBuildingSuppliesManager::OnExplosion(const sExplosionReport& explosion) {
    if (active == 0) return;
    for (int32_t i = 0; i < kStackCount; ++i) {
        if (present[i] == 0) continue;
        blastArea.SetCentreRadius(kStacks[i].position, kBlastRadius);
        if (!blastArea.IsPointInside(explosion.position, 4096)) continue;
        if (!stacks[i].IsValid() || stacks[i].GetHealth() <= kHitHealth) continue;
        if (explosion.kind == 0 || explosion.kind == 3) {
            burnCounters[i] += 10;
        } else if (explosion.kind == 2) {
            burnCounters[i] = kHitsToBurn;
        }
    }
}

void cMissionBuildingSuppliesManager::SetBurning(int32_t i) {
    // DoChecking calls this on each pass while the stack burns, so without this test a new fire
    // would be created every frame.
    if (burning[i] != 0) return;
    const DynamicProp& stack = stacks[i];
    stack.SetHealth(kHitHealth);
    SetBurntProofs(stack);
    const sFixedVector& at = kStacks[i].position;
    fires[i].Reset();
    fires[i].Assign(creation::CreateFire({at.x, at.y, kFireHeight}, 0));
    fires[i].SetSize(kFireSize);
    fires[i].SetMoverBit0Inverse(1);
    burning[i] = 1;
}

// The cases use the count before this stack is added, so case 0 is the first stack destroyed. The
// second starts the cars with a limit of 1, and the fourth, sixth and ninth raise it to 4, which
// matches kCarCount. The eighteenth fires completion.
void cMissionBuildingSuppliesManager::Progress() {
    switch (destroyed) {
        case 0:
            Objective(kTextFirstBurnt, true);
            break;
        case 1:
            Objective(kTextCarsComing, true);
            if (enemies != nullptr) enemies->StartCars(carModel);
            break;
        case 3:
            if (enemies != nullptr) {
                enemies->StartExtras();
                enemies->RaiseCarLimit();
            }
            break;
        case 5:
        case 8:
            if (enemies != nullptr) enemies->RaiseCarLimit();
            break;
        case 13:
            Objective(kTextFewLeft, true);
            for (int32_t i = 0; i < kStackCount; ++i) {
                if (present[i] == 0 || blips[i].IsValid()) continue;
                blips[i] = CreateMarkerOnEntity(stacks[i], 4, 1);
                blips[i].SetRange(kBlipRange);
            }
            break;
        case 15:
            if (enemies != nullptr) enemies->StopCars();
            break;
        case 16:
            if (enemies != nullptr) enemies->StopExtras();
            break;
        case 17:
            completion.Fire();
            break;
        default:
            break;
    }
    ++destroyed;
}

// The handle is dropped at once, but the fire burns on for another 150 to 210 frames and outlasts
// the stack.
void cMissionBuildingSuppliesManager::BurnOut(int32_t i) {
    if (fires[i].IsValid()) fires[i].RemoveAfterFrames(RandomInt(kFireOutLeast, kFireOutMost));
    fires[i].Reset();
}

void cMissionBuildingSuppliesManager::Destroy(int32_t i) {
    const sFixedVector& at = kStacks[i].position;
    if (IsPointVisible(at, kDebrisViewRadius, 0)) {
        constexpr std::array<sFixedVector, 4> kAxes{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
        for (const sFixedVector& axis : kAxes) {
            // The axes are plain ones, not fixed point. For {-1, 0, 0} the splinters start 8192,
            // or two units, towards negative x and move at -292, since 4096 / 14 is cut to 292.
            const sFixedVector point{at.x + axis.x * kDebrisOffset, at.y + axis.y * kDebrisOffset,
                                     at.z + kDebrisHeight};
            creation::CreateSmashedWood(point, axis.x * kDebrisSpeed, axis.y * kDebrisSpeed, kDebrisSize, 5, 5, 5,
                                        kDebrisSecondColour);
        }
    }
    BurnOut(i);
    if (blips[i].IsValid()) blips[i].Clear();
    DynamicProp& stack = stacks[i];
    stack.Delete(0);
    stack.Assign(creation::CreateDynamicProp(kWreckClass, 0));
    stack.SetPosition(at, 0, 0);
    stack.SetHeading(kStacks[i].heading);
    SetBurntProofs(stack);
    stack.SetTargetable(false);
    stack.SetMoverBit0Inverse(1);
    // Cleared before Release, which would otherwise call BurnOut a second time.
    present[i] = 0;
    Release(i);
}

void cMissionBuildingSuppliesManager::Release(int32_t i) {
    if (present[i] != 0) BurnOut(i);
    present[i] = 0;
    if (blips[i].IsValid()) blips[i].Clear();
    stacks[i].Reset();
}

// --- the ammunition ---------------------------------------------------------------

void cMissionAmmoChecker::CheckAmmo() {
    // A pickup still lying there blocks a second one, and a player who can burn needs none. Both
    // cases poll again after kPollFrames. Once a pickup is placed the polling stops, and its
    // collection restarts the check.
    if (pickup.IsValid() || PlayerCanBurn()) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cMissionAmmoChecker::RecheckAmmo)));
        return;
    }
    Objective(kText, false);
    pickup.Reset();
    pickup.Assign(creation::CreatePickup(kPickupType, kAmmoPoint, 10, -1, 0));
    if (!pickup.IsValid()) {
        // Nothing to collect would leave the player with nothing to burn
        // the stacks with: look again shortly.
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cMissionAmmoChecker::RecheckAmmo)));
        return;
    }
    pickup.SetMoverBit0Inverse(1);
    blip = CreateMarkerOnEntity(pickup, 4, 1);
    ConfigureMarker(blip, 11, 0, 4096, 0);
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cMissionAmmoChecker::PickupCollected)));
}

void cMissionAmmoChecker::RecheckAmmo() {
    spent.Reset();
    CheckAmmo();
}

// The collected pickup moves to spent so that pickup is empty and CheckAmmo may place another. The
// next recheck, the next collection or Shutdown lets go of spent.
void cMissionAmmoChecker::PickupCollected() {
    if (blip.IsValid()) blip.Clear();
    spent.Reset();
    spent.Assign(pickup);
    pickup.Reset();
    SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo));
}

void cMissionAmmoChecker::Shutdown() {
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    pickup.Reset();
    spent.Reset();
}

}  // namespace zhob04
