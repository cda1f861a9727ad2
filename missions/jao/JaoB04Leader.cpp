/*
 * Makes the leader, shows and feeds his marker and health bar, and runs his stand on waits that
 * renew themselves. StandFacingPlayer starts a turn towards the player that repeats each frame, a
 * delayed escape check and a trigger on the player's nearness. Attack and the escape report both
 * clear the callbacks first, so whichever comes first stops the other's pending waits.
 */
#include "missions/jao/JaoB04Leader.h"

#include "missions/jao/JaoB04Search.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob04 {

namespace {

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kAttackNear = 4 * kFixedOne;
constexpr int32_t kEscapeRange = 75 * kFixedOne;
constexpr int32_t kFirstEscapeWait = 150;
constexpr int32_t kEscapeEvery = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

void cSiteLeader::MakeLeader(int32_t spriteVariant, const sFixedVector& at, int32_t heading) {
    leader.Assign(creation::CreatePedDefault(kLeaderPed, 0));
    if (!leader.IsValid()) return;
    leader.SetCollisionMode(0);
    leader.SetSpriteSet(spriteVariant, 3);
    leader.SetPosition(at);
    leader.SetHeading(heading);
    leader.SetAltAnimations(true);
    leader.SetCashDrop(0);
    leader.SetAccuracy(40);
    leader.SetPropEffect(false, 11);
    leader.SetDamagedBy(1);
    leader.SetScriptByte(1);
    leader.SetForceRun(false);
    leader.SetForceWalk(true);
}

void cSiteLeader::Arm(const sCallbackHandle& killed, const sCallbackHandle& escaped) {
    alerted = 0;
    reminder = 1;
    killedBySword = 0;
    killedReport = killed;
    escapedReport = escaped;
}

void cSiteLeader::ShowHud() {
    if (!leader.IsValid()) return;
    leaderMarker = CreateMarkerOnEntity(leader, kMarkerKind, 1);
    if (leaderMarker.IsValid()) ConfigureMarker(leaderMarker, 5, 0, kFixedOne, 0);
    healthBar.Create(MissionHudLeftX(), 200, 1, 2, leader.GetHealth(), kHealthLabel);
}

void cSiteLeader::HideHud() {
    if (leaderMarker.IsValid()) leaderMarker.Clear();
    healthBar.SetHidden(true);
    healthBar.Destroy();
}

bool cSiteLeader::TakeHealth() {
    // The bar is set before the test, so it also shows the value he died with.
    healthBar.SetValue(leader.GetHealth(), false);
    return leader.GetHealth() > 0 && leader.IsAlive();
}

void cSiteLeader::StandFacingPlayer(const sCallbackHandle& escapeCheck) {
    leader.AbortTasks();
    FacePlayer();
    WaitFrames(kFirstEscapeWait, escapeCheck);
    Player().OnNearEntity(leader, kAttackNear, MakeCallback(MVK_SCRIPT_FN(cSiteLeader::Attack)));
}

void cSiteLeader::Attack() {
    ClearCallbacks();
    // The hook must follow the clear: run before it, whatever it registers would be dropped at
    // once.
    OnEnterState();
    if (LeaderAlive()) leader.KillTarget(Player(), 0);
}

void cSiteLeader::FacePlayer() {
    if (!LeaderAlive()) return;
    leader.TurnToFaceEntity(Player());
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSiteLeader::FacePlayer)));
}

void cSiteLeader::CheckEscapeAgain(const sCallbackHandle& again) {
    if (!LeaderAlive()) return;
    // The limit is inclusive: at exactly 75.0 he waits another 30 frames, at 75.5 he escapes.
    if (DistanceBetween(leader.GetPosition(), Player().GetPosition()) <= kEscapeRange) {
        WaitFrames(kEscapeEvery, again);
        return;
    }
    // Ends the per-frame turning and the attack trigger before the site hears of the escape.
    ClearCallbacks();
    escapedReport.Fire();
}

void cSiteLeader::NoteSwordKill() {
    if (leader.IsValid() && KilledBySword(leader)) killedBySword = 1;
}

}  // namespace jaob04
