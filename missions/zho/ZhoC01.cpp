/*
 * Runs the mission as a chain of states, where a step starts a scene, fight, lift ride or wait and
 * hands it a callback that enters the next step. Most Set_ methods just turn such a callback into
 * a SetState call. The three buildings repeat one cycle of fight, ride up, two helicopter hits and
 * ride down, sharing hitsLeft, the helicopter, the roof camera, the safe spot and the saved
 * weapon. Models are requested before the intro, since the helicopters created later rely on them.
 * Death, arrest and a quit gate game lead to Failed, which shares MissionCleanup with Passed.
 */
#include "missions/zho/ZhoC01.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

namespace zhoc01 {

namespace {

constexpr const char* kTextTable = "ZHO_C01";
// Objective and Centred both show their text for this many frames.
constexpr int32_t kTextFrames = 210;
constexpr int32_t kStartFrames = 30;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kAfterGameFrames = 10;
constexpr int32_t kPauseA = 40;
constexpr int32_t kPauseB = 40;
constexpr int32_t kPauseC = 20;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kLockOnCount = 5;

constexpr int32_t kStartWeaponType = 15;
constexpr int32_t kStartWeaponAmount = 90;
constexpr int32_t kStartWeaponHeading = 180;
// Same type number as kArmourType, but the start armour is created with an amount of 200, while
// the refills pass 0.
constexpr int32_t kStartArmourType = 2;
constexpr int32_t kStartArmourAmount = 200;
constexpr int32_t kHealthType = 1;
constexpr int32_t kArmourType = 2;
// The type of pickup laid on the roof, not the weapon it gives: AmmoCheck recognises the weapon by
// kRoofAmmoWeapon, which is 17, in slot 6.
constexpr int32_t kRoofAmmoType = 19;
constexpr int32_t kRoofAmmoAmount = 5;

constexpr uint16_t kTextOnSite = 1330;
constexpr uint16_t kTextTakeCover = 1331;
constexpr uint16_t kTextGoOnSite = 1332;
constexpr uint16_t kTextShootHeli = 1333;
constexpr uint16_t kTextUpA = 1334;
constexpr uint16_t kTextDown = 1335;
constexpr uint16_t kTextKillA = 1338;
constexpr uint16_t kTextKillB = 1339;
constexpr uint16_t kTextKillC = 1340;
constexpr uint16_t kTextUpB = 1343;
constexpr uint16_t kTextUpC = 1344;
constexpr uint16_t kTextHeliDown = 1346;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

// Guards Remove, since the refill and roof ammo handles may be empty: MissionCleanup can run
// before a single refill has been created.
void RemoveIfThere(Pickup& pickup) {
    if (pickup.IsValid()) pickup.Remove();
}

}  // namespace

cZHO_C01::~cZHO_C01() = default;

// --- start-up ----------------------------------------------------------------------

void cZHO_C01::StartUp() {
    // The mission's entry point, named in gModule. It prepares the player and the start weapon,
    // then leaves the rest to the state chain after 30 frames.
    LoadMissionText(kTextTable);
    SetPlayerByteE(0, 0);
    if (HasContextHelp()) ContextHelp().SetHold(true);
    startWeapon = creation::CreatePickup(kStartWeaponType, kStartWeapon, kStartWeaponAmount, -1, 0);
    if (startWeapon.IsValid()) startWeapon.CreateContainer(kStartWeaponHeading);
    Player().SetHeading(180);
    // A local area serves here because it is tested once, on the spot. Only a player standing
    // outside it is made to walk to the point.
    Area walkIn;
    walkIn.SetCentreRadius(kWalkInPoint, kWalkInRadius);
    if (!walkIn.ContainsEntity(Player().GetEntity(), kInsideTolerance)) {
        Player().GoToOnFoot(kWalkInPoint, 0);
        Player().SetForceWalk(true);
    }
    // The arguments go in a fixed order: dead, busted, failed, mini-game failed, passed. Swapping
    // two of them would still compile if they share a type, but would name the wrong path.
    NameEndPaths(MVK_SCRIPT_FN(cZHO_C01::PlayerDead), MVK_SCRIPT_FN(cZHO_C01::PlayerBusted),
                 MVK_SCRIPT_FN(cZHO_C01::Failed), MVK_SCRIPT_FN(cZHO_C01::MiniGame_Failed),
                 MVK_SCRIPT_FN(cZHO_C01::Passed));
    WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_WaitTillFadeIn)));
}

void cZHO_C01::OnEnterState() {
    // The death and arrest callbacks are registered from this hook rather than once in StartUp, so
    // that states entered after a ClearCallbacks still have them. Nothing is registered while the
    // player is not in play.
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::PlayerBusted)));
}

void cZHO_C01::Set_WaitTillFadeIn() { SetState(MVK_SCRIPT_FN(cZHO_C01::WaitTillFadeIn)); }

void cZHO_C01::WaitTillFadeIn() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_Start_IntroMiniGame));
    // With the screen already visible there is no fade to call back, so the next state is entered
    // directly; otherwise the chain would stop here.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeInFrames, next, false, true);
    } else {
        Set_Start_IntroMiniGame();
    }
}

void cZHO_C01::Set_Start_IntroMiniGame() { SetState(MVK_SCRIPT_FN(cZHO_C01::Start_IntroMiniGame)); }

void cZHO_C01::Start_IntroMiniGame() {
    Player().StartLotechGateSmashGame(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_End_IntroMiniGame)));
}

void cZHO_C01::Set_End_IntroMiniGame() { SetState(MVK_SCRIPT_FN(cZHO_C01::End_IntroMiniGame)); }

// Only a quit ends the mission here: a game lost still opens the gate.
void cZHO_C01::End_IntroMiniGame() {
    // The quit flag is read before EndPdaMiniGame, so the choice below does not depend on what
    // ending the game does to it.
    const bool quit = IsMiniGameQuit();
    HUDText::ClearHelp();
    EndPdaMiniGame();
    WaitFrames(kAfterGameFrames, MakeCallback(quit ? MVK_SCRIPT_FN(cZHO_C01::Set_MiniGame_Failed)
                                                   : MVK_SCRIPT_FN(cZHO_C01::Set_Init_AfterMiniGame)));
}

void cZHO_C01::Set_MiniGame_Failed() { SetState(MVK_SCRIPT_FN(cZHO_C01::MiniGame_Failed)); }

void cZHO_C01::MiniGame_Failed() { SetState(MVK_SCRIPT_FN(cZHO_C01::Failed)); }

void cZHO_C01::Set_Init_AfterMiniGame() { SetState(MVK_SCRIPT_FN(cZHO_C01::Init_AfterMiniGame)); }

void cZHO_C01::Init_AfterMiniGame() {
    // Gives AmmoCheck a valid spot from the start; ReachRoof replaces it with the row of the roof
    // just reached.
    roofAmmoPosition = kRoofs[kBuildingA].ammo;
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    Player().SetMaxWantedLevel(0);
    carModel.Request(kCarModel);
    heliModel.Request(kHeliModel);
    // The fights get a pointer to this object's request and not a request of their own, so
    // carModel has to stay in place while they use it.
    fights.carModel = &carModel;
    // The intro waits for both requests above, because IntroSetup creates the helicopter from
    // heliModel.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_StartIntroCut)));
}

void cZHO_C01::Set_StartIntroCut() { SetState(MVK_SCRIPT_FN(cZHO_C01::StartIntroCut)); }

// A weather of 1 or 0 is set again at once; any other is left to turn to
// 0.
void cZHO_C01::StartIntroCut() {
    ClearCallbacks();
    const int32_t rate = GetClockSpeed();
    if (rate == 1 || rate == 0) {
        SetClockSpeed(rate, true);
    } else {
        SetClockSpeed(0, false);
    }
    // The first callback fills the scene, the second carries the mission on once the scene is
    // over.
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::IntroSetup)),
                MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_BeginMission)));
}

void cZHO_C01::IntroSetup() {
    Player().SetPercentParam(1);
    startArmour = creation::CreatePickup(kStartArmourType, kStartArmour, kStartArmourAmount, -1, 0);
    helicopter.Create(heliModel, kHeliIntroPlace, 0, false);
    fights.SetUpIntro();
    // Lift and row are paired by index, so kLifts must keep the order of kBuildingA, kBuildingB
    // and kBuildingC, which RideLift uses to pick a lift.
    for (size_t i = 0; i < lifts.size(); ++i) lifts[i].Setup(kLifts[i]);
}

void cZHO_C01::Set_BeginMission() { SetState(MVK_SCRIPT_FN(cZHO_C01::BeginMission)); }

void cZHO_C01::BeginMission() { SetState(MVK_SCRIPT_FN(cZHO_C01::GoToConstructionSite)); }

void cZHO_C01::GoToConstructionSite() {
    RequestSiteGate(kGateClosed);
    Centred(kTextOnSite);
    Objective(kTextGoOnSite);
    siteBlip.Clear();
    siteBlip = CreateMarkerAtPosition(kSiteBlip, 1, 1);
    ConfigureMarker(siteBlip, 7, 1, 4096, 0);
    // Unlike the walk-in area in StartUp, this one is a member: it has to outlive this method
    // until the player steps inside.
    siteArea.SetCentreSize(kSiteCentre, kSiteHalf);
    siteArea.SetDisplayFlag(0);
    Player().OnEnterArea(siteArea, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_MidtroCutscene)));
}

// Does real work before changing state: the ground crew stands down and the blip and trigger area
// go, so walking about the site cannot set off the scene a second time.
void cZHO_C01::Set_MidtroCutscene() {
    fights.StandDown();
    siteBlip.Clear();
    siteArea.Clear();
    SetState(MVK_SCRIPT_FN(cZHO_C01::MidtroCutscene));
}

void cZHO_C01::MidtroCutscene() {
    midtro.heliModel.Release();
    // The scene holds its own request for the model the mission already has, found through the
    // index of heliModel. Any request left in it is released first.
    midtro.heliModel.Request(heliModel.GetIndex());
    // The two handles split the change of scenery: MidtroCut_Cleanup clears away the intro's gang,
    // squads and helicopter, and MidtroCut_SetupAfter creates the helicopter anew at its place for
    // the first fight.
    midtro.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::MidtroCut_SetupAfter));
    midtro.setupHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::MidtroCut_Cleanup));
    midtro.SetState(MVK_SCRIPT_FN(cNewMidtroCutscene::Begin));
}

void cZHO_C01::MidtroCut_Cleanup() {
    fights.cover.Finish();
    fights.gang.Reset();
    fights.EmptySquads(true);
    helicopter.Cleanup();
}

void cZHO_C01::MidtroCut_SetupAfter() {
    Centred(kTextTakeCover);
    helicopter.Create(heliModel, kHeliAfterMidtro, 0, false);
    RefreshRefillPickups(true);
    // The wave letters run one ahead of the pauses: pause A leads to wave B, pause B to wave C and
    // pause C to wave D. Each wave is set up first and set off after the pause.
    fights.SetUpWaveB();
    SetState(MVK_SCRIPT_FN(cZHO_C01::PauseForWaveA));
}

// --- the first fight and building A -------------------------------------------------

void cZHO_C01::PauseForWaveA() {
    WaitFrames(kPauseA, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_DelayForBadGuysA)));
}

void cZHO_C01::Set_DelayForBadGuysA() { SetState(MVK_SCRIPT_FN(cZHO_C01::DelayForBadGuysA)); }

void cZHO_C01::DelayForBadGuysA() {
    Objective(kTextKillA);
    fights.SetOffWaveB(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_Go_Up_BuildingA)));
}

void cZHO_C01::Set_Go_Up_BuildingA() { SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Up_BuildingA)); }

void cZHO_C01::Go_Up_BuildingA() {
    Objective(kTextUpA);
    // Refilled before each ride up, because HeliHit counts it down to zero on the roof.
    hitsLeft = kHitsPerRoof;
    fights.cover.Finish();
    fights.EmptySquads(false);
    cLift& lift = lifts[kBuildingA];
    // Lift A alone is handed the helicopter's handle, and it must have it before RideLift calls
    // Run.
    lift.vehicle.Reset();
    lift.vehicle = helicopter.helicopter;
    RideLift(kBuildingA, kLiftAUp, true, MVK_SCRIPT_FN(cZHO_C01::Set_On_Top_Of_BuildingA), false);
}

// Sets up both handles and starts the lift. The same lift object serves the ride up and the ride
// down, so both handles are written each time: an upward ride clears the start handle, while a
// downward one sets it to StopCam, which keeps the roof camera until the lift starts.
void cZHO_C01::RideLift(int32_t lift, const char* ride, bool up, const sScriptFn<cZHO_C01>& arrived,
                        bool stopCamAtStart) {
    cLift& l = lifts[static_cast<size_t>(lift)];
    l.endHandle = MakeCallback(arrived);
    l.startHandle = stopCamAtStart ? MakeCallback(MVK_SCRIPT_FN(cZHO_C01::StopCam)) : sCallbackHandle();
    l.Run(ride, up);
}

void cZHO_C01::Set_On_Top_Of_BuildingA() { SetState(MVK_SCRIPT_FN(cZHO_C01::On_Top_Of_BuildingA)); }

// The arrival work common to the three roofs. Refills left on the ground are removed, and any
// earlier camera is stopped before the new one starts, so that its settings do not mix with the
// new shot.
void cZHO_C01::ReachRoof(int32_t roof) {
    const sRoof& row = kRoofs[static_cast<size_t>(roof)];
    RemoveRefills();
    StopRoofCamera(true);
    roofCamera.Start(row.cameraFrom, row.cameraTo, row.cameraTime);
    Objective(kTextShootHeli);
    roofAmmoPosition = row.ammo;
    // Remembered before AmmoCheck can switch to the roof weapon; RestoreRoofWeapon later uses this
    // number as a slot. Calling AmmoCheck first could store the roof weapon itself.
    savedWeapon = static_cast<uint8_t>(Player().GetCurrentWeaponType());
    safeSpot.Start(row.safeBox);
}

void cZHO_C01::On_Top_Of_BuildingA() {
    ReachRoof(kBuildingA);
    // Building A starts the help in CheckIfHelpNeeded with the count already at 5, whereas the
    // other two roofs enter it through Begin.
    lockOnHelp.shotCount = kLockOnCount;
    lockOnHelp.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::CheckIfHelpNeeded));
    // Has to follow ReachRoof, which sets the pickup position for this roof and saves the weapon
    // in hand.
    AmmoCheck();
    helicopter.AddBlip();
    helicopter.Configure(zhoc01::kRoofA);
    helicopter.ShowHealthBar(true);
    // On this roof the helicopter goes straight to firing. On B and C it starts with
    // FlyInToAttack, having been sent off to a distant start point by Retreat.
    helicopter.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    helicopter.hitHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Heli_Hit_BuildingA));
    Player().OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::AmmoCheck)));
    fights.EmptySquads(true);
}

// Shared by the three hit callbacks, which read hitsLeft afterwards to decide whether the roof is
// done. With two hits per roof, the first takes hitsLeft from 2 to 1 and reconfigures the
// helicopter; the second takes it to 0 and returns early, leaving the next move to the caller.
void cZHO_C01::HeliHit(int32_t roof) {
    lockOnHelp.shotCount = 0;
    lockOnHelp.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
    --hitsLeft;
    if (hitsLeft <= 0) return;
    // Any roof other than A or B gets building C's configuration.
    const sHeliConfig& config =
        roof == kBuildingA ? zhoc01::kRoofA : (roof == kBuildingB ? zhoc01::kRoofB : zhoc01::kRoofC);
    helicopter.AfterFirstHit(config);
}

void cZHO_C01::Heli_Hit_BuildingA() {
    HeliHit(kBuildingA);
    if (hitsLeft <= 0) SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Down_BuildingA));
}

void cZHO_C01::Go_Down_BuildingA() {
    // The helicopter is sent to its start point for building B, and the ride down hangs on the
    // callback, so the player stays on the roof until the retreat reports back.
    helicopter.Retreat(kHeliBStart, kHeliBStartHeading,
                       MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_LetMeOff_BuildingA)));
}

void cZHO_C01::Set_LetMeOff_BuildingA() { SetState(MVK_SCRIPT_FN(cZHO_C01::LetMeOff_BuildingA)); }

void cZHO_C01::LetMeOff_BuildingA() {
    Objective(kTextDown);
    // The safe spot and the lock-on help belong to the roof and are stopped before the ride, so
    // their callbacks do not fire while the player is on the way down.
    safeSpot.ClearCallbacks();
    safeSpot.safeArea.Release();
    lockOnHelp.ClearCallbacks();
    RideLift(kBuildingA, kLiftADown, false, MVK_SCRIPT_FN(cZHO_C01::Set_BuildingA_Finsihed), true);
}

void cZHO_C01::StopCam() { StopRoofCamera(true); }

void cZHO_C01::Set_BuildingA_Finsihed() { SetState(MVK_SCRIPT_FN(cZHO_C01::BuildingA_Finsihed)); }

void cZHO_C01::BuildingA_Finsihed() {
    RefreshRefillPickups(true);
    RemoveRoofAmmo();
    RestoreRoofWeapon();
    fights.SetUpWaveC();
    // Set_PauseForWaveB is entered as a state of its own here: it prints the objective and moves
    // on to the wait.
    SetState(MVK_SCRIPT_FN(cZHO_C01::Set_PauseForWaveB));
}

// --- the second fight and building B ------------------------------------------------

void cZHO_C01::Set_PauseForWaveB() {
    Objective(kTextKillB);
    SetState(MVK_SCRIPT_FN(cZHO_C01::PauseForWaveB));
}

void cZHO_C01::PauseForWaveB() {
    WaitFrames(kPauseB, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_DelayForBadGuysB)));
}

void cZHO_C01::Set_DelayForBadGuysB() { SetState(MVK_SCRIPT_FN(cZHO_C01::DelayForBadGuysB)); }

void cZHO_C01::DelayForBadGuysB() {
    fights.SetOffWaveC(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_Go_Up_BuildingB)));
}

void cZHO_C01::Set_Go_Up_BuildingB() { SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Up_BuildingB)); }

void cZHO_C01::Go_Up_BuildingB() {
    fights.cover.Finish();
    fights.EmptySquads(false);
    Objective(kTextUpB);
    hitsLeft = kHitsPerRoof;
    RideLift(kBuildingB, kLiftBUp, true, MVK_SCRIPT_FN(cZHO_C01::Set_On_Top_Of_BuildingB), false);
}

void cZHO_C01::Set_On_Top_Of_BuildingB() { SetState(MVK_SCRIPT_FN(cZHO_C01::On_Top_Of_BuildingB)); }

void cZHO_C01::On_Top_Of_BuildingB() {
    fights.EmptySquads(true);
    ReachRoof(kBuildingB);
    lockOnHelp.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
    AmmoCheck();
    helicopter.AddBlip();
    helicopter.Configure(zhoc01::kRoofB);
    helicopter.ShowHealthBar(true);
    helicopter.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    helicopter.hitHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Heli_Hit_BuildingB));
    Player().OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::AmmoCheck)));
}

void cZHO_C01::Heli_Hit_BuildingB() {
    HeliHit(kBuildingB);
    if (hitsLeft <= 0) SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Down_BuildingB));
}

void cZHO_C01::Go_Down_BuildingB() {
    // Same pattern as on building A, but the retreat ends at the start point for building C.
    helicopter.Retreat(kHeliCStart, kHeliCStartHeading,
                       MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_LetMeOff_BuildingB)));
}

void cZHO_C01::Set_LetMeOff_BuildingB() { SetState(MVK_SCRIPT_FN(cZHO_C01::LetMeOff_BuildingB)); }

void cZHO_C01::LetMeOff_BuildingB() {
    Objective(kTextDown);
    safeSpot.ClearCallbacks();
    safeSpot.safeArea.Release();
    lockOnHelp.ClearCallbacks();
    RideLift(kBuildingB, kLiftBDown, false, MVK_SCRIPT_FN(cZHO_C01::Set_BuildingB_Finsihed), true);
}

void cZHO_C01::Set_BuildingB_Finsihed() { SetState(MVK_SCRIPT_FN(cZHO_C01::BuildingB_Finsihed)); }

void cZHO_C01::BuildingB_Finsihed() {
    RefreshRefillPickups(true);
    RemoveRoofAmmo();
    RestoreRoofWeapon();
    fights.SetUpWaveD();
    SetState(MVK_SCRIPT_FN(cZHO_C01::Set_PauseForWaveC));
}

// --- the third fight, building C and the crash --------------------------------------

void cZHO_C01::Set_PauseForWaveC() {
    Objective(kTextKillC);
    SetState(MVK_SCRIPT_FN(cZHO_C01::PauseForWaveC));
}

void cZHO_C01::PauseForWaveC() {
    WaitFrames(kPauseC, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_DelayForBadGuysC)));
}

void cZHO_C01::Set_DelayForBadGuysC() { SetState(MVK_SCRIPT_FN(cZHO_C01::DelayForBadGuysC)); }

void cZHO_C01::DelayForBadGuysC() {
    fights.SetOffWaveD(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_Go_Up_BuildingC)));
}

void cZHO_C01::Set_Go_Up_BuildingC() { SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Up_BuildingC)); }

void cZHO_C01::Go_Up_BuildingC() {
    Objective(kTextUpC);
    hitsLeft = kHitsPerRoof;
    RideLift(kBuildingC, kLiftCUp, true, MVK_SCRIPT_FN(cZHO_C01::Set_On_Top_Of_BuildingC), false);
}

void cZHO_C01::Set_On_Top_Of_BuildingC() { SetState(MVK_SCRIPT_FN(cZHO_C01::On_Top_Of_BuildingC)); }

void cZHO_C01::On_Top_Of_BuildingC() {
    ReachRoof(kBuildingC);
    lockOnHelp.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
    AmmoCheck();
    helicopter.AddBlip();
    helicopter.Configure(zhoc01::kRoofC);
    helicopter.ShowHealthBar(true);
    helicopter.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    helicopter.hitHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Heli_Hit_BuildingC));
    Player().OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::AmmoCheck)));
}

void cZHO_C01::Heli_Hit_BuildingC() {
    HeliHit(kBuildingC);
    if (hitsLeft > 0) return;
    // No state change yet: the mission stays on the roof while the helicopter flies to the crash
    // point, and the callback then starts the cutscene.
    helicopter.CrashApproach(kCrashPoint, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_DoCrashCutscene)));
}

void cZHO_C01::Set_DoCrashCutscene() { SetState(MVK_SCRIPT_FN(cZHO_C01::DoCrashCutscene)); }

void cZHO_C01::DoCrashCutscene() {
    // The one call that passes false, so flag 17 stays off through the outro. StopCam sets it
    // again when lift C starts down.
    StopRoofCamera(false);
    // The scene takes over from the helicopter's last position and heading, so the crash continues
    // from where the player saw it.
    outro.Start(heliModel, helicopter.lastPosition, helicopter.lastHeading,
                MakeCallback(MVK_SCRIPT_FN(cZHO_C01::RestoreCam)),
                MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_GoDownBuildingC)));
}

void cZHO_C01::RestoreCam() {
    const sRoof& row = kRoofs[kBuildingC];
    // Puts the roof view back after the outro with a time of 0 in place of the row's cameraTime,
    // then creates the helicopter once more as the wreck.
    roofCamera.Start(row.cameraFrom, row.cameraTo, 0);
    helicopter.Create(heliModel, kWreckPlace, kWreckHeading, true);
}

void cZHO_C01::Set_GoDownBuildingC() { SetState(MVK_SCRIPT_FN(cZHO_C01::Go_Down_BuildingC)); }

void cZHO_C01::Go_Down_BuildingC() {
    Centred(kTextHeliDown);
    Objective(kTextDown);
    lockOnHelp.ClearCallbacks();
    safeSpot.ClearCallbacks();
    safeSpot.safeArea.Release();
    RideLift(kBuildingC, kLiftCDown, false, MVK_SCRIPT_FN(cZHO_C01::Set_BuildingC_Finsihed), true);
}

void cZHO_C01::Set_BuildingC_Finsihed() { SetState(MVK_SCRIPT_FN(cZHO_C01::BuildingC_Finsihed)); }

void cZHO_C01::BuildingC_Finsihed() {
    // No further fight follows, so the refills are removed here and not replaced as they are after
    // A and B.
    RemoveRefills();
    StopRoofCamera(true);
    RemoveRoofAmmo();
    RestoreRoofWeapon();
    SetState(MVK_SCRIPT_FN(cZHO_C01::PauseBeforePass));
}

void cZHO_C01::PauseBeforePass() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_C01::Set_Passed)));
}

void cZHO_C01::Set_Passed() { SetState(MVK_SCRIPT_FN(cZHO_C01::Passed)); }

// --- the end -----------------------------------------------------------------------

void cZHO_C01::Passed() {
    ClearCallbacks();
    // At this point the helicopter object stands for the wreck made in RestoreCam. Release is
    // called on the passing route alone, ahead of the Cleanup call that both endings share.
    helicopter.Release();
    MissionCleanup();
    EndMission(true, 0, 0);
}

void cZHO_C01::Failed() {
    ClearCallbacks();
    MissionCleanup();
    RequestSiteGate(kGateStatic);
    // The clean-up and the gate request happen in any case, but an end that has already been
    // reported is not reported again.
    if (MissionFrame().HasReported()) return;
    EndMission(false, 0, 0);
}

void cZHO_C01::PlayerDead() { SetState(MVK_SCRIPT_FN(cZHO_C01::Failed)); }
void cZHO_C01::PlayerBusted() { SetState(MVK_SCRIPT_FN(cZHO_C01::Failed)); }

// Can be reached from nearly any point of the mission, so it covers lifts, camera, helicopter,
// fights and refills whether or not they were in use.
void cZHO_C01::MissionCleanup() {
    ClearCallbacks();
    lockOnHelp.ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetDamageMultiplier(100);
    // Reverses the 0 that StartUp wrote with the same call.
    SetPlayerByteE(0, 100);
    ResetLuckyCharmState();
    SetSoundManagerWord(0);
    for (cLift& lift : lifts) lift.Shutdown();
    StopRoofCamera(true);
    helicopter.Cleanup();
    fights.cover.Finish();
    if (fights.gang.IsValid()) fights.gang.Reset();
    fights.EmptySquads(false);
    fights.ReleaseCars();
    RemoveRefills();
    StopRoofCamera(true);
}

// --- pickups, weapons and the roof camera ----------------------------------------

void cZHO_C01::RemoveRefills() {
    RemoveIfThere(refillHealth);
    RemoveIfThere(refillArmour);
}

void cZHO_C01::RemoveRoofAmmo() { RemoveIfThere(roofAmmo); }

// Removes the old pair, then lays the next row of kRefills if asked to. The calls after the
// midtro, building A and building B use rows 0, 1 and 2; refillIndex is then 3, and a further call
// would only remove.
void cZHO_C01::RefreshRefillPickups(bool make) {
    RemoveRefills();
    if (!make || refillIndex < 0 || refillIndex >= static_cast<int32_t>(kRefills.size())) return;
    const sRefillRow& row = kRefills[static_cast<size_t>(refillIndex)];
    refillHealth = creation::CreatePickup(kHealthType, row.health, 0, -1, 0);
    refillArmour = creation::CreatePickup(kArmourType, row.armour, 0, -1, 0);
    ++refillIndex;
}

// Runs on reaching a roof and again whenever the player runs out of ammo. If slot 6 holds weapon
// 17 with ammo left, it is simply selected; otherwise a pickup is provided.
void cZHO_C01::AmmoCheck() {
    const ScriptPlayer& player = Player();
    if (player.GetWeaponAmmo(kRoofAmmoSlot) != 0 && player.GetWeaponInSlot(kRoofAmmoSlot) == kRoofAmmoWeapon) {
        player.SelectWeaponSlot(kRoofAmmoSlot);
        return;
    }
    // A pickup still lying there is kept, so running dry repeatedly does not pile up more. A new
    // one is made only when none exists or the last was collected.
    if (!roofAmmo.IsValid() || roofAmmo.IsCollected()) {
        roofAmmo = creation::CreatePickup(kRoofAmmoType, roofAmmoPosition, kRoofAmmoAmount, -1, 0);
    }
    if (roofAmmo.IsValid()) roofAmmo.OnCollected(MakeCallback(MVK_SCRIPT_FN(cZHO_C01::ForceSetWeapon)));
}

void cZHO_C01::ForceSetWeapon() {
    const ScriptPlayer& player = Player();
    // The slot is checked again because selecting it makes sense only if it really holds the roof
    // weapon.
    if (player.GetWeaponInSlot(kRoofAmmoSlot) == kRoofAmmoWeapon) player.SelectWeaponSlot(kRoofAmmoSlot);
}

void cZHO_C01::RestoreRoofWeapon() {
    const ScriptPlayer& player = Player();
    // Switches back only if the player still has the roof slot in hand and the saved slot is not
    // empty; a player who has already changed weapon keeps that choice.
    if (player.GetCurrentWeaponType() == kRoofAmmoSlot && player.GetWeaponInSlot(savedWeapon) != 0) {
        player.SelectWeaponSlot(savedWeapon);
    }
    StopRoofCamera(true);
}

// Writes fixed values apart from flag17, so it can be called with no roof camera running, as
// ReachRoof and MissionCleanup may do. The camera's callbacks are dropped first, so none of them
// can act on the view after it has been reset.
void cZHO_C01::StopRoofCamera(bool flag17) {
    roofCamera.ClearCallbacks();
    SetExplosionSwitch(1);
    const ScriptPlayer& player = Player();
    player.ResetViewRange();
    player.SetFlagBit17(flag17);
    player.SetStatusFlag(false);
    player.SetVehicleActionsAllowed(true);
    player.SetCameraSwitchEnabled(true);
    SetSoundManagerWord(0);
    SetCameraHoldFlag(GetPlayer(0), 1);
    roofCamera.active = 0;
}

// --- the module ----------------------------------------------------------------------

namespace {

// Binds the mission class to its entry method. The object has static storage because the
// registration below refers to it by name, and the mission becomes available under kDescriptor
// only once RegisterZhoC01Module has been called.
cScriptModule<cZHO_C01, &cZHO_C01::StartUp> gModule("CZHO_C01");

}  // namespace

void RegisterZhoC01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhoc01
