// Peds into and out of a vehicle's seats, occupants made for it, and how the
// occupants and the vehicle answer an attack or being annoyed.
#include <array>
#include <cstdint>

#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t kCameraInVehicle = cPlayer::kCameraModeFollowVehicle;
constexpr int32_t kCameraOnFoot = cPlayer::kCameraModeDefault;
// Virtual occupants of these types come out of their door as type 1.
constexpr int32_t kReplacedTypeA = 13;
constexpr int32_t kReplacedTypeB = 16;
constexpr int32_t kReplacementType = 1;
constexpr int32_t kBikeTypeId = 46;
constexpr uint16_t kOpenRideFlag = 1u << 2;
// The ground is looked for from this far above a point a ped is put at.
constexpr int32_t kGroundSearchLift = 5 * kFixedOne;
constexpr int32_t kDoorBeside = 6144;
constexpr int32_t kDefaultTaskOptions = 1051;
constexpr uint8_t kDefaultCruise = 6;
constexpr uint8_t kPhysicsCruise = 5;
constexpr uint8_t kReactionCruise = 120;
constexpr uint32_t kChaseOptions = 0x60000021;
constexpr uint32_t kFleeOptions = 0x60000221;
// A wheeled vehicle's driver stays at the wheel to flee from here on.
constexpr int32_t kFleeAtTheWheelProgress = 0xB000;
constexpr int32_t kReactFleeOnFoot = 1;
constexpr int32_t kAnnoyanceDamageKind = 12;
constexpr int32_t kThrowDamageKind = 21;
// A rider falls off beyond 60 degrees of tilt (the up axis' z below 0.5).
constexpr int16_t kTippedUpZ = 2048;

cPlayer* AsPlayerPed(cEntity* entity) { return dynamic_cast<cPlayer*>(entity); }

int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> kFixedShift); }

int32_t GroundFrom(const sFixedVector& at, int32_t lift) {
    return CollisionWorld().GetGroundAt({at.x, at.y, at.z + lift}, 0).point.z;
}

// The point with z raised to the ground found from 5.0 units above it.
sFixedVector RaisedToGround(sFixedVector at) {
    const int32_t ground = GroundFrom(at, kGroundSearchLift);
    if (ground > at.z) at.z = ground;
    return at;
}

void SetPlayerWeaponsInVehicle(cPed& ped, bool on) {
    if (AsPlayerPed(&ped) == nullptr) return;
    ped.GetWeaponInventory().SetVehicleMode(on ? 1 : 0, ped.GetWeaponControl(), true);
}

void DeleteRefusedTask(cEntity& owner, iAITask* task, int32_t slot, bool replace) {
    if (task != nullptr && !cPed::GiveTask(owner, task, slot, replace)) delete task;
}

}  // namespace

// --- into a seat ---

bool cVehicle::WarpIntoSeat(cPed& ped, int32_t seat, int32_t /*cameraArg*/) {
    if (seat < 0 || seat >= cSeats::kSeatCount) return false;
    mSeats.SetSeated(seat, true);
    mSeats.SetBusy(seat, true);
    mSeats.SetVirtual(seat, false);
    if (ped.GetVehicle() != this) {
        ped.SetVehicle(this, true);
        // The camera takes the mode alone; the argument belongs to the
        // enter tasks, which hand it through.
        if (cPlayer* player = AsPlayerPed(&ped)) player->SetCameraMode(kCameraInVehicle);
        if (seat == 0) ApplyDriverHandling(false);
    }
    // The door point laid flat onto the vehicle's axes. The ped keeps the
    // vehicle's height rather than 0, so that what measures the distance to
    // a seated ped finds it in its vehicle.
    const sFixedVector door = GetDoorPoint(seat);
    const sShortVector forward = GetForward();
    const sShortVector right = GetRight();
    const sFixedVector& at = GetPosition();
    ped.SetPosition({at.x + Mul(door.y, forward.x) + Mul(door.x, right.x),
                     at.y + Mul(door.y, forward.y) + Mul(door.x, right.y), at.z});
    SetPlayerWeaponsInVehicle(ped, true);
    // A driver now steers.
    if (seat == 0 && mTasks.HasAnyTask()) mTasks.AbortAll();
    return true;
}

bool cVehicle::PutPedInSeat(cPed& ped, int32_t seat, int32_t cameraArg) {
    if (auto* other = dynamic_cast<cVehicle*>(ped.GetVehicle()); other != nullptr && other != this) {
        // It is put into this seat at once, so it need not be placed.
        other->LeaveVehicle(ped, false, true);
    }
    if (seat == cSeats::kNoSeat) {
        ped.Delete(false);
        return true;
    }
    if (seat < 0 || seat >= mSeats.Count() || mSeats.IsVirtual(seat)) return false;
    // A seat held already is refused, his own too, but for a ped inside
    // who holds another seat besides: he is moving over. One on foot on his
    // way into it gets there by his entry, and one sitting in his only seat
    // stays as he is.
    const auto holdsAnother = [&] {
        for (int32_t held = 0; held < mSeats.Count(); ++held) {
            if (held != seat && mSeats.GetAssigned(held) == &ped) return true;
        }
        return false;
    };
    const bool movingOver = mSeats.GetAssigned(seat) == &ped && ped.GetVehicle() == this && holdsAnother();
    if (mSeats.IsOccupied(seat) && mSeats.GetAssigned(seat) != nullptr && !movingOver) return false;
    // A ped moved to another seat of this vehicle gives up the one he holds
    // (sitting or on his way to it), or he would keep both, and with them
    // the wheel from whoever gets in next.
    for (int32_t held = 0; held < mSeats.Count(); ++held) {
        if (held == seat || mSeats.GetAssigned(held) != &ped) continue;
        mSeats.ClearSeat(held);
        if (held == 0) ApplyDriverHandling(false);
    }
    mSeats.Occupy(&ped, seat);
    WarpIntoSeat(ped, seat, cameraArg);
    ped.SetMode(UpdateShift());
    return true;
}

// --- out of a seat ---

bool cVehicle::LeaveVehicle(cPed& ped, bool stopEngine, bool noPlace) {
    const int32_t seat = mSeats.GetSeatOf(&ped);
    if (seat == cSeats::kNoSeat) return false;
    WarpOutOfSeat(seat, true, true, stopEngine, noPlace, true);
    return true;
}

cPed* cVehicle::CreateLeavingPed(int32_t pedType, const sFixedVector& at) {
    cPed* ped = CreateZonePed(GetPlayerIndex(), pedType);
    if (ped == nullptr) return nullptr;
    ped->SetPosition(at);
    ped->SetHeading(GetHeading());
    ped->SetMode(UpdateShift());
    return ped;
}

cPed* cVehicle::WarpOutOfSeat(int32_t seat, bool create, bool b, bool stopEngine, bool noPlace, bool notify) {
    if (seat < 0 || seat >= cSeats::kSeatCount) return nullptr;
    cPed* result = nullptr;
    if (mSeats.IsVirtual(seat)) {
        if (create) {
            int32_t type = GetDriverPedType();
            if (type == kReplacedTypeA || type == kReplacedTypeB) type = kReplacementType;
            result = CreateLeavingPed(type, RaisedToGround(GetSeatExitWorldPosition(seat)));
        }
        mSeats.ClearSeat(seat);
        if (seat == 0) ApplyDriverHandling(false);
    } else {
        result = dynamic_cast<cPed*>(mSeats.GetAssigned(seat));
        if (result != nullptr && notify) {
            if (cPlayer* player = AsPlayerPed(result)) player->SetCameraMode(kCameraOnFoot);
        }
        const std::array<sFixedVector, 1> local{GetDoorPoint(seat)};
        std::array<sFixedVector, 1> door{};
        TransformPoints(local, door);
        // A seat whose ped is gone is only cleared.
        mSeats.ClearSeat(seat);
        if (seat == 0) ApplyDriverHandling(false);
        if (result != nullptr) {
            result->SetHeading(GetHeading());
            if (result->GetVehicle() == this) result->SetVehicle(nullptr, b);
            if (!noPlace) {
                sFixedVector at = door[0];
                const int32_t ground = GroundFrom(at, 0);
                const int32_t above = GroundFrom(at, kGroundSearchLift);
                at.z = ground > above ? ground : above;
                result->SetPosition(at);
            }
            SetPlayerWeaponsInVehicle(*result, false);
        }
    }
    if (stopEngine) SetEngineRunning(false);
    return result;
}

cPed* cSeats::HelperWarpOutOf(int32_t seat, const sFixedVector& position, bool create, bool b, bool stopEngine,
                              bool noPlace, bool notify) {
    if (mVehicle == nullptr || !IsSeatIndex(seat)) return nullptr;
    cVehicle& vehicle = *mVehicle;
    cPed* result = nullptr;
    if (IsVirtual(seat)) {
        if (create) result = vehicle.CreateLeavingPed(vehicle.GetDriverPedType(), RaisedToGround(position));
        ClearSeat(seat);
    } else {
        result = dynamic_cast<cPed*>(GetAssigned(seat));
        if (result != nullptr && notify) {
            if (cPlayer* player = AsPlayerPed(result)) player->SetCameraMode(kCameraOnFoot);
        }
        ClearSeat(seat);
        if (result != nullptr) {
            result->SetHeading(vehicle.GetHeading());
            if (result->GetVehicle() == &vehicle) result->SetVehicle(nullptr, b);
            if (!noPlace) result->SetPosition(RaisedToGround(position));
            SetPlayerWeaponsInVehicle(*result, false);
        }
    }
    if (stopEngine) vehicle.SetEngineRunning(false);
    return result;
}

void cVehicle::JackSeat(int32_t seat, bool a, bool stopEngine, bool notify) {
    if (mSeats.IsSeatTaken(seat)) WarpOutOfSeat(seat, true, a, stopEngine, false, notify);
    mFlagsB &= ~(kFlagBIndicatorLeft | kFlagBIndicatorRight);
}

cPed* cVehicle::JackSeatTo(int32_t seat, const sFixedVector& position, bool a, bool stopEngine, bool notify) {
    cPed* ped = nullptr;
    if (mSeats.IsSeatTaken(seat)) ped = mSeats.HelperWarpOutOf(seat, position, true, a, stopEngine, true, notify);
    mFlagsB &= ~(kFlagBIndicatorLeft | kFlagBIndicatorRight);
    return ped;
}

// --- new occupants and seat choice ---

cPed* cVehicle::CreateOccupant(int32_t seat, int32_t pedType, int32_t pedVariant) {
    if (seat < 0 || seat >= cSeats::kSeatCount) return nullptr;
    // A live ped keeps its seat: clearing it under the ped would leave the
    // ped linked to a vehicle that no longer holds it.
    if (mSeats.IsOccupied(seat) && !mSeats.IsVirtual(seat) && mSeats.GetAssigned(seat) != nullptr) return nullptr;
    cPed* made = CreatePopulationPed(GetPlayerIndex(), pedType, pedVariant);
    if (made == nullptr) return nullptr;
    cWeakRef ped;
    ped.Assign(made);
    if (seat != 0 || !mTasks.HasAnyTask()) {
        DeleteRefusedTask(*made, new cIdle(), cTaskManager::kPrimarySlot, true);
    } else if (cTaskManager* tasks = made->GetTaskList()) {
        // The new driver takes over what the vehicle was doing.
        mTasks.TransferTo(*tasks);
    }
    mSeats.ClearSeat(seat);
    mSeats.Occupy(made, seat);
    WarpIntoSeat(*made, seat, 0);
    auto* kept = ped.Get<cPed>();
    if (kept == nullptr) {
        mSeats.SetVirtual(seat, true);
        RefreshPedClass();
    }
    return kept;
}

bool cVehicle::IsExposedRide() const {
    return mTypeId == kBikeTypeId || (mTypeId >= kFirstBoatTypeId && mTypeId <= kLastBoatTypeId) ||
           (GetInfoFlags() & kOpenRideFlag) != 0;
}

bool cVehicle::IsSeatTakenByFriendOf(const cPed& ped, int32_t seat) const {
    if (!mSeats.IsSeatTaken(seat)) return false;
    if (mSeats.IsVirtual(seat) && ped.GetPedType() == GetDriverPedType()) return true;
    const cEntity* assigned = mSeats.GetAssigned(seat);
    return assigned != nullptr && ped.IsFriend(assigned);
}

int32_t cVehicle::ChooseSeatFor(const cPed& ped, bool anySeat) const {
    if (anySeat) return mSeats.FindFreeSeat();
    if (!mSeats.IsSeatTaken(0)) return 0;
    int32_t best = cSeats::kNoSeat;
    int64_t bestDistance = 0;
    const sFixedVector& at = ped.GetPosition();
    for (int32_t seat = 1; seat < mSeats.Count(); ++seat) {
        if (IsSeatTakenByFriendOf(ped, seat)) continue;
        const std::array<sFixedVector, 1> local{GetDoorPoint(seat)};
        std::array<sFixedVector, 1> door{};
        TransformPoints(local, door);
        const int64_t dx = door[0].x - at.x;
        const int64_t dy = door[0].y - at.y;
        const int64_t dz = door[0].z - at.z;
        const int64_t distance = dx * dx + dy * dy + dz * dz;
        // On equal distance the later (higher) seat wins.
        if (best == cSeats::kNoSeat || distance <= bestDistance) {
            best = seat;
            bestDistance = distance;
        }
    }
    return best;
}

bool cVehicle::HasPoliceOccupant() const {
    for (int32_t seat = 0; seat < mSeats.Count(); ++seat) {
        if (!mSeats.IsSeatTaken(seat)) continue;
        if (mSeats.IsVirtual(seat)) {
            if (mDefaultPedType == kPoliceOfficerType) return true;
        } else if (const auto* ped = dynamic_cast<const cPed*>(mSeats.GetAssigned(seat))) {
            if (ped->GetPedType() == kPoliceOfficerType) return true;
        }
    }
    return false;
}

bool cVehicle::IsPoliceInPursuit() const {
    if (GetDriverPedType() != kPoliceOfficerType && mPretendCop == 0) return false;
    if (IsTakenDown()) return false;
    if (mPretendCop != 0) return true;
    const cPlayer* owner = GetPlayer();
    return owner != nullptr && owner->GetWantedLevel() > 0;
}

bool cVehicle::GiveDefaultTask(bool replace, bool force) {
    if (!mSeats.IsOccupied(0) && !mSeats.IsSeated(0)) return false;
    iAITask* task = nullptr;
    const bool drives = ScriptRefs() == 0 || force ? IsAlive() : mPretendCop != 0;
    if (drives) {
        task = CreateDefaultDrivingTask(*this, kDefaultTaskOptions, false);
        mCruiseSpeed = kDefaultCruise;
        if ((ScriptRefs() == 0 || force) && !UsesSimplePhysics() && !IsImmovable()) {
            (void)Random16A(0);
            mCruiseSpeed = kPhysicsCruise;
        }
    } else {
        task = new cIdle();
    }
    if (task == nullptr) return false;
    if (!cPed::GiveTask(*this, task, cTaskManager::kPrimarySlot, replace)) {
        delete task;
        return false;
    }
    return true;
}

// --- reactions ---

namespace {

bool IsSeatedIn(const cVehicle& vehicle, const cEntity* entity) {
    return entity != nullptr && IsPedTypeId(entity->GetTypeId()) &&
           vehicle.Seats().GetSeatOf(entity, true) != cSeats::kNoSeat;
}

}  // namespace


int32_t cVehicle::OccupantsReact(int32_t reactionKind, cEntity* attacker, int32_t seatOfInterest) {
    int32_t result = 0;
    bool mayBreakOff = true;
    const bool inWater = IsInWater();
    const auto* wheeled = dynamic_cast<const cWheeledVehicle*>(this);
    for (int32_t seat = 0; seat < mSeats.Count(); ++seat) {
        if (!mSeats.IsVirtual(seat)) {
            auto* ped = dynamic_cast<cPed*>(mSeats.GetOccupant(seat));
            if (ped == nullptr || ped == attacker || !ped->IsAlive()) continue;
            // A ped a script holds answers to its script, as it does to a
            // direct attack: a bump or a jostle must not get it out of a
            // vehicle the script keeps it in, nor hand the vehicle a flee.
            if (!ped->ReactsToAttacks()) continue;
            int32_t reaction = ped->PickResponse(reactionKind, attacker, ped->GetPedType(), ped->GetPedModel(), inWater);
            if (!ReactionCodeApplies(reaction, mayBreakOff)) continue;
            if (seat == 0 && reaction == kReactFlee) {
                if (IsSeatedIn(*this, attacker)) {
                    reaction = kReactFleeOnFoot;
                } else if (wheeled != nullptr && wheeled->GetProgressValue() < kFleeAtTheWheelProgress) {
                    reaction = kReactFleeOnFoot;
                } else {
                    mayBreakOff = false;
                }
            }
            ped->StartResponse(reaction, attacker);
            if (seat == seatOfInterest) result = reaction;
            continue;
        }
        // The seat stands for a ped that does not exist yet; its body set
        // is not known, so it is taken as the one that may fight.
        const int32_t type = GetDriverPedType();
        const int32_t variant = GetDriverPedVariant();
        int32_t reaction = cPed::ChooseReaction(reactionKind, attacker, type, variant, type, 1, this, nullptr, inWater);
        if (!ReactionCodeApplies(reaction, mayBreakOff)) continue;
        if (seat == 0) {
            bool keep = mayBreakOff && reaction != kReactFlee;
            if (reaction == kReactFlee && attacker != nullptr) {
                keep = false;
                if (IsSeatedIn(*this, attacker)) {
                    reaction = kReactFleeOnFoot;
                    keep = mayBreakOff;
                }
            }
            if (!ReactionCodeContinues(reaction)) {
                VehicleReacts(reaction, attacker);
                result = reaction;
                break;
            }
            mayBreakOff = keep;
        } else if (!ReactionCodeContinues(reaction)) {
            continue;
        }
        if (cPed* ped = CreateOccupant(seat, type, variant)) {
            ped->StartResponse(reaction, attacker);
            if (seat == seatOfInterest) result = reaction;
        }
    }
    return result;
}

bool cVehicle::VehicleReacts(int32_t kind, cEntity* attacker) {
    cEntity* target = attacker;
    if (attacker != nullptr && attacker->GetDriver() != nullptr) target = attacker->GetDriver();
    if (kind != kReactChase && kind != kReactFlee) return false;
    if (kind == kReactFlee && (UsesSimplePhysics() || IsImmovable())) SetAwake(true);
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return false;
    iAITask* task = nullptr;
    int32_t slot = cTaskManager::kPrimarySlot;
    if (kind == kReactChase) {
        harness->Target().SetEntity(target);
        // An answer to an attack, not a police pursuit.
        task = new cAggressiveDriving(&harness->Target(), kChaseOptions);
        slot = cTaskManager::kSecondarySlot;
    } else {
        harness->Target().SetPosition(GetPosition());
        task = new cWanderRoadsUnderPhysics(this, kFleeOptions, &harness->Target());
    }
    mCruiseSpeed = kReactionCruise;
    if (task == nullptr) {
        delete harness;
        return false;
    }
    harness->AttachSubTask(task);
    if (!cPed::GiveTask(*this, harness, slot, true)) {
        delete harness;
        return false;
    }
    return true;
}

void cVehicle::AddAnnoyance(int32_t amount, const sFixedVector& point, cEntity* other) {
    const int32_t before = mAnnoyance;
    const int32_t sum = before + amount;
    if (before <= kAnnoyanceReaction - 1 && sum >= kAnnoyanceReaction + 1) {
        sDamageInfo pseudo;
        pseudo.attacker = other;
        pseudo.damageKind = kAnnoyanceDamageKind;
        OccupantsReact(GetDamageReactionClass(pseudo, *this), other, cSeats::kNoSeat);
    }
    if (sum <= kAnnoyanceMax) {
        mAnnoyance = static_cast<int16_t>(sum < -32768 ? -32768 : sum);
        return;
    }
    mAnnoyance = kAnnoyanceMax;
    if (IsPlayersVehicle()) return;
    const sFixedMatrix& matrix = GetMatrix();
    const int64_t side = int64_t{point.x - matrix.t.x} * matrix.m[0] + int64_t{point.y - matrix.t.y} * matrix.m[1] +
                         int64_t{point.z - matrix.t.z} * matrix.m[2];
    mSwerveBias = side <= 0 ? kSwerveBias : -kSwerveBias;
}

void cVehicle::ApplyDriverHandling(bool a) {
    const bool driverSlot = mSeats.IsOccupied(0) || mSeats.IsSeated(0);
    const cEntity* seated = mSeats.GetOccupant(0);
    const bool aiDriver = mSeats.IsVirtual(0) || seated == nullptr || !IsPlayerTypeId(seated->GetTypeId());
    ApplyHandling(a, GetModelIndex(driverSlot && aiDriver));
}

// --- throws ---

void cVehicle::ThrowOccupant(int32_t seat, cEntity* source, const sFixedVector& direction) {
    if (!mSeats.IsSeated(seat) || mSeats.IsVirtual(seat)) return;
    cPed* ped = mSeats.HelperWarpOutOf(seat, GetPosition(), true, true, false, false, true);
    if (ped == nullptr) return;
    sDamageInfo damage;
    damage.attacker = source;
    damage.amount = 1;
    damage.direction = direction;
    damage.damageKind = kThrowDamageKind;
    ped->OnDamaged(damage);
}

void cVehicle::ThrowBikeRider(cEntity* source, const sFixedVector& direction) {
    if (mTypeId == kBikeTypeId) ThrowOccupant(0, source, direction);
}

void cVehicle::ThrowRiderWhenTipped(int32_t /*headingTerm*/) {
    if (KeepsRidersOnWhenTipped() || !mCanThrowRider) return;
    if (GetUp().z >= kTippedUpZ) return;
    const sShortVector forward = GetForward();
    ThrowOccupant(0, nullptr, {-forward.x, -forward.y, 0});
}

// --- door points ---

sFixedVector cVehicle::GetDoorPoint(int32_t seat) const {
    const sVehicleInfo* record = GetInfo(false);
    if (record == nullptr || seat < 0 || seat >= cSeats::kSeatCount) return {};
    return {record->ExitPosition(seat, 0), record->ExitPosition(seat, 1), record->ExitPosition(seat, 2)};
}

sFixedVector cVehicle::GetDoorPointBeside(int32_t seat) const {
    sFixedVector point = GetDoorPoint(seat);
    if (seat >= 0 && seat < cSeats::kSeatCount) point.x += (seat & 1) != 0 ? kDoorBeside : -kDoorBeside;
    return point;
}

sFixedVector cVehicle::GetSideVector(int32_t seat) const {
    return {(seat & 1) != 0 ? kFixedOne : -kFixedOne, 0, 0};
}
