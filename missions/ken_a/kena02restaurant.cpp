// KEN_A02's third phase: the dumpster and its gun, the walk to the
// restaurant, Ling shot, the fight on the ground and on the roof, the
// owner reached and the closing scene.

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "missions/ken_a/kena02.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

namespace kena02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kLookOutHelpFrames = 240;
// Pickup type 7 is the pistol; the stash holds 34 rounds.
constexpr int32_t kPistolPickup = 7;
// Passed as the pickup's amount when the dumpster gun is created.
constexpr int32_t kStashRounds = 34;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kPlaceBlipPulse = 1;
constexpr int32_t kFullWanted = 7;
constexpr uint8_t kByteOff = 0;
constexpr uint8_t kByteOn = 100;
constexpr int32_t kDuskClock = 4;
constexpr int32_t kLingShotVariant = 8;
// The cover points' kind and their near and far ranges.
constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = 20480;
constexpr int32_t kCoverFar = 102400;
constexpr int32_t kGroundCoverHeading = 180;
constexpr int32_t kRoofCoverHeading = 270;
constexpr int32_t kNoCoverAction = 2;
constexpr int32_t kRoofThugHeading = 12;
constexpr sFixedVector kRoofThugSpawn{1927045, -287989, 49152};
constexpr sFixedVector kRoofThugAttack{1905745, -282091, 49152};
constexpr sFixedVector kRoofThugCover{1908285, -305561, 49152};
// These two repeat the first ground thug's cover and look-out points from the table below as
// separate literals. The cover manager uses these and the thug's own states use the table, so
// change them together.
constexpr sFixedVector kGroundCoverFirst{1857822, -353361, 0};
constexpr sFixedVector kGroundCoverSecond{1834803, -355205, 0};

// One ground thug's setup, in the order cGroundThug::Create takes it. lookOut and cover have the
// same type, so the compiler will not notice them swapped.
struct sGroundThugRow {
    sFixedVector spawn;
    int32_t heading;
    sFixedVector lookOut;
    sFixedVector cover;
    bool armed;
};
constexpr sGroundThugRow kGroundThug1{{1860280, -342835, 0}, 180, {1834803, -355205, 0}, {1857822, -353361, 0}, true};
// His cover is almost where he spawns: same x, and y only 4137 lower. His look-out point lies
// 18555 further along x.
constexpr sGroundThugRow kGroundThug2{{1877606, -351313, 0}, 180, {1896161, -355409, 0}, {1877606, -355450, 0}, false};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The validity test comes first and short-circuits, so IsAlive is never asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }
// Signed, to match the owner's deadlines, which are sums of this value and a length.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// Each coordinate is widened before the subtraction because the squares do not fit 32 bits: a
// height difference of 49152, street to roof, already squares to 2415919104, above the 2147483647
// an int32_t can hold.
int64_t DistanceSquared3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Compares squares to avoid a root. A player exactly at range counts as within, and height counts
// too: someone on the street right under the owner's spot is 49152 away, not 0.
bool IsPlayerWithin(const sFixedVector& point, int32_t range) {
    return DistanceSquared3D(Player().GetPosition(), point) <= static_cast<int64_t>(range) * range;
}

void CreateGroundThug(cGroundThug& thug, const sGroundThugRow& row) {
    cGroundThug::Create(thug, row.spawn, row.heading, row.lookOut, row.cover, row.armed);
}

}  // namespace

// --- the dumpster ------------------------------------------------------------------

void cKEN_A02::SetStateMakeDumpster() {
    SetPickupHelpDisabled(false);
    SetState(MVK_SCRIPT_FN(cKEN_A02::MakeDumpster));
}

void cKEN_A02::MakeDumpster() {
    dumpsterGun = creation::CreatePickup(kPistolPickup, kDumpster, kStashRounds, -1, 0);
    // The container is made on the pickup, so the pickup has to be created first.
    dumpsterGun.CreateContainer(0);
    SetPlayerByteG(kFirstPlayer, kByteOn);
    Player().SetMaxWantedLevel(kFullWanted);
    SetState(MVK_SCRIPT_FN(cKEN_A02::GetToDumpster));
}

// Registers a single callback and waits; there is no polling here. CloseToDumpster runs when the
// player comes near the gun.
void cKEN_A02::GetToDumpster() {
    if (dumpsterGun.IsValid()) {
        Player().OnNearEntity(dumpsterGun, kDumpsterNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::CloseToDumpster)));
    }
}

void cKEN_A02::CloseToDumpster() {
    // Drops the near-gun callback before the scene is given its own two: one that sets Ling
    // walking, one for the scene's end.
    ClearCallbacks();
    ClearTexts();
    teacher.blip.Clear();
    dumpsterScene.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::WalkTeacher)),
                        MakeCallback(MVK_SCRIPT_FN(cKEN_A02::DumpsterCutOver)));
}

// Runs on behalf of the scene but steers the teacher's process. Its old callbacks go first, even
// if Ling is gone, so that no earlier state interferes with the walk.
void cKEN_A02::WalkTeacher() {
    teacher.ClearCallbacks();
    if (!teacher.ling.IsValid()) return;
    teacher.ling.SetForceWalk(true);
    teacher.ling.GoToOnFoot(kDumpsterSpot, 0);
    // Entered only after the walk has been ordered, as this state watches for her arrival.
    teacher.SetState(MVK_SCRIPT_FN(cTeacher::CheckTeacherAtDumpster));
}

// Reached from two places, the end of the scene and PlayerLeftDumpster, so it has to be
// repeatable: the old marker is cleared before a new one is put on the gun.
void cKEN_A02::DumpsterCutOver() {
    ShowObjective(kTextOpenDumpster);
    dumpsterBlip.Clear();
    if (dumpsterGun.IsValid()) dumpsterBlip = CreateMarkerOnEntity(dumpsterGun, kBlipKind, kBlipPulse);
    SetState(MVK_SCRIPT_FN(cKEN_A02::CollectDumpsterGun));
}

void cKEN_A02::CollectDumpsterGun() {
    if (dumpsterGun.IsValid()) dumpsterGun.OnStashOpened(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::DumpsterOpened)));
}

// Two outcomes are awaited at once. Taking the gun leads on to the restaurant; walking further
// than kDumpsterLeft from the dumpster goes back to DumpsterCutOver, which shows the objective and
// marker again.
void cKEN_A02::DumpsterOpened() {
    dumpsterBlip.Clear();
    dumpsterGun.OnCollected(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::CollectedDumpsterGun)));
    Player().OnFarFromPoint(kDumpster, kDumpsterLeft, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerLeftDumpster)));
}

void cKEN_A02::PlayerLeftDumpster() { SetState(MVK_SCRIPT_FN(cKEN_A02::DumpsterCutOver)); }

void cKEN_A02::CollectedDumpsterGun() {
    ShowCentred(kTextGunTaken);
    dumpHelp.StartHintTimer();
    restaurantBlip.Clear();
    restaurantBlip = CreateMarkerAtPosition(kRestaurantDoor, kPlaceBlipKind, kPlaceBlipPulse);
    if (teacher.ling.IsValid()) teacher.ling.SetForceRun(true);
    teacher.ShowFollowBlip();
    // The counter is reset before the state is entered, so that the walk does not start from an
    // old value.
    teacher.waypointCounter = 0;
    teacher.SetState(MVK_SCRIPT_FN(cTeacher::GoToNextWaypoint));
    // Cleared before polling starts, so GetToRestaurant shows the hint once for this walk.
    SetRestaurantHintShown(false);
    SetState(MVK_SCRIPT_FN(cKEN_A02::GetToRestaurant));
}

// --- the restaurant -------------------------------------------------------------------

void cKEN_A02::GetToRestaurant() {
    // Held while the stash screen is open; shown at the first poll after.
    if (!IsRestaurantHintShown() && CurrentScreen().GetCurrentAppId() != kStashApp) {
        ShowObjective(kTextRestaurantHint);
        SetRestaurantHintShown(true);
    }
    // Only a player on foot arrives. One who drives up to the door keeps being polled and gets
    // through at the first poll after leaving the vehicle.
    if (!Player().GetVehicle().IsValid() && IsPlayerWithin(kRestaurantDoor, kRestaurantRange)) {
        ClearCallbacks();
        ClearTexts();
        SetState(MVK_SCRIPT_FN(cKEN_A02::GotToRestaurant));
        return;
    }
    // Polls by re-arming itself. The return above skips this line, which is what ends the loop on
    // arrival.
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::GetToRestaurant)));
}

void cKEN_A02::GotToRestaurant() {
    ClearCallbacks();
    ClearTexts();
    // Cancels a dumpster hint still waiting on its timer, which would otherwise appear during the
    // scene that follows.
    dumpHelp.ClearCallbacks();
    TripSkip().SetSkipState(0);
    restaurantBlip.Clear();
    SetState(MVK_SCRIPT_FN(cKEN_A02::FadeOutForMidtro));
}

// Makes a second Ling for the shooting scene, separate from the teacher's. The two overlap until
// the scene calls DeleteLing; the second one then stays until the outro has her removed.
void cKEN_A02::FadeOutForMidtro() {
    secondLing = creation::CreatePed(kLingType, kLingShotVariant, kFirstPlayer);
    if (secondLing.IsValid()) {
        secondLing.SetAltAnimations(false);
        secondLing.SetPosition(kSecondLingStart);
    }
    teacher.blip.Clear();
    // The handles and the ped are filled in before Begin is entered, since the scene reports back
    // only through what it was given here.
    lingShot.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateSpotLookout));
    lingShot.removeHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::DeleteLing));
    lingShot.ling.Assign(secondLing);
    lingShot.SetState(MVK_SCRIPT_FN(cLingShot::Begin));
}

// Swaps one Ling for the other: the one who walked is deleted, and the one from the scene is laid
// at her resting place. Both are checked separately, so either may already be gone.
void cKEN_A02::DeleteLing() {
    teacher.blip.Clear();
    if (teacher.ling.IsValid()) teacher.ling.Delete(0);
    if (secondLing.IsValid()) {
        secondLing.SetPosition(kSecondLingRest);
        secondLing.SetHeading(kSecondLingRestHeading);
    }
}

void cKEN_A02::SetStateSpotLookout() {
    ShowCentred(kTextLingShot);
    ShowObjective(kTextSpotLookOut);
    cLookOutPed::Create(lookOut);
    CreateGroundThug(groundThug1, kGroundThug1);
    CreateGroundThug(groundThug2, kGroundThug2);
    // Has to follow the two creations, because only a thug who is up gets a marker, and that
    // marker is later what says he is still fighting.
    BlipGroundThugs();
    SetClockSpeed(kDuskClock, false);
    SetState(MVK_SCRIPT_FN(cKEN_A02::SpotLookout));
}

// Tests the distance to the fixed corner, not to the look-out himself, so it fires wherever he
// happens to be.
void cKEN_A02::SpotLookout() {
    Player().OnNearPoint(kLookOutCorner, kLookOutSpotRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::LookoutSpotted)));
}

void cKEN_A02::LookoutSpotted() {
    ContextHelp().ShowHelp(kTextLookOutHelp, true, kLookOutHelpFrames, true);
    SetState(MVK_SCRIPT_FN(cKEN_A02::GetToGroundTriggerArea));
}

void cKEN_A02::GetToGroundTriggerArea() {
    Player().OnEnterArea(groundTriggerArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerInGroundTriggerArea)));
}

// Splits the two thugs: the first is handed to the cover manager, the second runs through his own
// states, starting with the move to his look-out point.
void cKEN_A02::PlayerInGroundTriggerArea() {
    ClearCallbacks();
    EnlargeGroundThugBlips();
    ActivateGroundThugs();
    groundCover.AddCoverPoint(kGroundCoverFirst, kGroundCoverSecond, kGroundCoverHeading, kCoverKind, kCoverNear,
                              kCoverFar);
    if (groundThug1.thug.IsValid()) groundCover.AddPed(groundThug1.thug, kNoCoverAction, true);
    groundCover.SetTarget(Player());
    // Started last, when its cover point, ped and target are all in place.
    groundCover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    if (groundThug2.thug.IsValid()) groundThug2.SetState(MVK_SCRIPT_FN(cGroundThug::SetStateGetToLookoutPoint));
    SetState(MVK_SCRIPT_FN(cKEN_A02::GetToGroundCoverArea));
}

void cKEN_A02::GetToGroundCoverArea() {
    // Either condition is enough. A player who finishes everyone from a distance never has to
    // enter the cover area to get the roof objective.
    if (groundCoverArea.ContainsEntity(Player().GetEntity(), kInsideTolerance) || AreGroundEnemiesDead()) {
        ClearCallbacks();
        ShowObjective(kTextGetOnRoof);
        SetUpRoofFight();
        // Set after SetUpRoofFight, which creates the owner, and before GettingKickedIn, which
        // runs against them. The clock therefore starts when the roof objective appears, not when
        // the player gets up there.
        owner.warningDeadline = Now() + kOwnerWarning;
        owner.killDeadline = Now() + kOwnerKill;
        owner.SetState(MVK_SCRIPT_FN(cOwnerPed::GettingKickedIn));
        promptTimer.SetState(MVK_SCRIPT_FN(cPromptTimer::WaitForTargetPrompt));
        SetState(MVK_SCRIPT_FN(cKEN_A02::GetToRoofTriggerArea));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::GetToGroundCoverArea)));
}

// --- the roof --------------------------------------------------------------------------

void cKEN_A02::GetToRoofTriggerArea() {
    // Height and area must both hold, so standing on the street below the roof does not start the
    // fight. Attacking the thug does, from anywhere.
    const bool onRoof = Player().GetPosition().z > kRoofAbove && roofArea.ContainsEntity(Player().GetEntity(), 0);
    if (onRoof || roofThug.attacked) {
        roofThug.StartFighting();
        roofCover.SetTarget(Player());
        roofCover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
        owner.ShowSmallBlip();
        owner.onRoof = true;
        ownerLeash = 1;
        SetState(MVK_SCRIPT_FN(cKEN_A02::KillRoofThugs));
        return;
    }
    CheckRoofHint();
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::GetToRoofTriggerArea)));
}

void cKEN_A02::KillRoofThugs() {
    // The thug's blip stands for his being in the fight. If he has fallen off, this poll clears
    // the blip and the next one, kRoofPollFrames later, moves on.
    if (roofThug.blip.IsValid()) {
        CheckRoofThugFallen();
        WaitFrames(kRoofPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::KillRoofThugs)));
        return;
    }
    if (AreGroundEnemiesDead()) {
        promptTimer.ClearCallbacks();
        promptTimer.SetState(MVK_SCRIPT_FN(cPromptTimer::End));
        OwnerCheck();
        return;
    }
    // Roof cleared but ground enemies left: they have to be finished before the owner can be
    // reached.
    ShowObjective(kTextFinishThugs);
    ownerLeash = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A02::FinishOffAllThugs));
}

void cKEN_A02::FinishOffAllThugs() {
    if (AreGroundEnemiesDead()) {
        OwnerCheck();
        return;
    }
    WaitFrames(kRoofPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::FinishOffAllThugs)));
}

void cKEN_A02::OwnerCheck() {
    // With whole numbers this means at or below kRoofAbove, the exact opposite of the greater-than
    // test that starts the roof fight.
    const bool low = Player().GetPosition().z < kRoofAbove + 1;
    // IsPlayerWithin accepts its limit, so the 1 taken off makes a player exactly kOwnerReach away
    // go through GetToOwner instead.
    if (low || !IsPlayerWithin(kOwnerSpot, kOwnerReach - 1)) {
        ShowObjective(kTextGetToOwner);
        owner.ShowBlip();
        SetState(MVK_SCRIPT_FN(cKEN_A02::GetToOwner));
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A02::GotToOwner));
}

void cKEN_A02::GetToOwner() {
    Player().OnNearPoint(kOwnerSpot, kOwnerReach, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::GotToOwner)));
}

void cKEN_A02::SetStateGetToOwner() { SetState(MVK_SCRIPT_FN(cKEN_A02::GetToOwner)); }

void cKEN_A02::GotToOwner() {
    // From below the roof the spot does not count.
    if (Player().GetPosition().z < kRoofAbove + 1) {
        // Entering GetToOwner again registers the near test anew, so it can fire again once the
        // player has climbed up.
        SetStateGetToOwner();
        return;
    }
    SetPlayerByteF(kFirstPlayer, kByteOff);
    SetPlayerByteE(kFirstPlayer, kByteOff);
    owner.blip.Clear();
    SetState(MVK_SCRIPT_FN(cKEN_A02::OwnerRunningOff));
}

void cKEN_A02::OwnerRunningOff() {
    ClearAllObjectives();
    owner.leash = false;
    // Passed by address, so the request stays the mission's own and has to outlive the outro.
    outro.vehicleRequest = &vehicleRequest;
    outro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateMissionPassed));
    outro.deleteHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::DeleteDeadLing));
    outro.setUpHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetupRooftopOutro));
    // Last, after the request and the three handles are set; the outro calls back through them to
    // remove the second Ling, remove the owner and end the mission.
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_A02::DeleteDeadLing() {
    if (secondLing.IsValid()) secondLing.Delete(0);
}

void cKEN_A02::SetupRooftopOutro() {
    owner.blip.Clear();
    if (owner.owner.IsValid()) owner.owner.Delete(0);
}

// --- the enemies -------------------------------------------------------------------------

bool cKEN_A02::AreGroundEnemiesDead() const {
    return !groundThug1.blip.IsValid() && !groundThug2.blip.IsValid() && !lookOut.lookOut.IsValid();
}

// The owner comes first because the roof thug is given his ped. The thug's blip comes last: if he
// is not up he gets none here, and KillRoofThugs then has no one to wait for.
void cKEN_A02::SetUpRoofFight() {
    cOwnerPed::Create(owner);
    owner.ShowBlip();
    SetUpRoofThug();
    if (IsUp(roofThug.thug)) roofThug.AddSmallBlip();
}

void cKEN_A02::SetUpRoofThug() {
    cRoofThug::Create(roofThug, kRoofThugSpawn, kRoofThugHeading, kRoofThugAttack, kRoofThugCover, owner.owner);
    // Uses the same two points as the thug's own Create call, so his states and the cover manager
    // agree on where he goes.
    roofCover.AddCoverPoint(kRoofThugCover, kRoofThugAttack, kRoofCoverHeading, kCoverKind, kCoverNear, kCoverFar);
    if (roofThug.thug.IsValid()) roofCover.AddPed(roofThug.thug, kNoCoverAction, true);
}

// The caller has already left its loop if the player is above kRoofAbove and inside the roof area.
// The height test here therefore passes only for someone high up but outside that area, with the
// thug in view. roofHelp limits the hint to one showing.
void cKEN_A02::CheckRoofHint() {
    if (roofHelp != 0 || Player().GetPosition().z < kRoofAbove + 1) return;
    if (!roofThug.thug.IsValid() || !roofThug.thug.IsOnScreen()) return;
    ShowObjective(kTextRoofHint);
    roofHelp = 1;
}

void cKEN_A02::CheckRoofThugFallen() {
    if (!roofThug.thug.IsValid() || roofThug.thug.GetPosition().z > kFallenBelow) return;
    // His callbacks go first, so that none of his states runs on with an emptied handle. Clearing
    // the blip is what lets KillRoofThugs continue.
    roofThug.ClearCallbacks();
    roofThug.blip.Clear();
    roofThug.thug.Reset();
}

void cKEN_A02::BlipGroundThugs() {
    // The list holds pointers so that the mission's own thugs are changed; a list of objects would
    // hand the loop copies.
    for (cGroundThug* thug : {&groundThug1, &groundThug2}) {
        if (IsUp(thug->thug)) thug->AddSmallBlip();
    }
}

void cKEN_A02::EnlargeGroundThugBlips() {
    for (cGroundThug* thug : {&groundThug1, &groundThug2}) {
        if (thug->smallBlip) thug->SetFullBlip();
    }
}

// Called when the player enters the ground trigger area, so the thugs are made targetable only as
// the fight opens.
void cKEN_A02::ActivateGroundThugs() {
    for (cGroundThug* thug : {&groundThug1, &groundThug2}) {
        if (thug->thug.IsValid()) thug->thug.SetTargetable(true);
    }
}

}  // namespace kena02
