#pragma once
// A single spot, used by one ped at a time at the attractor's own
// position, and the door: a single spot in front of a building that opens
// for the ped that walks up, takes it in and closes behind it. Later the
// door sends a ped of the same kind back out, or a random ped when the one
// that went in was not the one it recorded.

#include <cstdint>

#include "engine/peds/Attractors.h"

class cPed;
class iAITask;

class cSingleAttractor : public cAttractor {
public:
    static constexpr int32_t kTypeId = 8;

    explicit cSingleAttractor(int32_t kind);

    int32_t GetTypeId() const override { return kTypeId; }
    bool HasFreePlace() const override { return IsPlaceFree(0); }
    sFixedVector GetUsePosition(int32_t, const cEntity*) const override { return GetPosition(); }

    int32_t GetKind() const { return mKind; }

private:
    int32_t mKind;
};

class cDoorAttractor : public cSingleAttractor {
public:
    static constexpr int32_t kTypeId = 9;
    static constexpr int32_t kDoorKind = 10;

    enum eState : int32_t {
        kWalkingUp = 0,     // the user walks to the door
        kOpening = 1,       // opening for the user
        kInside = 2,        // the user waits inside to come out
        kComingOut = 3,
        kClosed = 5,
        kGoneIn = 6,        // open, the user went in: closing on it
        kClosingAfterRelease = 7,
        kClosingUserDone = 8,
    };
    // Entered states.
    static constexpr uint8_t kNobodyEntered = 0;
    static constexpr uint8_t kPedEntered = 1;
    static constexpr uint8_t kPedMayComeOut = 2;

    static constexpr int16_t kShut = 4096;
    static constexpr uint16_t kApproachDistance = 10240;  // 2.5 units
    static constexpr int32_t kInnerDistance = 2 * kFixedOne;
    // Opening swings the door while the user is this near.
    static constexpr int32_t kOpeningReach = 8191;
    // Frames between sends, at random above the base.
    static constexpr uint16_t kSpawnBase = 1200;
    static constexpr uint32_t kSpawnSpread = 900;
    // The wait after a ped went in, at most.
    static constexpr uint16_t kReturnBase = 150;
    static constexpr uint32_t kReturnSpread = 300;
    // Ped type 1 entering makes this the special door one time in twenty.
    static constexpr int32_t kSpecialDoorPedType = 1;
    static constexpr uint32_t kSpecialDoorRoll = 100;
    static constexpr uint32_t kSpecialDoorChance = 4;

    cDoorAttractor();
    // Its users come out visible.
    ~cDoorAttractor() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // Then the ped is visible again and the door closes.
    void ReleaseUser(cEntity& ped) override;
    // The outer point, or the inner one while a user is inside or coming
    // out.
    sFixedVector GetUsePosition(int32_t place, const cEntity* ped) const override;

    sFixedVector OuterPoint() const;
    sFixedVector InnerPoint() const;
    // A harness to the outer point in state 2, the inner point in state 0;
    // null in other states.
    iAITask* MakeApproachTask() const;
    // Nothing without a ped; else it is held, its type and variant kept,
    // and the entered state is 1.
    void RecordEnteringPed(cEntity* ped);
    void Go() { mGo = 1; }
    // The go flag is set in state 0 or 2.
    bool IsWaiting() const { return mGo != 0 && (mState == kWalkingUp || mState == kInside); }

    int32_t GetState() const { return mState; }
    void SetState(int32_t state) { mState = state; }
    int16_t GetOpenness() const { return mOpenness; }
    void SetOpenness(int16_t openness) { mOpenness = openness; }
    uint16_t GetSpawnCountdown() const { return mSpawnCountdown; }
    void SetSpawnCountdown(uint16_t frames) { mSpawnCountdown = frames; }
    uint8_t GetEnteredState() const { return mEnteredState; }
    void SetEnteredState(uint8_t state) { mEnteredState = state; }
    cEntity* GetEnteredPed() const { return mEnteredPed.Get<cEntity>(); }
    int32_t GetEnteredPedType() const { return mEnteredPedType; }

private:
    void ProcessIdle(int32_t rate);
    void ProcessUser(cEntity& user, int32_t rate);
    void SendPedOut();
    void TakeInUser(cEntity& user);
    sFixedVector AlongForward(int32_t distance) const;

    int32_t mState = kWalkingUp;
    cWeakRef mEnteredPed;
    int32_t mEnteredPedType = 1;
    int32_t mEnteredPedVariant = 0;
    int16_t mOpenness = kShut;
    uint16_t mApproachDistance = kApproachDistance;
    uint16_t mSpawnCountdown;
    uint8_t mGo = 0;
    uint8_t mEnteredState = kNobodyEntered;
};
static_assert(sizeof(cDoorAttractor) <= kEntityPoolUnits[kAttractorsPool]);

// Gives the ped the task to use the door, wrapped in its daily routine when
// it comes out; then the door stands open in state 2 with the ped at its
// inner point. False, and no task, when the door has no free place or the
// ped refuses.
bool UseDoor(cDoorAttractor& door, cPed& ped, bool comingOut);
