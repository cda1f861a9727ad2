#pragma once
// Walking or running a ped straight towards a movement target that the task
// above it (a harness) owns. It steps round what blocks it with short
// detours, passes other movers, vaults low obstacles, may stop at water,
// takes the ped out of a vehicle first and, on arrival, ends or keeps the
// ped turned to a chosen facing.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cGotoTargetOnFootStraightLine : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{3, 3};

    // What the ped turns to once arrived.
    enum eFacing : uint8_t {
        kFacingNone = 0,
        kFacingHeading = 1,
        kFacingTargetHeading = 2,
        kFacingTarget = 3,
        kFacingAway = 4,
    };

    // The option bits the walk reads.
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;
    static constexpr uint32_t kOptionAlert = 1u << 18;
    static constexpr uint32_t kOptionIgnoreBumps = 1u << 22;
    static constexpr uint32_t kOptionNoDetours = 1u << 23;
    static constexpr uint32_t kOptionVaultEdges = 1u << 24;
    static constexpr uint32_t kOptionVaultObstacles = 1u << 25;
    static constexpr uint32_t kOptionStopAtWater = 1u << 26;

    // Detours: their length in frames, how far they lead and how near their
    // point counts as reached.
    static constexpr uint8_t kBlockedFramesLimit = 8;
    static constexpr uint8_t kLongDetourFrames = 60;
    static constexpr uint8_t kShortDetourFrames = 10;
    static constexpr int32_t kBlockedDetourReach = 15 * 4096;
    static constexpr int32_t kRandomDetourReach = 10 * 4096;
    static constexpr int32_t kDetourRadius = 2 * 4096;
    static constexpr int32_t kWaterProbeReach = 10 * 4096;
    static constexpr int32_t kNearDistance = 3 * 4096;

    // Facing none. detourFirst: begin with a random detour; relativeToPed:
    // the target's position is asked for with the ped as its viewer.
    cGotoTargetOnFootStraightLine(const sAITarget* target, uint32_t options, bool detourFirst = false,
                                  bool relativeToPed = false);
    // Turned to the heading on arrival.
    cGotoTargetOnFootStraightLine(const sAITarget* target, int16_t heading, uint32_t options);
    cGotoTargetOnFootStraightLine(eFacing facing, const sAITarget* target, uint32_t options);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    static const sTaskTypeTag& TypeTag() { return kTypeTag; }
    // Null while the target is not valid.
    const sAITarget* GetMoveTarget() const override;
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

    int16_t Heading() const { return mHeading; }
    uint8_t Facing() const { return mFacing; }
    uint8_t DetourCountdown() const { return mDetourCountdown; }
    bool IsDetouring() const { return mDetourCountdown != 0; }
    bool IsDetourFirst() const { return mDetourFirst != 0; }
    uint8_t BlockedFrames() const { return mBlockedFrames; }
    const sAITarget& DetourTarget() const { return mDetourTarget; }

private:
    enum class eDetour : uint8_t { kNone, kBlocked, kRandom };

    // The counters of the frame; which detour starts now, if any.
    eDetour UpdateDetour(const cPed& ped, const sProcessContext* record);
    void ChooseDetourPoint(const cPed& ped, eDetour detour);
    // Stands the ped and turns it to its facing.
    void Face(const cPed& ped, sProcessContext& record) const;
    // A stop inside the area or at water: the end, or the facing for a
    // persistent walk.
    void Stop(const sTaskContext& context, sTaskResult& result, const cPed& ped) const;
    bool MayFinish(const sTaskContext& context) const;
    void AvoidMovers(cPed& ped, const sProcessContext* record, sFixedVector& point) const;
    // True when water lies ahead on the way to the point.
    bool WaterAhead(cPed& ped, const sProcessContext* record, const sFixedVector& point);
    void Steer(sTaskContext& context, sTaskResult& result, cPed& ped, const sFixedVector& point);
    void TryVault(cPed& ped) const;

    const sAITarget* mTarget;
    sAITarget mDetourTarget;
    int16_t mHeading = 0;
    uint8_t mDetourCountdown = 0;
    uint8_t mFacing = kFacingNone;
    uint8_t mDetourFirst = 0;
    uint8_t mBlockedFrames = 0;
    uint8_t mRelativeToPed = 0;
    uint8_t mProbeNow = 1;
};
static_assert(sizeof(cGotoTargetOnFootStraightLine) <= iAITask::kMaxTaskBytes);
