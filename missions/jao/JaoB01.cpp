/*
 * Runs a mission in two halves, a jet ski race after Bao's boat and then the defence of that boat
 * against waves of goon boats until a helicopter comes. Each step is a state, and changing state
 * drops the callbacks armed before it, so lasting watches are kept as flags that OnEnterState
 * turns back into callbacks. A flag therefore has to be set or cleared before the SetState that
 * should notice it. Two routes over the same points drive the race, while a death count and a
 * frame timer drive the defence. Passes and fails both let go of the vehicles, goons and zones
 * before reporting the result.
 */
#include "missions/jao/JaoB01.h"

#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob01 {

namespace {

constexpr const char* kTextTable = "JAO_B01";

// The vehicle-info index of the jet ski in the game's vehicle table.
constexpr int32_t kJetSkiModel = 43;
constexpr int32_t kBoatModel = 44;
constexpr int32_t kGoonBoatModel = 39;
constexpr int32_t kHeliModel = 3;
constexpr int32_t kBaoPed = 6;
constexpr int32_t kBuoyClass = 117;

constexpr int32_t kStartHeading = 270;
// Damage percentage for the jet ski and the boat during the mission; ReleaseJetSki puts 100 back
// on the jet ski when it is let go.
constexpr int32_t kStartDamage = 10;
constexpr int32_t kJetSkiColour = 23;
constexpr int32_t kBoatColour = 24;
constexpr int32_t kDamagedByAllButPlayer = 2;
constexpr uint32_t kBoatBlockedForces = 8;

constexpr sFixedVector kTraffic1Centre{-8089600, -6922240, 0};
constexpr sFixedVector kTraffic1Half{2232320, 1474560, 0};
constexpr sFixedVector kTraffic2Centre{-9216000, -4669440, 0};
constexpr sFixedVector kTraffic2Half{1105920, 737280, 0};

constexpr int32_t kPlayerPointRadius = 49152;
// Two and a half times the player's radius, so Bao's boat counts as having reached a point from
// further off than the player does.
constexpr int32_t kBoatPointRadius = 122880;
constexpr int32_t kRaceNear = 327680;
constexpr int32_t kLastRacePoint = 9;
constexpr int32_t kSpeedChangePoint = 7;
constexpr int32_t kSlowMph = 15;
constexpr int32_t kFastMph = 120;
constexpr uint32_t kSlowStyle = 0x20000000;
constexpr uint32_t kFastStyle = 0x20000200;
constexpr int32_t kPropsPerPoint = 4;

constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kOutroRadius = 143360;
constexpr int32_t kGoonHealth = 190;
constexpr int32_t kGoonDamage = 200;
constexpr int32_t kFirstWave = 4;
constexpr int32_t kLastGoonWait = 150;
// Taken off the boat's health before it is shown. The bar reaches zero while the boat still has 30
// health, which leaves the script to blow it up itself.
constexpr int32_t kBoatHealthShown = 30;
constexpr int32_t kJetSkiProofHealth = 51;
constexpr int32_t kFailWait = 10;
constexpr int32_t kPassWait = 30;
constexpr int32_t kMidtroWeapon = 9;
constexpr int32_t kBaoWeapon = 8;

constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kBarLabel = 1341;

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerType = 9;
constexpr int32_t kMarkerSize = 4096;

constexpr int32_t kShortFrames = 210;
constexpr int32_t kLongFrames = 240;
constexpr int32_t kWantedDuringDefence = 0;
constexpr int32_t kWantedAfter = 7;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Objective(uint16_t text, int32_t frames) { PrintObjective(text, frames, true, true); }
// The objectives shown beside a centred title: they join the queue.
void QueuedObjective(uint16_t text, int32_t frames) { PrintObjective(text, frames, false, true); }

// Switches the first eight proofs together; the ninth stays off either way. Empty handles are
// passed over, so callers need not test first.
void AllProofs(const Entity& entity, bool on) {
    if (entity.IsValid()) entity.SetProofs(on, on, on, on, on, on, on, on, false);
}

// Orders and enemies are cleared while the handle still reaches the ped; after Reset the mission
// can no longer change him.
void ReleaseGunman(Ped& gunman) {
    if (!gunman.IsValid()) return;
    gunman.AbortTasks();
    gunman.ClearEnemies();
    gunman.SetAIFlag(13);
    gunman.SetProofs(true, true, false, true, true, true, true, true, false);
    gunman.Reset();
}


}  // namespace

// Returns 3 if a lies behind b and 2 if it is ahead or exactly level, by the sign of b's forward
// vector times the offset from b to a. With b at the origin facing +y at 4096 and a at y -8192,
// the product is negative and the result 3. The sums are 64-bit because a gap of 1000000 times
// 4096 is 4096000000, too big for 32 bits.
int32_t FrontOrBehind(const Entity& a, const Physical& b) {
    const sShortVector f = b.GetForwardVector();
    const sFixedVector pa = a.GetPosition();
    const sFixedVector pb = b.GetPosition();
    const int64_t dot = int64_t{f.x} * (int64_t{pa.x} - pb.x) + int64_t{f.y} * (int64_t{pa.y} - pb.y) +
                        int64_t{f.z} * (int64_t{pa.z} - pb.z);
    return dot < 0 ? 3 : 2;
}

cJAO_B01::~cJAO_B01() { delete mFade; }

// --- start, the hook and the shared routines -------------------------------------------

void cJAO_B01::Launch() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    Player().SetPercentParam(1);
    jetSkiModel.Request(kJetSkiModel);
    boatModel.Request(kBoatModel);
    goonModel.Request(kGoonBoatModel);
    heliModel.Request(kHeliModel);
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B01::DeadOrBusted), MVK_SCRIPT_FN(cJAO_B01::DeadOrBusted),
                 MVK_SCRIPT_FN(cJAO_B01::SetupDeadOrBusted), MVK_SCRIPT_FN(cJAO_B01::FailChecker),
                 MVK_SCRIPT_FN(cJAO_B01::SetupFailedCleanUp), MVK_SCRIPT_FN(cJAO_B01::FailedCleanUp),
                 MVK_SCRIPT_FN(cJAO_B01::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::LoadedResources)));
}

// Runs on entry to each state, before the state's own body, and arms again whatever the flags call
// for. Once the mission has reported its result it arms nothing, so a late death or arrest cannot
// start a second ending.
void cJAO_B01::OnEnterState() {
    if (MissionFrame().HasReported()) return;
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupDeadOrBusted)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupDeadOrBusted)));
    }
    // Setting baoLost also switches this watch off. The winning path relies on that, because Bao
    // is deleted during the outro and his going must not count as a fail.
    if (baoLost == 0 && bao.IsValid()) bao.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailChecker)));
    if (routesArmed != 0) {
        playerCourse.onPoint = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::PlayerHitCheckPoint));
        boatCourse.onPoint = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::HitCheckPoint));
        boatCourse.onEnd = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupRaceSabotage));
    }
    // A jet ski that burns and can no longer be driven gets no race watches; PlayerWetSkiIsOnFire
    // then waits for its death instead.
    if (raceWatch != 0 && Up(jetSki) && jetSki.IsDrivable()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::StopPlayerRoute)));
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::StartPlayerRoute)));
        jetSki.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupPlayerWetSkiIsOnFire)));
    }
    if (watchJetSkiDamage != 0 && jetSki.IsValid()) {
        jetSki.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::PlayerBoatDamaged)));
    }
    if (watchBoatDamage != 0 && Up(boat)) boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::BuddyBoatDamaged)));
    // Its one-frame timer died with the other handles.
    if (timerRunning != 0) HeliTimerTick();
    if (linkAreaMonitor != 0) {
        areaMonitor.damageCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::BuddyBoatDamaged));
        areaMonitor.failureCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailLeftBaoBehind));
    }
    // Uses the same enter and exit events as the race watch above. The two do not meet: StopBoat
    // clears raceWatch before MidtroFinished sets watchBoarding.
    if (watchBoarding != 0 && jetSki.IsValid()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::PlayerOutOfVehicle)));
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::PlayerInVehicle)));
    }
}

// Stops a route or sets it going again. In both cases the old callbacks, arrival area and markers
// go first, so a restart through Update does not leave a second set behind, and the route carries
// on from its current point. A route that has ended is left alone.
void cJAO_B01::PauseRoute(cRoute& route, bool stop) {
    if (route.ended != 0) return;
    route.ClearCallbacks();
    route.arrivalArea.Clear();
    route.currentMarker.Clear();
    route.nextMarker.Clear();
    if (!stop) {
        route.SetState(MVK_SCRIPT_FN(cRoute::Update));
        return;
    }
    if (route.onFoot != 0) {
        if (route.ped.IsValid()) route.ped.AbortTasks();
    } else if (route.vehicle.IsValid()) {
        route.vehicle.BringToStop(false);
    }
}

void cJAO_B01::CreateVehicleFromRecord(Vehicle& vehicle, const sCreationRecord& record) {
    // A vehicle that already exists is kept, so calling this twice does not make a second one.
    if (vehicle.IsValid()) return;
    vehicle.Assign(creation::CreateVehicle(record.model, 0, 1, 0));
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(record.position, 1, 0);
    vehicle.SetHeading(record.heading);
    vehicle.SetDamagePercent(record.damagePercent);
    vehicle.SetProofs(false, false, false, false, false, true, false, false, false);
    vehicle.SetColour(record.colour);
}

bool cJAO_B01::OnJetSki() const { return jetSki.IsValid() && Player().GetVehicle().Equals(jetSki); }

void cJAO_B01::SetBoatMarker() {
    // The old marker goes first, so repeated calls leave one marker, or none if the boat is gone.
    boatMarker.Clear();
    if (!boat.IsValid()) return;
    boatMarker = CreateMarkerOnEntity(boat, kMarkerKind, 1);
    ConfigureMarker(boatMarker, kMarkerType, 0, kMarkerSize, 0);
}

void cJAO_B01::SetJetSkiMarker() {
    jetSkiMarker.Clear();
    if (!jetSki.IsValid()) return;
    jetSkiMarker = CreateMarkerOnEntity(jetSki, kMarkerKind, 1);
    ConfigureMarker(jetSkiMarker, kMarkerType, 0, kMarkerSize, 0);
}

// Both changes of a speed step go out as one re-issued order.
void cJAO_B01::SetBoatSpeed(int32_t mph, uint32_t style, bool reissue) {
    boatCourse.driveSpeed = MphToSpeed(mph);
    boatCourse.driveFlags = style;
    // An order is sent again just for a route that is under way. Otherwise the new speed and style
    // are merely stored, and the next order picks them up.
    if (reissue && boatCourse.ended == 0 && boatCourse.running != 0) {
        boatCourse.SetState(MVK_SCRIPT_FN(cRoute::Update));
    }
}

void cJAO_B01::EndRoutes() {
    playerCourse.SetState(MVK_SCRIPT_FN(cRoute::End));
    boatCourse.SetState(MVK_SCRIPT_FN(cRoute::End));
}

// The index picks both the slot and its place, so it has to be below kPropCount. If the creation
// fails the slot stays empty, and the code that removes props tests for that.
void cJAO_B01::PlaceProp(int32_t index) {
    sCourseProp& slot = props[static_cast<size_t>(index)];
    slot.position = kPropPlaces[static_cast<size_t>(index)];
    slot.heading = 0;
    slot.prop.Assign(creation::CreateDynamicProp(kBuoyClass, 0));
    if (!slot.prop.IsValid()) return;
    slot.prop.SetPosition(slot.position, 0, 0);
    slot.prop.SetAnchorPoint(slot.position);
    slot.prop.SetHeading(slot.heading);
    slot.prop.SetHealth(-1);
    AllProofs(slot.prop, true);
}

// --- the race ------------------------------------------------------------------

void cJAO_B01::LoadedResources() {
    jetSkiRecord.model.Request(jetSkiModel.GetIndex());
    jetSkiRecord.position = kJetSkiStart;
    jetSkiRecord.heading = kStartHeading;
    jetSkiRecord.damagePercent = kStartDamage;
    jetSkiRecord.colour = kJetSkiColour;
    boatRecord.model.Request(boatModel.GetIndex());
    boatRecord.position = kBoatStart;
    boatRecord.heading = kStartHeading;
    boatRecord.damagePercent = kStartDamage;
    boatRecord.colour = kBoatColour;
    SetState(MVK_SCRIPT_FN(cJAO_B01::Intro));
}

// Makes the jet ski, the boat and Bao, passes them to the intro scene and starts it. The
// completion handle is stored before the scene begins, so it is there when the scene ends.
void cJAO_B01::Intro() {
    CreateVehicleFromRecord(jetSki, jetSkiRecord);
    if (jetSki.IsValid()) jetSki.SetProofs(false, true, true, false, false, true, false, false, false);
    CreateVehicleFromRecord(boat, boatRecord);
    // Bao's boat: only others than the player hurt it, and one kind of
    // force is held back from it.
    if (boat.IsValid()) {
        boat.SetDamagedBy(kDamagedByAllButPlayer);
        boat.BlockForces(kBoatBlockedForces);
    }
    if (!bao.IsValid()) {
        bao.Assign(creation::CreatePed(kBaoPed, 1, 0));
        if (bao.IsValid()) {
            bao.GiveWeapon(kBaoWeapon, -1, false);
            bao.SetDropsWeapon(false);
            bao.SetCashDrop(0);
            bao.SetPropEffect(false, 11);
            bao.SetAccuracy(75);
            bao.SetBurstLength(10);
        }
    }
    if (bao.IsValid()) {
        bao.SetCollisionMode(1);
        bao.SetPosition(kBaoStart, 1);
        bao.SetHeading(180);
        // Bao takes no harm from here on. BuddyBoatDamaged and FailLeftBaoBehind lift this when
        // the boat has to take him with it.
        AllProofs(bao, true);
    }
    intro.bao = bao;
    intro.jetSki = jetSki;
    intro.boat = boat;
    intro.completion = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::IntroFinished));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cJAO_B01::IntroFinished() {
    trafficZones[0].SetCentreSize(kTraffic1Centre, kTraffic1Half);
    trafficZones[1].SetCentreSize(kTraffic2Centre, kTraffic2Half);
    for (Area& zone : trafficZones) {
        // Keeps generated cars and traffic nodes out of the course. The zones stay in force until
        // ReleaseTrafficZones, which the pass, the fail and the death or arrest endings all call.
        zone.SetCarGensOff(true);
        zone.SetNodesOff(true);
        zone.Clear(true, true, false, false, false);
    }
    if (bao.IsValid()) {
        if (!bao.GetVehicle().IsValid() && boat.IsValid()) {
            // Still on his way aboard (the scene over before he got in), he
            // holds the wheel for his entry, and a warp is refused a seat
            // held: the entry is given up for the warp.
            bao.AbortTasks();
            bao.WarpIntoVehicle(boat, 0, 0);
        }
        bao.SetCollisionMode(0);
    }
    if (boat.IsValid()) {
        boat.SetSelfRighting(true);
        boat.SetRiderFallsOff(false);
        boat.SetDoorsLocked(true);
        // Puts the boat back on its starting place and heading, wherever the scene left it.
        boat.SetPosition(kBoatStart, 0, 0);
        boat.SetHeading(kStartHeading);
    }
    for (int32_t i = 0; i < kPropsPerPoint; ++i) PlaceProp(i);
    // Props 0 to 3 are out now, so the next one to place is 4.
    nextPropToPlace = kPropsPerPoint;
    SetJetSkiMarker();
    PrintCentredText(1331, 0, kShortFrames, 0);
    QueuedObjective(1338, kShortFrames);

    // Route A waits for the player on the jet ski; he steers it himself.
    playerCourse.loop = 0;
    playerCourse.turnBack = 0;
    playerCourse.onFoot = 1;
    playerCourse.ped = Player();
    playerCourse.arrivalRadius = kPlayerPointRadius;
    playerCourse.showMarkers = 1;
    playerCourse.showNext = 1;
    playerCourse.smallNextMarker = 1;
    playerCourse.giveOrders = 0;
    playerCourse.waitAtPoints = 0;
    playerCourse.waitTable = nullptr;
    playerCourse.ended = 0;
    playerCourse.running = 1;
    playerCourse.direction = 1;
    playerCourse.points = kCoursePoints.data();
    playerCourse.pointCount = kCoursePointCount;
    playerCourse.currentPoint = 0;
    playerCourse.SetState(MVK_SCRIPT_FN(cRoute::Update));
    // The route is set up completely and then stopped, so that CheckForJetSki has nothing to do
    // but set it going.
    PauseRoute(playerCourse, true);

    // Route B: Bao sets off at once.
    boatCourse.loop = 0;
    boatCourse.turnBack = 0;
    boatCourse.onFoot = 0;
    boatCourse.vehicle = boat;
    boatCourse.arrivalRadius = kBoatPointRadius;
    boatCourse.showMarkers = 0;
    boatCourse.giveOrders = 1;
    boatCourse.driveDistance = 4096;
    boatCourse.driveOption = 0;
    boatCourse.driveFlags = kSlowStyle;
    boatCourse.driveSpeed = MphToSpeed(kSlowMph);
    boatCourse.waitAtPoints = 0;
    boatCourse.waitTable = nullptr;
    boatCourse.ended = 0;
    boatCourse.running = 1;
    boatCourse.direction = 1;
    boatCourse.points = kCoursePoints.data();
    // Both routes read the same list of points, but the boat has its own count of how many it
    // follows.
    boatCourse.pointCount = kBoatPointCount;
    boatCourse.currentPoint = 0;
    boatCourse.SetState(MVK_SCRIPT_FN(cRoute::Update));

    // Set before the state change, so that OnEnterState links the routes' callbacks on the way
    // into the next state.
    routesArmed = 1;
    SetState(MVK_SCRIPT_FN(cJAO_B01::PlayerGetOnJetSki));
}

void cJAO_B01::PlayerGetOnJetSki() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::CheckForJetSki)));
    if (Up(jetSki)) jetSki.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupPlayerWetSkiIsOnFire)));
}

void cJAO_B01::CheckForJetSki() {
    // Entering some other vehicle also brings control here, so the player has to be on this jet
    // ski before the race counts as begun.
    if (!Up(jetSki) || !OnJetSki()) return;
    jetSkiMarker.Clear();
    Objective(1333, kLongFrames);
    SetBoatMarker();
    PauseRoute(playerCourse, false);
    raceWatch = 1;
    SetState(MVK_SCRIPT_FN(cJAO_B01::SetupSpeedChange));
}

// Starts a loop that ties the boat's speed to the player's distance. Within 327680 BoostSpeed
// sends it off at 120 mph and waits for him to fall back; beyond that SlowSpeed may drop it to 15
// mph and waits for him to come near again.
void cJAO_B01::SetupSpeedChange() {
    if (boat.IsValid()) Player().OnNearEntity(boat, kRaceNear, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupBoostSpeed)));
}

void cJAO_B01::SetupBoostSpeed() { SetState(MVK_SCRIPT_FN(cJAO_B01::BoostSpeed)); }

void cJAO_B01::BoostSpeed() {
    SetBoatSpeed(kFastMph, kFastStyle, true);
    if (boat.IsValid()) Player().OnFarFromEntity(boat, kRaceNear, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupSlowSpeed)));
}

void cJAO_B01::SetupSlowSpeed() { SetState(MVK_SCRIPT_FN(cJAO_B01::SlowSpeed)); }

// Far away but ahead of the boat, the player leaves its speed as it was.
void cJAO_B01::SlowSpeed() {
    if (Up(jetSki) && OnJetSki() && boat.IsValid() && FrontOrBehind(jetSki, boat) == 3) {
        SetBoatSpeed(kSlowMph, kSlowStyle, true);
    }
    if (boat.IsValid()) Player().OnNearEntity(boat, kRaceNear, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupBoostSpeed)));
}

// Called as the player reaches a point. Point 9 ends the race for him, whether or not the boat has
// finished its own route.
void cJAO_B01::PlayerHitCheckPoint() {
    const int32_t index = playerCourse.currentPoint;
    if (index == kLastRacePoint) {
        SetState(MVK_SCRIPT_FN(cJAO_B01::StopBoat));
        return;
    }
    // Props are cleared two at a time, and just for a point further on than the last one counted,
    // so reaching the same point twice does not take away props still ahead of him.
    if (index > lastPlayerPoint) {
        for (int32_t k = 0; k < 2 && nextPropToRemove + k < kPropCount; ++k) {
            DynamicProp& prop = props[static_cast<size_t>(nextPropToRemove + k)].prop;
            if (prop.IsValid()) prop.Delete(0);
        }
        nextPropToRemove += 2;
        lastPlayerPoint = index;
    }
    // Sets out up to four more props: the first call places 4 to 7 if there are that many. More
    // are placed than removed, so the course grows ahead of the player until the list is used up.
    for (int32_t placed = 0; placed < kPropsPerPoint && nextPropToPlace < kPropCount; ++placed) {
        PlaceProp(nextPropToPlace++);
    }
}

// Measures the player's lag whenever the boat reaches a point. With the player on point 4, the
// boat reaching 6 brings a warning, worded by whether he is on the jet ski, and the boat reaching
// 7 loses the race.
void cJAO_B01::HitCheckPoint() {
    const int32_t b = boatCourse.currentPoint;
    const int32_t a = playerCourse.currentPoint;
    if (boatPassedPoint7 == 0 && b == kSpeedChangePoint) {
        boatPassedPoint7 = 1;
        if (boat.IsValid()) boat.SetForcedSmoke(true);
        // Stored only: the route's next order takes it.
        SetBoatSpeed(kSlowMph, kSlowStyle, false);
    }
    if (b == a + 2 && Up(jetSki)) {
        if (OnJetSki()) {
            Objective(1334, kLongFrames);
        } else if (jetSki.IsDrivable()) {
            Objective(1340, kLongFrames);
        }
    } else if (b == a + 3) {
        EndRoutes();
        raceWatch = 0;
        routesArmed = 0;
        // Baolost and jetSkiLost are still 0 on this path, so Failed comes down to the text for
        // the lost race.
        leftBehind = 1;
        SetState(MVK_SCRIPT_FN(cJAO_B01::SetupFailedCleanUp));
    }
}

// The boat has come to the end of its route. A player on the jet ski goes on to the defence as if
// he had got there himself; one who is off it fails behind a fade. A destroyed jet ski is left to
// its own fail path.
void cJAO_B01::SetupRaceSabotage() {
    if (!Up(jetSki)) return;
    if (OnJetSki()) {
        SetState(MVK_SCRIPT_FN(cJAO_B01::StopBoat));
        return;
    }
    EndRoutes();
    jetSkiMarker.Clear();
    boatMarker.Clear();
    raceWatch = 0;
    routesArmed = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B01::SetupFailOutOfWetSki));
}

// The player got off during the race. His own route waits and the marker moves to the jet ski, but
// the boat's route keeps running, so he can still fall too far behind.
void cJAO_B01::StopPlayerRoute() {
    PauseRoute(playerCourse, true);
    boatMarker.Clear();
    if (Up(jetSki) && jetSki.IsDrivable()) {
        SetJetSkiMarker();
        Objective(1339, kShortFrames);
    }
}

void cJAO_B01::StartPlayerRoute() {
    if (!Up(jetSki) || !jetSki.IsDrivable() || !OnJetSki()) return;
    jetSkiMarker.Clear();
    SetBoatMarker();
    PauseRoute(playerCourse, false);
    Objective(1333, kLongFrames);
}

void cJAO_B01::SetupPlayerWetSkiIsOnFire() { SetState(MVK_SCRIPT_FN(cJAO_B01::PlayerWetSkiIsOnFire)); }

// Sorts a burning jet ski into three cases: destroyed fails at once, undrivable waits for its
// death before failing, and still drivable arms the watches again. In the first two jetSkiLost is
// set, which picks the fail text.
void cJAO_B01::PlayerWetSkiIsOnFire() {
    if (!jetSki.IsValid()) return;
    if (!jetSki.IsAlive()) {
        jetSkiLost = 1;
        ClearAllObjectives();
        jetSkiMarker.Clear();
        SetState(MVK_SCRIPT_FN(cJAO_B01::FailChecker));
        return;
    }
    if (!jetSki.IsDrivable()) {
        jetSkiLost = 1;
        ClearAllObjectives();
        jetSkiMarker.Clear();
        jetSki.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailChecker)));
        return;
    }
    // During the race the hook has armed the race's watches again.
    if (raceWatch != 0) return;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::CheckForJetSki)));
    jetSki.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cJAO_B01::SetupPlayerWetSkiIsOnFire)));
}

void cJAO_B01::StopBoat() {
    EndRoutes();
    jetSkiMarker.Clear();
    boatMarker.Clear();
    if (boat.IsValid() && boat.IsOnFire()) boat.SetHealth(1);
    if (Up(jetSki) && jetSki.IsOnFire()) jetSki.SetHealth(1);
    raceWatch = 0;
    routesArmed = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B01::Midtro));
}

// --- the defence ---------------------------------------------------------------

void cJAO_B01::Midtro() {
    // The scene calls setup to rearrange the world and completion when it is over; both have to be
    // stored before Begin runs.
    midtro.setup = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::MidtroSetup));
    midtro.completion = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::MidtroFinished));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cJAO_B01::MidtroSetup() {
    const ScriptPlayer& player = Player();
    player.SetMaxWantedLevel(kWantedDuringDefence);
    // The player's own weapon is saved once. A second save would record the mission's weapon in
    // its place, and WeaponRestore would then hand back the wrong one.
    if (mWeaponSaved == 0) {
        savedWeaponType = static_cast<uint32_t>(player.GetWeaponInSlot(kWeaponSlot));
        savedWeaponAmmo = static_cast<uint32_t>(player.GetWeaponAmmo(kWeaponSlot));
        mWeaponSaved = 1;
        if (savedWeaponType != kNoWeapon) player.RemoveWeapon(kWeaponSlot);
    }
    player.GiveWeapon(kMidtroWeapon, -1, true);
    for (sCourseProp& slot : props) {
        if (slot.prop.IsValid()) slot.prop.Delete(0);
    }
    if (boat.IsValid()) {
        boat.SetHealth(255);
        boat.SetForcedSmoke(true);
        boat.SetPosition(kAttackPoint, 0, 0);
        boat.SetHeading(0);
        // Anchor A holds the boat at the attack point through the whole defence. Anchor B holds
        // the jet ski just for the scene, until MidtroFinished clears it.
        anchorA.Start(boat);
    }
    if (jetSki.IsValid()) {
        jetSki.SetPosition(kJetSkiBerth, 0, 0);
        jetSki.SetHeading(45);
        anchorB.Start(jetSki);
    }
}

void cJAO_B01::MidtroFinished() {
    Player().SelectWeaponSlot(kWeaponSlot);
    // The jet ski is free again.
    anchorB.ClearCallbacks();
    areaMonitor.boat = boat;
    areaMonitor.SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
    for (size_t q = 0; q < attackZones.size(); ++q) attackZones[q].SetCentreSize(kZoneCentres[q], kZoneHalf);
    goonStarts = kGoonStarts;
    waveNumber = 1;
    goonsToPlace = 0;
    chosenQuadrant = 0;
    goonsAlive = 0;
    // Called directly, not as a state, so the first wave is in place before the player has
    // control. The state change at the end drops the death callbacks made here, and
    // SetupFirstAttack gives them out again.
    SetupBoatAttack();
    if (bao.IsValid()) {
        bao.SetAIFlag(8);
        bao.SetDriveBy(true, true);
    }
    SetBoatMarker();
    PrintCentredText(1332, 0, kShortFrames, 0);
    QueuedObjective(1335, kLongFrames);
    // From the full 255 health set in MidtroSetup the bar starts at 225.
    shownBoatHealth = (boat.IsValid() ? boat.GetHealth() : 0) - kBoatHealthShown;
    boatBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle,
                   shownBoatHealth, kBarLabel);
    // These flags go up before the state change, so the hook arms all the defence's watches and
    // starts the helicopter timer on entry to SetupFirstAttack.
    watchJetSkiDamage = 1;
    watchBoarding = 1;
    watchBoatDamage = 1;
    timerRunning = 1;
    heliArrived = 0;
    linkAreaMonitor = 1;
    SetState(MVK_SCRIPT_FN(cJAO_B01::SetupFirstAttack));
}

// A zone the player is not in. The four zones meet at the attack point, so
// a player there lies in all of them: then the first draw stands.
int32_t cJAO_B01::ChooseZone() {
    const int32_t first = RandomInt(0, 4);
    const cEntity* player = Player().GetEntity();
    bool inEvery = true;
    // Has to be known before the loop below, which draws until it finds a zone without the player
    // and would not end if he stood in all of them.
    for (const Area& zone : attackZones) inEvery = inEvery && zone.ContainsEntity(player, kAreaTolerance);
    if (inEvery) return first;
    int32_t q = first;
    while (attackZones[static_cast<size_t>(q)].ContainsEntity(player, kAreaTolerance)) q = RandomInt(0, 4);
    return q;
}

// The new goons take free slots and every live goon (an earlier wave's
// too) reports its death: goons alive is always the live goon boats.
void cJAO_B01::SetupBoatAttack() {
    int32_t live = 0;
    for (const cGoon& goon : goons) live += goon.driver.IsValid() ? 1 : 0;
    // The first wave has four boats. Later ones have two to four, as RandomInt leaves out its
    // upper bound; ChooseZone depends on the same rule when it uses 0 to 4 as an index into four
    // zones.
    int32_t wanted = waveNumber == 1 ? kFirstWave : RandomInt(2, 5);
    for (size_t i = 0; i < goons.size(); ++i) {
        cGoon& goon = goons[i];
        if (goon.driver.IsValid()) {
            if (goon.driver.IsAlive()) goon.deathCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::GoonDead));
            continue;
        }
        // Goes on to the next slot instead of leaving the loop, because a later slot may hold a
        // goon from an earlier wave who still needs his callback.
        if (wanted <= 0) continue;
        --wanted;
        chosenQuadrant = ChooseZone();
        goon.record.model.Request(goonModel.GetIndex());
        // The zone picks the row and the slot the column, so two boats sent to the same zone read
        // different entries.
        goon.record.position = goonStarts[static_cast<size_t>(chosenQuadrant)][i];
        goon.record.health = kGoonHealth;
        goon.record.damagePercent = kGoonDamage;
        goon.Create(boat);
        if (goon.boat.IsValid()) goon.boat.SetDoorsLocked(true);
        goon.SetState(MVK_SCRIPT_FN(cGoon::StartAttackRun));
        // A goon whose driver could not be made is not counted; his death would never be reported
        // and the count could not come down to zero.
        if (Up(goon.driver)) {
            goon.deathCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::GoonDead));
            ++live;
        }
    }
    goonsAlive = live;
    goonsToPlace = live;
    ++waveNumber;
}

void cJAO_B01::SetupFirstAttack() {
    for (cGoon& goon : goons) {
        if (Up(goon.driver)) goon.deathCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::GoonDead));
    }
}

// Counts the defence down. With no goons left, the next wave is prepared if the helicopter has not
// come, and the mission is won if it has.
void cJAO_B01::GoonDead() {
    --goonsAlive;
    if (goonsAlive < 1) {
        if (heliArrived == 0) {
            goonsAlive = 0;
            goonsToPlace = 0;
            SetState(MVK_SCRIPT_FN(cJAO_B01::ResetDelay));
            return;
        }
        // On this winning path the flag does not mean that Bao is lost: it keeps OnEnterState from
        // watching for his death. The other flags are cleared for the same reason, before the
        // state change.
        baoLost = 1;
        watchBoatDamage = 0;
        linkAreaMonitor = 0;
        watchJetSkiDamage = 0;
        watchBoarding = 0;
        SetState(MVK_SCRIPT_FN(cJAO_B01::SetupMissionComplete));
        return;
    }
    // One survivor does not hold up the fight. The next wave comes after 150 frames plus the 40 to
    // 90 of ResetDelay, so 190 to 240 in all; if he dies sooner, the state change drops this wait
    // and just the shorter one runs.
    if (goonsAlive == 1 && heliArrived == 0) WaitFrames(kLastGoonWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::ResetDelay)));
}

void cJAO_B01::ResetDelay() {
    if (heliArrived != 0) return;
    WaitFrames(RandomInt(40, 91), MakeCallback(MVK_SCRIPT_FN(cJAO_B01::Reset)));
}

void cJAO_B01::Reset() { SetState(MVK_SCRIPT_FN(cJAO_B01::SetupBoatAttack)); }

// Counts frames by arming itself again for the next one. OnEnterState calls it too, since a state
// change drops the pending wait, so each state change during the defence also adds one to the
// count.
void cJAO_B01::HeliTimerTick() {
    if (heliArrived != 0) return;
    ++heliTimer;
    if (heliTimer < kHeliFrames) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::HeliTimerTick)));
        return;
    }
    // Cleared so that the hook stops calling here, while heliArrived stops further waves from
    // being prepared.
    timerRunning = 0;
    heliArrived = 1;
    areaMonitor.heliArrived = 1;
    heli.record.model.Request(heliModel.GetIndex());
    heli.record.position = kHeliStart;
    heli.record.heading = 180;
    heli.Create();
    heli.PickHoverPoint();
    heli.SetState(MVK_SCRIPT_FN(cHeliRescue::HeliMove));
    // Goons still afloat have to be beaten first, and GoonDead then finishes the mission. With
    // none left, as between two waves, it is won at once.
    if (goonsAlive > 0) {
        if (Player().GetVehicle().IsValid()) Objective(1336, kShortFrames);
        return;
    }
    baoLost = 1;
    watchBoatDamage = 0;
    linkAreaMonitor = 0;
    watchJetSkiDamage = 0;
    watchBoarding = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B01::SetupMissionComplete));
}

// Updates the bar from the boat's health: 100 shows as 70, and 30 or less brings the loss. With
// the bar already gone the call does nothing more.
void cJAO_B01::BuddyBoatDamaged() {
    shownBoatHealth = (boat.IsValid() ? boat.GetHealth() : 0) - kBoatHealthShown;
    if (!boatBar.IsValid()) return;
    if (shownBoatHealth >= 1) {
        boatBar.SetValue(shownBoatHealth, false);
        return;
    }
    // Bao's proofs have to come off before the blast, or he would outlive his boat. Ten frames
    // later FailChecker looks at whether he is alive and chooses the reason for the fail.
    AllProofs(bao, false);
    if (boat.IsValid()) boat.Explode();
    WaitFrames(kFailWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailCheckerTimer)));
}

void cJAO_B01::FailLeftBaoBehind() {
    AllProofs(bao, false);
    if (boat.IsValid()) boat.Explode();
    WaitFrames(kFailWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailCheckerTimer)));
}

void cJAO_B01::FailCheckerTimer() { SetState(MVK_SCRIPT_FN(cJAO_B01::FailChecker)); }

void cJAO_B01::PlayerBoatDamaged() {
    if (!jetSki.IsValid()) return;
    jetSkiHealth = jetSki.GetHealth();
    // From 50 health down the jet ski gets the proofs and its damage watch is not armed again, so
    // the player keeps a way to move about. ReleaseJetSki takes the proofs off at the end.
    if (jetSkiHealth < kJetSkiProofHealth) {
        AllProofs(jetSki, true);
        watchJetSkiDamage = 0;
    }
}

void cJAO_B01::PlayerOutOfVehicle() {
    boatMarker.Clear();
    // A marker already on the jet ski means the player has been told, so the message is not
    // repeated.
    if (jetSkiMarker.IsValid()) return;
    SetJetSkiMarker();
    Objective(1339, kShortFrames);
}

void cJAO_B01::PlayerInVehicle() {
    if (!OnJetSki()) return;
    jetSkiMarker.Clear();
    SetBoatMarker();
    // The player's place decides the message first: outside the inner area he gets 1337. Inside
    // it, he gets 1335 before the helicopter has come and 1336 after.
    if (!areaMonitor.innerArea.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        Objective(1337, kShortFrames);
    } else if (heliArrived == 0) {
        Objective(1335, kLongFrames);
    } else {
        Objective(1336, kShortFrames);
    }
}

// --- the pass ------------------------------------------------------------------

void cJAO_B01::SetupMissionComplete() {
    // Drops what the hook has just armed for this state. It has to come before the wait below,
    // which would otherwise be dropped as well.
    ClearCallbacks();
    ClearAllObjectives();
    boatBar.Destroy();
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::MissionComplete)));
}

void cJAO_B01::MissionComplete() { SetState(MVK_SCRIPT_FN(cJAO_B01::Outro)); }

void cJAO_B01::StopPlayerVehicle() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
}

void cJAO_B01::Outro() {
    ClearAllObjectives();
    outroZone.SetCentreRadius(kAttackPoint, kOutroRadius);
    // A player already by the boat goes straight into the scene. Otherwise he is told to come
    // back, and a watch with the same centre and radius starts it when he does.
    if (outroZone.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        outroZone.Release();
        boatMarker.Clear();
        StopPlayerVehicle();
        StartOutroScene();
        return;
    }
    Objective(1345, kShortFrames);
    Player().OnNearPoint(kAttackPoint, kOutroRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::StartOutro)));
}

void cJAO_B01::StartOutro() {
    ClearCallbacks();
    ClearAllObjectives();
    boatMarker.Clear();
    StopPlayerVehicle();
    StartOutroScene();
}

void cJAO_B01::StartOutroScene() {
    outro.boat = boat;
    outro.helicopter = heli.helicopter;
    outro.setup = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::OutroSetup));
    outro.baoCallback = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::DeleteBao));
    outro.completion = MakeCallback(MVK_SCRIPT_FN(cJAO_B01::OutroFinished));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

// Runs from within the outro scene. It ends the defence for good: the area monitor and helicopter
// script stop, and goons still held are let go without the order to drive off that ReleaseGoons
// can give.
void cJAO_B01::OutroSetup() {
    areaMonitor.Stop();
    heli.ClearCallbacks();
    AllProofs(bao, true);
    for (cGoon& goon : goons) {
        if (!goon.driver.IsValid()) continue;
        goon.ClearCallbacks();
        goon.target.Reset();
        ReleaseGunman(goon.gunman1);
        ReleaseGunman(goon.gunman2);
        goon.driverMarker.Clear();
        goon.driver.Reset();
        goon.boat.Reset();
    }
    ReleaseAnchors();
}

void cJAO_B01::DeleteBao() {
    if (bao.IsValid()) bao.Delete(0);
    // The player's own weapon comes back here, while the scene still runs, so the passed ending
    // does not need to do it.
    WeaponRestore();
}

void cJAO_B01::OutroFinished() { WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::GoToPassed))); }

void cJAO_B01::GoToPassed() {
    ClearCallbacks();
    // The pilot and helicopter are deleted, while the boat and jet ski are just let go and stay in
    // the world.
    if (heli.pilot.IsValid()) heli.pilot.Delete(0);
    if (heli.helicopter.IsValid()) heli.helicopter.Delete(0);
    boat.Reset();
    ReleaseJetSki();
    SetState(MVK_SCRIPT_FN(cJAO_B01::Passed));
}

void cJAO_B01::Passed() {
    if (MissionFrame().HasReported()) return;
    ReleaseTrafficZones();
    Player().SetMaxWantedLevel(kWantedAfter);
    EndMission(true, 0, 0);
}

// --- the fails -----------------------------------------------------------------

void cJAO_B01::WeaponRestore() {
    // Nothing was saved if the mission ended before the defence, and then the player's weapons are
    // left as they are. Otherwise the mission's weapon goes first, and his own comes back if he
    // had one.
    if (mWeaponSaved == 0) return;
    const ScriptPlayer& player = Player();
    player.RemoveWeapon(kWeaponSlot);
    if (savedWeaponType != kNoWeapon) {
        player.GiveWeapon(static_cast<int32_t>(savedWeaponType), static_cast<int32_t>(savedWeaponAmmo), true);
    }
}

void cJAO_B01::ReleaseGoons(bool wander) {
    for (cGoon& goon : goons) {
        if (!goon.driver.IsValid()) continue;
        // The callbacks go first, so that a goon who dies after his release no longer reports to
        // the mission's count.
        goon.ClearCallbacks();
        goon.target.Reset();
        // The order to wander off has to be given while the boat handle is still held; after Reset
        // the boat simply carries it out.
        if (wander && goon.boat.IsValid()) {
            goon.boat.SetDriveSpeed(MphToSpeed(kFastMph));
            goon.boat.DriveWander(true, kFastStyle, 4096);
        }
        ReleaseGunman(goon.gunman1);
        ReleaseGunman(goon.gunman2);
        goon.driverMarker.Clear();
        goon.driver.Reset();
        goon.boat.Reset();
    }
}

void cJAO_B01::SendHeliAway() {
    if (!heli.helicopter.IsValid()) return;
    heli.ClearCallbacks();
    // Sends the helicopter off to its exit point before the handles go, so it flies away instead
    // of vanishing in view.
    heli.helicopter.DriveToPosition(kHeliExit, false, false, 0, 163840, 4096);
    heli.helicopter.SetDriveSpeed(MphToSpeed(kFastMph));
    heli.pilot.Reset();
    heli.helicopter.Reset();
}

// The anchors' own hold on their vehicles goes with them.
void cJAO_B01::ReleaseAnchors() {
    anchorA.ClearCallbacks();
    anchorB.ClearCallbacks();
}

void cJAO_B01::ReleaseJetSki() {
    if (!jetSki.IsValid()) return;
    // Undoes the mission's protection, both the proofs and the reduced damage, so what stays in
    // the world is an ordinary jet ski.
    AllProofs(jetSki, false);
    jetSki.SetDamagePercent(100);
    jetSki.Reset();
}

void cJAO_B01::ReleaseProps() {
    for (sCourseProp& slot : props) {
        if (slot.prop.IsValid()) slot.prop.Reset();
    }
}

void cJAO_B01::ReleaseTrafficZones() {
    for (Area& zone : trafficZones) zone.Release();
}

void cJAO_B01::SetupDeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_B01::DeadOrBusted)); }

void cJAO_B01::AbandonScenes() {
    intro.Abandon();
    midtro.Abandon();
    outro.Abandon();
}

// The whole ending for death or arrest in one state: scenes stopped, goons and helicopter sent
// off, handles let go, weapon restored, then the report. It passes no fail text, unlike Failed.
void cJAO_B01::DeadOrBusted() {
    if (MissionFrame().HasReported()) return;
    AbandonScenes();
    ReleaseGoons(true);
    SendHeliAway();
    areaMonitor.Stop();
    // The race's routes stop giving Bao's boat orders and showing points.
    if (routesArmed != 0) EndRoutes();
    bao.Reset();
    ReleaseAnchors();
    boat.Reset();
    ReleaseJetSki();
    ReleaseProps();
    ReleaseTrafficZones();
    WeaponRestore();
    EndMission(false, 0, 0);
}

void cJAO_B01::FailChecker() {
    ClearAllObjectives();
    // This flag and routesArmed are read here before they are cleared further down; the other way
    // round, the bar would stay on screen and the routes would keep running.
    if (watchBoatDamage != 0) boatBar.Destroy();
    if (routesArmed != 0) EndRoutes();
    jetSkiMarker.Clear();
    boatMarker.Clear();
    for (cGoon& goon : goons) {
        if (goon.driver.IsValid()) goon.driverMarker.Clear();
    }
    if (!Up(bao)) baoLost = 1;
    watchBoatDamage = 0;
    timerRunning = 0;
    linkAreaMonitor = 0;
    routesArmed = 0;
    watchJetSkiDamage = 0;
    watchBoarding = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B01::SetupFailedCleanUp));
}

void cJAO_B01::SetupFailedCleanUp() {
    ClearAllObjectives();
    areaMonitor.Stop();
    // A lost race and a lost jet ski both come before the midtro has saved a weapon, so there is
    // nothing to restore for them, and their own fail text is kept.
    if (leftBehind == 0 && jetSkiLost == 0) {
        WeaponRestore();
        // If Bao's boat is out of sight at this point, the fail is put down to losing him.
        if (boat.IsValid() && !boat.IsOnScreen()) baoLost = 1;
    }
    SetState(MVK_SCRIPT_FN(cJAO_B01::FailedCleanUp));
}

void cJAO_B01::FailedCleanUp() {
    AbandonScenes();
    ReleaseGoons(true);
    SendHeliAway();
    ReleaseAnchors();
    bao.Reset();
    boat.Reset();
    ReleaseJetSki();
    ReleaseProps();
    SetState(MVK_SCRIPT_FN(cJAO_B01::Failed));
}

void cJAO_B01::Failed() {
    if (MissionFrame().HasReported()) return;
    ReleaseTrafficZones();
    Player().SetMaxWantedLevel(kWantedAfter);
    // The first reason that holds wins: Bao, then the jet ski, then the race. If both Bao and the
    // jet ski are gone, the text is about Bao.
    const uint32_t text = baoLost != 0 ? kBaoLostText : jetSkiLost != 0 ? kJetSkiLostText : kRaceLostText;
    EndMission(false, 3, text);
}

void cJAO_B01::SetupFailOutOfWetSki() {
    // The helper gets the clean-up as its first callback and the fail as its second, so Bao and
    // his boat can be deleted outright without being seen to vanish. The destructor deletes mFade.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cJAO_B01::CleanUpFailOutOfWetSki)),
                          MakeCallback(MVK_SCRIPT_FN(cJAO_B01::FailOutOfWetSki)), 1, 0, 15);
}

void cJAO_B01::CleanUpFailOutOfWetSki() {
    ReleaseAnchors();
    if (bao.IsValid()) bao.Delete(0);
    if (boat.IsValid()) boat.Delete(0);
    ReleaseJetSki();
    ReleaseProps();
}

// Goes straight to Failed, since the clean-up has already been done during the fade.
void cJAO_B01::FailOutOfWetSki() { SetState(MVK_SCRIPT_FN(cJAO_B01::Failed)); }

// --- the module ----------------------------------------------------------------

namespace {

// Ties the module name to Launch, the routine that starts the mission.
cScriptModule<cJAO_B01, &cJAO_B01::Launch> gModule("CJAO_B01");

}  // namespace

void RegisterJaoB01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob01
