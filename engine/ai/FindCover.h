#pragma once
// Finding a cover slot against a threat, walking there and hiding or firing
// from it while it still shields the ped.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"

class cEntity;
class cPed;
struct sAITarget;
struct sCoverSide;

class cFindCover : public tTaggedTask<2, 2> {
public:
    // The cover tests: the threat within the side's cover range and behind
    // it; behind it only; any cover.
    static constexpr uint8_t kModeNormal = 0;
    static constexpr uint8_t kModeFacing = 1;
    static constexpr uint8_t kModeAny = 2;

    static constexpr uint8_t kStateSearch = 0;
    static constexpr uint8_t kStateGoToCover = 1;
    static constexpr uint8_t kStateInCover = 2;
    static constexpr uint8_t kStateFailed = 3;

    // Only hide: crouch instead of firing from the cover.
    static constexpr uint32_t kOptionHideOnly = 1u << 19;
    static constexpr uint32_t kOptionStyle4 = 1u << 27;

    // How far around the ped a cover slot may lie, squared.
    static constexpr int64_t kShortRangeSquared = 0x9000000;   // 3.0
    static constexpr int64_t kLongRangeSquared = 0x1000000000;  // 64.0

    // What a search found.
    struct sCoverChoice {
        AINodeRef node = kNoNodeRef;
        uint8_t side = 0;
        uint8_t slot = 0;
    };

    // threat: the target to hide from, kept in the creator's block (a
    // harness). filter, when not null: only cover on that entity counts.
    // longRange searches 64 units around the ped instead of 3.
    cFindCover(const sAITarget* threat, cEntity* filter, uint32_t options, uint8_t mode, uint8_t longRange);
    // Gives the slot back when the task goes without an OnDelete.
    ~cFindCover() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    // The threat follows its block.
    void Relocate() override;

    // The cover search for the ped against the threat, storing nothing;
    // true when a free cover slot is found.
    static bool HasCoverNear(const sAITarget& threat, const cPed& ped, const cEntity* filter, uint8_t mode,
                             bool longRange);
    // The search itself: the free slot whose direction from the ped comes
    // closest to the direction of the threat.
    static bool Search(const sAITarget& threat, const cPed& ped, const cEntity* filter, uint8_t mode,
                       bool longRange, sCoverChoice& choice);
    // Whether the side shields against the threat; scale widens the side's
    // cover range (4.12).
    static bool PassesCoverTest(AINodeRef node, uint8_t side, const sAITarget& threat, int32_t scale, uint8_t mode);

    // The chosen side of the chosen node; null while the task holds none.
    const sCoverSide* GetCoverSide() const;
    // The re-test of the held cover at the widening of the current state.
    bool IsCoverValid(const cPed& ped) const;
    // Gives the slot up for the one before it, which must be free; refused
    // (false, the reservation as it was) at slot 0 or without a cover.
    bool MoveToPreviousSlot();
    // Where the cover node itself lies: the place a ped steps out to.
    sFixedVector CoverNodePosition() const;
    // The heading against the side's normal, towards the cover.
    int16_t CoverHeading() const;

    const sAITarget* Threat() const { return mThreat; }
    cEntity* Filter() const { return mFilter.Get<cEntity>(); }
    cEntity* CoverEntity() const { return mCoverEntity.Get<cEntity>(); }
    AINodeRef CoverNode() const { return mCoverNode; }
    uint8_t State() const { return mState; }
    uint8_t CoverSlot() const { return mCoverSlot; }
    uint8_t Side() const { return mSide; }
    uint8_t Mode() const { return mMode; }
    bool IsLongRange() const { return mLongRange != 0; }

private:
    // The held cover's side while the node still carries the cover the
    // slot was taken on; null otherwise.
    const sCoverSide* HeldSide() const;
    void ReleaseCover();
    bool TakeCover(cPed& ped);
    void StartWalk(sTaskContext& context);
    void StartInCoverTask(sTaskContext& context, const cPed& ped);

    const sAITarget* mThreat;
    AINodeRef mCoverNode = kNoNodeRef;
    uint32_t mCoverGeneration = 0;
    cWeakRef mCoverEntity;
    cWeakRef mFilter;
    cWeakRef mPed;
    uint8_t mState = kStateSearch;
    uint8_t mCoverSlot = 0;
    uint8_t mSide = 0;
    uint8_t mMode;
    uint8_t mLongRange;
    // The chosen node had an entity, so its loss ends the cover.
    uint8_t mHadCoverEntity = 0;
};
static_assert(sizeof(cFindCover) <= iAITask::kMaxTaskBytes);
