#pragma once
// Finding a cover slot against a threat, walking there and hiding or firing
// from it while it still shields the ped.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPed;
struct sAITarget;

class cFindCover : public tTaggedTask<2, 2> {
public:
    // The cover tests: the threat within the side's cover range and behind
    // it; behind it only; any cover.
    static constexpr uint8_t kModeNormal = 0;
    static constexpr uint8_t kModeFacing = 1;
    static constexpr uint8_t kModeAny = 2;

    // threat: the target to hide from, kept in the creator's block (a
    // harness). filter, when not null: only cover on that entity counts.
    // longRange searches 64 units around the ped instead of 3.
    cFindCover(const sAITarget* threat, cEntity* filter, uint32_t options, uint8_t mode, uint8_t longRange);

    // The long-range cover search for the ped against the threat, storing
    // nothing; true when a free cover slot is found.
    static bool FindPosition(const sAITarget& threat, const cPed& ped, const cEntity* filter, uint8_t mode);

    const sAITarget* Threat() const { return mThreat; }
    cEntity* Filter() const { return mFilter.Get<cEntity>(); }
    uint8_t Mode() const { return mMode; }
    bool IsLongRange() const { return mLongRange != 0; }
    // The threat follows its block.
    void Relocate() override;

private:
    const sAITarget* mThreat;
    cWeakRef mFilter;
    uint8_t mMode;
    uint8_t mLongRange;
};
static_assert(sizeof(cFindCover) <= iAITask::kMaxTaskBytes);
