#include "engine/ai/Animation.h"

#include "engine/peds/Ped.h"

namespace {

// The kind of the lying pose.
constexpr uint16_t kLyingKind = 25;

}  // namespace

cAnimation::cAnimation(uint16_t kind, cPed* ped, int16_t heading, uint8_t priority)
    : tTaggedTask(kTaskOptionsCommon), mHeading(heading), mPriority(priority), mKind(kind) {
    mPed.Assign(ped);
}

cAnimation::cAnimation(cPed* ped, uint8_t frames) : tTaggedTask(kTaskOptionsCommon), mFrames(frames), mKind(kLyingKind) {
    mPed.Assign(ped);
}

cPed* cAnimation::Ped() const { return mPed.Get<cPed>(); }
