// The photographer: how long a ped and a vehicle take over their shots,
// the camera pose, the photo flag, and the click with its guard.

#include "engine/ai/PaparazziTask.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/audio/SoundFrame.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/AnimationTaskSupport.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

constexpr uint16_t kClickSound = 127;

class cCameraCar : public cWheeledVehicle {
public:
    cCameraCar() : cWheeledVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class PaparazziTaskTest : public cAnimationTaskTest {
protected:
    // One step for a vehicle owner: the context carries the vehicle.
    sTaskResult StepVehicle(iAITask& task, cEntity* vehicle) {
        // Each step gets a new record, so the flags read after it belong to that step alone. The
        // old record is freed here, so the record pointer in a result from an earlier step must
        // not be used any more.
        mRecord = std::make_unique<sProcessContext>(3);
        sTaskContext context;
        context.vehicle = vehicle;
        context.task = &task;
        context.root = &task;
        sTaskResult result;
        result.record = mRecord.get();
        task.Process(context, result);
        return result;
    }
    // Each call of Process counts as one sound frame, and these frames run the click guard down;
    // stepping a task does not.
    static void RunSoundFrames(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) SoundManager().Process(sSoundFrame{});
    }
    static void StopScriptSounds() {
        // Removes a click already found, so that the next search can only find a new one. The
        // guard is left running, which the guard test below relies on.
        for (int32_t record : SoundManager().ScriptRecords()) SoundManager().StopScriptSound(record);
    }
};

TEST_F(PaparazziTaskTest, APedRaisesItsCameraFiveFramesAndAVehicleShootsAtOnce) {
    const struct {
        const char* name;
        bool ped;
        uint8_t shots;
        // For the ped this is five frames of raising the camera plus one per shot: 5 + 1 = 6 and 5
        // + 15 = 20. For the vehicle it is the shot count alone.
        int32_t steps;
    } cases[] = {
        {"ped, one shot", true, 1, 6},
        {"ped, fifteen shots", true, 15, 20},
        {"vehicle, one shot", false, 1, 1},
        {"vehicle, three shots", false, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFakeVoicesScope sound;
        cAnimationTestPed& ped = MakePed();
        auto* car = c.ped ? nullptr : new cCameraCar;
        cPaparazziTask task(c.ped ? static_cast<cEntity*>(&ped) : car, c.shots);
        EXPECT_EQ(task.IsForVehicle(), !c.ped);
        int32_t steps = 0;
        sTaskResult result;
        // The limit of 100 turns a task that never asks for its removal into a failed step count
        // instead of an endless loop.
        while (steps < 100 && result.remove == 0) {
            result = c.ped ? Step(task, ped) : StepVehicle(task, car);
            ++steps;
            // The photo is flagged with the first shot only.
            EXPECT_EQ(mRecord->photo, steps == c.steps - c.shots + 1 ? 1 : 0) << steps;
        }
        // The photo check in the loop counts back from this total. With 20 steps and 15 shots the
        // first shot falls in step 20 - 15 + 1 = 6, with three vehicle shots in step 1.
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.outcome, 1);
        EXPECT_EQ(task.ShotsTaken(), c.shots);
        if (c.ped) {
            // The camera pose of the ped's set holds the body, standing still.
            EXPECT_EQ(ped.UpperModel().Animation(), cPaparazziTask::kCameraPose);
            EXPECT_EQ(mRecord->standStill, 1);
            EXPECT_EQ(mRecord->noAnimation[0], 1);
        }
        if (car != nullptr) car->Delete(true);
    }
}

TEST_F(PaparazziTaskTest, AVehicleTaskWithoutItsVehicleFails) {
    cCameraCar* car = new cCameraCar;
    cPaparazziTask task(car, 1);
    // The task was built for a car, but the step's context carries none: it ends in its first
    // step, finished with outcome 0.
    const sTaskResult result = StepVehicle(task, nullptr);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(task.ShotsTaken(), 0);
    car->Delete(true);
}

TEST_F(PaparazziTaskTest, TheClickSoundsOnceEvenWithFifteenShots) {
    cFakeVoicesScope sound;
    cAnimationTestPed& ped = MakePed({Units(3), Units(4), 0});
    cPaparazziTask task(&ped, 15);
    int32_t clicks = 0;
    sTaskResult result;
    while (result.remove == 0) {
        result = Step(task, ped);
        if (FindScriptSound(kClickSound) != nullptr) {
            ++clicks;
            // Stopped as soon as it is counted, or the same click would be counted again in the
            // next step.
            StopScriptSounds();
        }
        // The guard runs out long before the last shot.
        RunSoundFrames(1);
    }
    // One sound frame runs per step and the guard lasts three, so a second request during the
    // later shots would have been heard. The single click is therefore the task's own doing, not
    // the guard's.
    EXPECT_EQ(clicks, 1);
}

TEST_F(PaparazziTaskTest, TheClickGuardHoldsBackASecondPhotographerForThreeFrames) {
    cFakeVoicesScope sound;
    cCameraCar* first = new cCameraCar;
    cCameraCar* second = new cCameraCar;
    cPaparazziTask a(first, 1);
    StepVehicle(a, first);
    ASSERT_NE(FindScriptSound(kClickSound), nullptr);
    EXPECT_EQ(SoundManager().ClickGuard(), cSoundManager::kClickGuardFrames);
    StopScriptSounds();

    // Two frames on the guard still runs; on the third it has run out.
    RunSoundFrames(2);
    // Its only shot falls in this step, while the guard has one frame left, so it stays silent.
    cPaparazziTask b(second, 1);
    StepVehicle(b, second);
    EXPECT_EQ(FindScriptSound(kClickSound), nullptr);
    RunSoundFrames(1);
    // A new task is needed because b has spent its one shot. That this one sounds after a single
    // further frame also shows that the refused click did not start the guard again.
    cPaparazziTask c(second, 1);
    StepVehicle(c, second);
    EXPECT_NE(FindScriptSound(kClickSound), nullptr);
    first->Delete(true);
    second->Delete(true);
}

}  // namespace
