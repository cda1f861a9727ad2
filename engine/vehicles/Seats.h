#pragma once
// A vehicle's seat record: up to four seats (seat 0 is the driver's), each
// holding a weak reference to the ped assigned to it and four bits of state
// in one flag word, with the seat count and the door lock beside them.
//
// The flag word, per seat s: bit s occupied (a ped is assigned), bit 4 + s
// seated (the assigned ped is physically in the seat), bit 8 + s virtual (the
// seat counts as taken by a ped that does not exist yet), bit 12 + s busy (an
// enter or exit task works the seat). Seat indices are 0 to 3; kNoSeat (4)
// is the answer for none, and no index outside 0 to 3 ever reaches the
// seats: queries answer false or null and setters do nothing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPed;
class cVehicle;

class cSeats {
public:
    static constexpr int32_t kSeatCount = 4;
    static constexpr int32_t kNoSeat = 4;

    static constexpr int32_t kOccupiedShift = 0;
    static constexpr int32_t kSeatedShift = 4;
    static constexpr int32_t kVirtualShift = 8;
    static constexpr int32_t kBusyShift = 12;
    // The occupied, seated and virtual bits of every seat.
    static constexpr uint16_t kStateBits = 0x0FFF;

    // All four seats empty, count 4, unlocked. vehicle is the vehicle whose
    // ped-class byte follows the virtual seats; a record of its own (null)
    // has none to refresh.
    explicit cSeats(cVehicle* vehicle = nullptr) : mVehicle(vehicle) {}
    cSeats(const cSeats&) = delete;
    cSeats& operator=(const cSeats&) = delete;

    // Every reference null and bits 0-11 clear; the busy bits stay.
    void ReleaseAll();
    // How many seats the vehicle has; clamped to 0-4.
    void SetCount(int32_t count);
    int32_t Count() const { return mCount; }

    // Assigns ped to the seat (the occupied bit and the reference); the
    // seated, virtual and busy bits are not touched.
    void Occupy(cEntity* ped, int32_t seat);
    // Clears the occupied bit and the reference; the other bits stay.
    void Vacate(int32_t seat);
    // Clears all four bits of the seat and the reference.
    void ClearSeat(int32_t seat);
    void SetBusy(int32_t seat, bool on);
    // The seating code of the occupant life cycle sets it once the assigned
    // ped sits in the seat.
    void SetSeated(int32_t seat, bool on);
    // Sets the virtual bit of every seat in the 4-bit mask (bit s = seat s)
    // and refreshes the vehicle's ped-class byte.
    void SetVirtualSeats(uint8_t mask);
    // One seat's virtual bit; the ped-class byte is the caller's to refresh.
    void SetVirtual(int32_t seat, bool on) { SetBit(seat, kVirtualShift, on); }

    // Empties the seat as cVehicle::WarpOutOfSeat does, but the ped is put
    // at position (its z raised to the ground found from 5.0 units above
    // it): a virtual seat's ped keeps the type it stands for and is made
    // only when create is set; the handling stays as it is. Null without a
    // vehicle, for a seat outside 0-3 or when no ped came out.
    cPed* HelperWarpOutOf(int32_t seat, const sFixedVector& position, bool create, bool b, bool stopEngine, bool noPlace,
                          bool notify);

    bool IsOccupied(int32_t seat) const { return HasBit(seat, kOccupiedShift); }
    bool IsSeated(int32_t seat) const { return HasBit(seat, kSeatedShift); }
    bool IsVirtual(int32_t seat) const { return HasBit(seat, kVirtualShift); }
    bool IsBusy(int32_t seat) const { return HasBit(seat, kBusyShift); }
    uint16_t Flags() const { return mFlags; }

    // The first seat whose reference is ped, else kNoSeat; with seatedOnly a
    // seat counts only while its seated bit is set. The reference is what is
    // compared, so a ped that is gone (its reference emptied) is found
    // nowhere, and null is never found.
    int32_t GetSeatOf(const cEntity* ped, bool seatedOnly = false) const;
    // Virtual, or occupied by a live ped.
    bool IsSeatTaken(int32_t seat) const;
    // The ped sitting in the seat: seated, and occupied or virtual.
    cEntity* GetOccupant(int32_t seat) const;
    // The ped assigned to the seat, seated or not: occupied or virtual.
    cEntity* GetAssigned(int32_t seat) const;

    // The lowest seat below the count that is not taken, else kNoSeat.
    int32_t FindFreeSeat() const;
    // The seats below the count that are taken.
    int32_t CountOccupants() const;
    // A seat below the count is occupied, not virtual, by a live ped.
    bool HasRealOccupant() const;
    // No seat below the count is taken.
    bool IsEmpty() const;

    // Refused (false, nothing changed) while a live ped below the count is
    // assigned to a seat (occupied, not virtual) but not seated yet: it is on
    // its way in, and the caller tries again on a later frame.
    bool Lock();
    void Unlock() { mLocked = 0; }
    bool IsLocked() const { return mLocked != 0; }
    // Seat 0 is seated, occupied and not virtual, and its occupant is a
    // player.
    bool IsDrivenByPlayer() const;

    // One bit per seat 0..3: the seats that area clearing may empty.
    uint8_t SeatMask() const { return mSeatMask; }
    void SetSeatMask(uint8_t mask) { mSeatMask = mask & 0xF; }
    // One bit per seat 0..3: the seats whose occupants ride in the open and
    // can be hit (bikes, boats and open vehicles mark them).
    uint8_t ExposedSeats() const { return mExposedSeats; }
    void SetExposedSeats(uint8_t mask) { mExposedSeats = mask & 0xF; }
    // Whether a seat below the count that is marked exposed is taken.
    bool HasExposedOccupant() const;

private:
    static bool IsSeatIndex(int32_t seat) { return seat >= 0 && seat < kSeatCount; }
    static uint16_t Bit(int32_t seat, int32_t shift) { return static_cast<uint16_t>(1u << (shift + seat)); }
    bool HasBit(int32_t seat, int32_t shift) const { return IsSeatIndex(seat) && (mFlags & Bit(seat, shift)) != 0; }
    void SetBit(int32_t seat, int32_t shift, bool on);
    bool IsLive(int32_t seat) const { return mOccupants[static_cast<std::size_t>(seat)].Get<cEntity>() != nullptr; }

    cVehicle* mVehicle;
    // Destroyed last to first, so seat 3's reference goes first.
    std::array<cWeakRef, kSeatCount> mOccupants;
    uint16_t mFlags = 0;
    uint8_t mCount = kSeatCount;
    uint8_t mLocked = 0;
    uint8_t mSeatMask = 0;
    uint8_t mExposedSeats = 0;
};
