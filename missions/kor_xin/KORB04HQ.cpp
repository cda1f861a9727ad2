// KOR_B04's headquarters: the compound's set-up and clean-up, the four bomb
// sites and their blow-up scenes, the damage each blast does and the final
// blast's explosions.

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/kor_xin/KORB04.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace korb04 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr uint16_t kSiteThreeText = 1332;
constexpr uint16_t kGateRouteText = 1334;
constexpr int32_t kGateRouteColour = 7;

constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kHaloStyle = 7;
constexpr uint8_t kLoadMode = 70;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kRunInEvent = 4;
constexpr int32_t kFirstChargeEvent = 0;
constexpr int32_t kSceneEnd = 27;
constexpr int32_t kChargeKind = 7;
constexpr int32_t kBlastKind = 6;
constexpr int32_t kChargeFrames = 5;
constexpr int32_t kFlashFrames = 2;
constexpr int32_t kFlashFadeIn = 60;
constexpr int32_t kSecondFadeIn = 10;
constexpr int32_t kBombPropClass = 1;
constexpr int32_t kCoverKind = 1;
// The cover manager's range check is switched on with this distance in ReadyToGo; it is separate
// from the two distances given to each cover point there.
constexpr int32_t kCoverRange = Units(50.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The validity test comes first, so a stale or empty handle is never asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}
void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

struct sCharge {
    sFixedVector point;
    int32_t heading;
};

// One site's fixed data, copied by ArmSite into the site and its scene. chargeCount says how many
// entries of charges are real; the rest of the array is zero-filled and must not be set off. The
// three fires are all used.
struct sSiteSettings {
    int32_t variant;
    int32_t presses;
    sFixedVector bomb;
    const char* file;
    sFixedVector runIn;
    int32_t chargeCount;
    std::array<sCharge, cBlowupScene::kMaxExplosions> charges;
    std::array<sFixedVector, 3> fires;
};

// The row index is the site index used throughout: rows 0 to 2 are armed at the gate, row 3 after
// three small blasts. Reordering rows would also pair a site with the wrong damage stage, since
// OnEnterState ties the stages to the same indices.
constexpr std::array<sSiteSettings, cKoreanHQ::kSites> kSiteSettings{{
    {1,
     3,
     At(157.28, 1317.07),
     "CSS_KOR_B04_EXPLOSION_B1.seq",
     At(145.32, 1333.64),
     3,
     {{{At(156.10, 1312.01, 0.00), 0}, {At(163.08, 1304.76, 3.00), 20}, {At(147.11, 1308.45, 2.00), 340}}},
     {At(159.38, 1304.51, 2.00), At(155.78, 1312.21, 2.00), At(157.43, 1317.74, 0.00)}},
    {0,
     4,
     At(250.27, 1219.49),
     "CSS_KOR_B04_EXPLOSION_B2.seq",
     At(238.40, 1236.78),
     3,
     {{{At(249.75, 1219.49, 1.00), 90}, {At(254.06, 1215.10, 3.00), 190}, {At(254.03, 1225.75, 3.00), 5}}},
     {At(241.46, 1215.20, 0.00), At(253.97, 1225.08, 6.00), At(255.19, 1215.95, 5.00)}},
    {2,
     4,
     At(196.05, 1190.07),
     "CSS_KOR_B04_EXPLOSION_B3.seq",
     At(190.98, 1199.42),
     4,
     {{{At(198.25, 1189.13, 2.00), 220},
       {At(208.25, 1188.33, 2.50), 69},
       {At(201.38, 1188.28, 2.00), 0},
       {At(197.05, 1185.40, 2.00), 340}}},
     {At(213.11, 1197.20, 4.00), At(201.14, 1191.30, 0.00), At(207.62, 1200.44, 0.00)}},
    {0,
     5,
     At(203.21, 1262.71),
     "CSS_KOR_B04_EXPLOSION_B4.seq",
     At(177.29, 1261.57),
     4,
     {{{At(206.21, 1248.73, 0.00), 300},
       {At(215.60, 1261.63, 0.00), 310},
       {At(219.03, 1254.39, 5.00), 0},
       {At(224.91, 1270.86, 0.00), 20}}},
     {At(210.88, 1269.51, 0.00), At(211.57, 1253.42, 16.00), At(202.79, 1264.97, 0.00)}},
}};

struct sCoverPointRow {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
constexpr std::array<sCoverPointRow, 9> kCoverPoints{{
    {At(255.24, 1234.53), At(248.49, 1234.63), 0},
    {At(254.18, 1207.92), At(246.63, 1208.27), 0},
    {At(211.07, 1201.13), At(211.32, 1194.82), 90},
    {At(161.34, 1189.65), At(161.98, 1195.84), 90},
    {At(150.93, 1262.59), At(144.30, 1263.64), 180},
    {At(288.67, 1331.58), At(280.46, 1329.84), 270},
    {At(146.51, 1208.74), At(146.57, 1201.24), 90},
    {At(203.26, 1253.32), At(203.82, 1264.28), 90},
    {At(279.08, 1287.30), At(288.17, 1287.91), 0},
}};

// The amount sits before the point here, while CreatePickup takes the point before the amount.
struct sPickupRow {
    int32_t type;
    int32_t amount;
    sFixedVector point;
};
constexpr std::array<sPickupRow, cKoreanHQ::kPickups> kCompoundPickups{{
    {11, 120, At(295.53, 1315.76)},
    {2, 1, At(296.95, 1264.50)},
    {1, 1, At(246.77, 1183.69)},
    {1, 1, At(143.04, 1288.86)},
}};

constexpr std::array<sFixedVector, cKoreanHQ::kStingers> kStingerPoints{
    At(275.04, 1339.46), At(296.78, 1294.04), At(289.32, 1293.94)};

struct sPropRow {
    sFixedVector point;
    int32_t heading;
};
// Pieces of prop class 46, placed when the player reaches the gate and removed again by the third
// site's damage.
constexpr std::array<sPropRow, 5> kGateDebris{{
    {At(197.60, 1185.39, 2.50), 90},
    {At(205.80, 1187.88, 2.50), 0},
    {At(211.00, 1187.89, 2.50), 0},
    {At(211.00, 1187.89, 7.50), 0},
    {At(205.80, 1187.88, 7.50), 0},
}};
// Pieces of prop class 47 that take the place of the class 46 ones once the third site has blown
// up.
constexpr std::array<sPropRow, 5> kBlownGateDebris{{
    {At(219.22, 1190.78, 2.50), 55},
    {At(213.21, 1196.53, 2.50), 145},
    {At(216.86, 1204.43, 7.50), 75},
    {At(196.96, 1171.85, -12.00), 45},
    {At(205.47, 1205.42, 2.50), 120},
}};

constexpr std::array<sFixedVector, cKoreanHQ::kExplosions> kFinalBlast{
    At(152.19, 1250.91, 8.00), At(143.42, 1228.63, 0.00), At(194.52, 1190.48, 0.00), At(212.93, 1201.42, 0.00),
    At(207.79, 1233.44, 10.00), At(203.80, 1278.92, 0.00), At(190.33, 1253.65, 9.00), At(171.54, 1192.52, 0.00),
    At(212.12, 1211.42, 8.00), At(145.74, 1184.38, 2.00), At(157.67, 1274.81, 10.00), At(151.07, 1213.78, 8.00),
    At(191.17, 1208.08, 10.00)};

// Guard groups 3, 4 and 5 are set up after the set pieces, 4 last.
constexpr std::array<int32_t, 3> kLateGroups{3, 5, 4};

// The zones the stages clear, by their corners.
struct sZone {
    // The two corners may be any opposite pair: ClearZone works out the centre and takes the half
    // sizes as positive lengths, so neither has to hold the smaller coordinates.
    sFixedVector a;
    sFixedVector b;
};
constexpr sZone kStageOneZone{At(187.14, 1341.34), At(137.29, 1274.39)};
constexpr sZone kStageTwoZone{At(230.35, 1197.36), At(258.76, 1241.39)};
constexpr sZone kGateEastZone{At(225.73, 1180.71), At(259.63, 1210.27)};
constexpr sZone kGateZone{At(206.61, 1180.17), At(224.83, 1209.77)};
constexpr sZone kGateWestZone{At(183.75, 1209.26), At(226.66, 1180.36)};
constexpr sZone kCentreZone{At(231.97, 1250.34), At(196.66, 1286.43)};

// Gives null while the main script has no gate manager, so callers must test the result before
// using it.
cGateManager* Gates() { return gScriptMain.HasGateManager() ? &gScriptMain.GateManager() : nullptr; }

}  // namespace

void SetBuildingGroupState(uint32_t group, uint32_t state) {
    gScriptMain.SwapManager().SetObjectGroupState(group, state);
}

// --- the final blast's explosions ---------------------------------------------------

void cMyExplosion::Place(const sFixedVector& at) {
    point = at;
    area.SetCentreRadius(point, kRadius);
}

// One turn of a loop: wait for the player to enter the area, Explode, Reset for kResetFrames, then
// back here. A charge can therefore go off again and again until its callbacks are cleared, as the
// compound's Cleanup does.
void cMyExplosion::Start() {
    if (!area.IsValid()) return;
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cMyExplosion::Explode)));
}

void cMyExplosion::Explode() {
    creation::TriggerExplosion(point, kBlastKind, kFixedOne, false, 0);
    SetState(MVK_SCRIPT_FN(cMyExplosion::Reset));
}

void cMyExplosion::Reset() { WaitFrames(kResetFrames, MakeCallback(MVK_SCRIPT_FN(cMyExplosion::Start))); }

// --- the blow-up scene ---------------------------------------------------------------

cBlowupScene::~cBlowupScene() = default;

// Begins the scene and returns at once; the sequence's events drive the rest. doSceneHandle is
// fired while the screen is white, finishedHandle after the player has the controls back. The
// caller must have filled in bombPoint, bombHeading and the settings from ArmSite.
void cBlowupScene::Start(const sCallbackHandle& doSceneHandle, const sCallbackHandle& finishedHandle) {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
    // A prop left from an earlier start is removed first, so that the scene owns one bomb at most.
    DeleteIfValid(bombProp);
    bombProp = creation::CreateDynamicProp(kBombPropClass, 0);
    if (bombProp.IsValid()) {
        bombProp.SetPosition(bombPoint);
        bombProp.SetHeading(bombHeading);
        bombProp.SetCollisionMode(1);
        bombProp.SetProofs(true, true, true, true, true, true, false, false, false);
    }
    doScene = doSceneHandle;
    finished = finishedHandle;
    mPlaying = 1;
    flashUp = 0;
    slot = LoadSequence(file != nullptr ? file : "", kLoadMode);
    // The events are hooked up between loading and playing, so that event 0, the first charge,
    // cannot pass before its callback is there.
    SetSequenceCallback(slot, kRunInEvent, SeqMakeCallback(MVK_SCRIPT_FN(cBlowupScene::PlayerRunIn)));
    SetSequenceCallback(slot, kFirstChargeEvent, SeqMakeCallback(MVK_SCRIPT_FN(cBlowupScene::Explosion1)));
    SetSequenceCallback(slot, kSceneEnd, SeqMakeCallback(MVK_SCRIPT_FN(cBlowupScene::Finished)));
    TakePlayerControl(1, 0);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
    EndPdaMiniGame();
    FadeOutNow(GetPlayer(0), 0, true, false);
}

// Does nothing if the player is dead or gone; the charges and the scene's end hang on other events
// and go on without the run.
void cBlowupScene::PlayerRunIn() {
    if (!Up(Player())) return;
    Player().GoToOnFoot(runInPoint, 0);
    Player().SetForceRun(true);
}

void cBlowupScene::Explosion1() {
    ClearCallbacks();
    currentExplosion = 0;
    SetState(MVK_SCRIPT_FN(cBlowupScene::Callback_Explosions));
}

// Sets off one charge per call and waits for the next. With three charges the index runs 0, 1, 2
// at frames 0, 5 and 10; it then reaches 3, which is not below the count, so the shake and the
// white flash follow straight after the last charge. A count of zero skips the charges but still
// flashes, so the scene's damage is not lost.
void cBlowupScene::Callback_Explosions() {
    ClearCallbacks();
    const auto index = static_cast<size_t>(currentExplosion);
    if (currentExplosion < explosionCount && index < explosions.size()) {
        creation::TriggerExplosion(explosions[index], kChargeKind, kFixedOne, true, explosionHeadings[index]);
        // Charges beyond the end of the sound table go off without a sound of their own.
        if (index < kSounds.size()) PlaySound(kSounds[index], 127, 3, false, 0, 63);
    }
    ++currentExplosion;
    if (currentExplosion < explosionCount) {
        WaitFrames(kChargeFrames, MakeCallback(MVK_SCRIPT_FN(cBlowupScene::Callback_Explosions)));
        return;
    }
    ShakeCamera(GetPlayer(0), Units(3.0), Units(0.5));
    // Raised before the fade begins, so that Finished or Abandon can tell that a white screen
    // needs fading back even if the flash callbacks never get to run.
    flashUp = 1;
    FadeOutToWhite(GetPlayer(0), 1, MakeCallback(MVK_SCRIPT_FN(cBlowupScene::Callback_Flash)), false, true);
}

// Runs with the screen white, which hides the swap: the buildings and debris change through
// doScene, the bomb prop goes and the fires appear before the picture returns.
void cBlowupScene::Callback_Flash() {
    ClearCallbacks();
    doScene.Fire();
    DeleteIfValid(bombProp);
    for (int32_t i = 0; i < fireCount && i < kMaxFires; ++i) {
        Fire& fire = fireHandles[static_cast<size_t>(i)];
        // A fire that still has a valid handle is kept, so that running this again does not light
        // a second one on the same spot.
        if (!fire.IsValid()) fire = creation::CreateFire(fires[static_cast<size_t>(i)], 0);
    }
    WaitFrames(kFlashFrames, MakeCallback(MVK_SCRIPT_FN(cBlowupScene::Callback_FlashOver)));
}

void cBlowupScene::Callback_FlashOver() {
    flashUp = 0;
    FadeInNow(GetPlayer(0), kFlashFadeIn, false, true);
}

// The scene's end clears the charges' chain: a flash it cut short is faded
// back here, or the first screen would stay white.
void cBlowupScene::Finished() {
    ClearCallbacks();
    // Both tests are needed: the flag covers a flash still on its way up, the screen query a fade
    // that is complete. After an ordinary flash the flag is already 0 and this step is usually
    // passed over.
    if (flashUp != 0 || IsFadedOut(GetPlayer(0), true, false)) {
        flashUp = 0;
        FadeInNow(GetPlayer(0), kSecondFadeIn, false, true);
    }
    FadeIn(GetPlayer(0), kSecondFadeIn, sCallbackHandle{}, true, false);
    SetState(MVK_SCRIPT_FN(cBlowupScene::Cleanup));
}

// Shared by the normal end and Abandon. The finished handle is fired last because it leads to the
// site's next step, which should find the scene over, its prop gone and the controls returned.
void cBlowupScene::Cleanup() {
    mPlaying = 0;
    DeleteIfValid(bombProp);
    if (Player().IsValid()) Player().AbortTasks();
    RestorePlayerControl(0, 0);
    ClearCallbacks();
    finished.Fire();
}

// Does nothing unless the scene is playing, so the compound's Cleanup can call it for all the
// sites.
void cBlowupScene::Abandon() {
    if (mPlaying == 0) return;
    ClearCallbacks();
    StopSequence(slot);
    // Both handles are emptied before Cleanup fires finished; otherwise giving up the scene would
    // count as a blast and move the mission on.
    finished = sCallbackHandle{};
    doScene = sCallbackHandle{};
    if (flashUp != 0) FadeInNow(GetPlayer(0), 0, false, true);
    flashUp = 0;
    Cleanup();
}

// --- a bomb site ---------------------------------------------------------------------

void cBombSite::Set_GetInside() { SetState(MVK_SCRIPT_FN(cBombSite::GetInside)); }

// The site's starting state, and the one it falls back to after a refused throw game, a failed one
// or a walk out of the halo. The first visit leaves the current objective text alone; later ones
// clear it.
void cBombSite::GetInside() {
    armed = 0;
    if (visited != 0) {
        ClearObjective();
    } else {
        visited = 1;
    }
    // The halo outlives a walk in and out and is made again only after StartPlantBombMiniGame has
    // cleared it.
    if (!halo.IsValid()) {
        halo = CreateMarkerAtPosition(bombPoint, kMarkerAtPoint, 1);
        halo.SetRadius(Units(3.0));
        halo.SetDisplayFlag(1);
        halo.ShowOrHide(true);
        Marker copy = halo;
        ConfigureMarker(copy, kHaloStyle, 0, kFixedOne, 0);
    }
    if (!halo.IsValid()) return;
    // A player already standing in the halo goes straight on instead of waiting for the enter
    // callback.
    if (halo.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Set_CanPlantBomb();
        return;
    }
    Player().OnEnterLocationDeep(halo, MakeCallback(MVK_SCRIPT_FN(cBombSite::Set_CanPlantBomb)));
}

// The bomb is handed out on foot. A player in a vehicle is sent back through GetInside after
// getting out, so the halo is checked again in case the vehicle has moved away from it meanwhile.
void cBombSite::Set_CanPlantBomb() {
    if (Player().GetVehicle().IsValid()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBombSite::Set_GetInside)));
        return;
    }
    ContextHelp().ShowHelp(kHelpText, true, kHelpFrames, true);
    SetState(MVK_SCRIPT_FN(cBombSite::CanPlantBomb));
}

// From here a throw counts as planting. Getting into a vehicle and leaving the halo share one
// callback, as both take the bomb away again.
void cBombSite::CanPlantBomb() {
    Player().GiveWeapon(kBombWeapon, 1, true);
    armed = 1;
    const sCallbackHandle left = MakeCallback(MVK_SCRIPT_FN(cBombSite::LeftHalo));
    Player().OnEnterVehicle(left);
    Player().OnLeaveLocationFar(halo, left);
}

// The given bomb is taken back, so it cannot be carried off; GetInside then disarms the site and
// waits for the player's return.
void cBombSite::LeftHalo() {
    ClearAllHelp();
    Player().RemoveWeapon(kBombSlot);
    SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

// The throw is only a signal to open the mini-game: the report is not read, so where the object
// went plays no part. The two flags keep out throws made outside the halo and throws after
// planting.
void cBombSite::OnObjectThrown(const sObjectThrownReport& /*thrown*/) {
    if (armed != 0 && planted == 0) SetState(MVK_SCRIPT_FN(cBombSite::StartPlantBombMiniGame));
}

void cBombSite::StartPlantBombMiniGame() {
    // Disarmed before anything else, so a second throw cannot start the game over again.
    armed = 0;
    ClearObjective();
    ClearIfValid(halo);
    if (!Player().StartBombPlantingGame(MakeCallback(MVK_SCRIPT_FN(cBombSite::EndPlantBombMiniGame)), variant,
                                        presses, 30, 30)) {
        // A game the player's tasks refuse never reports: the site is
        // offered again.
        SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
        return;
    }
    // Damage is not watched until the transition is over, so a hit during those frames does not
    // break off the game.
    WaitFrames(kTransitionFrames, MakeCallback(MVK_SCRIPT_FN(cBombSite::PlantBombMiniGameTransitionDone)));
}

void cBombSite::PlantBombMiniGameTransitionDone() {
    Player().OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBombSite::EndPlantBombMiniGame)));
}

// Reached both when the game reports its end and when the player is hurt, so the outcome is read
// from IsBombPlanted and not from which callback came. On success the mini-game is left open here,
// because the scene's Start closes it.
void cBombSite::EndPlantBombMiniGame() {
    if (IsBombPlanted()) {
        SetState(MVK_SCRIPT_FN(cBombSite::BombPlanted));
        return;
    }
    EndPdaMiniGame();
    SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

// Clearing the callbacks also drops the damage watch from the mini-game. planted stays set from
// here on, which makes ArmSite skip this site.
void cBombSite::BombPlanted() {
    ClearCallbacks();
    planted = 1;
    ClearObjective();
    Player().RemoveWeapon(kBombSlot);
    scene.bombPoint = bombPoint;
    scene.bombHeading = bombHeading;
    scene.Start(MakeCallback(MVK_SCRIPT_FN(cBombSite::BombDoScene)),
                MakeCallback(MVK_SCRIPT_FN(cBombSite::BombExploded)));
}

void cBombSite::BombDoScene() {
    planted = 1;
    stage.Fire();
}

// The scene has cleaned up by now. The handle leads to SmallBlast for sites 0 to 2 and to
// Set_BigBang for site 3.
void cBombSite::BombExploded() {
    ClearCallbacks();
    planted = 1;
    exploded.Fire();
}

// --- the headquarters ----------------------------------------------------------------

void cKoreanHQ::OnEnterState() {
    const std::array<sCallbackHandle, 3> stages{MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Blowup1_Damage)),
                                                MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Blowup2_Damage)),
                                                MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Blowup3_Damage))};
    const std::array<sCallbackHandle, 3> blasts{MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_BlownUp1)),
                                                MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_BlownUp2)),
                                                MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_BlownUp3))};
    for (size_t i = 0; i < stages.size(); ++i) {
        sites[i].stage = stages[i];
        sites[i].exploded = blasts[i];
    }
    // The gate is watched only until the third site's damage is done; after that there is no gate
    // to hold closed.
    if (stageDone[2] == 0 && Player().IsValid()) {
        Player().OnNearPoint(kGatePoint, kGateLockRadius, MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_LockGate)));
    }
    sites[3].stage = MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Blowup4_Damage));
    sites[3].exploded = MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_BigBang));
}

// Sets up what needs no model and then waits: once the escape car's model has loaded, Loaded moves
// on to ReadyToGo. Both building groups start from state 0, before any blast damage.
void cKoreanHQ::Setup(const sCallbackHandle& arrivedHandle, const sCallbackHandle& escapeHandle) {
    ClearIfValid(gateMarker);
    gateMarker = CreateMarkerAtPosition(kGateMarkerPoint, kMarkerAtPoint, 1);
    atGate.SetCentreSize(kAtGateCentre, kAtGateHalf);
    arrived = arrivedHandle;
    escape = escapeHandle;
    SetBuildingGroupState(kBuildingGroupA, 0);
    SetBuildingGroupState(kBuildingGroupB, 0);
    for (size_t i = 0; i < stingers.size(); ++i) {
        DeleteIfValid(stingers[i]);
        stingers[i] = creation::CreateStinger(kStingerPoints[i], {0, kFixedOne, 0}, 0);
        if (stingers[i].IsValid()) stingers[i].SetMoverBit0Inverse(1);
    }
    escapeCarModel.Request(kEscapeCarModel);
    SetAmbientTaxisEnabled(false, false, false, false);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Loaded)));
}

void cKoreanHQ::Cleanup() {
    ClearGpsRoute(true);
    if (escapeCar.IsValid()) escapeCar.Reset();
    for (Pickup& pickup : pickups) {
        if (pickup.IsValid()) pickup.Remove();
    }
    for (cMyExplosion& explosion : explosions) {
        // Breaks the wait, explode and reset loop, so no charge goes off after the mission has
        // ended.
        explosion.ClearCallbacks();
        explosion.area.Clear();
    }
    for (::Object& stinger : stingers) DeleteIfValid(stinger);
    if (approach.IsValid()) {
        approach.SetSpawningOff(false);
        approach.SetNodesOff(false);
        approach.Clear();
    }
    // The scenes hold the player's controls while they play; the frame
    // gives back the rest.
    for (cBombSite& site : sites) site.scene.Abandon();
}

void cKoreanHQ::Loaded() { SetState(MVK_SCRIPT_FN(cKoreanHQ::ReadyToGo)); }

// Called at the start and after each small blast. A live car is moved back to its point, unless
// the player is sitting in it; a wrecked or lost one is replaced. It relies on the model requested
// in Setup.
void cKoreanHQ::PlaceEscapeCar() {
    if (Up(escapeCar)) {
        const Vehicle seated = Player().GetVehicle();
        if (seated.IsValid() && seated.Equals(escapeCar)) return;
        escapeCar.SetPosition(kEscapeCarPoint);
        escapeCar.SetHeading(kEscapeCarHeading);
        return;
    }
    escapeCar.Reset();
    escapeCar = creation::CreateVehicle(escapeCarModel, 0, 0, 0);
    if (!escapeCar.IsValid()) return;
    escapeCar.SetPosition(kEscapeCarPoint);
    escapeCar.SetHeading(kEscapeCarHeading);
    escapeCar.SetMoverBit0Inverse(1);
}

void cKoreanHQ::ReadyToGo() {
    SetGpsRoute(Player().GetPosition(), kGateMarkerPoint, false, kGateRouteText, kGateRouteColour, gateMarker);
    approach.SetCentreSize(kApproachCentre, kApproachHalf);
    if (approach.IsValid()) {
        approach.SetSpawningOff(true);
        approach.SetNodesOff(true);
        approach.SetCarGensOff(true);
        approach.Clear(true, true, false, false, false);
    }
    Player().OnEnterArea(atGate, MakeCallback(MVK_SCRIPT_FN(cKoreanHQ::Set_AtThegate)));
    PlaceEscapeCar();
    // The cover points are added before the guards, since the groups and set pieces are set up
    // with this same cover manager.
    for (const sCoverPointRow& row : kCoverPoints) {
        cover.AddCoverPoint(row.hide, row.stepOut, row.heading, kCoverKind, Units(10.0), Units(25.0));
    }
    cover.rangeCheck = 1;
    cover.coverRange = kCoverRange;
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    for (int32_t g = 0; g < 3; ++g) groups[static_cast<size_t>(g)].Setup(g, cover);
    for (int32_t s = 0; s < kSetPieces; ++s) setPieces[static_cast<size_t>(s)].Setup(s, cover);
    for (const int32_t g : kLateGroups) groups[static_cast<size_t>(g)].Setup(g, cover);
}

void cKoreanHQ::Set_AtThegate() { SetState(MVK_SCRIPT_FN(cKoreanHQ::AtTheGate)); }

// index must be 0 to 3. Fills in the site and its scene before starting GetInside, which needs
// bombPoint for the halo. The handles are not set here; they come from OnEnterState. A planted
// site is left as it is, so arming twice cannot reopen it.
void cKoreanHQ::ArmSite(int32_t index) {
    cBombSite& site = sites[static_cast<size_t>(index)];
    if (site.planted != 0) return;
    const sSiteSettings& settings = kSiteSettings[static_cast<size_t>(index)];
    site.variant = settings.variant;
    site.presses = settings.presses;
    site.bombPoint = settings.bomb;
    site.bombHeading = 0;
    cBlowupScene& scene = site.scene;
    scene.file = settings.file;
    scene.runInPoint = settings.runIn;
    scene.explosionCount = settings.chargeCount;
    for (int32_t i = 0; i < settings.chargeCount; ++i) {
        const auto n = static_cast<size_t>(i);
        scene.explosions[n] = settings.charges[n].point;
        scene.explosionHeadings[n] = settings.charges[n].heading;
    }
    scene.fireCount = static_cast<int32_t>(settings.fires.size());
    for (size_t i = 0; i < settings.fires.size(); ++i) scene.fires[i] = settings.fires[i];
    site.SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

// The player's arrival ends the route and opens the first three sites in any order; the fourth
// waits for SmallBombsDone.
void cKoreanHQ::AtTheGate() {
    ClearGpsRoute(true);
    ClearIfValid(gateMarker);
    atGate.Clear();
    arrived.Fire();
    for (int32_t site = 0; site < 3; ++site) ArmSite(site);
    for (size_t i = 0; i < kGateDebris.size(); ++i) {
        PlaceDebris(debris46[i], 46, kGateDebris[i].point, kGateDebris[i].heading);
    }
    for (size_t i = 0; i < pickups.size(); ++i) {
        // Pickups still lying there are kept, so coming through here twice does not double them.
        if (pickups[i].IsValid()) continue;
        pickups[i] = creation::CreatePickup(kCompoundPickups[i].type, kCompoundPickups[i].point,
                                            kCompoundPickups[i].amount, -1, 0);
    }
}

// stage counts from 1, the arrays from 0. The damage was normally done under the flash, and its
// stageDone flag turns this call into nothing; if the sequence ended before the flash, the damage
// is done here instead.
void cKoreanHQ::SmallBlast(int32_t stage) {
    switch (stage) {
        case 1: Blowup1_Damage(); break;
        case 2: Blowup2_Damage(); break;
        default: Blowup3_Damage(); break;
    }
    groups[static_cast<size_t>(stage - 1)].SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Deactivate));
    setPieces[static_cast<size_t>(stage - 1)].Spawn();
    SetState(MVK_SCRIPT_FN(cKoreanHQ::BlownUp));
}

void cKoreanHQ::Set_BlownUp1() { SmallBlast(1); }
void cKoreanHQ::Set_BlownUp2() { SmallBlast(2); }
void cKoreanHQ::Set_BlownUp3() { SmallBlast(3); }

// Counts blasts without asking which sites they were, so the order of the three does not matter.
// Blasts one and two stay in this state; the third opens the last site.
void cKoreanHQ::BlownUp() {
    ++smallBlasts;
    groups[3].ArmActivation();
    if (smallBlasts >= 3) {
        SetState(MVK_SCRIPT_FN(cKoreanHQ::SmallBombsDone));
        PlaceEscapeCar();
        return;
    }
    PlaceEscapeCar();
}

void cKoreanHQ::SmallBombsDone() {
    PrintObjective(kSiteThreeText, kTextFrames, true, true);
    ArmSite(3);
    groups[5].ArmActivation();
}

// The charges are placed before the state change because BigBang starts them, and a charge without
// an area would not wait for the player.
void cKoreanHQ::Set_BigBang() {
    Blowup4_Damage();
    for (size_t i = 0; i < explosions.size(); ++i) explosions[i].Place(kFinalBlast[i]);
    SetState(MVK_SCRIPT_FN(cKoreanHQ::BigBang));
}

void cKoreanHQ::BigBang() {
    escape.Fire();
    for (cMyExplosion& explosion : explosions) explosion.SetState(MVK_SCRIPT_FN(cMyExplosion::Start));
    for (cEnemy_Guarding_Group& group : groups) group.SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Deactivate));
}

void cKoreanHQ::Set_LockGate() {
    if (cGateManager* gates = Gates()) gates->SetGateModeAt(kGatePoint, cGate::kHeldClosed);
}

// --- the staged damage ---------------------------------------------------------------

void cKoreanHQ::PlaceDebris(DynamicProp& prop, int32_t propClass, const sFixedVector& at, int32_t heading) {
    DeleteIfValid(prop);
    prop = creation::CreateDynamicProp(propClass, 0);
    if (!prop.IsValid()) return;
    prop.SetPosition(at);
    prop.SetHeading(heading);
    prop.SetCollisionMode(0);
    prop.SetProofs(true, true, true, true, true, true, false, false, false);
    prop.SetMoverBit0Inverse(1);
}

void cKoreanHQ::ClearZone(const sFixedVector& a, const sFixedVector& b) {
    // For the stage one zone, x is 187.14 and 137.29: the centre is 187.14 - 49.85 / 2, about
    // 162.2, and the half width about 24.9. The height is left at 0 in both centre and size.
    const sFixedVector centre{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, 0};
    const auto half = [](int32_t from, int32_t to) { return (to > from ? to - from : from - to) / 2; };
    Area zone;
    zone.SetCentreSize(centre, {half(a.x, b.x), half(a.y, b.y), 0});
    if (!zone.IsValid()) return;
    // Each pass finds at most one ped and one vehicle, so kClearPasses limits how many of each are
    // killed. The limit also ends the loop if the search keeps returning the same one; an empty
    // pass ends it early.
    for (int32_t pass = 0; pass < kClearPasses; ++pass) {
        const Ped ped = search::FindPedInLocation(zone, false, true, false, false);
        if (ped.IsValid()) ped.SetHealth(0);
        const Vehicle vehicle = search::FindVehicleInLocation(zone, false, true);
        if (vehicle.IsValid()) vehicle.SetHealth(0);
        if (!ped.IsValid() && !vehicle.IsValid()) break;
    }
    for (Pickup& pickup : pickups) {
        if (pickup.IsValid() && zone.ContainsEntity(pickup.GetEntity(), kFixedOne)) pickup.Remove();
    }
    zone.Clear();
}

// The flag makes the damage happen once, though both the flash and SmallBlast call it. Group A is
// shared with the third site: state 1 is this blast alone, 2 the third site's alone and 3 both. If
// the third site went first, the group goes from 2 to 3 here.
void cKoreanHQ::Blowup1_Damage() {
    if (stageDone[0] != 0) return;
    stageDone[0] = 1;
    ClearZone(kStageOneZone.a, kStageOneZone.b);
    SetBuildingGroupState(kBuildingGroupA, stageDone[2] != 0 ? 3 : 1);
    PlaceDebris(debris43, 43, At(170.50, 1285.29), 0);
    PlaceDebris(debris50, 50, At(142.50, 1285.00), 0);
}

void cKoreanHQ::Blowup2_Damage() {
    if (stageDone[1] != 0) return;
    stageDone[1] = 1;
    // Group B is shared with the fourth site in the same way: 2 for this blast, 1 for the fourth
    // site's, 3 for both.
    SetBuildingGroupState(kBuildingGroupB, stageDone[3] != 0 ? 3 : 2);
    ClearZone(kStageTwoZone.a, kStageTwoZone.b);
    // The strip east of the gate is cleared by whichever of the second and third blasts comes
    // later; Blowup3_Damage holds the matching test.
    if (stageDone[2] != 0) ClearZone(kGateEastZone.a, kGateEastZone.b);
    PlaceDebris(debris48, 48, At(240.00, 1215.00), 0);
}

void cKoreanHQ::Blowup3_Damage() {
    if (stageDone[2] != 0) return;
    stageDone[2] = 1;
    SetBuildingGroupState(kBuildingGroupA, stageDone[0] != 0 ? 3 : 2);
    // The gate watch goes with the gate: the hook below no longer arms it.
    ClearCallbacks();
    if (cGateManager* gates = Gates()) gates->TakeOutGateAt(kGatePoint);
    // Sets the site handles again after ClearCallbacks. stageDone[2] must already be 1 at this
    // point, or the gate watch would be armed once more.
    OnEnterState();
    ClearZone(kGateZone.a, kGateZone.b);
    ClearZone(kGateWestZone.a, kGateWestZone.b);
    if (stageDone[1] != 0) ClearZone(kGateEastZone.a, kGateEastZone.b);
    for (DynamicProp& prop : debris46) DeleteIfValid(prop);
    for (size_t i = 0; i < kBlownGateDebris.size(); ++i) {
        PlaceDebris(debris47[i], 47, kBlownGateDebris[i].point, kBlownGateDebris[i].heading);
    }
}

void cKoreanHQ::Blowup4_Damage() {
    if (stageDone[3] != 0) return;
    stageDone[3] = 1;
    // The fourth site is armed after three small blasts, so in normal play the second site's
    // damage is already done and the group goes to 3.
    SetBuildingGroupState(kBuildingGroupB, stageDone[1] != 0 ? 3 : 1);
    ClearZone(kGateZone.a, kGateZone.b);
    ClearZone(kCentreZone.a, kCentreZone.b);
    PlaceDebris(debris49, 49, At(210.57, 1270.20), 0);
}

}  // namespace korb04
