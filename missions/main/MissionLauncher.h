#pragma once
// A launch point: where the player starts a story mission at a contact. The
// mission director keeps ten of them and re-arms them after every mission.
// What exists so far is what the director sets up and switches; the
// arrival, the walk through the door and the launch come with the launch
// point's states.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cMissionTitler;

class cMissionLauncher {
public:
    static constexpr uint32_t kNoMission = 0xffff;
    static constexpr uint32_t kCash = 0xffff;

    // Removes the marker and stores the fields; the point stays off until
    // SwitchOn.
    void SetUp(const sFixedVector& triggerPoint, int32_t triggerHeading, uint32_t missionId, uint32_t contactId,
               cMissionTitler* titler, const sFixedVector& doorPoint, int32_t doorHeading, bool walkIn);
    void SetCost(uint32_t item, uint32_t amount);
    void SwitchOn(bool hasCost);
    void SwitchOff();

    bool IsOn() const { return mOn != 0; }
    uint32_t MissionId() const { return mMissionId; }
    uint32_t ContactId() const { return mContactId; }
    const sFixedVector& TriggerPoint() const { return mTriggerPoint; }
    int32_t TriggerHeading() const { return mTriggerHeading; }
    const sFixedVector& DoorPoint() const { return mDoorPoint; }
    int32_t DoorHeading() const { return mDoorHeading; }
    bool IsWalkIn() const { return mWalkIn != 0; }
    bool HasCost() const { return mHasCost != 0; }
    uint32_t CostItem() const { return mCostItem; }
    uint32_t CostAmount() const { return mCostAmount; }
    const cMissionTitler* Titler() const { return mTitler; }

private:
    cMissionTitler* mTitler = nullptr;
    sFixedVector mTriggerPoint{0, 0, 0};
    int32_t mTriggerHeading = 0;
    uint32_t mMissionId = kNoMission;
    uint32_t mContactId = 0;
    sFixedVector mDoorPoint{0, 0, 0};
    int32_t mDoorHeading = 0;
    uint8_t mWalkIn = 0;
    uint32_t mCostItem = kCash;
    uint32_t mCostAmount = 0;
    uint8_t mHasCost = 0;
    uint8_t mOn = 0;
};
