#pragma once
// The pedestrian's default behaviour: walking the path network from node
// to node, a little off each node's centre, with a pause now and then to
// idle at a node, chat with a ped in front, or use an attractor on the
// way; the player's horn makes it hurry, or dive aside from a car about to
// run it over.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/NodeChoice.h"
#include "engine/renderer/FrameTimer.h"

class cEntity;
struct sProcessContext;

class cWanderPath : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{6, 6};

    enum eMode : uint8_t {
        kModeRejoin = 0,
        kModeChat = 1,
        kModeFollow = 2,
        kModeIdle = 3,
        kModeUseAttractor = 4,
        kModeLookForAttractor = 5,
    };

    static constexpr uint16_t kAttractorCheckFrames = 30;
    static constexpr uint16_t kBehaviourFrames = 150;
    // How far off a node's centre the ped may head, either way in x and y.
    static constexpr int32_t kNodeOffsetReach = 3072;
    static constexpr int32_t kStandOff = 2048;
    // The path link search reaches this far.
    static constexpr int32_t kPathLinkReach = 1000 * 4096;
    // Node flag: a place to stand about for a while.
    static constexpr uint16_t kNodeFlagIdleSpot = 1u << 13;
    // Above this time-cycle level, peds hurry.
    static constexpr int32_t kHurryLevel = 7;
    // A player driver's car this fast towards the ped makes it dive.
    static constexpr int32_t kDiveSpeed = 10 * 4096;
    // The horn reaches this far (squared, 25.0 units).
    static constexpr int64_t kHornReachSquared = 0x271000000;
    // A vehicle reaching the ped sooner than this is about to run it over.
    static constexpr int32_t kRunOverTime = 0x1E000;
    static constexpr uint32_t kDiveOptions = 1051;
    // From this effective wanted level on, peds around the player keep
    // away from attractors.
    static constexpr int32_t kAttractorWantedLimit = 4;

    // From where the ped stands: it first rejoins the path network.
    cWanderPath(const sFixedVector& position, uint32_t options, uint8_t mayChat);
    // The same from where the ped stands now (the origin without one).
    cWanderPath(const cPed* ped, uint32_t options, uint8_t mayChat);
    // On the way from previous to current; lookForAttractor makes the
    // first frame look for an attractor.
    cWanderPath(AINodeRef previous, AINodeRef current, uint32_t options, uint8_t mayChat, uint8_t lookForAttractor);
    ~cWanderPath() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext&) override { mMode = kModeRejoin; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The node after current, away from where the ped came from; flag set
    // holds the sector of a chosen sector node. Current itself when
    // nothing is found.
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) override;

    uint8_t Mode() const { return mMode; }
    uint8_t MayChat() const { return mMayChat; }
    bool HasDived() const { return mDived != 0; }
    AINodeRef CurrentNode() const { return mCurrent; }
    AINodeRef PreviousNode() const { return mPrevious; }
    int32_t PreviousX() const { return mPreviousX; }
    int32_t PreviousY() const { return mPreviousY; }
    const sAITarget& Target() const { return mTarget; }

private:
    // What this frame's attractor check and behaviour choice found.
    struct sFrameChoice {
        cEntity* attractor = nullptr;
        bool nearAttractor = false;
        bool busy = false;
        bool newBehaviour = false;
    };

    void SetCurrentNode(AINodeRef node);
    void SetPreviousNode(AINodeRef node);
    void ClearNodes();
    void LimitPace(const cPed& ped, sProcessContext* out) const;
    void CheckAttractor(cPed& ped, sFrameChoice& choice);
    void ChooseBehaviour(cPed& ped, sFrameChoice& choice);
    // The horn of the ped's player: true while it reaches the ped.
    bool ReactToHorn(cPed& ped, sProcessContext* out);
    // After the sub-task has gone; false when the task ends.
    bool NextMode(cPed& ped, uint8_t outcome);
    // The sub-task of the mode; false when the task ends.
    bool StartSubTask(sTaskContext& context, sTaskResult& result, cPed& ped, const sFrameChoice& choice);
    iAITask* StartRejoin(cPed& ped, sProcessContext* out, bool newBehaviour, bool& ends);

    AINodeRef mCurrent = kNoNodeRef;
    sAITarget mTarget;
    int32_t mPreviousX = 0;
    int32_t mPreviousY = 0;
    AINodeRef mPrevious = kNoNodeRef;
    sFrameTimer mAttractorTimer;
    sFrameTimer mBehaviourTimer;
    // Keeps the sector of the node chosen for a script's ped resident.
    sSectorHold mSectorHold;
    uint8_t mMode = kModeRejoin;
    uint8_t mMayChat = 0;
    // The ped has dived aside for the horn sounding now.
    uint8_t mDived = 0;
};
static_assert(sizeof(cWanderPath) <= iAITask::kMaxTaskBytes);
