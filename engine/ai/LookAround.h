#pragma once
// A ped standing still and sweeping its heading left and right of a base
// heading for a time; it is turned back to the base when the task goes.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cPed;

class cLookAround : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 46};
    // How far the sweep goes either side of the base (45 degrees), and its
    // turn per frame (3 degrees).
    static constexpr int16_t kMaxOffset = 8192;
    static constexpr int32_t kTurnStep = 546;
    static constexpr uint32_t kSweepOut = 0;
    static constexpr uint32_t kSweepBack = 1;
    static constexpr uint32_t kReturn = 2;

    // Around the ped's current heading. fixedPhaseLength: frames per
    // phase, 0 for a fresh random length each phase.
    cLookAround(cPed* ped, uint16_t duration, uint32_t options, uint8_t fixedPhaseLength);
    // Around a given heading, for the context's ped, with random phase
    // lengths.
    cLookAround(uint16_t duration, uint32_t options, int16_t baseHeading);
    // Turns a ped still there back to the base heading.
    ~cLookAround() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    int16_t BaseHeading() const { return mBaseHeading; }
    int16_t Offset() const { return mOffset; }
    uint32_t Phase() const { return mPhase; }
    uint16_t Duration() const { return mDuration; }
    uint8_t PhaseLength() const { return mPhaseLength; }
    cPed* Ped() const;

private:
    uint8_t NextPhaseLength() const;

    cWeakRef mPed;
    uint32_t mPhase = kSweepOut;
    uint16_t mCount = 0;
    uint16_t mDuration;
    int16_t mBaseHeading;
    int16_t mOffset = 0;
    uint8_t mPhaseLength = 0;
    uint8_t mFixedPhaseLength;
};
static_assert(sizeof(cLookAround) <= iAITask::kMaxTaskBytes);
