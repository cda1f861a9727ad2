/*
 * Turns a standing ped's heading away from a base heading and back in three repeating phases until
 * a duration runs out, then ends with outcome 1. Each call moves the offset first, then either
 * writes the heading into the frame's record or spends the call on changing phase. The destructor
 * sets the forward vector to the base, so a sweep that is cut short leaves the ped facing it too.
 */
#include "engine/ai/LookAround.h"

#include <algorithm>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint8_t kRandomPhaseBase = 10;
constexpr uint32_t kRandomPhaseSpread = 10;

}  // namespace

cLookAround::cLookAround(cPed* ped, uint16_t duration, uint32_t options, uint8_t fixedPhaseLength)
    : iAITask(options),
      mDuration(duration),
      mBaseHeading(ped != nullptr ? static_cast<int16_t>(ped->GetHeading()) : int16_t{0}),
      mFixedPhaseLength(fixedPhaseLength) {
    mPed.Assign(ped);
    mPhaseLength = NextPhaseLength();
}

cLookAround::cLookAround(uint16_t duration, uint32_t options, int16_t baseHeading)
    : iAITask(options), mDuration(duration), mBaseHeading(baseHeading), mFixedPhaseLength(0) {
    mPhaseLength = NextPhaseLength();
}

cLookAround::~cLookAround() {
    if (cPed* ped = Ped()) {
        ped->SetForward({static_cast<int16_t>(FixedSin(mBaseHeading)), static_cast<int16_t>(FixedCos(mBaseHeading)), 0});
    }
}

cPed* cLookAround::Ped() const { return mPed.Get<cPed>(); }

uint8_t cLookAround::NextPhaseLength() const {
    if (mFixedPhaseLength != 0) return mFixedPhaseLength;
    return static_cast<uint8_t>(kRandomPhaseBase + Random16A(kRandomPhaseSpread));
}

void cLookAround::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* out = result.record;
    if (mDuration == 0) {
        if (out != nullptr) {
            out->requestedHeading = mBaseHeading;
            out->headingActive = 1;
            out->targetFlags |= sProcessContext::kTargetFlagNear;
        }
        result.End(1);
        return;
    }

    if (out != nullptr) out->wantsToMove = 0;
    if (Ped() == nullptr && context.ped != nullptr) mPed.Assign(context.ped);
    const int32_t step = context.ped != nullptr ? 1 << context.ped->UpdateShift() : 1;
    if ((Options() & kTaskOptionPersistent) == 0) {
        // The persistent option freezes the duration, so such a sweep runs out only if it began at
        // 0. The clamp keeps the unsigned field from wrapping: 3 left with a step of 4 gives 0.
        mDuration = static_cast<uint16_t>(std::max(0, mDuration - step));
    }
    const int32_t turn = kTurnStep * step;
    int32_t offset = mOffset;
    switch (mPhase) {
        case kSweepOut: offset = std::max(offset - turn, -int32_t{kMaxOffset}); break;
        case kSweepBack: offset = std::min(offset + turn, int32_t{kMaxOffset}); break;
        default: offset = offset > 0 ? std::max(offset - turn, 0) : std::min(offset + turn, 0); break;
    }
    mOffset = static_cast<int16_t>(offset);
    // Phases end by calls counted, not by reaching the limit. With a length of 10 and a step of 1,
    // the first sweep turns on 11 calls and stops at -6006, short of -8192; the eleventh writes no
    // heading.
    if (mCount >= mPhaseLength) {
        mPhase = (mPhase + 1) % 3;
        mCount = 0;
        mPhaseLength = NextPhaseLength();
    } else {
        if (out != nullptr) {
            out->requestedHeading = static_cast<int16_t>(mBaseHeading + mOffset);
            out->headingActive = 1;
            out->NarrowSpeedBand(0, 0);
        }
        ++mCount;
    }
    result.finished = 0;
}
