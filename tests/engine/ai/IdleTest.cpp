// Idling and looking around: the idle kinds and what they play on a ped of
// the sample ped set, their durations and hold pose, and the look-around
// sweep about its base heading.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/ai/Idle.h"
#include "engine/ai/LookAround.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "tests/engine/ai/AnimationTaskSupport.h"

namespace {

// Lets a test choose how often the ped is updated.
class cIdlePed : public cAnimationTestPed {
public:
    // A shift of n means one update in 2^n frames. The refresh follows so that the wish is taken
    // up before the first step.
    void SetShift(uint8_t shift) {
        SetWantedShift(shift);
        RefreshUpdateRate();
    }
};

// Owns the peds of a test. The tests delete their tasks themselves, and as the peds stay until
// TearDown, a task can still reach its ped while being deleted.
class IdleTest : public cAnimationTaskTest {
protected:
    void TearDown() override {
        for (cPed* ped : mPeds) delete ped;
        cAnimationTaskTest::TearDown();
    }
    cAnimationTestPed& Ped(uint8_t shift = 0) {
        auto* ped = new cIdlePed;
        mPeds.push_back(ped);
        EXPECT_TRUE(ped->ChooseVariant(false));
        ped->SetAlive();
        ped->SetShift(shift);
        return *ped;
    }
    // The one-shot the idle runs now, or null.
    static const cOneShotAnimationTask* Playing(const iAITask& task) {
        // Tags are compared by address, and the cast is valid only after that check. A nested idle
        // has another tag and so counts as nothing playing.
        const iAITask* sub = task.SubTask();
        return sub != nullptr && sub->GetTypeTag() == &cOneShotAnimationTask::kTypeTag
                   ? static_cast<const cOneShotAnimationTask*>(sub)
                   : nullptr;
    }

    std::vector<cPed*> mPeds;
};

// Kinds from 15 up, and the constructors that name no kind, only stand. An idle of this sort still
// asks for the ped to stop, and with a heading it asks for that as well.
TEST_F(IdleTest, StandingOnlyIdlesPlayNothingAndStopThePed) {
    struct sCase {
        const char* name;
        // A function per case, so that each idle comes from the constructor its arguments select.
        cIdle* (*make)();
        uint32_t options;
        bool holdsHeading;
        int32_t endsAfter;  // 0: never
    };
    const sCase cases[] = {
        {"no arguments", [] { return new cIdle(); }, cIdle::kIdleOptions, false, 0},
        {"an option word", [] { return new cIdle(cIdle::sOptions{kTaskOptionsCommon}); }, kTaskOptionsCommon, false, 0},
        {"a duration", [] { return new cIdle(cIdle::sFrames{40}); }, cIdle::kIdleOptions, false, 40},
        {"a heading", [] { return new cIdle(cIdle::sHeading{-12000}); }, cIdle::kIdleOptions, true, 0},
        {"kind 15 with a heading", [] { return new cIdle(15, 0, int16_t{-12000}, false); }, cIdle::kIdleOptions,
         true, 0},
        {"a kind above 15", [] { return new cIdle(23); }, cIdle::kIdleOptions, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = Ped();
        // Taken before the first step: an unchanged number at the end shows that no animation was
        // started.
        const uint16_t upper = ped.UpperModel().Animation();
        cIdle* idle = c.make();
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->GetTypeTag()->type, 1);
        EXPECT_EQ(idle->Options(), c.options);
        const int32_t steps = StepsToEnd(*idle, ped, 300);
        // StepsToEnd gives one more than its limit of 300 when the task is still running, hence
        // 301 for an idle that never ends.
        EXPECT_EQ(steps, c.endsAfter == 0 ? 301 : c.endsAfter);
        EXPECT_EQ(idle->SubTask(), nullptr);
        EXPECT_EQ(ped.UpperModel().Animation(), upper);
        EXPECT_EQ(mRecord->wantsToMove, 0);
        EXPECT_EQ(mRecord->idle, 1);
        EXPECT_EQ(mRecord->detailRequest, 1);
        EXPECT_EQ(mRecord->moverMode, 2);
        EXPECT_EQ(mRecord->headingActive, c.holdsHeading ? 1 : 0);
        if (c.holdsHeading) {
            EXPECT_EQ(mRecord->requestedHeading, -12000);
            EXPECT_EQ(mRecord->highestSpeedIndex, 0);
        }
        delete idle;
    }
}

// Kind 4 would start an animation at once on a ped. Without one in the context it just clears the
// wish to move, and a ped told to stop idling ends it before anything plays.
TEST_F(IdleTest, AVehiclesIdleOnlyKeepsItStandingAndAStoppedPedEndsIt) {
    cIdle vehicleIdle(4);
    sProcessContext record(3);
    // Set beforehand, so that the 0 below is the idle's doing.
    record.wantsToMove = 1;
    sTaskContext context;
    sTaskResult result;
    result.record = &record;
    vehicleIdle.Process(context, result);
    EXPECT_EQ(result.remove, 0);
    EXPECT_EQ(record.wantsToMove, 0);
    EXPECT_EQ(record.idle, 0);
    EXPECT_EQ(vehicleIdle.SubTask(), nullptr);

    cAnimationTestPed& ped = Ped();
    ped.SetStopIdling(true);
    cIdle idle(4);
    const sTaskResult ended = Step(idle, ped);
    EXPECT_EQ(ended.remove, 1);
    EXPECT_EQ(ended.outcome, 1);
    EXPECT_EQ(idle.SubTask(), nullptr);
}

// The random kind with pauses: a stand pair at once, then one 5 to 9
// seconds after each ends; a ped updated every other frame waits as long
// in game time, in half the steps.
TEST_F(IdleTest, KindFourPlaysARandomIdleEveryFiveToNineSeconds) {
    for (const uint8_t shift : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(shift));
        cAnimationTestPed& ped = Ped(shift);
        // Seeded after the ped is made and alike for both rates, so both rounds start from the
        // same draws.
        SeedRandomStreams(5);
        auto* idle = new cIdle(cIdle::kRandomWithPauses);
        std::vector<int32_t> starts;
        std::vector<int32_t> ends;
        const iAITask* playing = nullptr;
        // Half the steps at shift 1, which covers the same 4000 frames of game time.
        for (int32_t step = 1; step <= 4000 >> shift; ++step) {
            ASSERT_EQ(Step(*idle, ped).remove, 0);
            const cOneShotAnimationTask* now = Playing(*idle);
            // The last play is forgotten during a pause, so a new one is noticed even if it takes
            // the same address.
            if (now != nullptr && now != playing) {
                starts.push_back(step);
                const bool standPair = (now->AnimA() == 168 && now->AnimB() == 169) ||
                                       (now->AnimA() == 170 && now->AnimB() == 171) ||
                                       (now->AnimA() == 172 && now->AnimB() == 173);
                EXPECT_TRUE(standPair) << now->AnimA() << "," << now->AnimB();
            }
            if (now == nullptr && playing != nullptr) ends.push_back(step);
            playing = now;
        }
        ASSERT_GE(starts.size(), 10u);
        EXPECT_EQ(starts[0], 1);
        for (size_t i = 1; i < starts.size() && i - 1 < ends.size(); ++i) {
            // Counts the step that ended one play and the step that began the next, then turns
            // steps into frames. At shift 1 an end at step 70 and a start at 144 make 75 steps, or
            // 150 frames: just five seconds at 30 a second.
            const int32_t pause = (starts[i] - ends[i - 1] + 1) << shift;
            EXPECT_GE(pause, 5 * 30) << i;
            EXPECT_LE(pause, 9 * 30) << i;
        }
        iAITask::DeleteChain(idle);
    }
}

// Without a duration the idle ends with its single play. With one it starts the animation again
// after each end, and the time stops it in the middle of a play.
TEST_F(IdleTest, AOneShotKindEndsWithItsAnimationOrRepeatsItUntilItsTimeIsUp) {
    struct sCase {
        uint32_t kind;
        uint32_t duration;
        int32_t upper;
        int32_t lower;
        bool sitting;
    };
    const sCase cases[] = {
        {0, 0, 172, 173, false}, {1, 0, 170, 171, false}, {2, 0, 168, 169, false}, {5, 0, 266, 274, false},
        {6, 0, 267, 274, false}, {8, 0, 192, 193, true},  {9, 0, 268, 193, true},  {10, 0, 269, 193, true},
        {12, 0, 268, 274, false}, {13, 0, 269, 274, false}, {0, 150, 172, 173, false}, {9, 150, 268, 193, true},
    };
    // The sample idles take about 64 steps a play, so 150 steps see three.
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", duration " << c.duration);
        EXPECT_TRUE(cIdle::IsOneShotKind(c.kind));
        cAnimationTestPed& ped = Ped();
        auto* idle = new cIdle(c.kind, c.duration, false);
        int32_t plays = 0;
        int32_t step = 0;
        sTaskResult result;
        // The limit lies above the longest duration, so reaching it means that the idle did not
        // end.
        while (step < 200) {
            ++step;
            result = Step(*idle, ped);
            // Left before looking for the animation, as an idle that has ended need not have one.
            if (result.remove) break;
            auto* now = const_cast<cOneShotAnimationTask*>(Playing(*idle));
            ASSERT_NE(now, nullptr) << "each end starts the next play at once";
            // A new play may take the block of the one before: each seen
            // play is marked (mirrored) so that a fresh one shows.
            if (!now->IsMirrored()) {
                ++plays;
                EXPECT_EQ(now->AnimA(), c.upper);
                EXPECT_EQ(now->AnimB(), c.lower);
                // A result of its own, so that the one read after the loop stays the last step's.
                sTaskResult mark;
                now->SetMirrored(mark);
            }
        }
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.outcome, 1);
        if (c.duration != 0) {
            // Ends on the very step: two plays take about 128 steps, and the third is cut off at
            // 150.
            EXPECT_EQ(step, static_cast<int32_t>(c.duration));
            EXPECT_GT(plays, 2);
        } else {
            EXPECT_EQ(plays, 1);
            EXPECT_LT(step, 200);
        }
        // A sitting ped is left in the sitting pose.
        EXPECT_EQ(mRecord->poseOverride[0], c.sitting ? 1 : 0);
        EXPECT_EQ(mRecord->poseOverride[1], c.sitting ? 1 : 0);
        if (c.sitting) {
            // Animations 192 and 193 are kind 8's pair. Kinds 9 and 10 play 268 or 269 on the
            // upper body and must come back to 192 at their end.
            EXPECT_EQ(ped.UpperModel().Animation(), 192);
            EXPECT_EQ(ped.LowerModel().Animation(), 193);
        }
        iAITask::DeleteChain(idle);
    }
}

// Kinds 3 and 7 start an animation themselves, while 11 and 14 run another idle below them, which
// in turn has its own kind and duration.
TEST_F(IdleTest, TheRandomKindsDrawTheirPairsAndNestedIdles) {
    // Kind 3: the draw picks kind 2, 1 or 0's pair; kind 7 mirrors.
    for (int32_t draw = 0; draw < 3; ++draw) {
        cAnimationTestPed& ped = Ped();
        SeedRandomStreams(static_cast<uint32_t>(draw + 10));
        // The test makes the idle's draw itself, then seeds again so the idle gets the same
        // number. A draw of 0 gives 172, kind 0's pair; 1 gives 170 and 2 gives 168. An additional
        // draw made earlier in the idle would break this.
        const int32_t expected = 172 - 2 * static_cast<int32_t>(Random16A(3));
        SeedRandomStreams(static_cast<uint32_t>(draw + 10));
        cIdle idle(3);
        Step(idle, ped);
        ASSERT_NE(Playing(idle), nullptr);
        EXPECT_EQ(Playing(idle)->AnimA(), expected);
        EXPECT_EQ(Playing(idle)->AnimB(), expected + 1);
    }
    {
        cAnimationTestPed& ped = Ped();
        cIdle idle(7);
        Step(idle, ped);
        const cOneShotAnimationTask* mirrored = Playing(idle);
        ASSERT_NE(mirrored, nullptr);
        EXPECT_TRUE(mirrored->AnimA() == 266 || mirrored->AnimA() == 267);
        EXPECT_EQ(mirrored->AnimB(), 274);
        EXPECT_TRUE(mirrored->IsMirrored());
        // The mirroring has to reach the record for both halves of the body, not just the
        // animation task.
        EXPECT_EQ(mRecord->mirror[0], 1);
        EXPECT_EQ(mRecord->mirror[1], 1);
    }
    // Kinds 11 and 14 nest a timed idle of a sitting or a one-shot kind.
    struct sNested {
        uint32_t kind;
        uint32_t nestedA;
        uint32_t shortestA;
        uint32_t longestA;
        uint32_t nestedB;
        uint32_t nestedC;
        uint32_t shortest;
        uint32_t longest;
        bool holdPose;
    };
    // Kind 11 runs kind 8 for 40 to 89 frames, or 9 or 10 for 150 to 249. Kind 14 runs 12 or 13,
    // with the longer range for both.
    for (const sNested n : {sNested{11, 8, 40, 89, 9, 10, 150, 249, true},
                            sNested{14, 0, 0, 0, 12, 13, 150, 249, false}}) {
        SCOPED_TRACE(n.kind);
        // Many seeds, so that the ranges are tried with many draws and not with a single lucky
        // one.
        for (uint32_t seed = 0; seed < 40; ++seed) {
            cAnimationTestPed& ped = Ped();
            SeedRandomStreams(seed);
            cIdle idle(n.kind);
            Step(idle, ped);
            const iAITask* sub = idle.SubTask();
            ASSERT_NE(sub, nullptr);
            ASSERT_EQ(sub->GetTypeTag(), &cIdle::kTypeTag);
            const auto* nested = static_cast<const cIdle*>(sub);
            const bool first = nested->Kind() == n.nestedA;
            EXPECT_TRUE(first || nested->Kind() == n.nestedB || nested->Kind() == n.nestedC) << nested->Kind();
            const uint32_t duration = nested->Duration();
            EXPECT_GE(duration, first ? n.shortestA : n.shortest);
            EXPECT_LE(duration, first ? n.longestA : n.longest);
            EXPECT_FALSE(nested->HoldsHeading());
            // The outer idle is a local, so the nested one is deleted by hand before the next
            // seed.
            idle.DeleteSubTasks();
        }
    }
}

// On land kind 0 plays at once and ends with its animation. In water it neither starts one nor
// ends, but waits.
TEST_F(IdleTest, APedInWaterStartsNoIdleAnimation) {
    cAnimationTestPed& ped = Ped();
    ped.SetInWater(true);
    cIdle idle(0);
    for (int32_t step = 0; step < 10; ++step) EXPECT_EQ(Step(idle, ped).remove, 0);
    EXPECT_EQ(idle.SubTask(), nullptr);
}

TEST_F(IdleTest, LookingAroundSweepsWithinAnEighthTurnOfItsBaseAndEndsFacingIt) {
    for (const uint8_t fixed : {uint8_t{0}, uint8_t{25}}) {
        SCOPED_TRACE(static_cast<int>(fixed));
        cAnimationTestPed& ped = Ped();
        // Close to the 16-bit limit of 32767, so the sweep crosses the wrap.
        ped.SetHeading(30000);
        // Read back rather than assumed, because setting a heading may land a few units off.
        const auto base = static_cast<int16_t>(ped.GetHeading());
        auto* look = new cLookAround(&ped, 240, kTaskOptionsCommon, fixed);
        EXPECT_EQ(look->BaseHeading(), base);
        int32_t widest = 0;
        int32_t steps = 0;
        sTaskResult result;
        do {
            result = Step(*look, ped);
            ++steps;
            if (result.remove == 0 && mRecord->headingActive != 0) {
                // The cast undoes the wrap. A request 5000 past 30000 is stored as -30536; the
                // difference of -60536 becomes 5000 again in 16 bits.
                const int32_t offset = static_cast<int16_t>(mRecord->requestedHeading - base);
                widest = std::max(widest, std::abs(offset));
                EXPECT_EQ(mRecord->highestSpeedIndex, 0);
            }
        } while (result.remove == 0 && steps < 1000);
        // 240 steps of looking, then one more that asks for the base heading and ends.
        EXPECT_EQ(steps, 241);
        // Equal, not just below: the sweep has to reach its limit and never pass it.
        EXPECT_EQ(widest, cLookAround::kMaxOffset);
        EXPECT_EQ(result.outcome, 1);
        EXPECT_EQ(mRecord->requestedHeading, base);
        EXPECT_EQ(mRecord->headingActive, 1);
        EXPECT_NE(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0);
        // Deleted, it turns the ped back to the base.
        ped.SetHeading(base + 5000);
        iAITask::DeleteChain(look);
        // The ped was turned 5000 away just before, so being within 2 of the base shows that the
        // deletion turned it back.
        EXPECT_LE(std::abs(static_cast<int16_t>(ped.GetHeading() - base)), 2);
    }
}

// With the persistent option the duration is kept but does not end the task: 3000 steps are a
// hundred times its 30.
TEST_F(IdleTest, APersistentLookAroundNeverEndsAndOneWithoutAPedTakesTheContexts) {
    cAnimationTestPed& ped = Ped();
    // Made with a base heading and no ped; the ped is taken from the context when the task is
    // stepped.
    auto* look = new cLookAround(uint16_t{30}, kTaskOptionsCommon | kTaskOptionPersistent, int16_t{-20000});
    EXPECT_EQ(look->Ped(), nullptr);
    for (int32_t step = 0; step < 3000; ++step) ASSERT_EQ(Step(*look, ped).remove, 0);
    EXPECT_EQ(look->Duration(), 30);
    EXPECT_EQ(look->Ped(), &ped);
    iAITask::DeleteChain(look);
    // Adding 20000 measures the distance from the base of -20000, which the ped faces once the
    // task is deleted.
    EXPECT_LE(std::abs(static_cast<int16_t>(ped.GetHeading() + 20000)), 2);
}

}  // namespace
