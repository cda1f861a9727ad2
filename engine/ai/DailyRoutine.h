#pragma once
// The routine of an ambient ped (or of an ambient vehicle's holder) wrapped
// round its current task: it wanders on foot, idles, drives around, takes
// a vehicle, sits in one and gets out again, uses the attractors around it
// and gathers a small group of friends, choosing the next activity
// whenever the current one ends or its timer runs out.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"

class cAttractor;
class cCollective;
class cVehicle;

class cDailyRoutine : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 16};

    // The activities.
    static constexpr uint32_t kGetIntoVehicle = 0;
    static constexpr uint32_t kUseAttractorA = 1;
    static constexpr uint32_t kUseAttractorB = 2;
    static constexpr uint32_t kDecide = 3;
    static constexpr uint32_t kDriveAround = 4;
    static constexpr uint32_t kDriveAroundKinematic = 5;
    static constexpr uint32_t kWanderOnFoot = 6;
    static constexpr uint32_t kStaySeated = 7;
    static constexpr uint32_t kGetOut = 8;
    static constexpr uint32_t kIdleOnFoot = 9;
    // The attractor use a routine starts in when an attractor draws a ped.
    static constexpr uint32_t kUseAttractor = kUseAttractorB;

    // Frames between decisions, after getting in or out and after an
    // attractor, and while an attractor is used.
    static constexpr uint16_t kStartTimer = 240;
    static constexpr uint16_t kSettleTimer = 720;
    static constexpr uint16_t kAttractorTimer = 900;
    static constexpr int32_t kStopWantedLevel = 4;
    // The choice counters: how often each kind of option was taken.
    static constexpr size_t kOptionVehicle = 0;
    static constexpr size_t kOptionAttractorA = 1;
    static constexpr size_t kOptionAttractorB = 2;
    static constexpr uint8_t kCounterWrap = 242;
    // Below 5.0 (squared, 4.12) a seated ped gets out.
    static constexpr int64_t kGetOutSpeedSquared = 0x19000000;
    // Where a vehicle is looked for: first any free one, then one driven
    // by a ped of the ped's own type, which then stops for it.
    static constexpr int32_t kVehicleSearchRange = 30 * 4096;
    static constexpr int32_t kFriendVehicleSearchRange = 20 * 4096;
    static constexpr uint32_t kStopForPedPercent = 75;
    static constexpr uint32_t kStopForPedMode = 11;
    static constexpr uint32_t kStopForPedFrames = 120;
    // The stand-off of a drive to an attractor (15.0).
    static constexpr int32_t kAttractorStandOff = 15 * 4096;
    static constexpr uint32_t kGetInOptions = 0x2000041B;
    // Friend groups: the attractor that keeps them together and the size.
    static constexpr int32_t kFriendAttractorType = 26;
    static constexpr int32_t kFriendQueueMode = 1;
    static constexpr int32_t kFriendGroupSize = 4;
    static constexpr int32_t kOwnVehicleFriendGroupSize = 5;

    // The holder's routine of activity round the task it found running
    // (null: none, as for the hand-over's fresh routine of kDecide).
    cDailyRoutine(uint32_t activity, iAITask* wrapped);
    // An attractor drawing a ped in: the use task becomes its sub-task;
    // entered: the entity the attractor names, or null. Its position is
    // where wandering resumes.
    cDailyRoutine(iAITask* inner, cEntity* entered);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Hands the friend group on, then the base's.
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsReclaimable() const override { return mFriendGroup.Target() != nullptr; }

    uint32_t Activity() const { return mActivity; }
    uint16_t Timer() const { return mTimer; }
    uint8_t ChoiceCount(size_t option) const { return option < mChoiceCounts.size() ? mChoiceCounts[option] : 0; }
    cEntity* Entered() const { return mVehicle.Get<cEntity>(); }
    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    int32_t HomeX() const { return mHome[0]; }
    int32_t HomeY() const { return mHome[1]; }
    cCollective* FriendGroup() const;
    cAttractor* FriendAttractor() const;

private:
    // What the options search found this pass.
    struct sOptions {
        cVehicle* vehicle = nullptr;
        cEntity* attractorA = nullptr;
        cEntity* attractorB = nullptr;
    };

    // Counts the timer down; true when it ran out now.
    bool CountDown(const cEntity& entity);
    uint32_t ChooseNext(sTaskContext& context, cEntity& entity, bool expired, sOptions& found);
    static uint32_t Decision(const cEntity* entity, const cPed* ped);
    uint32_t TakeOption(sTaskContext& context, cEntity& entity, sOptions& found);
    uint32_t AfterSubTaskEnded(sTaskContext& context, cPed* ped);
    cVehicle* LookForVehicle(sTaskContext& context, cPed& ped);
    void LookForFriends(cEntity& entity);
    void StartActivity(sTaskContext& context, cEntity& entity, cPed* ped, const sOptions& found);
    bool StartUseAttractor(sTaskContext& context, cPed* ped, cEntity* attractor, bool recordUser);
    void StartDriveAround(sTaskContext& context, cEntity& entity, cPed* ped);
    void StoreHome(const iAITask& wanderer);
    void Bump(size_t option);
    void HandOverFriends();

    int32_t mHome[2] = {0, 0};
    cWeakRef mVehicle;
    uint32_t mActivity;
    uint16_t mTimer = kStartTimer;
    std::array<uint8_t, 3> mChoiceCounts{};
    cWeakRef mFriendGroup;
    cWeakRef mFriendAttractor;
    cWeakRef mPed;
};
static_assert(sizeof(cDailyRoutine) <= iAITask::kMaxTaskBytes);
