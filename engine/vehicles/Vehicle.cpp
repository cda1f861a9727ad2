#include "engine/vehicles/Vehicle.h"

#include <algorithm>
#include <iterator>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint8_t kPedList = 0;

tSlotFlags<kVehicleStaticSlots> gSlotFlags;
uint32_t gVehicleUpdates = 0;
std::array<uint32_t, 2> gPlacedCounts{};

// The ped a vehicle seats for itself, from the "Ped" pool, until peds are
// built whole.
class cSeatedPed final : public cPed, public tPooledEntity<kPedPool> {
public:
    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;

    cSeatedPed() : cPed(kPedList, 0) { SetAlive(); }
};
static_assert(sizeof(cSeatedPed) <= kEntityPoolUnits[kPedPool]);

}  // namespace

// A vehicle deleted without its removal still leaves the random vehicle
// list.
cVehicle::~cVehicle() { UnregisterVehicle(RandomVehicleList(), *this, mPopulationSlot); }

cEntityListener* cVehicle::CreateListener() { return new cVehicleListener(); }

void cVehicle::OnWorldOwned() { mPopulationSlot = RegisterVehicle(RandomVehicleList(), *this); }

void cVehicle::OnWorldReleased() {
    UnregisterVehicle(RandomVehicleList(), *this, mPopulationSlot);
    mPopulationSlot = kNoRandomVehicleNode;
}

int32_t cVehicle::GetModelIndex(bool mapped) const {
    return mapped ? cVehicleInfoManager::MapObservedModel(mModel, GetPlayer()) : mModel;
}

bool cVehicle::IsPoliceModel() const { return ::IsPoliceModel(mModel); }

bool cVehicle::SnapToAxis(int32_t x, int32_t y) {
    if (IsAttached()) return false;
    sFixedMatrix matrix = GetMatrix();
    // A level turn about the vertical axis whose forward row is (x, y, 0).
    const auto ax = static_cast<int16_t>(x);
    const auto ay = static_cast<int16_t>(y);
    const int16_t rows[9] = {ay, static_cast<int16_t>(-ax), 0, ax, ay, 0, 0, 0, static_cast<int16_t>(kFixedOne)};
    std::copy(std::begin(rows), std::end(rows), std::begin(matrix.m));
    SetMatrix(matrix);
    return true;
}

sShortVector cVehicle::GetSeatDirection(int32_t) const { return {0, kFixedOne, 0}; }

void cVehicle::RefreshMayUseAttractors() {
    SetMayUseAttractors(IsCivilianKind(GetDriverPedType(), GetDriverPedVariant()));
}

void cVehicle::MarkPlaced() {
    if (IsPlaced()) return;
    mFlagWord |= kFlagPlaced;
    if (GetPlayerIndex() < gPlacedCounts.size()) ++gPlacedCounts[GetPlayerIndex()];
}

uint32_t PlacedVehicleCount(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(gPlacedCounts.size()) ? gPlacedCounts[static_cast<size_t>(player)]
                                                                             : 0;
}

void ResetPlacedVehicleCounts() { gPlacedCounts.fill(0); }

void FreeVehicleElement(void* element) {
    if (element != nullptr) FreeEntityElement(kVehiclePool, element);
}

void ResetVehicleStatics() {
    gSlotFlags.Reset();
    ResetPlacedVehicleCounts();
}

bool VehicleSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetVehicleSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }

void UpdateVehicles() { ++gVehicleUpdates; }

uint32_t VehicleUpdates() { return gVehicleUpdates; }

void cVehicle::ReadDriveControls(const sProcessContext&) { ++mDriveControlReads; }

void cVehicle::RunOwnControl(sProcessContext&) { ++mOwnControlRuns; }

namespace {

// The driver's tasks fill the control record while it drives, so the
// direct control goes into the driver's holder, in place of its driving.
bool GiveDriverDirectControl(cVehicle& vehicle, uint32_t mode, uint32_t frames) {
    auto* driver = dynamic_cast<cPed*>(vehicle.GetDriver());
    if (driver == nullptr) return false;
    // Started from the vehicle's heading now, so the turns count from here;
    // the stop brakes against the place it was told to stop.
    const auto reference = static_cast<uint16_t>(-vehicle.GetHeading());
    auto* task = new cDirectVehicleControl(mode, frames, kTaskOptionsCommon, reference, vehicle.GetPosition());
    if (task == nullptr) return false;
    if (driver->GiveTask(task, cTaskManager::kPrimarySlot, true)) return true;
    delete task;
    return false;
}

}  // namespace

bool cVehicle::BringToStop() { return GiveDriverDirectControl(*this, cDirectVehicleControl::kModeStop, 0); }

bool cVehicle::Reverse(uint32_t mode, uint32_t frames) { return GiveDriverDirectControl(*this, mode, frames); }

void cVehicle::NoteObstacle(int32_t distance, bool wake) {
    if (distance < mObstacleDistance) {
        mObstacleDistance = distance;
        SetAttractorsBlocked(true);
    }
    if (wake) SetAwake(true);
}

bool cVehicle::IsDrivenByPlayer() const {
    for (int32_t player = 0; player < 2; ++player) {
        const cEntity* entity = PlayerTable().Get(player);
        if (entity != nullptr && GetPedVehicle(*entity) == this) return true;
    }
    return false;
}

void cVehicle::AddRamCount(int32_t amount, const sFixedVector& point, cVehicle* other) {
    const int32_t before = mRamCount;
    const int32_t after = before + amount;
    if (before < kRammedFrom && after > kRammedFrom) {
        mLastRammer.Assign(other);
        ++mRammedReactions;
    }
    if (after <= kRamCountMax) {
        mRamCount = static_cast<int16_t>(std::max(after, -32768));
        return;
    }
    mRamCount = kRamCountMax;
    if (IsDrivenByPlayer()) return;
    const sFixedMatrix& matrix = GetMatrix();
    const int64_t side = int64_t{point.x - matrix.t.x} * matrix.m[0] + int64_t{point.y - matrix.t.y} * matrix.m[1] +
                         int64_t{point.z - matrix.t.z} * matrix.m[2];
    mSwerveBias = side > 0 ? -kSwerveBias : kSwerveBias;
}

void cVehicle::StartFire(bool front, int32_t frames) {
    constexpr uint16_t kFirstLargeFireCategory = 4;
    constexpr uint16_t kLastLargeFireCategory = 5;
    sFireRequest& fire = mFires[front ? 0 : 1];
    fire.frames = frames;
    fire.kind = mCategory >= kFirstLargeFireCategory && mCategory <= kLastLargeFireCategory ? kLargeVehicleFireKind
                                                                                           : kVehicleFireKind;
    ++fire.starts;
}

sFixedVector cVehicle::GetSeatOffset(int32_t seat) const {
    const sVehicleInfo* record = VehicleInfoManager().Record(mModel);
    if (record == nullptr || seat < 0 || seat >= cSeats::kSeatCount) return {};
    return {record->SeatOffsetX(seat), record->SeatOffsetY(seat), 0};
}

void cVehicle::GetSeatWorldPosition(int32_t seat, sFixedVector& position) const {
    const std::array<sFixedVector, 1> local{GetSeatOffset(seat)};
    std::array<sFixedVector, 1> world{};
    TransformPoints(local, world);
    position = world[0];
}

bool cVehicle::ExposesOccupant(const cEntity& ped) const {
    // A boat has no roof.
    if (IsBoat()) return true;
    const int32_t seat = mSeats.GetSeatOf(&ped);
    return seat >= 0 && seat < cSeats::kSeatCount && (mSeats.ExposedSeats() >> seat & 1) != 0;
}

void cWheeledVehicle::ScaleTraction(int32_t a, int32_t b) {
    mTraction[0] = static_cast<int32_t>(int64_t{mTraction[0]} * a >> 12);
    mTraction[1] = static_cast<int32_t>(int64_t{mTraction[1]} * b >> 12);
}

bool cWheeledVehicle::BurstTyres(int32_t axle) {
    if (axle < 0 || axle > 1 || AreTyresBurst(axle)) return false;
    mBurstAxles |= static_cast<uint8_t>(1u << axle);
    constexpr int32_t kBurstVolume = 127;
    constexpr int32_t kBurstRange = 200;
    SoundManager().PlayEntitySound(kBurstSound, kBurstVolume, SoundSlot(), kBurstRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
    return true;
}

// --- seats and occupants ---

cEntity* cVehicle::GetDriver() const {
    return mSeats.IsSeated(0) && !mSeats.IsVirtual(0) ? mSeats.GetOccupant(0) : nullptr;
}

void cVehicle::SetDefaultPeds(int32_t type, int32_t variant) {
    mDefaultPedType = type;
    mDefaultPedVariant = variant;
    RefreshPedClass();
}

void cVehicle::RefreshPedClass() {
    SetMayUseAttractors(mSeats.IsVirtual(0) && IsCivilianKind(mDefaultPedType, mDefaultPedVariant));
}

int32_t cVehicle::GetDriverPedType() const {
    const auto* driver = dynamic_cast<const cPed*>(GetDriver());
    return driver != nullptr ? driver->GetPedType() : mDefaultPedType;
}

int32_t cVehicle::GetDriverPedVariant() const {
    const auto* driver = dynamic_cast<const cPed*>(GetDriver());
    return driver != nullptr ? driver->GetPedModel() : mDefaultPedVariant;
}

namespace {

// The real ped a seat holds: taken and not virtual.
const cPed* RealOccupant(const cSeats& seats, int32_t seat) {
    if (!seats.IsSeatTaken(seat) || seats.IsVirtual(seat)) return nullptr;
    return dynamic_cast<const cPed*>(seats.GetAssigned(seat));
}

}  // namespace

int32_t cVehicle::GetSeatPedType(int32_t seat) const {
    const cPed* ped = RealOccupant(mSeats, seat);
    return ped != nullptr ? ped->GetPedType() : mDefaultPedType;
}

int32_t cVehicle::GetSeatPedVariant(int32_t seat) const {
    const cPed* ped = RealOccupant(mSeats, seat);
    return ped != nullptr ? ped->GetPedModel() : mDefaultPedVariant;
}

cPed* cVehicle::CreateOccupant(int32_t seat, int32_t pedType, int32_t variant, uint8_t) {
    if (seat < 0 || seat >= cSeats::kSeatCount) return nullptr;
    if (mSeats.IsSeatTaken(seat) && !mSeats.IsVirtual(seat)) return nullptr;
    auto* ped = new cSeatedPed();
    if (ped == nullptr) return nullptr;
    ped->SetPedType(pedType, variant);
    ped->SetPosition(GetPosition());
    // Seated before the ped takes the vehicle, so that what the vehicle
    // works out from its driver sees the new one.
    mSeats.ClearSeat(seat);
    mSeats.Occupy(ped, seat);
    mSeats.SetSeated(seat, true);
    ped->SetVehicle(this, true);
    return ped;
}

cPed* cVehicle::PutOutOfSeat(int32_t seat) {
    auto* ped = dynamic_cast<cPed*>(mSeats.GetAssigned(seat));
    mSeats.ClearSeat(seat);
    if (ped == nullptr || ped->GetVehicle() != this) return nullptr;
    ped->SetVehicle(nullptr, true);
    return ped;
}

void cVehicle::RemoveSeatOccupant(int32_t seat, uint8_t option1, uint8_t option2, uint8_t option3, uint8_t option4,
                                  uint8_t option5) {
    PutOutOfSeat(seat);
    mLastSeatRemovalOptions = {option1, option2, option3, option4, option5};
}

void RemoveOccupant(cVehicle& vehicle, cEntity& ped, bool flagA, bool flagB) {
    const int32_t seat = vehicle.Seats().GetSeatOf(&ped);
    if (seat == cSeats::kNoSeat) return;
    vehicle.RemoveSeatOccupant(seat, flagA ? 1 : 0, flagB ? 1 : 0, 0, 0, 0);
}

void cVehicle::Remove() {
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        if (!mSeats.IsSeatTaken(seat) || mSeats.IsVirtual(seat)) continue;
        cPed* ped = PutOutOfSeat(seat);
        // A player is never removed with a vehicle, whoever holds it.
        if (ped != nullptr && !ped->IsScriptOwned() && !IsPlayerTypeId(ped->GetTypeId())) ped->Delete(false);
    }
    cPhysical::Remove();
}

void cVehicle::OnShutdown() {
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        if (mSeats.IsSeatTaken(seat) && !mSeats.IsVirtual(seat) && mSeats.GetOccupant(seat) != nullptr) {
            PutOutOfSeat(seat);
        }
    }
    mSeats.ReleaseAll();
    cPhysical::OnShutdown();
}

void cVehicle::OnFirstScriptRef() {
    SetMayUseAttractors(false);
    cPhysical::OnFirstScriptRef();
}

void cVehicle::OnLastScriptRef() {
    RefreshPedClass();
    cPhysical::OnLastScriptRef();
}

bool cVehicle::IsFriendlyWith(const cEntity& mover) const {
    if (IsPedTypeId(mover.GetTypeId()) && mSeats.GetSeatOf(&mover, true) != cSeats::kNoSeat) return true;
    const cWeakPtrTarget* collective = GetCollective();
    return collective != nullptr && collective == mover.GetCollective();
}

int32_t cVehicle::GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const {
    forward = GetForward();
    const int32_t seat = mSeats.GetSeatOf(&ped, true);
    const sVehicleInfo* record = VehicleInfoManager().Record(GetModelIndex(false));
    if (seat == cSeats::kNoSeat || record == nullptr) return 0;
    const sFixedVector door{record->ExitPosition(seat, 0), record->ExitPosition(seat, 1), record->ExitPosition(seat, 2)};
    std::array<sFixedVector, 2> local{door, door};
    if (GetTypeId() == cJetSki::kTypeId) {
        // Astride the jet ski there is no door: one point behind the seat and
        // one just ahead of it.
        local[0] = {door.x, door.y - 2048, door.z + 819};
        local[1] = {door.x, door.y + 512, door.z + 737};
    }
    TransformPoints(local, points);
    return 1;
}
