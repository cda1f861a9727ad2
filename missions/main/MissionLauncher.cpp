/*
 * Carries a mission launch point from its marker on the map to the start of its mission. SetUp
 * stores the point, SwitchOn places the marker, and Arm waits for the player; CheckArrival then
 * either retries through Arm or goes on through StopPlayer, WalkIn and FinishArrival to Launch.
 * The steps after Arm each drop the callbacks of the step before, so a late event can't run an old
 * step. The mission-active flag goes up in CheckArrival and comes down in Launch, and the door
 * walk object is shared by WalkIn and FinishArrival.
 */
#include "missions/main/MissionLauncher.h"

#include <array>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/library/MissionTitler.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/TradeCommands.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kMarkerRadius = 3 * kUnit;
constexpr int32_t kContainTolerance = kUnit;
constexpr int32_t kDoorwayRadius = kUnit;
constexpr int32_t kWalkBehindDoor = 3 * kUnit;
// In whole degrees, unlike the lengths above, which are in 4096ths of a unit.
constexpr int32_t kFacingLimit = 60;
// 2.5 units wide and 4 units high; the tall doors below are 5 units high.
constexpr int32_t kDoorWidth = 10240;
constexpr int32_t kDoorHeight = 16384;
constexpr int32_t kTallDoorHeight = 20480;
constexpr std::array<uint32_t, 5> kTallDoorMissions = {958, 969, 996, 997, 998};
constexpr int32_t kCameraTurnFrames = 30;
// The contact whose launch points ask for the paid-mission help.
constexpr uint32_t kPaidHelpContact = 934;
constexpr int32_t kMarkerColourPaid = 9;
constexpr int32_t kMarkerColourDoor = 7;
constexpr int32_t kMarkerScale = kUnit;

// A contact's bit in the contact mask and its blip on the radar.
struct sContactLook {
    uint32_t contactId;
    uint32_t maskBit;
    int32_t blipIcon;
};
constexpr std::array<sContactLook, 9> kContactLooks = {{
    {932, 2, 11},
    {933, 3, 8},
    {934, 4, 16},
    {935, 5, 10},
    {936, 6, 14},
    {938, 7, 9},
    {940, 8, 11},
    {1005, 9, 15},
    {931, 1, 13},
}};
// Same bit and icon as contact 931, so an id that is not in the table still gets a usable look.
constexpr sContactLook kOtherContact{0, 1, 13};

const sContactLook& LookOf(uint32_t contactId) {
    for (const sContactLook& look : kContactLooks) {
        if (look.contactId == contactId) return look;
    }
    return kOtherContact;
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

cMissionLauncher::cMissionLauncher() {
    ScriptProbe().OnWorldProcess(*this);
    ScriptProbe().OnWorldProcess(mDoorWalk);
}

cMissionLauncher::~cMissionLauncher() {
    // The door walk must not call back into a launcher that is going.
    mDoorWalk.finished.Clear();
    mDoorWalk.door.Reset();
    mDoorWalk.ped.Reset();
}

uint32_t cMissionLauncher::ContactMaskBit(uint32_t contactId) { return LookOf(contactId).maskBit; }

int32_t cMissionLauncher::BlipIcon(uint32_t contactId) { return LookOf(contactId).blipIcon; }

// True when the two headings are less than 60 degrees apart, across the 0/360 seam too. Heading 10
// at a trigger heading of 350 gives -340, which wraps to 20 and passes.
bool cMissionLauncher::FacesTrigger(int32_t heading, int32_t triggerHeading) {
    int32_t difference = (heading - triggerHeading) % 360;
    // The remainder keeps the sign of the difference, so a negative one is moved into 0 to 359
    // before the tests.
    if (difference < 0) difference += 360;
    // 0 to 59 one way, 301 to 359 the other; 300 itself is 60 off.
    return difference < kFacingLimit || difference > 360 - kFacingLimit;
}

// Clearing first kills a wait or event still pending from the previous state. Callbacks for the
// new state must therefore be made after this call.
void cMissionLauncher::BeginState(const char* name) {
    ClearCallbacks();
    EnterState(name);
}

void cMissionLauncher::RemoveMarker() {
    if (mMarker.IsValid()) mMarker.Clear();
}

// Only stores the data and takes down what the previous point had running. Nothing is armed until
// SwitchOn, and the cost set by SetCost is left as it was.
void cMissionLauncher::SetUp(const sFixedVector& triggerPoint, int32_t triggerHeading, uint32_t missionId,
                             uint32_t contactId, cMissionTitler* titler, const sFixedVector& doorPoint,
                             int32_t doorHeading, bool walkIn) {
    ClearCallbacks();
    RemoveMarker();
    mTriggerPoint = triggerPoint;
    mTriggerHeading = triggerHeading;
    mMissionId = missionId;
    mContactId = contactId;
    mTitler = titler;
    mDoorPoint = doorPoint;
    mDoorHeading = doorHeading;
    mWalkIn = walkIn ? 1 : 0;
}

// The cost is charged only if SwitchOn is also told that the point has one.
void cMissionLauncher::SetCost(uint32_t item, uint32_t amount) {
    mCostItem = item;
    mCostAmount = amount;
}

// Keeps the stored point, mission and cost, so SwitchOn can bring the same point back without a
// new SetUp. The contact's mask bit stays set as well.
void cMissionLauncher::SwitchOff() {
    ClearCallbacks();
    RemoveMarker();
}

void cMissionLauncher::Forget() {
    SwitchOff();
    mDoorWalk.ClearCallbacks();
    mDoorWalk.finished.Clear();
    mDoorWalk.door.Reset();
    mDoorWalk.ped.Reset();
    mTitler = nullptr;
    mTriggerPoint = {0, 0, 0};
    mTriggerHeading = 0;
    mMissionId = kNoMission;
    mContactId = 0;
    mDoorPoint = {0, 0, 0};
    mDoorHeading = 0;
    mWalkIn = 0;
    mCostItem = kCash;
    mCostAmount = 0;
    mHasCost = 0;
}

void cMissionLauncher::SwitchOn(bool hasCost) {
    // Adds this contact's bit and keeps those of the others: contact 934 has bit 4, so 16 is or-ed
    // in.
    cProgressRecord::SetContactMask(cProgressRecord::GetContactMask() | (1u << ContactMaskBit(mContactId)));
    if (mMarker.IsValid()) mMarker.Clear();
    if (mWalkIn != 0) {
        CreateMarker3DAt(mMarker, mTriggerPoint, mTriggerHeading, 1, kMarkerColourDoor, 0);
    } else {
        mMarker = CreateMarkerAtPosition(mTriggerPoint, 1, 1);
    }
    mHasCost = hasCost ? 1 : 0;
    mMarker.ShowBlipIcon(BlipIcon(mContactId));
    mMarker.SetRadius(kMarkerRadius);
    if (hasCost) {
        if (mContactId == kPaidHelpContact && !ReplayMgr().IsReplayMode()) ContextHelp().RequestPaidMissionHelp();
        ConfigureMarker(mMarker, kMarkerColourPaid, 0, kMarkerScale, 0);
    }
    Arm();
}

// Also the target of every retry from CheckArrival. Those come back through a frame wait, so a
// player who stands in the marker but isn't fit to start doesn't make the two methods call each
// other endlessly.
void cMissionLauncher::Arm() {
    ClearCallbacks();
    const sCallbackHandle arrival = MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::CheckArrival));
    const ScriptPlayer& player = Player();
    // A player already inside has no entry left to make, so the arrival is checked at once.
    if (mMarker.ContainsEntity(player.GetEntity(), kContainTolerance)) {
        CheckArrival();
        return;
    }
    player.OnEnterArea(mMarker, arrival);
}

bool cMissionLauncher::PlayerFitToStart() const {
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    if (vehicle.IsValid()) {
        // A passenger never starts a mission.
        if (!vehicle.GetDriver(false).Equals(player)) return false;
        if (mWalkIn != 0) return false;
    }
    if (player.IsWastedOrBusted() || IsMissionRunning()) return false;
    // A driver passes without the on-foot test; a player with no vehicle must be free on foot.
    return vehicle.IsValid() || player.IsFreeOnFoot();
}

bool cMissionLauncher::DoorwayFree() const {
    Area doorway;
    doorway.SetCentreRadius3D(mDoorPoint, kDoorwayRadius);
    // Someone standing in the doorway blocks it as a car does. The player
    // counts too, but he waits at the walk-in point, a few units in front
    // of the door, so only a player who walked up to the door itself waits
    // for the next try.
    sOccupiedKinds kinds;
    kinds.vehicles = true;
    kinds.peds = true;
    kinds.dummies = true;
    // A doorway that cannot be tested (no room for the area) counts as free.
    return !doorway.IsValid() || !doorway.IsOccupied(kinds);
}

void cMissionLauncher::CheckArrival() {
    BeginState("cMissionLauncher::CheckArrival");
    if (!PlayerFitToStart()) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::Arm)));
        return;
    }
    // A paid point skips the heading and doorway tests, even a walk-in one. Pay returns no result:
    // the launch goes on either way, and the launch parameter carries the outcome to the mission.
    if (mHasCost != 0) {
        MissionDirector().SetMissionActive(true);
        Pay();
        StopPlayer();
        return;
    }
    if (mWalkIn != 0) {
        const int32_t heading = Player().GetHeading();
        if (!FacesTrigger(heading, mTriggerHeading) || !DoorwayFree()) {
            WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::Arm)));
            return;
        }
    }
    MissionDirector().SetMissionActive(true);
    StopPlayer();
}

// Takes the whole cost or nothing. With a cost of 500, a player with 499 keeps it and the launch
// parameter is 1; one with 500 is left with 0 and the parameter is 0.
void cMissionLauncher::Pay() {
    const ScriptPlayer& player = Player();
    const auto amount = static_cast<int32_t>(mCostAmount);
    if (mCostItem == kCash) {
        if (player.GetMoney() < amount) {
            // The module reads the failed payment and decides.
            SetLaunchParam(1);
            return;
        }
        SetLaunchParam(0);
        player.AddMoney(-amount);
    } else {
        const auto item = static_cast<int32_t>(mCostItem);
        int32_t stock = 0;
        int32_t value = 0;
        GetStashedGoods(item, stock, value);
        if (stock < amount) {
            SetLaunchParam(1);
            return;
        }
        SetLaunchParam(0);
        TradeMgr().RemoveStored(mCostItem, static_cast<uint16_t>(mCostAmount));
    }
    // Reached only after a successful payment in cash or goods, since both failures return
    // earlier.
    cProgressRecord::SetPaidMission(static_cast<int32_t>(mMissionId));
    // Status 1: a later arming of the point asks no cost again.
    MissionDirector().SetMissionStatus(mMissionId, 1);
}

void cMissionLauncher::StopPlayer() {
    BeginState("cMissionLauncher::StopPlayer");
    RemoveMarker();
    const ScriptPlayer& player = Player();
    // Cutscene mode, the control lock and the PDA block are still in force when Launch starts the
    // mission; no later step here lifts them.
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    ClearAllObjectives();
    BeginScriptCameraShot(0, true, 0);
    const Vehicle vehicle = player.GetVehicle();
    // Only points without a walk-in get here with a vehicle, as PlayerFitToStart turns drivers
    // away from the others. The next step has to wait until the player is out.
    if (vehicle.IsValid()) {
        vehicle.BringToStop(false);
        player.ExitVehicle(false, true, 1);
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::WalkIn)));
        return;
    }
    WalkIn();
}

void cMissionLauncher::WalkIn() {
    BeginState("cMissionLauncher::WalkIn");
    if (mWalkIn == 0) {
        FinishArrival();
        return;
    }
    SetCameraLineOfSightEnabled(false);
    const ScriptPlayer& player = Player();
    if (mMissionId == kDoorlessWalkMission) {
        sFixedVector behind{0, 0, 0};
        // An all-zero door point counts as not given, and the door object is used instead if there
        // is one.
        if (!Same(mDoorPoint, {0, 0, 0})) {
            // The door heading is in whole degrees; the turn takes 20.12.
            RotatePointAroundZ({0, -kWalkBehindDoor, 0}, mDoorHeading * kFixedOne, behind);
            behind = {behind.x + mDoorPoint.x, behind.y + mDoorPoint.y, behind.z + mDoorPoint.z};
        } else if (mDoorWalk.door.IsValid()) {
            behind = mDoorWalk.door.GetOffsetPosition({0, -kWalkBehindDoor, 0});
        }
        player.GoToOnFoot(behind, 0);
        player.SetForceWalk(true);
        // Arrival is not tested here; the walk gets a fixed time and FinishArrival aborts what is
        // left of it.
        WaitFrames(kDoorlessWalkFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::FinishArrival)));
    } else {
        bool tall = false;
        for (const uint32_t id : kTallDoorMissions) tall = tall || id == mMissionId;
        mDoorWalk.doorSize = {kDoorWidth, tall ? kTallDoorHeight : kDoorHeight};
        mDoorWalk.doorOption = 0;
        mDoorWalk.Create(mDoorPoint, mDoorHeading);
        mDoorWalk.finished = MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::FinishArrival));
        mDoorWalk.ped = player;
        mDoorWalk.StartWalkThrough(cDoorHandler::kEnter, true);
        // A limit for a walk that never reports its end. Whichever comes first enters
        // FinishArrival, which kills the other callback, so the mission is launched once.
        WaitFrames(kDoorWalkLimit, MakeCallback(MVK_SCRIPT_FN(cMissionLauncher::FinishArrival)));
    }
    TurnCameraToDoor();
}

// Turns the camera only when it looks against the walk. At door heading 0, along is (0, 4096); a
// back axis of (0, -4096) gives a positive dot, so the camera is brought round to -180, the way
// the player walks. At a right angle the dot is 0 and the camera is left alone.
void cMissionLauncher::TurnCameraToDoor() const {
    const PlayerIndexHandle camera = GetPlayer(0);
    const sFixedVector back = GetCameraBackVector(camera);
    sFixedVector along{0, 0, 0};
    RotatePointAroundZ({0, kUnit, 0}, mDoorHeading * kFixedOne, along);
    // The camera looks along its negated back axis.
    const int64_t dot = -(int64_t{back.x} * along.x + int64_t{back.y} * along.y);
    if (dot > 0) RestoreGameCamera(camera, kCameraTurnFrames, 1, mDoorHeading - 180, 0);
}

void cMissionLauncher::FinishArrival() {
    BeginState("cMissionLauncher::FinishArrival");
    // The walk is silenced before its door and ped are released, so none of its own callbacks can
    // run on emptied handles.
    mDoorWalk.ClearCallbacks();
    mDoorWalk.door.Reset();
    // Valid only after a door walk; the other ways into this state never set the ped.
    if (mDoorWalk.ped.IsValid()) {
        if (mDoorWalk.ped.HasAnyTask()) mDoorWalk.ped.ClearTasks();
        mDoorWalk.ped.SetCollisionMode(0);
        mDoorWalk.ped.Reset();
    }
    // Live only when it leads elsewhere than this state, whose older
    // handles died as it began.
    if (mDoorWalk.finished.IsLive()) mDoorWalk.finished.Fire();
    mDoorWalk.finished.Clear();
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    const Vehicle vehicle = player.GetVehicle();
    // A player still in a vehicle is put out on the spot, so the mission starts with him on foot.
    if (vehicle.IsValid()) {
        vehicle.BringToStop(false);
        player.WarpOutOfVehicleTo(player.GetPosition(), 0, 0);
    }
    ClearCallbacks();
    RemoveMarker();
    Launch();
}

void cMissionLauncher::Launch() {
    BeginState("cMissionLauncher::Launch");
    SetNextSequenceSkipGuard(kSkipGuard);
    StartMission(mMissionId);
    // Lowered only after StartMission has been called, so the flag covers the whole approach from
    // CheckArrival on.
    MissionDirector().SetMissionActive(false);
    if (mTitler != nullptr) mTitler->ScheduleTitle(static_cast<int32_t>(mMissionId), kTitleDelay);
}
