/*
 * Runs the mission as a chain of states in which a method does its step and then either sets the
 * next state at once or leaves a callback (a wait, a nearness test, a scene's report) that carries
 * on later. The search loops from SetupShopAreas through CheckShopAreas, a delayed second test and
 * CheckEncounter until a visit falls on Rocco's shop; the found scene, the door, the middle scene
 * and the chase then follow in a line. The pending flags, the visit count and the two roccoAtShop
 * flags steer this, and RoccoShop() means something only once PlaceRocco has set one of those
 * flags. Passed, Failed and FailedPlayerDeadBusted all run Cleanup before they end the mission.
 */
#include "missions/jao/JaoB07.h"

#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"

namespace jaob07 {

namespace {

constexpr const char* kTextTable = "JAO_B07";
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kShopMarkerStyle = 7;
constexpr uint8_t kChevronStyle = 1;
constexpr int32_t kChevronType = 7;
// Both tests of a visit use this radius, so the first sighting and the confirming one are judged
// alike.
constexpr int32_t kVisibleRadius = Fx(1.0);
constexpr int32_t kRoccoWeapon = 5;
constexpr int32_t kRoccoAiming = 20;
// Rocco's car spot at shop 2, (-1540, 1178.75), is 10 and 18.75 units off this centre, so the
// clearing in PlaceRocco covers the place where the car is made.
constexpr sFixedVector kShop2AreaCentre = At(-1530.0, 1160.0);
constexpr sFixedVector kShop2AreaHalf = At(30.0, 60.0);
constexpr sFixedVector kShop3AreaCentre = At(-1800.0, 1260.0);
constexpr sFixedVector kShop3AreaHalf = At(60.0, 65.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

// Shops are numbered from 1 and the arrays from 0. The shop must be 1 to 3, as 0 would wrap to a
// huge index.
size_t Index(int32_t shop) { return static_cast<size_t>(shop - 1); }

// An area given back: the street's spawning comes back with it.
void ClearArea(Area& area) {
    // The chase's start and Cleanup both call this for both areas, so one that isn't valid is
    // passed over.
    if (!area.IsValid()) return;
    area.SetSpawningOff(false);
    area.Release();
}

}  // namespace

// The heading is first brought into 0 to 359, so -80 becomes 280 and is 10 away from a wanted 270.
// The difference isn't taken round through 0, which is enough for the facings in use: 90 accepts
// 31 to 149 and 270 accepts 211 to 329. A wanted heading close to 0 or 360 would need the wrap as
// well.
bool FacesWithin(int32_t heading, int32_t wanted) {
    int32_t h = heading % 360;
    if (h < 0) h += 360;
    return std::abs(h - wanted) < kFacingLimit;
}

// Of the draws 0 to 100, 50 give shop 3 and 51 give shop 2.
int32_t ShopOfDraw(int32_t draw) { return draw < 50 ? 3 : 2; }

void cJAO_B07::Objective(uint16_t text) const { PrintObjective(text, kObjectiveFrames, true, true); }

// --- start-up --------------------------------------------------------------------

void cJAO_B07::Setup() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    Player().SetPercentParam(1);
    carModel.Request(kCarModel);
    shopPending = {1, 1, 1};
    roccoAtShop2 = 0;
    roccoAtShop3 = 0;
    shopsVisited = 0;
    footEscape = 0;
    // Rocco gets a pointer to the mission's own flag, and StartMidtro gives the same one to the
    // middle scene, so both work on one value. It is set to 0 here, before either can use it.
    rocco.footEscape = &footEscape;
    shop2Area.SetCentreSize(kShop2AreaCentre, kShop2AreaHalf);
    shop3Area.SetCentreSize(kShop3AreaCentre, kShop3AreaHalf);
    // The end paths are named before the wait for the models, so they are in place before the
    // first state is set.
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B07::FailedPlayerDeadBusted), MVK_SCRIPT_FN(cJAO_B07::Failed),
                 MVK_SCRIPT_FN(cJAO_B07::Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B07::ResourcesLoaded)));
}

void cJAO_B07::OnEnterState() {
    // The death and arrest callbacks are asked for only while the player is valid and alive; both
    // lead to the same failure.
    if (!PlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B07::FailedPlayerDeadBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B07::FailedPlayerDeadBusted)));
}

void cJAO_B07::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cJAO_B07::StartIntro)); }

void cJAO_B07::StartIntro() {
    intro.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::EndIntro));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cJAO_B07::EndIntro() {
    for (int32_t shop = 1; shop <= kShopCount; ++shop) {
        // No shop has been visited yet at this point, so all three get a marker.
        if (shopPending[Index(shop)] == 0) continue;
        Marker& marker = shopMarkers[Index(shop)];
        marker = CreateMarkerAtPosition(kShopEntrances[Index(shop)], 1, 1);
        ConfigureMarker(marker, kShopMarkerStyle, 1, kFixedOne, 0);
    }
    SetState(MVK_SCRIPT_FN(cJAO_B07::SetupShopAreas));
}

// --- the search ------------------------------------------------------------------

void cJAO_B07::SetupShopAreas() {
    // Until the second visit the shops are only listed; from then on the
    // route to them is worked out at once.
    const bool listOnly = shopsVisited < 2;
    for (int32_t shop = 1; shop <= kShopCount; ++shop) {
        if (shopPending[Index(shop)] == 0) continue;
        SetGpsRouteToLocation(kShopEntrances[Index(shop)], listOnly, kShopLabel, kRouteColour,
                              shopMarkers[Index(shop)]);
    }
    // Only 0, 1 or 2 visits can bring control here: the first visit settles where Rocco is, and by
    // the third only his shop is left, which leads on to the found scene instead.
    if (shopsVisited == 0) {
        PrintCentredText(kStartText, 0, kCentredFrames, 1);
        Objective(kFindText);
    } else if (shopsVisited == 1) {
        Objective(kFindMoreText);
    } else {
        Objective(kFindLastText);
    }
    SetState(MVK_SCRIPT_FN(cJAO_B07::CheckShopAreas));
}

void cJAO_B07::CheckShopAreas() {
    const std::array<sScriptFn<cJAO_B07>, kShopCount> kEntering{
        MVK_SCRIPT_FN(cJAO_B07::SetupEnteringShopArea1), MVK_SCRIPT_FN(cJAO_B07::SetupEnteringShopArea2),
        MVK_SCRIPT_FN(cJAO_B07::SetupEnteringShopArea3)};
    // Shops are tried in number order and the first one in view is taken, so with two entrances in
    // view the lower number wins. With none in view the test is repeated a frame later through
    // ReCheckShopAreas.
    for (int32_t shop = 1; shop <= kShopCount; ++shop) {
        if (shopPending[Index(shop)] == 0) continue;
        if (IsPointVisible(kShopEntrances[Index(shop)], kVisibleRadius, 0)) {
            SetState(kEntering[Index(shop)]);
            return;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B07::ReCheckShopAreas)));
}

void cJAO_B07::ReCheckShopAreas() { SetState(MVK_SCRIPT_FN(cJAO_B07::CheckShopAreas)); }

// The first half of a visit: the entrance has just been seen, and the timer state looks again
// after 45 frames, or after 25 at the shop where Rocco was placed.
void cJAO_B07::WaitForVisit(int32_t shop, const sScriptFn<cJAO_B07>& timer) {
    WaitFrames(RoccoAtShop(shop) ? kKnownShopFrames : kVisitFrames, MakeCallback(timer));
}

void cJAO_B07::SetupEnteringShopArea1() { WaitForVisit(1, MVK_SCRIPT_FN(cJAO_B07::TimerShopArea1)); }
void cJAO_B07::SetupEnteringShopArea2() { WaitForVisit(2, MVK_SCRIPT_FN(cJAO_B07::TimerShopArea2)); }
void cJAO_B07::SetupEnteringShopArea3() { WaitForVisit(3, MVK_SCRIPT_FN(cJAO_B07::TimerShopArea3)); }

// The second half of a visit. The view is tested only at the start and the end of the wait; if the
// entrance is out of view now, the visit doesn't count and the search goes back to testing all
// pending shops.
void cJAO_B07::TestVisit(int32_t shop, const sScriptFn<cJAO_B07>& entering) {
    if (IsPointVisible(kShopEntrances[Index(shop)], kVisibleRadius, 0)) {
        SetState(entering);
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_B07::CheckShopAreas));
}

void cJAO_B07::TimerShopArea1() { TestVisit(1, MVK_SCRIPT_FN(cJAO_B07::EnteringShopArea1)); }
void cJAO_B07::TimerShopArea2() { TestVisit(2, MVK_SCRIPT_FN(cJAO_B07::EnteringShopArea2)); }
void cJAO_B07::TimerShopArea3() { TestVisit(3, MVK_SCRIPT_FN(cJAO_B07::EnteringShopArea3)); }

void cJAO_B07::ClearShop(int32_t shop) {
    Marker& marker = shopMarkers[Index(shop)];
    if (marker.IsValid()) marker.Clear();
    // The call names no shop, so the routes to the shops still pending are set again when
    // SetupShopAreas next runs.
    ClearGpsRoute(true);
}

// Shop 1 can't hold Rocco, so this visit needs no test for him.
void cJAO_B07::EnteringShopArea1() {
    ClearShop(1);
    shopPending[Index(1)] = 0;
    ++shopsVisited;
    SetState(MVK_SCRIPT_FN(cJAO_B07::CheckEncounter));
}

void cJAO_B07::EnterRoccosShopOrLeave(int32_t shop) {
    // Counted before the branch, because CheckEncounter and SetupShopAreas both expect the count
    // to include this visit.
    ++shopsVisited;
    if (!RoccoAtShop(shop)) {
        ClearShop(shop);
        shopPending[Index(shop)] = 0;
        SetState(MVK_SCRIPT_FN(cJAO_B07::CheckEncounter));
        return;
    }
    // Rocco's shop is itself still pending, so this loop clears its marker too. That also leaves
    // marker 0 free for the door marker in EndFoundRocco.
    for (int32_t other = 1; other <= kShopCount; ++other) {
        if (shopPending[Index(other)] != 0) ClearShop(other);
    }
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    foundRocco.variant = shop == 2 ? cFoundRocco::kAtShop2 : cFoundRocco::kAtShop3;
    // The report is set before the scene starts. The mission sets no new state of its own here;
    // EndFoundRocco carries it on.
    foundRocco.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::EndFoundRocco));
    foundRocco.SetState(MVK_SCRIPT_FN(cFoundRocco::Begin));
}

void cJAO_B07::EnteringShopArea2() { EnterRoccosShopOrLeave(2); }
void cJAO_B07::EnteringShopArea3() { EnterRoccosShopOrLeave(3); }

void cJAO_B07::PlaceRocco(int32_t shop) {
    Area& area = shop == 2 ? shop2Area : shop3Area;
    const sRoccoShop& data = shop == 2 ? kShop2 : kShop3;
    area.SetSpawningOff(true);
    // The street is cleared before the car is made, so the clearing can't take Rocco's car with
    // it.
    area.Clear(true, true, false, false, false);
    rocco.carModel.Request(kCarModel);
    rocco.carPosition = data.carSpot;
    rocco.carHeading = data.carHeading;
    rocco.CreateCar();
    if (shop == 2) {
        roccoAtShop2 = 1;
    } else {
        roccoAtShop3 = 1;
    }
}

void cJAO_B07::CheckEncounter() {
    // Rocco is placed once, right after the first visit. If that was shop 1, both others are
    // pending and a draw decides; if it was shop 2 he goes to shop 3, and the other way round.
    // Later visits skip this, so he never moves.
    if (shopsVisited <= 1) {
        const bool shop2 = shopPending[Index(2)] != 0;
        const bool shop3 = shopPending[Index(3)] != 0;
        if (shop2 && shop3) {
            PlaceRocco(ShopOfDraw(RandomInt(0, 101)));
        } else if (shop3) {
            PlaceRocco(3);
        } else if (shop2) {
            PlaceRocco(2);
        }
    }
    SetState(MVK_SCRIPT_FN(cJAO_B07::SetupShopAreas));
}

// --- into Rocco's shop -----------------------------------------------------------

void cJAO_B07::EndFoundRocco() {
    Objective(kDoorText);
    const sRoccoShop& shop = RoccoShop();
    // Marker 0 belonged to shop 1 and is used again for the door; SetupMidtro clears it.
    CreateMarker3DAt(shopMarkers[0], shop.doorMarker, shop.doorMarkerHeading, kChevronStyle, kChevronType, 0);
    shopPending[Index(roccoAtShop2 != 0 ? 2 : 3)] = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B07::SetupEnterStore));
}

void cJAO_B07::SetupEnterStore() {
    Player().OnNearPoint(RoccoShop().doorTrigger, kDoorRadius,
                         MakeCallback(MVK_SCRIPT_FN(cJAO_B07::SetupCheckHeading)));
}

void cJAO_B07::SetupCheckHeading() { SetState(MVK_SCRIPT_FN(cJAO_B07::CheckHeading)); }

// Being near the door isn't enough: a player with a get-in task, or one not facing the door, sends
// the mission back to wait for nearness again. The two states alternate until both tests pass.
void cJAO_B07::CheckHeading() {
    if (Player().HasTask(kGetInTaskKind, true) || !FacesWithin(Player().GetHeading(), RoccoShop().facing)) {
        SetState(MVK_SCRIPT_FN(cJAO_B07::SetupEnterStore));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_B07::SetupMidtro));
}

void cJAO_B07::SetupMidtro() {
    ClearCallbacks();
    if (shopMarkers[0].IsValid()) shopMarkers[0].Clear();
    TakePlayerControl(1, 0);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    const sRoccoShop& shop = RoccoShop();
    doorHandler.ped.Assign(Player());
    doorHandler.finished = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::StartMidtro));
    doorHandler.Create(shop.door, shop.doorHeading);
    // The player, the callback and the door are all set before the walk starts, since its end is
    // what leads to StartMidtro.
    doorHandler.StartWalkThrough(cDoorHandler::kEnter, true);
}

void cJAO_B07::StartMidtro() {
    ClearCallbacks();
    // The group is created first because Rocco and both goons are given a pointer to it before
    // they spawn.
    group.Create();
    const sRoccoShop& shop = RoccoShop();
    const uint8_t fromShop2 = roccoAtShop2 != 0 ? 1 : 0;
    rocco.spawnPosition = shop.roccoSpawn;
    rocco.spawnHeading = shop.roccoHeading;
    rocco.blipKind = 0;
    rocco.weapon = kRoccoWeapon;
    rocco.aiming = kRoccoAiming;
    rocco.freeze = 1;
    rocco.group = &group;
    rocco.fromShop2 = fromShop2;
    rocco.Spawn();
    for (cShopGoon* goon : {&goon1, &goon2}) {
        goon->fromShop2 = fromShop2;
        goon->group = &group;
        goon->walkOutPoint = goon == &goon1 ? shop.goon1WalkOut : shop.goon2WalkOut;
        // Both goons are prepared at Rocco's own spawn point and heading; only their walk-out
        // points differ.
        goon->Prepare(shop.roccoSpawn, shop.roccoHeading);
        goon->Spawn();
    }
    cMidtro& scene = Midtro();
    scene.rocco.Assign(rocco.ped());
    // This is the car PlaceRocco made during the search, so that step must have run before the
    // scene.
    scene.car.Assign(rocco.car);
    scene.footEscape = &footEscape;
    scene.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::EndMidtro));
    scene.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cJAO_B07::EndMidtro() { SetState(MVK_SCRIPT_FN(cJAO_B07::SetupRoccoFlee)); }

// --- the chase ---------------------------------------------------------------------

void cJAO_B07::SetupRoccoFlee() {
    ClearArea(shop2Area);
    ClearArea(shop3Area);
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    SetPdaInputAllowed(true);
    Player().SetCollisionMode(0);
    // The reports go in first: a Rocco already dead reports at the chase's
    // start.
    rocco.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::RoccoDead));
    rocco.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B07::RoccoEscaped));
    rocco.AddBlip();
    rocco.StartChase();
    // Only the first goon is told to open the door. Both then run their own states alongside the
    // mission, which from here waits for one of Rocco's reports.
    goon1.opensDoor = 1;
    goon1.SetState(MVK_SCRIPT_FN(cShopGoon::TimeToExitShop));
    goon2.SetState(MVK_SCRIPT_FN(cShopGoon::TimeToExitShop));
    PrintCentredText(kChaseText, 0, kCentredFrames, 1);
    Objective(kKillText);
}

void cJAO_B07::RoccoDead() { SetState(MVK_SCRIPT_FN(cJAO_B07::PausePassed)); }

void cJAO_B07::RoccoEscaped() { SetState(MVK_SCRIPT_FN(cJAO_B07::Failed)); }

void cJAO_B07::PausePassed() { WaitFrames(kPassPause, MakeCallback(MVK_SCRIPT_FN(cJAO_B07::Passed))); }

// --- the ends ----------------------------------------------------------------------

void cJAO_B07::Cleanup() {
    // Callbacks go first, so that no pending wait or report of the mission can set a new state
    // during the clearing. An end can come at many stages, from the search to the chase, which is
    // why markers and the group are tested before use.
    ClearCallbacks();
    ClearGpsRoute(true);
    doorHandler.Stop();
    ClearArea(shop2Area);
    ClearArea(shop3Area);
    for (Marker& marker : shopMarkers) {
        if (marker.IsValid()) marker.Clear();
    }
    rocco.Release();
    for (cShopGoon* goon : {&goon1, &goon2}) {
        goon->ClearCallbacks();
        goon->Dismiss();
    }
    // The group goes last, after Rocco and the goons who were given a pointer to it, and it stops
    // issuing tasks before it is disbanded.
    if (group.IsValid()) {
        group.SetIssuesTasks(false);
        group.Disband();
        group.Reset();
    }
}

void cJAO_B07::Passed() {
    Cleanup();
    EndMission(true, 0, 0);
}

void cJAO_B07::Failed() {
    Cleanup();
    // This is the one end that passes a text; death or arrest ends the mission with 0 in its
    // place.
    EndMission(false, 3, kEscapedText);
}

void cJAO_B07::FailedPlayerDeadBusted() {
    Cleanup();
    EndMission(false, 0, 0);
}

// --- the module ------------------------------------------------------------------------------

namespace {

// Names Setup as the mission's entry. The object has static storage, so it outlasts the
// registration that is handed a reference to it.
cScriptModule<cJAO_B07, &cJAO_B07::Setup> gModule("CJAO_B07");

}  // namespace

void RegisterJaoB07Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob07
