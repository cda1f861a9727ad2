/*
 * Plays the package runs one after another as a chain of states and callbacks. State_InitRun lays
 * out the package and the crews; State_CollectPackage, State_DeliverPackage, State_EnterVan and
 * State_AttackRival then follow who holds the package and whether the player is in the van. A run
 * ends through PlayerDelivery and its courier scene, RivalDelivery or DeliveryTimeOut, after which
 * Reset starts the next run or ends the job. The stage decides which van events matter, so it is
 * set before a state is entered. The job itself is reached only through the job callbacks, such as
 * jobPass and jobHideTimer.
 */
#include "missions/odd_jobs/PackageRunManager.h"

#include <algorithm>

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace packagerun {

namespace {

constexpr int32_t kPlayer = 0;
// Turns world units into fixed point with 4096 to the unit, cutting the fraction towards zero:
// -1829.69 gives -7494410. The height stays 0.
constexpr sFixedVector P(double x, double y) {
    return {static_cast<int32_t>(x * 4096.0), static_cast<int32_t>(y * 4096.0), 0};
}

// clang-format off
constexpr std::array<sRunPlaces, kRunCount> kDaroradarRuns{{
    {P(-1829.69, 1003.17), P(-1829.66, 1006.97), 180, P(-1654, 1383),
     {{{P(-1192.29, 652.46), 270, P(-1842.71, 1001.27)}, {P(-1268.7, 524.44), 0, P(-1829.16, 991.86)}, {P(-1369.99, 682.54), 0, P(-1811.58, 1001.73)}, {P(-1405.32, 672.06), 270, P(-1819.75, 1019.8)}}},
     P(-1660, 1380), 90, 10240, 20480, P(-1663, 1380), 90, P(-1657, 1380)},
    {P(-1160.39, 1142.97), P(-1162.67, 1140.24), 90, P(-1367, 453.25),
     {{{P(-1761.56, 1404.15), 90, P(-1156.25, 1128.18)}, {P(-1651.6, 1290.67), 90, P(-1144.92, 1136.69)}, {P(-1573.51, 1421.39), 270, P(-1146.02, 1154.21)}, {P(-1648.01, 1481.79), 90, P(-1153.98, 1166.38)}}},
     P(-1360, 453.25), 270, 10240, 20480, P(-1357, 453.25), 270, P(-1363, 453.25)},
    {P(-1576.47, -199.42), P(-1579.13, -196.54), 180, P(-1868, -862),
     {{{P(-1383.39, 380.82), 180, P(-1595.56, -191.01)}, {P(-1390.06, 418.52), 180, P(-1586.94, -208.52)}, {P(-1302.4, 371.27), 270, P(-1567.24, -209.28)}, {P(-1311.68, 271.76), 270, P(-1559.32, -188.19)}}},
     P(-1860, -857.5), 270, 10240, 16384, P(-1857, -857.5), 270, P(-1865, -857.5)},
    {P(-1542.01, -1176.55), P(-1542.95, -1173.44), 90, P(-882, -974.75),
     {{{P(-1945.91, -873.43), 90, P(-1576.64, -1169.36)}, {P(-1917.19, -772.38), 90, P(-1541.91, -1196.03)}, {P(-1796.1, -892.84), 180, P(-1503.05, -1170.53)}, {P(-1789.5, -800.25), 90, P(-1502.51, -1112.55)}}},
     P(-860.25, -974.75), 270, 10240, 24576, P(-857, -974.75), 270, P(-873, -974.75)},
    {P(-689.28, -443.93), P(-689.69, -447.48), 90, P(-1543.75, -380),
     {{{P(-887.36, -1105.61), 0, P(-681.39, -465.97)}, {P(-889.71, -870.34), 0, P(-671.13, -459.14)}, {P(-962.11, -952.83), 90, P(-670.89, -442.3)}, {P(-1015.35, -872.87), 90, P(-678.6, -434.8)}}},
     P(-1543.75, -395.5), 0, 10240, 20480, P(-1543.75, -398.5), 0, P(-1543.75, -386.5)},
}};
// Row 0 is the first run, and the order of the crews within a row is that of the teams array. The
// crews of a row start around the place where the row before it ends: those of the second row,
// such as (246.22, 1651.51) and (145, 1548), surround (257, 1558) of the first. Changing one row's
// delivery point therefore affects the fairness of the next run.
constexpr std::array<sRunPlaces, kRunCount> kOtherRuns{{
    {P(-674.75, 1156.67), P(-676.62, 1158.51), 180, P(257, 1558),
     {{{P(110.84, 1612.57), 270, P(-660.94, 1150.22)}, {P(-12, 1712.5), 270, P(-675.41, 1144.19)}, {P(-29.39, 1611.39), 270, P(-690.64, 1152.83)}, {P(-132.22, 1665.47), 180, P(-687.46, 1163.99)}}},
     P(262.5, 1565), 180, 10240, 20480, P(262.5, 1568), 0, P(262.4, 1561.97)},
    {P(237.74, 459.51), P(240.44, 458.13), 270, P(1429.25, 196),
     {{{P(246.22, 1651.51), 180, P(235.36, 468.77)}, {P(145, 1548), 90, P(227.2, 466.93)}, {P(328, 1538), 180, P(225.75, 456.11)}, {P(248, 1440), 180, P(233.28, 449.65)}}},
     P(1429.25, 205.25), 180, 5120, 20480, P(1429.25, 208.25), 0, P(1429.25, 201)},
    {P(872.35, -80.23), P(869.95, -82.33), 0, P(197, -493),
     {{{P(1556.81, 193.99), 270, P(885.18, -74.55)}, {P(1368.17, 273.19), 180, P(878.13, -65.36)}, {P(1351.44, 93.63), 0, P(865.14, -67.24)}, {P(1371.29, 67.93), 0, P(857.35, -74.52)}}},
     P(205, -485.9), 270, 10240, 16384, P(208, -485.9), 270, P(200, -485.9)},
    {P(467.37, -964.2), P(467.42, -967.8), 0, P(-118, -1295),
     {{{P(141.23, -432.04), 90, P(477.7, -956.56)}, {P(190.58, -547.41), 0, P(470.3, -951.52)}, {P(175.02, -382.42), 180, P(458.98, -952.69)}, {P(246.77, -427.09), 270, P(457.39, -961.39)}}},
     P(-114, -1300), 0, 5120, 20480, P(-114, -1303), 0, P(-114, -1297)},
    {P(-238.3, -707.13), P(-241.78, -707.15), 90, P(403, -1563.25),
     {{{P(16.66, -1291.32), 90, P(-233.37, -716.87)}, {P(-12.45, -1251.43), 0, P(-224.11, -708.65)}, {P(-107.18, -1215.53), 0, P(-225.34, -694.64)}, {P(-242.89, -1292.16), 90, P(-236.73, -692.36)}}},
     P(394.75, -1563.25), 90, 9216, 14745, P(391.5, -1563.25), 90, P(400, -1563.25)},
}};
// clang-format on

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kShortObjectiveFrames = 120;
// The pauses after a lost run outlast their messages, 150 frames against 120 after a rival's
// delivery and 240 against 210 after a time-out, so the next run's objective does not cut them
// short.
constexpr int32_t kAfterRivalDeliveryFrames = 150;
constexpr int32_t kAfterTimeOutFrames = 240;
constexpr int32_t kResprayHideFrames = 150;
constexpr int32_t kRestartAfterResprayFrames = 180;
constexpr int32_t kSignFrames = 60;
constexpr int32_t kLastRunFrames = 30;
constexpr int32_t kBetweenRunsFrames = 150;
constexpr int32_t kFadeFrames = 15;

constexpr int32_t kBlipOnEntity = 4;
constexpr int32_t kBlipAtPoint = 1;
constexpr int32_t kVanBlipType = 9;
constexpr int32_t kHolderBlipType = 5;
constexpr int32_t kLostBlipType = 6;
constexpr int32_t kLostBlipMode = 2;
constexpr int32_t kHalfScale = 2048;
constexpr int32_t kFullScale = 4096;
constexpr int32_t kPackageRouteStyle = 11;
constexpr int32_t kDeliveryRouteStyle = 7;

constexpr int32_t kCourierReach = 6144;  // 1.5 units
// How near the courier must come to his target to count as arrived: 3.5 units when the player is
// seated, 3 when he is on foot. Both exceed the offsets below, so he need not reach the exact
// point.
constexpr int32_t kBesideVanReach = 14336;
constexpr int32_t kBeforePlayerReach = 12288;
// Offsets in the player's own axes: 3 units out to the side of a seated player, 1 unit in front of
// one on foot.
constexpr sFixedVector kBesideVan{-3 * kUnit, 0, 0};
constexpr sFixedVector kBeforePlayer{0, kUnit, 0};
constexpr int32_t kDoorSpeed = 2;
constexpr int32_t kDoorSound = 639;
constexpr int32_t kDoorSoundVolume = 60;
constexpr int32_t kDoorSoundPriority = 13;
constexpr int32_t kSoundPan = 63;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }
bool IsAlivePed(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

}  // namespace

const sRunPlaces& RunPlaces(int32_t activity, int32_t run) {
    // Any activity other than kDaroradarActivity gets the second table.
    const auto& table = activity == kDaroradarActivity ? kDaroradarRuns : kOtherRuns;
    // The run counter passes the last row when the job ends: after the fifth run it is 5, which
    // the clamp turns into row 4 instead of reading past the table.
    return table[static_cast<size_t>(std::clamp(run, 0, kRunCount - 1))];
}

// Only the second and the fourth kill can change the level, and neither lowers it. The second at
// level 1 gives 2, the fourth at level 2 gives 3; the second at level 3 leaves 3, and a third kill
// leaves whatever there is.
int32_t WantedAfterKill(int32_t kills, int32_t wanted) {
    if (kills == 2 && wanted < 2) return 2;
    if (kills == 4 && wanted <= 2) return 3;
    return wanted;
}

// --- the package ---

void cPackage::ReleaseGiver() {
    // A giver who is still alive walks off as an ordinary ped; a dead one is just let go.
    if (giver.IsValid() && giver.IsAlive()) giver.Wander(0);
    giver.Reset();
}

// The collection is remembered in taken until an owner has been told. If no owner is listening in
// the next frame, Handover leaves the mark standing and WatchPlayerCollection delivers it later.
void cPackage::Collected() {
    ReleaseGiver();
    taken = 1;
    // The owner removes the pick-up, which must not happen inside the
    // pick-up's own collected event (it would free the event under its
    // firing): the owner hears of it in the next frame.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(packagerun::cPackage::Handover)));
}

void cPackage::Handover() {
    if (taken == 0 || !owner.IsLive()) return;
    // Cleared before the owner is called, so one collection is reported once even if the owner
    // places or removes a package while handling it.
    taken = 0;
    owner.Fire();
}

// Used both for the start of a run and for a package lost by a killed carrier. The old pick-up
// goes first, so there is one at a time, and a leftover collection mark is wiped so that it cannot
// count for the new one.
void cPackage::DropAt(const sFixedVector& position) {
    taken = 0;
    pickup.Remove();
    pickup = creation::CreateGenericPickup(position, kPackageKind, creation::kUnlimitedQuantity, 0);
    if (pickup.IsValid()) pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(packagerun::cPackage::Collected)));
}

// --- the manager ---

bool cOddjobManager::PlayerInVan() const { return van.IsValid() && Player().GetVehicle().Equals(van); }

void cOddjobManager::OnEnterState() {
    // Outside the collecting, delivering and rival stages the van events are not heard.
    // PlayerDelivery relies on this: with the stage at none, the steps of the courier scene can
    // call this method without a van event breaking in.
    if (stage < kStageCollect || stage > kStageRival) return;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::EnterVan)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::ExitVan)));
}

void cOddjobManager::ClearObjectiveMarker() {
    objectiveMarker.Clear();
    ClearGpsRoute(true);
}

// Kind 1 marks the package and 2 the delivery point, both with a route; 3 and 4 mark the van
// without one. Kind 3 is the half-size blip for when the van is not the objective, 4 the full-size
// one for when the player is sent back to it. The old marker and route go first, so a missing
// target leaves nothing marked.
void cOddjobManager::SetObjectiveMarker(int32_t kind) {
    ClearObjectiveMarker();
    switch (kind) {
        case 1:
            if (!package.pickup.IsValid()) return;
            objectiveMarker = CreateMarkerOnEntity(package.pickup, kBlipOnEntity, 1);
            SetGpsRouteToLocation(package.pickup.GetPosition(), false, kTextRouteToPackage, kPackageRouteStyle,
                                  objectiveMarker);
            return;
        case 2:
            if (!HasDeliveryPoint()) return;
            objectiveMarker = CreateMarkerAtPosition(deliveryPoint, kBlipAtPoint, 1);
            SetGpsRouteToLocation(deliveryPoint, false, kTextRouteToDelivery, kDeliveryRouteStyle, objectiveMarker);
            return;
        case 3:
        case 4:
            if (!van.IsValid()) return;
            objectiveMarker = CreateMarkerOnEntity(van, kBlipOnEntity, 1);
            ConfigureMarker(objectiveMarker, kVanBlipType, 0, kind == 3 ? kHalfScale : kFullScale, 0);
            return;
        default: return;
    }
}

// Near means the player may go on without the van. While collecting, the neighbourhood of the
// delivery point counts as well as that of the package; in the rival stage the answer is false.
// The stage must be up to date before this is asked.
bool cOddjobManager::IsNearObjective() const {
    const sFixedVector at = Player().GetPosition();
    if (stage == kStageCollect && package.pickup.IsValid() &&
        Distance(at, package.pickup.GetPosition()) < kNearObjective) {
        return true;
    }
    return (stage == kStageCollect || stage == kStageDeliver) && HasDeliveryPoint() &&
           Distance(at, deliveryPoint) < kNearObjective;
}

// The package's callbacks go first, so a handover due in the next frame cannot report a collection
// after the package is gone. The giver is let go as well, and calling this with no package placed
// is harmless to the run.
void cOddjobManager::RemovePackage() {
    package.ClearCallbacks();
    package.taken = 0;
    package.ReleaseGiver();
    package.pickup.Remove();
}

void cOddjobManager::StopPartner() {
    if (!IsAlivePed(partner.ped)) return;
    partner.ped.AbortTasks();
    partner.ped.ClearEnemies();
}

// A giver who could not be made does not hold up the run: the pick-up is placed all the same.
void cOddjobManager::PlacePackage() {
    const sRunPlaces& places = Places();
    package.ClearCallbacks();
    package.giver.Reset();
    package.giver = creation::CreatePedDefault(kGiverModel, kPlayer);
    if (package.giver.IsValid()) {
        package.giver.SetCashDrop(0);
        package.giver.SetPosition(places.giver, 1);
        package.giver.SetHeading(places.giverHeading);
    }
    package.pickup.Remove();
    package.DropAt(places.pickup);
}

void cOddjobManager::Run() { SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_InitRun)); }

void cOddjobManager::State_InitRun() {
    // A run starts only with the player in the van. Otherwise nothing is laid out yet, and each
    // boarding leads through Run back to this test, so taking some other vehicle just repeats the
    // prompt.
    if (!PlayerInVan()) {
        PrintObjective(kTextBackToVan, kObjectiveFrames, true, true);
        SetObjectiveMarker(4);
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::Run)));
        return;
    }
    // The package comes before the crews, because RetargetTeams reads the pick-up's position and
    // gives no orders without one.
    PlacePackage();
    const sRunPlaces& places = Places();
    deliveryPoint = places.delivery;
    ClearObjectiveMarker();
    stage = kStageCollect;
    newRun = 1;
    retook = 0;
    holder = -1;
    // Each crew gets its own gang, car, starting place and first target, while the delivery point
    // is shared. The marks of the last run are wiped here, so a crew that carried the package then
    // does not pass for its holder now.
    for (size_t t = 0; t < teams.size(); ++t) {
        cAITeam& team = teams[t];
        team.gangId = kGangIds[t];
        team.carModel.Request(kTeamCarModels[t]);
        team.spawnPoint = places.teams[t].spawn;
        team.spawnHeading = places.teams[t].heading;
        team.firstTarget = places.teams[t].firstTarget;
        team.deliveryPoint = places.delivery;
        team.useFirstTarget = 1;
        team.hasPackage = 0;
        team.attacking = 0;
        team.spawned = 0;
        team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_Spawn));
    }
    RetargetTeams();
    SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_CollectPackage));
}

void cOddjobManager::RetargetTeams() {
    if (!package.pickup.IsValid()) return;
    for (cAITeam& team : teams) {
        team.packagePos = package.pickup.GetPosition();
        // A crew still spawning gets its orders by a direct call, because a state change would
        // take it out of State_Spawn before its car and men are there.
        if (team.spawned != 0) {
            team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage));
        } else {
            team.CollectPackage();
        }
    }
}

void cOddjobManager::HuntTarget(cAITeam& team, const Ped& target) {
    team.target.Reset();
    team.target.Assign(target);
    // With a ped to chase, the fixed first target of the run's row no longer applies.
    team.useFirstTarget = 0;
    // The same distinction as in RetargetTeams: a crew not yet spawned keeps its spawning state.
    if (team.spawned != 0) {
        team.SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
    } else {
        team.StealPackage();
    }
}

void cOddjobManager::GiveCollectionHandles() {
    for (cAITeam& team : teams) {
        if (IsAlivePed(team.driver)) team.onObtained = MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::RivalCollection));
    }
}

// The wait starts afresh whenever State_CollectPackage or State_DeliverPackage is entered.
// State_EnterVan and State_AttackRival arm none. A respray during the wait is noted as a time-out
// and so costs the run.
void cOddjobManager::ArmTimeOutAndRespray() {
    resprayAction = kResprayTimeOut;
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::HandleRespray)));
    WaitFrames(kDeliveryTimeOutFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::DeliveryTimeOut)));
}

void cOddjobManager::State_CollectPackage() {
    uint16_t text = kTextCollect;
    // A package already lost to a rival in this run takes precedence. Otherwise the next-run text
    // appears once, at the first entry from the second run on: with run at 1 and newRun at 1 it is
    // shown, and after newRun falls to 0 a return to the van brings the plain text.
    if (retook != 0) {
        text = kTextCollectAgain;
    } else if (run >= 1 && newRun != 0) {
        text = kTextCollectNextRun;
    }
    newRun = 0;
    PrintObjective(text, kObjectiveFrames, true, true);
    SetObjectiveMarker(1);
    if (package.pickup.IsValid()) GiveCollectionHandles();
    ArmTimeOutAndRespray();
    WatchPlayerCollection();
}

void cOddjobManager::WatchPlayerCollection() {
    package.owner = MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::PlayerCollection));
    // Catches up on a package taken while nobody was listening, which would otherwise never be
    // reported, its pick-up event being spent.
    if (package.taken != 0) package.Handover();
}

void cOddjobManager::PlayerCollection() {
    ClearCallbacks();
    ClearObjectiveMarker();
    RemovePackage();
    // Set before the proximity test, which must now measure against the delivery point, and before
    // the state change, whose van subscriptions depend on it.
    stage = kStageDeliver;
    for (cAITeam& team : teams) {
        // The player is the carrier now, so every crew with a living driver turns from the package
        // to him.
        if (IsAlivePed(team.driver)) HuntTarget(team, Player());
    }
    if (IsNearObjective()) {
        SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_DeliverPackage));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_EnterVan));
    }
}

void cOddjobManager::State_DeliverPackage() {
    PrintObjective(retook != 0 ? kTextDeliverAgain : kTextDeliver, kObjectiveFrames, true, true);
    SetObjectiveMarker(2);
    ArmTimeOutAndRespray();
    // The player's own position is what counts, so the last stretch can be made on foot.
    Player().OnNearPoint(deliveryPoint, kDeliveryReach, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::PlayerDelivery)));
}

void cOddjobManager::State_EnterVan() {
    PrintObjective(kTextBackToVan, kObjectiveFrames, true, true);
    SetObjectiveMarker(4);
    // With the package already in hand, boarding the van is what leads on, through the
    // subscription made in OnEnterState. The rest concerns a package still lying in the street.
    if (stage != kStageCollect) return;
    if (package.pickup.IsValid()) {
        Player().OnNearPoint(package.pickup.GetPosition(), kNearObjective,
                             MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_CollectPackage)));
    }
    // The crews do not wait for the player: one of them may take the package while he is walking
    // back.
    for (cAITeam& team : teams) team.onObtained = MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::RivalCollection));
    // The package's collection by the player is heard here too: on foot
    // near it he may pick it up before he comes within the 40 units.
    WatchPlayerCollection();
}

void cOddjobManager::EnterVan() {
    // The event comes for whatever vehicle the player boards; only the job's van changes anything.
    if (!PlayerInVan()) return;
    switch (stage) {
        // State_AttackRival is not entered again, so its watch on the carrier stays as it is and
        // only the van's blip goes.
        case kStageRival: ClearObjectiveMarker(); break;
        case kStageDeliver: SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_DeliverPackage)); break;
        case kStageCollect: SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_CollectPackage)); break;
        default: break;
    }
}

void cOddjobManager::ExitVan() {
    // A van in the water is not offered as something to return to, so the state stays unchanged.
    if (!van.IsValid() || van.IsInWater()) return;
    if (stage == kStageRival) {
        SetObjectiveMarker(3);
    } else if (!IsNearObjective()) {
        SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_EnterVan));
    }
}

void cOddjobManager::RivalCollection() {
    ClearCallbacks();
    RemovePackage();
    if (PlayerInVan()) {
        ClearObjectiveMarker();
    } else {
        SetObjectiveMarker(3);
    }
    stage = kStageRival;
    // Stays set for the rest of the run, so that later prompts speak of getting the package back.
    retook = 1;
    holder = -1;
    // The first crew marked as having the package is the holder. The other crews with living
    // drivers are then set on its driver, so rivals fight each other as well as the player.
    for (size_t t = 0; t < teams.size(); ++t) {
        if (teams[t].hasPackage != 0) {
            holder = static_cast<int32_t>(t);
            break;
        }
    }
    // No crew holds it (the pick-up went some other way): the run is lost
    // as a time-out loses it, so that it cannot wait for ever.
    if (holder < 0) {
        DeliveryTimeOut();
        return;
    }
    for (size_t t = 0; t < teams.size(); ++t) {
        cAITeam& team = teams[t];
        if (!IsAlivePed(team.driver)) continue;
        if (static_cast<int32_t>(t) == holder) {
            ConfigureMarker(team.blip, kHolderBlipType, 0, kFullScale, 0);
        } else {
            HuntTarget(team, teams[static_cast<size_t>(holder)].driver);
        }
    }
    SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_AttackRival));
}

void cOddjobManager::State_AttackRival() {
    PrintObjective(kTextRivalHasIt, kObjectiveFrames, false, false);
    // Only the holder's crew reports its death or its delivery. No time-out runs in this state; it
    // ends by one of those two events or by a respray, which is treated as the rival having
    // delivered.
    if (holder >= 0) {
        cAITeam& team = teams[static_cast<size_t>(holder)];
        team.onCarrierKilled = MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::RivalKilled));
        team.onDelivered = MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::RivalDelivery));
    }
    resprayAction = kResprayRivalDelivery;
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::HandleRespray)));
}

void cOddjobManager::RivalKilled() {
    ClearCallbacks();
    if (holder < 0) return;
    // Counts killed carriers over the whole job, since starting a run does not reset it. The level
    // is set only when it changes.
    ++kills;
    const int32_t wanted = Player().GetWantedLevel();
    const int32_t raised = WantedAfterKill(kills, wanted);
    if (raised != wanted) Player().SetWantedLevel(raised, true, true, true);
    cAITeam& team = teams[static_cast<size_t>(holder)];
    ConfigureMarker(team.blip, kLostBlipType, kLostBlipMode, kHalfScale, 0);
    // The order matters: the old holder loses its mark, the package is dropped where he died, and
    // only then are the crews retargeted, as they take their goal from the new pick-up.
    team.hasPackage = 0;
    package.DropAt(team.deathPos);
    holder = -1;
    RetargetTeams();
    stage = kStageCollect;
    if (PlayerInVan() || IsNearObjective()) {
        SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_CollectPackage));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_EnterVan));
    }
}

void cOddjobManager::RivalDelivery() {
    ClearCallbacks();
    PrintObjective(kTextRivalDelivered, kShortObjectiveFrames, false, false);
    ClearObjectiveMarker();
    if (holder >= 0) ConfigureMarker(teams[static_cast<size_t>(holder)].blip, kLostBlipType, kLostBlipMode, kHalfScale, 0);
    ResetTeams();
    // A lost run uses up its turn without adding to the deliveries.
    ++run;
    WaitFrames(kAfterRivalDeliveryFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::Reset)));
}

void cOddjobManager::DeliveryTimeOut() {
    // Drops the other ways in which this run could still end, such as a pending respray, so that
    // it is lost once only.
    ClearCallbacks();
    PrintObjective(kTextTimedOut, kObjectiveFrames, false, false);
    ClearObjectiveMarker();
    // A run lost with the package still on the street takes it away too.
    RemovePackage();
    ResetTeams();
    ++run;
    WaitFrames(kAfterTimeOutFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::Reset)));
}

// Stops the running time-out and hides the timer for 150 frames. What the respray means was stored
// in resprayAction by whoever subscribed, because the callbacks themselves are cleared here.
void cOddjobManager::HandleRespray() {
    ClearCallbacks();
    ClearAllObjectives();
    jobHideTimer.Fire();
    WaitFrames(kResprayHideFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::WaitForRespray)));
}

void cOddjobManager::WaitForRespray() {
    ClearCallbacks();
    jobShowTimer.Fire();
    // A respray asked for by PromptRespray costs nothing: the run starts 180 frames later. One
    // during a pursuit of the holder counts as the rival's delivery, and one while collecting or
    // delivering loses the run as a time-out.
    switch (resprayAction) {
        case kResprayRivalDelivery: RivalDelivery(); break;
        case kResprayRestart:
            WaitFrames(kRestartAfterResprayFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::Run)));
            break;
        default: DeliveryTimeOut(); break;
    }
}

// The callbacks into the manager are cleared before the crews are dismissed, so an event of a crew
// on its way out cannot end or change the next run.
void cOddjobManager::ResetTeams() {
    for (cAITeam& team : teams) {
        if (team.driver.IsValid()) team.driver.ClearEnemies();
        team.onObtained.Clear();
        team.onDelivered.Clear();
        team.onCarrierKilled.Clear();
        team.Dismiss();
    }
}

void cOddjobManager::PlayerDelivery() {
    ClearCallbacks();
    ClearObjectiveMarker();
    // Must come before the state change: with no stage, OnEnterState leaves the van events out for
    // the whole courier scene.
    stage = kStageNone;
    ResetTeams();
    StopPartner();
    Player().SetControlLock(0, 1);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_ShowDelivery));
}

void cOddjobManager::State_ShowDelivery() {
    const sRunPlaces& places = Places();
    TakePlayerControl(1, 0);
    FadeOutNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    courier.Reset();
    courier = creation::CreatePedDefault(kCourierModel, kPlayer);
    if (courier.IsValid()) {
        courier.SetCashDrop(0);
        courier.SetCollisionMode(1);
        courier.SetProofs(true, true, true, true, true, true, true, true, true);
        courier.SetMoverBit0Inverse(0);
    }
    door.Reset();
    // Size, place and heading come from the run's row, as the doorways differ from one delivery
    // point to the next.
    door = creation::CreateDoor(kPlayer, false, places.doorWidth, places.doorHeight, 0);
    if (door.IsValid()) {
        door.SetPosition(places.door, 0, 0);
        door.SetHeading(places.doorHeading);
    }
    if (courier.IsValid()) {
        courier.SetPosition(places.courierStart, 1);
        courier.SetHeading(places.courierHeading);
        courier.GoToOnFoot(places.courierStop, 0);
        // The courier's arrivals drive the scene: out to the stop, on to the player, back to the
        // stop and in at the door, each step subscribing the next.
        courier.OnNearPoint(places.courierStop, kCourierReach,
                            MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::GoToCourier)));
    }
    if (door.IsValid()) {
        door.SetCollisionMode(1);
        door.SetProofs(true, true, true, true, true, true, true, true, true);
        door.SetMoverBit0Inverse(0);
        door.SetDoorSpeed(kDoorSpeed);
        door.OpenDoor(false);
    }
    PlaySound(kDoorSound, kDoorSoundVolume, kDoorSoundPriority, false, 0, kSoundPan);
    // Without a courier nothing would move the scene on: the delivery is
    // signed for at once.
    if (!courier.IsValid()) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::SignForDelivery)));
}

void cOddjobManager::GoToCourier() {
    ClearCallbacks();
    OnEnterState();
    if (!courier.IsValid() || !van.IsValid()) return;
    const bool seated = Player().GetVehicle().IsValid();
    // Worked out once from where the player is now; his controls are locked during the scene, so
    // the spot need not be followed.
    const sFixedVector target = Player().GetOffsetPosition(seated ? kBesideVan : kBeforePlayer);
    const int32_t reach = seated ? kBesideVanReach : kBeforePlayerReach;
    courier.AbortTasks();
    courier.SetCollisionMode(0);
    courier.GoToOnFoot(target, 0);
    courier.OnNearPoint(target, reach, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::SignForDelivery)));
}

void cOddjobManager::SignForDelivery() {
    ClearCallbacks();
    OnEnterState();
    // Only the turn towards the van depends on the courier; the pay and the wait that follow
    // happen without him too, which lets a scene with no courier go on.
    if (courier.IsValid() && van.IsValid()) {
        courier.AbortTasks();
        courier.SetCollisionMode(1);
        courier.TurnToFaceEntity(van);
    }
    Player().AddMoney(kDeliveryPay);
    AddActivityEarnings(kDeliveryPay);
    WaitFrames(kSignFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::ReturnToHome)));
}

void cOddjobManager::ReturnToHome() {
    const sRunPlaces& places = Places();
    // With no courier to walk home, the scene skips straight to the next run.
    if (!courier.IsValid()) {
        NextRun();
        return;
    }
    courier.GoToOnFoot(places.courierStop, 0);
    courier.OnNearPoint(places.courierStop, kCourierReach, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::EnterHome)));
}

void cOddjobManager::EnterHome() {
    ClearCallbacks();
    OnEnterState();
    const sRunPlaces& places = Places();
    if (!courier.IsValid()) {
        NextRun();
        return;
    }
    courier.GoToOnFoot(places.courierStart, 0);
    courier.OnNearPoint(places.courierStart, kCourierReach, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::NextRun)));
}

// The delivery is counted here, at the end of the scene, while the pay was given at the signature.
// Both counters rise by one, so after the fifth run the run counter is 5 and the job is over.
void cOddjobManager::NextRun() {
    ClearCallbacks();
    OnEnterState();
    courier.Delete(0);
    courier.Reset();
    if (door.IsValid()) {
        door.SetDoorSpeed(kDoorSpeed);
        door.CloseDoor(false);
    }
    door.Reset();
    ++delivered;
    ++run;
    if (run > kRunCount - 1) {
        // After the last run control and view are not given back here, and the pass follows 30
        // frames later without going through Reset, as at least this delivery has been made.
        WaitFrames(kLastRunFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::NoMorePackages)));
        return;
    }
    RestorePlayerControl(1, 0);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    PrintObjective(kTextDelivered, kShortObjectiveFrames, false, false);
    // Gives the partner his enemies back, which StopPartner cleared when the scene began.
    partner.SetPartnerAIFlags();
    // The callback reaches into the job, so a false answer ends the step at once: no further
    // member is used and no next run is scheduled.
    if (!jobUpdateStats.FireAndCheckHolder()) return;
    WaitFrames(kBetweenRunsFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::Reset)));
}

void cOddjobManager::NoMorePackages() {
    ClearCallbacks();
    jobPass.Fire();
}

void cOddjobManager::Reset() {
    if (!van.IsValid()) return;
    if (run <= kRunCount - 1) {
        // The health must be at least kSoundVanHealth for the next run; a weaker van has to be
        // resprayed first.
        if (van.GetHealth() > kSoundVanHealth - 1) {
            SetState(MVK_SCRIPT_FN(packagerun::cOddjobManager::State_InitRun));
        } else {
            PromptRespray();
        }
        return;
    }
    // Reached when the last run was lost. One earlier delivery is enough to pass: four lost runs
    // and one delivered give run 5 and delivered 1, while five lost ones fail the job.
    if (delivered > 0) {
        jobPass.Fire();
    } else {
        jobFailDeliver.Fire();
    }
}

void cOddjobManager::PromptRespray() {
    PrintObjective(kTextRespray, kObjectiveFrames, false, false);
    sFixedVector garage{};
    if (!FindNearestGarage(Player().GetPosition(), true, false, garage)) garage = {};
    SetGpsRouteToLocationDefault(garage, false);
    resprayAction = kResprayRestart;
    // Listens on the van and not on the player, so respraying another vehicle does not start the
    // run. The run counter is untouched, so the wait costs no turn.
    van.OnResprayed(MakeCallback(MVK_SCRIPT_FN(packagerun::cOddjobManager::HandleRespray)));
}

// Ends the manager from whatever point the job broke off. The crews' callbacks are cleared before
// their dismissal, as in ResetTeams, and the scene's handles are tested before they are reset,
// since they alone tell whether the scene was still on.
void cOddjobManager::State_Finished() {
    ClearObjectiveMarker();
    RemovePackage();
    StopPartner();
    for (cAITeam& team : teams) {
        team.onObtained.Clear();
        team.onDelivered.Clear();
        team.onCarrierKilled.Clear();
        team.Dismiss();
    }
    partner.Cleanup();
    // The job ended in the delivery scene: the scene's lock and fade go
    // with it.
    if (courier.IsValid() || door.IsValid()) {
        Player().SetControlLock(1, 1);
        FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, false);
    }
    courier.Delete(0);
    courier.Reset();
    door.Reset();
    // Without a van PlayerInVan is false, and EnterVan, ExitVan and Reset return at their first
    // test, so a late event finds nothing to do.
    van.Reset();
}

}  // namespace packagerun
