/*
 * Brings peds and cars to their marks around a cut-scene and falls back to a black-screen
 * placement when that fails. Start leads to Begin, which sends the records off, tests the way and
 * arms the timers; CheckEntities then polls once a frame until the records are placed and the
 * camera is ready. An obstruction, the time limit or a ped in water leads to FailCheck instead,
 * where the fade's callbacks place everybody and clear the areas. Both paths end in Continue,
 * which calls the mission back. Records, areas and the sequence slot are configured before Start.
 */
#include "script/library/CutsceneBookend.h"

#include "engine/core/Entity.h"
#include "engine/core/MissionState.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/library/KeptPlayerCar.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSequences.h"

namespace {

// Distances are fixed point with 12 fraction bits: 4096 is one unit, so the slow-down distance of
// 4 units is 16384.
constexpr int32_t kUnit = 4096;
constexpr int32_t kSlowDownDistance = 4 * kUnit;
constexpr int32_t kContactClearance = 7 * kUnit;
constexpr int32_t kPathSphereRadius = 3 * kUnit;
constexpr int32_t kWalkPointClearRadius = 8 * kUnit;
// Counted in whole units. Spheres of radius 3 set 4 units apart overlap by 2, which leaves no gap
// along the tested line.
constexpr int32_t kPathStride = 4;
constexpr int32_t kBehindPlace = 6;
constexpr uint32_t kDriveFlags = 0x20000021;
constexpr int32_t kDriveRange = 40 * kUnit;
constexpr int32_t kDriveArrival = kUnit;
// Cars of these models are never tested nor moved.
constexpr int32_t kUntouchedModelA = 2;
constexpr int32_t kUntouchedModelB = 3;
constexpr int32_t kFullyVisible = 16;

// An empty handle answers false, so code that branches on this takes the vehicle side for it.
bool IsPedEntity(const Entity& entity) {
    const cEntity* e = entity.GetEntity();
    return e != nullptr && (e->GetTypeId() == 53 || e->GetTypeId() == 54);
}

// Handles of the record's own kind that take a reference of their own and
// leave the entity's world-owned mark alone.
Ped PedOf(const SimpleMover& mover) {
    Ped ped;
    ped.Assign(mover);
    return ped;
}

Vehicle VehicleOf(const SimpleMover& mover) {
    Vehicle vehicle;
    vehicle.Assign(mover);
    return vehicle;
}

sOccupiedKinds OccupiedKinds(bool extraKind) {
    sOccupiedKinds kinds;
    kinds.vehicles = true;
    kinds.props = extraKind;
    return kinds;
}

void ClearKinds(Area& area, bool extraKind) { area.Clear(true, false, false, extraKind, false); }

// The occupancy test of a path sphere, of the same kinds as an area's but
// blind to the record's own entity: a car always stands at the start of
// its own path, so it would block itself and every driven record that is
// not exact would end in the fade.
class cOthersInSphere final : public cSectorEntityVisitor {
public:
    // The squared radius is 64 bits wide because an int32_t would overflow from a raw radius of
    // 46341, about 11.3 units.
    cOthersInSphere(const sFixedVector& centre, int32_t radius, const cEntity* own)
        : mCentre(centre), mRadius2(int64_t{radius} * radius) {
        ignored = own;
        includeScriptOwned = true;
    }
    bool Visit(cEntity& entity) override {
        // The distance is taken to the entity's position, not its extent: with a radius of 3
        // units, an entity positioned 3.5 units away does not count, even if part of it reaches
        // in.
        if (DistanceSquared(mCentre, entity.GetPosition()) > mRadius2) return true;
        found = true;
        return false;
    }
    bool found = false;

private:
    sFixedVector mCentre;
    int64_t mRadius2;
};

bool IsPathSphereOccupied(const sFixedVector& centre, int32_t radius, bool extraKind, const cEntity* own) {
    sClearTestKinds kinds;
    kinds.vehicles = true;
    kinds.props = extraKind;
    cOthersInSphere visitor(centre, radius, own);
    SectorGrid().VisitSectorEntities(centre, radius, kinds.ListMask(), visitor);
    return visitor.found;
}

// The garage manager's car preserver keeps the car the player last drove.
Vehicle KeptPlayerCar() { return cSeam<iKeptPlayerCar>::Get().KeptCar(); }
void MoveKeptCarIfInArea(const Location& area, const sFixedVector& point, int32_t heading) {
    cSeam<iKeptPlayerCar>::Get().MoveIfInArea(area, point, heading);
}

}  // namespace

// --- configuration ---

void cCutsceneBookend::Reset() {
    // The handles are let go before the count drops to 0, since the loops over records stop at the
    // count. The sequence, the car point and the held player car are left alone.
    for (int32_t i = 0; i < mRecordCount; ++i) {
        sBookendEntity& record = mRecords[static_cast<size_t>(i)];
        if (record.entity.IsValid()) record.entity.Reset();
    }
    mRecordCount = 0;
    // The areas go too: a mission's boxes are not kept past its run.
    for (int32_t i = 0; i < mAreaCount; ++i) mAreas[static_cast<size_t>(i)].Release();
    mAreaCount = 0;
}

void cCutsceneBookend::ReleasePlayerVehicle() {
    if (mPlayerVehicle.IsValid()) mPlayerVehicle.Reset();
}

void cCutsceneBookend::EndDoorWalk() {
    // The callback goes first, so that stopping the walk cannot report to
    // LetsGoSeeWhoIsAtTheDoorThen and send the walker on.
    mDoorHandler.finished.Clear();
    mDoorHandler.Stop();
}

void cCutsceneBookend::SetSequence(cScriptSequenceBase* owner, const int32_t* slotIndex) {
    if (owner != nullptr) {
        mSequenceOwner.Assign(&owner->SequenceHandler());
    } else {
        mSequenceOwner.Assign(nullptr);
    }
    // The address is stored, not the slot number, so the variable must stay alive until another
    // call replaces it. With a null address SlotIndex answers -1.
    mSlotIndex = slotIndex;
}

void cCutsceneBookend::SetCarPoint(const sFixedVector& point, int32_t heading) {
    mCarPoint = point;
    mCarHeading = heading;
}

bool cCutsceneBookend::AddArea(const Area& area) {
    if (mAreaCount >= kMaxAreas) {
        Trace("cCutsceneBookend: %d areas are in use already; area refused", kMaxAreas);
        return false;
    }
    mAreas[static_cast<size_t>(mAreaCount)].Assign(area);
    ++mAreaCount;
    return true;
}

bool cCutsceneBookend::AddBoxArea(const sFixedVector& centre, const sFixedVector& halfSizes) {
    Area box;
    box.SetCentreSize(centre, halfSizes);
    return AddArea(box);
}

bool cCutsceneBookend::AddRecord(const SimpleMover& entity, const sFixedVector& place, int32_t heading, bool exact,
                                 int32_t driveSpeed) {
    if (mRecordCount >= kMaxRecords) {
        Trace("cCutsceneBookend: %d records are in use already; record refused", kMaxRecords);
        return false;
    }
    sBookendEntity& record = mRecords[static_cast<size_t>(mRecordCount)];
    record.state = sBookendEntity::kNotStarted;
    record.entity.Assign(entity);
    // The walk point is measured from where the entity stands now. Coming from x = 0 to a place at
    // x = 10 units, it is x = 11; CheckEntities accepts a distance of one unit and so stops the
    // entity at about x = 10. Moving the entity after this call does not move the point.
    sFixedVector toPlace = Sub(place, entity.GetPosition());
    NormaliseVector(toPlace, toPlace);
    record.walkPoint = Add(place, toPlace);
    record.place = place;
    record.heading = heading;
    record.exact = exact ? 1 : 0;
    record.doorPosition = {};
    record.doorHeading = sBookendEntity::kNoDoor;
    record.doorDirection = 0;
    record.driveSpeed = driveSpeed;
    ++mRecordCount;
    return true;
}

bool cCutsceneBookend::AddDoorRecord(const SimpleMover& entity, const sFixedVector& place, int32_t heading,
                                     bool exact, const sFixedVector& doorPosition, int32_t doorHeading,
                                     uint8_t doorDirection) {
    // The record starts as a plain one and then gets its door. doorHeading must not be kNoDoor
    // (-1), because Begin tells door records by that value alone.
    if (!AddRecord(entity, place, heading, exact)) return false;
    sBookendEntity& record = mRecords[static_cast<size_t>(mRecordCount - 1)];
    record.doorPosition = doorPosition;
    record.doorHeading = doorHeading;
    record.doorDirection = doorDirection;
    return true;
}

// The weak reference is to the owner's handler, and the owner is reached back through it. The
// answer is tested at each use because the process can end between two steps of a run.
cScriptSequenceBase* cCutsceneBookend::SequenceOwner() const {
    const auto* handler = mSequenceOwner.Get<cSeqEventHandler>();
    return handler != nullptr ? &handler->Owner() : nullptr;
}

// No records count as all placed, so a run without any waits only for its camera once the areas
// are found free.
bool cCutsceneBookend::AllPlaced() const {
    for (int32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[static_cast<size_t>(i)].state != sBookendEntity::kPlaced) return false;
    }
    return true;
}

// --- the run ---

cCutsceneBookend::cCutsceneBookend() : mFade(new FadeOutAndFadeIn()) {}

cCutsceneBookend::~cCutsceneBookend() { delete mFade; }

void cCutsceneBookend::Start(const sCallbackHandle& done, int32_t timeLimit, bool before, int32_t delay,
                             bool extraKind, bool run, bool firstCamera) {
    doneCallback = done;
    mTimeLimit = timeLimit;
    mBefore = before ? 1 : 0;
    mDelay = delay;
    mExtraKind = extraKind ? 1 : 0;
    mRun = run ? 1 : 0;
    mFirstCamera = firstCamera ? 1 : 0;
    mFaded = 0;
    mTimedOut = 0;
    mCameraStage = 0;

    const ScriptPlayer& player = GetScriptPlayer(0);
    mPlayerVehicle = player.GetVehicle();
    // When the player gives no valid vehicle, the kept car is held instead. The reference lasts
    // until Continue or ReleasePlayerVehicle.
    if (!mPlayerVehicle.IsValid()) mPlayerVehicle = KeptPlayerCar();
    // Both settings stay off for the whole run; Continue turns them on again whichever way the run
    // ends.
    player.SetCameraOcclusion(false);
    player.SetCameraSwitchEnabled(false);

    cScriptSequenceBase* owner = SequenceOwner();
    if (!before && owner != nullptr) {
        owner->SetSequenceReturnApp(SlotIndex(), kSequenceScreenApp);
        owner->SetSequenceEndMode(SlotIndex(), 1);
    }
    if (delay >= 1) {
        if (owner != nullptr) owner->SetFirstCamera(SlotIndex(), 0);
        // A run that takes the instance over silences the earlier one.
        ClearCallbacks();
        WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::CallBegin)));
    } else {
        SetState(MVK_SCRIPT_FN(cCutsceneBookend::Begin));
    }
}

void cCutsceneBookend::CallBegin() { SetState(MVK_SCRIPT_FN(cCutsceneBookend::Begin)); }

void cCutsceneBookend::Begin() {
    // Records without a door set off before the sweep, door records only after it has passed, so a
    // blocked way leads to the fade without a door walk having begun.
    for (int32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[static_cast<size_t>(i)].doorHeading == sBookendEntity::kNoDoor) SendToPlace(i);
    }
    if (!SweepAreas(false)) {
        SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        return;
    }
    for (int32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[static_cast<size_t>(i)].doorHeading != sBookendEntity::kNoDoor) StartDoorWalk(i);
    }
    // Level 16 is fully visible; at 15 or below the screen is faded in, so a run started from
    // black can be seen.
    if (GetFadeLevel(GetPlayer(0)) <= kFullyVisible - 1) FadeIn(GetPlayer(0), kFadeFrames, {}, false, true);
    if (mBefore != 0) {
        if (mFirstCamera != 0) {
            // The stage is 0 when no camera move is awaited, 1 while the move or its keys are
            // pending, and 2 when everybody is placed and only the camera is missing.
            mCameraStage = 1;
            SetFirstCameraWhenLoaded();
        }
        // The limit counts from here and not from Start, so a delay comes on top of it.
        WaitFrames(mTimeLimit, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::TimeRunOut)));
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::CheckEntities)));
        return;
    }
    // An after-run needs both everybody in place and the last shot over. The flag is cleared
    // because an earlier after-run may have left it at 1.
    mCameraInPosition = 0;
    cScriptSequenceBase* owner = SequenceOwner();
    if (owner != nullptr) owner->AddGameCameraTransition(SlotIndex());
    WaitFrames(mTimeLimit, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::TimeRunOut)));
    // A scene whose process is gone has no shot left to wait for.
    const int32_t framesLeft = owner != nullptr ? owner->GetFramesLeft(SlotIndex()) : 0;
    WaitFrames(framesLeft, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::CameraInPosition)));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::CheckEntities)));
}

void cCutsceneBookend::SetFirstCameraWhenLoaded() {
    cScriptSequenceBase* owner = SequenceOwner();
    if (owner != nullptr && owner->HasCameraKeys(SlotIndex())) {
        owner->SetFirstCamera(SlotIndex(), kCameraMoveFrames);
        WaitFrames(kCameraMoveFrames, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::StartCameraInPosition)));
        return;
    }
    // Polled until the keys come; the time limit ends the wait when they
    // never do (TimeRunOut).
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::SetFirstCameraWhenLoaded)));
}

void cCutsceneBookend::StartCameraInPosition() {
    // Whichever comes last finishes the run. At stage 2 the entities have been waiting, so it goes
    // on from here; at stage 1 the stage drops to 0 and CheckEntities finishes it when the last
    // entity arrives.
    const bool everybodyPlaced = mCameraStage == 2;
    mCameraStage = 0;
    if (everybodyPlaced) SetState(MVK_SCRIPT_FN(cCutsceneBookend::Continue));
}

void cCutsceneBookend::CameraInPosition() { mCameraInPosition = 1; }

void cCutsceneBookend::CheckEntities() {
    for (int32_t i = 0; i < mRecordCount; ++i) {
        sBookendEntity& record = mRecords[static_cast<size_t>(i)];
        // A record still at the door is not measured, but it keeps AllPlaced false and the polling
        // going until its state changes.
        if (record.state != sBookendEntity::kOnItsWay) continue;
        const int64_t distance2 = DistanceSquared(record.entity.GetPosition(), record.walkPoint);
        const bool ped = IsPedEntity(record.entity);
        if (distance2 <= int64_t{kUnit} * kUnit) {
            if (ped) {
                // The ped is still bound for the walk point beyond its place, so its task is
                // aborted before it is turned to the final heading.
                const Ped walker = PedOf(record.entity);
                walker.AbortTasks();
                walker.SetHeading(record.heading);
            } else {
                VehicleOf(record.entity).BringToStop(false);
            }
            record.state = sBookendEntity::kPlaced;
        } else if (distance2 <= int64_t{kSlowDownDistance} * kSlowDownDistance && ped) {
            // Between 4 units and 1 unit from the walk point a running ped is brought down to a
            // walk, so it does not arrive at full speed.
            const Ped walker = PedOf(record.entity);
            walker.SetForceRun(false);
            walker.SetForceWalk(true);
        }
    }
    if (AllPlaced() && (mBefore != 0 || mCameraInPosition != 0)) {
        if (mCameraStage == 1) {
            // The camera move's end finishes the run.
            mCameraStage = 2;
            // Leaving without another WaitFrames ends the polling. StartCameraInPosition carries
            // the run on, or TimeRunOut when the keys never come.
            return;
        }
        SetState(MVK_SCRIPT_FN(cCutsceneBookend::Continue));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::CheckEntities)));
}

void cCutsceneBookend::LetsGoSeeWhoIsAtTheDoorThen() {
    // Reset lets a door walk go on, so its end can be reported when mRecordCount is already 0;
    // index 0 then names no record.
    if (mCurrentDoorRecord < 0 || mCurrentDoorRecord >= mRecordCount) return;
    sBookendEntity& record = mRecords[static_cast<size_t>(mCurrentDoorRecord)];
    if (record.doorDirection == cDoorHandler::kLeave) {
        // Once outside, the ped becomes an ordinary walker: SendToPlace sets kOnItsWay, and from
        // then on CheckEntities measures it.
        PedOf(record.entity).AbortTasks();
        SendToPlace(mCurrentDoorRecord);
    } else if (record.doorDirection == cDoorHandler::kEnter) {
        record.state = sBookendEntity::kPlaced;
    }
}

// SendToPlace registers this for the peds it sends, and a single one in water gives up the whole
// run, not just its own record.
void cCutsceneBookend::SomebodyHasJumpedIntoWater() { SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck)); }

void cCutsceneBookend::TimeRunOut() {
    if (!AllPlaced()) {
        // Set before the change of state because FailCheck reads it to decide about the end
        // camera.
        mTimedOut = 1;
        SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        return;
    }
    // Everybody stands in place and only the camera is awaited: a scene
    // that never got its camera keys would keep the run waiting for good,
    // so the time limit counts as the camera in position.
    if (mBefore != 0 && mCameraStage != 0) {
        mCameraStage = 0;
        SetState(MVK_SCRIPT_FN(cCutsceneBookend::Continue));
    }
}

void cCutsceneBookend::FailCheck() {
    // An after-run that fails before its limit may still be in its last shot, so the camera is
    // snapped to the end. A timed-out run gets no snap, and a before-run has its camera set in
    // FadedDown.
    if (mBefore == 0 && mTimedOut == 0) {
        if (cScriptSequenceBase* owner = SequenceOwner()) owner->SnapToEndCamera(SlotIndex(), kEndCameraDelay);
    }
    mFaded = 1;
    // From here the fade drives the run: FadedDown does the moving and clearing under black, and
    // WaitBeforeDoneFade leads on to the end.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::FadedDown)),
                          MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::WaitBeforeDoneFade)), 1, 0, kHeldBlackFrames);
}

void cCutsceneBookend::FadedDown() {
    if (mBefore != 0) {
        if (cScriptSequenceBase* owner = SequenceOwner()) owner->SetFirstCamera(SlotIndex(), 0);
    }
    // Placing comes before clearing because SweepAreas measures each path from the entity's
    // present position. It then clears the short way from the new position, not the long one the
    // entity failed to cover.
    PlaceEntities();
    SweepAreas(true);
}

void cCutsceneBookend::WaitBeforeDoneFade() { SetState(MVK_SCRIPT_FN(cCutsceneBookend::BreathBeforeFinish)); }

void cCutsceneBookend::BreathBeforeFinish() {
    // Peds that PlaceEntities set walking from behind their places use these 60 frames to come
    // forward before the mission goes on.
    WaitFrames(kBreathFrames, MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::DoneFade)));
}

void cCutsceneBookend::DoneFade() { SetState(MVK_SCRIPT_FN(cCutsceneBookend::Continue)); }

void cCutsceneBookend::Continue() {
    if (mBefore == 0) EndPdaMiniGame();
    if (mPlayerVehicle.IsValid()) mPlayerVehicle.Reset();
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetCameraOcclusion(true);
    player.SetCameraSwitchEnabled(true);
    // This comes last because the mission may start the next run from its callback: Start turns
    // the camera settings off, and the lines above would turn them on again if they ran
    // afterwards.
    doneCallback.Fire();
}

// --- steps ---

bool cCutsceneBookend::SweepAreas(bool clear) {
    const bool extraKind = mExtraKind != 0;
    // The two untouched models are left out here just as in MoveCarOutOfArea, so a car that
    // clearing would not move does not fail an area test either.
    const bool carTested = mPlayerVehicle.IsValid() && mPlayerVehicle.GetModelIndex() != kUntouchedModelA &&
                           mPlayerVehicle.GetModelIndex() != kUntouchedModelB;
    for (int32_t i = 0; i < mAreaCount; ++i) {
        Area& area = mAreas[static_cast<size_t>(i)];
        // Clearing goes through all areas and paths without testing them, whereas a test ends at
        // the first thing found in the way.
        if (clear) {
            ClearKinds(area, extraKind);
            MoveCarOutOfArea(area);
            continue;
        }
        if (area.IsOccupied(OccupiedKinds(extraKind))) return false;
        if (carTested && area.ContainsEntity(mPlayerVehicle.GetEntity(), kUnit)) return false;
    }
    const sFixedVector contact = MissionState().ActiveContactPoint();
    for (int32_t i = 0; i < mRecordCount; ++i) {
        const sBookendEntity& record = mRecords[static_cast<size_t>(i)];
        // The path of an exact record is neither tested nor cleared; only the mission's areas
        // apply to it.
        if (record.exact != 0) continue;
        const sFixedVector from = record.entity.GetPosition();
        sFixedVector step = Sub(record.walkPoint, from);
        const int32_t distance = Length(step);
        if (distance != 0) NormaliseVector(step, step);
        Area sphere;
        if (distance >= kUnit) {
            // The shift gives whole units. A distance of 43008 is 10.5 units and gives 10 steps,
            // so samples fall at 0, 4 and 8 units, and the walk point is handled on its own below.
            // A path shorter than one unit has only that last check.
            const int32_t steps = distance >> 12;
            for (int32_t k = 0; k < steps;) {
                const sFixedVector sample{from.x + k * step.x, from.y + k * step.y, from.z + k * step.z};
                // Samples within 7 units of the active contact point are passed over. The advance
                // is then one unit instead of 4, so sampling resumes within a unit of leaving that
                // range.
                if (IsWithinDistance(sample, contact, kContactClearance)) {
                    ++k;
                    continue;
                }
                sphere.SetCentreRadius3D(sample, kPathSphereRadius);
                sphere.SetDisplayFlag(1);
                if (clear) {
                    ClearKinds(sphere, extraKind);
                    MoveCarOutOfArea(sphere);
                } else if (IsPathSphereOccupied(sample, kPathSphereRadius, extraKind, record.entity.GetEntity())) {
                    return false;
                }
                k += kPathStride;
            }
        }
        // Clearing takes a wider sphere at the walk point, 8 units, than the 3 units the test asks
        // for.
        if (clear) {
            sphere.SetCentreRadius3D(record.walkPoint, kWalkPointClearRadius);
            ClearKinds(sphere, extraKind);
            MoveCarOutOfArea(sphere);
        } else {
            if (IsPathSphereOccupied(record.walkPoint, kPathSphereRadius, extraKind, record.entity.GetEntity())) {
                return false;
            }
        }
    }
    return true;
}

void cCutsceneBookend::MoveCarOutOfArea(const Location& area) {
    if (!mPlayerVehicle.IsValid()) return;
    const int32_t model = mPlayerVehicle.GetModelIndex();
    if (model == kUntouchedModelA || model == kUntouchedModelB) return;
    // The held car decides whether anything may move, but the move itself acts on the kept car,
    // and only when that stands in the area.
    MoveKeptCarIfInArea(area, mCarPoint, mCarHeading);
}

void cCutsceneBookend::SendToPlace(int32_t index) {
    sBookendEntity& record = mRecords[static_cast<size_t>(index)];
    record.state = sBookendEntity::kOnItsWay;
    if (IsPedEntity(record.entity)) {
        const Ped walker = PedOf(record.entity);
        walker.GoToOnFoot(record.walkPoint, 0);
        // The two are set as opposites, so neither keeps a value from an earlier order.
        walker.SetForceRun(mRun != 0);
        walker.SetForceWalk(mRun == 0);
        walker.OnInWater(MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::SomebodyHasJumpedIntoWater)));
        return;
    }
    // The run flag applies to peds alone; a car goes by its record's own speed.
    const Vehicle car = VehicleOf(record.entity);
    car.DriveToPosition(record.walkPoint, true, false, kDriveFlags, kDriveRange, kDriveArrival);
    car.SetDriveSpeed(MphToSpeed(record.driveSpeed));
}

void cCutsceneBookend::StartDoorWalk(int32_t index) {
    sBookendEntity& record = mRecords[static_cast<size_t>(index)];
    // One door handler serves the run, and this index is all that leads its finished callback back
    // to the record, so it is set before the walk starts.
    mCurrentDoorRecord = index;
    record.state = sBookendEntity::kThroughDoor;
    mDoorHandler.Create(record.doorPosition, record.doorHeading);
    mDoorHandler.finished = MakeCallback(MVK_SCRIPT_FN(cCutsceneBookend::LetsGoSeeWhoIsAtTheDoorThen));
    if (IsPedEntity(record.entity)) {
        mDoorHandler.ped.Assign(record.entity);
    } else {
        // The handler is reused from run to run, so a walker from an earlier one is let go when
        // this record is not a ped.
        mDoorHandler.ped.Reset();
    }
    mDoorHandler.StartWalkThrough(record.doorDirection, record.doorDirection != 0);
}

void cCutsceneBookend::PlaceEntities() {
    for (int32_t i = 0; i < mRecordCount; ++i) {
        const sBookendEntity& record = mRecords[static_cast<size_t>(i)];
        record.entity.SetHeading(record.heading);
        // An entity that arrived by itself stopped within a unit of its walk point, so it is still
        // put on the exact place, but it does not walk in again.
        if (record.state == sBookendEntity::kPlaced) {
            record.entity.SetPosition(record.place, 0, 0);
            continue;
        }
        if (!IsPedEntity(record.entity)) {
            record.entity.SetPosition(record.place, 0, 0);
            record.entity.SetHeading(record.heading);
            continue;
        }
        const Ped walker = PedOf(record.entity);
        // The warp also serves a ped sitting in a vehicle. The heading is set again after it,
        // since the offset below depends on the way the ped faces.
        walker.WarpOutOfVehicleTo(record.place, 1, 0);
        walker.SetHeading(record.heading);
        if (record.exact != 0) continue;
        // The ped starts 6 units back along its facing: with the place at x = 100 units and the
        // ped facing +x, it starts at x = 94 and walks to 100. This walk ends at the place itself,
        // not at the walk point.
        const sShortVector forward = walker.GetForwardVector();
        const sFixedVector behind{record.place.x - kBehindPlace * forward.x, record.place.y - kBehindPlace * forward.y,
                                  record.place.z - kBehindPlace * forward.z};
        walker.WarpOutOfVehicleTo(behind, 1, 1);
        walker.GoToOnFoot(record.place, 0);
        walker.SetForceWalk(true);
    }
}

void cCutsceneBookendHold::Take(cCutsceneBookend& bookend, cScriptSequenceBase& owner, const int32_t& slot) {
    bookend.Reset();
    // The bookend keeps the address of the slot variable, so the scene must keep it alive until
    // Give.
    bookend.SetSequence(&owner, &slot);
    mBookend = &bookend;
}

bool cCutsceneBookendHold::Give() {
    if (mBookend == nullptr) return false;
    cCutsceneBookend& bookend = *mBookend;
    // The hold is emptied first, so a second Give answers false and cannot reset a bookend that
    // another scene has taken since.
    mBookend = nullptr;
    bookend.Reset();
    bookend.SetSequence(nullptr, nullptr);
    // A run the scene leaves under way (its mission ended) lets go of the
    // player's car too: nothing of the mission may keep it referenced.
    bookend.ReleasePlayerVehicle();
    return true;
}
