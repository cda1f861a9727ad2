/*
 * Runs the warehouse fight and Bao's getaway as small state machines, in which states arm waits or
 * watches and callbacks choose the next state. The interior watches one trigger point at a time;
 * reaching it opens that event's doors, spawns the wave of the same number and arms the next
 * point, while a separate camera machine follows the player from area to area. The last wave
 * reports its arrival and its end to the owner. Bao's team needs Create first, then BoardVehicle,
 * then State_Activate; the chase goes from a fixed route to wandering, and ends on foot once the
 * car is given up.
 */
#include "missions/jao/JaoC02BParts.h"

#include <cstdlib>

#include "script/library/CoverManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoc02 {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// --- the interior's tables ------------------------------------------------------------

struct sTrigger {
    sFixedVector point;
    int32_t radius;
};

// Row n also picks the door pair in kEventDoors and the case in SpawnWave, so the three have to be
// reordered together. Only the row at eventCount is armed, which makes this the order the player
// must follow.
constexpr std::array<sTrigger, cInteriorManager::kEvents> kTriggerRows{{
    {At(-297.0, -573.0), Fx(8.0)},
    {At(-292.0, -572.5), Fx(5.0)},
    {At(-277.0, -570.0), Fx(5.0)},
    {At(-287.51, -597.46), Fx(10.0)},
    {At(-274.33, -607.73), Fx(5.0)},
}};

struct sDoorRow {
    sFixedVector position;
    int32_t heading;
};

// The index is what kEventDoors and kEventDoorList refer to. Doors 2, 3, 8, 9 and 10 are in
// neither, so no event opens them.
constexpr std::array<sDoorRow, cDoorManager::kDoors> kDoorRows{{
    {At(-291.25, -570.0), 180},
    {At(-291.25, -575.0), 0},
    {At(-281.25, -566.25), 90},
    {At(-281.25, -573.25), 90},
    {At(-281.25, -605.0), 180},
    {At(-281.25, -610.0), 0},
    {At(-268.75, -605.0), 180},
    {At(-268.75, -610.0), 0},
    {At(-275.0, -595.5), 90},
    {At(-268.75, -580.0), 180},
    {At(-265.0, -595.5), 90},
}};

// The pair of doors each event opens; -1 for none.
constexpr std::array<int32_t, cInteriorManager::kEvents> kEventDoors{0, -1, -1, 4, 6};
// Both doors of every pair in kEventDoors, written out for cDoorManager::Stop: event 3 holds 4, so
// 4 and 5 stand here. A new pair has to be added in both places.
constexpr std::array<int32_t, 6> kEventDoorList{0, 1, 4, 5, 6, 7};

// The corners a and b may be any two opposite ones, because SetBox works out the centre and takes
// absolute sizes. A sign of 0 means no lean.
struct sCameraRow {
    sFixedVector a;
    sFixedVector b;
    // The side the overhead camera leans to: an axis (0 x, 1 y) and a sign.
    int32_t axis;
    int32_t sign;
};

// The rows form a chain: the camera only steps from area n to n - 1 or n + 1, so each row must lie
// next to its neighbours on the ground. Small gaps do no harm, since the index stays put until a
// neighbour is entered; area 2 ends at x -277.74 and area 3 begins at -277.55.
constexpr std::array<sCameraRow, cCameraManager::kAreas> kCameraRows{{
    {At(-325.0, -600.0), At(-321.0, -580.0), 0, 0},
    {At(-320.0, -614.0), At(-293.0, -566.24), 0, -1},
    {At(-289.92, -577.38), At(-277.74, -567.59), 0, -1},
    {At(-277.55, -574.95), At(-270.07, -567.56), 1, 1},
    {At(-269.93, -575.08), At(-274.78, -586.41), 1, 1},
    {At(-270.18, -594.84), At(-285.31, -586.99), 0, 1},
    {At(-285.33, -602.69), At(-289.93, -585.07), 1, 1},
    {At(-289.95, -612.47), At(-260.5, -602.5), 0, -1},
    {At(-260.5, -612.5), At(-241.07, -567.68), 1, -1},
    {At(-255.1, -564.73), At(-250.16, -562.5), 0, 0},
}};

constexpr int32_t kFollowCamera = 3;
constexpr int32_t kVehicleCamera = 1;
constexpr int32_t kCameraBlend = 10;
constexpr int32_t kAreaTolerance = kFixedOne;

// --- the waves' tables -------------------------------------------------------------------

struct sCoverEntry {
    sFixedVector first;
    sFixedVector second;
    int32_t heading;
};

// Used in blocks: 0 to 3 with event 0, 4 to 6 from event 1 until event 4, and 7 to 11 from event 4
// on. SpawnWave holds these ranges as plain numbers, so a row inserted in the middle shifts them.
constexpr std::array<sCoverEntry, cEnemyManager::kCoverEntries> kCoverTable{{
    {At(-305.0, -576.94), At(-302.75, -579.92), 230},
    {At(-304.68, -598.36), At(-304.8, -600.99), 270},
    {At(-295.91, -591.71), At(-295.86, -588.51), 270},
    {At(-302.09, -601.84), At(-303.11, -599.29), 70},
    {At(-276.17, -573.59), At(-276.14, -570.83), 270},
    {At(-276.11, -589.38), At(-272.88, -589.27), 0},
    {At(-286.33, -594.65), At(-286.32, -591.68), 90},
    {At(-258.11, -601.2), At(-258.06, -604.68), 270},
    {At(-260.64, -593.54), At(-257.88, -593.54), 180},
    {At(-248.69, -585.26), At(-245.38, -585.29), 180},
    {At(-256.38, -574.57), At(-259.15, -574.65), 180},
    {At(-248.54, -575.27), At(-245.41, -575.26), 180},
}};
constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = Fx(2.0);
constexpr int32_t kCoverFar = Fx(20.0);

constexpr int32_t kInsideKind = 3;
constexpr int32_t kGrenadeWeapon = 20;
constexpr int32_t kThrowStrength = 128;
// All three waits start together in StartEventOne and do not follow one another: goons 0, 1 and 2
// move at frames 95, 100 and 110. kKickoffFrames counts from the same start and has to stay above
// the largest.
constexpr std::array<int32_t, 3> kMoveOutFrames{95, 100, 110};
constexpr int32_t kKickoffFrames = 120;

struct sSpawnRow {
    sFixedVector at;
    int32_t heading;
};

constexpr std::array<sSpawnRow, 5> kLastWave{{
    {At(-256.3, -598.95), 180},
    {At(-261.12, -590.77), 180},
    {At(-245.45, -590.66), 180},
    {At(-254.24, -572.72), 180},
    {At(-245.58, -579.11), 180},
}};

// The first wave holds off explosions until it moves out.
void SetEntranceProofs(const Ped& ped) {
    // The third and sixth switches are on. EventOne_Kickoff writes the same list with only the
    // sixth left on, so the two calls must agree on the positions.
    ped.SetProofs(false, false, true, false, false, true, false, false, false);
    ped.SetTargetable(true);
}

// --- Bao's team ---------------------------------------------------------------------------

constexpr sFixedVector kBaoSpot = At(-248.75, -546.06);
constexpr sFixedVector kGuardSpot = At(-251.89, -540.28);
constexpr sFixedVector kCarSpot = At(-250.82, -542.88);
constexpr int32_t kWaitHeading = 180;
constexpr int32_t kCarHeading = 75;
constexpr int32_t kGuardPed = 19;
constexpr int32_t kGuardSprites = 27;
constexpr int32_t kPropKind = 11;
constexpr int32_t kCarDamageClass = 2;
constexpr int32_t kCarDamagePercent = 100;
constexpr int32_t kBaoWeapon = 5;
constexpr int32_t kGuardWeapon = 8;
constexpr int32_t kTeamSkill = 5460;
constexpr int32_t kBaoBurst = 20;
constexpr int32_t kGuardBurst = 40;
constexpr int32_t kBaoAccuracy = 40;
constexpr int32_t kGuardAccuracy = 35;
constexpr int32_t kUnlimited = -1;
constexpr sFixedVector kChaseAreaCentre = At(-250.0, -285.0);
constexpr sFixedVector kChaseAreaHalf = At(10.0, 40.0);
constexpr int32_t kBaoSeat = 1;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kCarFightFlag = 13;
constexpr int32_t kCarCoverFlag = 15;
constexpr int32_t kRouteMph = 55;
constexpr int32_t kWanderMph = 90;
constexpr uint32_t kRouteFlags = 0x20000021;
constexpr uint32_t kWanderFlags = 0x2001E021;
constexpr int32_t kDriveSpeed = Fx(40.0);
constexpr int32_t kDriveValue = Fx(1.0);
constexpr int32_t kAtRoutePoint = Fx(3.0);
constexpr uint32_t kRunFlags = 0x23000000;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kCashPickup = 0;

}  // namespace

// --- doors -------------------------------------------------------------------------------

void cDoor::Create(const sFixedVector& position, int32_t heading) {
    prop = creation::CreateDynamicProp(kPropClass, 0);
    if (prop.IsValid()) {
        prop.SetPosition(position, 0, 0);
        prop.SetHeading(heading);
        prop.SetProofs(true, true, true, true, true, true, false, false, false);
    }
    // A door at 0 or 180 ends at 90, and one at 90 or 270 ends at 0. These values are set even
    // when no prop could be made; the manager checks the prop before it starts a door.
    targetAngle = heading == 0 || heading == 180 ? 90 : 0;
    angle = heading;
    startHeading = heading;
    open = 0;
}

// Turns the door by one step, waits a frame and enters itself again through Callback_Open until
// the target angle is reached. Only then is open set, so a door still swinging counts as closed
// for Stop.
void cDoor::State_Opening() {
    if (angle == targetAngle) {
        open = 1;
        SetState(MVK_SCRIPT_FN(cDoor::State_Open));
        return;
    }
    const bool opensUp = startHeading == 0 || startHeading == 270;
    angle += opensUp ? kStep : -kStep;
    // The clamps make the angle land exactly on the target even if kStep does not divide 90;
    // without them the equality test above could be stepped over and the door would keep turning.
    // From 180 the angle falls and is held at 90; from 270 it rises, and 360 or more becomes 0.
    if (startHeading == 0 && angle > 90) angle = 90;
    if (startHeading == 90 && angle < 0) angle = 0;
    if (startHeading == 180 && angle < 90) angle = 90;
    if (startHeading == 270 && angle >= 360) angle = 0;
    prop.SetHeading(angle);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDoor::Callback_Open)));
}

void cDoor::Callback_Open() { SetState(MVK_SCRIPT_FN(cDoor::State_Opening)); }

void cDoor::State_Open() {}

void cDoorManager::CreateDoors() {
    for (size_t n = 0; n < kDoorRows.size(); ++n) doors[n].Create(kDoorRows[n].position, kDoorRows[n].heading);
}

void cDoorManager::OpenDoorsForEvent(int32_t event) {
    if (event < 0 || event >= cInteriorManager::kEvents) return;
    const int32_t firstDoor = kEventDoors[static_cast<size_t>(event)];
    // Events 1 and 2 have no doors. For the others the second door is always the next index, so
    // event 4 opens 6 and 7.
    if (firstDoor < 0) return;
    for (const int32_t n : {firstDoor, firstDoor + 1}) {
        cDoor& door = doors[static_cast<size_t>(n)];
        if (door.prop.IsValid() && door.open == 0) door.SetState(MVK_SCRIPT_FN(cDoor::State_Opening));
    }
}

// Finishes the event doors at once, including those whose event never came, so none is left shut
// or half open. The heading must be set before the second loop lets go of the props; that loop
// also drops the pending frame waits, which would otherwise go on turning a door without a prop.
void cDoorManager::Stop() {
    for (const int32_t n : kEventDoorList) {
        cDoor& door = doors[static_cast<size_t>(n)];
        if (!door.prop.IsValid() || door.open != 0) continue;
        door.prop.SetHeading(door.targetAngle);
        door.SetState(MVK_SCRIPT_FN(cDoor::State_Open));
    }
    for (cDoor& door : doors) {
        door.ClearCallbacks();
        if (door.prop.IsValid()) door.prop.Reset();
    }
}

// --- cameras -----------------------------------------------------------------------------

void cCameraManager::SetBox(Area& box, const sFixedVector& a, const sFixedVector& b) {
    // Works for corners in either order. Area 4 runs from x -269.93 to -274.78: the difference is
    // -4.85, so the centre is about -272.355 and the half size about 2.425. Without abs that half
    // size would be negative.
    const sFixedVector centre{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2};
    const sFixedVector half{std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2, std::abs(b.z - a.z) / 2};
    box.SetCentreSize(centre, half);
}

void cCameraManager::SetAreas() {
    for (size_t n = 0; n < kCameraRows.size(); ++n) SetBox(areas[n], kCameraRows[n].a, kCameraRows[n].b);
}

// Places the camera relative to the player's present position, so it has to be called again as the
// player moves. For area 3 (axis 1, sign 1) both the eye and the look point shift towards positive
// y, by their own offsets. Outside the rooms it does nothing, which lets Callback_Update run there
// too.
void cCameraManager::SetOverheadCamera() const {
    if (area < kFirstRoom || area > kLastRoom) return;
    const sCameraRow& row = kCameraRows[static_cast<size_t>(area)];
    const sFixedVector p = Player().GetPosition();
    sFixedVector eye{p.x, p.y, p.z + kCameraHeight};
    sFixedVector look = p;
    if (row.axis == 0) {
        eye.x += row.sign * kEyeOffset;
        look.x += row.sign * kLookOffset;
    } else {
        eye.y += row.sign * kEyeOffset;
        look.y += row.sign * kLookOffset;
    }
    SetStaticCamera(GetPlayer(0), eye, look, kCameraBlend, 0);
}

// Looks first whether the player already stands in a neighbouring area, and only then arms a watch
// for entering it; the direct test catches a player who crossed during the wait in
// State_CamUpdate. The previous area is tested before the next, so it wins where the two overlap.
void cCameraManager::State_Monitor() {
    const ScriptPlayer& player = Player();
    if (area >= 1) {
        const Area& previous = areas[static_cast<size_t>(area - 1)];
        if (previous.ContainsEntity(player.GetEntity(), kAreaTolerance)) {
            ClearCallbacks();
            if (area == kAreas - 1) player.SetCameraSwitchEnabled(false);
            --area;
            SetState(MVK_SCRIPT_FN(cCameraManager::State_CamUpdate));
            return;
        }
        player.OnEnterArea(previous, MakeCallback(MVK_SCRIPT_FN(cCameraManager::Callback_PrevArea)));
        // The last area has no next one: reading areas[area + 1] here would run past the end of
        // the array. The frame loop is started before leaving, as on the normal path.
        if (area == kAreas - 1) {
            Callback_Update();
            return;
        }
    }
    const Area& next = areas[static_cast<size_t>(area + 1)];
    if (next.ContainsEntity(player.GetEntity(), kAreaTolerance)) {
        ClearCallbacks();
        if (area == 0) player.SetCameraSwitchEnabled(false);
        ++area;
        SetState(MVK_SCRIPT_FN(cCameraManager::State_CamUpdate));
        return;
    }
    player.OnEnterArea(next, MakeCallback(MVK_SCRIPT_FN(cCameraManager::Callback_NextArea)));
    Callback_Update();
}

// Both neighbours may be watched at the same time, so the other watch and the frame loop are
// cleared before the index changes. Leaving an end area for a room takes away the player's camera
// switch, which State_CamUpdate gives back outside the rooms.
void cCameraManager::Callback_PrevArea() {
    ClearCallbacks();
    if (area == kAreas - 1) Player().SetCameraSwitchEnabled(false);
    --area;
    SetState(MVK_SCRIPT_FN(cCameraManager::State_CamUpdate));
}

void cCameraManager::Callback_NextArea() {
    ClearCallbacks();
    if (area == 0) Player().SetCameraSwitchEnabled(false);
    ++area;
    SetState(MVK_SCRIPT_FN(cCameraManager::State_CamUpdate));
}

void cCameraManager::State_CamUpdate() {
    if (area < kFirstRoom || area > kLastRoom) {
        Player().SetCameraSwitchEnabled(true);
        SetCameraTypeOnEntity(GetPlayer(0), kFollowCamera, Player(), kCameraBlend);
    } else {
        SetOverheadCamera();
    }
    // The pause before neighbours are tested again keeps a player standing on a border from
    // flipping the camera every frame.
    WaitFrames(kMonitorFrames, MakeCallback(MVK_SCRIPT_FN(cCameraManager::Callback_Monitor)));
}

void cCameraManager::Callback_Monitor() { SetState(MVK_SCRIPT_FN(cCameraManager::State_Monitor)); }

// Arms itself again each frame, so the overhead camera keeps up with the player until
// ClearCallbacks breaks the loop.
void cCameraManager::Callback_Update() {
    SetOverheadCamera();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCameraManager::Callback_Update)));
}

// Does nothing unless Setup has made the camera active, so a second call, or one before Setup,
// leaves the player's camera alone. The camera type follows whether the player is in a vehicle at
// that moment.
void cCameraManager::Stop() {
    if (active == 0) return;
    const ScriptPlayer& player = Player();
    player.SetCameraSwitchEnabled(true);
    const Vehicle vehicle = player.GetVehicle();
    if (vehicle.IsValid()) {
        SetCameraTypeOnEntity(GetPlayer(0), kVehicleCamera, vehicle, kCameraBlend);
    } else {
        SetCameraTypeOnEntity(GetPlayer(0), kFollowCamera, player, kCameraBlend);
    }
    active = 0;
    SetState(MVK_SCRIPT_FN(cCameraManager::State_Stopped));
}

void cCameraManager::State_Stopped() {}

// --- the interior --------------------------------------------------------------------------

void cInteriorManager::Setup(cCoverManager& cover) {
    eventCount = 0;
    for (size_t n = 0; n < kTriggerRows.size(); ++n) {
        triggers[n] = kTriggerRows[n].point;
        radii[n] = kTriggerRows[n].radius;
    }
    Player().SetCameraSwitchEnabled(false);
    cameraManager.SetAreas();
    // Starts in the first large room, not in area 0 at the entrance, so the first check watches
    // areas 0 and 2.
    cameraManager.area = 1;
    cameraManager.active = 1;
    cameraManager.SetState(MVK_SCRIPT_FN(cCameraManager::State_Monitor));
    doorManager.CreateDoors();
    // Only the address is kept, so the cover manager must outlive the waves. It is set before the
    // first trigger is armed, because AddCoverEntry skips its work on a null pointer and Spawn
    // passes the pointer on.
    enemyManager.coverManager = &cover;
    SetState(MVK_SCRIPT_FN(cInteriorManager::State_Monitor));
}

// One trigger is armed at a time, so walking past a later point early has no effect until the
// earlier ones have been reached. After the last event nothing more is armed.
void cInteriorManager::State_Monitor() {
    if (eventCount >= kEvents) return;
    const size_t n = static_cast<size_t>(eventCount);
    Player().OnNearPoint(triggers[n], radii[n], MakeCallback(MVK_SCRIPT_FN(cInteriorManager::Callback_Update)));
}

void cInteriorManager::Callback_Update() {
    ClearCallbacks();
    // Doors and wave both use the old count, so it is raised only after them; raising it first
    // would pair trigger 0 with wave 1.
    doorManager.OpenDoorsForEvent(eventCount);
    enemyManager.SpawnWave(eventCount);
    ++eventCount;
    SetState(MVK_SCRIPT_FN(cInteriorManager::State_Monitor));
}

// --- the waves -----------------------------------------------------------------------------

void cEnemyManager::AddCoverEntry(int32_t entry) const {
    if (coverManager == nullptr) return;
    const sCoverEntry& row = kCoverTable[static_cast<size_t>(entry)];
    coverManager->AddCoverPoint(row.first, row.second, row.heading, kCoverKind, kCoverNear, kCoverFar);
}

// A cover point is found again by its first position, so that must be the same table value
// AddCoverEntry passed in.
void cEnemyManager::RemoveCoverEntry(int32_t entry) const {
    if (coverManager == nullptr) return;
    coverManager->RemoveCoverPoint(kCoverTable[static_cast<size_t>(entry)].first, true);
}

// Each wave has its own fixed slots: 0 to 2, 3, 4 to 6, 7, and the last wave from kFirstLastWave
// on. A later wave therefore does not overwrite a goon of an earlier one who is still alive.
cAIGoon& cEnemyManager::Spawn(int32_t goon, const sFixedVector& at, int32_t heading, bool withCover) {
    cAIGoon& made = goons[static_cast<size_t>(goon)];
    made.SpawnAt(at, heading, kInsideKind, withCover, coverManager);
    return made;
}

void cEnemyManager::Activate(cAIGoon& goon) {
    // One that already turned on the player keeps fighting.
    if (goon.autoAttacked == 0) goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Activated));
}

void cEnemyManager::SpawnWave(int32_t event) {
    switch (event) {
        case 0: {
            for (int32_t entry = 0; entry <= 3; ++entry) AddCoverEntry(entry);
            cAIGoon& first = Spawn(0, At(-286.23, -571.19), 270, true);
            first.SetBlip(false);
            SetEntranceProofs(first.ped);
            cAIGoon& second = Spawn(1, At(-284.98, -573.04), 270, false);
            second.SetBlip(false);
            SetEntranceProofs(second.ped);
            cAIGoon& third = Spawn(2, At(-279.37, -570.84), 260, true);
            third.SetBlip(false);
            SetEntranceProofs(third.ped);
            // The first wave gets its waypoints now but is not activated here; StartEventOne does
            // that later, goon by goon.
            first.AddWaypoint(At(-299.79, -573.83), cAIGoon::kWalk);
            second.AddWaypoint(At(-297.87, -574.89), cAIGoon::kWalk);
            third.AddWaypoint(At(-300.77, -571.59), cAIGoon::kWalk);
            first.AddWaypoint(At(-295.76, -597.59), cAIGoon::kFacePlayer);
            second.AddWaypoint(At(-298.09, -579.66), cAIGoon::kFacePlayer);
            third.AddWaypoint(At(-304.7, -576.57), cAIGoon::kFacePlayer);
            // The grenade must be in hand before StartEventOne, which makes this goon throw it
            // straight away.
            third.ped.GiveWeapon(kGrenadeWeapon, 1, true);
            StartEventOne();
            break;
        }
        case 1: {
            // Cover behind the player is taken away before the next block is added. Entries 4 to 6
            // then stay through events 2 and 3.
            for (int32_t entry = 0; entry <= 3; ++entry) RemoveCoverEntry(entry);
            for (int32_t entry = 4; entry <= 6; ++entry) AddCoverEntry(entry);
            cAIGoon& goon = Spawn(3, At(-273.43, -571.26), 270, true);
            goon.SetBlip(false);
            Activate(goon);
            break;
        }
        case 2: {
            cAIGoon& first = Spawn(4, At(-277.42, -590.36), 0, true);
            first.SetBlip(false);
            Activate(first);
            cAIGoon& second = Spawn(5, At(-272.51, -593.48), 0, false);
            second.AddWaypoint(At(-272.5, -578.6), cAIGoon::kWalk);
            second.SetBlip(false);
            Activate(second);
            cAIGoon& third = Spawn(6, At(-288.04, -598.71), 0, true);
            third.SetBlip(false);
            Activate(third);
            break;
        }
        case 3: {
            cAIGoon& goon = Spawn(7, At(-271.34, -608.41), 270, false);
            goon.AddWaypoint(At(-284.01, -606.54), cAIGoon::kWalk);
            goon.AddWaypoint(At(-286.88, -604.4), cAIGoon::kFacePlayer);
            goon.SetBlip(false);
            Activate(goon);
            break;
        }
        case 4: {
            lastWaveIn.Fire();
            for (int32_t entry = 4; entry <= 6; ++entry) RemoveCoverEntry(entry);
            for (int32_t entry = 7; entry <= 11; ++entry) AddCoverEntry(entry);
            for (size_t n = 0; n < kLastWave.size(); ++n) {
                cAIGoon& goon = Spawn(kFirstLastWave + static_cast<int32_t>(n), kLastWave[n].at, kLastWave[n].heading, true);
                goon.SetBlip(true);
                Activate(goon);
                goon.deathReport = MakeCallback(MVK_SCRIPT_FN(cEnemyManager::GoonKilled));
                // Watched here too: a goon that could not be made, or is
                // deleted, counts as dead and still lets the player out.
                OnDeathOrDone(goon.ped, MakeCallback(MVK_SCRIPT_FN(cEnemyManager::GoonKilled)));
            }
            // Checks once after the loop, so a wave in which nobody is alive ends here without
            // waiting for a death.
            GoonKilled();
            break;
        }
        default:
            break;
    }
}

void cEnemyManager::StartEventOne() {
    const Ped& thrower = goons[2].ped;
    if (thrower.IsValid() && thrower.IsAlive()) thrower.ThrowProjectile(kThrowStrength, Entity(), 0);
    WaitFrames(kMoveOutFrames[0], MakeCallback(MVK_SCRIPT_FN(cEnemyManager::EventOne_MoveOne)));
    WaitFrames(kMoveOutFrames[1], MakeCallback(MVK_SCRIPT_FN(cEnemyManager::EventOne_MoveTwo)));
    WaitFrames(kMoveOutFrames[2], MakeCallback(MVK_SCRIPT_FN(cEnemyManager::EventOne_MoveThree)));
    WaitFrames(kKickoffFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyManager::EventOne_Kickoff)));
}

void cEnemyManager::EventOne_MoveOne() { Activate(goons[0]); }
void cEnemyManager::EventOne_MoveTwo() { Activate(goons[1]); }
void cEnemyManager::EventOne_MoveThree() { Activate(goons[2]); }

// Comes after the last goon has been set moving at frame 110. Any who died in the meantime are
// skipped.
void cEnemyManager::EventOne_Kickoff() {
    for (size_t n = 0; n < 3; ++n) {
        const cAIGoon& goon = goons[n];
        if (!goon.IsLive()) continue;
        goon.ped.SetProofs(false, false, false, false, false, true, false, false, false);
        goon.ped.SetTargetable(true);
    }
}

// Looks through the whole last wave again instead of counting down, because one death can arrive
// twice, by deathReport and by the watch on the ped. With a counter, five goons could seem dead
// after three.
void cEnemyManager::GoonKilled() {
    for (size_t n = kFirstLastWave; n < goons.size(); ++n) {
        if (goons[n].IsLive()) return;
    }
    // Without a report to fire, the callbacks and goons are left as they are.
    if (!lastWaveDead.IsLive()) return;
    ClearCallbacks();
    lastWaveDead.Fire();
    DeactivateAll();
}

// Covers every wave, so goons the player ran past are dealt with too; the way out depends on the
// last wave alone. The flag is set first, to be in place when the state runs.
void cEnemyManager::DeactivateAll() {
    for (cAIGoon& goon : goons) {
        goon.deleteOnStop = 1;
        goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_DeActivated));
    }
}

// --- Bao's team ------------------------------------------------------------------------------

void cBaoTeam::Create(const ModelRequest& carModel) {
    bao = creation::CreatePed(kBaoPed, 1, 0);
    bao.SetPosition(kBaoSpot);
    bao.SetHeading(kWaitHeading);
    bao.SetCollisionMode(0);
    bao.SetAltAnimations(true);
    bao.SetPropEffect(false, kPropKind);
    // No cash from the ped itself: Callback_BaoDead puts down a pickup of kBaoCash instead.
    bao.SetCashDrop(0);
    guard = creation::CreatePedDefault(kGuardPed, 0);
    guard.SetPosition(kGuardSpot);
    guard.SetHeading(kWaitHeading);
    guard.SetCollisionMode(0);
    guard.SetSpriteSet(kGuardSprites, kGuardSprites);
    guard.SetPropEffect(false, kPropKind);
    guard.SetCashDrop(0);
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (car.IsValid()) {
        car.SetPosition(kCarSpot);
        car.SetHeading(kCarHeading);
        car.SetDamageClass(kCarDamageClass);
        car.SetDamagePercent(kCarDamagePercent);
    }
    bao.GiveWeapon(kBaoWeapon, kUnlimited, false);
    bao.SetWeaponSkill(kTeamSkill);
    bao.SetBurstLength(kBaoBurst);
    bao.SetAccuracy(kBaoAccuracy);
    bao.SetDropsWeapon(false);
    guard.GiveWeapon(kGuardWeapon, kUnlimited, false);
    guard.SetWeaponSkill(kTeamSkill);
    guard.SetBurstLength(kGuardBurst);
    guard.SetAccuracy(kGuardAccuracy);
    guard.SetDropsWeapon(true);
    // Clears the chase's progress along with the new peds. A mBaoDeathHeard left at 1 would keep
    // OnEnterState from watching this Bao's death.
    routeIndex = 0;
    bailedOut = 0;
    mBaoDeathHeard = 0;
    chaseArea.SetCentreSize(kChaseAreaCentre, kChaseAreaHalf);
}

// Moves the car to its place on the route before anyone is seated. The guard takes the driver's
// seat and Bao the one beside it; a dead or absent ped is passed over. With an unusable car
// nothing moves, and the later states send the team off on foot.
void cBaoTeam::BoardVehicle() {
    if (!CarUsable()) return;
    car.SetPosition(kChaseRoute[3]);
    car.SetHeading(0);
    if (bao.IsValid() && bao.IsAlive()) {
        bao.WarpIntoVehicle(car, kBaoSeat, 0);
        bao.SetDriveBy(true, false);
        bao.SetAIFlag(kCarFightFlag);
        bao.SetAIFlag(kCarCoverFlag);
        bao.SetTargetable(true);
        bao.SetTargetPriority(0);
    }
    if (guard.IsValid() && guard.IsAlive()) {
        guard.WarpIntoVehicle(car, kDriverSeat, 0);
        guard.SetDriveBy(true, false);
        guard.SetAIFlag(kCarFightFlag);
        guard.SetAIFlag(kCarCoverFlag);
        guard.SetTargetable(true);
        guard.SetTargetPriority(1);
    }
    // After the seats are taken: a driver getting in puts the car's own
    // handling back.
    car.SetHandling(kBaoRouteHandling);
}

// Holds the watches on the two peds that must last through all states. BailOut also calls it
// directly, since ClearCallbacks has just removed them. Once Bao's death has been heard it is not
// watched again, as a dead Bao would report at once.
void cBaoTeam::OnEnterState() {
    if (bao.IsValid() && bao.IsAlive()) bao.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBaoTeam::Callback_Flee)));
    // Also a Bao who could not be made or is gone: the chase must end.
    if (mBaoDeathHeard == 0) OnDeathOrDone(bao, MakeCallback(MVK_SCRIPT_FN(cBaoTeam::Callback_BaoDead)));
    if (guard.IsValid() && guard.IsAlive()) {
        guard.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBaoTeam::Callback_GuardDead)));
    }
}

void cBaoTeam::State_Activate() {
    if (!car.IsValid()) {
        // Without a car there is nothing to chase: they run at once.
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
        return;
    }
    firstMarker = CreateMarkerOnEntity(car, kMarkerKind, 1);
    car.SetDriveSpeed(MphToSpeed(kRouteMph));
    chaseArea.Clear(true, true, false, false, false);
    // Stays in force during the whole chase; State_DeActivate switches the nodes back on.
    chaseArea.SetNodesOff(true);
    routeIndex = kChaseStart;
    SetState(MVK_SCRIPT_FN(cBaoTeam::State_ScriptedRoute));
}

// Called on entering both driving states, so the checks carry over from the route to the
// wandering.
void cBaoTeam::WatchCar() {
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBaoTeam::CheckCar)));
    // A car gone from the world sends no damage: its loss is heard all
    // the same.
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cBaoTeam::CheckCar)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBaoTeam::CheckPlayer)));
}

// Drives to one point and waits to come within 3 units of it; AtWaypoint then raises the index and
// enters this state again. Past the last point the index equals kChasePoints and must not be used
// on the table, so AtWaypoint goes to State_Wander, where the speed rises from 55 to 90 mph.
void cBaoTeam::State_ScriptedRoute() {
    if (!CarUsable()) {
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
        return;
    }
    const sFixedVector& point = kChaseRoute[static_cast<size_t>(routeIndex)];
    car.DriveToPosition(point, true, false, kRouteFlags, kDriveSpeed, kDriveValue);
    car.OnNearPoint(point, kAtRoutePoint, MakeCallback(MVK_SCRIPT_FN(cBaoTeam::AtWaypoint)));
    WatchCar();
}

void cBaoTeam::AtWaypoint() {
    ++routeIndex;
    if (routeIndex < kChasePoints) {
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_ScriptedRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_Wander));
    }
}

void cBaoTeam::State_Wander() {
    if (!CarUsable()) {
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
        return;
    }
    car.SetDriveSpeed(MphToSpeed(kWanderMph));
    car.DriveWander(true, kWanderFlags, kDriveValue);
    WatchCar();
}

// Heard on damage as well as on loss of the car. A car beyond use means flight at once; one that
// still runs is given up when its health is at or below kBaoBailHealth.
void cBaoTeam::CheckCar() {
    if (bailedOut != 0) return;
    if (!CarUsable()) {
        SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
        return;
    }
    if (car.GetHealth() <= kBaoBailHealth) BailOut();
}

// The player getting into any vehicle brings this call, so it compares that vehicle with Bao's car
// before acting.
void cBaoTeam::CheckPlayer() {
    if (bailedOut != 0 || !CarUsable()) return;
    if (Player().GetVehicle().Equals(car)) BailOut();
}

// Orders both out and moves the marker from the car to Bao. With a usable car the state does not
// change here: Bao leaving his seat brings Callback_Flee, so the watches must be put back before
// the exit is ordered. bailedOut keeps the car checks from starting this twice.
void cBaoTeam::BailOut() {
    ClearCallbacks();
    OnEnterState();
    bailedOut = 1;
    if (firstMarker.IsValid()) firstMarker.Clear();
    if (bao.IsValid()) {
        if (bao.GetVehicle().IsValid()) bao.ExitVehicle(false, false, 1);
        firstMarker = CreateMarkerOnEntity(bao, kMarkerKind, 1);
    }
    if (guard.IsValid()) {
        if (guard.GetVehicle().IsValid()) guard.ExitVehicle(false, false, 1);
        guardMarker = CreateMarkerOnEntity(guard, kMarkerKind, 1);
        ConfigureMarker(guardMarker, 6, 2, kFixedOne / 2, 0);
    }
    if (CarUsable()) {
        car.SetHandling(kBaoBailHandling);
        return;
    }
    SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
}

void cBaoTeam::Callback_Flee() { SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee)); }

// Only Bao runs away; the guard turns on the player. Old enemies and forced walking are cleared
// first so they do not compete with the new order.
void cBaoTeam::State_Flee() {
    if (bao.IsValid() && bao.IsAlive()) {
        bao.ClearEnemies();
        bao.SetForceWalk(false);
        bao.SetForceRun(true);
        bao.FleeFrom(Player(), kRunFlags);
    }
    if (guard.IsValid() && guard.IsAlive()) {
        guard.ClearEnemies();
        guard.SetForceWalk(false);
        guard.SetForceRun(true);
        guard.KillTarget(Player(), kRunFlags);
    }
}

// Runs its work once, so there is one pile of cash and one report. A Bao who is gone from the
// world has no position to drop cash at, but the report is still fired and the chase can end. It
// comes last, after the marker is cleared, because the owner may shut the team down in answer.
void cBaoTeam::Callback_BaoDead() {
    if (mBaoDeathHeard != 0) return;
    mBaoDeathHeard = 1;
    if (bao.IsValid()) {
        Pickup cash = creation::CreatePickup(kCashPickup, bao.GetPosition(), kBaoCash, -1, 0);
        cash.Reset();
    }
    if (firstMarker.IsValid()) firstMarker.Clear();
    ownerReport.Fire();
}

void cBaoTeam::Callback_GuardDead() {
    if (guardMarker.IsValid()) guardMarker.Clear();
}

// Gives the road nodes back, then clears the team away. What is on screen is let go instead of
// deleted, so nothing vanishes before the player's eyes; a living ped is told to flee first, while
// its handle can still take the order.
void cBaoTeam::State_DeActivate() {
    if (chaseArea.IsValid()) {
        chaseArea.SetNodesOff(false);
        chaseArea.Clear();
    }
    for (Ped* ped : {&guard, &bao}) {
        if (!ped->IsValid()) continue;
        if (ped->IsOnScreen()) {
            if (ped->IsAlive()) ped->FleeFrom(Player(), 0);
            ped->Reset();
        } else {
            ped->Delete(0);
        }
    }
    if (car.IsValid()) {
        if (car.IsOnScreen()) {
            car.Reset();
        } else {
            car.Delete(0);
        }
    }
}

}  // namespace jaoc02
