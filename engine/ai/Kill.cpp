#include "engine/ai/Kill.h"

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/TargetHarness.h"
#include "engine/core/Entity.h"

namespace {

// No reposition on bumps (bit 22) and no detours (bit 23).
constexpr uint32_t kWalkAimingOptions = 0xC00000;
// The walk hurries as well.
constexpr uint32_t kWalkOptions = 0x20C0041B;

}  // namespace

cKill::cKill(const sAITarget& target, uint32_t options, const sAITarget& walkTarget)
    : tTaggedTask(options | kWalkAimingOptions), mTarget(target), mGiveUpOutOfRange(0) {
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    harness->Target() = walkTarget;
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), options | kWalkOptions);
    if (walk == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(walk);
    sTaskContext context;
    context.task = this;
    SetSubTask(context, harness);
}

bool cKill::IsTargeting(const cEntity& entity) const { return mTarget.entity.Get<cEntity>() == &entity; }
