// The tanker: what makes it spill, the fuel stream and its fire a hundred
// frames on, the burning, and the spill's speed at any cruise speed.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/EntityAttachments.h"
#include "engine/core/FrameCounters.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/Tanker.h"
#include "engine/world/Fire.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

// Builds the damage record that the spill tests pass to TakeDamage. Passing an amount of 0 leaves
// the kind and the tanker's present health as the things that decide the outcome.
sDamageInfo Hit(cEntity* source, int32_t amount, int32_t kind, int32_t reaction = 0) {
    sDamageInfo damage;
    damage.attacker = source;
    damage.amount = amount;
    damage.damageKind = kind;
    damage.reaction = reaction;
    return damage;
}

class TankerTest : public cWorkVehicleTest {
protected:
    // Looks the stream up by the id derived from the tanker itself, as the tanker has no accessor
    // for it in these tests. Callers assert that the result is not null before they read it.
    static sWaterStream* StreamOf(const cTanker& tanker) {
        return WaterCannons().FindByOwner(VehicleStreamOwnerId(tanker));
    }
};

// The limit is tried from both sides, 235 and 234, with kinds 1 and 2. Kinds 3 and 5 are tried at
// a health of 100, well under the limit, so there the kind alone prevents the spill.
TEST_F(TankerTest, OnlyShotsAtAHealthOfAtMost234StartASpill) {
    const struct {
        int32_t health;
        int32_t kind;
        bool spills;
    } cases[] = {{255, 1, false}, {235, 1, false}, {235, 2, false}, {234, 1, true},
                 {234, 2, true},  {100, 2, true},  {100, 3, false}, {100, 5, false}};
    for (const auto& c : cases) {
        cTanker* tanker = Make<cTanker>();
        tanker->SetHealth(c.health);
        // An amount of 0: the hit itself changes no health.
        tanker->TakeDamage(Hit(nullptr, 0, c.kind, 7));
        EXPECT_EQ(tanker->IsSpilling(), c.spills) << c.health << " kind " << c.kind;
        EXPECT_EQ(tanker->GetSpillTimer(), c.spills ? cTanker::kSpillFrames : cTanker::kNoSpill) << c.health;
        EXPECT_EQ(tanker->GetHealth(), c.health);
    }
    // A spilling tanker does not start again.
    cTanker* tanker = Make<cTanker>();
    tanker->SetHealth(200);
    tanker->TakeDamage(Hit(nullptr, 0, 1));
    // Five updates take five frames off the timer. Had the second hit restarted the spill, the
    // timer would read kSpillFrames again instead of five less.
    for (int32_t frame = 0; frame < 5; ++frame) tanker->Process();
    tanker->TakeDamage(Hit(nullptr, 0, 1));
    EXPECT_EQ(tanker->GetSpillTimer(), cTanker::kSpillFrames - 5);
}

TEST_F(TankerTest, AScriptSpillOnADeadTankerDoesNothingAndADyingTankerStopsAtOnce) {
    cTanker* wreck = Make<cTanker>();
    ASSERT_TRUE(wreck->Wreck());
    wreck->StartSpill();
    EXPECT_FALSE(wreck->IsSpilling());
    EXPECT_EQ(wreck->GetSpillTimer(), cTanker::kNoSpill);

    cTanker* tanker = Make<cTanker>({at.x + Units(10), at.y, at.z});
    tanker->StartSpill();
    tanker->Process();
    ASSERT_TRUE(tanker->IsSpilling());
    sWaterStream* stream = StreamOf(*tanker);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->colour, cTanker::kFuelLook);
    EXPECT_EQ(stream->flags & cTanker::kFuelClearedFlag, 0);
    // The head is noted before the wrecking, because the stream itself stays readable afterwards.
    // An unchanged head after the next Process shows that the dying tanker stopped before it fed
    // the stream.
    const int16_t head = stream->head;
    ASSERT_TRUE(tanker->Wreck());
    tanker->Process();
    EXPECT_FALSE(tanker->IsSpilling());
    EXPECT_EQ(stream->head, head) << "no point added";
}

TEST_F(TankerTest, ASpillCatchesFireOnTheFirstFrameDivisibleBy4After100Frames) {
    // Four start frames cover the four remainders of a division by 4, so the wait for a divisible
    // frame is tested at lengths of 0, 1, 2 and 3.
    for (const uint32_t startFrame : {0u, 1u, 2u, 3u}) {
        cTanker* tanker = Make<cTanker>({at.x + Units(4) * static_cast<int32_t>(startFrame), at.y, at.z});
        // The hundredth frame of the spill is startFrame + 99.
        SetFrameCounter(startFrame);
        tanker->StartSpill();
        uint32_t litAt = 0;
        // The longest wait ends at frame 104 for a start at 3, the 102nd pass, so 110 passes are
        // enough. A tanker that fails to light leaves litAt at 0 and the loop still ends.
        for (int32_t frame = 0; frame < 110; ++frame) {
            tanker->Process();
            if (tanker->IsOnFire()) {
                litAt = FrameCounter();
                break;
            }
            // The counter moves on after Process and after the check, so litAt holds the frame in
            // which the fire was lit and not the one after it.
            AdvanceFrameCounter();
        }
        const uint32_t hundredth = startFrame + 99;
        // Rounds up to a multiple of 4. Starts 0 and 1 give 99 and 100, both lit at 100; starts 2
        // and 3 give 101 and 102, both lit at 104.
        const uint32_t expected = (hundredth + 3) / 4 * 4;
        EXPECT_EQ(litAt, expected) << startFrame;
        // The fire rides at the rear while the tanker spills, and the flame
        // stands on the fuel.
        const cFire* fire = tanker->GetFire();
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->GetFireType(), cFire::kTypeVehicle);
        EXPECT_EQ(EntityAttachments().FindPartner(*fire), tanker);
        EXPECT_LT(EntityAttachments().GetOffset(*fire).y, 0) << startFrame;
        EXPECT_NE(tanker->GetSpillEmitter(), nullptr);
        WaterCannons().ResetAll();
    }
}

TEST_F(TankerTest, ABurningTankerWearsItselfDownAndAFireproofOneNeverLights) {
    cTanker* tanker = Make<cTanker>();
    tanker->SetOnFire(player);
    ASSERT_TRUE(tanker->IsOnFire());
    // The player passed to SetOnFire is held responsible, which shows as wanted points.
    EXPECT_GT(player->Wanted().Points(), 0u);
    // Not spilling: the fire rides at the front.
    EXPECT_GT(EntityAttachments().GetOffset(*tanker->GetFire()).y, 0);
    EXPECT_EQ(EntityAttachments().GetOffset(*tanker->GetFire()).z, Units(1.5));
    const uint8_t before = tanker->GetHealth();
    tanker->Process();
    EXPECT_EQ(tanker->GetHealth(), before - 3);

    cTanker* proof = Make<cTanker>({at.x + Units(10), at.y, at.z});
    proof->SetProofFlags(cEntity::kProofFire);
    // The null source is no obstacle here: the fire proof flag, set just before, is what keeps the
    // tanker from lighting.
    proof->SetOnFire(nullptr);
    EXPECT_FALSE(proof->IsOnFire());
}

TEST_F(TankerTest, ACruiseSpeedOf0SpillsAsIfTheTankerStood) {
    cTanker* tanker = Make<cTanker>();
    tanker->SetVelocity({0, Units(3.0), 0});
    sFixedVector start;
    sShortVector velocity;
    // A standing tanker spills backwards at 1/8 unit a frame.
    const sShortVector forward = tanker->GetForward();
    for (const uint8_t cruise : {uint8_t{0}, uint8_t{6}}) {
        tanker->SetCruiseSpeed(cruise);
        tanker->SpillStream(start, velocity);
        // The expected value mirrors the division by the cruise speed, and 0 has to be caught
        // first. A speed of 12288 at cruise 6 gives t = 2048, so a forward of 4096 yields -2048 /
        // 8 = -256.
        const int64_t t = cruise == 0 ? 0 : tanker->GetSpeed() / cruise;
        EXPECT_EQ(velocity.y, static_cast<int16_t>((forward.y * (t - 4096) >> 12) / 8)) << int{cruise};
    }
    tanker->SetCruiseSpeed(0);
    tanker->SpillStream(start, velocity);
    // With t at 0 the whole 4096 of the forward vector points backwards, and an eighth of it is
    // 512.
    EXPECT_EQ(velocity.y, -512);
    EXPECT_EQ(velocity.x, 0);
    // 7.0 behind and 3.0 up.
    EXPECT_EQ(start.x, at.x);
    EXPECT_EQ(start.y, at.y - Units(7.0));
    EXPECT_EQ(start.z, at.z + Units(3.0));
    // And it runs: the stream takes that velocity.
    tanker->StartSpill();
    tanker->Process();
    const sWaterStream* stream = StreamOf(*tanker);
    ASSERT_NE(stream, nullptr);
    // The head is masked to its low four bits to pick one of sixteen slots, so it may be larger
    // than the array index it stands for.
    EXPECT_EQ(stream->velocities[static_cast<size_t>(stream->head & 15)].y, -512);
}

}  // namespace
