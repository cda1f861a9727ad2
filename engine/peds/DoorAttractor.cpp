/*
 * Moves peds through a door by a state machine that Process steps, through ProcessUser while place
 * 0 holds a user and ProcessIdle otherwise. Going in runs kClosed, kWalkingUp, kOpening, kGoneIn
 * and back to kClosed; coming out starts at kInside, set by UseDoor, and runs through kComingOut
 * and kClosingUserDone. mOpenness falls to 0 as the door opens and rises to kShut as it closes.
 * RecordEnteringPed stores a kind of ped, TakeInUser marks that kind as able to return once one
 * has gone in, and SendPedOut creates it when the countdown ends.
 */
#include "engine/peds/DoorAttractor.h"

#include <algorithm>

#include "engine/ai/DailyRoutine.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/UseAttractor.h"
#include "engine/core/Game.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"

namespace {

// Registers both classes during static start-up, each with the type id of its base class.
struct sSingleRegistration {
    sSingleRegistration() {
        RegisterProcessClass(cSingleAttractor::kTypeId, kAttractorsPool, cAttractor::kTypeId, "cSingleAttractor");
        RegisterProcessClass(cDoorAttractor::kTypeId, kAttractorsPool, cSingleAttractor::kTypeId, "cDoorAttractor");
    }
};
const sSingleRegistration gRegistration;

// The door swings fully in about 30 updates.
constexpr int32_t kSwingStep = 136;
constexpr int32_t kSwingScale = 5461;

}  // namespace

// --- cSingleAttractor ---

cSingleAttractor::cSingleAttractor(int32_t kind) : cAttractor(kSingle), mKind(kind) {}

// --- cDoorAttractor ---

cDoorAttractor::cDoorAttractor()
    : cSingleAttractor(kDoorKind), mSpawnCountdown(static_cast<uint16_t>(kSpawnBase + Random16A(kSpawnSpread))) {}

// ProcessUser turns a passing user's collision off, so a door deleted midway must turn it back on.
cDoorAttractor::~cDoorAttractor() {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (cEntity* user = User(place)) user->SetCollidable(true);
    }
}

// A negative distance gives a point behind the door. The product is 32-bit, so with a unit forward
// (4096) the distance must stay below 524288, or 128 units.
sFixedVector cDoorAttractor::AlongForward(int32_t distance) const {
    const sShortVector forward = GetForward();
    const sFixedVector& at = GetPosition();
    return {at.x + ((forward.x * distance) >> kFixedShift), at.y + ((forward.y * distance) >> kFixedShift),
            at.z + ((forward.z * distance) >> kFixedShift)};
}

sFixedVector cDoorAttractor::OuterPoint() const { return AlongForward(mApproachDistance); }

sFixedVector cDoorAttractor::InnerPoint() const { return AlongForward(-kInnerDistance); }

// The user starts on this side; MakeApproachTask targets the opposite point.
sFixedVector cDoorAttractor::GetUsePosition(int32_t, const cEntity*) const {
    return mState == kInside || mState == kComingOut ? InnerPoint() : OuterPoint();
}

// Leaves the door closing, so a user let go midway still gets it shut by ProcessIdle. Callers that
// have already shut it set kClosed afterwards.
void cDoorAttractor::ReleaseUser(cEntity& ped) {
    cAttractor::ReleaseUser(ped);
    ped.SetCollidable(true);
    mState = kClosingAfterRelease;
}

iAITask* cDoorAttractor::MakeApproachTask() const {
    if (mState != kInside && mState != kWalkingUp) return nullptr;
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return nullptr;
    harness->Target().SetPosition(mState == kInside ? OuterPoint() : InnerPoint());
    return harness;
}

// The type and variant are copied because the ped itself is deleted once inside. Null or a non-ped
// leaves the earlier record.
void cDoorAttractor::RecordEnteringPed(cEntity* ped) {
    const auto* entering = dynamic_cast<const cPed*>(ped);
    if (entering == nullptr) return;
    mEnteredPed.Assign(ped);
    mEnteredState = kPedEntered;
    mEnteredPedType = entering->GetPedType();
    mEnteredPedVariant = entering->GetPedVariant();
}

void cDoorAttractor::Process() {
    cSingleAttractor::Process();
    if (IsDying()) return;
    const uint8_t shift = UpdateShift();
    // Clamped before the cast: 1 left at shift 1 gives 1 - 2 = -1, which would wrap to 65535.
    mSpawnCountdown = static_cast<uint16_t>(std::max(0, mSpawnCountdown - (1 << shift)));
    // At shift 0 this is 136 * 5461 / 4096 = 181, at shift 1 it is 362, so the swing keeps pace
    // with fewer updates.
    const int32_t rate = (kSwingStep << shift) * kSwingScale / kFixedOne;
    if (cEntity* user = User(0)) {
        ProcessUser(*user, rate);
    } else {
        ProcessIdle(rate);
    }
}

void cDoorAttractor::ProcessIdle(int32_t rate) {
    if (mSpawnCountdown == 0) {
        mSpawnCountdown = static_cast<uint16_t>(kSpawnBase + Random16A(kSpawnSpread));
        SendPedOut();
    }
    // The user vanished before ProcessUser could release him; a door not fully shut goes on
    // closing below.
    if (mState == kClosingUserDone) mState = mOpenness >= kShut ? kClosed : kClosingAfterRelease;
    if (mState == kClosingAfterRelease) {
        const int32_t openness = mOpenness + rate;
        mOpenness = static_cast<int16_t>(std::min<int32_t>(openness, kShut));
        if (openness > kShut) mState = kClosed;
    }
}

void cDoorAttractor::SendPedOut() {
    cPlayer* player = PlayerTable().Get(GetPlayerIndex());
    if (player == nullptr) return;
    sPopulationSpawner& spawner = player->Spawner();
    // With no kind waiting to return, the door is only offered to the spawner as a spawn door.
    if (mEnteredState != kPedMayComeOut) {
        spawner.SetSpawnDoor(this);
        return;
    }
    int32_t zone = 0;
    // The door keeps the kind's type and body set; the model is the zone's
    // for the type, or the type's first when the zone names none.
    const int32_t model = ModelForCategory(spawner, mEnteredPedType, spawner.ZoneRecord(zone));
    cPed* ped = CreatePopulationPed(spawner, mEnteredPedType, std::max(model, 0));
    if (ped == nullptr) return;
    if (ped->GetPedVariant() != mEnteredPedVariant) ped->ChooseVariant(mEnteredPedVariant != 0);
    ped->SetPosition(GetPosition());
    // On failure the new ped is deleted but mEnteredState stays, so the next countdown tries
    // again.
    if (UseDoor(*this, *ped, true)) {
        mEnteredState = kNobodyEntered;
    } else {
        ped->Delete(true);
    }
}

void cDoorAttractor::ProcessUser(cEntity& user, int32_t rate) {
    // True only once the sum passes kShut; landing exactly on it takes one more update.
    const auto close = [&] {
        const int32_t openness = mOpenness + rate;
        mOpenness = static_cast<int16_t>(std::min<int32_t>(openness, kShut));
        return openness > kShut;
    };
    const auto open = [&] { mOpenness = static_cast<int16_t>(std::max(0, mOpenness - rate)); };
    switch (mState) {
        case kWalkingUp:
            if (IsPlaceUsing(0) && mGo != 0) {
                mState = kOpening;
                mGo = 0;
            }
            break;
        case kOpening: {
            const auto distance = IntegerSqrt(static_cast<uint64_t>(DistanceSquared(user.GetPosition(), GetPosition())));
            // Beyond this reach the swing pauses and the user stays collidable.
            if (distance <= static_cast<uint64_t>(kOpeningReach)) {
                open();
                user.SetCollidable(false);
            }
            if (mOpenness == 0) mState = kGoneIn;
            break;
        }
        case kInside:
            if (mGo != 0) {
                user.SetCollidable(false);
                mState = kComingOut;
                mGo = 0;
            }
            break;
        case kComingOut: {
            const sShortVector forward = GetForward();
            const sFixedVector& at = user.GetPosition();
            const sFixedVector& door = GetPosition();
            const int64_t side = int64_t{forward.x} * (at.x - door.x) + int64_t{forward.y} * (at.y - door.y) +
                                 int64_t{forward.z} * (at.z - door.z);
            // Only the sign matters, so the product is left unshifted. Negative means still on the
            // inner side: forward x 4096 and an offset of -100 give -409600, and the door keeps
            // opening.
            if (side < 0) {
                open();
            } else if (close()) {
                mState = kClosingUserDone;
            }
            break;
        }
        // A new user at a shut door rearms it; clearing mGo keeps an old signal from opening it
        // early.
        case kClosed:
            mGo = 0;
            mState = kWalkingUp;
            mOpenness = kShut;
            break;
        case kGoneIn:
            // The rest waits until the door has shut behind the user.
            if (close()) TakeInUser(user);
            break;
        case kClosingAfterRelease:
            if (close()) mState = kClosed;
            break;
        case kClosingUserDone:
            ReleaseUser(user);
            mState = kClosed;
            break;
        default:
            break;
    }
}

void cDoorAttractor::TakeInUser(cEntity& user) {
    const auto* ped = dynamic_cast<const cPed*>(&user);
    // The match is by type and variant, not by identity, so another ped of the recorded kind also
    // counts.
    if (mEnteredState == kPedEntered && ped != nullptr && ped->GetPedType() == mEnteredPedType &&
        ped->GetPedVariant() == mEnteredPedVariant) {
        if (mEnteredPedType == kSpecialDoorPedType && Random16A(kSpecialDoorRoll) <= kSpecialDoorChance) {
            Game().SetMarkedAttractor(this);
        }
        mEnteredState = kPedMayComeOut;
    }
    // The place is freed and collision restored before the ped may be deleted; the kClosed below
    // replaces the state this sets.
    ReleaseUser(user);
    // A player never goes in with the door.
    if (!IsPlayerTypeId(user.GetTypeId())) {
        user.SetWorldOwned(false);
        user.Delete(false);
    }
    // The minimum can shorten the wait for the next ped but never lengthen it.
    mSpawnCountdown = std::min<uint16_t>(mSpawnCountdown, static_cast<uint16_t>(kReturnBase + Random16A(kReturnSpread)));
    mState = kClosed;
}

// False leaves the door's state and openness as they were. The task belongs to this function until
// GiveTask accepts it.
bool UseDoor(cDoorAttractor& door, cPed& ped, bool comingOut) {
    if (!door.HasFreePlace()) return false;
    iAITask* task = new cUseAttractor(&door, &ped);
    if (task != nullptr && comingOut) {
        iAITask* routine = new cDailyRoutine(task, door.GetEnteredPed());
        // No routine was made to take over the inner task, so it is deleted here.
        if (routine == nullptr) delete task;
        task = routine;
    }
    if (task == nullptr) return false;
    if (!ped.GiveTask(task, 0, true)) {
        delete task;
        return false;
    }
    // Done only after the task is accepted. Starting from kInside matters: from kClosed,
    // ProcessUser would treat the ped as one walking up to go in.
    if (comingOut) {
        door.SetState(cDoorAttractor::kInside);
        door.SetOpenness(cDoorAttractor::kShut);
        ped.SetPosition(door.InnerPoint());
    }
    return true;
}
