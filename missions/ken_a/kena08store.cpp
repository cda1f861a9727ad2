/*
 * Keeps two separate watches that can each tell the mission the store is lost. One receives
 * explosion reports, filters them by place and kind, and turns each accepted burst into a fire, a
 * bar step and, at the eighth, a posted event. The other swings between waiting for the player to
 * go too far and waiting for him to return, with a time limit on the second wait.
 */
#include "missions/ken_a/kena08store.h"

#include "engine/core/RandomInt.h"
#include "engine/core/WorldReports.h"
#include "engine/core/EventDispatcher.h"
#include "engine/foundation/EventWord.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena08 {

namespace {

constexpr int32_t kObjectiveFrames = 210;
// A burst counts when it lies in the box itself.
constexpr int32_t kInsideScale = kFixedOne;
// The fires' own flames, without the emitter's petrol flame.
constexpr int32_t kFlamesOnly = 1;
constexpr int32_t kFireEndFrom = 150;
constexpr int32_t kFireEndTo = 210;

}  // namespace

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

// --- cMissionStoreHealthMeter -----------------------------------------------

void cMissionStoreHealthMeter::Start() {
    storeArea.SetCentreSize(kStoreCentre, kStoreHalfSizes);
    bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kTextBar);
    bar.SetValue(0, false);
    active = 1;
}

// The meter is switched off first, so reports arriving from now on are ignored.
void cMissionStoreHealthMeter::Stop(bool removeFires) {
    active = 0;
    if (removeFires) {
        for (Fire& fire : fires) {
            if (!fire.IsValid()) continue;
            // Each fire draws its own delay between 150 and 210, so they do not all go out
            // together. The handle can be let go at once because the removal is already scheduled.
            fire.RemoveAfterFrames(RandomInt(kFireEndFrom, kFireEndTo));
            fire.Reset();
        }
    }
    if (bar.IsValid()) {
        bar.SetVisible(false);
        bar.Destroy();
    }
}

void cMissionStoreHealthMeter::OnExplosion(const sExplosionReport& explosion) {
    if (active == 0) return;
    if (!storeArea.IsPointInside(explosion.position, kInsideScale)) return;
    if (explosion.kind != kMolotovExplosion) return;
    // The eighth hit is the store's last: until the main process stops the
    // meter, further bursts have no fire spot, no bar step and no report.
    if (hitCount < 0 || hitCount >= kFireSpots) return;
    // The count before this hit is the index: the first burst lights spot 0 and the eighth spot 7.
    const size_t spot = static_cast<size_t>(hitCount);
    fires[spot] = creation::CreateFire(kFireSpotPoints[spot], kFlamesOnly);
    fires[spot].SetMoverBit0Inverse(1);
    ++hitCount;
    // Three hits give 48, and the eighth gives 8 * 16 = 128, exactly the bar's maximum.
    barValue = hitCount * kBarStep;
    if (hitCount == 1) ShowObjective(kTextFirstHit);
    if (hitCount == kSeventhHit) ShowObjective(kTextSeventhHit);
    bar.SetValue(barValue, false);
    if (hitCount == kFireSpots) {
        sEvent bombed;
        InitEventWithHandler(bombed, fireBombed.Handle());
        PostEvent(bombed);
        DestroyEvent(bombed);
    }
}

// --- cMissionDistanceCheck --------------------------------------------------

void cMissionDistanceCheck::DoDistanceCheck() {
    GetScriptPlayer(0).OnFarFromPoint(kStorePoint, kStoreRange,
                                      MakeCallback(MVK_SCRIPT_FN(cMissionDistanceCheck::SetStateToPlayerLeftStore)));
}

void cMissionDistanceCheck::StartDistanceCheck() { SetState(MVK_SCRIPT_FN(cMissionDistanceCheck::DoDistanceCheck)); }

void cMissionDistanceCheck::SetStateToPlayerLeftStore() {
    SetState(MVK_SCRIPT_FN(cMissionDistanceCheck::PlayerLeftStore));
}

void cMissionDistanceCheck::PlayerLeftStore() {
    ShowObjective(kTextComeBack);
    // Two triggers race here: 210 frames pass and the store is lost, or he comes back within range
    // and the watch starts over.
    WaitFrames(kGraceFrames, MakeCallback(MVK_SCRIPT_FN(cMissionDistanceCheck::LeftMissionArea)));
    GetScriptPlayer(0).OnNearPoint(kStorePoint, kStoreRange,
                                   MakeCallback(MVK_SCRIPT_FN(cMissionDistanceCheck::StartDistanceCheck)));
}

void cMissionDistanceCheck::LeftMissionArea() {
    // Drops the return trigger, so a player who comes back too late cannot restart the watch.
    ClearCallbacks();
    storeLost.Fire();
}

}  // namespace kena08
