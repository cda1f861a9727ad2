#pragma once
// A ped running from a threat until it is far enough away: onto the
// pedestrian path network and from node to node, always to the neighbour
// that leads most directly away from the threat; where no path is found,
// straight away from the threat in long legs.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/NodeChoice.h"

class cFleeOnFoot : public tTaggedTask<kTaskTypeOther, 13> {
public:
    enum eState : uint32_t {
        kStateChoose = 0,
        kStateRejoin = 1,
        kStatePath = 2,
        kStateStraight = 3,
    };

    // Bit 30 (persistent): the ped never counts as safe. Bit 27: the
    // aggressive style in the control record.
    static constexpr uint32_t kOptionNeverSafe = kTaskOptionPersistent;
    static constexpr uint32_t kOptionAggressiveStyle = 1u << 27;
    // How far each straight leg leads, and the radius of path destinations.
    static constexpr int32_t kStraightLeg = 200 * 4096;
    static constexpr int32_t kNodeRadius = 2 * 4096;
    // The reach of the search for the nearest listed path link.
    static constexpr int32_t kPathLinkReach = 1000 * 4096;
    static constexpr uint8_t kSprintPace = 3;
    // The scream when the flight starts.
    static constexpr int32_t kScreamSpeech = 22;
    static constexpr int32_t kScreamVolume = 100;
    static constexpr int32_t kScreamDistance = 1000;

    // safeDistance: 4.12. The ped screams.
    cFleeOnFoot(cPed* ped, const sAITarget& threat, uint32_t options, int32_t safeDistance);
    ~cFleeOnFoot() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mState = kStateChoose; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // At a sector node, the neighbour that steers away from the threat;
    // elsewhere the ordinary continuation.
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) override;

    const sAITarget& Threat() const { return mThreat; }
    int32_t SafeDistance() const { return mSafeDistance; }
    uint32_t State() const { return mState; }
    const sAITarget& Destination() const { return mDestination; }
    const sAITarget& JoinPoint() const { return mJoinPoint; }

private:
    // Onto the nearest path link, or straight away.
    void Choose(const cPed& ped);
    // 200.0 on from the threat, away from it.
    void StraightFlight(const cPed& ped);
    // After a run to a path node.
    void NextNode(const cPed& ped);
    // After the rejoin: on to the joined link's node farther from the threat.
    void Rejoined(const cPed& ped, bool succeeded, const sAITarget& reached);
    // The neighbour of a network node whose direction runs most nearly
    // along the flight from the threat; kNoNodeRef when it has none.
    AINodeRef NeighbourAwayFromThreat(AINodeRef node) const;
    void StartSubTask(sTaskContext& context);

    sAITarget mDestination;
    sAITarget mThreat;
    // Keeps a sector that a script-held ped runs into resident.
    sSectorHold mSectorHold;
    sAITarget mJoinPoint;
    int32_t mSafeDistance;
    uint32_t mState = kStateChoose;
    // The ped is held by a script: the sector chooser holds sectors.
    uint8_t mPinned = 0;
};
static_assert(sizeof(cFleeOnFoot) <= iAITask::kMaxTaskBytes);
