/*
 * Sends an ambulance with two medics to a body, has them revive the bodies they find there, then
 * drives on to another body or is released. Launch sets the scene and CreateAmbulance makes
 * vehicle and crew; GotoScene, ArriveAtScene, Breaking, AtScene and LeaveScene follow, and
 * LeavingScene leads back to GotoScene when a new body turns up. The driving and the distance
 * watches share mScene, where (0, 0, 0) means no scene. OnEnterState arms the watches on death,
 * arrest and distance, so a step that clears the callbacks has to get back to it before driving
 * on.
 */
#include "missions/ambient/AmbParamedic.h"

#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/RoadQuery.h"
#include "missions/ambient/AmbientPlaces.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kSecondSeat = 1;
constexpr int32_t kAnyFreeSeat = -2;
constexpr int32_t kMedicType = 1;
constexpr int32_t kMedicVariant = 4;
constexpr int32_t kMedicHealth = 30;
// The crew is made by the event itself: the vehicle gets no default
// driver that would hold seat 0.
constexpr int32_t kNoDefaultDriver = -1;
constexpr int32_t kPlayerSpawnOffset = 40 * kUnit;
constexpr int32_t kSceneAhead = 5 * kUnit;
constexpr int32_t kArriveDistance = 10 * kUnit;
constexpr int32_t kRouteDistance = 40 * kUnit;
constexpr uint32_t kGotoFlags = 33;
constexpr uint32_t kWanderFlags = 33;
constexpr int32_t kFastDrive = 120;
constexpr int32_t kLeavingDrive = 15;
constexpr uint32_t kReverseManoeuvre = 8;
constexpr uint32_t kReverseFrames = 90;
constexpr int32_t kStoppedSpeed = 5 * kUnit;
// In raw 4.12 units this is just under 0.1 (408 / 4096), so LeavingScene's test comes down to
// whether the ambulance is moving at all.
constexpr int32_t kDepartedSpeed = 408;
constexpr int32_t kTickFrames = 2;
constexpr int32_t kLeavingFrames = 30;
constexpr int32_t kSearchRadius = 50 * kUnit;
constexpr int32_t kSearchCandidates = 5;
constexpr int32_t kTreatReach = 3 * kUnit;
constexpr int32_t kEngagedTask = 3;
constexpr uint32_t kWanderWalkFlags = 0x20000000u;
constexpr uint32_t kToPatientFlags = 0x63000000u;
constexpr int32_t kVoiceLine = 2;
constexpr int32_t kVoiceVolume = 70;
constexpr int32_t kVoiceRange = 800;
constexpr int32_t kAnimA = 143;
constexpr int32_t kAnimB = 142;
constexpr int32_t kAnimChance = 5;
constexpr int32_t kEngagedMoveChance = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Within the distance of the point in plan, with the trigger's 1-unit
// tolerance.
bool IsNear(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    // Height is dropped, so a player on a bridge over the point counts as near. With a distance of
    // 80 units the answer stays true up to 81.
    const sFixedVector d{a.x - b.x, a.y - b.y, 0};
    return Length(d) <= distance + kUnit;
}

bool SitsIn(const Ped& ped, const Vehicle& vehicle) {
    return vehicle.IsValid() && ped.GetVehicle().Equals(vehicle);
}

}  // namespace

void cAmbParamedic::sCrew::Release() {
    // Has to come before the resets, which empty the handles it tests. An empty vehicle handle
    // makes SitsIn false, so medics whose ambulance the player took run as well.
    if (medic.IsAlive() && !SitsIn(medic, vehicle)) medic.FleeFrom(Player(), 0);
    medic.Reset();
    patient.Reset();
    vehicle.Reset();
    treatment = 0;
    boardingOrdered = 0;
}

cAmbParamedic::~cAmbParamedic() {
    for (sCrew& crew : mCrew) crew.Release();
    mAmbulance.Reset();
    mModel.Release();
}

void cAmbParamedic::Launch(const Ped& patient) {
    // A running event is taken over (the player's own death): what it
    // waited for must not move it on meanwhile.
    ClearCallbacks();
    mPatientIsPlayer = 0;
    mActive = 1;
    if (patient.IsPlayer()) mPatientIsPlayer = 1;
    if (AddPatient(patient)) {
        mModel.Request(kAmbulanceModel);
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::CreateAmbulance)));
    } else {
        // Without a scene the event still counts as active: 3000 frames here, then Cleanup's own
        // delay (120 frames for the player's body) until ReleaseParamedicFunc clears mActive.
        WaitFrames(kNoSceneCleanupFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::Cleanup)));
    }
}

bool cAmbParamedic::AddPatient(const Ped& patient) {
    // Both marks start as near, so one far answer cannot end the event before the other distance
    // has been measured too.
    mPlayerNearAmbulance = 1;
    mPlayerNearScene = 1;
    const sFixedVector ahead = patient.GetOffsetPosition({0, kSceneAhead, 0});
    sFixedVector road{};
    int32_t heading = 0;
    if (!FindRoadPositionNear(ahead, 0, road, heading, 0, kPlayer, sRoadQuery::kAnyHeight)) return false;
    // The road point may lie at most 25 units from the body, height included. Scene and crews are
    // still untouched here, so a refusal leaves them as they were.
    if (Length(Sub(road, patient.GetPosition())) > kSceneReach) return false;
    mScene = road;
    // At a fresh launch no medic exists yet, so the body goes to crew 1. Later crew 0 gets it
    // while its medic lives, which keeps a body from going to a dead medic when the other one can
    // work.
    sCrew& crew = mCrew[0].medic.IsAlive() ? mCrew[0] : mCrew[1];
    crew.patient.Assign(patient);
    crew.treatment = kTreatmentTicks;
    crew.boardingOrdered = 0;
    return true;
}

void cAmbParamedic::CreateAmbulance() {
    ClearCallbacks();
    // For the player's body one failed round of placing ends the event; for another body
    // ReFindSpawn keeps trying.
    if (mPatientIsPlayer != 0) {
        if (!PlaceAmbulanceForPlayer()) {
            SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
            return;
        }
    } else if (!PlaceAmbulanceAtSpawn()) {
        SetState(MVK_SCRIPT_FN(cAmbParamedic::ReFindSpawn));
        return;
    }
    // Placing can report success although no vehicle was created. The crew would have no seats, so
    // the event is released at once, without Cleanup's delay.
    if (!mAmbulance.IsValid()) {
        if (mActive != 0) {
            ClearCallbacks();
            SetState(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc));
        }
        return;
    }
    CreateCrew();
    SetState(MVK_SCRIPT_FN(cAmbParamedic::GotoScene));
}

// Tries road points around offsets 40 units out, first along the axes, then at the corners, and
// takes the first one accepted.
bool cAmbParamedic::PlaceAmbulanceForPlayer() {
    const ScriptPlayer& player = Player();
    const sFixedVector at = player.GetPosition();
    const int32_t d = kPlayerSpawnOffset;
    const sFixedVector offsets[] = {{-d, 0, 0}, {d, 0, 0}, {0, -d, 0}, {0, d, 0},
                                    {-d, d, 0}, {-d, -d, 0}, {d, d, 0}, {d, -d, 0}};
    for (const sFixedVector& offset : offsets) {
        sFixedVector road{};
        int32_t heading = 0;
        if (!FindRoadPositionNear(Add(at, offset), player.GetHeading(), road, heading, 0, kPlayer,
                                  sRoadQuery::kAnyHeight)) {
            continue;
        }
        // Both axes must differ by more than 20 units. A road point 40 units off on x but level
        // with the player on y is passed over; one 40 off on both is taken.
        if (std::abs(road.x - at.x) <= kPlayerSpawnClearance || std::abs(road.y - at.y) <= kPlayerSpawnClearance) {
            continue;
        }
        mAmbulance.Assign(creation::CreateVehicle(mModel, kPlayer, kNoDefaultDriver, 0));
        mAmbulance.SetPosition(road);
        mAmbulance.TurnToFaceEntity(player);
        return true;
    }
    return false;
}

bool cAmbParamedic::PlaceAmbulanceAtSpawn() {
    const ScriptPlayer& player = Player();
    sFixedVector spawn{};
    int32_t heading = 0;
    if (!FindVehicleSpawnPoint(player.GetPosition(), player.GetHeading(), spawn, heading, kPlayer, 0)) return false;
    // Both tests come before the vehicle is made, so a refusal leaves mAmbulance empty and
    // CreateAmbulance can be repeated without piling up vehicles.
    if (!ambient::IsRoadSectorResident(spawn)) return false;
    mAmbulance.Assign(creation::CreateVehicle(mModel, kPlayer, kNoDefaultDriver, 0));
    mAmbulance.SetPosition(spawn);
    mAmbulance.SetHeading(heading);
    return true;
}

// AddPatient has already given a body to one crew, so the patient handles must be left alone here.
void cAmbParamedic::CreateCrew() {
    const int32_t seats[] = {kDriverSeat, kSecondSeat};
    for (size_t n = 0; n < mCrew.size(); ++n) {
        sCrew& crew = mCrew[n];
        crew.medic.Assign(creation::CreatePedInVehicle(kMedicType, mAmbulance, seats[n], kPlayer, kMedicVariant));
        crew.medic.SetHealth(kMedicHealth);
        // Medics of one crew never turn on each other.
        if (mPatientIsPlayer == 0) crew.medic.AddFriendModel(kMedicType, kMedicVariant);
        crew.vehicle.Assign(mAmbulance);
    }
}

// Until a spawn point turns up, the player walking away from the scene
// ends the event as it does in every later state; without it the event
// (and every later ambulance) could wait for good.
void cAmbParamedic::ReFindSpawn() {
    // OnEnterState arms nothing while there is no ambulance, so the distance is measured by hand
    // on each retry, 60 frames apart.
    if (HasScene() && !IsNear(Player().GetPosition(), mScene, kNearDistance)) {
        SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
        return;
    }
    WaitFrames(kRespawnFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::CreateAmbulance)));
}

void cAmbParamedic::GotoScene() {
    mAmbulance.SetSiren(true);
    mAmbulance.CallSlot123(13);
    mAmbulance.DriveToPosition(mScene, false, true, kGotoFlags, kRouteDistance, kUnit);
    mAmbulance.SetDriveSpeed(kFastDrive);
    mAmbulance.OnNearPoint(mScene, kArriveDistance, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::ArriveAtScene)));
    mAmbulance.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::OnWayReverse)));
}

void cAmbParamedic::OnWayReverse() {
    // This also drops the arrival trigger and the watches from OnEnterState for the 90 frames of
    // reversing.
    ClearCallbacks();
    mAmbulance.Reverse(kReverseManoeuvre, kReverseFrames);
    WaitFrames(static_cast<int32_t>(kReverseFrames),
               MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::FinishedOnWayReverse)));
}

// Goes through a state change so that OnEnterState arms the watches again; GotoScene itself sets
// just the arrival and stuck triggers.
void cAmbParamedic::FinishedOnWayReverse() { SetState(MVK_SCRIPT_FN(cAmbParamedic::GotoScene)); }

void cAmbParamedic::ArriveAtScene() {
    ClearCallbacks();
    // The player has come back to life during the drive, so there is no body left to treat and the
    // ambulance does not stop.
    if (mPatientIsPlayer != 0 && Player().IsAlive()) {
        mAmbulance.SetDriveSpeed(kFastDrive);
        SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
        return;
    }
    mAmbulance.SetDriverIdle();
    mAmbulance.BringToStop(false);
    SetState(MVK_SCRIPT_FN(cAmbParamedic::Breaking));
}

void cAmbParamedic::Breaking() {
    if (mAmbulance.GetSpeed() <= kStoppedSpeed) {
        mAmbulance.SetDriverIdle();
        SetState(MVK_SCRIPT_FN(cAmbParamedic::AtScene));
        return;
    }
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::Breaking)));
}

void cAmbParamedic::AtScene() {
    if (IsPlayerInputLocked(GetPlayer(kPlayer))) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
        return;
    }
    // Both crews step before the test, so a body found in this pass keeps the ambulance at the
    // scene.
    CrewStep(0);
    CrewStep(1);
    if (IsCrewDone()) {
        SetState(MVK_SCRIPT_FN(cAmbParamedic::LeaveScene));
        return;
    }
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::AtScene)));
}

// Looks at up to five peds within 50 units and returns the first dead one that can be resuscitated
// and is not the other crew's patient; the handle is empty when there is none.
Ped cAmbParamedic::FindNewPatient(const sFixedVector& centre, const Ped& other) const {
    Area area;
    area.SetCentreRadius(centre, kSearchRadius);
    // Held while the search goes on, so each search yields another ped.
    std::array<Ped, kSearchCandidates> held{};
    Ped found;
    for (Ped& candidate : held) {
        candidate.Assign(search::FindPedInLocation(area, true, false, false, false));
        if (!candidate.IsValid()) break;
        if (!candidate.IsAlive() && candidate.CanBeResuscitated() && !candidate.Equals(other)) {
            found.Assign(candidate);
            break;
        }
    }
    for (Ped& candidate : held) candidate.Reset();
    area.Clear();
    return found;
}

// One pass for one medic, in order of priority: deal with a target, find a body, board when there
// is none, treat a body in reach, otherwise walk to it. A pass that acts on one of these returns,
// so the later ones wait.
void cAmbParamedic::CrewStep(int32_t n) {
    sCrew& crew = mCrew[static_cast<size_t>(n)];
    const Ped& medic = crew.medic;
    if (!medic.IsValid() || !medic.IsAlive()) return;
    if (medic.HasTarget()) {
        if (!medic.HasTask(kEngagedTask, false) || RandomInt(0, kEngagedMoveChance) == 0) {
            const sFixedVector offset{RandomInt(-5, 5) * kUnit, RandomInt(-5, 5) * kUnit, 0};
            medic.GoToOnFoot(medic.GetOffsetPosition(offset), kWanderWalkFlags);
        }
        return;
    }
    // A patient that is alive counts as no patient, whoever revived it, and the medic looks for
    // another.
    if (!crew.patient.IsValid() || crew.patient.IsAlive()) {
        const Ped found = FindNewPatient(medic.GetPosition(), mCrew[static_cast<size_t>(1 - n)].patient);
        if (found.IsValid()) {
            crew.patient.Assign(found);
            crew.treatment = kTreatmentTicks;
            crew.boardingOrdered = 0;
        }
        // Crew 1 gives way when both crews hold the same ped, or two medics would run separate
        // countdowns on one body.
        if (n == 1 && crew.patient.Equals(mCrew[0].patient)) crew.patient.Reset();
        if (crew.patient.IsValid() && !crew.patient.IsAlive()) medic.Say(kVoiceLine, kVoiceVolume, kVoiceRange);
    }
    if (!crew.patient.IsValid() || crew.patient.IsAlive()) {
        if (SitsIn(medic, crew.vehicle)) {
            crew.boardingOrdered = 0;
        } else if (Player().GetVehicle().IsValid() != mAmbulance.IsValid()) {
            // The boarding order goes out once. The flag holds back the passes that follow every 2
            // frames, until the medic sits or gets a new patient.
            if (crew.vehicle.IsValid() && crew.boardingOrdered == 0 && !medic.GetVehicle().IsValid()) {
                medic.EnterVehicle(crew.vehicle, kAnyFreeSeat, false, false, 0, 0);
                crew.boardingOrdered = 1;
            }
        }
        return;
    }
    const sFixedVector at = medic.GetPosition();
    const sFixedVector body = crew.patient.GetPosition();
    // The reach is a square and ignores height: a body 3 units off on both x and y is treated,
    // though it lies about 4.2 units away.
    if (std::abs(at.x - body.x) <= kTreatReach && std::abs(at.y - body.y) <= kTreatReach) {
        Treat(crew);
        medic.Say(kVoiceLine, kVoiceVolume, kVoiceRange);
        return;
    }
    const Vehicle seated = medic.GetVehicle();
    // After arrival the medics still sit in the ambulance, so they are put out at its position
    // before the walking order.
    if (seated.IsValid()) medic.WarpOutOfVehicleTo(seated.GetPosition(), 0, 0);
    if (!medic.HasTask(kEngagedTask, false)) {
        medic.GoToOnFoot(crew.patient.GetOffsetPosition({0, kUnit, 0}), kToPatientFlags);
    }
}

void cAmbParamedic::Treat(sCrew& crew) {
    if (crew.treatment <= 0) return;
    crew.medic.SetIdle(0, true);
    crew.medic.TurnToFaceEntity(crew.patient);
    if (RandomInt(0, kAnimChance) == 0) crew.medic.PlayAnimation(kAnimA, kAnimB, 0);
    // Treatment starts at 96 and drops by one per pass in reach, so the 96th pass revives the
    // body, about 190 frames after the first. The emptied handle then sends the medic searching in
    // its next pass.
    if (--crew.treatment > 0) return;
    crew.patient.Revive(crew.patient.GetPosition());
    crew.patient.RestoreDefaultTask();
    crew.patient.Reset();
}

// A dead or missing medic does not hold the ambulance back; a living one must have no dead patient
// and sit in its vehicle. With both medics dead the answer is true.
bool cAmbParamedic::IsCrewDone() {
    for (sCrew& crew : mCrew) {
        if (!crew.medic.IsValid() || !crew.medic.IsAlive()) continue;
        if (crew.patient.IsValid() && !crew.patient.IsAlive()) return false;
        if (!SitsIn(crew.medic, crew.vehicle)) return false;
        crew.boardingOrdered = 0;
    }
    return true;
}

void cAmbParamedic::LeaveScene() {
    ClearCallbacks();
    // Cleared before the hook runs, so that no scene trigger is armed and the distance to the
    // ambulance alone decides whether the player has left.
    mScene = {};
    OnEnterState();
    // A wrecked ambulance went to Cleanup in the hook.
    if (!mAmbulance.IsAlive()) return;
    // The enter trigger answers to getting in, so a player already sitting in the ambulance is
    // looked for here. In that case mAmbulance comes back empty and the driving orders must not
    // follow.
    CheckPlayerCleanup();
    if (!mAmbulance.IsValid()) return;
    mAmbulance.SetDriverIdle();
    mAmbulance.DriveWander(true, kWanderFlags, kUnit);
    mAmbulance.SetDriveSpeed(kLeavingDrive);
    mAmbulance.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeavingSceneStuck)));
    // Called directly, since a state change would drop the stuck trigger armed just above.
    LeavingScene();
}

void cAmbParamedic::LeavingScene() {
    const Ped found = FindNewPatient(mAmbulance.GetPosition(), Ped());
    // A body without a road point in reach is passed by: the ambulance
    // would have no scene to drive to.
    if (found.IsValid() && AddPatient(found)) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cAmbParamedic::GotoScene));
        return;
    }
    // An ambulance that is still standing gets its orders again through LeaveScene after 30
    // frames; at a speed of 409 or more the search for a body is simply repeated.
    if (mAmbulance.GetSpeed() <= kDepartedSpeed) {
        WaitFrames(kLeavingFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeaveScene)));
    } else {
        WaitFrames(kLeavingFrames, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeavingScene)));
    }
}

void cAmbParamedic::LeavingSceneStuck() {
    ClearCallbacks();
    mAmbulance.Reverse(kReverseManoeuvre, kReverseFrames);
    WaitFrames(static_cast<int32_t>(kReverseFrames), MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeaveScene)));
}

// Arms the crossing that can come next: leaving when the player is inside, approaching when
// outside.
void cAmbParamedic::ArmNear(const sFixedVector& centre, bool inside, const sCallbackHandle& handle) const {
    const ScriptPlayer& player = Player();
    if (inside) {
        player.OnFarFromPoint(centre, kNearDistance, handle);
    } else {
        player.OnNearPoint(centre, kNearDistance, handle);
    }
}

void cAmbParamedic::OnEnterState() {
    if (!mAmbulance.IsValid()) return;
    const ScriptPlayer& player = Player();
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::CheckPlayerCleanup)));
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc)));
    if (mAmbulance.IsAlive()) {
        mAmbulance.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::Cleanup)));
        for (const sCrew& crew : mCrew) {
            if (crew.medic.IsAlive()) crew.medic.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::ParaDeath)));
        }
    }
    const sFixedVector at = player.GetPosition();
    const bool nearAmbulance = IsNear(at, mAmbulance.GetPosition(), kNearDistance);
    if (nearAmbulance) {
        player.OnFarFromEntity(mAmbulance, kNearDistance, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeftAmbulance)));
    } else {
        player.OnNearEntity(mAmbulance, kNearDistance, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeftAmbulance)));
    }
    if (HasScene()) {
        ArmNear(mScene, IsNear(at, mScene, kNearDistance), MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::LeftArea)));
    } else {
        mPlayerNearScene = 0;
    }
    if (!mAmbulance.IsAlive()) SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
}

// Runs on both crossings and measures again. A player 90 units from the ambulance but last
// measured near the scene keeps the event going, as both marks must be 0 to end it.
void cAmbParamedic::LeftAmbulance() {
    mPlayerNearAmbulance = IsNear(Player().GetPosition(), mAmbulance.GetPosition(), kNearDistance) ? 1 : 0;
    if (mPlayerNearAmbulance == 0 && mPlayerNearScene == 0) SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
}

void cAmbParamedic::LeftArea() {
    // LeaveScene zeroes the scene; without this test the distance would be taken to the world's
    // origin.
    if (!HasScene()) return;
    mPlayerNearScene = IsNear(Player().GetPosition(), mScene, kNearDistance) ? 1 : 0;
    if (mPlayerNearAmbulance == 0 && mPlayerNearScene == 0) SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
}

void cAmbParamedic::CheckPlayerCleanup() {
    const ScriptPlayer& player = Player();
    if (mAmbulance.IsValid() && player.GetVehicle().Equals(mAmbulance)) {
        // The player keeps the ambulance.
        mAmbulance.Reset();
        // With these handles empty, Release sees the medics as outside a vehicle and makes them
        // run from the player.
        for (sCrew& crew : mCrew) crew.vehicle.Reset();
        SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
        return;
    }
    // Another vehicle: the watch goes on for the ambulance.
    if (mAmbulance.IsValid() && player.GetVehicle().IsValid()) player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::CheckPlayerCleanup)));
}

void cAmbParamedic::ParaDeath() {
    bool anyAlive = false;
    for (sCrew& crew : mCrew) {
        // Dropping the dead medic's patient handle lets the surviving medic find that body in its
        // own search.
        if (crew.medic.IsValid() && !crew.medic.IsAlive()) crew.Release();
        if (crew.medic.IsAlive()) anyAlive = true;
    }
    if (!anyAlive) SetState(MVK_SCRIPT_FN(cAmbParamedic::Cleanup));
}

void cAmbParamedic::Cleanup() {
    // Nothing may move the event on during the delay. mActive stays set until the release, so the
    // director still sees it as busy.
    ClearCallbacks();
    const int32_t delay =
        mPatientIsPlayer != 0 ? kPlayerReleaseFrames : RandomInt(kReleaseFramesLow, kReleaseFramesHigh);
    if (mAmbulance.IsValid() && Player().GetVehicle().Equals(mAmbulance)) {
        SetState(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc));
        return;
    }
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc)));
}

void cAmbParamedic::ReleaseParamedicFunc() {
    ClearCallbacks();
    for (sCrew& crew : mCrew) crew.Release();
    // A player at the wheel keeps the siren as it is, and the ambulance gets no driving order.
    if (mAmbulance.IsValid() && !mAmbulance.GetDriver(false).IsPlayer()) {
        mAmbulance.SetSiren(false);
        mAmbulance.DriveWander(true, kWanderFlags, kUnit);
    }
    mAmbulance.Reset();
    mModel.Release();
    mScene = {};
    mActive = 0;
}
