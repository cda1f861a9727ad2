#pragma once
// A ped walking to a vehicle, opening its door and taking a seat.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cNewGetInVehicle : public tTaggedTask<8, 8> {
public:
    // The drive-off form: flag set gives the vehicle a road wander once the
    // ped sits in it.
    cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t flag, uint32_t options);
    // The given-vehicle form: checkDoor tests that the door can be reached,
    // ignoreOccupant skips the seat-occupant test on the way, approachOnly
    // ends at the empty seat without taking it, and with it
    // playerVehicleOnly accepts only a player's vehicle.
    cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t checkDoor, uint8_t ignoreOccupant,
                     uint8_t approachOnly, uint8_t playerVehicleOnly, uint32_t options);

    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    int32_t Seat() const { return mSeat; }
    uint8_t Flag() const { return mFlag; }
    uint8_t ChecksDoor() const { return mCheckDoor; }
    uint8_t IgnoresOccupant() const { return mIgnoreOccupant; }
    uint8_t ApproachesOnly() const { return mApproachOnly; }
    uint8_t PlayerVehicleOnly() const { return mPlayerVehicleOnly; }
    bool IsInterruptible() const override { return false; }

    // Whether a search from the ped would find a vehicle with an entry
    // route: the nearest enterable vehicle within kSearchRadius, checking
    // its door when flag is set. The player's enter button follows it.
    static constexpr int32_t kSearchRadius = 40960;  // 10.0
    static bool FindVehicleToEnter(cPed& ped, uint8_t flag);

private:
    cWeakRef mVehicle;
    cWeakRef mPed;
    int32_t mSeat;
    uint8_t mFlag;
    uint8_t mCheckDoor = 0;
    uint8_t mIgnoreOccupant = 0;
    uint8_t mApproachOnly = 0;
    uint8_t mPlayerVehicleOnly = 0;
};
static_assert(sizeof(cNewGetInVehicle) <= iAITask::kMaxTaskBytes);

// The player's walk into a vehicle, started by the enter action on foot.
// Until the walk to the door and the climb-in come, it ends on its first
// step (done counts as succeeded for the player) and asks for the on-foot
// camera again.
class cGetInVehiclePlayer : public cNewGetInVehicle {
public:
    static constexpr sTaskTypeTag kTypeTag{8, 9};
    static constexpr uint32_t kOptions = 0x2000041B;

    // The search form for the player; flag both checks the door and
    // ignores the occupant.
    cGetInVehiclePlayer(cPed* player, uint8_t flag);

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    static const sTaskTypeTag& TypeTag() { return kTypeTag; }

private:
    uint8_t mVaultRunning = 0;
};
static_assert(sizeof(cGetInVehiclePlayer) <= iAITask::kMaxTaskBytes);
