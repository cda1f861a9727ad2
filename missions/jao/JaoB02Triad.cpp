/*
 * Drives one gang member through states laid over a buddy that does the following. A goon goes
 * from DISEMBARK to GROUP; the accountant goes from RUN to LOOSE once the player is near. From
 * there GROUP and LOOSE hand over to each other as the two share a vehicle, part or fall behind,
 * and a death leads to DEAD. The flags inGroup and groupedOnce decide which of these changes are
 * reported. Activate must come first, since it makes the ped that the states work on.
 */
#include "missions/jao/JaoB02Triad.h"

#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob02 {

namespace {

constexpr int32_t kGoonWeapon = 8;
constexpr int32_t kGoonAmmo = 6;
constexpr int32_t kTargetAngleBonus = 2730;
constexpr int32_t kDamageMultiplier = 60;
constexpr int32_t kAccountantLook = 45;
constexpr int32_t kNoticedFlag = 10;
constexpr int32_t kMaxRecordedFlags = sSuperAIActor::kEnemyTypeCapacity;

// Both offsets lie on the same side of the van: the goon appears 4 units out and runs to 10. With
// an arrival radius of 3 he counts as there after about 3 units in a straight line.
constexpr sFixedVector kOutOfVan{0, -4 * kFixedOne, 0};
constexpr sFixedVector kRunToOffset{0, -10 * kFixedOne, 0};
constexpr int32_t kRunToRadius = 3 * kFixedOne;
constexpr uint32_t kRunToFlags = 0x20C00000;
constexpr int32_t kDisembarkFrames = 90;

constexpr int32_t kRouteArrival = 3 * kFixedOne;
constexpr uint32_t kRouteTaskFlags = 0x20000000;
constexpr int32_t kPlayerNear = 15 * kFixedOne;

constexpr int32_t kBlipType = 9;
constexpr int32_t kBlipClose = 2048;
constexpr int32_t kBlipBehind = 4096;
constexpr int32_t kRunningGait = 3;
constexpr int32_t kBriefcaseAmount = 0xFFFF;
constexpr int32_t kBriefcaseMarkerKind = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// Sets the flag on the ped and notes it in the actor's list. Once the list is full the ped still
// gets the flag but no further entry is written. Calling it twice adds two entries.
void cTriad::RecordAIFlag() {
    const Ped& ped = GetPed();
    ped.SetAIFlag(kNoticedFlag);
    sSuperAIActor& actor = buddy.actor;
    if (actor.enemyTypeCount < kMaxRecordedFlags) {
        actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount)] = kNoticedFlag;
        ++actor.enemyTypeCount;
    }
}

// Undoes RecordAIFlag on the buddy, the ped and the list together, and drops the current target.
// It works on the ped directly, so LetGo checks the ped before calling it.
void cTriad::ForgetAIFlags() {
    buddy.flags &= ~cSuperAIBuddy::kAttackNoticed;
    GetPed().ClearEnemies();
    buddy.actor.enemyTypeCount = 0;
    if (buddy.actor.target.IsValid()) buddy.actor.target.Reset();
}

// Type and scale are kept on the buddy even when there is no marker at the moment; only a marker
// that exists is changed on the spot.
void cTriad::ShowBlip(int32_t scale) {
    buddy.blipType = kBlipType;
    buddy.blipScale = scale;
    if (buddy.actor.blip.IsValid()) {
        ConfigureMarker(buddy.actor.blip, kBlipType, 0, scale, 0);
        buddy.actor.blip.SetDisplayFlag(static_cast<uint8_t>(buddy.blipFlash));
    }
}

// Creates the ped for the given mode and starts that mode's first state. The goon's place is taken
// from the van, or is the zero vector if there is no van. Here inGroup is left alone, because
// DISEMBARK and RUN each set it to their own value.
void cTriad::Activate(int32_t newMode) {
    mode = newMode;
    if (mode == kGoon) {
        const Vehicle van = MissionVan();
        const sFixedVector at = van.IsValid() ? van.GetOffsetPosition(kOutOfVan) : sFixedVector{};
        buddy.Create(kGangPed, at, 0);
        buddy.actor.restockWeapon = kGoonWeapon;
        GetPed().GiveWeapon(kGoonWeapon, kGoonAmmo, false);
        GetPed().SetWeaponSkill(kTargetAngleBonus);
        buddy.flags |= cSuperAIBuddy::kDriveBy | cSuperAIBuddy::kRestock;
    } else {
        buddy.Create(kGangPed, kAccountantStart, 0);
        GetPed().SetSpriteSet(kAccountantLook, kAccountantLook);
    }
    // The second handle is bound after Create, so that it holds the new ped and not one from an
    // earlier use.
    mBody.Reset();
    mBody.Assign(GetPed());
    ForgetAIFlags();
    GetPed().SetDamageMultiplier(kDamageMultiplier);
    GetPed().SetCashDrop(0);
    buddy.Reset(1);
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    active = 1;
    groupedOnce = 0;
    briefcaseCollected = 0;
    if (mode == kGoon) {
        SetState(MVK_SCRIPT_FN(cTriad::DISEMBARK));
    } else {
        SetState(MVK_SCRIPT_FN(cTriad::RUN));
    }
}

// The callbacks go first, so that taking the ped apart cannot lead this process into another
// state. The briefcase is handled outside the ped's check: it exists only once the accountant has
// died, when his handle may be gone.
void cTriad::LetGo(bool removeFromWorld) {
    ClearCallbacks();
    mBody.Reset();
    if (GetPed().IsValid()) {
        ForgetAIFlags();
        buddy.ClearCallbacks();
        if (removeFromWorld) buddy.actor.ped.Delete(0);
        buddy.actor.DeleteEntities();
        if (buddy.leader.IsValid()) buddy.leader.Reset();
        if (buddy.group.IsValid()) buddy.group.Reset();
        buddy.SetBlip(0, 0, 1);
    }
    if (briefcaseMarker.IsValid()) briefcaseMarker.Clear();
    if (briefcase.IsValid()) {
        if (removeFromWorld) {
            briefcase.Remove();
        } else {
            briefcase.Reset();
        }
    }
}

void cTriad::Release() { LetGo(false); }

void cTriad::Remove() { LetGo(true); }

// Stops the following but keeps the ped, his handles and the blip; giving those up is left to
// Release or Remove.
void cTriad::Halt() {
    if (!GetPed().IsValid()) return;
    ClearCallbacks();
    buddy.Reset(1);
    GetPed().ClearEnemies();
}

bool cTriad::IsWithPlayerVehicle() const {
    const Vehicle mine = GetPed().GetVehicle();
    const Vehicle players = Player().GetVehicle();
    // Distance plays no part: two on foot count as together however far apart, which is why LOOSE
    // looks at leftBehind before asking this. With just one of them in a vehicle the answer is
    // false.
    if (!mine.IsValid() && !players.IsValid()) return true;
    return mine.IsValid() && players.IsValid() && mine.Equals(players);
}

// Arms the death callback again as a state is entered. In DEAD the ped is no longer alive, so it
// is not armed a second time.
void cTriad::OnEnterState() {
    if (IsPedAlive()) buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cTriad::GLOBAL_Dead));
}

// --- a goon out of the van ---------------------------------------------------------

void cTriad::DISEMBARK() {
    const Vehicle van = MissionVan();
    // Without a van the target is the goon's own position, and he has arrived before he starts.
    const sFixedVector point = van.IsValid() ? van.GetOffsetPosition(kRunToOffset) : GetPed().GetPosition();
    runToArea.SetCentreRadius(point, kRunToRadius);
    const Ped& ped = GetPed();
    ped.SetProofs(true, true, true, true, true, true, true, true, false);
    ped.TurnToFacePoint(point);
    ped.GoToOnFoot(point, kRunToFlags);
    ped.OnEnterArea(runToArea, MakeCallback(MVK_SCRIPT_FN(cTriad::DISEMBARK_AtDest)));
    // With the player from the start: his first GROUP reports nothing.
    inGroup = 1;
    // The area and the timer lead to the same callback, so a goon held up on his way joins the
    // player after 90 frames all the same.
    WaitFrames(kDisembarkFrames, MakeCallback(MVK_SCRIPT_FN(cTriad::DISEMBARK_AtDest)));
}

// Lifts the full protection of the run and leaves one proof on. The leader is named before the
// buddy is reset to follow him.
void cTriad::DISEMBARK_AtDest() {
    const Ped& ped = GetPed();
    ped.SetIdle(0, false);
    ped.SetProofs(false, false, false, false, false, true, false, false, false);
    ped.SetTargetable(false);
    buddy.flags |= cSuperAIBuddy::kAttackNoticed;
    RecordAIFlag();
    buddy.SetLeader(Player());
    buddy.Reset(0);
    SetState(MVK_SCRIPT_FN(cTriad::GROUP));
}

// --- the accountant's round ----------------------------------------------------------

void cTriad::RUN() {
    // The route is filled in completely before its Update state starts. Its first point is also
    // the accountant's start, so he begins the round where he was made.
    route.ped.Assign(GetPed());
    route.onFoot = 1;
    route.points = kAccountantRoute.data();
    route.pointCount = kAccountantRouteCount;
    route.currentPoint = 0;
    route.direction = -1;
    route.loop = 1;
    route.turnBack = 0;
    route.arrivalRadius = kRouteArrival;
    route.giveOrders = 1;
    route.run = 1;
    route.onFootTaskFlags = kRouteTaskFlags;
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.ended = 0;
    route.running = 1;
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    // He is not yet with the player, so his first GROUP does fire the report.
    inGroup = 0;
    buddy.SetBlip(1, 1, 1);
    GetPed().OnNearEntity(Player(), kPlayerNear, MakeCallback(MVK_SCRIPT_FN(cTriad::RUN_PlayerNear)));
    // The cleanup ends the route: its walking orders would compete with the buddy's following.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cTriad::RUN_CleanUp)));
}

// Goes to LOOSE and not straight to GROUP, because the player may come by car while the accountant
// is on foot.
void cTriad::RUN_PlayerNear() {
    buddy.SetLeader(Player());
    buddy.Reset(0);
    SetState(MVK_SCRIPT_FN(cTriad::LOOSE));
}

void cTriad::RUN_CleanUp() { route.End(); }

// --- with the player -------------------------------------------------------------------

void cTriad::GROUP() {
    // This state is run anew on each change of vehicle. Inside one, the blip goes unless he is
    // left behind, and the exit is awaited; on foot the blip is shown and the entry is awaited.
    const Ped& ped = GetPed();
    const bool inVehicle = ped.GetVehicle().IsValid();
    ped.SetWeaponSkill(kTargetAngleBonus);
    if (inVehicle) {
        ped.SetDriveBy(true, false);
        buddy.flags &= ~cSuperAIBuddy::kKeepBlip;
        if (buddy.leftBehind == 0) buddy.SetBlip(0, 0, 1);
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cTriad::GROUP_Update)));
    } else {
        buddy.flags |= cSuperAIBuddy::kKeepBlip;
        buddy.SetBlip(1, 0, 1);
        ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTriad::GROUP_Update)));
    }
    groupedOnce = 1;
    // The flag is set before the report, so a GROUP entered again reports nothing more. A false
    // result ends the method, since the report may have done away with this process.
    if (inGroup == 0) {
        inGroup = 1;
        if (!groupedReport.FireAndCheckHolder()) return;
    }
    ShowBlip(kBlipClose);
    ped.SetProofs(false, false, false, true, false, true, false, false, false);
    ped.SetMaxGait(kRunningGait);
    buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cTriad::GROUP_LeftBehind));
    // LOOSE returns at once while the player is out of play, so the member then waits there
    // without new orders.
    if (!PlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cTriad::LOOSE));
        return;
    }
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cTriad::GROUP_LeaderDead)));
    if (mode == kGoon) {
        Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cTriad::GROUP_WantedLevelChanges)));
    }
}

void cTriad::GROUP_Update() { SetState(MVK_SCRIPT_FN(cTriad::GROUP)); }

void cTriad::GROUP_LeftBehind() { SetState(MVK_SCRIPT_FN(cTriad::LOOSE)); }

void cTriad::GROUP_LeaderDead() { SetState(MVK_SCRIPT_FN(cTriad::LOOSE)); }

// Armed for goons alone. Any level above zero has him join the fight; a return to zero takes the
// flags and the target away again.
void cTriad::GROUP_WantedLevelChanges() {
    if (Player().GetWantedLevel() > 0) {
        buddy.flags |= cSuperAIBuddy::kAttackNoticed;
        RecordAIFlag();
        return;
    }
    ForgetAIFlags();
}

// --- away from him -----------------------------------------------------------------------

void cTriad::LOOSE() {
    if (!PlayerInPlay()) return;
    // Being left behind clears inGroup, so the next GROUP reports him as back. An accountant who
    // has never been in GROUP is not reported as left behind, for groupedOnce is still 0.
    if (buddy.leftBehind != 0) {
        inGroup = 0;
        if (groupedOnce != 0 && !leftBehindReport.FireAndCheckHolder()) return;
        buddy.flags |= cSuperAIBuddy::kKeepBlip;
        buddy.SetBlip(1, 0, 1);
        ShowBlip(kBlipBehind);
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cTriad::LOOSE_Update));
        return;
    }
    if (IsWithPlayerVehicle()) {
        SetState(MVK_SCRIPT_FN(cTriad::GROUP));
        return;
    }
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    ShowBlip(kBlipClose);
    // Each of these events can change the answer of IsWithPlayerVehicle or leftBehind, so each
    // runs LOOSE from the top.
    buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cTriad::LOOSE_Update));
    GetPed().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTriad::LOOSE_Update)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cTriad::LOOSE_Update)));
}

void cTriad::LOOSE_Update() { SetState(MVK_SCRIPT_FN(cTriad::LOOSE)); }

// --- death ---------------------------------------------------------------------------------

void cTriad::GLOBAL_Dead() { SetState(MVK_SCRIPT_FN(cTriad::DEAD)); }

void cTriad::DEAD() {
    ClearCallbacks();
    route.End();
    if (mode == kAccountant) {
        // No ped to drop it where he fell, or no pickup made: a briefcase
        // that is not there counts as collected at once.
        const Ped& body = GetPed().IsValid() ? GetPed() : mBody;
        if (body.IsValid()) {
            briefcase.Assign(creation::CreateGenericPickup(body.GetPosition(), kBriefcaseKind, kBriefcaseAmount, 0));
        }
        if (briefcase.IsValid()) briefcaseMarker = CreateMarkerOnEntity(briefcase, kBriefcaseMarkerKind, 1);
        OnCollectedOrDone(briefcase, MakeCallback(MVK_SCRIPT_FN(cTriad::DEAD_BriefcaseCollected)));
    }
    // The body's handle is let go only now, after its position has served for the briefcase. A
    // goon skips the pickup and just reports his death.
    mBody.Reset();
    deadReport.Fire();
}

void cTriad::DEAD_BriefcaseCollected() {
    ClearCallbacks();
    if (briefcaseMarker.IsValid()) briefcaseMarker.Clear();
    briefcaseCollected = 1;
    briefcaseReport.Fire();
}

}  // namespace jaob02
