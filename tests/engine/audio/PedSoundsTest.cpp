// Ped speech and ped sounds: the pacing of lines per ped and per category,
// the recent-line rings, the two speech channels, stopping a ped's lines,
// pain, death, the police's call after a level drop and the voice variants.
#include "engine/audio/PedSounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/RandomStreams.h"
#include "platform/host/MediaClock.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/peds/WeaponTestSupport.h"

namespace {

// One world unit in fixed point with 12 fraction bits: {20 * kUnit, 0, 0} lies 20 units along x.
constexpr int32_t kUnit = 4096;

// Puts the shared sound manager on fake voices and a hand-moved clock inside the weapon test
// world. Lines are requested through Say or SayWithin, given a voice by Sound, and aged by Wait.
class PedSoundsTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        SoundManager().Reset();
        SoundManager().SetVoices(&mVoices);
    }
    void TearDown() override {
        // Undoes SetUp from the inside out: players go while the world and the manager are still
        // there, and the manager drops its pointer to mVoices before that member is destroyed with
        // the fixture.
        DestroyPlayers();
        SoundManager().SetVoices(nullptr);
        SoundManager().Reset();
        WeaponWorldTest::TearDown();
    }

    cPedSounds& Sounds() { return SoundManager().PedSounds(); }
    cTargetPed* Ped(const sFixedVector& at = {}) { return Place<cTargetPed>(at); }
    // A single attempt. False may mean a pacing rule or a sample heard lately, so tests that need
    // a line to start use SayWithin instead.
    bool Say(const cPed& ped, int32_t category) {
        return Sounds().PlayPedSpeech(category, ped.SoundSlot(), true, 100, 1000);
    }
    // A ped may be refused only because the sample drawn was heard lately:
    // a few draws find one that was not.
    bool SayWithin(const cPed& ped, int32_t category, int32_t draws = 20) {
        // The clock stands still between draws, so a refusal that depends on time holds for all of
        // them. That is why a false result can also prove that a gap or a gate is in force.
        for (int32_t i = 0; i < draws; ++i) {
            if (Say(ped, category)) return true;
        }
        return false;
    }
    void Wait(double seconds) {
        // The clock must move first: the channels compare their start with the current time, and a
        // line older than two seconds has given up its channel by the time this returns.
        mClock.Advance(seconds);
        Sounds().UpdateSpeechChannels();
    }
    // The frame's record update of the ped's sound: its voice starts.
    void Sound(const cPed& ped) { SoundManager().UpdateRecord(ped.SoundSlot()); }

    cTestMediaClock mClock{1000.0};
    cFakeVoices mVoices;
};

TEST_F(PedSoundsTest, OnePedWaitsThreeSecondsBetweenLinesOfCategory0) {
    cTargetPed* ped = Ped();
    ASSERT_TRUE(SayWithin(*ped, 0));
    Wait(2.9);
    EXPECT_FALSE(Say(*ped, 0));
    // 2.9 + 0.3 = 3.2 seconds after the first line, just past the gap.
    Wait(0.3);
    EXPECT_TRUE(SayWithin(*ped, 0));
}

TEST_F(PedSoundsTest, NoPedSaysACategory1LineWithinNineSecondsOfAnothers) {
    cTargetPed* first = Ped();
    cTargetPed* second = Ped({kUnit, 0, 0});
    ASSERT_TRUE(SayWithin(*first, 1));
    Wait(8.5);
    // The gap belongs to the category, not to the ped, so a ped that has said nothing yet is held
    // back too. Its twenty refused tries do not restart the nine seconds: at 8.5 + 0.7 = 9.2 it
    // may speak.
    EXPECT_FALSE(SayWithin(*second, 1));
    Wait(0.7);
    EXPECT_TRUE(SayWithin(*second, 1));
}

TEST_F(PedSoundsTest, ASampleComesBackOnlyAfterLeavingItsRing) {
    struct sCase {
        int32_t category;
        size_t ring;
    };
    // Category 23 has 4 samples (the 2-entry ring), 8 has 5 (the 4-entry).
    for (const sCase& c : {sCase{23, 2}, sCase{8, 4}}) {
        cTargetPed* ped = Ped();
        std::vector<int32_t> heard;
        for (int32_t line = 0; line < 24; ++line) {
            // Long enough for the pacing gaps to run out, which leaves the ring as the reason a
            // draw is turned down.
            Wait(25.0);
            // Category 8 has 5 samples and a ring of 4, so once the ring is full just one sample
            // is allowed. Hence 50 draws instead of the usual 20.
            ASSERT_TRUE(SayWithin(*ped, c.category, 50)) << c.category << " line " << line;
            // The line before was stopped and its channel freed, so each new line lands in channel
            // 0.
            heard.push_back(Sounds().Channel(0).sample);
            // The line ends: its slot and channel come free.
            SoundManager().StopEntitySounds(ped->SoundSlot(), true);
        }
        for (size_t i = 1; i < heard.size(); ++i) {
            for (size_t back = 1; back <= c.ring && back <= i; ++back) {
                EXPECT_NE(heard[i], heard[i - back]) << c.category << " line " << i;
            }
        }
    }
}

TEST_F(PedSoundsTest, AThirdLineWithBothChannelsBusyIsRefused) {
    cTargetPed* a = Ped();
    cTargetPed* b = Ped({kUnit, 0, 0});
    cTargetPed* c = Ped({2 * kUnit, 0, 0});
    // Three peds and three categories, so the third line cannot be refused for a gap of its ped or
    // its category; the two busy channels are what stops it.
    ASSERT_TRUE(SayWithin(*a, 7));
    ASSERT_TRUE(SayWithin(*b, 8));
    Sound(*a);
    Sound(*b);
    EXPECT_FALSE(SayWithin(*c, 2));
    Wait(2.1);
    EXPECT_TRUE(SayWithin(*c, 2)) << "both channels free after 2 s";
}

TEST_F(PedSoundsTest, AChannelFreesAfterTwoSecondsWhileTheLinePlaysOn) {
    cTargetPed* ped = Ped();
    ASSERT_TRUE(SayWithin(*ped, 7));
    Sound(*ped);
    // A copy, because the channel is released further down while its slot number and sample are
    // still needed. The slot is held by pointer instead, so later checks see its current state.
    const cPedSounds::sChannel channel = Sounds().Channel(0);
    const sSoundSlot* slot = SoundManager().Slot(ped->SoundSlot(), channel.slot);
    ASSERT_NE(slot->voice, cSoundManager::kNoVoice);
    EXPECT_EQ(slot->definition, cPedSounds::kSpeechDefinition);
    EXPECT_EQ(slot->variant, channel.sample);
    // 1.9 seconds is short of the two-second hold and 1.9 + 0.2 = 2.1 is past it. The hold limits
    // how soon another line may start, not how long this one sounds.
    Wait(1.9);
    EXPECT_EQ(Sounds().Channel(0).active, 1);
    Wait(0.2);
    EXPECT_EQ(Sounds().Channel(0).active, 0);
    EXPECT_EQ(slot->definition, cPedSounds::kSpeechDefinition) << "the line goes on";
    EXPECT_TRUE(mVoices.At(slot->voice).busy);
}

TEST_F(PedSoundsTest, StoppingAPedsLinesCanSpareItsReactions) {
    // Category 22 is refused unless the player is near, so one is placed a unit away from the ped.
    PlacePlayer(0, {});
    cTargetPed* ped = Ped({kUnit, 0, 0});
    ASSERT_TRUE(SayWithin(*ped, 22));
    // Past the gap the ped keeps after any line of its own.
    Wait(0.6);
    ASSERT_TRUE(SayWithin(*ped, 7));
    // The 0.6 seconds are too short to free channel 0, so category 22 sits there and category 7 in
    // channel 1. With true the category 22 line survives; the second call with false ends it as
    // well.
    Sounds().StopPedSpeech(*ped, true);
    EXPECT_EQ(Sounds().Channel(0).active, 1);
    EXPECT_EQ(Sounds().Channel(0).category, 22);
    EXPECT_EQ(Sounds().Channel(1).active, 0);
    Sounds().StopPedSpeech(*ped, false);
    EXPECT_EQ(Sounds().Channel(0).active, 0);
}

TEST_F(PedSoundsTest, Category22NeedsThePlayerNear) {
    PlacePlayer(0, {});
    // 1000 / 2 squared units: 22 units is past it.
    cTargetPed* far = Ped({23 * kUnit, 0, 0});
    // Squared distances against 500: 23 units give 529 and are refused, 20 units give 400 and
    // pass.
    EXPECT_FALSE(SayWithin(*far, 22));
    cTargetPed* near = Ped({20 * kUnit, 0, 0});
    EXPECT_TRUE(SayWithin(*near, 22));
}

TEST_F(PedSoundsTest, CategoriesOutsideTheTableAndSilentPedsAreRefused) {
    cTargetPed* ped = Ped();
    for (int32_t category : {-1, 26, 1000}) EXPECT_FALSE(Say(*ped, category)) << category;
    EXPECT_FALSE(Sounds().PlayPedSpeech(0, cSoundManager::kNoRecord, true, 100, 1000));
    // Each gate is closed alone and opened again before the next, so every refusal has one cause.
    // The line that succeeds at the end shows that the refused tries left no gap behind.
    ped->Voice().speechAllowed = 0;
    EXPECT_FALSE(SayWithin(*ped, 0));
    ped->Voice().speechAllowed = 1;
    SoundManager().SetSpeechEnabled(false);
    EXPECT_FALSE(SayWithin(*ped, 0));
    SoundManager().SetSpeechEnabled(true);
    SoundManager().SetPedsSilenced(true);
    EXPECT_FALSE(SayWithin(*ped, 0)) << "nothing starts on a ped's record";
    SoundManager().SetPedsSilenced(false);
    EXPECT_TRUE(SayWithin(*ped, 0));
}

TEST_F(PedSoundsTest, PainNeverRepeatsItsLastLineAndWaitsOutItsCooldown) {
    cTargetPed* ped = Ped();
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < 12; ++i) {
        // With both flags set the line ignores the cooldown and comes at full volume, 127. With
        // both clear, as further down, it waits and its volume lies between 30 and 109.
        Sounds().PlayPedPain(*ped, true, true);
        const sSoundSlot* slot = FindEntitySound(ped->SoundSlot(), cPedSounds::kPainDefinition);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->volume, 127);
        lines.push_back(slot->variant);
        // Clears the slot so that the next search finds the new line and not this one.
        SoundManager().StopEntitySounds(ped->SoundSlot(), true);
    }
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]);
    // Without ignoring the cooldown, nothing until it has passed.
    Sounds().PlayPedPain(*ped, false, false);
    EXPECT_EQ(FindEntitySound(ped->SoundSlot(), cPedSounds::kPainDefinition), nullptr);
    Wait(1.6);
    Sounds().PlayPedPain(*ped, false, false);
    const sSoundSlot* slot = FindEntitySound(ped->SoundSlot(), cPedSounds::kPainDefinition);
    ASSERT_NE(slot, nullptr);
    EXPECT_GE(slot->volume, 30);
    EXPECT_LT(slot->volume, 110);
}

TEST_F(PedSoundsTest, DeathStopsThePedsLinesThenCriesAndFalls) {
    cTargetPed* ped = Ped();
    ASSERT_TRUE(SayWithin(*ped, 7));
    Sounds().PlayPedDeath(*ped);
    EXPECT_EQ(Sounds().Channel(0).active, 0);
    const sSoundSlot* cry = FindEntitySound(ped->SoundSlot(), cPedSounds::kDeathCryDefinition);
    ASSERT_NE(cry, nullptr);
    // The voice flag picks one of two blocks of ten cries: 440 to 449 with it, 430 to 439 without.
    const int32_t low = ped->HasVoiceFlag() ? 440 : 430;
    EXPECT_GE(cry->variant, low);
    EXPECT_LT(cry->variant, low + 10);
    EXPECT_NE(FindEntitySound(ped->SoundSlot(), cPedSounds::kFallOnLandDefinition), nullptr);
}

TEST_F(PedSoundsTest, ALevelDropArmsThePolicesCall) {
    cTargetPed* police = Ped();
    police->SetPedType(10);
    sSoundFrame frame;
    // Neither a drop from 5 to 4 nor the rise from 2 to 3 arms the call; both the direction and
    // the pair of levels count.
    Sounds().NotifyLevelDrop(5, 4);
    EXPECT_EQ(Sounds().AlertCountdown(), 0) << "only 3 to 2 and 4 to 3";
    Sounds().NotifyLevelDrop(2, 3);
    EXPECT_EQ(Sounds().AlertCountdown(), 0);
    Sounds().NotifyLevelDrop(3, 2);
    EXPECT_EQ(Sounds().AlertCountdown(), 20);
    // The countdown is used up by the first police ped processed, which goes to zero at once
    // instead of running through its 20 steps. The drop picks the lines: 3 to 2 gives 420 to 422,
    // 4 to 3 gives 423 to 425.
    Sounds().ProcessPed(police->SoundSlot(), frame);
    EXPECT_EQ(Sounds().AlertCountdown(), 0);
    const sSoundSlot* call = FindEntitySound(police->SoundSlot(), cPedSounds::kPoliceCallDefinition);
    ASSERT_NE(call, nullptr);
    EXPECT_GE(call->variant, 420);
    EXPECT_LE(call->variant, 422);
    // Without this the search after the second drop could return the first call, whose variant
    // lies in the other range.
    SoundManager().StopEntitySounds(police->SoundSlot(), true);
    Sounds().NotifyLevelDrop(4, 3);
    Sounds().ProcessPed(police->SoundSlot(), frame);
    call = FindEntitySound(police->SoundSlot(), cPedSounds::kPoliceCallDefinition);
    ASSERT_NE(call, nullptr);
    EXPECT_GE(call->variant, 423);
    EXPECT_LE(call->variant, 425);
}

TEST_F(PedSoundsTest, VoiceVariantsByType) {
    // Indexed by type: row 1 allows variants 1 and 6, row 4 allows 4, 9 and 10. The pick is
    // random, hence twenty draws for each type. Type 12 shares row 0, while 32 comes back
    // unchanged.
    const std::set<int32_t> rows[] = {{0, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9, 10}};
    for (int32_t type = 0; type < 5; ++type) {
        for (int32_t i = 0; i < 20; ++i) {
            EXPECT_TRUE(rows[type].count(cPedSounds::PedVoiceVariant(type))) << type;
        }
    }
    EXPECT_EQ(cPedSounds::PedVoiceVariant(32), 32);
    for (int32_t i = 0; i < 20; ++i) EXPECT_TRUE(rows[0].count(cPedSounds::PedVoiceVariant(12)));
}

// What a sound picks hangs on what still plays and on the clock: the world's
// streams, which fires, explosions and particles draw from, stay as they
// were whatever the sounds draw.
TEST_F(PedSoundsTest, SoundsDrawFromStreamsOfTheirOwn) {
    cTargetPed* ped = Ped();
    SeedRandomStreams(3);
    // Taken after the ped is placed, so anything its creation draws stays out of the comparison.
    const sRandomStreamState before = RandomStreamState();
    for (int32_t i = 0; i < 4; ++i) {
        cPedSounds::PedVoiceVariant(1);
        Sounds().PlayPedPain(*ped, true, false);
        Say(*ped, 0);
        Sounds().PlayPedDeath(*ped);
        SoundManager().StopEntitySounds(ped->SoundSlot(), true);
    }
    const sRandomStreamState after = RandomStreamState();
    EXPECT_EQ(after.a, before.a);
    EXPECT_EQ(after.b, before.b);
    EXPECT_EQ(after.c, before.c);
    EXPECT_EQ(after.d, before.d);
}

TEST_F(PedSoundsTest, TheHurtSoundOfThePlayerWaitsOutItsCooldown) {
    cPlayer& player = PlacePlayer(0, {});
    sSoundEntity* record = SoundManager().Record(player.SoundSlot());
    ASSERT_NE(record, nullptr);
    record->visible = 1;
    Sounds().PlayPlayerHurt(player.SoundSlot());
    EXPECT_NE(FindEntitySound(player.SoundSlot(), cPedSounds::kHurtDefinition), nullptr);
    EXPECT_EQ(Sounds().HurtCooldown(), 55);
    // Removes the first hurt sound, so finding none after the next call means that call was
    // refused.
    SoundManager().StopEntitySounds(player.SoundSlot(), true);
    Sounds().PlayPlayerHurt(player.SoundSlot());
    EXPECT_EQ(FindEntitySound(player.SoundSlot(), cPedSounds::kHurtDefinition), nullptr);
    // Enough to end a countdown of 55 if each step takes off two: 28 x 2 = 56.
    for (int32_t i = 0; i < 28; ++i) Sounds().StepCountdowns();
    Sounds().PlayPlayerHurt(player.SoundSlot());
    EXPECT_NE(FindEntitySound(player.SoundSlot(), cPedSounds::kHurtDefinition), nullptr);
}

}  // namespace
