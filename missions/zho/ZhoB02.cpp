/*
 * Runs the ride as a chain of states: load models, intro, one leg per pick-up, then the garage,
 * outro and pass. Each state method sets up its objective and registers the callbacks that choose
 * the next state. The yard watcher, the blip monitor, the scenes and the photographers run as
 * their own processes and report back through callback handles. meetingIndex selects the current
 * leg, while photosThisLeg and photosTotal decide whether the bikes may come back. The loss paths
 * drop the callbacks before they clean up and end the mission, so a second loss is not handled
 * halfway through the first.
 */
#include "missions/zho/ZhoB02.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/PlayerCarPreserver.h"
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
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace zhob02 {

namespace {

constexpr const char* kTextTable = "ZHO_B02";
constexpr int32_t kBikeModel = 12;
constexpr int32_t kAltBikeModel = 16;
constexpr int32_t kDadaCarModel = 0;
constexpr std::array<int32_t, 2> kQuietGangs{18, 19};
constexpr int32_t kTextFrames = 210;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFadedInDelay = 10;
constexpr int32_t kChaseRestartFrames = 150;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kMeetingRadius = 20480;
// Two rings round the last meeting point: the outer one unlocks the garage, the inner one starts
// the garage watch. The reach has to stay smaller than the approach, or the second wait would be
// over as soon as it began.
constexpr int32_t kGarageApproach = 184320;
constexpr int32_t kGarageReach = 40960;
constexpr int32_t kEscapeClearRadius = 20480;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kDadaBlipColour = 9;
// The chase's limits: the bikes come back while a leg has had at most one
// photo and the mission at most four.
constexpr int32_t kLegPhotoLimit = 1;
constexpr int32_t kMissionPhotoLimit = 4;
// The photographers left alone take the ordinary target rules.
constexpr int32_t kTargetOrdinary = 2;

constexpr int32_t kDadaCarColour = 8;
constexpr int32_t kDadaCarDamage = 50;
constexpr int32_t kDadaCarHeading = 180;
constexpr int32_t kDadaType = 6;
constexpr int32_t kDadaModel = 13;
constexpr sFixedVector kDadaPoint{-4433756, -3744849, 0};
constexpr int32_t kDadaHeading = 245;
constexpr sFixedVector kDadaWalk{-4435435, -3775160, 0};
constexpr sFixedVector kIntroWalk{-4429045, -3816079, 0};
// Indexed by meetingIndex, so it has entries for the two pick-ups only; the garage leg has no
// passenger.
constexpr std::array<int32_t, 2> kPassengerTypes{19, 14};

constexpr uint16_t kTextGetIn = 1339;
constexpr uint16_t kTextFirstChase = 1352;
constexpr uint16_t kTextChase = 1333;
constexpr uint16_t kTextOtherPhoto = 1338;
constexpr uint16_t kTextNearGarage = 1345;
constexpr uint16_t kTextStart = 1344;
constexpr uint16_t kTextPickedUp = 1353;
constexpr uint16_t kFailPhoto = 1335;
constexpr uint16_t kFailKilled = 1336;
constexpr uint16_t kFailWater = 1346;
constexpr uint16_t kFailFire = 1347;
// Both tables run parallel to kMeetingPoint and are read with the same meetingIndex. Changing the
// order of the stops means changing all three together.
constexpr std::array<int32_t, kMeetingPoints> kGpsLabels{1349, 1350, 1351};
constexpr std::array<int32_t, kMeetingPoints> kMeetingTexts{1331, 1342, 1340};

// Where one photographer and his bike start. He stands apart from the bike: in the first entry the
// two are 10527 apart in x and 16671 in y.
struct sPapPlace {
    sFixedVector ped;
    int32_t pedHeading;
    sFixedVector bike;
    int32_t bikeHeading;
};
constexpr std::array<sPapPlace, kBikePaps> kPapPlaces{{
    {{-4479549, -3924459, 0}, 10, {-4490076, -3941130, 0}, 290},
    {{-4436008, -3927859, 0}, 0, {-4432609, -3979714, 0}, 330},
    {{-4408606, -3926466, 0}, 350, {-4384112, -3940270, 0}, 290},
    {{-4522516, -3930193, 0}, 30, {-4555694, -3941785, 0}, 280},
    {{-4456325, -3942645, 0}, 0, {-4441292, -4013056, 0}, 0},
}};
constexpr std::array<sFixedVector, 4> kFootPapPlaces{{
    {-4387266, -3922739, 0},
    {-4390256, -3871047, 0},
    {-4390666, -3862691, 0},
    {-4383375, -3866460, 0},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

// Lets go of the handle and leaves the entity in the world, where DeleteHandle below removes the
// entity itself.
void ReleaseHandle(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

void DeleteHandle(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// An invalid entity counts as outside. The area is a temporary one, so it is cleared again before
// the result is returned.
bool Contains(const sFixedVector& centre, int32_t radius, const Entity& entity) {
    if (!entity.IsValid()) return false;
    Area area;
    area.SetCentreRadius(centre, radius);
    const bool inside = area.ContainsEntity(entity.GetEntity(), kTolerance);
    area.Clear();
    return inside;
}

}  // namespace

// --- the construction yard's watcher ------------------------------------------------------

void cConstructionYardChecker::Start(const sCallbackHandle& outOfYard, const sCallbackHandle& inYard) {
    // Called anew whenever CheckForMeetingPoint is entered. The area is built only if it is
    // missing, and armed is not reset here: the first call merely notes which side the player is
    // on, while a later call fires that side's action at once.
    outAction = outOfYard;
    inAction = inYard;
    if (!yardArea.IsValid()) yardArea.SetCentreSize(kYardCentre, kYardHalf);
    const ScriptPlayer& player = Player();
    if (player.IsValid() && yardArea.ContainsEntity(player.GetEntity(), kTolerance)) {
        InYard();
    } else {
        OutOfYard();
    }
}

void cConstructionYardChecker::InYard() {
    // The two sides take turns: each drops the other's listener and registers the opposite
    // crossing, so one listener is waiting at a time. For example, a first look from outside sets
    // armed and waits for entry; driving in then fires inAction and waits for the exit.
    ClearCallbacks();
    if (armed) {
        Player().SetControlState(false, true);
        inAction.Fire();
    } else {
        armed = true;
    }
    Player().OnLeaveArea(yardArea, MakeCallback(MVK_SCRIPT_FN(cConstructionYardChecker::OutOfYard)));
}

void cConstructionYardChecker::OutOfYard() {
    ClearCallbacks();
    if (armed) {
        Player().SetControlState(false, false);
        outAction.Fire();
    } else {
        armed = true;
    }
    Player().OnEnterArea(yardArea, MakeCallback(MVK_SCRIPT_FN(cConstructionYardChecker::InYard)));
}

// --- Dada's blip ----------------------------------------------------------------------------

void cDadaBlipMonitor::ClearBlip() {
    if (blip.IsValid()) blip.Clear();
}

// The old marker is cleared first, so repeated calls leave one blip on the car. The full blip has
// size 4096 and the one used during a photo chase 2048.
void cDadaBlipMonitor::ShowBlip(bool full) {
    ClearBlip();
    blip = CreateMarkerOnEntity(car, 4, 1);
    ConfigureMarker(blip, kDadaBlipColour, full ? 0 : 2, full ? 4096 : 2048, 0);
}

void cDadaBlipMonitor::PlayerInCar() {
    ClearCallbacks();
    playerInCar = true;
    ClearBlip();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cDadaBlipMonitor::PlayerNotInCar)));
}

// Also reached when the player gets into some other vehicle: CheckPlayerCar sends him back here,
// which redraws the blip and listens for the next entry. The size follows chaseMode as it is now,
// so a change of mode while he is on foot needs its own ShowBlip call.
void cDadaBlipMonitor::PlayerNotInCar() {
    ClearCallbacks();
    playerInCar = false;
    ShowBlip(!chaseMode);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cDadaBlipMonitor::CheckPlayerCar)));
}

void cDadaBlipMonitor::CheckPlayerCar() {
    if (car.IsValid() && Player().GetVehicle().Equals(car)) {
        PlayerInCar();
    } else {
        PlayerNotInCar();
    }
}

// --- the main process: start-up and the intro --------------------------------------------------

cZHO_B02::~cZHO_B02() = default;

void cZHO_B02::StartUp() {
    LoadMissionText(kTextTable);
    bikeModel.Request(kBikeModel);
    altBikeModel.Request(kAltBikeModel);
    dadaCarModel.Request(kDadaCarModel);
    for (const int32_t gang : kQuietGangs) ReduceGangHate(gang);
    meetingIndex = 0;
    photosThisLeg = 0;
    photosTotal = 0;
    chaseTextShown = false;
    meetingObjectives = kMeetingTexts;
    NameEndPaths(MVK_SCRIPT_FN(cZHO_B02::PlayerDeadBusted), MVK_SCRIPT_FN(cZHO_B02::PlayerDeadBusted),
                 MVK_SCRIPT_FN(cZHO_B02::DadaDead), MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped),
                 MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped_Faded), MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped_FadedIn),
                 MVK_SCRIPT_FN(cZHO_B02::Passed));
    // ResourcesLoaded leads straight to the intro, which creates Dada's car from its model, so all
    // three requests are made before this wait is registered.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::ResourcesLoaded)));
}

// Registers the loss handlers for whatever exists at the moment. The validity tests matter because
// the first states run before there is a car, Dada or a passenger; as the passengers join, later
// states pick them up here too.
void cZHO_B02::OnEnterState() {
    if (cMissionFrame::IsPlayerInPlay()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PlayerDeadBusted));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
    }
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::DadaDead));
    if (dadaCar.IsValid()) {
        dadaCar.OnDeath(dead);
        dadaCar.OnInWater(dead);
        dadaCar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::CheckFire)));
    }
    if (dada.IsValid()) dada.OnDeath(dead);
    for (const Ped& passenger : passengers) {
        if (passenger.IsValid()) passenger.OnDeath(dead);
    }
}

void cZHO_B02::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cZHO_B02::IntroCutscene)); }

void cZHO_B02::IntroCutscene() {
    introArea.SetCentreSize(kParkingCentre, kParkingHalf);
    // Path nodes and spawning stay off in the parking area well beyond the intro. Cleanup turns
    // them on again, so each way of ending the mission has to go through it.
    introArea.SetNodesOff(true);
    introArea.SetSpawningOff(true);
    intro.finishedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::IntroEnd));
    intro.moveCarHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::MoveCar));
    intro.faded = false;
    Player().GoToOnFoot(kIntroWalk, 0);
    Player().SetForceWalk(true);
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cZHO_B02::MoveCar() {
    if (introArea.IsValid()) introArea.Clear(true, true, false, false, false);
    // The mission's handle is assigned first and the others are copied from it: the intro, the
    // foot photographers and, in Start, the bikes and the blip monitor each hold their own handle
    // on the same car. That is why Cleanup can release theirs and still leave dadaCar usable.
    dadaCar.Assign(creation::CreateVehicle(dadaCarModel, 0, 1, 0));
    if (dadaCar.IsValid()) {
        dadaCar.SetPosition(kDadaCarPoint, 0, 0);
        dadaCar.SetHeading(kDadaCarHeading);
        dadaCar.SetColour(kDadaCarColour);
        dadaCar.SetProofs(false, false, true, false, false, false, false, false, false);
        dadaCar.SetDamagePercent(kDadaCarDamage);
    }
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kDadaPoint, 1);
        dada.SetHeading(kDadaHeading);
        dada.SetAltAnimations(true);
        dada.SetFlag840Bit3(false);
        dada.SetDamagedBy(1);
    }
    intro.car.Assign(dadaCar);
    intro.dada.Assign(dada);
    if (intro.dada.IsValid()) {
        intro.dada.SetForceWalk(true);
        intro.dada.GoToOnFoot(kDadaWalk, 0);
    }
    footPaps.centre = kFootPapCentre;
    footPaps.car.Assign(dadaCar);
    footPaps.count = 0;
    for (const sFixedVector& at : kFootPapPlaces) footPaps.Add(at, dadaCar);
    footPaps.SetState(MVK_SCRIPT_FN(SuperFootPap::CheckForPlayerClose));
    // The new car's and Dada's deaths are heard from now on.
    OnEnterState();
}

void cZHO_B02::IntroEnd() { SetState(MVK_SCRIPT_FN(cZHO_B02::Start)); }

void cZHO_B02::Start() {
    const ScriptPlayer& player = Player();
    SetPlayerByteF(0, 50);
    player.SetPercentParam(75);
    player.SetMaxWantedLevel(3);
    for (int32_t i = 0; i < kBikePaps; ++i) {
        const sPapPlace& place = kPapPlaces[static_cast<size_t>(i)];
        BikePap& pap = bikePaps[static_cast<size_t>(i)];
        pap.Setup(place.ped, place.pedHeading, place.bike, place.bikeHeading, bikeModel, altBikeModel, dadaCar,
                  false);
        pap.SetState(MVK_SCRIPT_FN(BikePap::PlayerInVicinity));
    }
    blipMonitor.car.Assign(dadaCar);
    // The monitor is started by calling the handler for the player's present situation. That
    // handler sets playerInCar and registers the opposite event, after which the monitor keeps
    // itself going.
    if (IsPlayerInDadaCar()) {
        blipMonitor.PlayerInCar();
    } else {
        blipMonitor.PlayerNotInCar();
    }
    Centred(kTextStart);
    SetState(MVK_SCRIPT_FN(cZHO_B02::WaitToGetInVehicle));
}

// --- the legs ------------------------------------------------------------------------------------

bool cZHO_B02::IsPlayerInDadaCar() const { return dadaCar.IsValid() && Player().GetVehicle().Equals(dadaCar); }

// Both limits are inclusive and are tested after the photo has been counted. With one photo on
// this leg and four in all the bikes still return; a second on the same leg stops them until
// AtDestination zeroes the leg count, and a fifth in all stops them for the rest of the mission.
bool cZHO_B02::MayChase() const { return photosThisLeg <= kLegPhotoLimit && photosTotal <= kMissionPhotoLimit; }

void cZHO_B02::ClearDestination() {
    if (destinationMarker.IsValid()) destinationMarker.Clear();
}

// The bikes all get the same three callbacks, so a handler is not told which bike called.
// ChaseDownPap and PhotoDestroyed find out by reading hasPhoto across the array.
void cZHO_B02::ArmPhotoHandles() {
    const sCallbackHandle taken = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoTaken));
    const sCallbackHandle destroyed = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoDestroyed));
    const sCallbackHandle escaped = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped));
    for (BikePap& pap : bikePaps) {
        pap.photoTakenHandle = taken;
        pap.photoDestroyedHandle = destroyed;
        pap.photoEscapedHandle = escaped;
    }
}

void cZHO_B02::WaitToGetInVehicle() {
    ClearDestination();
    Objective(kTextGetIn);
    ClearGpsRoute(true);
    ArmPhotoHandles();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::EntersVehicle)));
}

// The event comes for any vehicle. Getting into the wrong one re-enters the waiting state, which
// repeats the objective and listens again. MidtroOver uses this state too, so the next leg starts
// only if the player is really in Dada's car.
void cZHO_B02::EntersVehicle() {
    if (IsPlayerInDadaCar()) {
        SetState(MVK_SCRIPT_FN(cZHO_B02::CheckForMeetingPoint));
    } else {
        SetState(MVK_SCRIPT_FN(cZHO_B02::WaitToGetInVehicle));
    }
}

void cZHO_B02::CheckForMeetingPoint() {
    ArmPhotoHandles();
    ClearDestination();
    yardChecker.Start(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::StartAllBikesChasing)),
                      MakeCallback(MVK_SCRIPT_FN(cZHO_B02::StopAllBikesChasingNoCleanBlips)));
    const size_t index = static_cast<size_t>(meetingIndex);
    const sFixedVector& point = kMeetingPoint[index];
    destinationMarker = CreateMarkerAtPosition(point, 1, 1);
    SetGpsRouteToLocation(point, false, kGpsLabels[index], kGpsColour, destinationMarker);
    PrintObjective(static_cast<uint16_t>(meetingObjectives[index]), kTextFrames, true, true);
    // The last leg uses distance instead of a marker area. The car may already be within range,
    // for instance when the player got out near the garage and back in, so that is tested before
    // waiting for it. The return then skips the exit listener below, because PlayerCloseToGarage
    // has already moved on to another state that registers its own.
    if (meetingIndex == kMeetingPoints - 1) {
        destinationMarker.SetDisplayOption(0);
        destinationMarker.SetDisplayFlag(0);
        if (Contains(point, kGarageApproach, dadaCar)) {
            PlayerCloseToGarage();
            return;
        }
        dadaCar.OnNearPoint(point, kGarageApproach, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PlayerCloseToGarage)));
    } else {
        destinationMarker.SetRadius(kMeetingRadius);
        dadaCar.OnEnterArea(destinationMarker, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::EnteredMeetingPoint)));
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::ExitsVehicle)));
}

void cZHO_B02::ExitsVehicle() {
    // Getting out undoes the unlocking done by PlayerCloseToGarage. Once he is back in the car,
    // CheckForMeetingPoint measures the distance again and unlocks the garage if he is still near.
    SetMissionGarageLockedNear(kGaragePoint, true);
    SetState(MVK_SCRIPT_FN(cZHO_B02::WaitToGetInVehicle));
}

void cZHO_B02::StartAllBikesChasing() {
    if (!MayChase()) return;
    // Each callback is made by the bike itself, so CallBikeAway runs on that bike after 150
    // frames. The photo limits are checked now, when the wait is set, and not again here when it
    // ends.
    for (BikePap& pap : bikePaps) WaitFrames(kChaseRestartFrames, pap.MakeCallback(MVK_SCRIPT_FN(BikePap::CallBikeAway)));
}

// The yard watcher's inside action. The bikes turn away but keep their blips, unlike on arrival at
// a pick-up, where StopAllBikesChasing clears them as well.
void cZHO_B02::StopAllBikesChasingNoCleanBlips() {
    for (BikePap& pap : bikePaps) pap.SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
}

void cZHO_B02::StopAllBikesChasing(bool clearBlips) {
    for (BikePap& pap : bikePaps) {
        if (clearBlips) pap.ClearBlip();
        pap.SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
    }
}

void cZHO_B02::EnteredMeetingPoint() {
    // The first pick-up lies inside the yard: its centre is 119132 away in x and 154706 in y,
    // within the half sizes of 427724 and 363888. The watcher is therefore stopped before the
    // scene, so that it cannot call the bikes while the scene plays. With the area cleared, the
    // next Start builds it again.
    yardChecker.ClearCallbacks();
    if (yardChecker.yardArea.IsValid()) yardChecker.yardArea.Clear();
    SetState(MVK_SCRIPT_FN(cZHO_B02::AtDestination));
}

void cZHO_B02::AtDestination() {
    if (destinationMarker.IsValid()) destinationMarker.Clear();
    StopAllBikesChasing(true);
    ClearGpsRoute(true);
    ClearAllObjectives();
    // A new leg starts with a clean count, while photosTotal carries on. This has to happen before
    // MidtroOver, whose StartAllBikesChasing tests the leg count.
    photosThisLeg = 0;
    for (BikePap& pap : bikePaps) pap.chaseCount = 0;
    const Vehicle vehicle = Player().GetVehicle();
    // Braked, not released: a released car lets its driver out, and the
    // leg after the scene goes on from the driver's seat.
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    if (meetingIndex == 0) {
        midtro1.finishedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::MidtroOver));
        midtro1.createPassengerHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::CreatePassenger));
        midtro1.car.Assign(dadaCar);
        midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
    } else if (meetingIndex == 1) {
        midtro2.finishedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::MidtroOver));
        midtro2.createPassengerHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::CreatePassenger));
        midtro2.car.Assign(dadaCar);
        midtro2.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
    }
}

void cZHO_B02::CreatePassenger() {
    // The scene calls this while it plays, before MidtroOver raises meetingIndex, so the index
    // still names the current stop: 0 makes the passenger of type 19, 1 the one of type 14.
    // Anything else would run past the two-entry arrays.
    if (meetingIndex < 0 || meetingIndex > 1) return;
    Ped& passenger = passengers[static_cast<size_t>(meetingIndex)];
    passenger.Assign(creation::CreatePedDefault(kPassengerTypes[static_cast<size_t>(meetingIndex)], 0));
    if (!passenger.IsValid()) return;
    if (meetingIndex == 1) passenger.SetSpriteSet(1, 5);
    passenger.ClearEnemies();
    passenger.SetAltAnimations(true);
    passenger.SetFlag840Bit3(false);
    passenger.SetDamagedBy(1);
    if (meetingIndex == 0) {
        passenger.SetPosition(kFirstPassengerStart, 1);
        midtro1.passenger.Assign(passenger);
        midtro1.WalkPassengerToCar();
    } else {
        passenger.SetPosition(kSecondPassengerStart, 1);
        midtro2.passenger.Assign(passenger);
        passenger.SetCollisionMode(1);
    }
    // His death fails the mission from now on.
    passenger.OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::DadaDead)));
}

void cZHO_B02::MidtroOver() {
    Centred(kTextPickedUp);
    // Raised before the state change, because CheckForMeetingPoint picks the point, label and
    // objective with it. After the first scene 0 becomes 1, the second pick-up; after the second
    // it becomes 2, the garage.
    meetingIndex += 1;
    StartAllBikesChasing();
    SetState(MVK_SCRIPT_FN(cZHO_B02::EntersVehicle));
}

// --- the garage --------------------------------------------------------------------------------

void cZHO_B02::PlayerCloseToGarage() {
    Objective(kTextNearGarage);
    SetMissionGarageLockedNear(kGaragePoint, false);
    // From here the destination is the garage's own marker, which JustEnteredGarage and InGarage
    // clear through ClearDestination.
    destinationMarker = GetGarageMarkerNear(kGaragePoint);
    for (BikePap& pap : bikePaps) pap.SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
    SetState(MVK_SCRIPT_FN(cZHO_B02::WaitForPlayerToGetCloser));
}

void cZHO_B02::WaitForPlayerToGetCloser() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::ExitsVehicle)));
    const sFixedVector& point = kMeetingPoint[static_cast<size_t>(meetingIndex)];
    // The same pattern as the outer ring: a car that is already within reach goes on at once,
    // otherwise the callback waits for it.
    if (Contains(point, kGarageReach, dadaCar)) {
        SetState(MVK_SCRIPT_FN(cZHO_B02::WaitForPlayerToEnterGarage));
        return;
    }
    dadaCar.OnNearPoint(point, kGarageReach, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PlayerCloseToGarageForCallback)));
}

void cZHO_B02::PlayerCloseToGarageForCallback() { SetState(MVK_SCRIPT_FN(cZHO_B02::WaitForPlayerToEnterGarage)); }

void cZHO_B02::WaitForPlayerToEnterGarage() {
    WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::JustEnteredGarage)), dadaCar,
                MakeCallback(MVK_SCRIPT_FN(cZHO_B02::InGarage)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B02::ExitsVehicle)));
}

// Tidies the screen as the car goes in but does not change the state; only InGarage starts the
// outro. InGarage repeats the clearing, and ClearDestination skips a marker that is already gone.
void cZHO_B02::JustEnteredGarage() {
    SetCameraLineOfSightEnabled(false);
    ClearGpsRoute(true);
    ClearAllObjectives();
    ClearDestination();
}

void cZHO_B02::InGarage() {
    ClearAllObjectives();
    ClearGpsRoute(true);
    ClearDestination();
    SetState(MVK_SCRIPT_FN(cZHO_B02::DoOutro));
}

void cZHO_B02::DoOutro() {
    // The car's and the peds' loss handlers go first, since Cleanup deletes Dada and the
    // passengers if they are sitting in a vehicle. The outro's finished handle is made after this
    // call, so it is not dropped along with them.
    ClearCallbacks();
    Cleanup(false);
    outro.finishedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::MissionFinished));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cZHO_B02::MissionFinished() {
    RemoveMissionPeds();
    SetState(MVK_SCRIPT_FN(cZHO_B02::WaitUntilPassed));
}

void cZHO_B02::WaitUntilPassed() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::Passed))); }

void cZHO_B02::Passed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

// --- the photo chase -------------------------------------------------------------------------------

void cZHO_B02::PhotoTaken() {
    SetMissionGarageLockedNear(kGaragePoint, true);
    // Counted for each photo, also for one taken while another photographer is already being
    // chased, because ChaseDownPap arms the handles again. Two such photos bring the leg to 2,
    // which is past its limit.
    photosThisLeg += 1;
    photosTotal += 1;
    SetState(MVK_SCRIPT_FN(cZHO_B02::ChaseDownPap));
}

void cZHO_B02::ChaseDownPap() {
    blipMonitor.chaseMode = true;
    if (!blipMonitor.playerInCar) blipMonitor.ShowBlip(false);
    ClearGpsRoute(true);
    Objective(chaseTextShown ? kTextChase : kTextFirstChase);
    chaseTextShown = true;
    ArmPhotoHandles();
    for (BikePap& pap : bikePaps) {
        // Comes before the hasPhoto test, so the bike with the photo counts this chase as well.
        // The others lose their blips and flee, which leaves only bikes holding a photo to hunt.
        pap.chaseCount += 1;
        if (pap.hasPhoto) continue;
        pap.ClearBlip();
        if (pap.photographer.IsValid()) pap.photographer.SetScriptByte(kTargetOrdinary);
        pap.SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
    }
    ClearDestination();
}

void cZHO_B02::PhotoDestroyed() {
    // The chase goes on while any bike still holds a photo. This relies on the bike that calls
    // having dropped its own hasPhoto beforehand; otherwise the loop would find that bike and the
    // ride could not resume.
    for (const BikePap& pap : bikePaps) {
        if (pap.hasPhoto) {
            Objective(kTextOtherPhoto);
            return;
        }
    }
    blipMonitor.chaseMode = false;
    if (!blipMonitor.playerInCar) blipMonitor.ShowBlip(true);
    if (MayChase()) {
        for (BikePap& pap : bikePaps) {
            if (!pap.photographer.IsValid()) continue;
            // Only a photographer sitting in a vehicle gets his blip back now, but every one with
            // a valid handle is called again after the wait. Dead or removed ones whose handle is
            // invalid are skipped above.
            if (pap.photographer.GetVehicle().IsValid()) pap.SetBlip(false, false);
            WaitFrames(kChaseRestartFrames, pap.MakeCallback(MVK_SCRIPT_FN(BikePap::CallBikeAway)));
        }
    }
    if (IsPlayerInDadaCar()) {
        SetState(MVK_SCRIPT_FN(cZHO_B02::CheckForMeetingPoint));
    } else {
        SetState(MVK_SCRIPT_FN(cZHO_B02::WaitToGetInVehicle));
    }
}

void cZHO_B02::PhotoEscaped() {
    ClearCallbacks();
    if (dadaCar.IsValid()) ReleasePreservedCar(dadaCar);
    // With the car on screen the player is held still and the picture faded out first, so that the
    // removal is not seen. Off screen, the mission is cleaned up and failed at once. Either way
    // the failure text is the same.
    if (dadaCar.IsValid() && dadaCar.IsOnScreen()) {
        const ScriptPlayer& player = Player();
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(true, true);
        const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped_Faded));
        // If the screen is already dark the next step is called directly instead of starting
        // another fade; PhotoEscaped_StartFadingIn makes the matching choice on the way back.
        if (IsFadedOut(GetPlayer(0), true, false)) {
            PhotoEscaped_Faded();
        } else {
            FadeOut(GetPlayer(0), kFadeFrames, faded, true, true);
        }
        return;
    }
    Cleanup(false);
    EndMission(false, 3, kFailPhoto);
}

void cZHO_B02::PhotoEscaped_Faded() {
    ClearAllObjectives();
    Cleanup(true);
    blipMonitor.ClearCallbacks();
    blipMonitor.ClearBlip();
    ReleaseHandle(blipMonitor.car);
    const ScriptPlayer& player = Player();
    if (dadaCar.IsValid()) {
        dadaCar.SetProofs(false, false, false, false, false, false, false, false, false);
        // The player is put outside, at the car's position and heading, before the car is deleted,
        // so he is not in it when it goes. The proofs set in MoveCar are taken off first.
        if (dadaCar.GetDriver(false).Equals(player)) {
            player.WarpOutOfVehicleTo(dadaCar.GetPosition(), 1, 1);
            player.SetHeading(dadaCar.GetHeading());
            QueuePlayerCameraMode(GetPlayer(0), 0);
        }
        ReleasePreservedCar(dadaCar);
        dadaCar.Delete(0);
    }
    player.SetPosition(player.GetPosition(), 1);
    Area around;
    around.SetCentreRadius(player.GetPosition(), kEscapeClearRadius);
    around.Clear(true, true, false, false, false);
    // The qualified call reaches the base class's Clear, which gives up the area itself; the call
    // with five arguments above acts on what is inside it.
    around.Location::Clear();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    WaitFrames(kFadedInDelay, MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped_StartFadingIn)));
}

void cZHO_B02::PhotoEscaped_StartFadingIn() {
    const sCallbackHandle fadedIn = MakeCallback(MVK_SCRIPT_FN(cZHO_B02::PhotoEscaped_FadedIn));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, fadedIn, true, true);
    } else {
        PhotoEscaped_FadedIn();
    }
}

void cZHO_B02::PhotoEscaped_FadedIn() {
    // The second Cleanup on this path, after the removing one behind the fade. The validity tests
    // in it pass over handles that are already gone.
    Cleanup(false);
    EndMission(false, 3, kFailPhoto);
}

// --- the failures ------------------------------------------------------------------------------------

void cZHO_B02::PlayerDeadBusted() {
    ClearCallbacks();
    Cleanup(false);
    EndMission(false, 0, 0);
}

void cZHO_B02::DadaDead() {
    ClearCallbacks();
    Cleanup(false);
    ClearAllObjectives();
    // Shared by the car's loss and the deaths of Dada and the passengers, so the text is worked
    // out from the car's condition. Water is tested before fire: a car that is both gives the
    // water text, and one that is neither gives the killed text. Cleanup leaves dadaCar alone,
    // which is why it can still be asked here.
    uint16_t text = kFailKilled;
    if (dadaCar.IsValid() && dadaCar.IsInWater()) {
        text = kFailWater;
    } else if (dadaCar.IsValid() && dadaCar.IsOnFire()) {
        text = kFailFire;
    }
    EndMission(false, 3, text);
}

// Runs on any damage to the car and does nothing until it burns, so a fire fails the mission
// without waiting for the car to be destroyed.
void cZHO_B02::CheckFire() {
    if (!dadaCar.IsValid() || !dadaCar.IsOnFire()) return;
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cZHO_B02::DadaDead));
}

// --- the clean-up ---------------------------------------------------------------------------------------

void cZHO_B02::Cleanup(bool removeAll) {
    // Only the first count entries were added by MoveCar, so the loop stops there and not at the
    // end of the array. If the mission ends before that, count is 0 and nothing is touched.
    for (int32_t i = 0; i < footPaps.count; ++i) {
        FootPap& entry = footPaps.paps[static_cast<size_t>(i)];
        if (removeAll) {
            entry.SetState(MVK_SCRIPT_FN(FootPap::Delete));
        } else {
            entry.SetState(MVK_SCRIPT_FN(FootPap::CleanUp));
        }
    }
    ReleaseHandle(footPaps.car);
    for (BikePap& pap : bikePaps) {
        if (removeAll) {
            pap.SetState(MVK_SCRIPT_FN(BikePap::DeleteUp));
        } else {
            pap.ClearBlip();
            pap.Release();
        }
        ReleaseHandle(pap.targetCar);
    }
    auto settle = [removeAll](Ped& ped) {
        if (!ped.IsValid()) return;
        // Without removeAll, a ped on dry land and on foot is left in the world, while one in
        // water or in a vehicle is deleted.
        if (removeAll || ped.IsInWater() || ped.GetVehicle().IsValid()) ped.Delete(0);
    };
    settle(dada);
    for (Ped& passenger : passengers) settle(passenger);
    if (introArea.IsValid()) {
        introArea.SetNodesOff(false);
        introArea.SetSpawningOff(false);
        introArea.Location::Clear();
    }
}

// Called once the outro is over. Dada and the passengers are deleted if still there, but the car's
// handle is only released, so the car itself is not deleted here.
void cZHO_B02::RemoveMissionPeds() {
    DeleteHandle(dada);
    for (Ped& passenger : passengers) DeleteHandle(passenger);
    ReleaseHandle(dadaCar);
}

// --- the module ----------------------------------------------------------------------------------------

namespace {

cScriptModule<cZHO_B02, &cZHO_B02::StartUp> gModule("CZHO_B02");

}  // namespace

void RegisterZhoB02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhob02
