// The ped's animation choice: the stagger's countdown and animations, and
// the phase carried from one cycle into another.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/WorldSounds.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    void SetAnimTimer() override { ++animTimerSets; }
    void SetUpperFinished(bool finished) { UpperSprite().finished = finished ? 1 : 0; }
    void SetVariant(int32_t variant) { ASSERT_TRUE(ChooseVariant(variant == 1)); }

    int32_t animTimerSets = 0;
};

class PedAnimationTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        ResetWorldSounds();
    }
    void TearDown() override {
        ResetWorldSounds();
        cEntityWorldTest::TearDown();
    }

    // One processed frame of the stagger; the upper id it leaves.
    static uint16_t Step(cTestPed& ped, bool& restart) {
        sProcessContext context(3);
        uint16_t upper = 7;
        restart = false;
        ped.UpdateStagger(upper, restart, context);
        return upper;
    }
};

TEST_F(PedAnimationTest, AStaggerOf16WaitsSixFramesGruntsThenPlaysStaggerA) {
    cTestPed ped;
    ped.SetVariant(0);
    ped.SetUpperFinished(false);
    ped.SetStagger(16);
    bool restart = false;
    for (int32_t frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(Step(ped, restart), 7) << "frame " << frame << ": the pose is left alone";
        EXPECT_FALSE(restart);
        EXPECT_EQ(ped.GetStagger(), 16 - frame);
        EXPECT_EQ(WorldSoundCount(eWorldSound::kAt), 0u);
    }
    Step(ped, restart);
    EXPECT_EQ(ped.GetStagger(), 2);
    ASSERT_EQ(WorldSoundCount(eWorldSound::kAt), 1u);
    const sWorldSoundRequest& grunt = LastWorldSound(eWorldSound::kAt);
    EXPECT_EQ(grunt.soundId, 25);
    EXPECT_EQ(grunt.volume, 127);
    EXPECT_EQ(grunt.range, 200);

    EXPECT_EQ(Step(ped, restart), 270);
    EXPECT_TRUE(restart);
    EXPECT_EQ(ped.GetStagger(), 1);
    EXPECT_EQ(Step(ped, restart), 270);
    EXPECT_FALSE(restart);

    // Stagger A ends when its one-shot animation has played.
    ped.SetUpperFinished(true);
    EXPECT_EQ(Step(ped, restart), 270);
    EXPECT_EQ(ped.GetStagger(), 0);
    EXPECT_EQ(ped.animTimerSets, 1);
    EXPECT_EQ(Step(ped, restart), 7);
}

TEST_F(PedAnimationTest, StaggerBAndLyingTakeTheirOwnAnimations) {
    const struct {
        uint8_t start;
        int32_t variant;
        uint8_t playing;
        uint16_t upper;
        bool grunt;
        int32_t timerSets;
    } cases[] = {
        {111, 0, 101, 271, true, 1},
        {211, 0, 201, 245, false, 0},
        {111, 1, 101, 275 + 271, true, 1},
        {2, 1, 1, 275 + 270, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.start));
        ResetWorldSounds();
        cTestPed ped;
        ped.SetVariant(c.variant);
        ped.SetUpperFinished(false);
        ped.SetStagger(c.start);
        bool restart = false;
        while (ped.GetStagger() != c.playing) Step(ped, restart);
        EXPECT_TRUE(restart);
        EXPECT_EQ(WorldSoundCount(eWorldSound::kAt), c.grunt ? 1u : 0u);
        ped.SetUpperFinished(true);
        EXPECT_EQ(Step(ped, restart), c.upper);
        EXPECT_EQ(ped.GetStagger(), 0);
        EXPECT_EQ(ped.animTimerSets, c.timerSets);
    }
}

TEST(PedAnimPhaseTest, APhaseKeepsItsFractionOfTheCycle) {
    const struct {
        const char* what;
        int32_t phase, framesOld, framesNew, expected;
    } cases[] = {
        {"half-way through an 8-frame walk starts a 12-frame run half-way", 4 * 256, 8, 12, 6 * 256},
        {"the same length keeps the phase", 3 * 256 + 17, 8, 8, 3 * 256 + 17},
        {"into a shorter cycle", 6 * 256, 12, 8, 4 * 256},
        {"no frames before: from the start", 500, 0, 8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cPed::ConvertAnimPhase(c.phase, c.framesOld, c.framesNew), c.expected) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(PedAnimationTest, AnEmptyHandWithTheType21ExtraWeaponHoldsTheObject) {
    cTestPed ped;
    ped.SetVariant(0);
    cWeaponInventory& weapons = ped.GetWeaponInventory();
    ASSERT_EQ(ped.GiveWeapon(21, 1, true), 1);
    ASSERT_EQ(weapons.GetWeaponTypeInSlot(weapons.CurrentExtraSlot()), 21);
    // The main hand is empty: the fist.
    ASSERT_EQ(weapons.GetCurrentWeaponType(), 0);
    const int32_t extra = weapons.CurrentExtraSlot();

    const struct {
        const char* what;
        int32_t state;
        uint32_t events;
        bool finished;
        bool carriesBefore;
        bool carriesAfter;
    } cases[] = {
        {"ready: the object stays as it was", 0, 0, false, true, true},
        {"busy: the object leaves the hand", 1, 0, true, true, false},
        {"reloading, the pose played: the object is back", 4, 0, true, false, true},
        {"reloading, the pose still playing", 0, 1u << 4, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        weapons.SetWeaponStatus(extra, {c.state, c.events});
        ped.SetUpperFinished(c.finished);
        ped.SetPedFlags(c.carriesBefore ? cPed::kFlagCarriesObject : 0);
        uint16_t upper = 0;
        uint16_t lower = 1;
        bool restart = false;
        bool sync = false;
        EXPECT_EQ(ped.SelectWeaponPose(upper, lower, restart, sync), c.carriesAfter);
        EXPECT_EQ(upper, 251);
        EXPECT_EQ((ped.PedFlags() & cPed::kFlagCarriesObject) != 0, c.carriesAfter);
    }
}

}  // namespace
