/*
 * Runs one mission part as a chain of states: gate scene, search for a boat, river chase, car
 * chase, arena showdown and outro. SetState moves along the chain, mostly from small callbacks
 * that a state arms for entry, death, respray or elapsed frames, while boats, skis, helicopter,
 * buddy and scenes run their own states beside it and report back through handles. The two main
 * characters are created afresh for different stretches, so a ped handle from one stretch says
 * nothing about the next. Player and world changes are put back by RestorePlayer, the clean-up
 * handles and the end states, and Report lets a single result through.
 */
#include "missions/hes/hesc01b.h"

#include <algorithm>
#include <utility>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01handles.h"
#include "missions/main/MainScript.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WorldProbes.h"

namespace hesc01 {

namespace {

constexpr const char* kTextTable = "HES_C01";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kFadeFrames = 15;
// Positions and lengths carry twelve fractional bits, so 4096 is one unit; PlayerInside passes
// that as its margin.
constexpr int32_t kTolerance = 4096;
// Vedezo, Vevar and Vuze's body are all made from this one ped number and told apart by the
// variant alone: kVedezoVariant, kVevarVariant or kVuzeVariant. Passing the wrong variant
// therefore still gives a valid ped, but the wrong man.
constexpr int32_t kVedezoPed = 6;
constexpr int32_t kVevarVariant = 6;
constexpr int32_t kVuzeVariant = 5;
constexpr int32_t kCrewPed = 19;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kEnemyMarkerColour = 5;
constexpr int32_t kVedezoMarkerColour = 9;
constexpr uint32_t kWalkFlags = 0x20000000u;

// The mission's texts.
constexpr uint16_t kTextHengsRoute = 1334;
constexpr uint16_t kTextShowdownTitle = 1338;
constexpr uint16_t kTextVevarFlees = 1347;
constexpr uint16_t kTextFindBoat = 1348;
constexpr uint16_t kTextBoatChase = 1350;
constexpr uint16_t kTextChaseVevar = 1353;
constexpr uint16_t kTextGoToHengs = 1354;
constexpr uint16_t kTextKillVevar = 1355;
constexpr uint16_t kTextBoatDead = 1357;
constexpr uint16_t kTextRespray = 1358;

// Vedezo's run from the gate to the boats.
constexpr sFixedVector kChaseStart{-1792000, 2650644, 0};
constexpr sFixedVector kChaseFacing{-1736253, 2604564, 0};
constexpr int32_t kChaseWeapon = 7;
// Angles take 65536 to the full turn, about 182 to the degree, so 1820 is ten degrees.
constexpr int32_t kChaseAimSpread = 1820;
constexpr uint32_t kPlayerBoatBlockedForces = 8;
// Vedezo's maximum speed index in the car chase: a sprint.
constexpr int32_t kSprintGait = 3;
// The ski riders' and the gunboat gunners' aim spread (3 degrees) and enemy
// flag bytes.
constexpr int32_t kCraftAimSpread = 546;
constexpr int32_t kSkiEnemyFlag = 35;
constexpr int32_t kGunnerEnemyFlag = 45;

constexpr sFixedVector kDecoyMooring{-1452769, 2604482, 0};
constexpr int32_t kDecoyClearRadius = 28672;
constexpr int32_t kDecoyHeading = 170;
constexpr int32_t kVevarColour = 19;
constexpr int32_t kPlayerBoatColour = 11;
constexpr int32_t kFoundBoatHeading = 180;

constexpr sFixedVector kEscapeStart{-1311825, 1691156, 0};
constexpr sFixedVector kEscapeFacing{-1400504, 1594449, 0};
constexpr int32_t kEscapeMph = 60;

constexpr sFixedVector kRideOffset{0, -16384, 4096};
constexpr int32_t kBoatSlot = 6;
constexpr int32_t kBoatWeapon = 15;

constexpr int32_t kChaseAudio = 2500;
constexpr int32_t kBridgeCopsModel = 18;
constexpr int32_t kSetPieceBoatModel = 43;
constexpr int32_t kDamageBarFrames = 15;

// The ski spawn's ring about the player boat.
constexpr int32_t kSkiNearMin = 143360;
// Keep the ring's maxima below 524288. SpawnSki multiplies the offsets by a direction of length
// 4096 in 32 bits, and 524288 * 4096 is already 2 to the power 31. At 266240 the largest product
// is 1090519040, about half of what fits.
constexpr int32_t kSkiNearMax = 266240;
constexpr int32_t kSkiFarMin = 122880;
constexpr int32_t kSkiFarMax = 245760;
constexpr int32_t kSpawnZ = -30720;
constexpr int32_t kSpawnViewRadius = 20480;

constexpr sFixedVector kGunboatStart{-2546155, -777871, -30720};
constexpr sFixedVector kGunboatFacing{-2378178, -1020600, 0};
constexpr sFixedVector kGunnerOffset1{4096, -21504, 8192};
constexpr sFixedVector kGunnerOffset2{-4096, -23552, 8192};

struct sParked {
    sFixedVector point;
    int32_t heading;
};
// Row i places jettyVehicles[i], so the order matters: row 0 belongs to the car made from
// models[5]. Raising kJettyVehicles without adding a row still compiles and leaves the new row
// zeroed, which would put that vehicle at the world origin.
constexpr std::array<sParked, cHES_C01B::kJettyVehicles> kJettyRows{{
    {{-2737602, -2500567, 0}, 190},
    {{-2767421, -2498600, 0}, 176},
    {{-2731499, -2380881, 0}, -92},
    {{-2729328, -2354339, 0}, -85},
}};
constexpr sFixedVector kBuddyStart{-2601205, -2364989, -24576};
constexpr int32_t kBuddyHeading = 180;
constexpr int32_t kVedezoJettyHeading = -90;
constexpr int32_t kBuddyBlipScale = 2048;

constexpr sFixedVector kShowdownWalk{-5765242, -3780812, 0};
// This is 150 units, for the sweep in HENGSCENE_Setup; SHOWDOWN clears a smaller circle of 100
// units (kArenaClearRadius) about the same centre.
constexpr int32_t kPlaceClearRadius = 614400;
constexpr int32_t kPlaceSweepLimit = 100;
constexpr sFixedVector kShowdownSpot{-5796290, -3776552, 0};
constexpr int32_t kShowdownHeading = 180;
constexpr sFixedVector kPickupPoint{-5857320, -3758039, 0};
constexpr sFixedVector kVuzeBody{-5806325, -3806453, 0};
constexpr int32_t kVuzeHeading = 135;
constexpr int32_t kArenaClearRadius = 409600;
constexpr sFixedVector kSdVevarStart{-5833318, -3814440, 0};
constexpr sFixedVector kSdVedezoStart{-5779169, -3787898, 0};
constexpr sFixedVector kOutroEnd{-5725020, -3780853, 0};
constexpr int32_t kOutroHeading = 90;
constexpr int32_t kVevarDeadFrames = 60;
constexpr int32_t kPassFrames = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }

bool PlayerInside(const Location& area) { return area.ContainsEntity(Player().GetEntity(), kTolerance); }

void Objective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void Centred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, 1); }

// Switches on the first count of the nine proof flags and switches off the rest, so a call
// replaces the earlier set and does not add to it. A count of 6 gives six true and three false, 8
// leaves just the last one false, and 0 strips them all, which is how RestorePlayer uses it.
void SetProofsUpTo(const Entity& entity, int32_t count) {
    entity.SetProofs(count > 0, count > 1, count > 2, count > 3, count > 4, count > 5, count > 6, count > 7, count > 8);
}

void MarkEnemy(Marker& marker, const Entity& entity) {
    marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    ConfigureMarker(marker, kEnemyMarkerColour, 2, 4096, 0);
}

// The boat frame of a point: s to the right of the boat, f ahead of it.
sFixedVector BoatFrame(const Vehicle& boat) {
    const sShortVector forward = boat.GetForwardVector();
    // The height is dropped before normalising, so that a bow pitched up or down does not shorten
    // the offsets measured along this direction.
    sFixedVector flat{forward.x, forward.y, 0};
    sFixedVector out{};
    NormaliseVector(out, flat);
    if (out.x == 0 && out.y == 0) out = {0, -4096, 0};
    return out;
}

}  // namespace

cHES_C01B::cHES_C01B() {
    // The boat does not exist yet: its handle is empty here and is filled in
    // BOATSCENE_PannedAhead, well after this call.
    heli.AimAt(playerBoat.boat);
    for (cEnemySki& ski : skis) ski.AimAt(playerBoat.boat);
}

// --- start, the hook and the shared steps ------------------------------------------

void cHES_C01B::Start() {
    LoadMissionText(kTextTable);
    Player().SetControlState(false, true);
    SetPlayerByteE(kFirstPlayer, 0);
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    Area start;
    start.SetCentreRadius(kStart, kStartRadius);
    // The player is moved only when he is not already near the start, so a player who walked in
    // keeps his place and heading.
    if (!PlayerInside(start)) {
        Player().AbortTasks();
        Player().SetPosition(kStart);
        Player().SetHeading(kStartHeading);
    }
    start.Clear();
    NameEndPaths(MVK_SCRIPT_FN(cHES_C01B::MISSION_FAILED), MVK_SCRIPT_FN(cHES_C01B::MISSION_FAILED),
                 MVK_SCRIPT_FN(cHES_C01B::FAILED_BOATDEAD), MVK_SCRIPT_FN(cHES_C01B::FAILED_RESPRAY),
                 MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD), MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD_FadedOut),
                 MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZOLOST), MVK_SCRIPT_FN(cHES_C01B::OUTRO_Passed));
    // GATESCENE and the states after it create vehicles straight from the models array, so nothing
    // moves on until the requests above have been met.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::Init_ResourcesLoaded)));
}

// Has to run before the new state's own body, because FINDBOAT and GOTOHENG create objectiveMarker
// there and would lose it otherwise. The marker of the state being left goes first, even when the
// player is out of play; the death and arrest handles are then armed again here, which spares each
// state from doing it.
void cHES_C01B::OnEnterState() {
    ClearIfValid(objectiveMarker);
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GLOBAL_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GLOBAL_PlayerBusted)));
}

// Report calls this, so both gates are set to open whether the mission is passed or failed. With
// no gate manager there is nothing to set.
void cHES_C01B::ResetGates() {
    if (!gScriptMain.HasGateManager()) return;
    cGateManager& gates = gScriptMain.GateManager();
    gates.SetGateModeAt(kGate1, kGateOpen);
    gates.SetGateModeAt(kGate2, kGateOpen);
}

// Moves the camera angle a sixteenth of the way towards the angle opposite the negated bearing,
// which gives a smooth swing when called once a frame. The bearing is first rounded down to a
// multiple of 182, about one degree, so tiny movements of the player do not shift the goal. From
// angle 0 with bearing 16384, the rounded bearing is 16380, the gap is 16388 and the new angle is
// 1024.
int32_t cHES_C01B::StepCameraAngle(int32_t angle, int32_t bearing) {
    uint16_t whole = static_cast<uint16_t>(bearing);
    whole = static_cast<uint16_t>(whole - whole % 182);
    // The cast to 16 bits wraps the gap into -32768 to 32767, so the camera turns the shorter way
    // round even though the angle itself may grow past a full turn. The shift rounds down: a gap
    // of 1 to 15 moves nothing, while -1 still moves by -1.
    const auto d = static_cast<int16_t>(-static_cast<int32_t>(whole) - angle - 32768);
    return angle + (d >> 4);
}

// The first result wins. Several end paths can be reached close together, such as a death during
// the wait before the pass, and a second EndMission must not follow the first.
void cHES_C01B::Report(bool passed, uint32_t kind, uint32_t textId) {
    if (mReported != 0) return;
    mReported = 1;
    ResetGates();
    EndMission(passed, kind, textId);
}

// Marks Vevar's car if there is one and otherwise the man himself, so during the river chase the
// marker sits on the ped. A marker already in place is kept, which makes repeated calls from
// CARCHASE harmless; with neither car nor ped nothing is made.
void cHES_C01B::VevarBlipOn() {
    if (vevarEscape.marker.IsValid()) return;
    if (vevarEscape.car.IsValid()) {
        vevarEscape.marker = CreateMarkerOnEntity(vevarEscape.car, kMarkerKind, 1);
    } else if (vevarEscape.vevar.IsValid()) {
        vevarEscape.marker = CreateMarkerOnEntity(vevarEscape.vevar, kMarkerKind, 1);
    }
}

void cHES_C01B::ClearVevarBlip() { ClearIfValid(vevarEscape.marker); }

// Uses Reset and not Delete, because the player may be driving one of these when he leaves the
// jetty. Handles already let go are skipped, so both LeftJetty callbacks can call it.
void cHES_C01B::ReleaseJettyVehicles() {
    for (Vehicle& vehicle : jettyVehicles) {
        if (vehicle.IsValid()) vehicle.Reset();
    }
}

// Undoes what BOATSCENE_PannedAhead did to the player. Being attached is the sign that there is
// something to undo: the chase's clean-up, the jetty scene and MISSION_FAILED may all call this,
// and once he is detached the later calls return at once instead of giving him the weapon again.
void cHES_C01B::RestorePlayer() {
    const ScriptPlayer& player = Player();
    if (!player.IsValid() || !player.IsAttached()) return;
    player.Detach();
    player.SetPlayerFlagA(false);
    player.SetPlayerByteA(0);
    player.SetWeaponSelectionLocked(false);
    player.RemoveWeapon(kBoatSlot);
    // A saved ammo count of 0 means the slot held nothing worth returning, and it is left empty.
    // With 12 saved, the boat weapon is removed above and the old weapon comes back with 12.
    if (playerBoat.slot6Value != 0) player.GiveWeapon(playerBoat.slot6Weapon, playerBoat.slot6Value, false);
    player.SelectWeaponSlot(playerBoat.savedWeapon);
    SetProofsUpTo(player, 0);
}

// --- the gate and the decoy ---------------------------------------------------------

void cHES_C01B::Init_ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cHES_C01B::GATESCENE)); }

void cHES_C01B::GATESCENE() {
    gateScene.Start(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GATESCENE_EndSetup)),
                    MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GATESCENE_Done)));
}

void cHES_C01B::GATESCENE_EndSetup() {
    Ped& vedezo = vedezoChase.runner;
    vedezo.Assign(creation::CreatePed(kVedezoPed, kVedezoVariant, kFirstPlayer));
    // Without the ped the chase helper is not started, so its ADVANCE state never runs on an empty
    // runner from here.
    if (!vedezo.IsValid()) return;
    vedezo.SetPosition(kChaseStart);
    vedezo.TurnToFacePoint(kChaseFacing);
    vedezo.SetAltAnimations(true);
    vedezo.SetCashDrop(0);
    vedezo.GiveWeapon(kChaseWeapon, -1, false);
    vedezo.SetWeaponSkill(kChaseAimSpread);
    vedezo.SetAccuracy(25);
    vedezo.SetBurstLength(1);
    vedezo.SetDamagedBy(1);
    vedezo.ClearEnemies();
    vedezo.SetFlagBit17(false);
    vedezo.SetAnimOffset(0);
    SetProofsUpTo(vedezo, 8);
    vedezo.SetTargetable(false);
    vedezoChase.blip = CreateMarkerOnEntity(vedezo, kMarkerKind, 1);
    ConfigureMarker(vedezoChase.blip, kVedezoMarkerColour, 0, 4096, 0);
    // The run's progress is zeroed before ADVANCE starts. FINDBOAT later reads lastStop and
    // advancing to decide whether to send him on.
    vedezoChase.pathIndex = 0;
    vedezoChase.lastStop = 0;
    vedezoChase.stopBefore = 0;
    vedezoChase.advancing = 0;
    vedezoChase.SetState(MVK_SCRIPT_FN(cVedezoChase::ADVANCE));
}

void cHES_C01B::GATESCENE_Done() { SetState(MVK_SCRIPT_FN(cHES_C01B::KENZOESCAPE)); }

// Sets up a decoy of Vevar and his boat, which leaves by its own states and calls back to move on
// to FINDBOAT. The boat the player is to find is created now too, with its doors locked, so its
// loss already fails the mission before he has been told to look for it.
void cHES_C01B::KENZOESCAPE() {
    Centred(kTextTitle);
    Objective(kTextVevarFlees);
    Area mooring;
    mooring.SetCentreRadius(kDecoyMooring, kDecoyClearRadius);
    mooring.Clear(true, true, false, false, false);
    mooring.Clear();
    fakeEscape.boat.Assign(creation::CreateVehicle(models[0], kFirstPlayer, 0, 0));
    if (fakeEscape.boat.IsValid()) {
        fakeEscape.boat.SetPosition(kDecoyMooring, 0, 0);
        fakeEscape.boat.SetHeading(kDecoyHeading);
        fakeEscape.boat.SetColour(kVevarColour);
        SetProofsUpTo(fakeEscape.boat, 6);
        fakeEscape.boat.SetTargetable(false);
        fakeEscape.boat.SetRiderFallsOff(false);
        fakeEscape.vevar.Assign(
            creation::CreatePedInVehicle(kVedezoPed, fakeEscape.boat, 0, kFirstPlayer, kVevarVariant));
    }
    if (fakeEscape.vevar.IsValid()) {
        SetProofsUpTo(fakeEscape.vevar, 8);
        fakeEscape.vevar.SetTargetable(false);
        fakeEscape.marker = CreateMarkerOnEntity(fakeEscape.vevar, kMarkerKind, 1);
    }
    // The handle is set before WAIT is entered, so the decoy has someone to tell by the time its
    // states run.
    fakeEscape.boatLeavesHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::KENZOESCAPE_VevarBoatLeaves));
    fakeEscape.SetState(MVK_SCRIPT_FN(cVevarEscapeFake::WAIT));

    foundBoat.Assign(creation::CreateVehicle(models[1], kFirstPlayer, 0, 0));
    if (foundBoat.IsValid()) {
        foundBoat.SetPosition(kFoundBoat, 1, 0);
        foundBoat.SetHeading(kFoundBoatHeading);
        foundBoat.SetTargetable(false);
        foundBoat.SetColour(kPlayerBoatColour);
        foundBoat.SetDoorsLocked(true);
        foundBoat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::KENZOESCAPE_BoatDead)));
    }
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::KENZOESCAPE_Respray)));
}

void cHES_C01B::KENZOESCAPE_VevarBoatLeaves() { SetState(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT)); }
void cHES_C01B::KENZOESCAPE_BoatDead() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_BOATDEAD)); }
void cHES_C01B::KENZOESCAPE_Respray() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_RESPRAY)); }

// Both ways of reaching the boat lead to BOATSCENE: getting into it or stepping into the marker.
// The respray and boat handles are armed again because this is a new state, and the fail on
// Vedezo's death starts here.
void cHES_C01B::FINDBOAT() {
    Objective(kTextFindBoat);
    objectiveMarker = CreateMarkerAtPosition(kBoatMarker, 1, 1);
    objectiveMarker.SetRadius(kBoatMarkerRadius);
    if (fakeEscape.marker.IsValid()) ConfigureMarker(fakeEscape.marker, kEnemyMarkerColour, 2, 4096, 0);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT_PlayerEntersVehicle)));
    Player().OnEnterArea(objectiveMarker, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT_AtBoat)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT_Respray)));
    vedezoChase.onDeath = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT_VedezoDead));
    // Vedezo may still be on his way to an earlier stop. Moving stopBefore on is enough while he
    // is advancing; ADVANCE is entered only when he stands still, so a run in progress is not
    // started over.
    if (vedezoChase.lastStop <= cVedezoChase::kStopWatch) {
        vedezoChase.stopBefore = cVedezoChase::kStopJetty;
        if (vedezoChase.advancing == 0) vedezoChase.SetState(MVK_SCRIPT_FN(cVedezoChase::ADVANCE));
    }
    // The boat may have been destroyed before this state armed its handle, in which case the death
    // event would not come again. The check turns that into an immediate fail. It stands last, so
    // nothing further is armed after the change of state.
    if (IsAlive(foundBoat)) {
        foundBoat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::KENZOESCAPE_BoatDead)));
    } else {
        SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_BOATDEAD));
    }
}

void cHES_C01B::FINDBOAT_PlayerEntersVehicle() {
    if (IsAlive(foundBoat) && Player().GetVehicle().Equals(foundBoat)) SetState(MVK_SCRIPT_FN(cHES_C01B::BOATSCENE));
}

void cHES_C01B::FINDBOAT_AtBoat() {
    // Entering the marker's area higher up, for instance from above the water, does not count as
    // reaching the boat.
    if (Player().GetPosition().z < kBoatMarkerMaxZ) SetState(MVK_SCRIPT_FN(cHES_C01B::BOATSCENE));
}

void cHES_C01B::FINDBOAT_Respray() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_RESPRAY)); }
void cHES_C01B::FINDBOAT_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD)); }

// --- the boat scene -----------------------------------------------------------------

void cHES_C01B::BOATSCENE() {
    Vehicle& boat = vevarEscape.boat;
    boat.Assign(creation::CreateVehicle(models[0], kFirstPlayer, 0, 0));
    vevarEscape.index = 1;
    if (boat.IsValid()) {
        boat.SetPosition(kEscapeStart, 1, 0);
        boat.TurnToFacePoint(kEscapeFacing);
        boat.SetColour(kVevarColour);
        SetProofsUpTo(boat, 6);
        const sShortVector forward = boat.GetForwardVector();
        const int32_t speed = MphToSpeed(kEscapeMph);
        boat.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
        vevarEscape.vevar.Assign(creation::CreatePedInVehicle(kVedezoPed, boat, 0, kFirstPlayer, kVevarVariant));
        if (vevarEscape.vevar.IsValid()) SetProofsUpTo(vevarEscape.vevar, 6);
    }
    vevarEscape.carModel.Request(models[5].GetIndex());
    vevarEscape.SetState(MVK_SCRIPT_FN(cVevarEscape::BOATDRIVE));

    fakeEscape.ClearCallbacks();
    ClearIfValid(fakeEscape.marker);
    DeleteIfValid(fakeEscape.vevar);
    DeleteIfValid(fakeEscape.boat);

    // Read before the scene starts, since by the time BOATSCENE_PannedAhead copies it into
    // playerBoat the player may no longer hold the same weapon.
    savedWeapon = Player().GetCurrentWeaponType();
    boatScene.Start(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATSCENE_PannedAhead)),
                    MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATSCENE_StartPlayerBoat)),
                    MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATSCENE_End)));
}

// Swaps the found boat for the one used in the chase, made from the same model and colour at the
// same place. Then Vedezo is put at the wheel, and the player is tied to the boat with the chase
// weapon in hand. The state of his weapon slot is saved first, so that RestorePlayer can return
// it.
void cHES_C01B::BOATSCENE_PannedAhead() {
    vedezoChase.Stop(true);
    if (foundBoat.IsValid()) {
        // He has to be out of the boat before it is deleted, as he may have arrived here by
        // getting into it.
        if (Player().GetVehicle().Equals(foundBoat)) Player().WarpOutOfVehicleTo(kBoatMarker, 1, 1);
        foundBoat.Delete(0);
    }
    const ScriptPlayer& player = Player();
    playerBoat.savedWeapon = savedWeapon;
    playerBoat.slot6Weapon = player.GetWeaponInSlot(kBoatSlot);
    playerBoat.slot6Value = player.GetWeaponAmmo(kBoatSlot);
    Vehicle& boat = playerBoat.boat;
    boat.Assign(creation::CreateVehicle(models[1], kFirstPlayer, 0, 0));
    // On failure the player is left unattached with his own weapons, and RestorePlayer then
    // rightly finds nothing to undo.
    if (!boat.IsValid()) return;
    const sFixedVector& firstNode = cVevarEscape::kRiver[0];
    boat.SetPosition(kFoundBoat, 0, 0);
    boat.TurnToFacePoint(firstNode);
    boat.SetColour(kPlayerBoatColour);
    boat.SetDamagePercent(3);
    boat.SetHealth(255);
    boat.SetTargetable(false);
    boat.SetDriveSpeed(MphToSpeed(70));
    playerBoat.vedezo.Assign(creation::CreatePedInVehicle(kVedezoPed, boat, 0, kFirstPlayer, kVedezoVariant));
    if (playerBoat.vedezo.IsValid()) SetProofsUpTo(playerBoat.vedezo, 8);
    player.AttachTo(boat, kRideOffset, 1);
    player.SetHeading(boat.GetHeading());
    player.SetAttachmentHeading(0);
    // The order counts: the old weapon leaves the slot, the boat weapon goes in, the slot is
    // selected and only then is the choice locked. RestorePlayer goes the other way and unlocks
    // before it selects.
    if (playerBoat.slot6Value != 0) player.RemoveWeapon(kBoatSlot);
    player.GiveWeapon(kBoatWeapon, -1, false);
    player.SelectWeaponSlot(kBoatSlot);
    player.SetWeaponSelectionLocked(true);
    player.SetPlayerFlagA(true);
    boat.SetSelfRighting(true);
    boat.SetRiderFallsOff(false);
    boat.BlockForces(kPlayerBoatBlockedForces);
    playerBoat.nodeIndex = 0;
    boat.TurnToFacePoint(firstNode);
    SetProofsUpTo(player, 6);
}

void cHES_C01B::BOATSCENE_StartPlayerBoat() { playerBoat.SetState(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST)); }
void cHES_C01B::BOATSCENE_End() { SetState(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE)); }

// --- the boat chase -----------------------------------------------------------------

void cHES_C01B::BOATCHASE() {
    Centred(kTextTitle);
    Objective(kTextBoatChase);
    Player().SetControlState(false, true);
    if (Player().GetWantedLevel() <= 4) Player().SetMaxWantedLevel(4);
    enemyGroup.Create();
    enemyGroup.SetIssuesTasks(false);
    SetProofsUpTo(Player(), 6);
    if (playerBoat.boat.IsValid()) playerBoat.boat.SetDriveSpeed(MphToSpeed(50));
    playerBoat.checkpointHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_CheckPoint));
    VevarBlipOn();
    // Zero means that no spawn is due. The times are cleared before the first BOATCHASE_Update, so
    // nothing appears until a checkpoint sets them.
    heliSpawnTime = 0;
    skiSpawnTime = 0;
    setPieces.bridgeCops.carModel.Request(kBridgeCopsModel);
    setPieces.boatModel.Request(kSetPieceBoatModel);
    setPieces.firstStage = 0;
    setPieces.bridgeFlag = 0;
    setPieces.secondGroupFlag = 0;
    setPieces.SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR));
    SetSoundManagerWord(kChaseAudio);
    boatCam.vehicle.Assign(playerBoat.boat);
    boatCam.UpdateBoatCamera(true, false);
    boatCam.SetState(MVK_SCRIPT_FN(cPlayerBoatCam::WAIT));
    // Set before the frame loop starts, so that leaving the chase by any state change, including a
    // death, gives back the camera, the sound setting and the player.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_CleanUp)));
    BOATCHASE_Update();
    WaitFrames(kDamageBarFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_CreateDamageBar)));
}

// Arms its next frame before doing anything else, so the early returns below cannot break the
// loop; the state change at the end of the chase drops the pending wait.
void cHES_C01B::BOATCHASE_Update() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_Update)));
    const auto now = static_cast<int32_t>(ScriptFrameCounter());
    // The time is cleared only when the helicopter was really created, so a failed spawn is tried
    // again on the next frame.
    if (heliSpawnTime != 0 && heliSpawnTime < now && heli.SpawnHeli(models[3], true, true)) heliSpawnTime = 0;
    if (skiSpawnTime == 0 || now < skiSpawnTime) return;
    const auto full = std::ranges::count_if(skis, [](const cEnemySki& ski) { return ski.ski.IsValid(); });
    // With fewer than two skis out, a new one is placed 35 to 65 units away; otherwise the range
    // is 30 to 60 units.
    const bool near = full < 2;
    for (cEnemySki& ski : skis) {
        if (ski.ski.IsValid()) continue;
        // If one slot cannot be filled, the next empty one is tried with a fresh random point in
        // the same frame. At most one ski is added per frame, and success alone moves the time on;
        // if all tries fail, the time stays in the past and the next frame tries again.
        if (SpawnSki(ski, near)) {
            skiSpawnTime = now + RandomInt(30, 60);
            return;
        }
    }
}

// Picks a random point to one side of the player's boat and creates a ski with its driver there,
// or leaves nothing behind and returns false. The angle lies 45 to 135 degrees off the bow, left
// or right, so the point is further to the side than ahead or behind.
bool cHES_C01B::SpawnSki(cEnemySki& ski, bool near) {
    int32_t low = near ? kSkiNearMin : kSkiFarMin;
    int32_t high = near ? kSkiNearMax : kSkiFarMax;
    const int32_t d = RandomIntSorted(low, high);
    int32_t a = RandomInt(8192, 24576);
    if (RandomInt(0, 2) != 0) a = -a;
    // Distance times sine can pass 32 bits, as 266240 * 4096 sits close to the limit, so the
    // product is taken in 64. Here s is the offset to the right and c the offset ahead. With a
    // distance of 200000 and an angle of 16384, s is 200000 and c is 0.
    const int32_t s = static_cast<int32_t>((static_cast<int64_t>(d) * FixedSin(a)) >> 12);
    const int32_t c = static_cast<int32_t>((static_cast<int64_t>(d) * FixedSin(a + 16384)) >> 12);
    // The same place in axes where ahead is -y and right is -x, as in the fallback of BoatFrame,
    // but with the sideways part halved: s = 200000 and c = 0 give (-100000, 0, 0). The ski's
    // station is thus on the side it came from, at half the width.
    ski.station = {(-s) >> 1, -c, 0};
    const Vehicle& boat = playerBoat.boat;
    if (!boat.IsValid()) return false;
    const sFixedVector p = boat.GetPosition();
    const sFixedVector f = BoatFrame(boat);
    // The right of a heading (x, y) is (y, -x). For a boat heading along (0, -4096) the point is
    // the boat's position plus (-s, -c).
    const sFixedVector point{p.x + ((s * f.y) >> 12) + ((c * f.x) >> 12), p.y - ((s * f.x) >> 12) + ((c * f.y) >> 12),
                             kSpawnZ};
    // Gives up before anything is created if the player could see the ski appear; the caller
    // retries with another point.
    if (IsPointVisible(point, kSpawnViewRadius, kFirstPlayer)) return false;
    ski.ski.Assign(creation::CreateVehicle(models[2], kFirstPlayer, 0, 0));
    if (ski.ski.IsValid()) ski.driver.Assign(creation::CreatePedInVehicle(kCrewPed, ski.ski, 0, kFirstPlayer, 0));
    // Driver and ski are needed together. A ski left without its driver would keep its slot taken
    // in BOATCHASE_Update, so both are removed, the driver first.
    if (!ski.ski.IsValid() || !ski.driver.IsValid()) {
        DeleteIfValid(ski.driver);
        DeleteIfValid(ski.ski);
        return false;
    }
    ski.ski.SetPosition(point, 1, 0);
    ski.ski.SetHeading(boat.GetHeading());
    ski.ski.SetTargetable(true);
    ski.ski.SetDamagePercent(200);
    ski.ski.SetHealth(RandomInt(100, 200));
    Ped& driver = ski.driver;
    driver.ClearEnemies();
    driver.SetDamageMultiplier(200);
    driver.SetHealth(RandomInt(100, 200));
    driver.SetTargetable(true);
    driver.GiveWeapon(8, -1, false);
    driver.SetWeaponSkill(kCraftAimSpread);
    driver.SetAccuracy(50);
    driver.SetDropsWeapon(false);
    driver.SetAccuracy(40);
    driver.SetBurstLength(1);
    driver.SetDriveBy(true, false);
    driver.SetEnemyFlag(kSkiEnemyFlag);
    driver.ForceTarget(boat);
    enemyGroup.AddMember(ski.ski);
    enemyGroup.AddMember(driver);
    MarkEnemy(ski.marker, ski.ski);
    ski.SetState(MVK_SCRIPT_FN(cEnemySki::ADVANCE));
    return true;
}

// Paces the chase by the node the player's boat has reached: the helicopter and skis from node 2,
// the gunboat in their place at 3, the helicopter back at 4, and the end after node 7. The other
// nodes change nothing.
void cHES_C01B::BOATCHASE_CheckPoint() {
    const int32_t node = playerBoat.nodeIndex;
    const auto now = static_cast<int32_t>(ScriptFrameCounter());
    if (node == 2) {
        SetProofsUpTo(Player(), 6);
        if (playerBoat.boat.IsValid()) playerBoat.boat.SetDriveSpeed(MphToSpeed(40));
        // If this is frame 1000, the helicopter is first tried at 1061, as its test wants the time
        // to be past, and a ski at 1090.
        heliSpawnTime = now + 60;
        skiSpawnTime = now + 90;
    } else if (node == 3) {
        if (heli.heli.IsValid()) {
            heli.stopFlag = 1;
            heli.SetState(MVK_SCRIPT_FN(cEnemyHeli::RETREAT));
        }
        if (!gunboat.boat.IsValid()) SpawnGunboat();
        // Stops new skis; those already out carry on.
        skiSpawnTime = 0;
    } else if (node == 4) {
        if (heli.heli.IsValid()) {
            // A helicopter that survived comes back with a new gunner, its health set to 100 and
            // its stop flag cleared. If it was lost or never spawned, node 4 does nothing.
            heli.ReplaceGunner();
            heli.heli.SetHealth(100);
            heli.stopFlag = 0;
            heli.finalFlag = 1;
            heli.SetState(MVK_SCRIPT_FN(cEnemyHeli::WAIT));
        }
    } else if (node > 7) {
        WaitFrames(kChaseEndFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_End)));
    }
}

// Creates the boat, its driver and two gunners, or nothing at all. The driver is seated, while the
// gunners stand attached to the deck at their offsets, so they have to be created as free peds.
bool cHES_C01B::SpawnGunboat() {
    cEnemySpeeder& g = gunboat;
    g.boat.Assign(creation::CreateVehicle(models[4], kFirstPlayer, 0, 0));
    if (g.boat.IsValid()) g.driver.Assign(creation::CreatePedInVehicle(kCrewPed, g.boat, 0, kFirstPlayer, 0));
    g.gunner1.Assign(creation::CreatePedDefault(kCrewPed, kFirstPlayer));
    g.gunner2.Assign(creation::CreatePedDefault(kCrewPed, kFirstPlayer));
    // A failure of any one removes whatever was made, the crew before the boat they belong to. The
    // caller ignores the result, so the chase then simply goes on without a gunboat.
    if (!g.boat.IsValid() || !g.driver.IsValid() || !g.gunner1.IsValid() || !g.gunner2.IsValid()) {
        DeleteIfValid(g.gunner2);
        DeleteIfValid(g.gunner1);
        DeleteIfValid(g.driver);
        DeleteIfValid(g.boat);
        return false;
    }
    g.boat.SetPosition(kGunboatStart, 1, 0);
    g.boat.TurnToFacePoint(kGunboatFacing);
    g.boat.SetTargetable(true);
    g.boat.SetDamagePercent(5);
    g.driver.ClearEnemies();
    g.driver.SetTargetable(true);
    // The pairs hold pointers, so the loop works on the gunboat's own handles and not on copies of
    // them.
    for (auto [gunner, offset] : {std::pair{&g.gunner1, kGunnerOffset1}, std::pair{&g.gunner2, kGunnerOffset2}}) {
        gunner->AttachTo(g.boat, offset, 0);
        enemyGroup.AddMember(*gunner);
        gunner->GiveWeapon(8, -1, false);
        gunner->SetWeaponSkill(kCraftAimSpread);
        gunner->SetBurstLength(1);
        gunner->SetAccuracy(50);
        gunner->SetEnemyFlag(kGunnerEnemyFlag);
        gunner->SetDropsWeapon(false);
        gunner->SetCashDrop(0);
        gunner->SetProofs(true, false, false, false, false, true, false, false, false);
        gunner->ClearEnemies();
        gunner->SetIdle(0, false);
    }
    enemyGroup.AddMember(g.boat);
    enemyGroup.AddMember(g.driver);
    MarkEnemy(g.marker, g.boat);
    g.boat.SetDriveSpeed(MphToSpeed(45));
    g.nodeIndex = 1;
    g.SetState(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST));
    return true;
}

void cHES_C01B::BOATCHASE_CreateDamageBar() {
    playerBoat.damageBar.Create(MissionHudLeftX(), 200, 13, 12, 255, 118);
    playerBoat.damageBar.SetValue(0, false);
}

void cHES_C01B::BOATCHASE_CleanUp() {
    boatCam.ClearCallbacks();
    boatCam.vehicle.Reset();
    EndScriptCameraShot(FirstPlayer(), 1, 1);
    SetSoundManagerWord(0);
    RestorePlayer();
}

void cHES_C01B::BOATCHASE_End() {
    // The models of both boats, the skis, the helicopter and the gunboat are done with, as later
    // states create nothing from them. The sixth, models[5], must stay: JETTYSCENE makes the first
    // parked car from it.
    for (size_t i = 0; i < 5; ++i) models[i].Release();
    SetState(MVK_SCRIPT_FN(cHES_C01B::JETTYSCENE));
}

// --- the jetty ----------------------------------------------------------------------

void cHES_C01B::JETTYSCENE() {
    jettyVehicles[0].Assign(creation::CreateVehicle(models[5], kFirstPlayer, 0, 0));
    for (size_t i = 1; i < jettyVehicles.size(); ++i) {
        jettyVehicles[i].Assign(creation::SpawnVehicleForPlayer(1, kFirstPlayer, Vehicle()));
    }
    for (size_t i = 0; i < jettyVehicles.size(); ++i) {
        if (!jettyVehicles[i].IsValid()) continue;
        jettyVehicles[i].SetPosition(kJettyRows[i].point, 1, 0);
        jettyVehicles[i].SetHeading(kJettyRows[i].heading);
    }
    if (IsAlive(heli.heli)) heli.SetState(MVK_SCRIPT_FN(cEnemyHeli::FINALATTACK));
    SetPlayerByteE(kFirstPlayer, 100);
    Player().SetControlState(false, true);
    if (Player().GetWantedLevel() <= 4) Player().SetWantedLevel(4, false, true, true);
    playerBoat.damageBar.Destroy();
    jettyScene.Start(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::JETTYSCENE_PlayerRun)),
                     MakeCallback(MVK_SCRIPT_FN(cHES_C01B::JETTYSCENE_VedezoRun)),
                     MakeCallback(MVK_SCRIPT_FN(cHES_C01B::JETTYSCENE_Done)));
}

// Ends the river chase for good. The boat's states are stopped, the player is freed from the boat
// before it is deleted, and set pieces, skis and gunboat follow, so that the scene's run starts
// without them. The helicopter is left out, as JETTYSCENE has sent it on its final attack.
void cHES_C01B::JETTYSCENE_PlayerRun() {
    playerBoat.ClearCallbacks();
    playerBoat.damageBar.Destroy();
    RestorePlayer();
    DeleteIfValid(playerBoat.vedezo);
    DeleteIfValid(playerBoat.boat);
    setPieces.Remove();
    for (cEnemySki& ski : skis) {
        if (ski.ski.IsValid()) ski.DeleteSki();
    }
    if (gunboat.boat.IsValid()) {
        // The gunboat's own states are stopped first, so its report handle is fired by hand. The
        // crew leave the enemy group before they are deleted, and the boat goes last.
        gunboat.ClearCallbacks();
        gunboat.reportHandle.Fire();
        ClearIfValid(gunboat.marker);
        for (Ped* ped : {&gunboat.driver, &gunboat.gunner1, &gunboat.gunner2}) LeaveGroupAndDelete(*ped);
        gunboat.boat.Delete(0);
    }
    jettyScene.PlayerRun();
}

void cHES_C01B::JETTYSCENE_VedezoRun() {
    // This is a new Vedezo, who from here on follows the player as a buddy; the one who steered
    // the boat was deleted in JETTYSCENE_PlayerRun.
    buddy.Create(kVedezoPed, kBuddyStart, kBuddyHeading);
    buddy.Reset(1);
    jettyScene.VedezoRun(buddy.actor.ped);
}

void cHES_C01B::JETTYSCENE_Done() { SetState(MVK_SCRIPT_FN(cHES_C01B::SETUPCARCHASE)); }

// --- the car chase ------------------------------------------------------------------

void cHES_C01B::SETUPCARCHASE() {
    const Ped vedezo = buddy.actor.ped;
    // If the scene ended before he had run far enough, he is put at the point he should have
    // reached. His tasks are dropped first, or he would go on with the old run from the new place.
    if (vedezo.IsValid() && vedezo.GetPosition().x >= kVedezoJettyMaxX) {
        vedezo.AbortTasks();
        vedezo.SetPosition(kVedezoJettyPoint);
        vedezo.SetHeading(kVedezoJettyHeading);
    }
    buddy.SetLeader(Player());
    buddy.Reset(0);
    buddy.blipType = kVedezoMarkerColour;
    buddy.blipScale = kBuddyBlipScale;
    if (buddy.actor.blip.IsValid()) {
        ConfigureMarker(buddy.actor.blip, kVedezoMarkerColour, 0, kBuddyBlipScale, 0);
        buddy.actor.blip.SetDisplayOption(static_cast<uint8_t>(buddy.blipFlash));
    }
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    buddy.flags |= cSuperAIBuddy::kNoBlipInCar;
    buddy.actor.ped.SetMaxGait(kSprintGait);
    SetState(MVK_SCRIPT_FN(cHES_C01B::CARCHASE));
}

// Entered again each time Vedezo falls behind or catches up, and the buddy's leftBehind flag picks
// the version. Apart, the objective is to fetch him, Vevar's marker is off and too great a
// distance fails the mission; together, the chase is on.
void cHES_C01B::CARCHASE() {
    const bool leftBehind = buddy.leftBehind != 0;
    if (leftBehind) {
        Objective(kTextVedezoBehind);
        ClearVevarBlip();
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_VedezoJoined));
        Player().OnFarFromEntity(buddy.actor.ped, kLostDistance,
                                 MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_VedezoLost)));
    } else {
        Objective(kTextChaseVevar);
        VevarBlipOn();
        buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_VedezoLeftBehind));
    }
    jettyArea.SetCentreRadius(kJettyCentre, kJettyRadius);
    Player().OnLeaveArea(jettyArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_LeftJetty)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_Respray)));
    buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_VedezoDead));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_CleanUp)));
    // While Vedezo is behind, Vevar's arrival is not looked at. It is not missed, because the
    // state is entered again when he rejoins and the test below reads the index afresh.
    if (leftBehind) return;
    // The arrival test comes last, after the state's own subscriptions: a
    // test that moves on to GOTOHENG at once then leaves nothing of this
    // state armed in that one. An escape that ended on the river, its boat
    // lost, will never arrive: Vevar is taken as there, and the showdown
    // makes its own Vevar.
    if (vevarEscape.index >= cVevarEscape::kCarPoints || vevarEscape.EndedShort()) {
        CARCHASE_VevarAtHengs();
    } else {
        vevarEscape.arrivalHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_VevarAtHengs));
    }
}

void cHES_C01B::CARCHASE_VedezoJoined() { SetState(MVK_SCRIPT_FN(cHES_C01B::CARCHASE)); }
void cHES_C01B::CARCHASE_VedezoLeftBehind() { SetState(MVK_SCRIPT_FN(cHES_C01B::CARCHASE)); }
void cHES_C01B::CARCHASE_VedezoLost() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZOLOST)); }
void cHES_C01B::CARCHASE_Respray() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_RESPRAY)); }
void cHES_C01B::CARCHASE_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD)); }

// The player may already be at the place when Vevar gets there, so his position is tested before
// waiting for him to enter.
void cHES_C01B::CARCHASE_VevarAtHengs() {
    hengsArea.SetCentreRadius(kHengsPlace, kHengsRadius);
    if (PlayerInside(hengsArea)) {
        Player().SetControlState(false, false);
        SetState(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG));
    } else {
        Player().OnEnterArea(hengsArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::CARCHASE_NearEnd)));
    }
}

void cHES_C01B::CARCHASE_NearEnd() {
    Player().SetControlState(false, false);
    SetState(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG));
}

void cHES_C01B::CARCHASE_LeftJetty() {
    Player().SetControlState(false, false);
    ReleaseJettyVehicles();
}

void cHES_C01B::CARCHASE_CleanUp() { ClearVevarBlip(); }

// --- the drive to Vuze's place ------------------------------------------------------

void cHES_C01B::GOTOHENG() {
    if (buddy.leftBehind != 0) {
        Objective(kTextVedezoBehind);
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_VedezoJoined));
        Player().OnFarFromEntity(buddy.actor.ped, kLostDistance,
                                 MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_VedezoLost)));
    } else {
        Objective(kTextGoToHengs);
        objectiveMarker = CreateMarkerAtPosition(kHengsPlace, 1, 1);
        objectiveMarker.SetRadius(kHengsMarkerRadius);
        SetGpsRouteToLocation(kHengsPlace, true, kTextHengsRoute, 7, objectiveMarker);
        buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_VedezoLeftBehind));
        if (PlayerInside(objectiveMarker)) {
            // What follows is then armed in HENGSCENE.
            SetState(MVK_SCRIPT_FN(cHES_C01B::HENGSCENE));
        } else {
            Player().OnEnterArea(objectiveMarker, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_PlayerAtHengs)));
        }
    }
    Player().OnLeaveArea(jettyArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_LeftJetty)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_Respray)));
    buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_VedezoDead));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG_CleanUp)));
}

void cHES_C01B::GOTOHENG_VedezoJoined() { SetState(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG)); }
void cHES_C01B::GOTOHENG_VedezoLeftBehind() { SetState(MVK_SCRIPT_FN(cHES_C01B::GOTOHENG)); }
void cHES_C01B::GOTOHENG_VedezoLost() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZOLOST)); }
void cHES_C01B::GOTOHENG_PlayerAtHengs() { SetState(MVK_SCRIPT_FN(cHES_C01B::HENGSCENE)); }
void cHES_C01B::GOTOHENG_LeftJetty() { ReleaseJettyVehicles(); }
void cHES_C01B::GOTOHENG_Respray() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_RESPRAY)); }
void cHES_C01B::GOTOHENG_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD)); }

void cHES_C01B::GOTOHENG_CleanUp() {
    ClearGpsRoute(true);
    ClearIfValid(objectiveMarker);
}

// --- Vuze's place -------------------------------------------------------------------

void cHES_C01B::HENGSCENE() {
    TakePlayerControl(1, 0);
    FadeOut(FirstPlayer(), kFadeFrames, sCallbackHandle{}, true, false);
    Player().SetCollisionMode(1);
    if (Player().GetVehicle().IsValid()) {
        Player().ExitVehicle(false, false, 1);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::HENGSCENEN_PlayerExitsVehicle)));
    } else {
        Player().GoToOnFoot(kShowdownWalk, kWalkFlags);
    }
    buddy.Reset(1);
    const Ped vedezo = buddy.actor.ped;
    if (vedezo.IsValid()) {
        vedezo.SetCollisionMode(1);
        vedezo.GoToOnFoot(kShowdownWalk, kWalkFlags);
    }
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::HENGSCENE_StartScene)));
}

void cHES_C01B::HENGSCENEN_PlayerExitsVehicle() { Player().GoToOnFoot(kShowdownWalk, kWalkFlags); }

void cHES_C01B::HENGSCENE_StartScene() {
    // Handles and walked-in flags are set before Begin is entered, so the scene starts with both
    // ends of its reporting in place and nothing left from before.
    hengScene.doneHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::HENGSCENE_Done));
    hengScene.setupHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::HENGSCENE_Setup));
    hengScene.playerWalkedIn = 0;
    hengScene.vedezoWalkedIn = 0;
    hengScene.SetState(MVK_SCRIPT_FN(cMidtro6::Begin));
}

// Clears the stage while the scene runs: the buddy and the escape are taken down, cops and
// vehicles are swept away, the world is switched to its showdown setting, and the player is placed
// with his collision mode back at 0.
void cHES_C01B::HENGSCENE_Setup() {
    if (buddy.actor.ped.IsValid()) {
        // The buddy's callbacks go before the ped does, so that removing him does not count as
        // Vedezo's death and fail the mission.
        buddy.ClearCallbacks();
        buddy.actor.ped.Delete(0);
        buddy.actor.DeleteEntities();
        if (buddy.leader.IsValid()) buddy.leader.Reset();
        if (buddy.group.IsValid()) buddy.group.Reset();
        buddy.SetBlip(0, 0, 1);
    }
    vevarEscape.EndEscape(true);
    Area place;
    place.SetCentreRadius(kArenaCentre, kPlaceClearRadius);
    // Each pass deletes the cop it found, so the search ends when none is left. The limit of 100
    // stops the loop from hanging if a deleted cop should be found again. His car is read before
    // he is deleted, since afterwards he could not be asked for it.
    for (int32_t i = 0; i < kPlaceSweepLimit; ++i) {
        Ped cop = search::FindCopInLocation(place, false, false, true, true);
        if (!cop.IsValid()) break;
        Vehicle car = cop.GetVehicle();
        cop.Delete(0);
        if (car.IsValid()) car.Delete(0);
    }
    for (int32_t i = 0; i < kPlaceSweepLimit; ++i) {
        Vehicle vehicle = search::FindVehicleInLocation(place, false, false);
        if (!vehicle.IsValid()) break;
        vehicle.Delete(0);
    }
    place.Clear(true, true, false, false, false);
    place.Clear();
    // The object group and the locked clock outlast this state. OUTRO_Done puts both back after a
    // win and FAILED_CleanUp after a loss.
    SetObjectGroupState(kObjectGroup, 1);
    LockClockToHour(1);
    Player().SetControlState(false, true);
    Player().WarpOutOfVehicleTo(kShowdownSpot, 1, 1);
    Player().SetHeading(kShowdownHeading);
    Player().SetCollisionMode(0);
}

void cHES_C01B::HENGSCENE_Done() { SetState(MVK_SCRIPT_FN(cHES_C01B::SHOWDOWN)); }

// --- the showdown -------------------------------------------------------------------

void cHES_C01B::SHOWDOWN() {
    Centred(kTextShowdownTitle);
    Objective(kTextKillVevar);
    Player().SetCameraSwitchEnabled(false);
    Player().SetPosition(kShowdownSpot);
    Player().SetHeading(kShowdownHeading);
    showdownPickup.Assign(creation::CreatePickup(1, kPickupPoint, 0, -1, 0));
    vuzeBody.Assign(creation::CreatePed(kVedezoPed, kVuzeVariant, kFirstPlayer));
    if (vuzeBody.IsValid()) {
        vuzeBody.SetAltAnimations(true);
        vuzeBody.SetPosition(kVuzeBody);
        vuzeBody.SetHeading(kVuzeHeading);
        vuzeBody.SetCashDrop(0);
        // Killed as soon as he is placed: he is there only as a body on the ground.
        vuzeBody.Kill(true);
    }
    Player().SetControlState(false, true);
    Area arena;
    arena.SetCentreRadius(kArenaCentre, kArenaClearRadius);
    arena.Clear(true, true, false, false, false);
    arena.Clear();

    Ped& vevar = sdVevar.vevar;
    vevar.Assign(creation::CreatePed(kVedezoPed, kVevarVariant, kFirstPlayer));
    if (vevar.IsValid()) {
        vevar.SetPosition(kSdVevarStart);
        vevar.SetHeading(0);
        vevar.SetAltAnimations(true);
        vevar.SetCashDrop(0);
        vevar.SetDropsWeapon(false);
        vevar.SetDamagedBy(1);
        vevar.SetDamageMultiplier(50);
        vevar.SetTargetPriority(0);
        vevar.SetTargetable(true);
        vevar.GiveWeapon(3, -1, false);
        vevar.SetAccuracy(100);
        vevar.SetBurstLength(1);
        sdVevar.marker = CreateMarkerOnEntity(vevar, kMarkerKind, 1);
    }
    sdVevar.deadHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::SHOWDOWN_VevarDead));
    sdVevar.SetState(MVK_SCRIPT_FN(cSdVevar::WAIT));
    cameraAngle = 0;

    // Must come after Vevar has been created above, or Vedezo would be given an empty target.
    sdVedezo.target.Assign(vevar);
    sdVedezo.ringIndex = 1;
    Ped& vedezo = sdVedezo.vedezo;
    vedezo.Assign(creation::CreatePed(kVedezoPed, kVedezoVariant, kFirstPlayer));
    if (vedezo.IsValid()) {
        vedezo.SetPosition(kSdVedezoStart);
        vedezo.TurnToFacePoint(kArenaCentre);
        vedezo.SetAltAnimations(true);
        vedezo.SetCashDrop(0);
        vedezo.SetTargetable(false);
        SetProofsUpTo(vedezo, 8);
        sdVedezo.marker = CreateMarkerOnEntity(vedezo, kMarkerKind, 1);
        ConfigureMarker(sdVedezo.marker, kVedezoMarkerColour, 0, kBuddyBlipScale, 0);
    }
    sdVedezo.SetState(MVK_SCRIPT_FN(cSdVedezo::WAIT));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01B::SHOWDOWN_CleanUp)));
    SHOWDOWN_Update();
}

// Keeps the camera on a ring about the arena's centre and turns it after the player every frame.
// The angle is eased by StepCameraAngle and not set outright, so a dash across the middle does not
// flip the view.
void cHES_C01B::SHOWDOWN_Update() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::SHOWDOWN_Update)));
    const sFixedVector at = Player().GetPosition();
    const int32_t across = at.x - kArenaCentre.x;
    const int32_t down = kArenaCentre.y - at.y;
    cameraAngle = StepCameraAngle(cameraAngle, FixedAtan2(across, down));
    const int32_t sine = FixedSin(cameraAngle);
    const int32_t cosine = FixedSin(cameraAngle + 16384);
    // Sine and cosine run to 4096, hence the shift: at a sine of 4096 the camera stands the full
    // kCameraRadius from the centre along x.
    const sFixedVector camera{kArenaCentre.x + ((sine * kCameraRadius) >> 12),
                              kArenaCentre.y + ((cosine * kCameraRadius) >> 12), kCameraHeight};
    // The camera looks at a point eight units from the centre on its own side, not at the centre
    // itself: at a sine of 4096 the offset is 8 * 4096 = 32768.
    const sFixedVector lookAt{kArenaCentre.x + 8 * sine, kArenaCentre.y + 8 * cosine, 0};
    SetStaticCamera(FirstPlayer(), camera, lookAt, 0, 0);
}

void cHES_C01B::SHOWDOWN_VevarDead() {
    // The state goes on during this pause, so the camera keeps following and the player can still
    // die and fail.
    WaitFrames(kVevarDeadFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::SHOWDOWN_EndDelay)));
}

void cHES_C01B::SHOWDOWN_EndDelay() { SetState(MVK_SCRIPT_FN(cHES_C01B::OUTRO)); }
void cHES_C01B::SHOWDOWN_CleanUp() { Player().SetCameraSwitchEnabled(true); }

void cHES_C01B::OUTRO() {
    outro.setupHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::OUTRO_Setup));
    outro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01B::OUTRO_Done));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

// Clears the fighters away for the outro. Each one's callbacks are cleared before he is deleted,
// so that taking Vevar away does not set off the showdown's own handles, and Vedezo lets go of his
// target before Vevar is removed.
void cHES_C01B::OUTRO_Setup() {
    if (sdVedezo.vedezo.IsValid()) {
        sdVedezo.ClearCallbacks();
        if (sdVedezo.target.IsValid()) sdVedezo.target.Reset();
        ClearIfValid(sdVedezo.marker);
        sdVedezo.vedezo.Delete(0);
    }
    if (sdVevar.vevar.IsValid()) {
        sdVevar.ClearCallbacks();
        ClearIfValid(sdVevar.marker);
        sdVevar.vevar.Delete(0);
    }
    DeleteIfValid(vuzeBody);
}

void cHES_C01B::OUTRO_Done() {
    Player().SetPosition(kOutroEnd);
    Player().SetHeading(kOutroHeading);
    SetObjectGroupState(kObjectGroup, 0);
    RestoreClockSpeed();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::OUTRO_Passed)));
}

void cHES_C01B::OUTRO_Passed() {
    // All callbacks are dropped before the result is given, so no late event can start another
    // state while the mission ends. The fail paths keep the same order.
    ClearCallbacks();
    Report(true, 4, 0);
}

// --- fails --------------------------------------------------------------------------

void cHES_C01B::GLOBAL_PlayerDead() { SetState(MVK_SCRIPT_FN(cHES_C01B::MISSION_FAILED)); }
void cHES_C01B::GLOBAL_PlayerBusted() { SetState(MVK_SCRIPT_FN(cHES_C01B::MISSION_FAILED)); }

// Reached by death or arrest, this shows the message once, waits and goes on to the clean-up, by
// way of a fade in replay mode. It may be entered more than once, and mFailStart holds the frame
// of the first time.
void cHES_C01B::MISSION_FAILED() {
    if (mReported != 0) return;
    const auto now = static_cast<int32_t>(ScriptFrameCounter());
    const int32_t wait = IsReplayMode() ? kReplayWaitFrames : kFailWaitFrames;
    const sScriptFn<cHES_C01B> next =
        IsReplayMode() ? MVK_SCRIPT_FN(cHES_C01B::FAILED_OnReplay) : MVK_SCRIPT_FN(cHES_C01B::FAILED_CleanUp);
    if (mFailStart == 0) {
        // Zero is kept to mean that no fail has begun, so a fail on frame 0 is stored as 1.
        mFailStart = std::max(now, 1);
        // A death between the boat scene's boarding and the chase, whose
        // leave handle gives the player back, would leave him tied to the
        // boat: the respawn would never come.
        RestorePlayer();
        ShowBigMessage(kBigMessage, 0, 3, 90, true, true, false);
        WaitFrames(wait, MakeCallback(next));
        return;
    }
    // Entered again during the wait, which the state change killed: the
    // rest of it is waited, with no second message.
    WaitFrames(std::max(wait - (now - mFailStart), 1), MakeCallback(next));
}

void cHES_C01B::FAILED_OnReplay() {
    if (IsFadedOut(FirstPlayer(), true, false)) {
        FAILED_CleanUp();
        return;
    }
    FadeOut(FirstPlayer(), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01B::FAILED_CleanUp)), true, true);
}

void cHES_C01B::FAILED_CleanUp() {
    ClearCallbacks();
    if (mReported != 0) return;
    // Done whether or not the showdown had been reached; before it, this only sets the normal
    // state again.
    SetObjectGroupState(kObjectGroup, 0);
    RestoreClockSpeed();
    Report(false, 4, 0);
}

// Reports at once, as do the respray and lost fails below. The states that lead to them come
// before HENGSCENE_Setup, so there is no object group or clock to put back.
void cHES_C01B::FAILED_BOATDEAD() {
    ClearCallbacks();
    Report(false, 3, kTextBoatDead);
}

void cHES_C01B::FAILED_RESPRAY() {
    ClearCallbacks();
    Report(false, 3, kTextRespray);
}

void cHES_C01B::FAILED_VEDEZOLOST() {
    ClearCallbacks();
    Report(false, 3, kTextVedezoLost);
}

// Vedezo's death fades out before the fail is reported, so the camera is handed back unseen. If
// the screen is dark already, no second fade is asked for, and the state moves straight on.
void cHES_C01B::FAILED_VEDEZODEAD() {
    if (IsFadedOut(FirstPlayer(), true, false)) {
        SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD_FadedOut));
        return;
    }
    FadeOut(FirstPlayer(), kFadeFrames,
            MakeCallback(MVK_SCRIPT_FN(cHES_C01B::SetStateToFAILED_VEDEZODEAD_FadedOut)), true, true);
}

void cHES_C01B::SetStateToFAILED_VEDEZODEAD_FadedOut() {
    SetState(MVK_SCRIPT_FN(cHES_C01B::FAILED_VEDEZODEAD_FadedOut));
}

void cHES_C01B::FAILED_VEDEZODEAD_FadedOut() {
    ClearCallbacks();
    if (mReported != 0) return;
    EndScriptCameraShot(FirstPlayer(), 0, 1);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    // The fade-in is started just before the report, so the player is not left with a dark screen
    // once the mission has ended.
    if (IsFadedOut(FirstPlayer(), true, false)) FadeIn(FirstPlayer(), kFadeFrames, sCallbackHandle{}, true, true);
    Report(false, 3, kTextVedezoDead);
}

namespace {
// Ties the module to Start as the mission's entry point. It has static storage because
// RegisterHesC01BModule hands it on and returns.
cScriptModule<cHES_C01B, &cHES_C01B::Start> gModule("CHES_C01B");
}  // namespace

void RegisterHesC01BModule() { RegisterOverlayModule(kPartTwoDescriptor, gModule); }

}  // namespace hesc01
