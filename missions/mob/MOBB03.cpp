/*
 * Runs one mission as a chain of states, where a callback usually has a Set_ method that calls
 * SetState to move on. The player boards Rocco's car, drives to a meeting, smashes a gate lock or
 * finds another way to the roof, takes a rifle and covers Rocco through seven goon waves. Deaths,
 * counted per wave, start the following waves. The flag sniperSection picks between the plain and
 * the faded failure route, and ReleaseWorld hands back what the mission holds before EndMission is
 * called.
 */
#include "missions/mob/MOBB03.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/library/Gate.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace mobb03 {

namespace {

constexpr const char* kTextTable = "MOB_B03";

constexpr uint16_t kStartText = 1330;
constexpr uint16_t kLockText = 1331;
constexpr uint16_t kSniperText = 1332;
constexpr uint16_t kGetInText = 1333;
constexpr uint16_t kGetBackInText = 1334;
constexpr uint16_t kMeetText = 1335;
constexpr uint16_t kRifleText = 1336;
constexpr uint16_t kProtectText = 1337;
constexpr uint16_t kRoofText = 1338;
constexpr uint16_t kSmashText = 1339;
constexpr uint16_t kRouteText = 1342;
constexpr uint16_t kBigMessageText = 92;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kRouteColour = 7;

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kMarkerKindOnEntity = 4;
// Distance for both lock triggers: coming this near offers the smash game, and going farther than
// this ends it or lets it be offered again.
constexpr int32_t kNear = Units(3.00);
constexpr int32_t kAreaTolerance = kFixedOne;

// Wave 6's car uses this model too, so ModelFor serves both from the one request in roccoCarModel.
constexpr int32_t kRoccoCarModel = 21;
constexpr int32_t kGetawayModel = 17;
// The order matches the parkedModels array, because ModelFor uses the index found here to pick the
// request. The first entry is also its fallback.
constexpr std::array<int32_t, 2> kParkedModels{9, 0};
constexpr int32_t kFullHealth = 255;
constexpr int32_t kRoccoCarColour = 24;
constexpr int32_t kGetawayColour = 23;
// Used for the cover cars placed after the intro and for the cars of the goon waves. The cover
// cars rebuilt for the meeting get kCoverVehicleDrive instead.
constexpr int32_t kCoverDriveParam = 100;
constexpr int32_t kCoverDamagePercent = 100;
constexpr int32_t kCoverPropHealth = 50;
constexpr int32_t kCoverProp1Class = 6;
constexpr int32_t kCoverProp1PropClass = 8;
constexpr int32_t kCoverProp2Class = 93;
constexpr int32_t kCoverVehicleDrive = 30;

constexpr int32_t kRiflePickupKind = 40;
constexpr int32_t kRifleSlot = 7;
constexpr int32_t kSavedSlot = 8;
// The weapon value that means an empty slot. When savedWeapon holds it, nothing is taken from the
// player at the meeting and nothing is given back later.
constexpr int32_t kEmptyWeapon = 29;
constexpr int32_t kMeetingAudio = 3000;
constexpr int32_t kRoccoDamageMultiplier = 10;
constexpr int32_t kRoccoAnimOffset = 20;
constexpr int32_t kSniperHelpFrames = 300;
constexpr uint32_t kRoccoRunFlags = 0x60C00000;
constexpr int32_t kRoccoCruise = 120;
constexpr uint32_t kDriveOffFlags = 0x20000021;
constexpr int32_t kDriveOffFrames = 60;
// Longest wait for Rocco to get into his car. RoccoEnteringCar goes on after this many frames even
// if the enter event has not come.
constexpr int32_t kBoardFrames = 240;
// Time between finding the car undrivable in water and failing the mission.
constexpr int32_t kSinkFrames = 90;
constexpr int32_t kShrapnelKind = 44393;
constexpr int32_t kShrapnelPieces = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearProofs(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, false, false, false, false);
}
void SetProofsOnly6(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, true, false, false, false);
}

// What a wave's goon starts with. A cover of 1 to 4 is a parked car, of 11
// to 14 a cover vehicle; the points are the fire position (mode 1) or the
// foot path (mode 4).
struct sGoonRow {
    // Not read when atPlayer is set, which is why the car crews leave it at kNone.
    sFixedVector spawn;
    int32_t heading;
    int32_t weapon;
    int32_t aim;
    uint8_t blip;
    int32_t burst;
    // A negative value leaves the ped's accuracy as it was created, since CreateWave sets it only
    // from zero up.
    int32_t accuracy;
    // Decides which fields receive the two points. Besides the two uses named above, a driver gets
    // them as the two ends of his car path. The passengers' rows use neither.
    int32_t mode;
    int32_t cover;
    uint32_t coverFlags;
    int32_t side;
    sFixedVector point1;
    sFixedVector point2;
    // Spawns the goon at the player's position. The crews of the two cars use it, as they have no
    // place of their own until they are put into the car.
    bool atPlayer;
};

constexpr uint32_t kHide = 0x40000000;
// Fills the places and points that a row's mode does not use.
constexpr sFixedVector kNone{};

// The rows lie wave after wave in one flat table, and goons uses the same index. Adding or
// removing a row therefore means changing kWaveSizes and kGoons with it, or GoonIndex will pair
// later waves with the wrong rows.
constexpr std::array<sGoonRow, cMOB_B03::kGoons> kGoonRows{{
    // wave 1
    {At(-2125.00, 887.50), 235, 5, 35, 0, 20, -1, 0, 3, kHide, 1, kNone, kNone, false},
    {At(-2129.24, 863.71), 0, 5, 35, 0, 20, -1, 0, 12, kHide, 1, kNone, kNone, false},
    {At(-2153.25, 857.00), 270, 5, 35, 0, 20, -1, 0, 4, kHide, 1, kNone, kNone, false},
    {At(-2128.75, 848.50), 0, 5, 35, 0, 20, -1, 1, 0, 0, 0, At(-2128.75, 853.25), kNone, false},
    {At(-2122.50, 911.00), 180, 5, 35, 0, 20, -1, 0, 11, kHide, 1, kNone, kNone, false},
    // wave 2
    {At(-2131.25, 886.25), 180, 5, 35, 1, 20, 80, 0, 3, kHide, 2, kNone, kNone, false},
    {At(-2147.50, 886.31), 180, 5, 35, 1, 20, 80, 0, 12, kHide, 0, kNone, kNone, false},
    {At(-2137.50, 886.25), 180, 5, 35, 1, 20, 80, 0, 4, kHide, 2, kNone, kNone, false},
    // wave 3: a car's driver and three passengers
    {kNone, 0, 13, 30, 0, 40, -1, 2, 0, 0, 0, At(-2107.50, 800.00), At(-2135.00, 822.00), true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    // wave 4
    {At(-2141.25, 886.25), 180, 13, 30, 1, 40, 80, 0, 11, 0, 1, kNone, kNone, false},
    {At(-2122.50, 887.50), 220, 13, 30, 1, 40, 80, 0, 3, 0, 1, kNone, kNone, false},
    {At(-2102.50, 875.00), 180, 13, 30, 1, 40, 80, 4, 4, 0, 0, At(-2115.00, 837.50), At(-2131.25, 837.00), false},
    {At(-2102.50, 865.00), 180, 13, 30, 1, 40, 80, 4, 4, 0, 0, At(-2115.00, 837.50), At(-2131.25, 840.00), false},
    // wave 5
    {At(-2102.50, 780.00), 0, 13, 15, 1, 40, 50, 4, 1, 0, 0, At(-2110.00, 810.00), At(-2132.50, 810.00), false},
    {At(-2102.50, 775.00), 0, 13, 15, 1, 40, 50, 4, 1, 0, 0, At(-2110.00, 810.00), At(-2130.00, 813.00), false},
    {At(-2102.50, 765.00), 0, 13, 15, 1, 40, 50, 4, 1, 0, 0, At(-2110.00, 810.00), At(-2132.50, 816.00), false},
    {At(-2166.50, 792.50), 90, 13, 15, 1, 40, 50, 4, 1, 0, 0, At(-2156.50, 792.50), At(-2152.50, 806.75), false},
    {At(-2169.00, 792.50), 90, 13, 15, 1, 40, 50, 4, 1, 0, 0, At(-2156.50, 792.50), At(-2148.75, 803.75), false},
    // wave 6: a car's driver and three passengers
    {kNone, 0, 13, 30, 0, 40, -1, 2, 0, 0, 0, At(-2112.50, 820.00), At(-2127.50, 813.50), true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    {kNone, 0, 13, 30, 0, 40, -1, 3, 0, 0, 0, kNone, kNone, true},
    // wave 7
    {At(-2137.50, 757.50), 0, 13, 30, 1, 40, 50, 4, 1, 0, 0, At(-2135.00, 765.00), At(-2132.50, 790.00), false},
    {At(-2135.00, 742.50), 0, 13, 30, 1, 40, 50, 4, 1, 0, 0, At(-2135.00, 765.00), At(-2126.00, 797.00), false},
    {At(-2173.50, 792.50), 90, 13, 30, 1, 40, 50, 4, 1, 0, 0, At(-2156.50, 792.50), At(-2152.50, 796.25), false},
    {At(-2169.00, 792.50), 90, 13, 30, 1, 40, 50, 4, 1, 0, 0, At(-2156.50, 792.50), At(-2145.00, 790.00), false},
}};

// The cars of waves 3 and 6: model, spawn, heading, colour, reverse.
struct sGoonCarRow {
    // Counted from zero as in CreateWave, so 2 and 5 stand for the third and sixth waves.
    int32_t wave;
    int32_t model;
    sFixedVector place;
    int32_t heading;
    int32_t colour;
    int32_t reverse;
};
constexpr std::array<sGoonCarRow, 2> kGoonCars{{
    {2, 0, At(-2107.50, 765.00), 0, 8, 2},
    {5, 21, At(-2112.50, 857.50), 180, 7, 1},
}};

// Goons 1, 2, 3 and 5 of wave 1 stand where the meeting left its men.
constexpr std::array<sFixedVector, 5> kWave1Stands{At(-2153.25, 857.00), At(-2132.50, 870.00), At(-2142.50, 870.00),
                                                   kNone, At(-2137.50, 872.50)};

}  // namespace

// Adds up the sizes of the waves before this one to find the flat index. With five goons in the
// first wave and three in the second, GoonIndex(2, 1) is 5 + 3 + 1 = 9, the first passenger of the
// third wave. Neither argument is checked against its range.
int32_t cMOB_B03::GoonIndex(int32_t wave, int32_t goon) {
    int32_t index = 0;
    for (int32_t w = 0; w < wave; ++w) index += kWaveSizes[static_cast<size_t>(w)];
    return index + goon;
}

// Finds the request already placed for a model number, so that goon cars and parked cars share the
// loads made in Init. For example, model 0 is the second entry of kParkedModels and gives
// parkedModels[1].
ModelRequest& cMOB_B03::ModelFor(int32_t model) {
    if (model == kRoccoCarModel) return roccoCarModel;
    if (model == kGetawayModel) return getawayModel;
    for (size_t i = 0; i < kParkedModels.size(); ++i) {
        if (kParkedModels[i] == model) return parkedModels[i];
    }
    for (size_t i = 0; i < kCoverCars.size(); ++i) {
        if (kCoverCars[i].model == model) return coverModels[i];
    }
    // An unknown number does not fail but yields the first parked model, so a new car in the
    // tables needs its model requested in Init and found above, or it will appear as the wrong
    // car.
    return parkedModels[0];
}

// --- the start and the standing watchers ------------------------------------------------

void cMOB_B03::Init() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    LockGate();
    roccoCarModel.Request(kRoccoCarModel);
    for (size_t i = 0; i < kCoverCars.size(); ++i) coverModels[i].Request(kCoverCars[i].model);
    getawayModel.Request(kGetawayModel);
    for (size_t i = 0; i < kParkedModels.size(); ++i) parkedModels[i].Request(kParkedModels[i]);
    Player().SetPercentParam(1);
    NameEndPaths(MVK_SCRIPT_FN(cMOB_B03::DeadOrBusted), MVK_SCRIPT_FN(cMOB_B03::DeadOrBusted),
                 MVK_SCRIPT_FN(cMOB_B03::FailedRoccoDead), MVK_SCRIPT_FN(cMOB_B03::FailedTimer),
                 MVK_SCRIPT_FN(cMOB_B03::Failed), MVK_SCRIPT_FN(cMOB_B03::FailedSniperSection),
                 MVK_SCRIPT_FN(cMOB_B03::FadeOutForSniperSection), MVK_SCRIPT_FN(cMOB_B03::FailedCleanUpWait),
                 MVK_SCRIPT_FN(cMOB_B03::FailedCleanUpEnding), MVK_SCRIPT_FN(cMOB_B03::SniperFailedTimer),
                 MVK_SCRIPT_FN(cMOB_B03::SniperFailed), MVK_SCRIPT_FN(cMOB_B03::Passed));
    // Comes after the requests above, because LoadedResources starts the intro, which creates
    // Rocco's car from one of them.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::LoadedResources)));
}

// Takes the gate from its manager and holds it closed. gateLocked is set only once the gate at
// kGatePoint has been taken over, so UnlockGate will not touch a gate this mission never held.
void cMOB_B03::LockGate() {
    if (!gScriptMain.HasGateManager()) return;
    cGateManager& gates = gScriptMain.GateManager();
    if (!gates.SetGateManualAt(kGatePoint, true)) return;
    gates.SetGateModeAt(kGatePoint, cGate::kHeldClosed);
    gateLocked = 1;
}

// Acts once per lock, because gateLocked is cleared first. After a smash it has run with open set,
// so the later call from ReleaseWorld returns at the guard and the gate stays held open. Without a
// smash that later call only gives up manual control.
void cMOB_B03::UnlockGate(bool open) {
    if (gateLocked == 0 || !gScriptMain.HasGateManager()) return;
    gateLocked = 0;
    cGateManager& gates = gScriptMain.GateManager();
    gates.SetGateManualAt(kGatePoint, false);
    if (open) gates.SetGateModeAt(kGatePoint, cGate::kHeldOpen);
}

// Hooks the events that can end the mission at whatever stage it has reached. Rocco's handle is
// set only while he is alive, so the stages in which he has been removed do not wait for his
// death.
void cMOB_B03::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::SetupDeadOrBusted)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::SetupDeadOrBusted)));
    if (Up(rocco.rocco)) rocco.deadHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::RoccoDead));
}

void cMOB_B03::ReleaseAllGoons() {
    for (int32_t i = 0; i < kGoons; ++i) {
        cGoon& goon = goons[static_cast<size_t>(i)];
        // Callbacks go first, so that removing a goon below is not counted as a kill by the wave
        // handlers.
        goon.ClearCallbacks();
        if (goon.ped().IsValid()) {
            goon.fighter.ClearCallbacks();
            // The marker is copied out before the fighter's entities are deleted, so that it can
            // still be cleared afterwards.
            Marker marker = goon.fighter.actor.blip;
            Ped body = goon.ped();
            body.Delete(0);
            goon.fighter.DeleteEntities();
            if (marker.IsValid()) marker.Clear();
        }
        // Goon 4 of the first wave is the one handed cover props, in SniperGoons1, so later waves
        // need no look.
        if (i < kWaveSizes[0]) {
            for (DynamicProp& prop : goon.coverProps) {
                if (prop.IsValid()) prop.Delete(0);
            }
        }
        // The goon's car is given up and not deleted: it stays in the world with forces allowed on
        // it again.
        if (goon.car.IsValid()) {
            goon.car.AllowForces(1);
            goon.car.Reset();
        }
        goon.coverVehicle.Reset();
        goon.target.Reset();
    }
}

// Each goon gets his own random delay, so that they do not break off in the same frame.
void cMOB_B03::MakeAllGoonsFlee() {
    for (cGoon& goon : goons) goon.FleeAfter(RandomInt(0, 21));
}

// Tells whether the next scene must hide a jump. Car presence, car heading and whether the player
// sits in that very car are weighed by NeedsFade; with no car the heading is passed as 0.
bool cMOB_B03::MidtroNeedsFade() const {
    const Vehicle& car = rocco.car;
    const Vehicle seat = Player().GetVehicle();
    const bool inCar = seat.IsValid() && car.IsValid() && seat.Equals(car);
    return NeedsFade(car.IsValid(), car.IsValid() ? car.GetHeading() : 0, inCar);
}

void cMOB_B03::ClearRoofAreas() {
    for (Area& area : roofAreas) area.Clear();
}

void cMOB_B03::ClearPlayerProofs() { ClearProofs(Player()); }

// What every failure and the pass hand back to the world: the goons, the
// cars and props of the car park, the rifle, Rocco and the cars.
void cMOB_B03::ReleaseWorld(bool deleteRocco) {
    // Goons go first, as they hold references to the cover cars and props released further down.
    ReleaseAllGoons();
    ClearRoofAreas();
    clearingArea.SetCentreSize(kClearingCentre, kClearingHalf);
    clearingArea.Clear(true, true, false, false, false);
    clearingArea.Clear();
    // Damage, proofs and immovability are put back while the handle is still held. After Reset the
    // mission can no longer reach the car, and it would stay fixed in place.
    for (cCoverVehicle& cover : coverVehicles) {
        if (!cover.vehicle.IsValid()) continue;
        cover.vehicle.SetDamagePercent(kCoverDamagePercent);
        ClearProofs(cover.vehicle);
        cover.vehicle.SetImmovable(false);
        cover.vehicle.Reset();
    }
    for (Vehicle& car : parkedCars) {
        if (!car.IsValid()) continue;
        ClearProofs(car);
        car.SetImmovable(false);
        car.Reset();
    }
    for (cRandomCover& cover : randomCovers) {
        cover.ClearCallbacks();
        cover.prop.Reset();
    }
    // Finds something only if the mission ends before SniperGoons1. From then on goon 4 owns these
    // props, these handles are empty, and ReleaseAllGoons has already deleted the props.
    for (DynamicProp& prop : coverProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
    riflePickup.Remove();
    if (rifleMarker.IsValid()) rifleMarker.Clear();
    // Clearing is guarded for each marker, so this works from any stage, whichever of them happen
    // to be shown.
    for (Marker* marker : {&meetingMarker, &lockMarker, &roofMarker, &rocco.roccoMarker, &rocco.carMarker}) {
        if (marker->IsValid()) marker->Clear();
    }
    ClearGpsRoute(true);
    lockArea.Clear();
    hideAttack.ClearCallbacks();
    // Rocco's enemies are cleared through this reference, so it has to happen before the Reset
    // below.
    if (hideAttack.rocco.IsValid()) hideAttack.rocco.ClearEnemies();
    hideAttack.rocco.Reset();
    hideAttack.attacker.Reset();
    rocco.ClearCallbacks();
    rocco.DestroyHealthBar();
    rocco.car.Reset();
    if (rocco.rocco.IsValid()) {
        // The caller chooses between removing Rocco and letting him go. Only the player's death or
        // arrest deletes him; the other failures and the pass leave him, or his body, in the
        // world.
        if (deleteRocco) {
            rocco.rocco.Delete(0);
        } else {
            rocco.rocco.Reset();
        }
    }
    getawayCar.Reset();
    // A failure before the smash leaves the gate to the gate manager again.
    UnlockGate(false);
}

// --- the intro ---------------------------------------------------------------------

void cMOB_B03::LoadedResources() { SetState(MVK_SCRIPT_FN(cMOB_B03::SetupIntro)); }

// The intro calls back twice: once to have its actors created, and once when it is over. Both
// handles must be set before it begins.
void cMOB_B03::SetupIntro() {
    intro.setupHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::SetupIntroScene));
    intro.endHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::IntroEnded));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cMOB_B03::SetupIntroScene() {
    rocco.CreateRocco();
    if (rocco.rocco.IsValid()) {
        rocco.rocco.SetPosition(kRoccoAfterIntro, 1);
        rocco.rocco.SetHeading(kRoccoAfterIntroHeading);
    }
    // The car's model, place, heading, health and colour are filled in first, because
    // CreateRoccoCar takes no arguments and works from these fields.
    rocco.carModel.Request(roccoCarModel.GetIndex());
    rocco.carPlace = kRoccoCarAtIntro;
    rocco.carHeading = kRoccoCarAtIntroHeading;
    rocco.carHealth = kFullHealth;
    rocco.carColour = kRoccoCarColour;
    rocco.CreateRoccoCar();
    // The intro gets its references only after both have been created; assigned earlier, they
    // would refer to nothing.
    intro.rocco.Assign(rocco.rocco);
    intro.car.Assign(rocco.car);
    // Rocco is watched from here on.
    if (Up(rocco.rocco)) rocco.deadHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::RoccoDead));
}

// Dresses the car park once the intro has ended: cover cars, random covers and the two cover
// props. MeetingSetup later deletes and rebuilds the same set, so damage done here does not carry
// over into the sniper section.
void cMOB_B03::IntroEnded() {
    if (rocco.rocco.IsValid()) rocco.rocco.SetProofs(true, false, false, false, false, true, false, false, false);
    if (rocco.car.IsValid()) SetProofsOnly6(rocco.car);
    for (size_t i = 0; i < coverVehicles.size(); ++i) {
        cCoverVehicle& cover = coverVehicles[i];
        cover.model.Request(kCoverCars[i].model);
        cover.place = kCoverCars[i].place;
        cover.heading = kCoverCars[i].heading;
        cover.health = kFullHealth;
        cover.colour = kCoverCars[i].colour;
        cover.driveParam = kCoverDriveParam;
        cover.Create();
        if (cover.vehicle.IsValid()) SetProofsOnly6(cover.vehicle);
    }
    for (size_t i = 0; i < randomCovers.size(); ++i) {
        cRandomCover& cover = randomCovers[i];
        cover.place = kRandomCovers[i];
        cover.heading = 0;
        cover.Create();
        if (cover.prop.IsValid()) ClearProofs(cover.prop);
    }
    coverProps[0] = creation::CreateDynamicProp(kCoverProp1Class, 0);
    // The class is set on the first prop alone. MeetingFinished sets it again, since by then the
    // prop has been replaced by a new one.
    if (coverProps[0].IsValid()) coverProps[0].SetPropClass(kCoverProp1PropClass);
    coverProps[1] = creation::CreateDynamicProp(kCoverProp2Class, 0);
    for (size_t i = 0; i < coverProps.size(); ++i) {
        if (!coverProps[i].IsValid()) continue;
        coverProps[i].SetPosition(kCoverProps[i], 1, 0);
        coverProps[i].SetHeading(0);
        coverProps[i].SetHealth(kCoverPropHealth);
    }
    SetState(MVK_SCRIPT_FN(cMOB_B03::MissionStart));
}

// --- into Rocco's car and to the meeting ---------------------------------------------

void cMOB_B03::WatchRoccosCar(bool fire, bool water) {
    const Vehicle& car = rocco.car;
    if (!car.IsValid()) return;
    const sCallbackHandle trouble = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupVehicleOnFireOrInWater));
    if (fire) car.OnCatchFire(trouble);
    if (water) car.OnInWater(trouble);
}

void cMOB_B03::MissionStart() {
    rocco.MarkRoccoCar();
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    PrintObjective(kGetInText, kTextFrames, true, true);
    // Fires for any vehicle. GetInVehicleStart then checks whether it is Rocco's car, so entering
    // some other car does not advance the mission.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_PlayerInCar)));
    OnDeathOrDone(rocco.car, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupBuddyVehicleDead)));
    WatchRoccosCar(true, true);
}

void cMOB_B03::Set_PlayerInCar() { SetState(MVK_SCRIPT_FN(cMOB_B03::PlayerInCar)); }
void cMOB_B03::PlayerInCar() { SetState(MVK_SCRIPT_FN(cMOB_B03::GetBackInVehicle)); }
void cMOB_B03::Set_GetBackInVehicle() { SetState(MVK_SCRIPT_FN(cMOB_B03::GetBackInVehicle)); }
void cMOB_B03::GetBackInVehicle() { SetState(MVK_SCRIPT_FN(cMOB_B03::GetInVehicleStart)); }

// Waiting point of the boarding loop. If the player already sits in Rocco's car it moves on at
// once. Otherwise it waits for him to enter a vehicle, and the check in GetInVehicleStartComplete
// either accepts that vehicle or comes back here when he leaves it.
void cMOB_B03::GetInVehicleStart() {
    const Vehicle& car = rocco.car;
    const Vehicle seat = Player().GetVehicle();
    if (seat.IsValid() && car.IsValid() && seat.Equals(car)) {
        SetState(MVK_SCRIPT_FN(cMOB_B03::GetInVehicleStartComplete));
        return;
    }
    const bool drivable = car.IsValid() && car.IsDrivable();
    // True only after he has been in the car once. Someone who leaves on the way loses the meeting
    // marker and route and is told to get back in; before the first boarding the text from
    // MissionStart still stands.
    if (carBoarded != 0) {
        if (meetingMarker.IsValid()) meetingMarker.Clear();
        ClearGpsRoute(true);
        if (drivable) {
            rocco.MarkRoccoCar();
            PrintObjective(kGetBackInText, kTextFrames, true, true);
        }
    }
    // The car's explosion ends the run here as it does at the start.
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupBuddyVehicleDead)));
    // For a car that cannot be driven no entry is awaited. Its death, hooked just above, is then
    // what moves the mission on.
    if (!drivable) return;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_GetInVehicleStartComplete)));
    WatchRoccosCar(true, true);
}

void cMOB_B03::Set_GetInVehicleStartComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::GetInVehicleStartComplete)); }

void cMOB_B03::GetInVehicleStartComplete() {
    const Vehicle seat = Player().GetVehicle();
    if (seat.IsValid() && rocco.car.IsValid() && seat.Equals(rocco.car)) {
        // Set here and never cleared in this code, so later returns to GetInVehicleStart take the
        // branch for having left the car.
        carBoarded = 1;
        if (rocco.carMarker.IsValid()) rocco.carMarker.Clear();
        SetState(MVK_SCRIPT_FN(cMOB_B03::GoToMeet));
        return;
    }
    // He is in the wrong vehicle, so nothing happens until he gets out. That leads back to
    // GetInVehicleStart for another try.
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_GetBackInVehicle)));
}

// Reached again after each return to the car, since GetInVehicleStart has cleared the marker and
// route. Both are therefore made anew here, with the marker first because the route takes it as an
// argument.
void cMOB_B03::GoToMeet() {
    meetingMarker = CreateMarkerAtPosition(kMeetingPoint, 1, 1);
    ConfigureMarker(meetingMarker, 7, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kMeetingPoint, false, kRouteText, kRouteColour, meetingMarker);
    PrintObjective(kMeetText, kTextFrames, true, true);
    WatchRoccosCar(false, true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_GetBackInVehicle)));
    if (meetingMarker.IsValid()) {
        Player().OnEnterArea(meetingMarker, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupGoToMeetComplete)));
    }
}

void cMOB_B03::Set_SetupGoToMeetComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::GoToMeetComplete)); }

void cMOB_B03::GoToMeetComplete() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaOptionByte(0);
    if (meetingMarker.IsValid()) meetingMarker.Clear();
    ClearGpsRoute(true);
    if (rocco.car.IsValid()) {
        // The car is halted before the scene takes it over, as the player may have driven into the
        // marker at speed.
        rocco.car.BringToStop(true);
        if (rocco.car.IsOnFire()) rocco.car.SetHealth(1);
    }
    SetState(MVK_SCRIPT_FN(cMOB_B03::Midtro1));
}

void cMOB_B03::Midtro1() {
    // Drops the watchers of the drive, so that an exit from the car or water during the scene
    // cannot pull the mission back into the boarding loop.
    ClearCallbacks();
    Player().SetWantedLevel(0, false, true, true);
    midtro.car.Assign(rocco.car);
    // Told to the scene before it begins, from where the player and car stand at this moment.
    midtro.restage = MidtroNeedsFade() ? 1 : 0;
    midtro.endHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::MidtroFinished));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// Rocco left with his car in the scene: both go.
void cMOB_B03::MidtroFinished() {
    clearingArea.SetCentreSize(kClearingCentre, kClearingHalf);
    clearingArea.SetSpawningOff(true);
    clearingArea.SetNodesOff(true);
    clearingArea.Clear(true, true, false, false, false);
    clearingArea.Clear();
    Player().AbortTasks();
    // Comes before Rocco is deleted, so that his removal is not taken for his death. OnEnterState
    // will not hook him again either, as he is no longer valid when the next state starts.
    rocco.ClearCallbacks();
    if (getawayCar.IsValid()) getawayCar.Delete(0);
    if (rocco.carMarker.IsValid()) rocco.carMarker.Clear();
    if (rocco.rocco.IsValid()) rocco.rocco.Delete(0);
    if (rocco.car.IsValid()) rocco.car.Delete(0);
    // The circle that MiniGameLocate tests to tell whether the player is still at the lock after
    // the game has closed.
    lockArea.SetCentreRadius(kLockSpot, kLockRadius);
    CreateMarker3DAt(lockMarker, kLockMarker, kLockMarkerHeading, 2, 7, 0);
    PrintCentredText(kLockText, 0, kTextFrames, 1);
    PrintObjective(kSmashText, kTextFrames, true, true);
    SetState(MVK_SCRIPT_FN(cMOB_B03::MiniGameLocate));
}

// --- the lock ---------------------------------------------------------------------

void cMOB_B03::MiniGameLocate() {
    const ScriptPlayer& player = Player();
    const sCallbackHandle near = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_CheckSpeedAndHeading));
    if (lockMarker.IsValid()) {
        player.OnNearPoint(kLockSpot, kNear, near);
    } else if (lockArea.ContainsEntity(player.GetEntity(), kAreaTolerance)) {
        player.OnFarFromPoint(kLockSpot, kNear, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_Reset)));
    } else {
        CreateMarker3DAt(lockMarker, kLockMarker, kLockMarkerHeading, 2, 7, 0);
        PrintObjective(kSmashText, kTextFrames, true, true);
        player.OnNearPoint(kLockSpot, kNear, near);
    }
    for (size_t i = 0; i < roofAreas.size(); ++i) {
        // This state is entered again after each abandoned game, so areas already set up are kept.
        if (!roofAreas[i].IsValid()) roofAreas[i].SetCentreSize(kRoofCentres[i], kRoofHalves[i]);
        // Another way onto the roof skips the lock: entering one of these areas leads straight to
        // the roof stage. The gate is then still held closed until ReleaseWorld gives it back.
        player.OnEnterArea(roofAreas[i], MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupLocateRoofAccess)));
    }
}

// The near trigger posts at every test while he stays near: a player not
// yet facing the lock is looked at again.
void cMOB_B03::Set_CheckSpeedAndHeading() { CheckSpeedAndHeading(); }

void cMOB_B03::CheckSpeedAndHeading() {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    if (FacesLock(player.GetHeading()) && player.IsParam855Clear()) SetState(MVK_SCRIPT_FN(cMOB_B03::MiniGame));
}

void cMOB_B03::Set_Reset() { SetState(MVK_SCRIPT_FN(cMOB_B03::Reset)); }
void cMOB_B03::Reset() { SetState(MVK_SCRIPT_FN(cMOB_B03::MiniGameLocate)); }

void cMOB_B03::MiniGame() {
    ClearAllObjectives();
    // The cleared marker is what makes MiniGameLocate take its other branches if the player leaves
    // the game unfinished.
    if (lockMarker.IsValid()) lockMarker.Clear();
    const sCallbackHandle complete = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupMiniGameComplete));
    Player().StartLockSmashGame(complete);
    SetPdaMiniGameTapHandle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::MakeShrapnel)));
    // Finishing the game and walking away from it post the same callback. MiniGameComplete tells
    // them apart by asking whether the lock is smashed.
    Player().OnFarFromPoint(kLockSpot, kNear, complete);
}

// Runs for a tap in the lock game and throws two bursts from one point, whose height is drawn
// between 1024 and 2048 in place of the spark point's own. Both share the same first direction
// value r1; the first burst has no second component, while the other gets a random one, so they
// spread apart.
void cMOB_B03::MakeShrapnel() {
    int32_t heightLow = 1024;
    int32_t heightHigh = 2048;
    // The range is lopsided, from -409 to 1024, so the pieces fly mostly towards the positive
    // side.
    int32_t spreadLow = -409;
    int32_t spreadHigh = 1024;
    const int32_t height = RandomIntSorted(heightLow, heightHigh);
    const sFixedVector from{kSparkPoint.x, kSparkPoint.y, height};
    const int32_t r1 = RandomIntSorted(spreadLow, spreadHigh);
    const int32_t r2 = RandomIntSorted(spreadLow, spreadHigh);
    creation::CreateShrapnel(from, {r1, 0, r2}, kShrapnelKind, kShrapnelPieces);
    const int32_t r3 = RandomIntSorted(spreadLow, spreadHigh);
    const int32_t r4 = RandomIntSorted(spreadLow, spreadHigh);
    creation::CreateShrapnel(from, {r1, r3, r4}, kShrapnelKind, kShrapnelPieces);
}

void cMOB_B03::Set_SetupMiniGameComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::MiniGameComplete)); }

void cMOB_B03::MiniGameComplete() {
    if (!IsLockSmashed()) {
        // Walked away from it: the game leaves the screen too.
        EndPdaMiniGame();
        SetState(MVK_SCRIPT_FN(cMOB_B03::MiniGameLocate));
        return;
    }
    creation::CreateSparks(kSparkPoint, {0, 0, 0}, 300, 2);
    ClearHelp();
    EndPdaMiniGame();
    // Holds the gate open and clears gateLocked, so that the clean-up at the end does not take the
    // open gate back.
    UnlockGate(true);
    // With the lock smashed, the areas that spot another way up are no longer needed.
    ClearRoofAreas();
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupLocateRoofAccess)));
}

// --- the roof and the rifle -----------------------------------------------------------

void cMOB_B03::Set_SetupLocateRoofAccess() { SetState(MVK_SCRIPT_FN(cMOB_B03::SetupLocateRoofAccess)); }

void cMOB_B03::SetupLocateRoofAccess() {
    if (lockMarker.IsValid()) lockMarker.Clear();
    // Created only if absent. The marker stays up while the player gets in and out of vehicles,
    // until FoundRoofAccess clears it.
    if (!roofMarker.IsValid()) roofMarker = CreateMarkerAtPosition(kRoofAccess, 1, 1);
    PrintObjective(kRoofText, kTextFrames, true, true);
    SetState(MVK_SCRIPT_FN(cMOB_B03::LocateRoofAccess));
}

// The marker counts only on foot. In a vehicle the state waits for the exit; on foot it watches
// the marker, and getting into a vehicle starts the state over. Driving into the marker therefore
// does nothing.
void cMOB_B03::LocateRoofAccess() {
    lockArea.Clear();
    const ScriptPlayer& player = Player();
    const sCallbackHandle reset = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_ResetLocateRoofAccess));
    if (player.GetVehicle().IsValid()) {
        player.OnExitVehicle(reset);
        return;
    }
    player.OnEnterVehicle(reset);
    if (roofMarker.IsValid()) {
        player.OnEnterArea(roofMarker, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_EnteredRoofAccessLocate)));
    }
}

void cMOB_B03::Set_ResetLocateRoofAccess() { SetState(MVK_SCRIPT_FN(cMOB_B03::LocateRoofAccess)); }
void cMOB_B03::Set_EnteredRoofAccessLocate() { SetState(MVK_SCRIPT_FN(cMOB_B03::FoundRoofAccess)); }

void cMOB_B03::FoundRoofAccess() {
    if (roofMarker.IsValid()) roofMarker.Clear();
    SetState(MVK_SCRIPT_FN(cMOB_B03::PickupSniperRifle));
}

void cMOB_B03::PickupSniperRifle() {
    riflePickup = creation::CreateGenericPickup(kRiflePoint, kRiflePickupKind, creation::kUnlimitedQuantity, 0);
    if (riflePickup.IsValid()) {
        // Attached to the pickup itself, so it is made only if the pickup exists.
        rifleMarker = CreateMarkerOnEntity(riflePickup, kMarkerKindOnEntity, 1);
        ConfigureMarker(rifleMarker, 11, 0, kFixedOne, 0);
    }
    PrintObjective(kRifleText, kTextFrames, true, true);
    OnCollectedOrDone(riflePickup, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SniperRifleCollected)));
}

void cMOB_B03::Set_SniperRifleCollected() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperRifleCollected)); }

void cMOB_B03::SniperRifleCollected() {
    // Locks control from the moment the rifle is taken. It is given back by RestorePlayerControl,
    // in SniperOver after a win or in FailedCleanUpWait after Rocco's death.
    Player().SetControlLock(0, 1);
    if (rifleMarker.IsValid()) rifleMarker.Clear();
    SetState(MVK_SCRIPT_FN(cMOB_B03::SniperMiniGame));
}

void cMOB_B03::SniperMiniGame() {
    ClearAllObjectives();
    Player().CrouchOrStand(true);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SniperMiniGameDone));
    // The game's result is not looked at: one that cannot start leads on too.
    if (!Player().StartRifleAssemblyGame(done)) WaitFrames(1, done);
    SetPdaWhiteFadeTransition(true);
}

void cMOB_B03::Set_SniperMiniGameDone() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperMiniGameWait)); }

void cMOB_B03::SniperMiniGameWait() {
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SniperMiniGameComplete)));
}

void cMOB_B03::Set_SniperMiniGameComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperMiniGameComplete)); }

void cMOB_B03::SniperMiniGameComplete() {
    ClearHelp();
    SetState(MVK_SCRIPT_FN(cMOB_B03::Midtro2));
}

// The meeting scene asks for its actors through setupHandle and reports back through endHandle.
// MeetingSetup therefore rebuilds the car park before the scene plays, and MeetingFinished turns
// it into the fight.
void cMOB_B03::Midtro2() {
    meeting.setupHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::MeetingSetup));
    meeting.endHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::MeetingFinished));
    meeting.SetState(MVK_SCRIPT_FN(cMeeting::Begin));
}

// --- vehicle trouble --------------------------------------------------------------------

void cMOB_B03::Set_SetupBuddyVehicleDead() { SetState(MVK_SCRIPT_FN(cMOB_B03::BuddyVehicleDead)); }

// Kills Rocco along with his car and returns, leaving the next step to his death handle, which
// leads to RoccoDead. Going through his death also clears markers and picks the right failure
// route.
void cMOB_B03::BuddyVehicleDead() {
    if (Up(rocco.rocco)) {
        rocco.rocco.SetHealth(0);
        return;
    }
    // No Rocco to die with his car: the run ends as for his death.
    SetState(MVK_SCRIPT_FN(cMOB_B03::FailedRoccoDead));
}

void cMOB_B03::Set_SetupVehicleOnFireOrInWater() { SetState(MVK_SCRIPT_FN(cMOB_B03::VehicleOnFireOrInWater)); }

// Sorts out what happened to the car. If it can still be driven, boarding is awaited again. If it
// is undrivable and in water, the mission fails after kSinkFrames. If it is undrivable from fire,
// its explosion is awaited, which leads to BuddyVehicleDead.
void cMOB_B03::VehicleOnFireOrInWater() {
    const Vehicle& car = rocco.car;
    // Hooked before the branches below, since the car can still blow up in each of those cases.
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupBuddyVehicleDead)));
    if (car.IsValid() && car.IsDrivable()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_GetInVehicleStartComplete)));
        WatchRoccosCar(true, true);
        return;
    }
    ClearAllObjectives();
    if (rocco.carMarker.IsValid()) rocco.carMarker.Clear();
    if (car.IsValid() && car.IsInWater()) {
        WaitFrames(kSinkFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupRoccoDeadInWater)));
    }
}

void cMOB_B03::Set_SetupRoccoDeadInWater() { SetState(MVK_SCRIPT_FN(cMOB_B03::FailedRoccoDead)); }

// --- the fail paths ----------------------------------------------------------------------

void cMOB_B03::SetupDeadOrBusted() { SetState(MVK_SCRIPT_FN(cMOB_B03::DeadOrBusted)); }

void cMOB_B03::DeadOrBusted() {
    SetSoundManagerWord(0);
    ReleaseWorld(true);
    // The weapon lock and the rifle belong to the sniper section alone. Outside it, slot 7 may
    // hold a weapon of the player's own, which must not be taken.
    if (sniperSection != 0) {
        Player().SetWeaponSelectionLocked(false);
        Player().RemoveWeapon(kRifleSlot);
    }
    EndMission(false, 0, 0);
}

void cMOB_B03::RoccoDead() {
    if (rocco.roccoMarker.IsValid()) rocco.roccoMarker.Clear();
    if (rocco.carMarker.IsValid()) rocco.carMarker.Clear();
    rocco.DestroyHealthBar();
    for (cGoon& goon : goons) {
        if (goon.ped().IsValid() && goon.fighter.actor.blip.IsValid()) goon.fighter.actor.blip.Clear();
    }
    ClearAllObjectives();
    // During the sniper section the player is crouched on a roof with his weapons changed, so the
    // failure first shows its message, fades out and moves him down. Earlier failures can end
    // after a short wait.
    if (sniperSection != 0) {
        SetState(MVK_SCRIPT_FN(cMOB_B03::FailedSniperSection));
    } else {
        SetState(MVK_SCRIPT_FN(cMOB_B03::FailedRoccoDead));
    }
}

void cMOB_B03::FailedRoccoDead() {
    hideAttack.ClearCallbacks();
    hideAttack.rocco.Reset();
    hideAttack.attacker.Reset();
    rocco.ClearCallbacks();
    rocco.car.Reset();
    if (getawayCar.IsValid()) getawayCar.Delete(0);
    SetState(MVK_SCRIPT_FN(cMOB_B03::FailedTimer));
}

void cMOB_B03::FailedTimer() { WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FailedTimerDone))); }

void cMOB_B03::Set_FailedTimerDone() { SetState(MVK_SCRIPT_FN(cMOB_B03::Failed)); }

// The plain failure ends here with its text. Rocco is let go and not deleted, so his body stays
// where he fell.
void cMOB_B03::Failed() {
    ClearRoofAreas();
    SetSoundManagerWord(0);
    ReleaseWorld(false);
    EndMission(false, 3, kFailText);
}

void cMOB_B03::FailedSniperSection() {
    // The failure text is shown here, before the fade, which is why SniperFailed later ends the
    // mission with 0 in the text's place. The wait below matches the 90 frames given to the
    // message.
    ShowBigMessage(kBigMessageText, static_cast<uint16_t>(kFailText), 3, 90, true, true, false);
    WaitFrames(90, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FailedSniperFadeOut)));
}

void cMOB_B03::Set_FailedSniperFadeOut() { SetState(MVK_SCRIPT_FN(cMOB_B03::FadeOutForSniperSection)); }

void cMOB_B03::FadeOutForSniperSection() {
    MakeAllGoonsFlee();
    const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FailedCleanUpWait));
    // With the screen already dark no fade is started, so a one frame wait posts the same callback
    // and the chain goes on either way.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        WaitFrames(1, faded);
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, faded, true, true);
}

void cMOB_B03::Set_FailedCleanUpWait() { SetState(MVK_SCRIPT_FN(cMOB_B03::FailedCleanUpWait)); }

// The player leaves the roof as the pass would leave him: no proofs, and
// the weapon the rifle's slot pushed out given back.
void cMOB_B03::FailedCleanUpWait() {
    // Done behind the dark screen, so that the removal of goons and props is not seen.
    ReleaseWorld(false);
    const ScriptPlayer& player = Player();
    player.SetWeaponSelectionLocked(false);
    player.RemoveWeapon(kRifleSlot);
    ClearPlayerProofs();
    // Comes after the rifle has been removed and selection unlocked, so that the old weapon
    // returns to a player who is back to normal.
    if (savedWeapon != kEmptyWeapon) player.GiveWeapon(savedWeapon, savedAmmo, true);
    ClearAllObjectives();
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kSniperFailSpot, 1, 1);
    } else {
        player.SetPosition(kSniperFailSpot, 1);
    }
    player.SetHeading(kSniperFailHeading);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(1, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FailedCleanUpEnding)));
}

void cMOB_B03::Set_FailedCleanUpEnding() { SetState(MVK_SCRIPT_FN(cMOB_B03::FailedCleanUpEnding)); }

void cMOB_B03::FailedCleanUpEnding() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FailedCleanUpComplete));
    // The mirror of the fade out: it fades in only from a dark screen, and otherwise a one frame
    // wait leads on to the same callback.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, done, true, true);
    } else {
        WaitFrames(1, done);
    }
}

void cMOB_B03::Set_FailedCleanUpComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperFailedTimer)); }

void cMOB_B03::SniperFailedTimer() { WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SniperFailedDone))); }

void cMOB_B03::Set_SniperFailedDone() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperFailed)); }

void cMOB_B03::SniperFailed() {
    SetSoundManagerWord(0);
    ClearRoofAreas();
    EndMission(false, 4, 0);
}

// --- the sniper section ---------------------------------------------------------------------

void cMOB_B03::MeetingSetup() {
    SetSoundManagerWord(kMeetingAudio);
    clearingArea.SetCentreSize(kClearingCentre, kClearingHalf);
    clearingArea.SetSpawningOff(true);
    clearingArea.SetNodesOff(true);
    clearingArea.SetCarGensOff(true);
    clearingArea.Clear(true, true, false, false, false);
    preservedArea.SetCentreSize(kPreservedCentre, kPreservedHalf);
    // The player's kept car is moved out of the area before that area is cleared below, or the
    // clearing could take it.
    MovePreservedCarIfInArea(preservedArea, kPreservedSpot, kPreservedHeading);
    preservedArea.Clear();

    const ScriptPlayer& player = Player();
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kSniperSpot, 1, 1);
    } else {
        player.SetPosition(kSniperSpot, 1);
    }
    player.SetHeading(kSniperHeading);
    // Undoes the crouch set for the rifle assembly game.
    player.CrouchOrStand(false);

    if (getawayCar.IsValid()) getawayCar.Delete(0);
    getawayCar = creation::CreateVehicle(getawayModel, 0, 1, 0);
    if (getawayCar.IsValid()) {
        getawayCar.SetPosition(kGetawayCar, 0, 0);
        getawayCar.SetHeading(270);
        getawayCar.SetHealth(kFullHealth);
        getawayCar.SetColour(kGetawayColour);
    }
    if (rocco.car.IsValid()) rocco.car.Delete(0);
    // Only place, heading, health and colour are set. The model was requested in SetupIntroScene
    // and is still held by rocco.
    rocco.carPlace = kRoccoCarAtMeeting;
    rocco.carHeading = 270;
    rocco.carHealth = kFullHealth;
    rocco.carColour = kRoccoCarColour;
    rocco.CreateRoccoCar();

    for (size_t i = 0; i < coverVehicles.size(); ++i) {
        cCoverVehicle& cover = coverVehicles[i];
        // The old car is deleted before Create makes another, or two would stand in the same spot.
        if (cover.vehicle.IsValid()) cover.vehicle.Delete(0);
        cover.model.Request(kCoverCars[i].model);
        cover.place = kCoverCars[i].place;
        cover.heading = kCoverCars[i].heading;
        cover.health = kFullHealth;
        cover.colour = kCoverCars[i].colour;
        cover.driveParam = kCoverVehicleDrive;
        cover.Create();
    }
    for (size_t i = 0; i < randomCovers.size(); ++i) {
        cRandomCover& cover = randomCovers[i];
        if (cover.prop.IsValid()) cover.prop.Delete(0);
        cover.place = kRandomCovers[i];
        cover.heading = 0;
        cover.Create();
    }
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        const sPlacedCar& row = kParkedCars[i];
        Vehicle& car = parkedCars[i];
        if (car.IsValid()) car.Delete(0);
        car = creation::CreateVehicle(ModelFor(row.model), 0, 1, 0);
        if (!car.IsValid()) continue;
        car.SetPosition(row.place, 0, 0);
        car.SetHeading(row.heading);
        car.SetColour(row.colour);
        SetProofsOnly6(car);
        // Goons take cover behind these cars by fixed position, so they must not be pushed away.
        car.SetImmovable(true);
    }
    for (size_t i = 0; i < coverProps.size(); ++i) {
        DynamicProp& prop = coverProps[i];
        if (prop.IsValid()) prop.Delete(0);
        prop = creation::CreateDynamicProp(i == 0 ? kCoverProp1Class : kCoverProp2Class, 0);
        if (!prop.IsValid()) continue;
        prop.SetPosition(kCoverProps[i], 1, 0);
        prop.SetHeading(0);
        prop.SetCollisionMode(1);
        // Nearly full protection for the length of the scene. MeetingFinished cuts it down again
        // and sets health, so that the props can be damaged in the fight.
        prop.SetProofs(true, true, true, true, true, true, true, true, false);
    }
    // Remembered here and returned in SniperOver or FailedCleanUpWait. Ammo is read before the
    // weapon is removed, as afterwards the slot would no longer tell it.
    savedWeapon = player.GetWeaponInSlot(kSavedSlot);
    savedAmmo = player.GetWeaponAmmo(kSavedSlot);
    if (savedWeapon != kEmptyWeapon) player.RemoveWeapon(kSavedSlot);
}

// Copies the wave's table rows into its goons and creates them, but leaves them frozen; ArmWave
// and StartWave follow. The fields must be filled before Create, which takes no arguments. Rocco
// has to exist already, because each goon gets him as target.
void cMOB_B03::CreateWave(int32_t wave) {
    const int32_t first = GoonIndex(wave, 0);
    for (int32_t g = 0; g < kWaveSizes[static_cast<size_t>(wave)]; ++g) {
        const sGoonRow& row = kGoonRows[static_cast<size_t>(first + g)];
        cGoon& goon = goons[static_cast<size_t>(first + g)];
        goon.spawn = row.atPlayer ? Player().GetPosition() : row.spawn;
        goon.heading = row.heading;
        goon.blip = row.blip;
        goon.weapon = row.weapon;
        goon.aim = row.aim;
        goon.target.Assign(rocco.rocco);
        goon.startFrozen = 1;
        goon.mode = row.mode;
        goon.coverFlags = row.coverFlags;
        goon.coverSide = row.side;
        goon.coverAtPathEnd = 0;
        // Dropped first, so that a row without cover cannot keep an earlier car.
        goon.coverVehicle.Reset();
        // Cover numbers start at 1 for parked cars and at 11 for cover vehicles. A 3 gives
        // parkedCars[2] and a 12 gives coverVehicles[1], while 0 matches neither and leaves the
        // goon without cover.
        if (row.cover >= 1 && row.cover <= 4) goon.coverVehicle.Assign(parkedCars[static_cast<size_t>(row.cover - 1)]);
        if (row.cover >= 11 && row.cover <= 14) {
            goon.coverVehicle.Assign(coverVehicles[static_cast<size_t>(row.cover - 11)].vehicle);
        }
        if (row.mode == cGoon::kCoverSpotMode) goon.firePosition = row.point1;
        if (row.mode == cGoon::kFootPathMode) {
            goon.footPath1 = row.point1;
            goon.footPath2 = row.point2;
        }
        // Only sets up the driver's car data, looked up by wave number. The car itself is made by
        // CreateCar in SniperGoons3 and SniperGoons6.
        if (row.mode == cGoon::kDriverMode) {
            goon.carPath1 = row.point1;
            goon.carPath2 = row.point2;
            for (const sGoonCarRow& car : kGoonCars) {
                if (car.wave != wave) continue;
                goon.carModel.Request(ModelFor(car.model).GetIndex());
                goon.carPlace = car.place;
                goon.carHeading = car.heading;
                goon.carHealth = kFullHealth;
                goon.carColour = car.colour;
                goon.carDriveParam = kCoverDriveParam;
                goon.reverse = car.reverse;
            }
        }
        goon.Create();
        if (!goon.ped().IsValid()) continue;
        goon.ped().SetBurstLength(row.burst);
        if (row.accuracy >= 0) goon.ped().SetAccuracy(row.accuracy);
    }
}

// Gives a wave's goons the handler that counts their deaths. It is called before StartWave, so
// that a goon shot right away still counts.
void cMOB_B03::ArmWave(int32_t wave, const sScriptFn<cMOB_B03>& dead) {
    const int32_t first = GoonIndex(wave, 0);
    for (int32_t g = 0; g < kWaveSizes[static_cast<size_t>(wave)]; ++g) {
        goons[static_cast<size_t>(first + g)].deadHandle = MakeCallback(dead);
    }
}

void cMOB_B03::StartWave(int32_t wave) {
    const int32_t first = GoonIndex(wave, 0);
    for (int32_t g = 0; g < kWaveSizes[static_cast<size_t>(wave)]; ++g) goons[static_cast<size_t>(first + g)].Start();
}

// Adds one death and moves on when the count reaches needed. The test is for equality, so the next
// state is requested once: with four goons, deaths one to three do nothing and the fourth starts
// it.
void cMOB_B03::WaveDead(int32_t wave, int32_t needed, const sScriptFn<cMOB_B03>& next) {
    int32_t& dead = waveDead[static_cast<size_t>(wave)];
    ++dead;
    if (dead == needed) SetState(next);
}

// Turns the finished scene into the fight. Rocco is made again and hidden, the first wave is
// created and moved to its places, and the props lose their extra protection. The goons do not act
// until SniperGoons1 starts them.
void cMOB_B03::MeetingFinished() {
    rocco.CreateRocco();
    Ped& buddy = rocco.rocco;
    if (buddy.IsValid()) {
        buddy.AbortTasks();
        buddy.SetPosition(kRoccoAtMeeting, 1);
        buddy.SetHeading(135);
        buddy.SetDamageMultiplier(kRoccoDamageMultiplier);
        buddy.SetAnimOffset(kRoccoAnimOffset);
        buddy.SetHealth(kFullHealth);
        buddy.SetProofs(false, false, false, true, false, true, false, false, false);
    }
    rocco.MarkRocco();
    rocco.healthBarSuppressed = 0;
    rocco.ShowRoccoHealthBar();
    // hideAttack needs Rocco and its stage before its search begins, as that search is for his
    // hiding place.
    hideAttack.rocco.Assign(buddy);
    hideAttack.stage = 1;
    hideAttack.SetState(MVK_SCRIPT_FN(cBuddyHideAttack::FindHidePosition));

    CreateWave(0);
    for (int32_t g = 0; g < kWaveSizes[0]; ++g) {
        cGoon& goon = Goon(0, g);
        const Ped& ped = goon.ped();
        if (!ped.IsValid()) continue;
        ped.AbortTasks();
        ped.SetHeading(180);
        SetProofsOnly6(ped);
        ped.SetForceWalk(false);
        goon.MarkGoon();
        if (g == 0) ped.SetPalettes(55, 55);
        // Goon 4 stays at his table position, and his entry in kWave1Stands is an empty one that
        // must not be used.
        if (g != 3) ped.SetPosition(kWave1Stands[static_cast<size_t>(g)], 1);
    }
    for (cCoverVehicle& cover : coverVehicles) {
        if (!cover.vehicle.IsValid()) continue;
        SetProofsOnly6(cover.vehicle);
        // The cover cars are fixed only now, unlike the parked cars, which were fixed as soon as
        // they were made.
        cover.vehicle.SetImmovable(true);
    }
    for (cRandomCover& cover : randomCovers) {
        if (cover.prop.IsValid()) SetProofsOnly6(cover.prop);
    }
    for (DynamicProp& prop : coverProps) {
        if (!prop.IsValid()) continue;
        prop.SetCollisionMode(0);
        prop.SetHealth(kCoverPropHealth);
        SetProofsOnly6(prop);
    }
    if (coverProps[0].IsValid()) coverProps[0].SetPropClass(kCoverProp1PropClass);
    PrintCentredText(kSniperText, 0, kTextFrames, 1);
    PrintObjective(kProtectText, kTextFrames, true, true);
    sniperHelp.ShowAfter(kSniperHelpFrames);
    // From here on Rocco's death takes the faded failure route, and a death or arrest of the
    // player also removes the rifle.
    sniperSection = 1;
    SetState(MVK_SCRIPT_FN(cMOB_B03::SniperGoons1));
}

void cMOB_B03::SniperGoons1() {
    ArmWave(0, MVK_SCRIPT_FN(cMOB_B03::SniperGoons1Dead));
    // Goon 4 holds the two cover props from here on.
    cGoon& propGoon = Goon(0, 3);
    for (size_t i = 0; i < coverProps.size(); ++i) {
        // Ownership moves to the goon and the mission's own handles are emptied, so each prop is
        // deleted from one place, ReleaseAllGoons.
        propGoon.coverProps[i].Assign(coverProps[i]);
        coverProps[i].Reset();
    }
    propGoon.coverPropsHeld = 2;
    for (int32_t g = 0; g < kWaveSizes[0]; ++g) {
        cGoon& goon = Goon(0, g);
        if (goon.ped().IsValid()) goon.ped().SetBurstLength(20);
        goon.noDelay = 1;
    }
    // Last, once handlers, props and delays are in place, since the goons begin to act here.
    StartWave(0);
}

// The first wave overlaps the second: its third death brings on the second wave while two men are
// left. The third wave waits until both are gone. If the second wave falls first, the fifth death
// here finds waveDead[1] complete and moves on; in the other order SniperGoons2Dead does it.
void cMOB_B03::SniperGoons1Dead() {
    int32_t& dead = waveDead[0];
    ++dead;
    if (dead == 3) {
        SetState(MVK_SCRIPT_FN(cMOB_B03::SniperGoons2));
    } else if (dead == kWaveSizes[0] && waveDead[1] == kWaveSizes[1]) {
        SetState(MVK_SCRIPT_FN(cMOB_B03::SniperGoons3));
    }
}

void cMOB_B03::SniperGoons2() {
    // Two men of the first wave may still be alive in this state, and their deaths must keep
    // counting or the third wave would never come.
    ArmWave(0, MVK_SCRIPT_FN(cMOB_B03::SniperGoons1Dead));
    CreateWave(1);
    ArmWave(1, MVK_SCRIPT_FN(cMOB_B03::SniperGoons2Dead));
    StartWave(1);
}

void cMOB_B03::SniperGoons2Dead() {
    int32_t& dead = waveDead[1];
    ++dead;
    // The counterpart of the test in SniperGoons1Dead. Whichever wave loses its last man later
    // passes its test, so the third wave starts once.
    if (dead == kWaveSizes[1] && waveDead[0] == kWaveSizes[0]) SetState(MVK_SCRIPT_FN(cMOB_B03::SniperGoons3));
}

void cMOB_B03::SniperGoons3() {
    // Rocco changes hiding place with the third, fifth and seventh waves. The stage is moved on
    // before the search, so that it looks for the new spot.
    hideAttack.NextStage();
    hideAttack.SetState(MVK_SCRIPT_FN(cBuddyHideAttack::FindHidePosition));
    rocco.RoccoRunToHideSpot2();
    CreateWave(2);
    ArmWave(2, MVK_SCRIPT_FN(cMOB_B03::SniperGoons3Dead));
    cGoon& driver = Goon(2, 0);
    // The car needs the data CreateWave has just filled in, and the passengers need the car, so
    // the order is create the goons, create the car, board, then start.
    driver.CreateCar();
    for (int32_t seat = 1; seat <= 3; ++seat) driver.BoardCar(Goon(2, seat), seat);
    StartWave(2);
}

void cMOB_B03::SniperGoons3Dead() { WaveDead(2, kWaveSizes[2], MVK_SCRIPT_FN(cMOB_B03::SniperGoons4)); }

void cMOB_B03::SniperGoons4() {
    CreateWave(3);
    ArmWave(3, MVK_SCRIPT_FN(cMOB_B03::SniperGoons4Dead));
    StartWave(3);
}

void cMOB_B03::SniperGoons4Dead() { WaveDead(3, kWaveSizes[3], MVK_SCRIPT_FN(cMOB_B03::SniperGoons5)); }

void cMOB_B03::SniperGoons5() {
    hideAttack.NextStage();
    hideAttack.SetState(MVK_SCRIPT_FN(cBuddyHideAttack::FindHidePosition));
    if (Up(rocco.rocco)) rocco.rocco.GoToOnFoot(kRoccoFootToSpot3, kRoccoRunFlags);
    CreateWave(4);
    ArmWave(4, MVK_SCRIPT_FN(cMOB_B03::SniperGoons5Dead));
    // The last two men of this wave come from the other side. They get a fixed delay and a health
    // of 1, so that hardly any damage is needed to stop them.
    for (int32_t g = 3; g < 5; ++g) {
        cGoon& goon = Goon(4, g);
        goon.fixedDelay = 1;
        if (goon.ped().IsValid()) goon.ped().SetHealth(1);
    }
    StartWave(4);
}

void cMOB_B03::SniperGoons5Dead() { WaveDead(4, kWaveSizes[4], MVK_SCRIPT_FN(cMOB_B03::SniperGoons6)); }

void cMOB_B03::SniperGoons6() {
    CreateWave(5);
    ArmWave(5, MVK_SCRIPT_FN(cMOB_B03::SniperGoons6Dead));
    cGoon& driver = Goon(5, 0);
    driver.CreateCar();
    for (int32_t seat = 1; seat <= 3; ++seat) driver.BoardCar(Goon(5, seat), seat);
    StartWave(5);
}

void cMOB_B03::SniperGoons6Dead() { WaveDead(5, kWaveSizes[5], MVK_SCRIPT_FN(cMOB_B03::SniperGoons7)); }

void cMOB_B03::SniperGoons7() {
    hideAttack.NextStage();
    hideAttack.SetState(MVK_SCRIPT_FN(cBuddyHideAttack::FindHidePosition));
    rocco.RoccoRunToHideSpot4();
    CreateWave(6);
    ArmWave(6, MVK_SCRIPT_FN(cMOB_B03::SniperGoons7Dead));
    StartWave(6);
}

void cMOB_B03::SniperGoons7Dead() { WaveDead(6, kWaveSizes[6], MVK_SCRIPT_FN(cMOB_B03::SetupRoccoHeadToVehicle)); }

void cMOB_B03::SetupRoccoHeadToVehicle() {
    hideAttack.NextStage();
    // The hiding logic is cut loose from Rocco before he is sent to his car, or it could call him
    // back to cover.
    hideAttack.ClearCallbacks();
    hideAttack.rocco.Reset();
    hideAttack.attacker.Reset();
    rocco.RoccoHeadToVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_RoccoEnteringCar)));
}

void cMOB_B03::Set_RoccoEnteringCar() { SetState(MVK_SCRIPT_FN(cMOB_B03::RoccoEnteringCar)); }

// Sets two triggers for the same callback, the enter event and a wait of kBoardFrames, and the
// earlier one leads on. If Rocco is dead or has no car, the wait alone applies.
void cMOB_B03::RoccoEnteringCar() {
    const sCallbackHandle off = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupRoccoDriveOff));
    if (Up(rocco.rocco) && rocco.car.IsValid()) {
        rocco.rocco.EnterVehicle(rocco.car, 0, true, false, 1, 1);
        rocco.rocco.OnEnterVehicle(off);
    }
    WaitFrames(kBoardFrames, off);
}

void cMOB_B03::Set_SetupRoccoDriveOff() { SetState(MVK_SCRIPT_FN(cMOB_B03::RoccoDriveOff)); }

// Sends the car away and ends the section after kDriveOffFrames, without checking that it gets to
// its goal.
void cMOB_B03::RoccoDriveOff() {
    if (rocco.roccoMarker.IsValid()) rocco.roccoMarker.Clear();
    rocco.DestroyHealthBar();
    if (rocco.car.IsValid()) {
        rocco.car.SetDriveSpeed(kRoccoCruise);
        rocco.car.DriveToPosition(kDriveOffPoint, false, false, kDriveOffFlags, Units(40.0), kFixedOne);
    }
    WaitFrames(kDriveOffFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_RoccoEscaped)));
}

void cMOB_B03::Set_RoccoEscaped() { SetState(MVK_SCRIPT_FN(cMOB_B03::FadeOutForSniperOver)); }

void cMOB_B03::FadeOutForSniperOver() {
    const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SniperOver));
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        WaitFrames(1, faded);
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, faded, true, true);
}

void cMOB_B03::Set_SniperOver() { SetState(MVK_SCRIPT_FN(cMOB_B03::SniperOver)); }

void cMOB_B03::SniperOver() {
    const ScriptPlayer& player = Player();
    // Selection is unlocked and the rifle removed before the saved weapon is given back below.
    player.SetWeaponSelectionLocked(false);
    player.RemoveWeapon(kRifleSlot);
    // Cleared as soon as the rifle is gone, so that a death or arrest during the closing steps
    // does not empty slot 7 once more.
    sniperSection = 0;
    player.SetMaxWantedLevel(7);
    player.WarpOutOfVehicleTo(kRiflePoint, 1, 1);
    player.SetHeading(90);
    ClearPlayerProofs();
    if (savedWeapon != kEmptyWeapon) player.GiveWeapon(savedWeapon, savedAmmo, true);
    clearingArea.SetCentreSize(kClearingCentre, kClearingHalf);
    clearingArea.SetCarGensOff(true);
    // Runs while the screen is dark, as in the failure route. Rocco and his car are let go and not
    // deleted.
    ReleaseWorld(false);
    SetSoundManagerWord(0);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(1, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_FadeInMissionComplete)));
}

void cMOB_B03::Set_FadeInMissionComplete() { SetState(MVK_SCRIPT_FN(cMOB_B03::MissionComplete)); }

void cMOB_B03::MissionComplete() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_SetupPassedTimer));
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, next, true, true);
    } else {
        WaitFrames(1, next);
    }
}

void cMOB_B03::Set_SetupPassedTimer() { SetState(MVK_SCRIPT_FN(cMOB_B03::SetupPassedTimer)); }

void cMOB_B03::SetupPassedTimer() {
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMOB_B03::Set_PassedTimerFinished)));
}

void cMOB_B03::Set_PassedTimerFinished() { SetState(MVK_SCRIPT_FN(cMOB_B03::Passed)); }

// The world was already handed back in SniperOver, so only the sound word and the roof areas are
// cleared again before the mission is reported as passed.
void cMOB_B03::Passed() {
    SetSoundManagerWord(0);
    ClearRoofAreas();
    EndMission(true, 0, 0);
}

// --- the module ---------------------------------------------------------------------

namespace {

// Ties the mission class to its entry point Init under the name the module goes by. It lives as
// long as the program, so the reference given to RegisterOverlayModule stays valid.
cScriptModule<cMOB_B03, &cMOB_B03::Init> gModule("CMOB_B03");

}  // namespace

// The cast is unchecked and relies on kDescriptor belonging to this mission alone. A null process
// stays null through it, so callers should test the result.
cMOB_B03* RunningMission() { return static_cast<cMOB_B03*>(RunningMissionProcess(kDescriptor)); }

void RegisterMobB03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace mobb03
