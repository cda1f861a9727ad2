#pragma once
// A group member keeping with its leader: it walks after a leader on foot,
// drives after one in a vehicle, boards the leader's vehicle (which is held
// still meanwhile), gets out when the leader is on foot, fires from the
// vehicle when it rides along, and idles when it is close enough or when
// the leader is beyond its leash. The follower is a ped, or a vehicle
// running the task in its own holder.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AITarget.h"
#include "engine/renderer/FrameTimer.h"

class cVehicle;

class cFollow : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 11};

    enum eState : uint32_t {
        kStateDecide = 0,
        kStateWalk = 1,
        kStateDrive = 2,
        kStateBoard = 3,
        kStateDriveBy = 4,
        kStateLeave = 5,
        kStateWait = 6,
    };

    static constexpr int32_t kLeaderRadius = 819;
    // 625.0 (25.0 squared) as the group keeps it: squared units x 4096.
    static constexpr int32_t kDefaultLeash = 625 * 4096;
    // How long a rest lasts before the follower decides again: three
    // seconds, long enough for the idle or drive-by to start on the next
    // frame and run a while.
    static constexpr uint16_t kRethinkFrames = 90;
    // 2.236 and 3.46 squared, and 5.0 squared beyond the offset.
    static constexpr int64_t kWalkSquared = 0x5000000;
    static constexpr int64_t kDriveSquared = 0xC000000;
    static constexpr int64_t kSlackSquared = 0x19000000;
    static constexpr uint32_t kIdleKind = 4;
    // The hold on the leader's vehicle while the follower boards.
    static constexpr uint32_t kHoldMode = 11;
    static constexpr uint32_t kHoldFrames = 15;
    static constexpr uint32_t kHoldOptions = 0x41B;
    static constexpr uint32_t kOptionStyle4 = 1u << 27;

    cFollow(cEntity* leader, const sFixedVector& offset, uint32_t options);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mState = kStateDecide; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    cEntity* Leader() const { return mLeader.entity.Get<cEntity>(); }
    const sFixedVector& Offset() const { return mOffset; }
    uint32_t State() const { return mState; }
    int32_t Leash() const { return mLeash; }

private:
    void Rest(const cPed* ped);
    bool MayFire(const cPed* ped) const;
    void Decide(const sTaskContext& context);
    void DecideForLeaderInVehicle(const sTaskContext& context, const cPed& leader, int64_t distance);
    // With no ped in the context: drive when far from the leader, else rest.
    void DecideWithoutPed(int64_t distance);
    void DecideForLeaderOnFoot(const sTaskContext& context, int64_t distance);
    iAITask* MakeStateTask(sTaskContext& context);
    // A ped follower on foot whose leader sits in a vehicle with a free
    // seat.
    bool LeaderRideHasRoom(const sTaskContext& context) const;
    void HoldLeaderVehicle();

    sAITarget mLeader;
    sFixedVector mOffset;
    uint32_t mState = kStateDecide;
    sFrameTimer mRethinkTimer{0, 65535};
    int32_t mLeash = kDefaultLeash;
    uint8_t mFirstFrame = 1;
};
static_assert(sizeof(cFollow) <= iAITask::kMaxTaskBytes);
