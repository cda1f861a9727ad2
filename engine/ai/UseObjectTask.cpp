/*
 * Keeps a ped standing still while a use animation runs, then ends or goes on idling, depending on
 * the mode. Process first writes the standstill into the frame's record, then counts the time
 * down, runs the sub-task and starts the next one. mPhase carries the progress from step to step.
 */
#include "engine/ai/UseObjectTask.h"

#include "engine/ai/Idle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

cUseObjectTask::cUseObjectTask(int32_t firstAnimation, int32_t secondAnimation, uint8_t mode, uint32_t duration)
    : iAITask(kUseOptions),
      mFirstAnimation(firstAnimation),
      mSecondAnimation(secondAnimation),
      mDuration(duration),
      mMode(mode) {}

void cUseObjectTask::Process(sTaskContext& context, sTaskResult& result) {
    if (sProcessContext* out = result.record) {
        if (mHoldHeading != 0) {
            out->requestedHeading = mHeading;
            out->headingActive = 1;
        }
        out->NarrowSpeedBand(0, 0);
        out->wantsToMove = 0;
        // The flag by which the ped's update lets its extra model show.
        out->topFigureAllowed = 1;
    }

    // Time is counted in frames though a step may cover several: with a shift of 2 a step takes 4,
    // so 10 falls to 6, then 2, and the third step ends the task. Ending when the step reaches the
    // rest keeps the unsigned value from wrapping.
    if (mDuration != 0) {
        const uint32_t step = context.ped != nullptr ? 1u << context.ped->UpdateShift() : 1u;
        if (step >= mDuration) {
            mDuration = 0;
            result.End(1);
            return;
        }
        mDuration -= step;
    }

    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        const bool finished = result.finished != 0;
        const bool succeeded = result.outcome == 1;
        FinishSubTaskStep(context, result);
        if (finished) {
            if (!succeeded || mMode == kModePlayOnce) {
                result.End(1);
                return;
            }
            if (mMode == kModePlayThenIdle || mMode == kModePlayThenIdleToo) mPhase = kPhaseIdle;
        }
    }

    // Also reached in the step that finished the animation, so idling can follow without a frame
    // in between.
    if (SubTask() == nullptr) {
        if (mPhase == kPhaseIdle) {
            auto* idle = new cIdle(cIdle::kRandomWithPauses);
            if (idle != nullptr) SetSubTask(context, idle);
        } else if (mPhase == kPhaseNotStarted && PlaysAnimation(mMode)) {
            auto* animation = new cOneShotAnimationTask(mFirstAnimation, mSecondAnimation, false);
            if (animation != nullptr) {
                SetSubTask(context, animation);
                mPhase = kPhaseAnimation;
            }
        }
    }
    result.finished = 0;
}
