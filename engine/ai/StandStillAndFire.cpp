/*
 * Checks on each step that the target may still be fought, then writes the aim target, a heading
 * towards it and a zero speed band into the control record. No shot is made here: the task keeps
 * refreshing the record and stays unfinished until one of its end conditions holds.
 */
#include "engine/ai/StandStillAndFire.h"

#include "engine/ai/AITaskPool.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint32_t kFullTurn = 0x10000;
// A ped standing on its target runs off at a sprint and nothing slower.
constexpr uint8_t kRunOffPace = 3;

}  // namespace

void cStandStillAndFire::Process(sTaskContext& context, sTaskResult& result) {
    const cEntity* entity =
        mTarget != nullptr && (mTarget->Kind() & sAITarget::kFlagEntity) != 0 ? mTarget->entity.Get<cEntity>() : nullptr;
    if (mTarget == nullptr || !mTarget->IsValid() || (entity != nullptr && !entity->IsAlive())) {
        result.End(1);
        return;
    }
    if (entity != nullptr) {
        const cEntity* driver = entity->GetDriver();
        // When the target has a ped driving it, that driver's flags decide, and a police shooter
        // tests a different bit from everyone else. A target without a ped driver skips the test.
        if (driver != nullptr && IsPedTypeId(driver->GetTypeId())) {
            const auto* victim = static_cast<const cPed*>(driver);
            const bool police = context.ped != nullptr && context.ped->GetPedType() == cPed::kPoliceType;
            const uint16_t bit = police ? cPed::kFlag2PoliceMayFightBack : cPed::kFlag2MayFightBack;
            if ((victim->PedFlags2() & bit) == 0) {
                result.End(0);
                return;
            }
        }
    }
    const sFixedVector p = mTarget->GetPosition();
    sProcessContext* out = result.record;
    if (out != nullptr) {
        out->aimTarget = mTarget;
        out->pedFlagRequest = 0;
    }
    // Only a ped stands and turns.
    if (out != nullptr && context.ped != nullptr) {
        const sFixedVector& at = context.ped->GetPosition();
        out->move = 1;
        if (p.x == at.x && p.y == at.y && p.z == at.z) {
            // No heading leads from a point to itself: any will do, drawn
            // from stream A.
            out->moveHeading = static_cast<int16_t>(Random64A(kFullTurn));
            out->NarrowSpeedBand(kRunOffPace, kRunOffPace);
        } else {
            // Heading 0 points along +y and a quarter turn, 0x4000, along +x: a target due +x of
            // the ped gives -FixedAtan2(negative, 0), which is +0x4000.
            out->moveHeading = static_cast<int16_t>(-FixedAtan2(at.x - p.x, p.y - at.y));
            out->NarrowSpeedBand(0, 0);
        }
    }
    result.finished = 0;
}

void cStandStillAndFire::Relocate() {
    // The target sits inside another task's block, so this pointer has to follow when that block
    // moves.
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
