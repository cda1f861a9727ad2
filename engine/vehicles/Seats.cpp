/*
 * Keeps the seat bits and the weak references in step for code that seats, removes and looks up
 * peds. A bit can outlive its ped, because a reference empties by itself, so the questions about
 * who is aboard test the reference as well as the bits. Changes to the flag word go through
 * SetBit, apart from the bulk clear in ReleaseAll. Searches and counts stop at the vehicle's seat
 * count, while the per-seat calls and GetSeatOf cover all four slots.
 */
#include "engine/vehicles/Seats.h"

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/vehicles/Vehicle.h"

void cSeats::SetBit(int32_t seat, int32_t shift, bool on) {
    if (!IsSeatIndex(seat)) return;
    const uint16_t bit = Bit(seat, shift);
    mFlags = static_cast<uint16_t>(on ? mFlags | bit : mFlags & ~bit);
}

void cSeats::ReleaseAll() {
    for (cWeakRef& occupant : mOccupants) occupant.Assign(nullptr);
    mFlags &= static_cast<uint16_t>(~kStateBits);
}

void cSeats::SetCount(int32_t count) {
    mCount = static_cast<uint8_t>(count < 0 ? 0 : (count > kSeatCount ? kSeatCount : count));
}

// A null ped leaves the occupied bit set over an empty reference, which IsSeatTaken reads as free.
void cSeats::Occupy(cEntity* ped, int32_t seat) {
    if (!IsSeatIndex(seat)) return;
    SetBit(seat, kOccupiedShift, true);
    mOccupants[static_cast<std::size_t>(seat)].Assign(ped);
}

void cSeats::Vacate(int32_t seat) {
    if (!IsSeatIndex(seat)) return;
    SetBit(seat, kOccupiedShift, false);
    mOccupants[static_cast<std::size_t>(seat)].Assign(nullptr);
}

void cSeats::ClearSeat(int32_t seat) {
    if (!IsSeatIndex(seat)) return;
    for (int32_t shift : {kOccupiedShift, kSeatedShift, kVirtualShift, kBusyShift}) SetBit(seat, shift, false);
    mOccupants[static_cast<std::size_t>(seat)].Assign(nullptr);
}

void cSeats::SetBusy(int32_t seat, bool on) { SetBit(seat, kBusyShift, on); }

void cSeats::SetSeated(int32_t seat, bool on) { SetBit(seat, kSeatedShift, on); }

void cSeats::SetVirtualSeats(uint8_t mask) {
    for (int32_t seat = 0; seat < kSeatCount; ++seat) {
        // Bits are only added: a mask of 5 marks seats 0 and 2 and leaves a mark on seat 1
        // standing.
        if ((mask >> seat & 1) != 0) SetBit(seat, kVirtualShift, true);
    }
    // Refreshed once, after the loop, so that it sees the full set of virtual seats.
    if (mVehicle != nullptr) mVehicle->RefreshPedClass();
}

int32_t cSeats::GetSeatOf(const cEntity* ped, bool seatedOnly) const {
    if (ped == nullptr) return kNoSeat;
    for (int32_t seat = 0; seat < kSeatCount; ++seat) {
        if (seatedOnly && !IsSeated(seat)) continue;
        if (mOccupants[static_cast<std::size_t>(seat)].Get<cEntity>() == ped) return seat;
    }
    return kNoSeat;
}

bool cSeats::IsSeatTaken(int32_t seat) const {
    // A bad index fails both bit tests, so IsLive is not reached and cannot index outside the
    // array.
    return IsVirtual(seat) || (IsOccupied(seat) && IsLive(seat));
}

cEntity* cSeats::GetOccupant(int32_t seat) const {
    if (!IsSeated(seat)) return nullptr;
    return GetAssigned(seat);
}

cEntity* cSeats::GetAssigned(int32_t seat) const {
    if (!IsVirtual(seat) && !IsOccupied(seat)) return nullptr;
    // May be null for a virtual seat, whose ped need not exist.
    return mOccupants[static_cast<std::size_t>(seat)].Get<cEntity>();
}

// Busy bits are not looked at, so a seat that a task is working on can still be returned.
int32_t cSeats::FindFreeSeat() const {
    for (int32_t seat = 0; seat < mCount; ++seat) {
        if (!IsSeatTaken(seat)) return seat;
    }
    return kNoSeat;
}

int32_t cSeats::CountOccupants() const {
    int32_t taken = 0;
    for (int32_t seat = 0; seat < mCount; ++seat) taken += IsSeatTaken(seat) ? 1 : 0;
    return taken;
}

bool cSeats::HasRealOccupant() const {
    for (int32_t seat = 0; seat < mCount; ++seat) {
        if (IsOccupied(seat) && !IsVirtual(seat) && IsLive(seat)) return true;
    }
    return false;
}

bool cSeats::IsEmpty() const { return CountOccupants() == 0; }

bool cSeats::Lock() {
    for (int32_t seat = 0; seat < mCount; ++seat) {
        // Virtual seats and seats whose ped is gone do not hold up the lock.
        if (IsOccupied(seat) && !IsVirtual(seat) && !IsSeated(seat) && IsLive(seat)) return false;
    }
    mLocked = 1;
    return true;
}

bool cSeats::IsDrivenByPlayer() const {
    if (!IsSeated(0) || !IsOccupied(0) || IsVirtual(0)) return false;
    const cEntity* driver = mOccupants[0].Get<cEntity>();
    // The bits may still stand after the driver is gone, hence the null test before the type is
    // read.
    return driver != nullptr && IsPlayerTypeId(driver->GetTypeId());
}

bool cSeats::HasExposedOccupant() const {
    for (int32_t seat = 0; seat < mCount; ++seat) {
        if ((mExposedSeats >> seat & 1) != 0 && IsSeatTaken(seat)) return true;
    }
    return false;
}
