#pragma once
// A vehicle: what the engine reads of one so far - its category (the first
// value of its information record) and its seats - and the repair that the
// health cheat asks for.

#include <array>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/world/SimpleMover.h"

class cVehicle;

class cSeats {
public:
    static constexpr int32_t kSeatCount = 4;
    // The driver is looked up only when kFlagNoDriverLookup is clear and one
    // of kFlagsWithDriver is set.
    static constexpr uint32_t kFlagNoDriverLookup = 0x100;
    static constexpr uint32_t kFlagsWithDriver = 0x110;

    // Readies the seats of a new vehicle: all empty, owned by vehicle. mode
    // is kept for the full seat code (a spawned boat passes 1).
    void Init(uint8_t mode, cVehicle& vehicle);
    uint8_t InitMode() const { return mInitMode; }
    cVehicle* Vehicle() const { return mVehicle; }

    uint32_t Flags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    // Null for an empty seat or a seat outside 0..3.
    cEntity* GetOccupant(int32_t seat) const {
        return seat >= 0 && seat < kSeatCount ? mOccupants[seat].Get<cEntity>() : nullptr;
    }
    void SetOccupant(int32_t seat, cEntity* ped) {
        if (seat >= 0 && seat < kSeatCount) mOccupants[seat].Assign(ped);
    }
    bool IsSeatTaken(int32_t seat) const { return GetOccupant(seat) != nullptr; }

    // One bit per seat 0..3: the seats that area clearing may empty.
    uint8_t SeatMask() const { return mSeatMask; }
    void SetSeatMask(uint8_t mask) { mSeatMask = mask & 0xF; }

private:
    cVehicle* mVehicle = nullptr;  // the vehicle the seats belong to
    uint8_t mInitMode = 0;
    uint32_t mFlags = 0;
    uint8_t mSeatMask = 0;
    std::array<cWeakRef, kSeatCount> mOccupants;
};

class cVehicle : public cSimpleMover {
public:
    // Vehicle categories 2 and 3 are boats.
    static constexpr uint16_t kCategoryBoat = 2;
    static constexpr uint16_t kCategoryBoatLarge = 3;

    // typeId: 40 to 52, the vehicle's class.
    cVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId)
        : cSimpleMover(listIndex, phaseCounter), mTypeId(typeId) {}

    int32_t GetTypeId() const override { return mTypeId; }

    uint16_t GetVehicleCategory() const { return mCategory; }
    void SetVehicleCategory(uint16_t category) { mCategory = category; }
    bool IsBoat() const { return mCategory == kCategoryBoat || mCategory == kCategoryBoatLarge; }

    cSeats& Seats() { return mSeats; }
    const cSeats& Seats() const { return mSeats; }

    // The vehicle model (its row in the vehicle information) it was built from.
    int32_t GetModel() const { return mModel; }
    void SetModel(int32_t model) { mModel = model; }

    // Whether the model's information says that it carries a driver.
    bool HasDriver() const;
    // The default occupant of a seat by the model's information: only seat 0
    // has one; other seats answer -1.
    int32_t GetSeatPedType(int32_t seat) const;
    int32_t GetSeatPedVariant(int32_t seat) const;
    // Makes a ped of the type and variant and puts it in the seat, replacing
    // nobody: null when the seat is outside 0..3 or taken, or the ped pool is
    // full. The option belongs to the full ped code.
    cPed* CreateOccupant(int32_t seat, int32_t pedType, int32_t variant, uint8_t option);

    // The steering input, 4.12 (about -1.0 to 1.0); the driving code sets it.
    int32_t GetSteering() const { return mSteering; }
    void SetSteering(int32_t steering) { mSteering = steering; }

    // Full rigid-body simulation on or off.
    void SetAwake(bool awake) { mAwake = awake ? 1 : 0; }
    bool IsAwake() const { return mAwake != 0; }

    // The radius the driving AI gives the vehicle when it steers around
    // things; the bounding radius until the vehicle's model sets one.
    int32_t GetRadiusAdjustment() const { return mRadiusAdjustment >= 0 ? mRadiusAdjustment : GetRadius(); }
    void SetRadiusAdjustment(int32_t radius) { mRadiusAdjustment = radius; }

    // Kind 0 repairs the vehicle whole. Counted, with the last kind, until
    // vehicle damage exists.
    void Repair(int32_t kind) {
        mLastRepairKind = kind;
        ++mRepairs;
    }
    uint32_t Repairs() const { return mRepairs; }
    int32_t LastRepairKind() const { return mLastRepairKind; }

    // The occupant of seat 0, when the seat flags say there is one to look up.
    cEntity* GetDriver() const override {
        const uint32_t flags = mSeats.Flags();
        if ((flags & cSeats::kFlagNoDriverLookup) != 0) return nullptr;
        if ((flags & cSeats::kFlagsWithDriver) == 0) return nullptr;
        return mSeats.GetOccupant(0);
    }

    // The driver's ped type; the model's default driver type while seat 0 holds
    // no ped.
    int32_t GetDriverPedType() const {
        const auto* driver = dynamic_cast<const cPed*>(mSeats.GetOccupant(0));
        return driver != nullptr ? driver->GetPedType() : mDefaultDriverPedType;
    }
    void SetDefaultDriverPedType(int32_t type) { mDefaultDriverPedType = type; }

    // Takes the occupant out of the seat and puts it on foot. The five
    // options belong to the full seat code (area clearing passes 1, 1, 1, 1,
    // 0); they are kept for tests until it exists.
    void RemoveSeatOccupant(int32_t seat, uint8_t option1, uint8_t option2, uint8_t option3,
                            uint8_t option4, uint8_t option5) {
        if (auto* ped = dynamic_cast<cPed*>(mSeats.GetOccupant(seat)); ped != nullptr && ped->GetVehicle() == this) {
            ped->SetVehicle(nullptr);
        }
        mSeats.SetOccupant(seat, nullptr);
        mLastSeatRemovalOptions = {option1, option2, option3, option4, option5};
    }
    const std::array<uint8_t, 5>& LastSeatRemovalOptions() const { return mLastSeatRemovalOptions; }

private:
    int32_t mTypeId;
    int32_t mModel = -1;
    uint16_t mCategory = 0;
    cSeats mSeats;
    int32_t mDefaultDriverPedType = 0;
    std::array<uint8_t, 5> mLastSeatRemovalOptions{};
    uint32_t mRepairs = 0;
    uint8_t mAwake = 0;
    int32_t mRadiusAdjustment = -1;
    int32_t mLastRepairKind = -1;
    int32_t mSteering = 0;
};

// Gives back a "Vehicle" pool element whose construction failed.
void FreeVehicleElement(void* element);

// Every running frame, before the scripts: the vehicles' own update, which
// comes with the vehicles; until then the calls are counted.
void UpdateVehicles();
uint32_t VehicleUpdates();

// One static flag per "Vehicle" pool slot; start-up clears them all.
inline constexpr int32_t kVehicleStaticSlots = 16;
void ResetVehicleStatics();
// False for a slot outside 0..kVehicleStaticSlots - 1.
bool VehicleSlotFlag(int32_t slot);
void SetVehicleSlotFlag(int32_t slot, bool on);
