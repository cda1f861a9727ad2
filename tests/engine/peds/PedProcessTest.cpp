// The ped's processed frame: the speed index, the shot decision over firing
// periods, removal by the dead timer and by distance from the player, the
// control step's walk, aim and seat, the vehicle hooks, the swimming and
// loot effects, the danger and sighting notices, the top figure and the
// held object.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/ai/AITaskPool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Fire.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/WaterEmitters.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr int32_t kPistol = 5;
constexpr int32_t kMainGroup = 1;

// A fire put out is killed, or its lifetime is run down to 0 for its next
// update to end it.
bool IsPutOut(const cFire& fire) { return !fire.IsAlive() || fire.GetLifetime() == 0; }

// A ped whose drawing does nothing, so a test can run its frames without a renderer. It starts as
// the constructor leaves it; fixtures that need a living ped call SetAlive themselves.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// The fixture owns mPed and deletes it in TearDown. A test that lets the world delete the ped must
// set mPed to null first, since deleting null does nothing while deleting the ped twice would
// corrupt the heap.
class PedProcessTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The task pool is set up before the ped is made, so the ped never exists without it.
        // Fixtures built on this one call this SetUp first and then adjust the ped.
        AITaskPool().Init();
        mPed = new cTestPed;
    }
    void TearDown() override {
        delete mPed;
        cEntityWorldTest::TearDown();
    }

    // One frame of the weapons as the ped's every-frame step runs them.
    bool ShotFrame() {
        // The inventory's own update comes first, so cool-downs and reloads move on by one frame
        // before the ped decides. A test that wants the ped's counter alone calls ShotDecision
        // directly and leaves out this step.
        mPed->GetWeaponInventory().Update(*mPed, mPed->GetWeaponControl());
        return mPed->ShotDecision(mPed->GetWeaponControl(), kMainGroup);
    }
    // The weapon in hand is ready again at once, as if its cool-down or
    // reload were over, so that only the ped's firing period decides.
    void ReadyWeapon() {
        cWeaponInventory& weapons = mPed->GetWeaponInventory();
        // The main group must hold a weapon, because the pointer is used without a check. A ped
        // that was given nothing still passes here, as the melee test shows with the bare fist.
        cWeapon& weapon = *weapons.GetGroupWeapon(kMainGroup);
        weapon.MakeReady();
        weapon.SetState(cWeapon::kStateReady);
        weapons.ClearWeaponEvents();
    }
    // Unlike ShotFrame this skips the inventory's update and forces the weapon ready instead. Each
    // call therefore stands for a frame in which the weapon holds nothing back, and a refusal
    // comes from the ped's firing period or trigger.
    bool ReadyShotFrame() {
        ReadyWeapon();
        return mPed->ShotDecision(mPed->GetWeaponControl(), kMainGroup);
    }
    // An ASSERT in a helper leaves only the helper, not the test that called it. Called from
    // SetUp, its failure also keeps the test body from running; called from a test body, the test
    // goes on after it.
    void ArmWithPistol() {
        ASSERT_EQ(mPed->GiveWeapon(kPistol, 999, false), 1);
        mPed->GetWeaponInventory().SelectWeapon(kPistol);
        ASSERT_EQ(mPed->GetWeaponInventory().GetCurrentWeaponType(), kPistol);
    }
    int32_t Ammo() const { return mPed->GetWeaponInventory().GetAmmoInSlot(mPed->GetWeaponInventory().CurrentMainSlot()); }

    cTestPed* mPed = nullptr;
};

// --- speed index ---

TEST_F(PedProcessTest, ANonPlayerStartingToSprintStepsUpToThree) {
    sProcessContext context(3);
    context.move = 1;
    // Each row makes some more calls and then checks the index, so the rows add up: after 1, 2, 9,
    // 10, 17, 18 and 38 calls. The index thus rises on calls 2, 10 and 18, one step per eight
    // calls after the first rise, and then stays at 3.
    const struct {
        int32_t calls;
        uint8_t index;
    } steps[] = {{1, 0}, {1, 1}, {7, 1}, {1, 2}, {7, 2}, {1, 3}, {20, 3}};
    int32_t call = 0;
    for (const auto& step : steps) {
        for (int32_t i = 0; i < step.calls; ++i) mPed->UpdateSpeedIndex(context);
        call += step.calls;
        EXPECT_EQ(mPed->GetSpeedIndex(), step.index) << "after call " << call;
    }
}

TEST_F(PedProcessTest, ASharpTurnWhileSpeedingUpStopsAtOnce) {
    sProcessContext context(3);
    context.move = 1;
    // Ten calls are the fewest that bring a standing ped to index 2, so the sharp turn below hits
    // it just after a step up.
    for (int32_t i = 0; i < 10; ++i) mPed->UpdateSpeedIndex(context);
    ASSERT_EQ(mPed->GetSpeedIndex(), 2);
    // Half a turn off lies beyond even the moving ped's allowance.
    context.headingActive = 1;
    // Headings are 16-bit angles with 0x10000 to a full turn, so 0x8000 is half a turn. The sum is
    // made in int and the cast wraps it back into range, which keeps the request valid whatever
    // the ped's heading is.
    context.requestedHeading = static_cast<int16_t>(mPed->GetHeading() + 0x8000);
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 0);
    EXPECT_EQ(mPed->GetSpeedStepCounter(), 0);
    // A small correction keeps it going.
    context.requestedHeading = static_cast<int16_t>(mPed->GetHeading() + 1000);
    // The stop also set the step counter to 0, so the ped starts over as from a stand: index 1
    // comes on the second call, not after the remainder of an earlier step.
    for (int32_t i = 0; i < 2; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
}

TEST_F(PedProcessTest, StopIdleAndTheSpeedBand) {
    sProcessContext context(3);
    context.move = 1;
    for (int32_t i = 0; i < 10; ++i) mPed->UpdateSpeedIndex(context);
    ASSERT_EQ(mPed->GetSpeedIndex(), 2);
    // An idle ped slows: the first call marks it, then one step per four.
    context.move = 0;
    mPed->UpdateSpeedIndex(context);
    EXPECT_TRUE(mPed->PedFlags() & (1ull << 25));
    EXPECT_EQ(mPed->GetSpeedIndex(), 2);
    // With the marking call these make four calls in all, and on the fourth the index falls from 2
    // to 1. Slowing is thus quicker than speeding up, which takes eight calls a step.
    for (int32_t i = 0; i < 3; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
    // A stop does not wait for the four-call step: one call takes the index to 0 and clears the
    // idle mark in bit 25.
    context.stop = 1;
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 0);
    EXPECT_FALSE(mPed->PedFlags() & (1ull << 25));
    // The band's floor holds a standing ped at its lowest index.
    context.stop = 0;
    context.lowestSpeedIndex = 2;
    // A single call lifts the ped from 0 to 2, although it is not asked to move. The band is
    // applied to the result at once and not approached step by step.
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 2);
    context.lowestSpeedIndex = 0;
    context.highestSpeedIndex = 1;
    context.move = 1;
    // Thirty calls would be enough to reach 3, which takes 18 from a stand. The ceiling brings the
    // ped down from 2 to 1 and keeps it there while it still asks to move.
    for (int32_t i = 0; i < 30; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
}

TEST_F(PedProcessTest, FatigueTiresAMovingPedAndRestWearsItOff) {
    sProcessContext context(3);
    context.move = 1;
    // The timer rises by one per call and reaches 450 without tiring the ped. The next call finds
    // it full, sets the flag and leaves the timer at 450, so the flag comes on call 451.
    for (int32_t i = 0; i < 450; ++i) mPed->UpdateFatigue(context);
    EXPECT_EQ(mPed->GetFatigueTimer(), 450u);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagTired);
    mPed->UpdateFatigue(context);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagTired);
    EXPECT_EQ(mPed->GetFatigueTimer(), 450u);
    // At rest the timer falls by 450 / (30 x 10) a call, then the ped rests.
    context.move = 0;
    // The step of 450 / 300 is a whole-number division and gives 1, not 1.5. That is why it takes
    // 450 calls to reach 0; at 1.5 a call the timer would be empty after 300 and the ped would no
    // longer be tired here. The flag goes one call after the timer is empty.
    for (int32_t i = 0; i < 450; ++i) mPed->UpdateFatigue(context);
    EXPECT_EQ(mPed->GetFatigueTimer(), 0u);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagTired);
    mPed->UpdateFatigue(context);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagTired);
}

// --- shot decision ---

TEST_F(PedProcessTest, TheRollDecidesABlankPeriodByHitChance) {
    ArmWithPistol();
    // With a period of one frame each ready call starts a new period and so makes a new roll. A
    // longer period would spread one decision over several calls and the seeds would no longer
    // match the rolls.
    mPed->SetFireDelay(1);
    mPed->GetWeaponControl().SetTrigger(true);
    for (const uint8_t chance : {uint8_t{100}, uint8_t{0}, uint8_t{40}}) {
        mPed->SetHitChance(chance);
        int32_t real = 0;
        for (uint32_t seed = 0; seed < 300; ++seed) {
            // The same seed is set twice: the first draw tells the test the number, the second run
            // gives that number to the decision. This holds as long as the hit roll is the
            // decision's first draw from this stream; another draw placed before it would shift
            // the numbers.
            SeedRandomStreams(seed);
            const uint16_t roll = Random16A(100);
            SeedRandomStreams(seed);
            ASSERT_TRUE(ReadyShotFrame()) << seed;
            const bool blank = mPed->GetWeaponControl().blank != 0;
            // The comparison is strict, so a roll equal to the chance is still a real shot: at a
            // chance of 40 the roll 40 hits and 41 is blank. At 100 no roll lies above the chance,
            // which makes all 300 shots real.
            EXPECT_EQ(blank, roll > chance) << "chance " << int{chance} << " roll " << roll;
            real += blank ? 0 : 1;
        }
        if (chance == 100) {
            EXPECT_EQ(real, 300);
        } else if (chance == 0) {
            // Only the roll 0 is real.
            EXPECT_GT(real, 0);
            // About one roll in a hundred is 0, so some 3 of the 300 seeds should be real. The
            // limit of 12 leaves room for chance yet would catch a rule that also let small rolls
            // through.
            EXPECT_LT(real, 12);
        }
    }
}

TEST_F(PedProcessTest, AMeleePedRollsEveryFrameAndIsRealUpToThirty) {
    // The fist, as a non-player: every frame with the trigger held rolls.
    mPed->SetFireDelay(5);
    // At this chance a pistol is real for the roll 0 alone. The fist is still real for rolls up to
    // 30, so the chance of 0 does not make a brawler harmless.
    mPed->SetHitChance(0);
    mPed->GetWeaponControl().SetTrigger(true);
    int32_t real = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedRandomStreams(seed);
        const uint16_t roll = Random16A(100);
        SeedRandomStreams(seed);
        ASSERT_TRUE(ReadyShotFrame());
        EXPECT_EQ(mPed->GetWeaponControl().blank != 0, roll > 30) << roll;
        // The delay of 5 set above leaves no trace: the counter stays at 0, so no period is
        // running and the next frame can roll again.
        EXPECT_EQ(mPed->GetFireDelayCounter(), 0);
        real += mPed->GetWeaponControl().blank == 0 ? 1 : 0;
    }
    // Rolls 0 to 30 are 31 in about a hundred, or some 93 real blows in 300. The bounds lie well
    // to both sides of that.
    EXPECT_GT(real, 60);
    EXPECT_LT(real, 130);
}

TEST_F(PedProcessTest, FireDelayZeroNeverUsesTheWeaponAndOneNeverReloads) {
    ArmWithPistol();
    mPed->SetHitChance(100);
    mPed->GetWeaponControl().SetTrigger(true);
    mPed->SetFireDelay(0);
    for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(ReadyShotFrame());
    // A refused decision must not cost a round. The next block relies on this too, as it counts
    // down from the same 999.
    EXPECT_EQ(Ammo(), 999);

    mPed->SetFireDelay(1);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(ReadyShotFrame()) << i;
        EXPECT_FALSE(mPed->GetWeaponInventory().IsReloading(kMainGroup));
    }
    // Ten shots at one round each take 999 to 989. A blank would not show here, since the hit
    // chance of 100 rules it out.
    EXPECT_EQ(Ammo(), 989);
}

TEST_F(PedProcessTest, ALongerPeriodStartsWithAReloadAndAReleaseRunsItDown) {
    ArmWithPistol();
    mPed->SetHitChance(100);
    mPed->SetFireDelay(6);
    sWeaponControl& control = mPed->GetWeaponControl();
    control.SetTrigger(true);
    ASSERT_TRUE(ShotFrame());
    // The first frame both shoots and opens the period: the counter is set to the full delay of 6
    // and the weapon goes into its reload. The reload then covers the pause between shots.
    EXPECT_EQ(mPed->GetFireDelayCounter(), 6);
    ASSERT_TRUE(mPed->GetWeaponInventory().IsReloading(kMainGroup));
    // While the pistol reloads its counter stands still.
    EXPECT_TRUE(mPed->ShotDecision(control, kMainGroup));
    // ShotDecision was called without the inventory's update, so the reload has not moved on. The
    // decision still says yes while the trigger is held, but the period does not shorten.
    EXPECT_EQ(mPed->GetFireDelayCounter(), 6);
    // Released mid-period: one frame a step while reloading, then two.
    control.SetTrigger(false);
    EXPECT_FALSE(mPed->ShotDecision(control, kMainGroup));
    EXPECT_EQ(mPed->GetFireDelayCounter(), 5);
    // The reload over, two steps a frame.
    for (const uint8_t counter : {uint8_t{3}, uint8_t{1}, uint8_t{0}}) {
        // From 5 the counter goes to 3, then 1, then 0. The last step of two stops at 0 instead of
        // going to -1, so an odd count ends cleanly.
        EXPECT_FALSE(ReadyShotFrame());
        EXPECT_EQ(mPed->GetFireDelayCounter(), counter);
    }
}

// --- removal ---

class PedRemovalTest : public PedProcessTest {
protected:
    // The ped stands at x 0 and the player on the same y, so the x given to Place is the whole
    // distance between them.
    void SetUp() override {
        PedProcessTest::SetUp();
        mPed->SetAlive();
        mPed->SetPosition({0, Units(1.0), 0});
    }
    // The player stands x away (the ped keeps to the loaded sector).
    static void Place(int32_t x) { PlacePlayer(0, {x, Units(1.0), 0}); }
    // The ped's frame and the world's deferred deletion.
    bool ProcessRemoves() {
        mPed->Process();
        // The ped's frame only marks it as dying; the memory goes in the deferred deletion below.
        // Asking IsDying between the two steps is valid for that reason, and asking it afterwards
        // would read freed memory.
        if (!mPed->IsDying()) return false;
        ProcessLists().RunDeferredDeletes();
        // The world has deleted the ped by now. Clearing the pointer keeps TearDown from deleting
        // it again, and a test must not touch mPed after this returns true.
        mPed = nullptr;
        return true;
    }
};

TEST_F(PedRemovalTest, APedOutOfViewIsRemovedFromEightyFiveUnits) {
    // The limit belongs to the removal: one fixed-point step short of 85.0 the ped stays, at
    // exactly 85.0 it goes.
    Place(Units(85.0) - 1);
    EXPECT_FALSE(ProcessRemoves());
    Place(Units(85.0));
    EXPECT_TRUE(ProcessRemoves());
}

TEST_F(PedRemovalTest, APinnedDeadPedStaysAndPostsOutOfRangeWhileFar) {
    cRecordingHandler handler;
    ASSERT_TRUE(SubscribeEvent(mPed->GetOrCreateListener().PedEvent(kPedEventOutOfRange), handler.Handle(19)));
    // The script reference is what keeps the ped: 100.0 units is beyond the 85.0 at which a ped
    // out of view is removed, and a dead ped would go by its timer as well. Both removals have to
    // respect it.
    mPed->AddScriptRef();
    mPed->SetHealth(0);
    Place(Units(100.0));
    // 700 frames are more than the dead timer's 600, so a timer that ran on would have ended
    // within the loop. The events are dispatched each frame, so the handler's count shows one
    // notice for each frame and not one for the whole time away.
    for (int32_t frame = 0; frame < 700; ++frame) {
        ASSERT_FALSE(ProcessRemoves()) << frame;
        DispatchEvents();
        ASSERT_EQ(handler.calls.size(), static_cast<size_t>(frame + 1)) << frame;
    }
    // The timer still holds its full 600: it does not run down while a script holds the ped.
    EXPECT_EQ(mPed->GetDeadTimer(), 600);
    // Near again: nothing is posted.
    Place(Units(10.0));
    mPed->Process();
    DispatchEvents();
    EXPECT_EQ(handler.calls.size(), 700u);
    // The reference is given back before TearDown deletes the ped, so that each AddScriptRef has
    // its release.
    mPed->ReleaseScriptRef();
}

TEST_F(PedRemovalTest, ABodyKilledMidFallStaysUntilTheFallEnds) {
    Place(Units(10.0));
    mPed->SetHealth(0);
    // The first number is what holds the body. The test shows 5 and 2 keeping it in the world and
    // 1 letting it go. The player is only 10.0 away, so distance plays no part.
    mPed->SetSpriteFrames(5, 0);
    // 599 frames take the timer from 600 to 1. The next frame would remove the body if the fall
    // did not hold the timer at 1.
    for (int32_t frame = 1; frame < 600; ++frame) ASSERT_FALSE(ProcessRemoves()) << frame;
    EXPECT_EQ(mPed->GetDeadTimer(), 1);
    // Still falling: held one frame at a time.
    for (int32_t frame = 0; frame < 5; ++frame) {
        ASSERT_FALSE(ProcessRemoves());
        EXPECT_EQ(mPed->GetDeadTimer(), 1);
    }
    mPed->SetSpriteFrames(2, 0);
    ASSERT_FALSE(ProcessRemoves());
    mPed->SetSpriteFrames(1, 0);
    EXPECT_TRUE(ProcessRemoves());
}

// --- the task context applied ---

class cContextPed : public cPed {
public:
    cContextPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // This stands in for the ped's tasks and runs inside Process, which then applies what the
    // context says. The names differ on the two sides: ownsVisibility goes to pedFlagRequest and
    // visible to pedFlagCompanion. Bullet-proofing and the hold frame are asked for on every
    // frame, so they come back with the next Process.
    void ProcessTasks(sProcessContext& context) override {
        context.pedFlagRequest = ownsVisibility;
        context.ownsCollision = ownsCollision;
        context.pedFlagCompanion = visible;
        context.moving = moving;
        context.action = action;
        context.bulletProof = 1;
        context.holdFrame[0] = 7;
    }
    uint8_t ownsVisibility = 0;
    uint8_t ownsCollision = 0;
    uint8_t visible = 0;
    uint8_t moving = 0;
    // An action animation (the dive's) holds the ped.
    uint8_t action = 0;
};

TEST_F(PedProcessTest, TheTasksHoldVisibilityAndCollisionAndHandThemBack) {
    auto* ped = new cContextPed;
    ped->SetAlive();
    ped->SetPosition({0, Units(1.0), 0});
    // The flags are kept from before the tasks take over, since handing collision back must
    // restore exactly these and not some default.
    const uint16_t flags = ped->CollisionFlags();
    ASSERT_TRUE(ped->IsCollidable());
    ped->ownsVisibility = 1;
    ped->ownsCollision = 1;
    ped->Process();
    // While the tasks own collision the low twelve bits are replaced by 0xF00 and the higher ones
    // stay. Flags of 0x1234 would become 0x1000 | 0xF00 = 0x1F00.
    EXPECT_EQ(ped->CollisionFlags(), (flags & ~0xFFF) | 0xF00);
    EXPECT_FALSE(ped->IsCollidable());
    EXPECT_EQ(ped->GetBulletProof(), 1);
    EXPECT_EQ(ped->GetHoldFrames()[0], 7);
    // A visibility request meanwhile is only kept.
    ped->SetCollidable(false);
    ped->ownsCollision = 0;
    ped->visible = 1;
    ped->Process();
    EXPECT_EQ(ped->CollisionFlags(), flags);
    EXPECT_TRUE(ped->IsCollidable());
    // Handed back: the kept request (hidden) holds.
    ped->ownsVisibility = 0;
    ped->Process();
    EXPECT_FALSE(ped->IsCollidable());
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagVisibilityHeld);
    // A reset ends what the tasks last asked, the bullet-proofing too.
    ped->ownsCollision = 1;
    ped->Process();
    ASSERT_EQ(ped->GetBulletProof(), 1);
    ped->Reset();
    // This is read before another Process, because this ped's tasks would ask for bullet-proofing
    // again and hide what Reset did.
    EXPECT_EQ(ped->GetBulletProof(), 0);
    delete ped;
}

TEST_F(PedProcessTest, StartingToMovePostsMoveFinishedOnTheRisingEdgeOnly) {
    auto* ped = new cContextPed;
    ped->SetAlive();
    ped->SetPosition({0, Units(1.0), 0});
    cRecordingHandler handler;
    ASSERT_TRUE(ped->SubscribeMoveFinished(handler.Handle(16)));
    // In the run 0, 1, 1, 0, 1 the value rises twice, on the second and the fifth frame. The third
    // frame moves on without a new edge and posts nothing, which gives two calls.
    for (const uint8_t moving : {0, 1, 1, 0, 1}) {
        ped->moving = moving;
        ped->Process();
        DispatchEvents();
    }
    EXPECT_EQ(handler.calls.size(), 2u);
    delete ped;
}

// One frame of a ped in the air or on the ground: what the movement step
// leaves it with.
void PlaceFalling(cPed& ped, bool falling) {
    const uint64_t flags = ped.PedFlags();
    // The ground flag and the vertical speed are changed together, so the ped's state is
    // consistent: off the ground and sinking, or on it with no fall. The sideways speed is left
    // alone. It has to be called before each Process, which reads this state.
    ped.SetPedFlags(falling ? flags & ~cPed::kFlagOnGround : flags | cPed::kFlagOnGround);
    const sFixedVector v = ped.GetVelocity();
    ped.SetVelocity({v.x, v.y, falling ? -4096 : 0});
}

TEST_F(PedProcessTest, ADiveOrAFallPostsLandedOnceTheActionIsOverAndThePedIsDown) {
    struct sFrame {
        uint8_t action;
        bool falling;
    };
    struct sCase {
        const char* name;
        bool dive;
        std::vector<sFrame> frames;
        // The frame (from 1) whose dispatch delivers the landing; 0 for none.
        size_t landedAt;
    };
    // A landing needs both the action to be over and the ped to be down. In the second row the
    // action ends on frame 2, but the ped falls until frame 3, so the notice comes on frame 4. The
    // third row shows that a fall announces its landing without ExpectLanding, and the fourth that
    // an action alone does not.
    const sCase cases[] = {
        {"a dive on flat ground: when its action ends", true, {{1, false}, {1, false}, {0, false}, {0, false}}, 3},
        {"a dive off a ledge: once the fall after it ends",
         true,
         {{1, false}, {0, true}, {0, true}, {0, false}},
         4},
        {"a fall without a dive", false, {{0, false}, {0, true}, {0, true}, {0, false}, {0, false}}, 4},
        {"a ped on its feet tells nothing", false, {{0, false}, {1, false}, {0, false}}, 0},
        {"a dive the ped never starts: landed at once", true, {{0, false}, {0, false}}, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ped = new cContextPed;
        ped->SetAlive();
        ped->SetPosition({0, Units(1.0), 0});
        cRecordingHandler handler;
        ASSERT_TRUE(ped->SubscribeLanded(handler.Handle(3)));
        // The landing is announced before the first frame, as a dive would do it. In the last row
        // no action follows, so the first frame already finds the ped down and idle and reports
        // it; the expectation is not left open for a later fall.
        if (c.dive) ped->ExpectLanding();
        EXPECT_EQ(ped->IsLandingAhead(), c.dive);
        size_t landedAt = 0;
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            ped->action = c.frames[frame].action;
            PlaceFalling(*ped, c.frames[frame].falling);
            ped->Process();
            DispatchEvents();
            // Only the first delivery is noted, and the index is turned into a frame number
            // counted from 1. That leaves 0 free to mean that no landing came.
            if (landedAt == 0 && !handler.calls.empty()) landedAt = frame + 1;
        }
        EXPECT_EQ(landedAt, c.landedAt);
        EXPECT_LE(handler.calls.size(), 1u) << "told once";
        EXPECT_FALSE(ped->IsLandingAhead());
        delete ped;
    }
}

// --- the control step: walking, holstering and the fire ---

class PedControlTest : public PedProcessTest {
protected:
    void SetUp() override {
        PedProcessTest::SetUp();
        mPed->SetAlive();
        mPed->SetPosition({0, Units(1.0), 0});
        mPed->SetHeading(0);
    }
    // A context that holds the ped at a run.
    static sProcessContext Running() {
        // The lower and upper limits are both 2, so one control step puts a standing ped straight
        // to index 2. The tests can then check the walk without first running through the calls it
        // takes to speed up.
        sProcessContext context(3);
        context.move = 1;
        context.lowestSpeedIndex = 2;
        context.highestSpeedIndex = 2;
        return context;
    }
    void SetOnGround(bool on) {
        const uint64_t flags = mPed->PedFlags();
        mPed->SetPedFlags(on ? flags | cPed::kFlagOnGround : flags & ~cPed::kFlagOnGround);
    }
};

TEST_F(PedControlTest, TheWalkFollowsTheForwardVectorOnlyWhereThePedCanPushOff) {
    ASSERT_EQ(mPed->GetForward().y, 4096);
    // The sideways values are tiny and unlike each other, so a velocity left alone can be told
    // from one that was written. The fall of 3.0 must come through in either case, because the
    // walk sets x and y only.
    const sFixedVector before{1, 2, Units(-3.0)};
    // The ped needs something to push against: ground or water. Out of sight it walks even in the
    // air, and noVelocity stops the walk although the ped stands on firm ground.
    const struct {
        const char* name;
        bool onGround;
        bool inWater;
        bool visible;
        uint8_t noVelocity;
        bool walks;
    } cases[] = {
        {"standing", true, false, true, 0, true},
        {"swimming", false, true, true, 0, true},
        {"unseen in the air", false, false, false, 0, true},
        {"in the air", false, false, true, 0, false},
        {"held by its task", true, false, true, 1, false},
    };
    for (const auto& c : cases) {
        SetOnGround(c.onGround);
        mPed->SetInWater(c.inWater);
        mPed->SetCollidable(c.visible);
        mPed->SetVelocity(before);
        sProcessContext context = Running();
        context.noVelocity = c.noVelocity;
        mPed->ProcessControls(context, 4000);
        ASSERT_EQ(mPed->GetSpeedIndex(), 2) << c.name;
        // The speed is asked for after the control step, since it depends on the index that step
        // has just set.
        const int32_t speed = mPed->GetMoveSpeed(context);
        ASSERT_GT(speed, 0) << c.name;
        const sFixedVector& v = mPed->GetVelocity();
        if (c.walks) {
            // Along the forward vector; the fall it had goes on.
            EXPECT_EQ(v.x, 0) << c.name;
            EXPECT_EQ(v.y, speed) << c.name;
            EXPECT_EQ(v.z, before.z) << c.name;
        } else {
            EXPECT_EQ(v.x, before.x) << c.name;
            EXPECT_EQ(v.y, before.y) << c.name;
            EXPECT_EQ(v.z, before.z) << c.name;
        }
    }
}

TEST_F(PedControlTest, AMovingPedTurnsToItsMoveHeadingUnlessItIsAskedToFaceElsewhere) {
    SetOnGround(true);
    constexpr int16_t kEast = -0x4000;  // heading of (1, 0)
    // The move heading is 16384 away and the rate passed in is 4000, so one step gets only to
    // -4000, or to -2000 with slowTurn. The instant turn ignores the rate. The requested heading
    // of 3000 is less than one step away and is reached at once.
    const struct {
        const char* name;
        uint8_t move;
        uint8_t slowTurn;
        uint8_t instant;
        uint8_t face;
        int32_t heading;  // after one control step from heading 0
    } cases[] = {
        {"turns at the rate", 1, 0, 0, 0, -4000},
        {"slow turn halves it", 1, 2, 0, 0, -2000},
        {"turn now", 1, 0, 1, 0, kEast},
        {"not moving keeps its heading", 0, 0, 0, 0, 0},
        {"a face request wins", 1, 0, 0, 1, 3000},
    };
    for (const auto& c : cases) {
        mPed->SetHeading(0);
        sProcessContext context(3);
        context.move = c.move;
        context.moveHeading = kEast;
        context.slowTurn = c.slowTurn;
        context.headingInstant = c.instant;
        context.headingActive = c.face;
        context.requestedHeading = 3000;
        mPed->ProcessControls(context, 4000);
        // The difference is cast to 16 bits so that it wraps like a heading. Headings of 32767 and
        // -32768 are neighbours, and the cast gives -1 for them instead of 65535. The 8 allows for
        // rounding in the turn.
        EXPECT_LE(std::abs(static_cast<int16_t>(mPed->GetHeading() - c.heading)), 8) << c.name;
    }
}

TEST_F(PedControlTest, ASideStepPushesAtEightUnitsASecond) {
    SetOnGround(true);
    sProcessContext context = Running();
    // A quarter turn to this side points along +x for a ped with heading 0. The push is added
    // across the walk and does not reduce it: y still carries the full running speed.
    context.sideStepAngle = 0x4000;
    mPed->ProcessControls(context, 4000);
    const int32_t speed = mPed->GetMoveSpeed(context);
    EXPECT_EQ(mPed->GetVelocity().x, Units(8.0));
    EXPECT_EQ(mPed->GetVelocity().y, speed);
    // A standing ped side-steps all the same.
    sProcessContext standing(3);
    standing.stop = 1;
    // As a 16-bit angle 0xC000 is -0x4000, a quarter turn to the other side, so the push goes to
    // -x. The stop request takes the forward speed to 0 but leaves the side-step.
    standing.sideStepAngle = static_cast<int16_t>(0xC000);
    mPed->ProcessControls(standing, 4000);
    EXPECT_EQ(mPed->GetVelocity().x, -Units(8.0));
    EXPECT_EQ(mPed->GetVelocity().y, 0);
}

TEST_F(PedControlTest, TheContextHolstersTracksNearnessAndPutsTheFireOut) {
    ArmWithPistol();
    // The fire is made on the heap and not deleted here, because putting it out leaves its removal
    // to the world's lists.
    auto* fire = new cFire({0, Units(1.0), 0}, nullptr, -1, cFire::kTypePed, false, false, false);
    mPed->SetAttachedFire(fire);
    sProcessContext context(3);
    context.holster = 1;
    context.nearPlayerCandidate = 1;
    context.extinguish = 1;
    mPed->ProcessControls(context, 4000);
    const cWeaponInventory& weapons = mPed->GetWeaponInventory();
    // Putting the weapon away shows as its reloading state; the pistol is neither dropped nor
    // swapped for another weapon.
    EXPECT_EQ(weapons.GetGroupWeapon(cWeaponInventory::kMainGroup)->GetState(), cWeapon::kStateReloading);
    EXPECT_TRUE(mPed->IsNearPlayerCandidate());
    EXPECT_FALSE(mPed->IsOnFire());
    // The fire has to be looked at before the deferred deletion runs, since that may free it.
    EXPECT_TRUE(IsPutOut(*fire));
    ProcessLists().RunDeferredDeletes();

    // The nearness follows the context on every step, downwards too. It is not a mark that stays
    // once set.
    context.nearPlayerCandidate = 0;
    mPed->ProcessControls(context, 4000);
    EXPECT_FALSE(mPed->IsNearPlayerCandidate());
}

// --- aiming ---

// A cone that counts its refreshes.
class cCountingCone : public cAISensorCone {
public:
    // The arguments are noted before the call is passed on, because the query goes in as a
    // changeable reference. The real refresh still runs, so the counting does not alter what the
    // ped sees.
    void Update(sConeQuery& query, bool clear, const cEntity* exclude, int32_t mode, bool allowReplace) override {
        ++refreshes;
        lastExclude = exclude;
        lastRange = query.range;
        cAISensorCone::Update(query, clear, exclude, mode, allowReplace);
    }
    int32_t refreshes = 0;
    const cEntity* lastExclude = nullptr;
    int32_t lastRange = 0;
};

class cConePed : public cPed {
public:
    cConePed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // The aim step gets its cone through this virtual call, so returning the member puts the
    // counting cone in place of the ped's own.
    cSensorCone& GetSensorCone() override { return cone; }
    cCountingCone cone;
};

class PedAimTest : public PedControlTest {
protected:
    void SetUp() override {
        PedControlTest::SetUp();
        ArmWithPistol();
        // A second living ped serves as the target. It is deleted in TearDown before the ped that
        // aims at it.
        mOther = new cTestPed;
        mOther->SetAlive();
    }
    void TearDown() override {
        delete mOther;
        PedControlTest::TearDown();
    }
    // The range is read from the weapon table, so the edge cases keep sitting exactly on the limit
    // when the pistol's figures are tuned.
    int32_t Range() const { return GetWeaponInfo(kPistol).range; }
    cTestPed* mOther = nullptr;
};

TEST_F(PedAimTest, ANodeTargetSetsTheAimHeadingAndFiresWithinRange) {
    // The range itself is already too far: one step short of it the ped asks to fire, at the full
    // range it only aims.
    const struct {
        int32_t east;
        uint8_t fires;
    } cases[] = {{Units(10.0), 1}, {Range() - 1, 1}, {Range(), 0}};
    for (const auto& c : cases) {
        sAITarget aim;
        aim.SetPosition(c.east, Units(1.0), 0);
        sProcessContext context(3);
        context.aimTarget = &aim;
        // The target begins as another ped so that the test sees it being cleared. Starting from
        // null, an untouched pointer would look the same.
        cEntity* target = mOther;
        mPed->UpdateAim(context, target);
        EXPECT_EQ(target, nullptr) << "a point binds no entity";
        EXPECT_EQ(context.aimHeadingValid, 1);
        // The aim heading runs the other way round from the ped's own: east is 0x4000 here, while
        // the move heading for east is -0x4000. One must not be copied into the other without
        // changing the sign.
        EXPECT_EQ(context.aimHeading, 0x4000);
        EXPECT_NEAR(mPed->GetAimDirection().x, 4096, 2);
        EXPECT_EQ(mPed->GetAimDirection().y, 0);
        EXPECT_EQ(context.attackRequest, c.fires) << c.east;
    }
}

TEST_F(PedAimTest, ANodeBoundToAnEntityMakesItTheTargetAndANodeAtThePedAimsSomewhere) {
    // This is ten units straight ahead of the ped, which stands at y 1.0, so the aim heading is 0
    // and the target is within range.
    mOther->SetPosition({0, Units(11.0), 0});
    sAITarget aim;
    aim.SetEntity(mOther);
    sProcessContext context(3);
    context.aimTarget = &aim;
    cEntity* target = nullptr;
    mPed->UpdateAim(context, target);
    EXPECT_EQ(target, mOther);
    EXPECT_EQ(context.aimHeading, 0);
    EXPECT_EQ(context.attackRequest, 1);

    sAITarget atThePed;
    // With the node on the ped's own spot there is no direction to work out. The ped must still
    // end up with a level direction of full length and not a zero vector, which is what the checks
    // below ask for.
    atThePed.SetPosition(mPed->GetPosition());
    sProcessContext here(3);
    here.aimTarget = &atThePed;
    mPed->UpdateAim(here, target);
    const sShortVector& d = mPed->GetAimDirection();
    // The squares are summed in 64 bits: three 16-bit parts near their limit would give about 3.2
    // thousand million, more than a signed 32-bit number holds.
    const int64_t length = int64_t{d.x} * d.x + int64_t{d.y} * d.y + int64_t{d.z} * d.z;
    // The tolerance is on the squared length. 4096 x 16 there is about 8 in the length itself,
    // since the square changes by 2 x 4096 for each unit.
    EXPECT_NEAR(static_cast<double>(length), 4096.0 * 4096.0, 4096.0 * 16);
    EXPECT_EQ(d.z, 0);
}

TEST_F(PedAimTest, WithoutANodeTheConeTargetIsAimedAtAndItsRangeChecked) {
    // No node, no cone target: the aim heading only steers the direction.
    sProcessContext context(3);
    context.aimHeadingValid = 1;
    context.aimHeading = 0x4000;
    cEntity* target = mOther;
    mPed->UpdateAim(context, target);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(mPed->GetAimDirection().y, mPed->GetForward().y) << "no cone target: the forward vector";

    // Without a node the ped turns its aim to the cone target in all three rows, but it asks to
    // fire only when aimRangeCheck is set and the target is close enough. A target in the cone is
    // not by itself a reason to shoot.
    const struct {
        int32_t north;
        uint8_t rangeCheck;
        uint8_t fires;
    } cases[] = {{Units(10.0), 1, 1}, {Units(10.0), 0, 0}, {Range() + Units(2.0), 1, 0}};
    for (const auto& c : cases) {
        mOther->SetPosition({0, Units(1.0) + c.north, 0});
        mPed->SetConeTarget(mOther);
        sProcessContext cone(3);
        cone.aimRangeCheck = c.rangeCheck;
        mPed->UpdateAim(cone, target);
        EXPECT_EQ(target, mOther);
        EXPECT_NEAR(mPed->GetAimDirection().y, 4096, 2);
        EXPECT_EQ(cone.attackRequest, c.fires) << c.north << " " << int{c.rangeCheck};
    }
}

TEST_F(PedAimTest, AWeaponThatCannotFireWithdrawsTheFire) {
    // SetUp already gave the pistol with 999 rounds, so the inventory is emptied before the weapon
    // is given again with none. The ped then holds a pistol it cannot fire.
    mPed->GetWeaponInventory().Reset();
    ASSERT_EQ(mPed->GiveWeapon(kPistol, 0, false), 1);
    ASSERT_EQ(Ammo(), 0);
    ASSERT_EQ(mPed->GetWeaponInventory().GetCurrentWeaponType(), kPistol);
    sAITarget aim;
    // Five units is well inside the range, so distance is not what stops the shot. The aim itself
    // remains valid and only the request to fire is taken back.
    aim.SetPosition(Units(5.0), Units(1.0), 0);
    sProcessContext context(3);
    context.aimTarget = &aim;
    // A task's own request goes the same way.
    context.attackRequest = 1;
    cEntity* target = nullptr;
    mPed->UpdateAim(context, target);
    EXPECT_EQ(context.aimHeadingValid, 1);
    EXPECT_EQ(context.attackRequest, 0);
}

TEST_F(PedAimTest, TheConeRefreshesEverySixteenthFrameUnlessThePedSwimsOrBurns) {
    auto* ped = new cConePed;
    ped->SetAlive();
    ped->SetPosition({0, Units(1.0), 0});
    auto* fire = new cFire({0, Units(1.0), 0}, nullptr, -1, cFire::kTypePed, false, false, false);
    const struct {
        const char* name;
        bool inWater;
        bool burning;
        int32_t refreshes;
    } cases[] = {{"on foot", false, false, 2}, {"swimming", true, false, 0}, {"burning", false, true, 0}};
    for (const auto& c : cases) {
        ped->cone.refreshes = 0;
        ped->SetInWater(c.inWater);
        ped->SetAttachedFire(c.burning ? fire : nullptr);
        // Any 32 frames in a row hold exactly two that are 16 apart in the ped's phase, so the
        // count is 2 without the test having to know the phase.
        for (uint32_t frame = 0; frame < 32; ++frame) {
            SetFrameCounter(frame);
            sProcessContext context(3);
            cEntity* target = nullptr;
            ped->UpdateAim(context, target);
        }
        EXPECT_EQ(ped->cone.refreshes, c.refreshes) << c.name;
    }
    // These values still come from the walking case, as the other two cases made no refresh that
    // could overwrite them.
    EXPECT_EQ(ped->cone.lastExclude, ped) << "the ped never sees itself";
    EXPECT_EQ(ped->cone.lastRange, ped->GetWeaponRange());
    // The frame counter is global, so it is put back for the tests that follow.
    SetFrameCounter(0);
    delete fire;
    delete ped;
}

// --- seats ---

class cTestCar : public cVehicle {
public:
    explicit cTestCar(int32_t typeId = 45) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
    // The count replaces the driving, so the tests see whether the vehicle was handed a record
    // without its physics getting in the way.
    void ApplyControls(sProcessContext&) override { ++controlRuns; }
    uint32_t controlRuns = 0;
};

class PedSeatTest : public PedControlTest {
protected:
    void SetUp() override {
        PedControlTest::SetUp();
        mCar = new cTestCar;
        mCar->SetPosition({Units(5.0), Units(6.0), Units(1.0)});
    }
    void TearDown() override {
        // The ped leaves the vehicle before the car is deleted; otherwise it would keep a pointer
        // to freed memory into its own destruction.
        mPed->SetVehicle(nullptr, false);
        delete mCar;
        PedControlTest::TearDown();
    }
    // The order is that of a real boarding: the place is reserved, the ped is marked as sitting in
    // it, and then the ped learns its vehicle. Occupying a seat alone does not count as sitting,
    // which the driver test relies on.
    void Seat(int32_t seat) {
        mCar->Seats().Occupy(mPed, seat);
        mCar->Seats().SetSeated(seat, true);
        mPed->SetVehicle(mCar, false);
    }
    cTestCar* mCar = nullptr;
};

TEST_F(PedProcessTest, APedThatDivesOutOfAVehicleLandsOnlyOnceOutOfIt) {
    auto* ped = new cContextPed;
    ped->SetAlive();
    auto* car = new cTestCar;
    car->SetAlive();
    ped->SetVehicle(car, false);
    ASSERT_EQ(ped->GetVehicle(), car);
    cRecordingHandler handler;
    ASSERT_TRUE(ped->SubscribeLanded(handler.Handle(3)));
    ped->ExpectLanding();
    // On foot a ped with a landing ahead and no action would report it on the first of these
    // frames. In the vehicle the expectation has to wait through all of them and still be open
    // afterwards.
    for (int32_t frame = 0; frame < 3; ++frame) {
        ped->Process();
        DispatchEvents();
    }
    EXPECT_TRUE(handler.calls.empty()) << "still seated";
    EXPECT_TRUE(ped->IsLandingAhead());
    ped->SetVehicle(nullptr, false);
    ped->action = 1;
    ped->Process();
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty()) << "rolling clear";
    ped->action = 0;
    ped->Process();
    DispatchEvents();
    EXPECT_EQ(handler.calls.size(), 1u);
    delete ped;
    delete car;
}

TEST_F(PedSeatTest, OnlyTheDriverInDriverModeHandlesTheVehicle) {
    // The seated driver hands its record to the vehicle. With drive
    // controls in it the vehicle reads them, its body goes to sleep and it
    // takes the record's update rate; without, the vehicle runs its own
    // control with the record, and the body is left as it was.
    const struct {
        const char* name;
        int32_t seat;
        bool seated;
        bool virtualSeat;
        bool locked;
        uint8_t controls;
        uint32_t runs;
        bool awake;
    } cases[] = {
        {"driver with controls", 0, true, false, false, 1, 1, false},
        {"driver without controls", 0, true, false, false, 0, 1, true},
        {"passenger", 1, true, false, false, 1, 0, true},
        {"assigned, not seated yet", 0, false, false, false, 1, 0, true},
        {"virtual seat 0", 0, true, true, false, 1, 0, true},
        {"locked doors", 0, true, false, true, 1, 1, false},
    };
    for (const auto& c : cases) {
        auto* car = new cTestCar;
        // The car starts awake, so falling asleep is a visible change and staying awake shows that
        // the body was not touched.
        car->SetAwake(true);
        car->Seats().Occupy(mPed, c.seat);
        car->Seats().SetSeated(c.seat, c.seated);
        // Virtual seats are a bit mask with one bit per seat, so seat 0 is bit 0. The ped counts
        // as seated there, yet it does not drive.
        if (c.virtualSeat) car->Seats().SetVirtualSeats(1u << c.seat);
        if (c.locked) {
            ASSERT_TRUE(car->Seats().Lock());
        }
        mPed->SetVehicle(car, false);
        sProcessContext context(3);
        context.driveControlsPresent = c.controls;
        context.moverMode = 2;
        mPed->ProcessControls(context, 4000);
        EXPECT_EQ(car->controlRuns, c.runs) << c.name;
        EXPECT_EQ(car->IsAwake(), c.awake) << c.name;
        if (c.runs != 0) {
            // The record's moverMode of 2 arrives as the wanted shift. It is checked only where
            // the vehicle was run, since otherwise nothing was handed over.
            EXPECT_EQ(car->WantedShift(), 2) << c.name;
        }
        mPed->SetVehicle(nullptr, false);
        delete car;
    }
}

TEST_F(PedSeatTest, TheSeatPlacesThePedAndGivesItsAim) {
    Seat(1);
    sProcessContext context(3);
    context.seatAimHeadingValid = 1;
    context.aimHeading = 0x4000;
    mPed->ProcessControls(context, 4000);
    sFixedVector seat{};
    mCar->GetSeatWorldPosition(1, seat);
    EXPECT_EQ(mPed->GetPosition().x, seat.x);
    EXPECT_EQ(mPed->GetPosition().y, seat.y);
    EXPECT_EQ(mPed->GetPosition().z, seat.z);
    EXPECT_EQ(mPed->GetAimDirection().x, 4096);
    EXPECT_EQ(mPed->GetAimDirection().y, 0);

    // A new context carries no seat aim, so the ped looks the way the vehicle points. The aim of
    // the previous step does not linger.
    sProcessContext ahead(3);
    mPed->ProcessControls(ahead, 4000);
    EXPECT_EQ(mPed->GetAimDirection().x, mCar->GetForward().x);
    EXPECT_EQ(mPed->GetAimDirection().y, mCar->GetForward().y);
}

TEST_F(PedSeatTest, ADriveByNeedsTheRightAndASeatWeapon) {
    Seat(1);
    const struct {
        const char* name;
        bool allowed;
        bool armed;
        uint8_t held;
    } cases[] = {{"allowed and armed", true, true, 1}, {"not allowed", false, true, 0}, {"unarmed", true, false, 0}};
    for (const auto& c : cases) {
        mPed->GetWeaponInventory().Reset();
        if (c.armed) ArmWithPistol();
        mPed->SetDriveByAllowed(c.allowed);
        // The timer starts at a value other than -1, so the reset is visible. It happens in all
        // three rows, as do the aim options; only the held trigger depends on the right and the
        // weapon.
        mPed->GetWeaponControl().projectileTimer = 5;
        sProcessContext context(3);
        context.attackRequest = 1;
        context.aimModeValid = 1;
        context.aimMode = sWeaponControl::kOptionNoSpread;
        mPed->ProcessControls(context, 4000);
        const sWeaponControl& control = mPed->GetWeaponControl();
        EXPECT_EQ(control.held, c.held) << c.name;
        EXPECT_EQ(control.projectileTimer, -1) << c.name;
        EXPECT_EQ(control.options, sWeaponControl::kOptionNoSpread) << c.name;
        EXPECT_EQ(control.optionValid, 1) << c.name;
    }
}

using WeaponInventoryDriveBy = cEntityWorldTest;

TEST_F(WeaponInventoryDriveBy, TheSeatWeaponIsInSlotFourOrTwo) {
    // Slot 4 holds the submachine guns (type 8), slot 2 the pistols.
    const struct {
        int32_t type;
        int32_t ammo;
        bool withAmmo;
        bool withoutTest;
    } cases[] = {{kPistol, 10, true, true}, {8, 10, true, true}, {10, 10, false, false}, {1, -1, false, false}};
    for (const auto& c : cases) {
        // Each row has its own ped, so a weapon given in one row cannot answer for the next.
        cTestPed ped;
        ped.GetWeaponInventory().GiveWeapon(c.type, c.ammo);
        EXPECT_EQ(ped.GetWeaponInventory().HasDriveByWeapon(true), c.withAmmo) << c.type;
        EXPECT_EQ(ped.GetWeaponInventory().HasDriveByWeapon(false), c.withoutTest) << c.type;
    }
}

// --- the vehicle hooks ---

TEST_F(PedSeatTest, EnteringCopiesTheNearnessAndABurningPedSetsAClosedVehicleAlight) {
    cRecordingHandler entered;
    cRecordingHandler left;
    ASSERT_TRUE(mPed->SubscribeEnteredVehicle(entered.Handle(6)));
    ASSERT_TRUE(mPed->SubscribeLeftVehicle(left.Handle(7)));
    auto* fire = new cFire({0, Units(1.0), 0}, nullptr, -1, cFire::kTypePed, false, false, false);
    mPed->SetAttachedFire(fire);
    // The fire passes over only to a vehicle that encloses its riders. A bike, an open boat or a
    // single exposed seat is enough to leave the ped burning by itself.
    const struct {
        const char* name;
        int32_t typeId;
        uint8_t exposed;
        bool setAlight;
    } cases[] = {
        {"closed car", 45, 0, true},
        {"bike", 46, 0, false},
        {"open boat", 42, 0, false},
        {"car with an open seat", 45, 1, false},
    };
    for (const auto& c : cases) {
        cTestCar car(c.typeId);
        car.Seats().SetExposedSeats(c.exposed);
        car.SetPlayerNear(true);
        // Entering a closed vehicle switches the ped's fire off, so it is switched on again before
        // each row to give all of them the same start.
        fire->SetEnabled(true);
        mPed->OnEnterVehicle(car);
        EXPECT_TRUE(mPed->IsPlayerNear()) << c.name;
        EXPECT_EQ(car.IsOnFire(), c.setAlight) << c.name;
        EXPECT_EQ(fire->IsEnabled(), !c.setAlight) << c.name;
        mPed->OnExitVehicle(car, true);
        EXPECT_FALSE(mPed->IsPlayerNear()) << c.name;
        EXPECT_TRUE(fire->IsEnabled()) << c.name;
    }
    // This fifth exit is made without notice. The loop made four entries and four noticed exits,
    // so four of each is what the dispatch may deliver.
    mPed->OnExitVehicle(*mCar, false);
    DispatchEvents();
    EXPECT_EQ(entered.calls.size(), 4u);
    EXPECT_EQ(left.calls.size(), 4u) << "leaving without notice posts nothing";
    delete fire;
}

// --- danger and sightings ---

TEST_F(PedSeatTest, AFastVehicleNearAndHeadingForThePedThreatensIt) {
    const sFixedVector at = mPed->GetPosition();
    // Both limits are strict: 30.0 units is already too far and 10.0 a second still too slow,
    // while one fixed-point step past either changes the answer. The vehicle stands north of the
    // ped, so a heading of 0x8000 faces it and 0 faces away.
    const struct {
        const char* name;
        int32_t distance;
        int32_t speed;
        int32_t heading;
        bool threat;
    } cases[] = {
        {"near, fast, towards", Units(20.0), Units(12.0), 0x8000, true},
        {"just inside the range", Units(30.0) - 1, Units(12.0), 0x8000, true},
        {"at the range", Units(30.0), Units(12.0), 0x8000, false},
        {"at the speed", Units(20.0), Units(10.0), 0x8000, false},
        {"just over the speed", Units(20.0), Units(10.0) + 1, 0x8000, true},
        {"heading away", Units(20.0), Units(12.0), 0, false},
    };
    for (const auto& c : cases) {
        mCar->SetPosition({at.x, at.y + c.distance, at.z});
        mCar->SetHeading(c.heading);
        // The velocity points north in every row, even where the vehicle faces south towards the
        // ped. The heading decides whether it is coming, and the velocity counts only by its size.
        mCar->SetVelocity({0, c.speed, 0});
        EXPECT_EQ(mPed->IsThreatenedBy(*mCar), c.threat) << c.name;
    }
    // Only vehicles threaten.
    cTestPed runner;
    // This ped is closer and faster than the limits ask and faces the other one, so its kind is
    // the one thing that keeps it from being a threat.
    runner.SetPosition({at.x, at.y + Units(5.0), at.z});
    runner.SetHeading(0x8000);
    runner.SetVelocity({0, -Units(20.0), 0});
    EXPECT_FALSE(mPed->IsThreatenedBy(runner));
}

// The player learns where the police last saw him: the crime position
// follows him to each sighting, and a reported sighting counts as one in
// pursuit, which keeps the police after a one-star player.
class PedSightingTest : public PedControlTest {
protected:
    void SetUp() override {
        PedControlTest::SetUp();
        // The player belongs to the player table, so the fixture keeps only a pointer and clears
        // the table in TearDown instead of deleting him.
        mPlayer = &PlacePlayer(0, {Units(3.0), Units(1.0), 0});
        mPlayer->SetAlive();
        mPlayer->Wanted().SetLevel(1, false, false);
        mPed->SetPedType(cPed::kPoliceType);
        mPed->SetEnabled(true);
    }
    void TearDown() override {
        DestroyPlayers();
        PedControlTest::TearDown();
    }
    // Moves the player on, then lets the ped look: true when the player
    // was told that the police see him there.
    bool Reports(const sProcessContext& context) {
        // The player moves one unit before each look, so a crime position left from an earlier
        // sighting can never match his new place. Without the move a silent officer would seem to
        // have reported.
        mPlayer->SetPosition({mPlayer->GetPosition().x + Units(1.0), Units(1.0), 0});
        mPed->ReportSighting(context);
        return mPlayer->CrimePosition()[0] == mPlayer->GetPosition().x;
    }
    cPlayer* mPlayer = nullptr;
};

TEST_F(PedSightingTest, APoliceOfficerReportsThePlayerItSees) {
    sProcessContext context(3);
    EXPECT_FALSE(Reports(context)) << "out of view, not seen, not aimed at";
    EXPECT_FALSE(mPlayer->Wanted().WasSeenRecently());

    mPed->SetConeTarget(mPlayer);
    EXPECT_TRUE(Reports(context)) << "in its cone";
    EXPECT_TRUE(mPlayer->Wanted().WasSeenRecently());
    EXPECT_FALSE(mPlayer->Wanted().IsPoliceActive()) << "not reported: no pursuit";
    // Each way of seeing the player is tried by itself, so the cone is emptied before the aim is
    // tested, and the aim is taken back before the view is.
    mPed->ResetCone();

    sAITarget aim;
    aim.SetEntity(mPlayer);
    context.aimTarget = &aim;
    EXPECT_TRUE(Reports(context)) << "aiming at the player";
    context.aimTarget = nullptr;

    mPed->SetOnScreen(true);
    context.pursuit = 1;
    EXPECT_TRUE(Reports(context)) << "in view";
    EXPECT_TRUE(mPlayer->Wanted().IsPoliceActive()) << "a reported sighting is one in pursuit";
}

TEST_F(PedSightingTest, OnlyALivingVisiblePoliceOfficerReports) {
    // In view the officer would report, as the test above shows. Each block then takes away one
    // condition and puts it back before the next, so a refusal has a single cause.
    mPed->SetOnScreen(true);
    sProcessContext context(3);
    mPed->SetEnabled(false);
    EXPECT_FALSE(Reports(context)) << "not visible";
    mPed->SetEnabled(true);
    mPed->SetPedType(1);
    EXPECT_FALSE(Reports(context)) << "not police";
    mPed->SetPedType(cPed::kPoliceType);
    mPed->SetHealth(0);
    EXPECT_FALSE(Reports(context)) << "dead";
}

// --- the frame's effects ---

TEST_F(PedControlTest, ASwimmerInViewKeepsASplashAndWhileMovingAWake) {
    // The splash and the wake keep their blims there.
    InitParticleMemory(kParticleMemorySize);
    mPed->SetInWater(true);
    mPed->SetOnScreen(true);
    mPed->SetEnabled(true);
    // Every fourth frame of the ped's phase.
    uint32_t frame = 0;
    while (((frame + mPed->UpdatePhase()) & 3) != 0) ++frame;
    const auto processAt = [&](uint32_t f) {
        SetFrameCounter(f);
        // The index is set before each frame because the ped has no request to move and its own
        // control step may slow it. The wake needs a moving ped.
        mPed->SetSpeedIndex(2);
        mPed->Process();
    };
    // The frame after the right one is tried first, while the ped has no emitter yet; once made,
    // the splash is kept and could not show that a frame was skipped.
    processAt(frame + 1);
    EXPECT_EQ(mPed->GetSplashEmitter(), nullptr) << "not its frame";
    processAt(frame);
    auto* splash = dynamic_cast<cParticleEmitterWaterSplash*>(mPed->GetSplashEmitter());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Kind(), 2);
    EXPECT_EQ(splash->Colour(), 32569);
    // A foam patch of size 1.0: 0.4 of it, at once.
    ASSERT_EQ(splash->LiveCount(), 1);
    // 1638 / 4096 is 0.4 in this fixed-point scale, and the product is made before the shift,
    // which keeps the fraction.
    EXPECT_EQ(splash->Blims()[0].size, Units(1.0) * 1638 >> 12);
    auto* wake = dynamic_cast<cBoatWakeEmitter*>(mPed->GetWakeEmitter());
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->Owner(), mPed);
    EXPECT_EQ(wake->GetAttachMode(), 3);

    processAt(frame + 4);
    EXPECT_EQ(mPed->GetSplashEmitter(), splash) << "kept";
    // The first patch is still alive four frames later, so the count is two on the same emitter.
    // The wake made on the first frame has laid one piece by now.
    EXPECT_EQ(splash->LiveCount(), 2) << "one more patch";
    EXPECT_EQ(wake->LiveCount(), 1);
    ASSERT_NE(wake->LastBlim(), nullptr);
    // 1.5 wide at the wake's scale of 10.0 (inverse 409).
    EXPECT_EQ(wake->LastBlim()->size, Units(1.5) * 409 >> 12);
    SetFrameCounter(0);
}

TEST_F(PedControlTest, AStillOrDeadSwimmerLeavesNoWake) {
    mPed->SetInWater(true);
    mPed->SetOnScreen(true);
    mPed->SetEnabled(true);
    uint32_t frame = 0;
    while (((frame + mPed->UpdatePhase()) & 3) != 0) ++frame;
    SetFrameCounter(frame);
    mPed->SetSpeedIndex(0);
    mPed->Process();
    EXPECT_NE(mPed->GetSplashEmitter(), nullptr);
    EXPECT_EQ(mPed->GetWakeEmitter(), nullptr);
    mPed->SetHealth(0);
    SetFrameCounter(frame + 4);
    // The frame is in phase and the ped has speed, so its death is the one thing left that can
    // hold back the wake.
    mPed->SetSpeedIndex(2);
    mPed->Process();
    EXPECT_EQ(mPed->GetWakeEmitter(), nullptr);
    SetFrameCounter(0);
}

TEST_F(PedControlTest, WaterPutsOutABurningPed) {
    auto* fire = new cFire({0, Units(1.0), 0}, nullptr, -1, cFire::kTypePed, false, false, false);
    mPed->SetAttachedFire(fire);
    mPed->Process();
    EXPECT_TRUE(mPed->IsOnFire()) << "on land it burns on";
    mPed->SetInWater(true);
    mPed->Process();
    EXPECT_FALSE(mPed->IsOnFire());
    EXPECT_TRUE(IsPutOut(*fire));
    ProcessLists().RunDeferredDeletes();
}

TEST_F(PedControlTest, TheLootWaitsForABodyLyingStillThatItsPlayerMayReach) {
    // A speed of exactly 1.0 still counts as lying still and one step more as sliding. The ground
    // is asked for separately, since a body at the top of its fall can have no speed at all.
    const struct {
        const char* name;
        bool onGround;
        int32_t speed;
        bool locked;
        bool dropped;
    } cases[] = {
        {"lying still", true, Units(1.0), false, true},
        {"still falling", false, 0, false, false},
        {"sliding", true, Units(1.0) + 1, false, false},
        {"player locked out", true, 0, true, false},
    };
    for (const auto& c : cases) {
        SetOnGround(c.onGround);
        mPed->SetVelocity({0, c.speed, 0});
        EnsurePlayer(0).SetInputLocked(c.locked);
        // A drop clears this flag, so it is set again for each row. The flag still standing after
        // DropLoot means that the loot waits for a later frame.
        mPed->SetLootPending(true);
        mPed->DropLoot();
        EXPECT_EQ((mPed->PedFlags() & cPed::kFlagLootPending) == 0, c.dropped) << c.name;
    }
    DestroyPlayers();
}

// --- top figure and held object ---

class PedTopFigureTest : public PedControlTest {
protected:
    void SetUp() override {
        PedControlTest::SetUp();
        // Decides on frames whose low byte is (3 + 4) = 7.
        mPed->SetPosition({Units(3.0), Units(4.0), 0});
        mPed->SetTopFigureAllowed(true, 0);
        // The clock is shared by all tests, so its time is saved here and put back in TearDown
        // together with the frame counter.
        mClock = TimeCycle().GetClock();
    }
    void TearDown() override {
        TimeCycle().SetClock(mClock, true);
        SetFrameCounter(0);
        PedControlTest::TearDown();
    }
    void At(uint32_t frame, int32_t hour) {
        SetFrameCounter(frame);
        TimeCycle().SetClock(hour * cTimeCycle::kHour, true);
    }
    int32_t mClock = 0;
};

TEST_F(PedTopFigureTest, AnUnpinnedPedDecidesByDaylightOnItsOwnFrame) {
    sProcessContext context(3);
    // The rows build on each other, so their order matters. 0x107 and 0x207 end in 07 and are the
    // ped's frames; on 0x108 and 0x008 the figure keeps what the row before left, even at three in
    // the morning.
    const struct {
        uint32_t frame;
        int32_t hour;
        bool shown;
    } steps[] = {
        {0x107, 9, true},   // its frame, daytime
        {0x107, 7, false},  // its frame, before eight
        {0x108, 9, false},  // another frame: unchanged
        {0x207, 8, true},   // eight o'clock is daytime
        {0x008, 3, true},   // unchanged again
    };
    for (const auto& step : steps) {
        At(step.frame, step.hour);
        mPed->UpdateTopFigure(context);
        EXPECT_EQ(mPed->IsTopFigureShown(), step.shown) << step.frame << " " << step.hour;
    }
}

TEST_F(PedTopFigureTest, APinnedPedDecidesEveryFrameAndAttractorsAndDisallowingHoldIt) {
    sProcessContext context(3);
    mPed->AddScriptRef();
    // 0x108 ends in 08 and is not this ped's frame. An unpinned ped would keep its hidden figure
    // here, while the pinned one decides at once.
    At(0x108, 9);
    mPed->UpdateTopFigure(context);
    EXPECT_TRUE(mPed->IsTopFigureShown());
    At(0x109, 7);
    mPed->UpdateTopFigure(context);
    EXPECT_FALSE(mPed->IsTopFigureShown());
    // At an attractor it stays as it is.
    mPed->SetUsingAttractor(true);
    At(0x10A, 9);
    mPed->UpdateTopFigure(context);
    EXPECT_FALSE(mPed->IsTopFigureShown());
    mPed->SetUsingAttractor(false);
    mPed->UpdateTopFigure(context);
    EXPECT_TRUE(mPed->IsTopFigureShown());
    // Disallowed or dead: hidden on any frame.
    context.topFigureAllowed = 0;
    mPed->UpdateTopFigure(context);
    EXPECT_FALSE(mPed->IsTopFigureShown());
    context.topFigureAllowed = 1;
    mPed->UpdateTopFigure(context);
    ASSERT_TRUE(mPed->IsTopFigureShown());
    mPed->SetHealth(0);
    mPed->UpdateTopFigure(context);
    EXPECT_FALSE(mPed->IsTopFigureShown());
    mPed->ReleaseScriptRef();
}

class PedHeldObjectTest : public PedControlTest {
protected:
    static constexpr int32_t kHeldObjectWeapon = 21;
    void SetUp() override {
        PedControlTest::SetUp();
        ASSERT_EQ(mPed->GiveWeapon(kHeldObjectWeapon, 5, false), 1);
        // The object sits in the extra group and leaves the fist in the main hand. That matters,
        // because a weapon in the main hand makes the ped let go of the object.
        ASSERT_EQ(mPed->GetWeaponInventory().GetGroupWeaponType(cWeaponInventory::kExtraGroup), kHeldObjectWeapon);
        mPed->SetPedFlags(mPed->PedFlags() | cPed::kFlagCarriesObject);
    }
};

TEST_F(PedHeldObjectTest, TheObjectIsHeldAheadAndToTheLeftAndFollowsThePed) {
    // The three axes must lie along the world's, or the offsets checked below would be spread over
    // several coordinates.
    ASSERT_EQ(mPed->GetRight().x, 4096);
    ASSERT_EQ(mPed->GetForward().y, 4096);
    ASSERT_EQ(mPed->GetUp().z, 4096);
    sProcessContext context(3);
    mPed->UpdateHeldObject(context);
    cEntity* held = mPed->GetHeldObject();
    ASSERT_NE(held, nullptr);
    // The object hangs 2.0 to the left, 2.0 ahead and 2.0 down from the ped. From (0, 1.0, 0) this
    // gives (-2.0, 3.0, -2.0), and after the move to (10.0, 1.0, 1.0) x becomes 8.0 and z -1.0.
    EXPECT_EQ(held->GetMatrix().t.x, -Units(2.0));
    EXPECT_EQ(held->GetMatrix().t.y, Units(1.0) + Units(2.0));
    EXPECT_EQ(held->GetMatrix().t.z, -Units(2.0));

    mPed->SetPosition({Units(10.0), Units(1.0), Units(1.0)});
    mPed->UpdateHeldObject(context);
    EXPECT_EQ(mPed->GetHeldObject(), held) << "the same object";
    EXPECT_EQ(held->GetMatrix().t.x, Units(8.0));
    EXPECT_EQ(held->GetMatrix().t.z, -Units(1.0));
}

TEST_F(PedHeldObjectTest, AnyOtherStateDestroysTheObject) {
    const struct {
        const char* name;
        bool frozen;
        bool carries;
        bool pistol;
    } cases[] = {
        {"frozen", true, true, false},
        {"not carrying", false, false, false},
        {"a weapon in hand", false, true, true},
    };
    for (const auto& c : cases) {
        sProcessContext holding(3);
        // The carrying flag and the bare fist are restored in each row, since the row before may
        // have cleared the flag or drawn the pistol.
        mPed->SetPedFlags(mPed->PedFlags() | cPed::kFlagCarriesObject);
        mPed->GetWeaponInventory().SelectWeapon(cWeaponInventory::kFist);
        mPed->UpdateHeldObject(holding);
        cEntity* held = mPed->GetHeldObject();
        ASSERT_NE(held, nullptr) << c.name;

        sProcessContext context(3);
        context.frozen = c.frozen ? 1 : 0;
        if (!c.carries) mPed->SetPedFlags(mPed->PedFlags() & ~cPed::kFlagCarriesObject);
        if (c.pistol) ArmWithPistol();
        mPed->UpdateHeldObject(context);
        EXPECT_EQ(mPed->GetHeldObject(), nullptr) << c.name;
        // The ped drops its pointer at once, but the object is only marked as dying. It can still
        // be read here because the deferred deletion comes after.
        EXPECT_TRUE(held->IsDying()) << c.name;
        ProcessLists().RunDeferredDeletes();
    }
}

// --- the shared particle effects ---

class PedParticleTest : public cParticleTest {
protected:
    static constexpr int32_t kFlamer = 4;
    void SetUp() override {
        cParticleTest::SetUp();
        AITaskPool().Init();
        mPed = new cTestPed;
        mPed->SetAlive();
        mPed->SetPosition({0, Units(1.0), 0});
        mPed->SetHeading(0);
        PlayerTable().SetCurrentIndex(0);
        // The particle manager of player 0 is centred on the ped, so the effects the ped makes
        // there lie near the manager's origin.
        sParticleManager::SetUp(ParticleManagerRecord(0), mPed->GetPosition(), 0);
    }
    void TearDown() override {
        delete mPed;
        cParticleTest::TearDown();
    }
    // The first frame from start that is one of every 2^bits of the ped's
    // phase.
    uint32_t PhaseFrame(uint32_t start, uint32_t bits) const {
        // The low bits of frame plus phase must be 0. With a phase of 5 and 3 bits, a start of 8
        // gives 11, because 11 + 5 = 16 is the next multiple of 8.
        uint32_t frame = start;
        while (((frame + mPed->UpdatePhase()) & ((1u << bits) - 1)) != 0) ++frame;
        return frame;
    }
    cTestPed* mPed = nullptr;
};

TEST_F(PedParticleTest, AFlameWeaponPuffsSmokeAboveAndAheadEveryEighthFrame) {
    ASSERT_EQ(mPed->GiveWeapon(kFlamer, -1, false), 1);
    mPed->GetWeaponInventory().SelectWeapon(kFlamer);
    ASSERT_EQ(mPed->GetWeaponInventory().GetCurrentWeaponType(), kFlamer);
    const cParticleEmitterSmoke& smoke = *GetParticleManager().smoke.Get();
    // Starting at 8 puts the result between 8 and 15, so the loop below can go back seven frames
    // without running under 0. Those seven are exactly the frames between two puffs.
    const uint32_t frame = PhaseFrame(8, 3);
    for (uint32_t f = frame - 7; f < frame; ++f) {
        SetFrameCounter(f);
        mPed->Process();
    }
    EXPECT_EQ(smoke.LiveCount(), 0);
    SetFrameCounter(frame);
    mPed->Process();
    ASSERT_EQ(smoke.LiveCount(), 1);
    for (const sBlim& puff : smoke.Blims()) {
        // The pool also holds blims that are not in use, and their positions mean nothing. The
        // live count of 1 makes sure that one puff is in fact checked.
        if (puff.alive == 0) continue;
        // Half a forward vector ahead and 2.0 units up, give or take a blim
        // unit of the smoke's scale.
        const sFixedVector at = WorldOf(smoke, puff);
        EXPECT_NEAR(at.x, 0, 32);
        EXPECT_NEAR(at.y, Units(1.5), 32);
        EXPECT_NEAR(at.z, Units(2.0), 32);
        // Drifting at most 0.1 units a second each way, and up.
        EXPECT_LE(std::abs(smoke.ToWorldUnits(puff.velocity.x)), Units(0.1) + 32);
        EXPECT_LE(std::abs(smoke.ToWorldUnits(puff.velocity.y)), Units(0.1) + 32);
        EXPECT_GE(puff.velocity.z, 0);
    }
}

TEST_F(PedParticleTest, ABleedingPedLeavesBloodEveryProcessedFrame) {
    const cParticleEmitterBlood& blood = *GetParticleManager().blood.Get();
    mPed->Process();
    EXPECT_EQ(blood.LiveCount(), 0);
    mPed->SetPedFlags(mPed->PedFlags() | cPed::kFlagBleeding);
    // The frame counter is not touched between the two frames, so blood does not depend on the
    // ped's phase as the smoke does: each processed frame adds one drop.
    mPed->Process();
    EXPECT_EQ(blood.LiveCount(), 1);
    mPed->Process();
    EXPECT_EQ(blood.LiveCount(), 2);
}

}  // namespace
