/*
 * Runs one mission as a set of cooperating state machines, where a process moves on by naming its
 * next state with SetState and waits through callbacks armed on timers, areas, deaths and sequence
 * events. The main process takes the player through an intro scene, a covert walk behind a Korean,
 * the planting of a bug, a drive along timed blips with roadside scenes, and an outro. It fills
 * handles such as done, spotted, lost and tooFar in the helper processes, and they fire those
 * handles to hand control back. Failures set failReason and run through Failed to FailedEnd, while
 * success ends in Passed. Both ends go through CleanUp, which undoes what the phases set up.
 */
#include "missions/kor_xin/KORB01.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WorldProbes.h"

namespace korb01 {

namespace {

constexpr const char* kTextTable = "KOR_B01";
constexpr int32_t kTextFrames = 210;
constexpr int32_t kShortTextFrames = 45;

constexpr uint16_t kMidtro1Heading = 1327;
constexpr uint16_t kIntroHeading = 1328;
constexpr uint16_t kOutroHeading = 1329;
constexpr uint16_t kMidtro2Heading = 1330;
constexpr uint16_t kFollowText = 1331;
constexpr uint16_t kFollowBlipsText = 1332;
constexpr uint16_t kPlantBugText = 1333;
constexpr uint16_t kStayCloseText = 1334;
constexpr uint16_t kLostSightText = 1335;
constexpr uint16_t kMeterLabel = 1336;
constexpr uint16_t kFirstBlipText = 1338;
constexpr uint16_t kLateBlipText = 1339;
constexpr uint16_t kGoToBugText = 1340;
constexpr uint16_t kHurryText = 1342;
constexpr uint16_t kHideText = 1343;
constexpr uint16_t kHiddenText = 1344;
constexpr uint16_t kSecondBlipText = 1345;
constexpr uint16_t kKoreanDeadText = 1346;
constexpr uint16_t kSpottedText = 1347;
constexpr uint16_t kLostText = 1348;
constexpr uint16_t kNoBugText = 1349;
constexpr uint16_t kNotHiddenText = 1350;
constexpr uint16_t kBugTimerLabel = 119;

// Sequence callback slots above the numbered cues. 27 and 28 lead to the same end handler in each
// scene, while 29 is hooked by midtro 2 and the outro, which have their own skip path.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kOtherEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kIntroAudio = 28;
constexpr int32_t kBookendLimit = 300;
constexpr uint8_t kSkipEndMode = 70;
constexpr int32_t kFadeFrames = 15;

constexpr int32_t kKoreanModel = 12;
constexpr int32_t kWalkerModel = 1;
constexpr int32_t kDriverModel = 14;
constexpr int32_t kUmbrellaClass = 20;
constexpr int32_t kTrainClass = 19;
constexpr int32_t kKoreanWeapon = 8;
constexpr int32_t kBugApp = 84;
constexpr int32_t kCarColour = 3;
constexpr int32_t kParkedCarColour = 23;
constexpr int32_t kVisibleRadius = Units(3.0);
constexpr int32_t kAreaTolerance = kFixedOne;

constexpr int32_t kMeterFull = 128;
// Frames between two ticks of the meter. The counters held against the three limits below grow by
// a literal 3 per tick so that they count frames; a change here needs the same change in those
// additions.
constexpr int32_t kMeterPeriod = 3;
constexpr int32_t kGraceLimit = 90;
constexpr int32_t kOffScreenLimit = 180;
constexpr int32_t kBackInSightLimit = 60;
// Distances from the player to the walker. Up to 8 the meter fills at once, below 12 it rises
// fast, from 12 to 24 slowly, beyond 24 it falls, and beyond 100 the walker counts as lost.
constexpr int32_t kLostDistance = Units(100.0);
constexpr int32_t kSeenDistance = Units(8.0);
constexpr int32_t kNearDistance = Units(12.0);
constexpr int32_t kFarDistance = Units(24.0);
constexpr int32_t kWaypointRadius = Units(3.0);
// Measured from the previous blip and twice the radius at which a blip counts as reached, so a
// player who has just reached one is well inside it.
constexpr int32_t kTooFarFromBlip = Units(120.0);
constexpr int32_t kBlipRadius = Units(60.0);
// A roadside scene is built when the player comes within the near radius and let go when he leaves
// the larger far one. The gap keeps it in place while he moves about near the edge of the first
// circle.
constexpr int32_t kEventNear = Units(100.0);
constexpr int32_t kEventFar = Units(150.0);
constexpr int32_t kTrainSpeed = 2048;
constexpr int32_t kTrainBraking = 12;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The validity test comes first, so IsAlive isn't asked of an empty handle.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Widened before the multiply: from 46341 upwards the square no longer fits in 32 bits. Comparing
// squares also spares the callers a square root.
int64_t Squared(int32_t d) { return static_cast<int64_t>(d) * d; }
int32_t DistanceBetween(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(DistanceSquared(a, b))));
}

// A copy of another request: the model is requested again, the old one
// let go when it differs.
void CopyRequest(ModelRequest& copy, const ModelRequest& source) {
    if (copy.GetIndex() == source.GetIndex()) return;
    copy.Release();
    copy.Request(source.GetIndex());
}

void ReleaseIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}
void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}
void DriveTo(const Vehicle& vehicle, const sFixedVector& target) {
    vehicle.DriveToPosition(target, false, false, 33, Units(40.0), kFixedOne);
}

// Zone n from its corners, each halving rounding toward zero.
void BuildZone(Area& area, int32_t n) {
    // The centre is built from the already rounded half. With edges at 10 and 15 the half is 2 and
    // the centre 12, so the far edge comes out at 14, one raw step short of the corner in the
    // table.
    const sFixedVector& lo = kZoneMin[static_cast<size_t>(n)];
    const sFixedVector& hi = kZoneMax[static_cast<size_t>(n)];
    const sFixedVector half{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    area.SetCentreSize({lo.x + half.x, lo.y + half.y, lo.z + half.z}, half);
}

// The zones that count as hiding places at one stop of the walk. index is compared with
// waypointIndex, which UpdateWalkRoute has already moved on, so the stop at waypoint 6 is listed
// as 7. count is needed because the unused tail of zones is filled with zeros, and 0 is a real
// zone number.
struct sStopZones {
    int32_t index;
    std::array<int32_t, 6> zones;
    int32_t count;
};
constexpr std::array<sStopZones, 6> kStops{{
    {7, {0, 6, 11, 15}, 4},
    {8, {1, 2, 10, 13}, 4},
    {9, {1, 2, 3, 7, 10, 13}, 6},
    {10, {4, 5}, 2},
    {12, {7, 8, 11, 14}, 4},
    {15, {9, 12}, 2},
}};

// A null result is normal: not all zones need a camera of their own, and UpdateHidingCamera then
// goes back to the game camera.
const sHidingCamera* CameraOfZone(int32_t zone) {
    for (const sHidingCamera& camera : kHidingCameras) {
        if (camera.zone == zone) return &camera;
    }
    return nullptr;
}

}  // namespace

// --- the walker -----------------------------------------------------------------------

void cMissionOnFootKorean::CreateKorean() {
    // Both the intro's DriveOff cue and IntroCutsceneDone come here. Whichever is first makes the
    // walker and the other call does nothing, so he also exists when the intro ended before that
    // cue.
    if (korean.IsValid()) return;
    lostFlag = 0;
    cameraFlag = 0;
    korean = creation::CreatePedDefault(kKoreanModel, 0);
    if (!korean.IsValid()) return;
    korean.SetPalettes(59, 59);
    korean.SetPosition(kWalkerStart);
    korean.SetHeading(kWalkerHeading);
    korean.SetHealth(1);
    korean.SetDamagedBy(1);
    korean.SetTargetable(true);
    korean.SetScriptByte(0);
    korean.GiveWeapon(kKoreanWeapon, -1, false);
    korean.SetWeaponSkill(3641);
    korean.SetAccuracy(100);
    korean.SetBurstLength(10);
    korean.SetDropsWeapon(false);
    korean.SetCashDrop(0);
    korean.SetDamagedBy(1);
    umbrella = creation::CreateDynamicProp(kUmbrellaClass, 0);
    if (umbrella.IsValid()) umbrella.AttachTo(korean, At(0, 0, 0.5), 1);
    SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::Idle));
}

void cMissionOnFootKorean::CreateMeter() {
    // The value is cleared before the bar is made, so the bar starts out empty. This has to run
    // before StartWalk, whose states write to the bar on their meter ticks.
    meter = 0;
    meterBar.Create(MissionHudLeftX(), 200, 15, 14, kMeterFull, kMeterLabel);
    meterBar.SetValue(meter, false);
}

void cMissionOnFootKorean::StartWalk() {
    if (!Up(korean)) return;
    waypointIndex = 0;
    // Starts the grace period, in which the walker carries a blip and being out of view isn't
    // counted against the player. UpdateSuspicionMeter ends it.
    graceFlag = 1;
    // The zones must be in place before the walk begins, because UpdateWalkRoute, WaitAtWaypoint
    // and CheckPlayerHidden all test the player against them.
    BuildZones();
    cameraArea.SetCentreSize(kCameraAreaCentre, kCameraAreaHalf);
    SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::FollowWalkRoute));
}

void cMissionOnFootKorean::BuildZones() {
    for (int32_t n = 0; n < kZoneCount; ++n) BuildZone(zones[static_cast<size_t>(n)], n);
}

void cMissionOnFootKorean::StopTracking() {
    // Clearing the callbacks is what ends the meter loop and the wait for the next waypoint. It
    // comes before the bar is destroyed, so no later tick writes to it. CleanUp reaches this
    // method twice, through ClearHudAndTrackers and DeleteKoreans, hence the validity test on the
    // bar.
    ClearCallbacks();
    if (meterBar.IsValid()) {
        meterBar.SetHidden(true);
        meterBar.Destroy();
    }
    koreanBlip.Clear();
    hidingPlaceBlip.Clear();
}

bool cMissionOnFootKorean::IsWalkerVisible() const {
    return korean.IsValid() && IsPointVisible(korean.GetPosition(), kVisibleRadius, 0);
}

void cMissionOnFootKorean::ShowKoreanBlip() {
    // Called again on each tick while the walker needs marking, so an existing blip is left as it
    // is.
    if (koreanBlip.IsValid() || !Up(korean)) return;
    koreanBlip = CreateMarkerOnEntity(korean, 4, 1);
    ConfigureMarker(koreanBlip, 9, 0, kFixedOne, 0);
    koreanBlip.SetOptionFlag(true);
}

void cMissionOnFootKorean::ShowHidingPlaceBlip() {
    if (hidingPlaceBlip.IsValid()) return;
    hidingPlaceBlip = CreateMarkerAtPosition(kHidingPlaceBlip, 1, 1);
    ConfigureMarker(hidingPlaceBlip, 7, 0, kFixedOne, 0);
}

bool cMissionOnFootKorean::IsPlayerInZone(int32_t zone) {
    // While the walker lives, a zone hides the player only if the walker is in the camera's view.
    // Standing in the right place but looking away counts as not hidden.
    if (Up(korean) && !IsWalkerVisible()) return false;
    if (!zones[static_cast<size_t>(zone)].ContainsEntity(Player().GetEntity(), kAreaTolerance)) return false;
    // Left behind for UpdateHidingCamera, which picks the camera from it. CheckPlayerHidden puts
    // it back to -1 before each search.
    zoneIndex = zone;
    return true;
}

void cMissionOnFootKorean::Idle() {
    ClearCallbacks();
    if (korean.IsValid()) korean.SetIdle(0, false);
}

void cMissionOnFootKorean::FollowWalkRoute() {
    // One leg of the route: the area is rebuilt around the current target, and entering it leads
    // to UpdateWalkRoute. The meter loop is started here as well as in WaitAtWaypoint and
    // WaitFinished, since each state of the walk runs its own.
    waypointArea.Clear();
    if (Up(korean)) {
        const sFixedVector& target = kWalkRoute[static_cast<size_t>(waypointIndex)];
        korean.GoToOnFoot(target, 0);
        waypointArea.SetCentreRadius(target, kWaypointRadius);
        korean.OnEnterArea(waypointArea, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::SetStateToUpdateWalkRoute)));
        UpdateSuspicionMeter();
    }
    ArmCameraArea();
}

void cMissionOnFootKorean::SetStateToUpdateWalkRoute() {
    SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::UpdateWalkRoute));
}

void cMissionOnFootKorean::UpdateWalkRoute() {
    ClearCallbacks();
    // From here on waypointIndex names the next target, and the tests elsewhere use that later
    // value. Reaching waypoint 6 makes it 7, and 7 is what kStops and WaitAtWaypoint look for.
    const int32_t reached = waypointIndex;
    waypointIndex = reached + 1;
    // At the last waypoint the index now lies one past the end of kWalkRoute. Returning to Idle
    // rather than FollowWalkRoute keeps it from being used on the table.
    if (reached == kWaypointCount - 1) {
        routeFinished.Fire();
        SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::Idle));
        return;
    }
    // These must stay one below the index values in kStops. A stop without a row there would leave
    // hiddenFlag at 0, and WaitFinished would then go on waiting until the walk failed.
    const bool stops = reached == 6 || reached == 7 || reached == 8 || reached == 9 || reached == 11 || reached == 14;
    if (!stops) {
        SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::FollowWalkRoute));
        return;
    }
    // The first stop teaches the rule: the player is either told that he is hidden or told to
    // hide, with the place marked on the map. Later stops rely on the message in
    // CheckPlayerHidden.
    if (reached == 6) {
        if (zones[0].ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
            PrintObjective(kHiddenText, kTextFrames, true, true);
        } else {
            PrintObjective(kHideText, kTextFrames, true, true);
            ShowHidingPlaceBlip();
        }
    }
    // Set before the wait starts, because the first meter tick in WaitAtWaypoint already reads
    // both flags: one selects the hide-or-be-seen rates, the other the gentler rise at the start.
    waitingFlag = 1;
    reducedRateFlag = 1;
    SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::WaitAtWaypoint));
}

void cMissionOnFootKorean::WaitAtWaypoint() {
    if (!Up(korean)) return;
    korean.LookAround(150, 0, 75);
    // For the first 30 frames an unhidden player gains 1 per tick, afterwards 2. From an empty
    // meter that is about 10 ticks for 10 points, then 59 ticks for the other 118, so he is
    // spotted after roughly 207 frames if the walker keeps more than 8 units away.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::EndReducedIncreaseRate)));
    WaitFrames(150, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::SetStateToWaitFinished)));
    UpdateSuspicionMeter();
    lookAroundCount = 0;
    ArmCameraArea();
    // 7 is the first stop, seen after the index has moved on. Reaching the marked place removes
    // its blip.
    if (waypointIndex == 7) {
        Player().OnEnterArea(zones[0], MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::DeleteHidingPlaceBlip)));
    }
}

void cMissionOnFootKorean::SetStateToWaitFinished() { SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::WaitFinished)); }

void cMissionOnFootKorean::WaitFinished() {
    // hiddenFlag holds the result of the latest meter tick. The walker moves on only if the player
    // is hidden at this moment; otherwise he waits and the question is asked again every 60
    // frames.
    if (hiddenFlag != 0) {
        ClearAllObjectives();
        hidingPlaceBlip.Clear();
        // Cleared before the next leg so that the meter goes back to the distance rates and
        // CheckPlayerHidden stops asking for a hiding place.
        waitingFlag = 0;
        RestoreGameCamera();
        SetState(MVK_SCRIPT_FN(cMissionOnFootKorean::FollowWalkRoute));
        return;
    }
    if (waypointIndex == 7 && hidingPlaceBlip.IsValid()) {
        Player().OnEnterArea(zones[0], MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::DeleteHidingPlaceBlip)));
    }
    // lookAroundCount flips between 0 and 1, so the walker looks around on every other pass: the
    // first look starts at once, the second 120 frames later.
    if (lookAroundCount == 0 && Up(korean)) korean.LookAround(60, 0, 30);
    lookAroundCount ^= 1;
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::SetStateToWaitFinished)));
    ArmCameraArea();
    UpdateSuspicionMeter();
}

void cMissionOnFootKorean::EndReducedIncreaseRate() { reducedRateFlag = 0; }

void cMissionOnFootKorean::DeleteHidingPlaceBlip() { hidingPlaceBlip.Clear(); }

void cMissionOnFootKorean::ArmCameraArea() {
    // The fixed view belongs to a single stretch of the route: the legs towards waypoints 9 and 10
    // and the waits at 8 and 9 just before them.
    if (waypointIndex != 9 && waypointIndex != 10) return;
    if (!Up(Player())) return;
    Player().OnEnterArea(cameraArea, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::RepositionCamera)));
}

void cMissionOnFootKorean::RepositionCamera() {
    // cameraFlag is shared with UpdateHidingCamera and means that some scripted view is on. If one
    // already is, the area camera doesn't replace it.
    if (cameraFlag != 0) return;
    cameraFlag = 1;
    SetStaticCamera(GetPlayer(0), kCameraAreaFrom, kCameraAreaTo, 10, 0);
    Player().OnLeaveArea(cameraArea, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::RestoreGameCamera)));
}

// Gives the view back, but only if a scripted one is on, so it can be called on each tick. The
// member has the same name as the free function it uses and hides it, which is why the inner call
// carries the global qualifier.
void cMissionOnFootKorean::RestoreGameCamera() {
    if (cameraFlag == 0) return;
    Player().SetCameraSwitchEnabled(true);
    ::RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    cameraFlag = 0;
}

void cMissionOnFootKorean::UpdateSuspicionMeter() {
    // During grace offScreenCount serves as a plain clock, whether or not the walker is in view.
    // It passes 90 on the 31st tick at 93, is set back to 0 for its later use, and the blip goes.
    // From then until index 8 it stays 0, so only distance can lose the walker.
    if (graceFlag != 0) {
        offScreenCount += 3;
        if (offScreenCount > kGraceLimit) {
            offScreenCount = 0;
            graceFlag = 0;
            koreanBlip.Clear();
        } else {
            ShowKoreanBlip();
        }
    } else if (waypointIndex >= 8) {
        CheckLostSight();
    }
    // The order matters. This call settles hiddenFlag and zoneIndex, which the camera step reads
    // next, and UpdateMeter then chooses its rate from hiddenFlag.
    CheckPlayerHidden();
    UpdateHidingCamera();
    UpdateMeter();
    // The steps in UpdateMeter can overshoot either end, for example 127 + 2 or 1 - 3. The clamp
    // keeps the bar in range and makes the equality test for a full meter below reliable.
    meter = std::clamp(meter, 0, kMeterFull);
    meterBar.SetValue(meter, false);
    // Loss is tested before discovery, so if both happen on one tick the player is told that he
    // lost the walker. Either way the method returns without arming the next tick, which ends the
    // loop and keeps the handle from firing again.
    if (distance > kLostDistance || offScreenCount >= kOffScreenLimit) {
        lost.Fire();
        return;
    }
    if (meter == kMeterFull) {
        spotted.Fire();
        return;
    }
    WaitFrames(kMeterPeriod, MakeCallback(MVK_SCRIPT_FN(cMissionOnFootKorean::UpdateSuspicionMeter)));
}

void cMissionOnFootKorean::CheckLostSight() {
    if (!Up(korean)) return;
    // Each tick out of view adds 3, so 60 ticks reach the 180-frame limit. The blip is shown
    // meanwhile to help the player find the walker.
    if (!IsWalkerVisible()) {
        PrintObjective(kLostSightText, kShortTextFrames, true, true);
        lostFlag = 1;
        offScreenCount += 3;
        ShowKoreanBlip();
    } else if (lostFlag != 0) {
        // A glimpse isn't enough to start afresh: offScreenCount keeps its value until the walker
        // has been in view for 60 frames, or 20 ticks. backInSightCount isn't cleared by losing
        // him again, so two glimpses of 30 frames add up. The tick after lostFlag drops clears
        // both counters.
        backInSightCount += 3;
        if (backInSightCount >= kBackInSightLimit) lostFlag = 0;
    } else {
        koreanBlip.Clear();
        offScreenCount = 0;
        backInSightCount = 0;
    }
}

void cMissionOnFootKorean::CheckPlayerHidden() {
    if (!Up(korean)) return;
    // While the walker is moving there is nothing to hide from, and the flag reads as hidden. This
    // doesn't drain the meter, since UpdateMeter looks at waitingFlag before hiddenFlag.
    if (waitingFlag == 0) {
        hiddenFlag = 1;
        return;
    }
    hiddenFlag = 0;
    zoneIndex = -1;
    for (const sStopZones& stop : kStops) {
        if (stop.index != waypointIndex) continue;
        for (int32_t i = 0; i < stop.count; ++i) {
            if (IsPlayerInZone(stop.zones[static_cast<size_t>(i)])) {
                hiddenFlag = 1;
                // Leaves the inner loop only. The outer one runs on, but the index values in
                // kStops are all different, so no second row can match.
                break;
            }
        }
    }
    // From the second stop on, the reminder is repeated while the player is exposed and taken down
    // once he is hidden. The first stop, at index 7, has its own texts from UpdateWalkRoute.
    if (waypointIndex >= 8 && IsWalkerVisible()) {
        if (hiddenFlag == 0) {
            PrintObjective(kNotHiddenText, kShortTextFrames, true, true);
        } else if (IsObjectiveTextType4()) {
            ClearAllObjectives();
        }
    }
}

void cMissionOnFootKorean::UpdateHidingCamera() {
    if (waitingFlag == 0) return;
    // A hidden player in a zone with a camera gets that view, and the player's own camera switch
    // is held off meanwhile. In all other waiting cases the game camera comes back, which also
    // ends an area camera because both share cameraFlag.
    const sHidingCamera* camera = hiddenFlag != 0 && zoneIndex >= 0 ? CameraOfZone(zoneIndex) : nullptr;
    if (camera != nullptr) {
        cameraFlag = 1;
        Player().SetCameraSwitchEnabled(false);
        SetStaticCamera(GetPlayer(0), camera->from, camera->to, 10, 0);
        return;
    }
    RestoreGameCamera();
}

void cMissionOnFootKorean::UpdateMeter() {
    if (!Up(korean)) return;
    const sFixedVector player = Player().GetPosition();
    const sFixedVector walker = korean.GetPosition();
    const int64_t squared = DistanceSquared(player, walker);
    distance = DistanceBetween(player, walker);
    // The cases run from strongest to weakest and the first match decides. Within 8 units the
    // meter is full even if the player is hidden, and a player in a vehicle gains 2 however far
    // off he is. At 10 units on foot behind a moving walker, 2 per tick fills an empty meter in 64
    // ticks, or 192 frames.
    if (squared <= Squared(kSeenDistance)) {
        meter = kMeterFull;
    } else if (Player().GetVehicle().IsValid()) {
        meter += 2;
    } else if (waitingFlag != 0) {
        if (hiddenFlag != 0) {
            meter -= 3;
        } else {
            meter += reducedRateFlag != 0 ? 1 : 2;
        }
    } else if (squared > Squared(kFarDistance)) {
        meter -= 2;
    } else if (squared < Squared(kNearDistance)) {
        meter += 2;
    } else {
        meter += 1;
    }
}

// --- the weapon watch -------------------------------------------------------------------

void cMissionWeaponFiredManager::StartCheckForFiredWeapon() {
    if (!Up(Player())) return;
    Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cMissionWeaponFiredManager::WeaponFired)));
}

void cMissionWeaponFiredManager::WeaponFired() {
    // Slots 0 and 1 are the bare hands and the melee weapons: no shot. Bare
    // hands read back as no weapon slot at all.
    const int32_t slot = Player().GetCurrentWeaponSlot();
    // Going back to the start state arms the watch again, so a punch doesn't use it up.
    if (slot == 0 || slot == 1 || slot == Ped::kCurrentSlot) {
        SetState(MVK_SCRIPT_FN(cMissionWeaponFiredManager::StartCheckForFiredWeapon));
        return;
    }
    // A real shot is reported once; clearing the callbacks afterwards ends the watch. The main
    // process refills the handle for each phase in which a shot matters.
    weaponFired.Fire();
    ClearCallbacks();
}

// --- the blip route -----------------------------------------------------------------------

void cMissionFollowBlips::DoFollowBlips() {
    // blipCount is the index of the blip now to be shown, so n - 1 is the one just finished. The
    // distance test mostly matters after a timeout, since a player who reached the last blip is
    // within its 60-unit circle and far from the 120 limit. The first blip has no predecessor and
    // skips the test.
    const int32_t n = blipCount;
    if (n != 0) {
        const int64_t squared = DistanceSquared(Player().GetPosition(), kBlips[static_cast<size_t>(n - 1)]);
        if (squared >= Squared(kTooFarFromBlip)) {
            tooFar.Fire();
            return;
        }
    }
    if (n == 0) {
        PrintObjective(kFirstBlipText, kTextFrames, true, true);
    } else if (lateFlag != 0) {
        PrintObjective(kLateBlipText, kTextFrames, true, true);
    } else if (n == 1) {
        PrintObjective(kSecondBlipText, kTextFrames, true, true);
    }
    // The first two blips allow 360 frames, later ones 180, or 240 after a late one to give the
    // player a chance to catch up. lateFlag must be read here before the next line clears it.
    blipTime = n <= 1 ? 360 : (lateFlag != 0 ? 240 : 180);
    lateFlag = 0;
    PlaceBlip();
    blipArea.SetCentreRadius(kBlips[static_cast<size_t>(n)], kBlipRadius);
    Player().OnEnterArea(blipArea, MakeCallback(MVK_SCRIPT_FN(cMissionFollowBlips::UpdateBlip)));
    WaitFrames(blipTime, MakeCallback(MVK_SCRIPT_FN(cMissionFollowBlips::TimerElapsed)));
}

void cMissionFollowBlips::PlaceBlip() {
    if (blipMarker.IsValid()) return;
    blipMarker = CreateMarkerAtPosition(kBlips[static_cast<size_t>(blipCount)], 1, 1);
    ConfigureMarker(blipMarker, 9, 0, kFixedOne, 0);
    ConfigureMarker(blipMarker, 9, 1, kFixedOne, 0);
    PlaySound(535, 127, 13, false, 0, 63);
}

void cMissionFollowBlips::UpdateBlip() {
    // Stops the pending timer and area callback of the finished blip, so that it can't be counted
    // twice. The marker is cleared as well, because PlaceBlip leaves a valid one where it stands.
    ClearCallbacks();
    blipMarker.Clear();
    const int32_t old = blipCount;
    blipCount = old + 1;
    // The end of the route is decided by the count alone. A last blip that timed out also comes
    // through here and fires routeDone.
    if (old == kBlipCount - 1) {
        routeDone.Fire();
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionFollowBlips::DoFollowBlips));
}

void cMissionFollowBlips::TimerElapsed() {
    // A timeout doesn't fail the mission by itself. The route moves on to the next blip with the
    // late text and longer time, and DoFollowBlips then judges whether the player is too far
    // behind.
    lateFlag = 1;
    UpdateBlip();
}

// --- the set pieces -------------------------------------------------------------------------

void cMissionIncidentalEvent::Setup(int32_t eventKind, const ModelRequest& a, const ModelRequest& b,
                                    const ModelRequest& c, const ModelRequest& d) {
    // kind is the index into the event tables, so the caller passes the loop number. The requests
    // are kept in the order a to d, which BuildScene addresses as kA to kD.
    kind = eventKind;
    CopyRequest(models[0], a);
    CopyRequest(models[1], b);
    CopyRequest(models[2], c);
    CopyRequest(models[3], d);
    centre = kEventCentres[static_cast<size_t>(kind)];
    triggerArea.SetCentreRadius(centre, kEventNear);
    Player().OnEnterArea(triggerArea,
                         MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToStartIncidentalEvent)));
    // Road nodes and spawning are switched off from the start, well before the player comes near
    // enough for the scene to be built. CleanUp switches them on again.
    SwitchRoadArea(true);
}

void cMissionIncidentalEvent::SwitchRoadArea(bool off) {
    // Guards the table lookups below, since CleanUp can come here for an event before Setup has
    // run. The box is rebuilt from the tables on each call, so switching on covers exactly the
    // area that was switched off.
    if (kind < 0 || kind >= kEventCount) return;
    roadBox.SetCentreSize(kRoadBoxCentres[static_cast<size_t>(kind)], kRoadBoxHalves[static_cast<size_t>(kind)]);
    roadBox.SetNodesOff(off);
    roadBox.SetSpawningOff(off);
}

void cMissionIncidentalEvent::ReleaseVehiclesAndProps() {
    // Lets go of the objects without deleting them. Nothing arms the near trigger again
    // afterwards, so a scene is built at most once after a Setup.
    for (DynamicProp& prop : props) ReleaseIfValid(prop);
    for (Vehicle& vehicle : vehicles) ReleaseIfValid(vehicle);
}

void cMissionIncidentalEvent::SetStateToStartIncidentalEvent() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEvent));
}

void cMissionIncidentalEvent::StartIncidentalEvent() {
    BuildScene();
    ++builtCount;
    SettleObjects();
    // The same area is reused with the larger radius now that the near trigger has done its work,
    // and the leave callback replaces the enter callback.
    triggerArea.SetCentreRadius(centre, kEventFar);
    Player().OnLeaveArea(triggerArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::ReleaseVehiclesAndProps)));
}

void cMissionIncidentalEvent::PlaceProp(int32_t slot, int32_t propClass, double dx, double dy, int32_t heading) {
    DynamicProp& prop = props[static_cast<size_t>(slot)];
    // A slot that already holds a prop is moved rather than filled again. If creation fails, the
    // slot stays empty and the rest of the scene is still built.
    if (!prop.IsValid()) prop = creation::CreateDynamicProp(propClass, 0);
    if (!prop.IsValid()) return;
    prop.SetPosition({centre.x + Units(dx), centre.y + Units(dy), centre.z});
    prop.SetHeading(heading);
}

void cMissionIncidentalEvent::PlaceVehicle(int32_t slot, int32_t request, double dx, double dy, int32_t heading) {
    Vehicle& vehicle = vehicles[static_cast<size_t>(slot)];
    // request is a position in models, not a model number. kA, for example, is the first request
    // handed to Setup, which the main process fills from its models[3], so it asks for model 24.
    if (!vehicle.IsValid()) vehicle = creation::CreateVehicle(models[static_cast<size_t>(request)], 0, 0, 0);
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition({centre.x + Units(dx), centre.y + Units(dy), centre.z});
    vehicle.SetHeading(heading);
    vehicle.SetDoorsLocked(true);
}

void cMissionIncidentalEvent::BuildScene() {
    constexpr int32_t kA = 0, kB = 1, kC = 2, kD = 3;
    // Offsets are in world units from the event's centre, and all objects take the centre's
    // height. In kind 0 the first prop stands 2 units down the x axis and 6 up the y axis from it.
    // An unknown kind builds nothing.
    switch (kind) {
    case 0:
        PlaceProp(0, 21, -2.0, 6.0, 100);
        PlaceProp(1, 21, -4.0, 0.0, 91);
        PlaceProp(2, 21, -2.0, -6.0, 82);
        PlaceVehicle(0, kA, 7.0, 5.5, 85);
        PlaceVehicle(1, kB, 2.0, -3.0, -40);
        break;
    case 1:
        PlaceProp(0, 21, 6.0, 16.0, 15);
        PlaceProp(1, 21, -5.5, 13.0, 0);
        PlaceProp(2, 21, 0.5, 12.5, 5);
        PlaceVehicle(0, kB, -14.0, 12.0, 50);
        PlaceVehicle(1, kA, 7.0, 9.0, 55);
        PlaceVehicle(2, kB, -2.0, 7.0, -85);
        break;
    case 2:
        PlaceProp(0, 13, -1.0, 25.0, 115);
        PlaceProp(1, 13, -3.0, 19.0, 95);
        PlaceProp(2, 13, -4.0, 2.0, 87);
        PlaceProp(3, 13, -3.5, -5.0, 95);
        PlaceVehicle(0, kC, -5.5, 15.0, -20);
        PlaceVehicle(1, kB, 0.0, 8.0, 195);
        PlaceVehicle(2, kD, -47.0, -12.0, 95);
        PlaceVehicle(3, kD, -52.0, -16.0, -95);
        break;
    case 3:
        PlaceProp(0, 21, -4.0, -5.0, 5);
        PlaceProp(1, 21, 3.0, -5.5, 15);
        PlaceVehicle(0, kC, -7.0, -1.5, -105);
        PlaceVehicle(1, kB, -2.0, 3.0, 100);
        PlaceVehicle(2, kA, 6.5, 0.0, 165);
        break;
    default:
        break;
    }
}

void cMissionIncidentalEvent::SettleObjects() {
    for (DynamicProp& prop : props) {
        if (prop.IsValid()) prop.SetMoverBit0Inverse(1);
    }
    for (Vehicle& vehicle : vehicles) {
        if (vehicle.IsValid()) vehicle.SetMoverBit0Inverse(1);
    }
}

// --- the train ------------------------------------------------------------------------------

void cMissionTrain::Start() {
    train = creation::CreateDynamicProp(kTrainClass, 0);
    if (train.IsValid()) {
        train.SetPosition(kTrainStart);
        train.SetHeading(90);
    }
    speed = kTrainSpeed;
    SetState(MVK_SCRIPT_FN(cMissionTrain::MoveTrain));
}

void cMissionTrain::MoveTrain() {
    if (train.IsValid()) {
        sFixedVector at = train.GetPosition();
        at.x -= speed;
        train.SetPosition(at);
    }
    // The train brakes by 12 per frame. From 2048 it is at 8 after 170 steps, and the clamp makes
    // the next step 0 instead of -4, so the train can't start to roll backwards.
    if (speed > 0) speed = std::max(speed - kTrainBraking, 0);
    // The loop keeps running after the train has stopped, and the intro's End breaks it by
    // clearing this process's callbacks before it deletes the train.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionTrain::SetStateToMoveTrain)));
}

void cMissionTrain::SetStateToMoveTrain() { SetState(MVK_SCRIPT_FN(cMissionTrain::MoveTrain)); }

// --- the intro ------------------------------------------------------------------------------

cCutscene_KOR_B01_Intro::~cCutscene_KOR_B01_Intro() { mBookend.Give(); }

void cCutscene_KOR_B01_Intro::Begin() {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    // Loads the sequence and hooks its cues, but doesn't play it. Playback starts in
    // PlaySequenceNow, which the bookend calls back. Cues 0 to 5 are hooked in the order in which
    // the scene needs them.
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::SetupTrains)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::MovePlayerUnderCover)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::SetupPeds)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::MoveUmbrellaMan)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::MovePlayerBack)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::DriveOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kIntroAudio);
    if (GetFadeLevel(GetPlayer(0)) <= kFadeFrames && Up(Player())) {
        Player().SetPosition(kIntroPlayerStart);
        Player().SetHeading(-90);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    SetupBookend();
}

void cCutscene_KOR_B01_Intro::SetupBookend() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend is shared between scenes, so it is taken for this one and must be given back;
    // End and the destructor do so. The car point and the boxes have to be set before Start.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroDropPoint, 90);
    bookend.AddBoxArea(kIntroClearCentreA, kIntroClearHalfA);
    bookend.AddBoxArea(kIntroClearCentreB, kIntroClearHalfB);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::PlaySequenceNow)), kBookendLimit, true, -1,
                  false, false, true);
}

void cCutscene_KOR_B01_Intro::PlaySequenceNow() {
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    // If the bookend has the screen faded, the fade-in is left to it.
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    if (Up(Player())) {
        Player().AbortTasks();
        Player().GoToOnFoot(kIntroWalkTarget, 0);
        Player().SetForceWalk(true);
        // Walking into this small circle around the walk target triggers the turn towards the
        // limousine, so the turn doesn't depend on how long the walk takes.
        limoArea.SetCentreRadius(kIntroWalkTarget, kFixedOne);
        Player().OnEnterArea(limoArea, MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::TurnToLimo)));
    }
    limo = creation::CreateVehicle(limoModel, 0, 0, 0);
    if (!limo.IsValid()) return;
    limo.SetColour(kCarColour);
    limoDriver = creation::CreatePedInVehicle(kDriverModel, limo, 0, 0, 0);
    limo.SetPosition(kLimoStart);
    limo.SetHeading(270);
    limo.SetColour(kCarColour);
    limo.SetDriveSpeed(15);
    DriveTo(limo, kLimoFirstTarget);
}

void cCutscene_KOR_B01_Intro::TurnToLimo() {
    if (!Up(Player())) return;
    Player().AbortTasks();
    Player().TurnToFacePoint(kIntroTurnPoint);
}

void cCutscene_KOR_B01_Intro::SetupTrains() { train.Start(); }

void cCutscene_KOR_B01_Intro::MovePlayerUnderCover() {
    // The player is moved only while he is out of view, so the jump isn't seen. movedUnderCover
    // records it, and MovePlayerBack does nothing if the move never happened.
    if (!Up(Player()) || IsPointVisible(Player().GetPosition(), kVisibleRadius, 0)) return;
    Player().SetPosition(kIntroUnderCover);
    movedUnderCover = 1;
}

void cCutscene_KOR_B01_Intro::SetupPeds() {
    umbrellaMan = creation::CreatePedDefault(kKoreanModel, 0);
    if (umbrellaMan.IsValid()) {
        umbrellaMan.SetPalettes(59, 59);
        umbrellaMan.SetPosition(kIntroUmbrellaMan);
        umbrellaMan.SetHeading(270);
        umbrella = creation::CreateDynamicProp(kUmbrellaClass, 0);
        if (umbrella.IsValid()) umbrella.AttachTo(umbrellaMan, At(0, 0, 0.5), 1);
    }
    // Pairs each walker's member with its start and target so that one loop sets up both. The
    // pointers make the loop fill the members themselves, which DriveOff and End later delete.
    const std::array<std::pair<Ped*, std::pair<sFixedVector, sFixedVector>>, 2> walkers{
        {{&walker1, {kIntroWalker1, kIntroWalker1Target}}, {&walker2, {kIntroWalker2, kIntroWalker2Target}}}};
    for (const auto& [walker, places] : walkers) {
        *walker = creation::CreatePedDefault(kWalkerModel, 0);
        if (!walker->IsValid()) continue;
        walker->SetPosition(places.first);
        walker->SetHeading(270);
        walker->GoToOnFoot(places.second, 0);
        walker->SetPropEffect(true, 11);
    }
}

void cCutscene_KOR_B01_Intro::MoveUmbrellaMan() {
    if (Up(umbrellaMan)) umbrellaMan.GoToOnFoot(kIntroTurnPoint, 0);
}

void cCutscene_KOR_B01_Intro::MovePlayerBack() {
    if (!Up(Player()) || movedUnderCover == 0) return;
    Player().SetPosition(kIntroWalkTarget);
    Player().SetHeading(0);
}

void cCutscene_KOR_B01_Intro::DriveOff() {
    if (Up(limo)) DriveTo(limo, kLimoDriveOff);
    // The scene's umbrella man has the same model and palettes as the mission's walker. He and his
    // umbrella are removed before createKorean fires, so the two aren't seen side by side.
    DeleteIfValid(walker1);
    DeleteIfValid(walker2);
    DeleteIfValid(umbrella);
    DeleteIfValid(umbrellaMan);
    createKorean.Fire();
}

void cCutscene_KOR_B01_Intro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::End)); }

void cCutscene_KOR_B01_Intro::End() {
    ClearCallbacks();
    // Cleared early so that a later Abandon finds nothing to do. done is fired last, after the
    // actors are gone and control is back, because it sends the mission on to its next state.
    mPlaying = 0;
    mBookend.Give();
    DeleteIfValid(limoDriver);
    DeleteIfValid(limo);
    // The train is a process of its own, and the ClearCallbacks above doesn't reach its frame
    // loop.
    train.ClearCallbacks();
    DeleteIfValid(train.train);
    // Whatever the scene made and did not hand over goes with it.
    DeleteIfValid(walker1);
    DeleteIfValid(walker2);
    DeleteIfValid(umbrella);
    DeleteIfValid(umbrellaMan);
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cCutscene_KOR_B01_Intro::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    // Looked at again because stopping the sequence may already have run End. If it hasn't, done
    // is emptied first, so that tidying up doesn't push the mission into its next phase.
    if (mPlaying != 0) {
        done = sCallbackHandle{};
        End();
    }
}

// --- midtro 1 -------------------------------------------------------------------------------

void cCutscene_KOR_B01_Midtro1::Begin() {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    slot = LoadSequence(kMidtro1Scene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro1::KoreansWalk)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro1::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtro1Heading, kSceneStyle, true, false, true, true);
}

void cCutscene_KOR_B01_Midtro1::KoreansWalk() {
    if (Up(korean0)) korean0.GoToOnFoot(kMidtro1Target0, 0);
    if (Up(korean1)) korean1.GoToOnFoot(kMidtro1Target1, 0);
}

// The sequence events only ask for the Finish state, which does the work. Both end events share
// this handler.
void cCutscene_KOR_B01_Midtro1::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro1::Finish)); }

void cCutscene_KOR_B01_Midtro1::Finish() {
    ClearCallbacks();
    mPlaying = 0;
    // Let go rather than deleted: the mission still needs both Koreans for the bug phase and keeps
    // its own handles to them.
    korean0.Reset();
    korean1.Reset();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cCutscene_KOR_B01_Midtro1::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    // Its handles lead to the mission's states, which are over.
    done = sCallbackHandle{};
    Finish();
}

// --- midtro 2 -------------------------------------------------------------------------------

cCutscene_KOR_B01_Midtro2::~cCutscene_KOR_B01_Midtro2() {
    mBookend.Give();
    // The scene owns the fade started by its skip path and frees it here.
    delete fade;
}

void cCutscene_KOR_B01_Midtro2::Begin() {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    slot = LoadSequence(kMidtro2Scene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::Korean0EnterCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    SetupBookend();
}

void cCutscene_KOR_B01_Midtro2::SetupBookend() {
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kMidtro2DropPoint, 0);
    bookend.AddBoxArea(kMidtro2ClearCentre, kMidtro2ClearHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::PlaySequenceNow)), kBookendLimit, true, -1,
                  false, false, true);
}

void cCutscene_KOR_B01_Midtro2::PlaySequenceNow() {
    PlaySequence(slot, kMidtro2Heading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    if (Up(Player())) {
        Player().SetForceRun(true);
        Player().GoToOnFoot(kMidtro2PlayerTarget, 0);
    }
}

void cCutscene_KOR_B01_Midtro2::Korean0EnterCar() {
    // The two board 15 frames apart, the first into seat 0 and the second into seat 1. The second
    // is sent on his way even if the first couldn't board.
    if (Up(korean0) && Up(car)) korean0.EnterVehicle(car, 0, true, false, 0, 1);
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::Korean1EnterCar)));
}

void cCutscene_KOR_B01_Midtro2::Korean1EnterCar() {
    if (!Up(korean1) || !Up(car)) return;
    korean1.EnterVehicle(car, 1, true, false, 0, 1);
    // The car leaves only once the second man is inside. If he or the car is gone, this chain just
    // stops, and the scene still closes through its sequence end events.
    korean1.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::Korean1EnteredVehicle)));
}

void cCutscene_KOR_B01_Midtro2::Korean1EnteredVehicle() {
    if (!Up(car)) return;
    car.SetDriveSpeed(20);
    DriveTo(car, kMidtro2CarTarget);
}

void cCutscene_KOR_B01_Midtro2::ReleaseActors() {
    // Gives back the bookend and drops the scene's handles. Both Finish and SkippedSetup call it
    // before deleteKoreans fires, so the scene holds nothing when the mission removes the Koreans
    // and their car.
    mBookend.Give();
    korean0.Reset();
    korean1.Reset();
    car.Reset();
}

void cCutscene_KOR_B01_Midtro2::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::Finish)); }

void cCutscene_KOR_B01_Midtro2::Finish() {
    ClearCallbacks();
    mPlaying = 0;
    ReleaseActors();
    deleteKoreans.Fire();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cCutscene_KOR_B01_Midtro2::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    // Its handles lead to the mission's states, which are over.
    done = sCallbackHandle{};
    deleteKoreans = sCallbackHandle{};
    Finish();
}

void cCutscene_KOR_B01_Midtro2::SkippedEnd() {
    // On a skip the scene closes in two steps: SkippedSetup tidies up behind the fade, and
    // SkippedFinish hands over afterwards. mPlaying stays set until then, so Abandon can still
    // close the scene halfway through.
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkipEndMode);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::SkippedFinish)), 1, 0, kFadeFrames);
}

void cCutscene_KOR_B01_Midtro2::SkippedSetup() {
    ReleaseActors();
    deleteKoreans.Fire();
    if (Player().IsValid()) {
        // He was running to the spot: brought to a stand and turned before
        // he is put there, or his gait and the turn carry him on past it.
        Player().SetIdle(0, true);
        Player().SetHeading(kMidtro2SkipHeading);
        Player().SetPosition(kMidtro2PlayerTarget);
    }
}

void cCutscene_KOR_B01_Midtro2::SkippedFinish() {
    mPlaying = 0;
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    done.Fire();
}

// --- the outro ------------------------------------------------------------------------------

cCutscene_KOR_B01_Outro::~cCutscene_KOR_B01_Outro() { delete fade; }

void cCutscene_KOR_B01_Outro::Begin() {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    slot = LoadSequence(kOutroScene, kLoadMode);
    SetSequenceCallback(slot, 0,
                        SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::WalkKoreansIntoSafehouse)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kSceneStyle, true, false, true, true);
}

void cCutscene_KOR_B01_Outro::WalkKoreansIntoSafehouse() {
    if (!Up(car)) return;
    // The mission locked this car when it placed it in FollowBlips, so the doors are opened before
    // the two are told to get out.
    car.SetDoorsLocked(false);
    korean0 = creation::CreatePedInVehicle(kKoreanModel, car, 0, 0, 0);
    if (korean0.IsValid()) korean0.SetPalettes(59, 59);
    korean1 = creation::CreatePedInVehicle(kKoreanModel, car, 1, 0, 0);
    if (korean1.IsValid()) korean1.SetPalettes(56, 56);
    if (korean0.IsValid()) {
        korean0.ExitVehicle(true, false, 1);
        korean0.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::MoveKorean0)));
    }
    // The second man follows 15 frames after the first. Each walks off from his own exit callback,
    // so neither starts for the door while still in his seat.
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::Korean1ExitCar)));
}

void cCutscene_KOR_B01_Outro::Korean1ExitCar() {
    if (!Up(korean1)) return;
    korean1.ExitVehicle(true, false, 1);
    korean1.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::MoveKorean1)));
}

void cCutscene_KOR_B01_Outro::MoveKorean0() {
    if (!Up(korean0)) return;
    korean0.SetCollisionMode(1);
    korean0.GoToOnFoot(kOutroWalkTarget, 0);
}

void cCutscene_KOR_B01_Outro::MoveKorean1() {
    if (!Up(korean1)) return;
    korean1.SetCollisionMode(1);
    korean1.GoToOnFoot(kOutroWalkTarget, 0);
}

void cCutscene_KOR_B01_Outro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::Finish)); }

void cCutscene_KOR_B01_Outro::Finish() {
    ClearCallbacks();
    mPlaying = 0;
    // These two were made by the scene itself and are deleted with it. The car belongs to the
    // mission, so just the scene's handle is dropped.
    DeleteIfValid(korean0);
    DeleteIfValid(korean1);
    car.Reset();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cCutscene_KOR_B01_Outro::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    // Its handles lead to the mission's states, which are over.
    done = sCallbackHandle{};
    Finish();
}

void cCutscene_KOR_B01_Outro::SkippedEnd() {
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkipEndMode);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::SkippedFinish)), 1, 0, kFadeFrames);
}

void cCutscene_KOR_B01_Outro::SkippedSetup() {
    // Done behind the fade, so the actors aren't seen to vanish. Either pointless deletion is
    // avoided by the helper when the skip came before they were created.
    DeleteIfValid(korean0);
    DeleteIfValid(korean1);
    car.Reset();
}

void cCutscene_KOR_B01_Outro::SkippedFinish() {
    mPlaying = 0;
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    done.Fire();
}

// --- the main process -------------------------------------------------------------------------

void cKOR_B01::Init() {
    LoadMissionText(kTextTable);
    // The position in this list is what the rest of the mission uses: 0 for the Koreans' car and
    // the destination car, 1 for the parked car, 2 for the other parked vehicles, 3 to 6 for the
    // roadside scenes and 7 for the limousine.
    constexpr std::array<int32_t, 8> kModels{81, 61, 19, 24, 33, 10, 40, 66};
    for (size_t i = 0; i < kModels.size(); ++i) models[i].Request(kModels[i]);
    failReason = 0;
    inCarPhase = 0;
    ReduceGangHate(12);
    // The pairs for 12 and 8 are set to zero for the length of the mission, and CleanUp puts them
    // back to 100.
    SetPlayerPercentPair(12, 0, 0, 0);
    ReduceGangHate(8);
    SetPlayerPercentPair(8, 0, 0, 0);
    SetPlayerByteF(0, 0);
    SetPlayerByteE(0, 200);
    // The ambient events stay off for the walk and are switched on again in StartMidtro1Cutscene.
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetClockSpeed(3, true);
    ContextHelp().SetHold(true);
    NameEndPaths(MVK_SCRIPT_FN(cKOR_B01::Failed), MVK_SCRIPT_FN(cKOR_B01::Failed),
                 MVK_SCRIPT_FN(cKOR_B01::FailedFadedOut), MVK_SCRIPT_FN(cKOR_B01::FailedDoFadeIn),
                 MVK_SCRIPT_FN(cKOR_B01::FailedEnd));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToResourcesLoaded)));
}

void cKOR_B01::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) {
        // Armed afresh on state entry, so the player's death or arrest ends the mission whatever
        // phase it is in.
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::PlayerDeadOrBusted)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::PlayerDeadOrBusted)));
        // A respray counts as losing the Koreans. Once a reason is set the mission is already
        // failing, and the respray is no longer watched.
        if (failReason == 0) {
            player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanOutOfRange)));
        }
        return;
    }
    // A gone player sends the mission down its fail path once; the path's
    // own states are not turned back to its start.
    if (player.IsWastedOrBusted() || mFailPathRunning != 0) return;
    // Setting Failed brings this method round again, and the test stops it from asking for the
    // same state a second time.
    if (IsEntering(MVK_SCRIPT_FN(cKOR_B01::Failed))) return;
    SetState(MVK_SCRIPT_FN(cKOR_B01::Failed));
}

void cKOR_B01::ClearHudAndTrackers() {
    // Besides clearing the screen, this stops the walk, the blip route and the weapon watch. The
    // delay states before a failure call it first, so that no second failure is raised by them
    // while the delay runs.
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    if (bugTimer.Exists()) {
        bugTimerValue = 0;
        bugTimer.Destroy();
    }
    if (bugMarker.IsValid()) bugMarker.Clear();
    followBlips.ClearCallbacks();
    followBlips.blipMarker.Clear();
    onFootKorean.StopTracking();
    weaponFiredManager.ClearCallbacks();
}

void cKOR_B01::DeleteKoreans() {
    // Tracking stops before the walker goes, so no meter tick or waypoint callback works on him
    // afterwards. Midtro 2 also uses this method, through its deleteKoreans handle.
    onFootKorean.StopTracking();
    DeleteIfValid(onFootKorean.umbrella);
    Ped& walker = onFootKorean.korean;
    if (walker.IsValid()) {
        // A living walker is removed, whereas for a dead one just the handle is dropped, so his
        // body isn't deleted by this code.
        if (walker.IsAlive()) {
            walker.Delete(0);
        } else {
            walker.Reset();
        }
    }
    DeleteIfValid(secondKorean);
    if (koreansCar.IsValid()) {
        const Vehicle seated = Player().GetVehicle();
        // The car isn't deleted from under a player who sits in it; the mission merely lets go of
        // it.
        if (seated.IsValid() && seated.Equals(koreansCar)) {
            koreansCar.Reset();
        } else {
            koreansCar.Delete(0);
        }
    }
}

void cKOR_B01::CleanUp() {
    // Run on success and failure alike, at whatever point the mission stopped, so most steps test
    // whether there is anything to undo. Own callbacks go first, then the scenes are closed,
    // because they may hold handles to the same Koreans and cars that are removed further down.
    ClearCallbacks();
    intro.Abandon();
    midtro1.Abandon();
    midtro2.Abandon();
    outro.Abandon();
    if (IsPdaAppOpen(kBugApp)) EndPdaMiniGame();
    ClearHudAndTrackers();
    for (cMissionIncidentalEvent& event : events) {
        event.ClearCallbacks();
        event.SwitchRoadArea(false);
        event.ReleaseVehiclesAndProps();
    }
    if (parkedCar.IsValid()) {
        // Undoes the mode 0 set in IntroCutsceneDone before the car is let go.
        parkedCar.SetMode(1);
        parkedCar.Reset();
    }
    ReleaseIfValid(destinationCar);
    DeleteKoreans();
    for (Vehicle& vehicle : parkedVehicles) ReleaseIfValid(vehicle);
    ResetClockSpeedTarget();
    SetPlayerPercentPair(12, 100, 100, 0);
    SetPlayerPercentPair(8, 100, 100, 0);
    Player().SetCameraSwitchEnabled(true);
    if (destinationRoadArea.IsValid()) destinationRoadArea.SetNodesOff(false);
}

bool cKOR_B01::IsKoreanOnScreen() const {
    const Ped& walker = onFootKorean.korean;
    // The second Korean is considered only when the walker's handle is empty. A dead walker is
    // still the one chosen and gives false, even if the second man is in view.
    const Ped& shown = walker.IsValid() ? walker : secondKorean;
    return Up(shown) && IsPointVisible(shown.GetPosition(), kVisibleRadius, 0);
}

void cKOR_B01::CheckDirForBugMiniGame() {
    const sFixedVector at = Player().GetPosition();
    int32_t heading = Player().GetHeading();
    // Headings can be negative and are brought into 0 to 360 first: -30 becomes 330 and passes.
    // The player must face within 59 degrees of heading 0, so 59 and 301 pass while 60 and 300
    // don't.
    if (heading < 0) heading += 360;
    const bool near = DistanceSquared(at, kBugPoint) <= Squared(kBugReach);
    const bool facing = (heading >= 0 && heading <= 59) || (heading >= 301 && heading <= 360);
    if (near && facing) {
        SetState(MVK_SCRIPT_FN(cKOR_B01::BugMiniGame));
        return;
    }
    // Until both position and direction fit, the test is repeated each frame. It goes on after the
    // player steps away, which is why the distance is tested here and not left to the area.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::CheckDirForBugMiniGame)));
}

void cKOR_B01::CreateKoreanDuringCutscene() { onFootKorean.CreateKorean(); }

// --- start and intro ---

void cKOR_B01::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cKOR_B01::ResourcesLoaded)); }

void cKOR_B01::ResourcesLoaded() {
    // The handles, the limousine's model and the cleared flag are all in place before the scene
    // starts, since its cues use them.
    intro.createKorean = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::CreateKoreanDuringCutscene));
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToIntroCutsceneDone));
    CopyRequest(intro.limoModel, models[7]);
    intro.movedUnderCover = 0;
    intro.SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Intro::Begin));
}

void cKOR_B01::SetStateToIntroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKOR_B01::IntroCutsceneDone)); }

void cKOR_B01::IntroCutsceneDone() {
    // The intro made its own request for this model in ResourcesLoaded, so the mission can let go
    // of this one.
    models[7].Release();
    PrintCentredText(kFollowText, 0, kTextFrames, 1);
    parkedCar = creation::CreateVehicle(models[1], 0, 0, 0);
    if (parkedCar.IsValid()) {
        parkedCar.SetPosition(kParkedCar);
        parkedCar.SetHeading(205);
        parkedCar.SetColour(kParkedCarColour);
        parkedCar.SetMode(0);
        parkedCar.SetMoverBit0Inverse(1);
    }
    koreansCar = creation::CreateVehicle(models[0], 0, 0, 0);
    if (koreansCar.IsValid()) {
        koreansCar.SetPosition(kKoreansCar);
        koreansCar.SetHeading(3);
        koreansCar.SetColour(kCarColour);
        koreansCar.SetTargetable(false);
        koreansCar.SetMoverBit0Inverse(1);
    }
    secondKorean = creation::CreatePedDefault(kKoreanModel, 0);
    if (secondKorean.IsValid()) {
        secondKorean.SetPalettes(56, 56);
        secondKorean.SetPosition(kSecondKorean);
        secondKorean.SetHeading(180);
        secondKorean.SetDamagedBy(1);
        secondKorean.SetHealth(1);
        secondKorean.SetTargetable(false);
        secondKorean.SetMoverBit0Inverse(1);
        secondKorean.GiveWeapon(kKoreanWeapon, -1, false);
        secondKorean.ClearEnemies();
    }
    for (size_t i = 0; i < parkedVehicles.size(); ++i) {
        Vehicle& vehicle = parkedVehicles[i];
        vehicle = creation::CreateVehicle(models[2], 0, 0, 0);
        if (!vehicle.IsValid()) continue;
        vehicle.SetPosition(kParkedVehicles[i]);
        vehicle.SetHeading(kParkedVehicleHeadings[i]);
        vehicle.SetDoorsLocked(true);
        vehicle.SetMoverBit0Inverse(1);
    }
    // Makes the walker now if the intro's cue hasn't done so.
    onFootKorean.CreateKorean();
    weaponFiredManager.SetState(MVK_SCRIPT_FN(cMissionWeaponFiredManager::StartCheckForFiredWeapon));
    SetState(MVK_SCRIPT_FN(cKOR_B01::FollowOnFootKorean));
}

// --- phase 1 ---

// Without a live walker nothing would move the mission on: it fails as
// for a dead Korean.
void cKOR_B01::FollowOnFootKorean() {
    Ped& walker = onFootKorean.korean;
    if (!Up(walker)) {
        SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeKoreanDead));
        return;
    }
    PrintObjective(kStayCloseText, kTextFrames, true, true);
    // The bar is made before the walk, whose meter ticks write to it.
    onFootKorean.CreateMeter();
    onFootKorean.StartWalk();
    onFootKorean.routeFinished = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToStartMidtro1Cutscene));
    onFootKorean.spotted = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanSpottedPlayer));
    onFootKorean.lost = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanOutOfRange));
    walker.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanDead)));
    if (Up(secondKorean)) secondKorean.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanDead)));
    // In this phase a shot is treated as being seen. The death of either Korean leads to the
    // dead-Korean failure instead.
    weaponFiredManager.weaponFired = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanSpottedPlayer));
}

void cKOR_B01::SetStateToStartMidtro1Cutscene() { SetState(MVK_SCRIPT_FN(cKOR_B01::StartMidtro1Cutscene)); }

void cKOR_B01::StartMidtro1Cutscene() {
    SetPlayerByteF(0, 100);
    SetPlayerByteE(0, 100);
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
    // The walk ended in Idle, which stops the meter loop but leaves the bar on screen, so it is
    // taken down here.
    if (onFootKorean.meterBar.IsValid()) {
        onFootKorean.meterBar.SetHidden(true);
        onFootKorean.meterBar.Destroy();
    }
    midtro1.korean0 = onFootKorean.korean;
    midtro1.korean1 = secondKorean;
    midtro1.done = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToPlantBug));
    midtro1.SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro1::Begin));
}

// --- phase 2 ---

void cKOR_B01::SetStateToPlantBug() { SetState(MVK_SCRIPT_FN(cKOR_B01::PlantBug)); }

void cKOR_B01::PlantBug() {
    PrintCentredText(kPlantBugText, 0, kTextFrames, 1);
    PrintObjective(kGoToBugText, kTextFrames, true, true);
    for (Vehicle& vehicle : parkedVehicles) ReleaseIfValid(vehicle);
    if (!bugMarker.IsValid()) CreateMarker3DAt(bugMarker, kBugMarker, 0, 2, 7, 0);
    bugArea.SetCentreRadius(kBugPoint, kBugRadius);
    // A player who already stands in the area is tested at once instead of waiting for him to
    // enter it.
    if (bugArea.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        CheckDirForBugMiniGame();
    } else {
        Player().OnEnterArea(bugArea, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::CheckDirForBugMiniGame)));
    }
    spottedArea.SetCentreSize(kSpottedCentre, kSpottedHalf);
    // Entering this second area gives the player away and fails the mission, as firing a weapon
    // does.
    Player().OnEnterArea(spottedArea, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanSpottedPlayer)));
    weaponFiredManager.weaponFired = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanSpottedPlayer));
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanDead));
    if (Up(onFootKorean.korean)) onFootKorean.korean.OnDeath(dead);
    if (Up(secondKorean)) secondKorean.OnDeath(dead);
    // The player has 420 frames in all to start the mini game: 210 until the warning and another
    // 210 after it.
    WaitFrames(210, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::DisplayWarning)));
}

void cKOR_B01::DisplayWarning() {
    PrintObjective(kHurryText, kTextFrames, true, true);
    WaitFrames(210, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeDidntPlantbug)));
}

void cKOR_B01::BugMiniGame() {
    Player().SetControlLock(0, 1);
    // The weapon watch ends once the player is at the bug, so the mini game isn't interrupted by
    // it.
    weaponFiredManager.ClearCallbacks();
    bugMarker.Clear();
    ClearAllObjectives();
    ClearObjective();
    // Set before the timer is created, because the timer is given the address of this value.
    bugTimerValue = 450;
    bugTimer.Create(MissionHudLeftX(), 180, 2, kBugTimerLabel, &bugTimerValue, nullptr, 0);
    bugTimer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cKOR_B01::OutOfTime)));
    Player().StartMiniGameTask(kBugApp, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToStartMidtro2Cutscene)));
}

void cKOR_B01::OutOfTime() {
    bugTimerValue = 0;
    bugTimer.Destroy();
    ClearHelp();
    if (IsPdaAppOpen(kBugApp)) EndPdaMiniGame();
    // Running out of time inside the mini game counts as being spotted. The no-bug failure is kept
    // for a player who didn't start it in time.
    SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeKoreanSpottedPlayer));
}

void cKOR_B01::SetStateToStartMidtro2Cutscene() {
    // Unlike the other methods named this way, it does work of its own: the timer is removed
    // before the short wait, so it can't expire while the scene is being started.
    bugTimerValue = 0;
    bugTimer.Destroy();
    ClearHelp();
    if (IsPdaAppOpen(kBugApp)) EndPdaMiniGame();
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToDoMidtro2Cutscene)));
}

void cKOR_B01::SetStateToDoMidtro2Cutscene() { SetState(MVK_SCRIPT_FN(cKOR_B01::DoMidtro2Cutscene)); }

void cKOR_B01::DoMidtro2Cutscene() {
    // The umbrella goes before its carrier gets into the car.
    DeleteIfValid(onFootKorean.umbrella);
    midtro2.korean0 = onFootKorean.korean;
    midtro2.korean1 = secondKorean;
    midtro2.car = koreansCar;
    midtro2.deleteKoreans = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::DeleteKoreans));
    midtro2.done = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToMidtro2CutsceneDone));
    midtro2.SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Midtro2::Begin));
}

// --- phase 3 ---

void cKOR_B01::SetStateToMidtro2CutsceneDone() { SetState(MVK_SCRIPT_FN(cKOR_B01::Midtro2CutsceneDone)); }

void cKOR_B01::Midtro2CutsceneDone() {
    for (int32_t k = 0; k < kEventCount; ++k) {
        // The loop number becomes the event's kind, so the events match the rows of the tables.
        // The four shared requests are copied into each event.
        events[static_cast<size_t>(k)].Setup(k, models[3], models[4], models[5], models[6]);
    }
    SetState(MVK_SCRIPT_FN(cKOR_B01::FollowBlips));
}

void cKOR_B01::FollowBlips() {
    // By now the Koreans have been deleted, and KoreanOutOfRange would take an absent walker for a
    // dead one. This flag makes it report a lost target instead.
    inCarPhase = 1;
    PrintCentredText(kFollowBlipsText, 0, kTextFrames, 1);
    followBlips.blipCount = 0;
    followBlips.lateFlag = 0;
    followBlips.SetState(MVK_SCRIPT_FN(cMissionFollowBlips::DoFollowBlips));
    followBlips.routeDone = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToDoOutroCutscene));
    followBlips.tooFar = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToWaitBeforeKoreanOutOfRange));
    destinationCar = creation::CreateVehicle(models[0], 0, 0, 0);
    if (destinationCar.IsValid()) {
        destinationCar.SetPosition(kDestinationCar);
        destinationCar.SetHeading(-90);
        destinationCar.SetDoorsLocked(true);
        destinationCar.SetColour(kCarColour);
        destinationCar.SetTargetable(false);
        destinationCar.SetMoverBit0Inverse(1);
    }
    destinationRoadArea.SetCentreSize(kDestinationRoadCentre, kDestinationRoadHalf);
    // Keeps the road by the destination free for the outro's car until CleanUp switches the nodes
    // on again.
    destinationRoadArea.SetNodesOff(true);
}

void cKOR_B01::SetStateToDoOutroCutscene() { SetState(MVK_SCRIPT_FN(cKOR_B01::DoOutroCutscene)); }

void cKOR_B01::DoOutroCutscene() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) seated.BringToStop(false);
    followBlips.ClearCallbacks();
    followBlips.blipMarker.Clear();
    outro.car = destinationCar;
    outro.done = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToOutroCutsceneDone));
    outro.SetState(MVK_SCRIPT_FN(cCutscene_KOR_B01_Outro::Begin));
}

void cKOR_B01::SetStateToOutroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKOR_B01::OutroCutsceneDone)); }

void cKOR_B01::OutroCutsceneDone() { WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToPassed))); }

void cKOR_B01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cKOR_B01::Passed)); }

void cKOR_B01::Passed() {
    // Everything is undone before the mission is reported as passed, and a player who died or was
    // arrested meanwhile doesn't pass.
    CleanUp();
    if (!Player().IsWastedOrBusted()) EndMission(true, 0, 0);
}

// --- failures ---

bool cKOR_B01::ReasonGuard() const { return Player().IsWastedOrBusted() || failReason != 0; }

void cKOR_B01::SetStateToWaitBeforeKoreanSpottedPlayer() {
    SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeKoreanSpottedPlayer));
}

void cKOR_B01::WaitBeforeKoreanSpottedPlayer() {
    ClearHudAndTrackers();
    // Both Koreans turn on the player for the 60 frames before the failure is settled.
    if (Up(secondKorean)) secondKorean.KillTarget(Player(), 0);
    if (Up(onFootKorean.korean)) onFootKorean.korean.KillTarget(Player(), 0);
    PlaySound(177 + RandomInt(0, 10), 127, 13, false, 0, 63);
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToKoreanSpottedPlayer)));
}

void cKOR_B01::SetStateToKoreanSpottedPlayer() { SetState(MVK_SCRIPT_FN(cKOR_B01::KoreanSpottedPlayer)); }

void cKOR_B01::KoreanSpottedPlayer() {
    if (ReasonGuard()) return;
    // The walker may have been killed during that delay, and then the message is about his death
    // rather than about being spotted.
    failReason = Up(onFootKorean.korean) ? 2 : 1;
    SetState(MVK_SCRIPT_FN(cKOR_B01::Failed));
}

void cKOR_B01::SetStateToWaitBeforeKoreanOutOfRange() {
    SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeKoreanOutOfRange));
}

void cKOR_B01::WaitBeforeKoreanOutOfRange() {
    ClearHudAndTrackers();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToKoreanOutOfRange)));
}

void cKOR_B01::SetStateToKoreanOutOfRange() { SetState(MVK_SCRIPT_FN(cKOR_B01::KoreanOutOfRange)); }

void cKOR_B01::KoreanOutOfRange() {
    if (ReasonGuard()) return;
    // Reached from a lost walker, a blip too far away or a respray. Reason 3 means lost; reason 1,
    // a dead Korean, is used when the walker isn't alive during the phases on foot.
    failReason = inCarPhase != 0 || Up(onFootKorean.korean) ? 3 : 1;
    SetState(MVK_SCRIPT_FN(cKOR_B01::Failed));
}

void cKOR_B01::SetStateToWaitBeforeKoreanDead() { SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeKoreanDead)); }

void cKOR_B01::WaitBeforeKoreanDead() {
    ClearHudAndTrackers();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToKoreanDead)));
}

void cKOR_B01::SetStateToKoreanDead() { SetState(MVK_SCRIPT_FN(cKOR_B01::KoreanDead)); }

void cKOR_B01::KoreanDead() {
    if (ReasonGuard()) return;
    failReason = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B01::Failed));
}

void cKOR_B01::SetStateToWaitBeforeDidntPlantbug() { SetState(MVK_SCRIPT_FN(cKOR_B01::WaitBeforeDidntPlantbug)); }

void cKOR_B01::WaitBeforeDidntPlantbug() {
    ClearHudAndTrackers();
    // Shows the chance slipping away: the Koreans make for their car during the 30 frames before
    // the failure is recorded.
    if (Up(koreansCar)) {
        if (Up(onFootKorean.korean)) onFootKorean.korean.EnterVehicle(koreansCar, 0, true, false, 0, 1);
        if (Up(secondKorean)) secondKorean.EnterVehicle(koreansCar, 1, true, false, 0, 1);
    }
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToDidntPlantbug)));
}

void cKOR_B01::SetStateToDidntPlantbug() { SetState(MVK_SCRIPT_FN(cKOR_B01::DidntPlantbug)); }

void cKOR_B01::DidntPlantbug() {
    if (ReasonGuard()) return;
    failReason = 4;
    SetState(MVK_SCRIPT_FN(cKOR_B01::Failed));
}

void cKOR_B01::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cKOR_B01::Failed)); }

void cKOR_B01::Failed() {
    // Tells OnEnterState that the fail path has begun, so it doesn't send the mission back to its
    // start.
    mFailPathRunning = 1;
    // With a Korean in view the screen is faded first, so that he isn't seen to disappear. In
    // other cases, including the player's own death, clean-up happens at once and the path goes
    // straight to its end.
    if (failReason != 0 && IsKoreanOnScreen()) {
        const Vehicle seated = Player().GetVehicle();
        if (seated.IsValid()) seated.BringToStop(false);
        const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToFailedFadedOut));
        // If the screen is already dark there is no fade to wait for, so the next step is taken
        // directly.
        if (IsFadedOut(GetPlayer(0), true, false)) {
            SetStateToFailedFadedOut();
        } else {
            FadeOut(GetPlayer(0), kFadeFrames, faded, true, false);
        }
        return;
    }
    CleanUp();
    SetState(MVK_SCRIPT_FN(cKOR_B01::FailedEnd));
}

void cKOR_B01::SetStateToFailedFadedOut() { SetState(MVK_SCRIPT_FN(cKOR_B01::FailedFadedOut)); }

void cKOR_B01::FailedFadedOut() {
    TakePlayerControl(1, 0);
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) seated.BringToStop(false);
    // The wait has to be armed after this call, because CleanUp begins by clearing this process's
    // callbacks and would take the timer with them.
    CleanUp();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToFailedDoFadeIn)));
}

void cKOR_B01::SetStateToFailedDoFadeIn() { SetState(MVK_SCRIPT_FN(cKOR_B01::FailedDoFadeIn)); }

void cKOR_B01::FailedDoFadeIn() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cKOR_B01::SetStateToFailedEnd));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, end, true, false);
    } else {
        SetStateToFailedEnd();
    }
}

void cKOR_B01::SetStateToFailedEnd() { SetState(MVK_SCRIPT_FN(cKOR_B01::FailedEnd)); }

void cKOR_B01::FailedEnd() {
    ClearCallbacks();
    // Turns the reason into the closing text: 1 for a dead Korean, 2 for being spotted, 3 for a
    // lost target, 4 for no bug. Without a reason, as when the player died, the mission ends with
    // no text of its own.
    switch (failReason) {
    case 1:
        EndMission(false, 3, kKoreanDeadText);
        break;
    case 2:
        EndMission(false, 3, kSpottedText);
        break;
    case 3:
        EndMission(false, 3, kLostText);
        break;
    case 4:
        EndMission(false, 3, kNoBugText);
        break;
    default:
        EndMission(false, 0, 0);
        break;
    }
}

// --- the module -------------------------------------------------------------------------------

namespace {

// Ties the mission's process to its overlay module, with Init as the entry point. One static
// instance serves all runs.
cScriptModule<cKOR_B01, &cKOR_B01::Init> gModule("CKOR_B01");

}  // namespace

cKOR_B01* RunningMission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(kDescriptor);
    // Gives null when there is no descriptor row, when its module isn't a script, or when the
    // mission slot currently holds another module. script can be non-null only if row is, so row
    // is read without a test in the slot comparison.
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    // The unchecked cast relies on RegisterKorB01Module having tied this descriptor to gModule,
    // whose process type is cKOR_B01. Registering another module under it would break that.
    return static_cast<cKOR_B01*>(script->MainProcess());
}

void RegisterKorB01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace korb01
