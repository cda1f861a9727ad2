/*
 * Drives the mission as one chain of states from loading its text and models to the pass or fail
 * report. The chain runs through an intro, a mail to read, the trip to the ambush, a battle, a
 * fight with the attackers' leader and an outro. States either register callbacks that lead
 * onwards or poll by waiting some frames and calling themselves again. Fighters, cars and scenes
 * are member objects with states of their own; this process sets them up, gives the group orders
 * and reads their handles. Fails end in MissionFailed, which picks its text from flags set on the
 * way.
 */
#include "missions/hes/hesa04.h"

#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesa04 {

namespace {

constexpr const char* kTextTable = "HES_A04";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kCentredFlag = 1;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kMailWaitFrames = 15;
constexpr int32_t kMailPollFrames = 10;
constexpr int32_t kTripSkipFrames = 60;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kTripSkipState = 0;
constexpr int32_t kUpright = 1;
constexpr int32_t kBattlePercent = 15;
constexpr int32_t kFullPercent = 100;
constexpr int32_t kMaxWanted = 7;
constexpr int32_t kWreckHealth = 70;
constexpr int32_t kCorpseType = 1;
constexpr int32_t kRiflePickup = 15;
constexpr int32_t kRifleRounds = 60;
constexpr int32_t kArmourPickup = 2;
constexpr int32_t kGrenadePickup = 20;
constexpr int32_t kGrenades = 4;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kDefenderWeapon = 5;
constexpr uint32_t kAttackFlags = 0x10000000u;
constexpr int32_t kReleasedHealth = 10;
constexpr int32_t kReleasedBurst = 10;
constexpr int32_t kReleasedAccuracy = 20;
constexpr int32_t kReleasedAim = 3641;
constexpr int32_t kShotAtCarAim = 0;
constexpr int32_t kCoverCarShotAt = 1;

struct sSpawn {
    sFixedVector point;
    int32_t heading;
    int32_t weapon;
};

// Attacker 0 faces 181, not 180.
constexpr std::array<sSpawn, kAttackers> kAttackerSpawns{{
    {Point(323.48, 861.16), 181, 13},
    {Point(335.83, 860.31), 180, 13},
    {Point(326.84, 862.26), 180, 13},
    {Point(332.20, 860.63), 180, 8},
    {Point(329.60, 797.71), 0, 8},
    {Point(338.08, 795.06), 0, 8},
    {Point(331.63, 793.93), 0, 8},
    {Point(323.93, 798.53), 0, 8},
}};
// The attackers the rescue needs dead: the four north of the booth.
constexpr int32_t kRequiredAttackers = 4;

// The first three stand at y 841 to 845 and face 0, towards the attackers at y 860; the last two
// stand near y 814 and face 180, towards those at y 793 to 798. The row number is also the
// defender's place in the loss schedule, so reordering rows changes who is weakened first.
constexpr std::array<sSpawn, kDefenders> kDefenderSpawns{{
    {Point(323.24, 845.32), 0, kDefenderWeapon},
    {Point(327.65, 841.65), 0, kDefenderWeapon},
    {Point(336.69, 841.44), 0, kDefenderWeapon},
    {Point(331.91, 814.64), 180, kDefenderWeapon},
    {Point(324.06, 813.28), 180, kDefenderWeapon},
}};

constexpr sFixedVector kRiflePoint = Point(334.45, 892.17);
constexpr sFixedVector kArmourPoint = Point(331.49, 892.59);
constexpr sFixedVector kCorpsePoint = Point(332.72, 891.49);
constexpr int32_t kCorpseHeading = 80;
// The cop at y 874 faces 180 and his killer at y 864 faces 0, so the two start out looking at each
// other.
constexpr sFixedVector kCopPoint = Point(327.81, 874.47);
constexpr int32_t kCopHeading = 180;
constexpr sFixedVector kCopKillerPoint = Point(329.35, 864.04);
constexpr int32_t kCopKillerHeading = 0;

// The ambush cars' rows: model (index into the mission's requests), sturdy,
// siren, colour 3, colour 21.
struct sAmbushCarRow {
    int32_t model;
    bool sturdy, siren, colour3, colour21;
};
// Row i belongs to ambushCars[i]. Rows may share a model, as rows 3 to 5 share request 1; request
// 0 is left to the wreck of the trip skip.
constexpr std::array<sAmbushCarRow, cAmbushCar::kCount> kAmbushCarRows{{
    {4, true, false, false, false},
    {3, false, true, false, false},
    {5, true, false, false, false},
    {1, true, false, true, false},
    {1, false, false, true, false},
    {1, true, false, true, false},
    {2, true, false, false, false},
    {2, false, false, false, false},
    {6, false, false, false, true},
}};

struct sCoverCarRow {
    sFixedVector point;
    int32_t heading;
    bool halfDamage;
};
constexpr int32_t kCoverCarModel = 2;
// kCoverCarShotAt picks row 1, the one with halfDamage set, as the car the leader fires at in his
// scene. Moving rows means moving that index too.
constexpr std::array<sCoverCarRow, cCoverCar::kCount> kCoverCarRows{{
    {Point(291.54, 858.34), 54, false},
    {Point(258.78, 855.29), 20, true},
    {Point(264.46, 863.94), 240, false},
    {Point(271.56, 851.07), 30, false},
    {Point(252.27, 845.42), 12, false},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// A handle can still be valid while its ped is dead, so the two tests differ. Code below that
// looks at IsValid alone is asking whether the handle is still held, not whether the ped lives.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

bool PlayerInside(const Area& area) { return area.ContainsEntity(Player().GetEntity(), kFixedOne); }

void Objective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

void Centred(uint16_t textId) { PrintCentredText(textId, 0, kCentredFrames, kCentredFlag); }

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// The squares are taken in double because a 4.12 difference overflows 32 bits early: 12 units are
// 49152, whose square is already above 2147483647. The result is in 4.12 as well: differences of 3
// and 4 units (12288 and 16384) give 20480, which is 5 units.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const auto square = [](int32_t d) { return static_cast<double>(d) * static_cast<double>(d); };
    return static_cast<int64_t>(std::sqrt(square(a.x - b.x) + square(a.y - b.y) + square(a.z - b.z)));
}

}  // namespace

// --- the main process: start and the hook ----------------------------------------

void cHES_A04::StartMission() {
    LoadMissionText(kTextTable);
    // These flags steer later texts and the fail report, so they start from zero before any state
    // can read them.
    abandoned = vedezoDead = oneLeft = reachedHole = titleShown = 0;
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    NameEndPaths(MVK_SCRIPT_FN(cHES_A04::PlayerDead), MVK_SCRIPT_FN(cHES_A04::PlayerDead),
                 MVK_SCRIPT_FN(cHES_A04::MissionFailed), MVK_SCRIPT_FN(cHES_A04::CallCleanUpForMissionPassed),
                 MVK_SCRIPT_FN(cHES_A04::CleanUpForMissionPassed), MVK_SCRIPT_FN(cHES_A04::WaitBeforeFadingUp),
                 MVK_SCRIPT_FN(cHES_A04::FadeUpForMissionPassed), MVK_SCRIPT_FN(cHES_A04::SetStateMissionPassed),
                 MVK_SCRIPT_FN(cHES_A04::MissionPassed));
    // Set-up waits for the requested models, since the cars made later are built from these
    // requests.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateSetUpMission)));
}

// Arms the player's end watches on state entry, so watches lost to a ClearCallbacks come back when
// the next state is entered. A poll that calls its own state function through WaitFrames is no
// state entry and does not pass here.
void cHES_A04::OnEnterState() {
    // With the player already out of play nothing is armed, so a fail under way is not started
    // again by the same death or arrest.
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A04::PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_A04::PlayerDead)));
    // The distance watch is tied to a flag because it holds for the battle alone; before it the
    // player is still on his way, and after it he has to move on.
    if (abandonWatch != 0) {
        Player().OnFarFromPoint(kAmbushPoint, kAbandonRadius, MakeCallback(MVK_SCRIPT_FN(cHES_A04::PlayerIsChicken)));
    }
}

// Both the pass and the fail path come through here, so a world setting changed by the mission
// needs its way back in this function.
void cHES_A04::RestoreWorldSettings() {
    Player().SetKeepVelocityOnHit(true);
    SetPickupHelpDisabled(false);
    Player().SetPercentParam(kFullPercent);
    Player().SetMaxWantedLevel(kMaxWanted);
    // A fail may come before SetUpMission has given the area its size; an area not set up has no
    // road nodes to switch back on.
    if (roadArea.IsValid()) roadArea.SetNodesOff(false);
    // The taxi switch goes back to the value saved at set-up, while the criminals, trucks and toll
    // booths are simply turned on.
    SetAmbientTaxisEnabled(servicesBefore);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetTollBoothsEnabled(true);
}

// --- to the toll booth ------------------------------------------------------------

void cHES_A04::SetStateSetUpMission() { SetState(MVK_SCRIPT_FN(cHES_A04::SetUpMission)); }

void cHES_A04::SetUpMission() {
    ClearCallbacks();
    defenderLossIndex = 0;
    leaderArea.SetCentreSize(kLeaderAreaCentre, kLeaderAreaHalf);
    defenceArea.SetCentreSize(kDefenceCentre, kDefenceHalf);
    roadArea.SetCentreSize(kRoadCentre, kRoadHalf);
    roadArea.SetNodesOff(true);
    // Must be read before the next call turns the switch off, or the restore would put back the
    // mission's own value.
    servicesBefore = GetAmbientTaxisEnabled();
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetTollBoothsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, true);
    SetPickupHelpDisabled(true);
    // The finish callback is filled before Begin is entered; without it the mission would have no
    // way on from the intro.
    intro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateWaitSendEmail));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_A04::SetStateWaitSendEmail() { SetState(MVK_SCRIPT_FN(cHES_A04::WaitSendEmail)); }

void cHES_A04::WaitSendEmail() {
    // Locks the player's controls while the mail is delivered and read. The way out through a
    // refused mail and the way out through a read one both release them with 1, 1.
    Player().SetControlLock(0, 1);
    WaitFrames(kMailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateSendEmail)));
}

void cHES_A04::SetStateSendEmail() { SetState(MVK_SCRIPT_FN(cHES_A04::SendEmail)); }

void cHES_A04::SendEmail() {
    ClearCallbacks();
    if (!SendEmailToStore(kMailSender, kMailSubject, kMailBody, 0, true, true)) {
        // The mailbox took no mail (a replay's holds all mail back): with
        // none to read, waiting for its reading would hold the player at
        // the PDA for good. He goes straight on.
        Player().SetControlLock(1, 1);
        SetState(MVK_SCRIPT_FN(cHES_A04::SetStateGetToAmbush));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_A04::WaitReadEmail));
}

// Entered once as a state and then called again every 10 frames until the mail with this subject
// counts as read. The wait is registered anew on each pass, so leaving it out would end the
// polling.
void cHES_A04::WaitReadEmail() {
    if (IsEmailRead(kMailSubject)) {
        ClearCallbacks();
        Player().SetControlLock(1, 1);
        SetState(MVK_SCRIPT_FN(cHES_A04::SetStateGetToAmbush));
        return;
    }
    WaitFrames(kMailPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::WaitReadEmail)));
}

// The destination is offered once: a relaunch finds it stored.
void cHES_A04::AddTripSkipPoint() { TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading); }

// Reached after the mail and again after a trip skip, so it must bear being run twice. The title
// is guarded by titleShown and appears once, while the objective, blip and route are made afresh.
void cHES_A04::SetStateGetToAmbush() {
    if (titleShown == 0) {
        titleShown = 1;
        Centred(kTextTitle);
    }
    Objective(kTextGetToAmbush);
    Player().SetControlLock(1, 1);
    // The old blip is cleared before its handle is overwritten; after a trip skip the first blip
    // would otherwise stay on the map with nothing left to remove it.
    ClearIfValid(destinationBlip);
    destinationBlip = CreateMarkerAtPosition(kAmbushPoint, kPlaceBlipKind, 1);
    ConfigureMarker(destinationBlip, kBlipColour, 0, kFixedOne, 0);
    // The route takes the blip as an argument, so the blip has to be made and configured first.
    SetGpsRouteToLocation(kAmbushPoint, false, kTextRoute, kBlipColour, destinationBlip);
    AddTripSkipPoint();
    SetPickupHelpDisabled(false);
    SetState(MVK_SCRIPT_FN(cHES_A04::GetToAmbush));
}

// Two ways lead on from here: the skip, which warps the player and comes back to this state, and
// coming within kArrivalRadius of the ambush point, which starts the battle.
void cHES_A04::GetToAmbush() {
    TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateFadeOutForTripSkip)));
    Player().OnNearPoint(kAmbushPoint, kArrivalRadius, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateGotToAmbush)));
}

void cHES_A04::SetStateFadeOutForTripSkip() { SetState(MVK_SCRIPT_FN(cHES_A04::FadeOutForTripSkip)); }

void cHES_A04::FadeOutForTripSkip() {
    // On a screen that is already dark the next state is entered directly instead of starting a
    // second fade and waiting for its callback.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        SetStateTripSkipTriggered();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateTripSkipTriggered)),
            true, true);
}

void cHES_A04::SetStateTripSkipTriggered() { SetState(MVK_SCRIPT_FN(cHES_A04::TripSkipTriggered)); }

void cHES_A04::TripSkipTriggered() {
    // The warp and the roadside scene happen behind the dark screen, and the 60 frames of waiting
    // pass before the fade up begins.
    TripSkip().WarpPlayer();
    RoadsideScene();
    WaitFrames(kTripSkipFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateFadeUpAfterTripSkip)));
}

// A dead man and a wreck by the road, both the world's at once.
void cHES_A04::RoadsideScene() {
    tripSkipCorpse.Assign(creation::CreatePedDefault(kCorpseType, kFirstPlayer));
    if (tripSkipCorpse.IsValid()) {
        tripSkipCorpse.SetAltAnimations(true);
        tripSkipCorpse.SetPosition(kTripSkipCorpse, kUpright);
        tripSkipCorpse.SetHeading(kTripSkipSceneHeading);
        tripSkipCorpse.SetCashDrop(0);
        // The kill comes before Reset, because Reset gives up the handle and nothing here could
        // reach the ped afterwards. With its cash drop set to 0 the body leaves no money.
        tripSkipCorpse.Kill(true);
        tripSkipCorpse.Reset();
    }
    tripSkipWreck.Assign(creation::CreateVehicle(models[0], kFirstPlayer, 1, 0));
    if (tripSkipWreck.IsValid()) {
        tripSkipWreck.SetPosition(kTripSkipWreck, 0, 0);
        tripSkipWreck.SetHeading(kTripSkipSceneHeading);
        tripSkipWreck.SetHealth(kWreckHealth);
        tripSkipWreck.Reset();
    }
}

void cHES_A04::SetStateFadeUpAfterTripSkip() { SetState(MVK_SCRIPT_FN(cHES_A04::FadeUpAfterTripSkip)); }

void cHES_A04::FadeUpAfterTripSkip() {
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    // The fade in leads on by its callback; if the screen is not dark, the callback's target is
    // called directly, so both ways reach SetStateGetToAmbush.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateGetToAmbush)), true,
               true);
        return;
    }
    SetStateGetToAmbush();
}

// --- the battle --------------------------------------------------------------------

void cHES_A04::SetStateGotToAmbush() { SetState(MVK_SCRIPT_FN(cHES_A04::GotToAmbush)); }

void cHES_A04::GotToAmbush() {
    SetUpBattle();
    Centred(kTextBattle);
    Objective(kTextKillAttackers);
    // Set before the change of state, so that entering KillAttackers already arms the distance
    // watch in OnEnterState.
    abandonWatch = 1;
    SetState(MVK_SCRIPT_FN(cHES_A04::KillAttackers));
}

void cHES_A04::SetUpAmbushCars() {
    for (size_t i = 0; i < ambushCars.size(); ++i) {
        const sAmbushCarRow& row = kAmbushCarRows[i];
        ambushCars[i].SetUp(models[static_cast<size_t>(row.model)], static_cast<int32_t>(i), row.sturdy, row.siren,
                            row.colour3, row.colour21);
    }
}

void cHES_A04::ReleaseAmbushCars() {
    for (cAmbushCar& car : ambushCars) car.Release();
}

void cHES_A04::SetUpCoverCars() {
    for (size_t i = 0; i < coverCars.size(); ++i) {
        const sCoverCarRow& row = kCoverCarRows[i];
        coverCars[i].SetUp(row.point, row.heading, models[kCoverCarModel], row.halfDamage);
    }
}

void cHES_A04::ReleaseCoverCars() {
    for (cCoverCar& car : coverCars) car.Release();
}

// Builds the whole battle in one go, and the order matters: groups before their members, fighters
// before the targets that point at them, and the attack orders once both groups are filled.
void cHES_A04::SetUpBattle() {
    Player().SetWantedLevel(0, false, true, true);
    // With the highest wanted level held at 0 the shooting earns the player no police;
    // RestoreWorldSettings sets it to 7 again.
    Player().SetMaxWantedLevel(0);
    riflePickup.Assign(creation::CreatePickup(kRiflePickup, kRiflePoint, kRifleRounds, -1, 0));
    armourPickup.Assign(creation::CreatePickup(kArmourPickup, kArmourPoint, 0, -1, 0));
    attackersGroup.Create();
    defendersGroup.Create();
    SetUpAmbushCars();
    for (size_t i = 0; i < attackers.size(); ++i) {
        const sSpawn& spawn = kAttackerSpawns[i];
        attackers[i].SetUp(spawn.point, spawn.heading, spawn.weapon, defenceArea);
        // Creation can fail, so just the peds that exist join the group. A missing one later
        // counts as beaten, or as dead among the defenders.
        if (attackers[i].ped.IsValid()) attackersGroup.AddMember(attackers[i].ped);
    }
    for (size_t i = 0; i < defenders.size(); ++i) {
        const sSpawn& spawn = kDefenderSpawns[i];
        defenders[i].SetUp(spawn.point, spawn.heading, spawn.weapon, defenceArea, static_cast<int32_t>(i));
        if (defenders[i].ped.IsValid()) defendersGroup.AddMember(defenders[i].ped);
    }
    roadsideCorpse.Assign(creation::CreatePedDefault(kCorpseType, kFirstPlayer));
    roadsideCorpse.SetAltAnimations(true);
    roadsideCorpse.SetPosition(kCorpsePoint, kUpright);
    roadsideCorpse.SetHeading(kCorpseHeading);
    roadsideCorpse.SetCashDrop(0);
    roadsideCorpse.Kill(true);
    cop.SetUp(kCopPoint, kCopHeading);
    copKiller.SetUp(kCopKillerPoint, kCopKillerHeading);
    // The two aim at each other, so both peds must exist before either target is assigned. The
    // killer's own Start comes further down, after the blips are made.
    cop.target.Assign(copKiller.ped);
    cop.SetState(MVK_SCRIPT_FN(cCop::WaitForPlayer));
    copKiller.target.Assign(cop.ped);
    // The player joins the defenders' group, so the orders given between the two groups take him
    // in on the defenders' side.
    defendersGroup.AddMember(Player());
    TripSkip().SetSkipState(kTripSkipState);
    Player().SetPercentParam(kBattlePercent);
    ClearIfValid(destinationBlip);
    ClearGpsRoute(true);
    for (cAttacker& attacker : attackers) attacker.Blip();
    for (cDefender& defender : defenders) defender.Blip();
    if (copKiller.ped.IsValid()) copKiller.Start();
    const auto now = static_cast<int32_t>(ScriptFrameCounter());
    // Delays become absolute frame numbers here. With the counter at 1000 and a delay of 300 the
    // entry is 1300, and the first check after that frame weakens the defender.
    for (size_t i = 0; i < defenderLossTimes.size(); ++i) defenderLossTimes[i] = now + kDefenderLossDelays[i];
    defendersGroup.AttackCollective(attackersGroup, kAttackFlags);
    attackersGroup.AttackCollective(defendersGroup, 0);
    // KillAttackers tests this area before anything else, so it has to be sized before that state
    // is entered.
    holeArea.SetCentreSize(kHoleCentre, kHoleHalf);
}

// Counts handles that are gone, not health. A defender who has died but whose handle is still held
// does not count yet, and one who could not be created counts from the start.
int32_t cHES_A04::DeadDefenders() const {
    int32_t dead = 0;
    for (const cDefender& defender : defenders) {
        if (!defender.ped.IsValid()) ++dead;
    }
    return dead;
}

// Looks at the first four attackers and the cop's killer. The remaining attackers may still be
// alive when this returns true; ReleaseBattle deals with them.
bool cHES_A04::AttackersBeaten() const {
    for (int32_t i = 0; i < kRequiredAttackers; ++i) {
        if (attackers[static_cast<size_t>(i)].ped.IsValid()) return false;
    }
    return !copKiller.ped.IsValid();
}

// A defender already dead holds the schedule: no later one is weakened.
void cHES_A04::DefenderLossStep() {
    const int32_t i = defenderLossIndex;
    // Past the last entry the schedule is finished, and the test also keeps the index inside both
    // arrays.
    if (i > kDefenders - 1) return;
    const Ped& ped = defenders[static_cast<size_t>(i)].ped;
    if (!IsAlive(ped) || static_cast<int32_t>(ScriptFrameCounter()) <= defenderLossTimes[static_cast<size_t>(i)]) {
        return;
    }
    // The defender is opened to damage from anyone and left with 1 health, so he falls to the next
    // hit from any side instead of dying on the spot. At most one defender is weakened in a check.
    ped.SetDamagedBy(kHurtByAnyone);
    ped.SetHealth(1);
    ++defenderLossIndex;
    // Both groups are given their orders again after the change, in the same form as at the start
    // of the battle.
    attackersGroup.AttackCollective(defendersGroup, 0);
    defendersGroup.AttackCollective(attackersGroup, kAttackFlags);
}

void cHES_A04::KillAttackers() {
    // The hole first: reaching it ends the battle even with every defender
    // dead in the same check.
    if (PlayerInside(holeArea)) {
        reachedHole = 1;
        SetState(MVK_SCRIPT_FN(cHES_A04::ReleaseAmbushSetUpLeader));
        return;
    }
    const int32_t dead = DeadDefenders();
    // The warning for the last defender is printed once; oneLeft keeps the later checks from
    // repeating it.
    if (dead >= kDefenders - 1 && oneLeft == 0) {
        Objective(kTextOneLeft);
        oneLeft = 1;
    }
    // Tested before AttackersBeaten, so if the last defender and the last needed attacker are gone
    // in the same check, the mission fails. The abandoned flag is shared with the player's leaving
    // and gives both fails the same text.
    if (dead >= kDefenders) {
        abandoned = 1;
        KillAndReleaseFighters();
        SetState(MVK_SCRIPT_FN(cHES_A04::MissionFailed));
        return;
    }
    if (AttackersBeaten()) {
        SetState(MVK_SCRIPT_FN(cHES_A04::RescuedVedezosMen));
        return;
    }
    DefenderLossStep();
    WaitFrames(kBattleCheckFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::KillAttackers)));
}

void cHES_A04::RescueStep() {
    attackersGroup.StandDown();
    tollBoothArea.SetCentreSize(kTollBoothCentre, kTollBoothHalf);
    // With the player already inside the toll booth, defenders still outside are sent in one by
    // one along their own run points; the others stay in the group and follow its regrouping.
    if (PlayerInside(tollBoothArea)) {
        for (cDefender& defender : defenders) {
            if (!defender.ped.IsValid() || tollBoothArea.ContainsEntity(defender.ped.GetEntity(), kFixedOne)) continue;
            // Taken out of the group first, so that the Regroup below does not replace the run
            // just ordered.
            defendersGroup.RemoveMember(defender.ped);
            // On the run a defender can be hurt by the player alone, so leftover attackers cannot
            // cut him down on the way.
            defender.ped.SetDamagedBy(kHurtByPlayerOnly);
            defender.ped.GoToOnFoot(cDefender::TollBoothPoint(defender.runStep), 0);
            defender.SetState(MVK_SCRIPT_FN(cDefender::RunThroughTollbooth));
        }
    }
    defendersGroup.SetLeader(Player());
    defendersGroup.Regroup();
}

void cHES_A04::RescuedVedezosMen() {
    RescueStep();
    WaitFrames(kRescueFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateReleaseAmbushSetUpLeader)));
}

// Turns the battle into the approach to the leader: its cars and the cop pair go, the cover cars
// and the leader's people come, and the surviving defenders are sent to their flee targets.
void cHES_A04::ReleaseBattle() {
    ReleaseAmbushCars();
    SetUpCoverCars();
    for (cDefender& defender : defenders) {
        if (!defender.ped.IsValid()) continue;
        defender.ped.SetIdle(0, false);
        ClearIfValid(defender.blip);
    }
    for (cAttacker& attacker : attackers) {
        if (!attacker.ped.IsValid()) continue;
        // Attackers left over are kept as a weak threat: 10 health, reduced fighting values and a
        // smaller blip. The group order further down turns them on the player.
        attacker.ped.SetHealth(kReleasedHealth);
        attacker.ped.SetBurstLength(kReleasedBurst);
        attacker.ped.SetAccuracy(kReleasedAccuracy);
        attacker.ped.SetWeaponSkill(kReleasedAim);
        if (attacker.blip.IsValid()) attacker.blip.SetScale(kSmallBlipScale);
    }
    if (cop.ped.IsValid()) {
        // The cop is killed before his handle is dropped, since a living ped let go would stay in
        // the world outside the mission's control.
        if (cop.ped.IsAlive()) cop.ped.SetHealth(0);
        cop.ped.Reset();
    }
    if (cop.target.IsValid()) cop.target.Reset();
    copKiller.Release();
    attackersGroup.AttackEntity(Player(), kAttackFlags);
    // The way on leads away from the ambush point, and the distance watch would otherwise fail the
    // player for following it.
    abandonWatch = 0;
    vedezo.SetUp();
    ghost.SetUp();
    // The leader is given the ghost's ped, so the ghost has to be set up first.
    leader.SetUp(ghost.ped);
    for (cDefender& defender : defenders) {
        defender.leaveAreaWatch = 0;
        defender.runStep = 0;
        defender.SetState(MVK_SCRIPT_FN(cDefender::GetToFleeTarget));
    }
}

void cHES_A04::SetStateReleaseAmbushSetUpLeader() { SetState(MVK_SCRIPT_FN(cHES_A04::ReleaseAmbushSetUpLeader)); }

void cHES_A04::ReleaseAmbushSetUpLeader() {
    ClearCallbacks();
    ReleaseBattle();
    abandonWatch = 0;
    // Set by the early way out of the battle. The player is already at the hole then, so the
    // battle-over text and the way there are skipped.
    if (reachedHole != 0) {
        SetState(MVK_SCRIPT_FN(cHES_A04::PlayerGotToHole));
        return;
    }
    Centred(kTextBattleOver);
    // The player may have gone into the hole while the rescue wait ran; he is then sent straight
    // to the leader without a blip for the hole.
    if (PlayerInside(holeArea)) {
        Objective(kTextGetToLeader);
        vedezo.Blip();
        SetState(MVK_SCRIPT_FN(cHES_A04::GetToLeader));
        return;
    }
    Objective(kTextGetToHole);
    ClearIfValid(destinationBlip);
    destinationBlip = CreateMarkerAtPosition(kHoleBlipPoint, kPlaceBlipKind, 1);
    ConfigureMarker(destinationBlip, kBlipColour, 0, kFixedOne, 0);
    SetState(MVK_SCRIPT_FN(cHES_A04::GetToHole));
}

// Called from the fails and again before the leader's scene, so it may run twice in one mission.
// The handle tests let a second pass find no fighters and do nothing to them.
void cHES_A04::KillAndReleaseFighters() {
    ReleaseAmbushCars();
    if (cop.ped.IsValid()) {
        if (cop.ped.IsAlive()) cop.ped.SetHealth(0);
        cop.ped.Reset();
    }
    if (cop.target.IsValid()) cop.target.Reset();
    if (copKiller.ped.IsValid()) copKiller.Release();
    const auto killAndRelease = [](Marker& blip, Ped& ped) {
        if (!ped.IsValid()) return;
        ClearIfValid(blip);
        // Health goes to 0 while the handle still reaches the ped; after Reset a survivor would
        // fight on by himself.
        if (ped.IsAlive()) ped.SetHealth(0);
        ped.Reset();
    };
    for (cDefender& defender : defenders) killAndRelease(defender.blip, defender.ped);
    for (cAttacker& attacker : attackers) killAndRelease(attacker.blip, attacker.ped);
}

// --- the leader ----------------------------------------------------------------------

void cHES_A04::GetToHole() {
    // Tests the area before watching for its entry, so a player who is already inside does not
    // have to leave and come back.
    if (PlayerInside(holeArea)) {
        SetState(MVK_SCRIPT_FN(cHES_A04::PlayerGotToHole));
        return;
    }
    if (leader.vedezoDouble.IsValid()) {
        leader.vedezoDouble.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A04::VedezoDied)));
    }
    Player().OnEnterArea(holeArea, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStatePlayerGotToHole)));
}

void cHES_A04::SetStatePlayerGotToHole() { SetState(MVK_SCRIPT_FN(cHES_A04::PlayerGotToHole)); }

void cHES_A04::PlayerGotToHole() {
    ClearCallbacks();
    Objective(kTextGetToLeader);
    ClearIfValid(destinationBlip);
    vedezo.Blip();
    SetState(MVK_SCRIPT_FN(cHES_A04::GetToLeader));
}

void cHES_A04::GetToLeader() {
    // The death watch is registered again here, because PlayerGotToHole cleared the callbacks that
    // GetToHole had set.
    if (leader.vedezoDouble.IsValid()) {
        leader.vedezoDouble.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A04::VedezoDied)));
    }
    Player().OnEnterArea(leaderArea, MakeCallback(MVK_SCRIPT_FN(cHES_A04::GotToLeader)));
}

void cHES_A04::GotToLeader() { SetState(MVK_SCRIPT_FN(cHES_A04::StartLeaderCutscene)); }

void cHES_A04::StartLeaderCutscene() {
    // The remaining fighters are gone before the scene begins, so none of them can shoot into it.
    KillAndReleaseFighters();
    ClearIfValid(vedezo.blip);
    grenadePickup.Assign(creation::CreatePickup(kGrenadePickup, kGrenadePoint, kGrenades, -1, 0));
    midtro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateSetUpKillLeader));
    // The scene calls this in the middle of playing, apart from its finish callback, and the
    // leader then opens fire on the cover car.
    midtro.eventCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A04::ShootAtTargetCar));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cHES_A04::ShootAtTargetCar() {
    const Ped& gunman = leader.leader;
    if (gunman.IsValid()) {
        gunman.SetWeaponSkill(kShotAtCarAim);
        gunman.KillTarget(coverCars[kCoverCarShotAt].vehicle, kAttackFlags);
    }
    // Stands outside the test on the gunman, so the player dives even when there is no leader to
    // shoot.
    Player().Dive(AwayFromSide(Player()), 0, Entity());
}

void cHES_A04::SetStateSetUpKillLeader() { SetState(MVK_SCRIPT_FN(cHES_A04::SetUpKillLeader)); }

void cHES_A04::SetUpKillLeader() {
    leader.Blip();
    if (leader.leader.IsValid()) {
        // Ends the order to fire at the cover car, which the leader may still carry from the
        // scene, before his own state gives him the attack order.
        leader.leader.AbortTasks();
        leader.SetState(MVK_SCRIPT_FN(cLeader::GiveAttackOrder));
    }
    vedezo.SmallBlip();
    Centred(kTextKillLeader);
    Objective(kTextLeaderObjective);
    Player().ClearTasks();
    SetState(MVK_SCRIPT_FN(cHES_A04::KillLeader));
}

// Vedezo's double is tested for its handle only here: a double that was
// never made fails the first check.
void cHES_A04::KillLeader() {
    // Tested before the leader, so losing the double fails the mission even if the leader falls in
    // the same check.
    if (!leader.vedezoDouble.IsValid()) {
        if (leader.leader.IsValid()) {
            // The leader's callbacks go before he is set idle, so that none of them can give him a
            // new order afterwards.
            leader.ClearCallbacks();
            leader.leader.SetIdle(0, false);
        }
        SetState(MVK_SCRIPT_FN(cHES_A04::FlagVedezoDeadThenFail));
        return;
    }
    if (IsAlive(leader.leader)) {
        WaitFrames(kBattleCheckFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::KillLeader)));
        return;
    }
    ClearCallbacks();
    ClearIfValid(leader.blip);
    SetState(MVK_SCRIPT_FN(cHES_A04::LeaderDead));
}

void cHES_A04::LeaderDead() {
    // A player exactly at the radius counts as there and goes straight to the outro; beyond it he
    // first gets the objective to come closer.
    if (Distance(Player().GetPosition(), cVedezo::kPoint) > kVedezoRadius) {
        Objective(kTextGetToVedezo);
        SetState(MVK_SCRIPT_FN(cHES_A04::GetToVedezo));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_A04::PlayerGotToVedezo));
}

void cHES_A04::GetToVedezo() {
    Player().OnNearEntity(vedezo.body, kVedezoRadius, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStatePlayerGotToVedezo)));
    if (IsAlive(leader.vedezoDouble)) {
        // Goes to the fail directly instead of through VedezoDied, whose extra step is to quiet
        // the leader, who is already dead by now.
        leader.vedezoDouble.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A04::FlagVedezoDeadThenFail)));
    }
}

void cHES_A04::SetStatePlayerGotToVedezo() { SetState(MVK_SCRIPT_FN(cHES_A04::PlayerGotToVedezo)); }

void cHES_A04::PlayerGotToVedezo() {
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cHES_A04::DoOutro));
}

// The outro calls back twice: in the middle, to have the fight's bodies taken away, and at its
// end, to begin the pass.
void cHES_A04::DoOutro() {
    outro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A04::CallCleanUpForMissionPassed));
    outro.eventCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A04::DeleteDeadLeader));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cHES_A04::DeleteDeadLeader() {
    // The fight's bodies go: the outro's own two, held by it, stay.
    Area circle;
    circle.SetCentreRadius(kDeadLeaderCircle, kDeadLeaderRadius);
    circle.Clear(false, true, true, false, false);
    // These handles are dropped after the circle is cleared, and each is tested first because a
    // ped may never have been made or may already be let go.
    if (leader.ghost.IsValid()) leader.ghost.Reset();
    if (leader.vedezoDouble.IsValid()) leader.vedezoDouble.Reset();
    leader.CleanUp();
    ClearIfValid(vedezo.blip);
    vedezo.body.Delete(0);
    if (ghost.ped.IsValid()) ghost.ped.Reset();
}

void cHES_A04::CallCleanUpForMissionPassed() { SetState(MVK_SCRIPT_FN(cHES_A04::CleanUpForMissionPassed)); }

void cHES_A04::CleanUpForMissionPassed() {
    ClearCallbacks();
    ClearAllObjectives();
    ReleaseCoverCars();
    // Put back before the report, since the pass does not go through MissionFailed, the other
    // place that restores the world.
    RestoreWorldSettings();
    SetState(MVK_SCRIPT_FN(cHES_A04::WaitBeforeFadingUp));
}

void cHES_A04::WaitBeforeFadingUp() {
    WaitFrames(kPassFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::SetStateFadeUpForMissionPassed)));
}

void cHES_A04::SetStateFadeUpForMissionPassed() { SetState(MVK_SCRIPT_FN(cHES_A04::FadeUpForMissionPassed)); }

void cHES_A04::FadeUpForMissionPassed() {
    ClearCallbacks();
    // This state hands the controls back and starts no fade of its own.
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cHES_A04::SetStateMissionPassed));
}

void cHES_A04::SetStateMissionPassed() {
    // The dead leader is let go last, in case his handle is still held after the outro's clearing.
    if (leader.leader.IsValid()) leader.leader.Reset();
    SetState(MVK_SCRIPT_FN(cHES_A04::MissionPassed));
}

void cHES_A04::MissionPassed() {
    // A player wasted or busted since the outro does not pass: the death
    // path reports him.
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_A04::MissionFailed));
        return;
    }
    EndMission(true, 0, 0);
}

// --- fails ----------------------------------------------------------------------------------

// A short wait before the report: a scene that plays when the player
// falls ends on its own first and gives his control back, which his
// respawn waits for.
void cHES_A04::PlayerDead() {
    // Pending callbacks are dropped first, so that no arrival, poll or scene event moves the
    // mission on during the 30 frames of waiting.
    ClearCallbacks();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A04::MissionFailed)));
}

void cHES_A04::PlayerIsChicken() {
    ClearCallbacks();
    KillAndReleaseFighters();
    abandoned = 1;
    SetState(MVK_SCRIPT_FN(cHES_A04::MissionFailed));
}

void cHES_A04::VedezoDied() {
    if (leader.leader.IsValid()) {
        leader.ClearCallbacks();
        leader.leader.SetIdle(0, false);
    }
    SetState(MVK_SCRIPT_FN(cHES_A04::FlagVedezoDeadThenFail));
}

void cHES_A04::VedezoDeadCleanUp() {
    // Acts on the leader when Vedezo's death is the reason for the fail, so the caller sets
    // vedezoDead first. A leader still alive is turned on the player and then released to the
    // world with that order.
    if (leader.leader.IsValid() && vedezoDead != 0) {
        if (leader.leader.IsAlive()) leader.leader.KillTarget(Player(), 0);
        leader.leader.Reset();
    }
    ClearIfValid(vedezo.blip);
    vedezo.body.Delete(0);
    ReleaseCoverCars();
}

void cHES_A04::FlagVedezoDeadThenFail() {
    ClearCallbacks();
    // Raised before the clean-up and the report, because both read it: the first to release the
    // leader, the second to choose its text.
    vedezoDead = 1;
    KillAndReleaseFighters();
    VedezoDeadCleanUp();
    SetState(MVK_SCRIPT_FN(cHES_A04::MissionFailed));
}

void cHES_A04::MissionFailed() {
    ClearCallbacks();
    // Named by the same sender, subject and body it was sent with, so a failed mission does not
    // leave its mail in the box.
    RemoveEmail(kMailSender, kMailSubject, kMailBody);
    RestoreWorldSettings();
    // The first flag that is set decides the text: abandoned comes before vedezoDead. A death or
    // arrest with neither flag set reports no text of its own.
    if (abandoned != 0) {
        EndMission(false, 3, kTextAbandoned);
    } else if (vedezoDead != 0) {
        EndMission(false, 3, kTextVedezoDead);
    } else {
        EndMission(false, 0, 0);
    }
}

namespace {
// Ties the module's name to StartMission, the function from which the rest of the chain follows.
cScriptModule<cHES_A04, &cHES_A04::StartMission> gModule("CHES_A04");
}  // namespace

void RegisterHesA04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesa04
