// The script's sound commands: script records played, moved and stopped
// (and -1 or a record that is no script record left alone), stray sources
// ignored, the pause pair, the scene switches and offsets, the music and the
// two ambient points on the radio, the stream request, the bank load's
// refusals, and a ped's voice lines with every reason it says nothing.

#include "script/runtime/AudioCommands.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundBanks.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/WavStream.h"
#include "platform/host/MediaClock.h"
#include "script/runtime/PedHandle.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/WeaponTestSupport.h"

namespace {

// Positions in these tests are fixed-point multiples of this value, so {7 * kUnit, 0, 0} holds the
// raw number 28672 in x.
constexpr int32_t kUnit = 4096;
// The sound most tests play. A started record keeps this number as its slot's variant, and the
// pitch test gives the fake voices a rate for it.
constexpr int32_t kSoundId = 400;
// A sound the manager refuses for as long as SetAllowSpecial(false) stands.
constexpr int32_t kSpecialSound = 787;
constexpr int32_t kLineCategory = 0;

// Runs the commands against the real sound manager with faked voices. A command's effect is read
// back from the manager's records, switches and radio, or from the fake's counters. The manager
// and the radio are shared by all tests, so each test starts from a reset and has to leave both as
// it found them.
class AudioCommandsTest : public WeaponWorldTest {
protected:
    // The reset gives each test a full set of free script records; the test that uses them all up
    // counts on that.
    void SetUp() override {
        WeaponWorldTest::SetUp();
        SoundManager().Reset();
        SoundManager().SetVoices(&mVoices);
    }
    // Undoes by hand what a test may have left on the radio: the override, the mission cue, both
    // ambient points and the enable flag. A point left active, for example, would make the next
    // test's first AddAmbientSoundPoint answer 1 or -1 instead of 0.
    void TearDown() override {
        // The radio outlives the manager's reset.
        StopMusic();
        PlayMusicCue(false, 0, 0, -1);
        RemoveAmbientSoundPoint(0);
        RemoveAmbientSoundPoint(1);
        SetRadioEnabled(true);
        // The fake voices are a member of the fixture and die with it, so the manager has to let
        // go of them here or it would keep a dangling pointer.
        SoundManager().SetVoices(nullptr);
        SoundManager().Reset();
        WeaponWorldTest::TearDown();
    }

    // Reads the first slot of a record by the number a command returned. The record is
    // dereferenced unchecked and the number is narrowed to 16 bits, so -1 would ask for record
    // 65535; pass only a record that was really given out.
    static const sSoundSlot& FirstSlot(int32_t record) {
        return SoundManager().Record(static_cast<uint16_t>(record))->slots[0];
    }
    // A record counts as playing while its first slot has a definition. Stopping a script sound
    // clears it, which is how the tests tell a stopped record from a live one.
    static bool Holds(int32_t record) { return FirstSlot(record).definition != kNoSoundDefinition; }

    // Time moves only when a test advances this clock, so the pacing of voice lines does not
    // depend on how fast the test runs.
    cTestMediaClock mClock{1000.0};
    cFakeVoices mVoices;
};

TEST_F(AudioCommandsTest, ScriptRecordsPlayMoveAndStopAndStrayRecordsAreLeftAlone) {
    const sFixedVector at{kUnit, 2 * kUnit, 0};
    // The last argument picks the definition: false plays once under kPositionalDefinition, true
    // repeats under kScriptLoopDefinition.
    const int32_t once = PlaySoundAtPosition(kSoundId, 100, 3000, at, false);
    ASSERT_NE(once, kNothingPlays);
    EXPECT_EQ(FirstSlot(once).definition, cSoundManager::kPositionalDefinition);
    EXPECT_EQ(FirstSlot(once).variant, kSoundId);
    const int32_t looped = PlaySoundAtPosition(kSoundId, 100, 3000, at, true);
    ASSERT_NE(looped, kNothingPlays);
    EXPECT_NE(looped, once);
    EXPECT_EQ(FirstSlot(looped).definition, cSoundManager::kScriptLoopDefinition);
    const int32_t plain = PlayScriptSound(kSoundId, 90);
    ASSERT_NE(plain, kNothingPlays);
    EXPECT_EQ(FirstSlot(plain).definition, cSoundManager::kScriptLoopDefinition);
    // PlayScriptSound takes no position, so its record has to carry the mark that switches
    // attenuation off.
    EXPECT_EQ(SoundManager().Record(static_cast<uint16_t>(plain))->noAttenuation, 1);

    SetScriptSoundPosition(looped, {7 * kUnit, 0, 0});
    EXPECT_EQ(SoundManager().Record(static_cast<uint16_t>(looped))->position.x, 7 * kUnit);

    // None of these names a script record: every sound plays on.
    const int32_t ownRecord = SoundManager().RegisterEntity(nullptr, cSoundManager::kTypeObject, -1);
    // The list holds a negative number, the first number past the table, the "no record" value,
    // one far outside, and a valid record registered for an object. The last shows that a range
    // check is not enough: the commands must also tell whether the record is one of the script's.
    for (int32_t stray : {-1, cSoundManager::kRecordCount, static_cast<int32_t>(cSoundManager::kNoRecord), 9999,
                          ownRecord}) {
        SCOPED_TRACE(stray);
        StopScriptSound(stray);
        SetScriptSoundPosition(stray, {});
        // The argument is never positive here, so 9999 goes in as -9999. A positive number could
        // be taken for a voice source instead of a record.
        StopSound(stray < 0 ? stray : -stray);
        EXPECT_TRUE(Holds(once));
        EXPECT_TRUE(Holds(looped));
        EXPECT_TRUE(Holds(plain));
    }
    StopScriptSound(looped);
    EXPECT_FALSE(Holds(looped));
    EXPECT_TRUE(Holds(once));
}

TEST_F(AudioCommandsTest, PositionedSoundsAreRefusedWithoutAFreeRecordOrForTheSpecialSounds) {
    // The refusal must hold for both the single and the looped form, as each starts its sound
    // under a different definition.
    SoundManager().SetAllowSpecial(false);
    EXPECT_EQ(PlaySoundAtPosition(kSpecialSound, 100, 3000, {}, false), kNothingPlays);
    EXPECT_EQ(PlaySoundAtPosition(kSpecialSound, 100, 3000, {}, true), kNothingPlays);
    SoundManager().SetAllowSpecial(true);
    EXPECT_NE(PlaySoundAtPosition(kSpecialSound, 100, 3000, {}, false), kNothingPlays);

    EXPECT_EQ(PlaySoundAtPosition(-5, 100, 3000, {}, false), kNothingPlays) << "no such sound";
    // 70000 does not fit in 16 bits. Narrowed without a check it would become 4464 and might pass
    // for an ordinary sound.
    EXPECT_EQ(PlayScriptSound(70000, 100), kNothingPlays);
    // Starts at 1 because the special sound accepted above already holds one script record. It
    // also shows that the refused calls took none: had one kept a record, the last round would
    // find no free one and the assertion would stop the test.
    for (int32_t i = 1; i < cSoundManager::kScriptRecordCount; ++i) {
        ASSERT_NE(PlayScriptSound(kSoundId, 100), kNothingPlays) << i;
    }
    EXPECT_EQ(PlaySoundAtPosition(kSoundId, 100, 3000, {}, false), kNothingPlays);
    EXPECT_EQ(PlayScriptSound(kSoundId, 100), kNothingPlays);
}

TEST_F(AudioCommandsTest, StraySourcesReachNoVoiceOfTheEngine) {
    // The engine has no device here; what matters is that no index outside
    // its voice table is used (the sanitizers watch the table).
    const cAudioBaseOAL& engine = AudioEngine();
    // The numbers lie on both sides of the table: two negatives, 255 (what -1 becomes in a byte),
    // the first index past the end, and one far beyond it.
    for (int32_t source : {-1, -2, 255, cAudioBase::kMaxVoices, 1 << 20}) {
        SCOPED_TRACE(source);
        SetSoundSourceValue(source, 100);
        StopSound(source < 0 ? source : -1);
    }
    EXPECT_FALSE(engine.IsVoiceIndex(-1));
    EXPECT_FALSE(engine.IsVoiceIndex(255));
}

TEST_F(AudioCommandsTest, APauseOrResumeTwiceInARowDoesNothingMore) {
    PauseMusicStream(true);
    PauseMusicStream(true);
    EXPECT_TRUE(SoundManager().IsAudioPaused());
    // The fake counts each suspend, so a second pause that reached the voices would show as 2
    // although the paused state looks the same.
    EXPECT_EQ(mVoices.suspends, 1);
    PauseMusicStream(false);
    PauseMusicStream(false);
    EXPECT_FALSE(SoundManager().IsAudioPaused());
    EXPECT_EQ(mVoices.resumes, 1);
}

TEST_F(AudioCommandsTest, TheSceneSwitchesLandInTheManager) {
    // A reference into the manager, so each check below sees the value the command has just
    // stored.
    const sScriptSoundSwitches& switches = SoundManager().ScriptSwitches();
    // A and B are the switches the vehicle sounds read.
    SetSoundManagerFlagA(0);
    EXPECT_FALSE(SoundManager().IsEngineSoundOn());
    SetSoundManagerFlagA(1);
    EXPECT_TRUE(SoundManager().IsEngineSoundOn());
    SetSoundManagerFlagB(2);
    EXPECT_TRUE(SoundManager().IsRotorStrained());
    // Only the low byte is kept. 0x100 has a low byte of 0 and so turns the switch off, just as
    // 0x102 is stored as 2 by SetStreamByte below.
    SetSoundManagerFlagB(0x100);
    EXPECT_FALSE(SoundManager().IsRotorStrained()) << "a byte";
    SetSoundManagerFlagC(3);
    SetSoundManagerFlagD(4);
    // Too large for 16 bits and negative, so it comes back unchanged only if the word is stored
    // signed and wider than that.
    SetSoundManagerWord(-70000);
    SetSoundManagerByteA(5);
    SetSoundManagerByteB(6);
    EXPECT_EQ(switches.flagC, 3);
    EXPECT_EQ(switches.flagD, 4);
    EXPECT_EQ(switches.word, -70000);
    EXPECT_EQ(switches.byteA, 5);
    EXPECT_EQ(switches.byteB, 6);
    SetStreamByte(1);
    EXPECT_EQ(switches.streamByte, 1);
    SetStreamByte(0x102);
    EXPECT_EQ(switches.streamByte, 2) << "a byte";

    SetHeliRotorSoundSuppressed(true);
    EXPECT_EQ(switches.heliRotorSuppressed, 1);
    SetHeliRotorSoundSuppressed(false);
    EXPECT_EQ(switches.heliRotorSuppressed, 0);
    SetPedVoicesEnabled(false);
    EXPECT_FALSE(SoundManager().IsSpeechEnabled());
    SetPedVoicesEnabled(true);
    EXPECT_TRUE(SoundManager().IsSpeechEnabled());

    SoundManager().Reset();
    EXPECT_EQ(SoundManager().ScriptSwitches().word, 0) << "a fresh start clears them";
    EXPECT_EQ(SoundManager().ScriptSwitches().streamByte, 0);
}

TEST_F(AudioCommandsTest, ThePedSoundBlockKeepsEverySoundOffPeds) {
    cTargetPed* ped = Place<cTargetPed>({kUnit, 0, 0});
    const uint16_t record = ped->SoundSlot();
    // Without a sound record the ped would be silent anyway, and the refusals below would prove
    // nothing about the block.
    ASSERT_NE(record, cSoundManager::kNoRecord);
    SetPedSoundBlock(true);
    // A negative result means no slot was taken. The same call is repeated once the block is
    // lifted, so the block is the only difference between the two answers.
    EXPECT_LT(SoundManager().PlayEntitySound(cSoundManager::kPositionalDefinition, 100, record, 1000, kSoundId, true,
                                             nullptr, false),
              0);
    EXPECT_FALSE(Ped(ped).Say(kLineCategory, 100, 1000));
    SetPedSoundBlock(false);
    EXPECT_GE(SoundManager().PlayEntitySound(cSoundManager::kPositionalDefinition, 100, record, 1000, kSoundId, true,
                                             nullptr, false),
              0);
}

TEST_F(AudioCommandsTest, PitchOffsetsMoveTheRateOfTheSoundsStartedAfterThem) {
    mVoices.rateSound = kSoundId;
    // The fake knows a rate for this one sound. An offset is added to that rate, so 3000 gives
    // 14025, and both offsets together give 21025.
    mVoices.rate = 11025;
    // With both offsets at 0 the slot asks for frequency 0, which stands for the sample's own
    // rate, rather than for 11025 spelled out.
    const int32_t plain = PlaySoundAtPosition(kSoundId, 100, 3000, {}, false);
    EXPECT_EQ(FirstSlot(plain).wantedFrequency, 0) << "natural pitch";

    SetEntitySoundPitchOffset(3000);
    const int32_t pitched = PlayScriptSound(kSoundId, 100);
    EXPECT_EQ(FirstSlot(pitched).wantedFrequency, 11025 + 3000);
    // The positional offset comes on top of the entity offset and does not replace it.
    SetPositionalSoundOffset(7000);
    const int32_t both = PlaySoundAtPosition(kSoundId, 100, 3000, {}, false);
    EXPECT_EQ(FirstSlot(both).wantedFrequency, 11025 + 3000 + 7000);
    SetEntitySoundPitchOffset(0);
    SetPositionalSoundOffset(0);
    const int32_t back = PlaySoundAtPosition(kSoundId, 100, 3000, {}, false);
    EXPECT_EQ(FirstSlot(back).wantedFrequency, 0);
    EXPECT_EQ(FirstSlot(both).wantedFrequency, 11025 + 10000) << "a started sound keeps its rate";

    // Now the fake knows no rate for the sound. The offset alone must not become the frequency, or
    // the sample would be played at 3000.
    mVoices.rateSound = -1;
    SetEntitySoundPitchOffset(3000);
    const int32_t unknown = PlayScriptSound(kSoundId, 100);
    EXPECT_EQ(FirstSlot(unknown).wantedFrequency, 0) << "a sample of no known rate stays as it is";
}

TEST_F(AudioCommandsTest, TheTwoAmbientPointsAreTheRadiosEmittersAndStrayIndexesAreIgnored) {
    const cWavStream& radio = SoundManager().Radio();
    const sFixedVector at{3 * kUnit, 4 * kUnit, 0};
    EXPECT_EQ(AddAmbientSoundPoint(at, 5, 2000), 0);
    EXPECT_EQ(AddAmbientSoundPoint(at, 6, 3000), 1);
    // The return value is the index of the point taken, or -1 when neither is free.
    EXPECT_EQ(AddAmbientSoundPoint(at, 7, 4000), -1) << "both in use";
    EXPECT_EQ(radio.Emitter(0).stream, 5);
    EXPECT_EQ(radio.Emitter(0).radius, 2000);
    EXPECT_EQ(radio.Emitter(0).position.y, 4 * kUnit);
    EXPECT_EQ(radio.Emitter(0).active, 1);

    // These are the indexes just outside the pair. The refused add that follows shows that neither
    // call freed a point.
    RemoveAmbientSoundPoint(-1);
    RemoveAmbientSoundPoint(2);
    EXPECT_EQ(AddAmbientSoundPoint(at, 7, 4000), -1);
    RemoveAmbientSoundPoint(0);
    EXPECT_EQ(radio.Emitter(0).active, 0);
    EXPECT_EQ(radio.Emitter(1).stream, 6) << "the other point stays";
    // Point 0 is free at this moment, so the refusal can only come from the stream number. The
    // next add then gets index 0, which shows the refused one did not occupy it.
    EXPECT_EQ(AddAmbientSoundPoint(at, SoundStreamLayout::kStreamCount, 1000), -1) << "a kind that is no stream";
    EXPECT_EQ(AddAmbientSoundPoint(at, 8, 1000), 0) << "the freed one is taken first";
}

TEST_F(AudioCommandsTest, MusicIsTheRadiosOverrideAndCancellingTheStreamWithdrawsIt) {
    cWavStream& radio = SoundManager().Radio();
    sStreamTiming& timing = radio.Stream().Timing();
    constexpr int32_t kJingle = 7;
    constexpr int32_t kStation = 11;
    // Both tracks get a place other than 0, so that a rewind can be told from a track left where
    // it was.
    timing.playPosition[kJingle] = 5000;
    timing.playPosition[kStation] = 6000;

    EXPECT_TRUE(PlayMusic(kJingle, 3));
    EXPECT_EQ(radio.OverrideStream(), kJingle);
    EXPECT_EQ(timing.playPosition[kJingle], 0u) << "a track that is no station starts from its beginning";
    EXPECT_TRUE(PlayMusic(kStation, 0));
    EXPECT_EQ(timing.playPosition[kStation], 6000u) << "a station plays on where it stands";
    // The first number past the streams and a negative one are both refused before the running
    // override is touched.
    EXPECT_FALSE(PlayMusic(SoundStreamLayout::kStreamCount, 0));
    EXPECT_FALSE(PlayMusic(-1, 0));
    EXPECT_EQ(radio.OverrideStream(), kStation) << "a refused track changes nothing";
    StopMusic();
    EXPECT_EQ(radio.OverrideStream(), -1);

    // A cut-scene's stream request and the music are the one override.
    ASSERT_TRUE(radio.SetStreamOverride(12, 0));
    // Withdraws an override that was set on the radio directly and not through PlayMusic. The
    // second call finds none and must leave it at -1.
    CancelAudioStream();
    EXPECT_EQ(radio.OverrideStream(), -1);
    CancelAudioStream();
    EXPECT_EQ(radio.OverrideStream(), -1);
}

// The switch outlives a station change: while it is off the dial keeps
// where it stands.
TEST_F(AudioCommandsTest, TheRadioSwitchIsTheRadiosOwnEnableFlag) {
    cWavStream& radio = SoundManager().Radio();
    ASSERT_TRUE(radio.IsRadioEnabled());
    SetRadioEnabled(false);
    EXPECT_FALSE(radio.IsRadioEnabled());
    const int32_t before = radio.SelectedPosition();
    // While the radio is off, StationUp answers the position it already had instead of the next
    // one.
    EXPECT_EQ(radio.StationUp(), before);
    // Switching off twice must leave it off; a toggle would turn it on again here.
    SetRadioEnabled(false);
    EXPECT_FALSE(radio.IsRadioEnabled());
    SetRadioEnabled(true);
    EXPECT_TRUE(radio.IsRadioEnabled());
}

TEST_F(AudioCommandsTest, TheMusicCueIsTheMissionMusicAndGivesBackThePlaceItInterrupted) {
    cWavStream& radio = SoundManager().Radio();
    sStreamTiming& timing = radio.Stream().Timing();
    constexpr int32_t kCueStream = 12;
    // The place the cue interrupts. Starting at second 1 moves the stream to 1000, so places are
    // counted in milliseconds, and ending the cue has to bring 42000 back.
    timing.playPosition[kCueStream] = 42000;

    EXPECT_TRUE(PlayMusicCue(true, kCueStream, 1, -1));
    EXPECT_TRUE(radio.IsMissionMode());
    EXPECT_EQ(timing.playPosition[kCueStream], 1000u) << "one second in";
    EXPECT_TRUE(PlayMusicCue(false, kCueStream, 0, -1));
    EXPECT_FALSE(radio.IsMissionMode());
    EXPECT_EQ(timing.playPosition[kCueStream], 42000u);
    // A refused cue must not leave the radio in mission mode, where nothing would end it.
    EXPECT_FALSE(PlayMusicCue(true, SoundStreamLayout::kStreamCount, 1, -1));
    EXPECT_FALSE(radio.IsMissionMode());
}

TEST_F(AudioCommandsTest, BadBanksAreRefused) {
    EXPECT_FALSE(LoadSoundBankBlocking(-1));
    EXPECT_FALSE(LoadSoundBankBlocking(cSoundBanks::kRowCount));
    EXPECT_FALSE(LoadSoundBankBlocking(19)) << "an engine without a device loads nothing and does not wait";
}

TEST_F(AudioCommandsTest, APedSaysNothingForEachReasonAndSpeaksOtherwise) {
    // Each case breaks one condition, on the ped itself, through its handle or in the manager. The
    // prepare step is a plain function pointer, so its lambdas cannot capture anything.
    struct sCase {
        const char* name;
        void (*prepare)(cPed& ped, Ped& handle);
        bool said;
    };
    const sCase cases[] = {
        {"a ped that cannot speak", [](cPed&, Ped& h) { h.SetCanSpeak(false); }, false},
        {"its sound flag is clear", [](cPed& p, Ped&) { p.Voice().soundAllowed = 0; }, false},
        {"a dead ped", [](cPed& p, Ped&) { p.cEntity::Kill(); }, false},
        {"no sound record", [](cPed& p, Ped&) { p.SetSoundSlot(cSoundManager::kNoRecord); }, false},
        {"ped voices are off", [](cPed&, Ped&) { SetPedVoicesEnabled(false); }, false},
        {"effects are off", [](cPed&, Ped&) { SoundManager().SetEffectsSwitch(0); }, false},
        {"a ped that may speak", [](cPed&, Ped& h) { h.SetCanSpeak(true); }, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ped for each case, so a cleared flag, a death or a lost record does not carry over
        // to the next one.
        cTargetPed* ped = Place<cTargetPed>({2 * kUnit, 0, 0});
        ASSERT_NE(ped->SoundSlot(), cSoundManager::kNoRecord);
        Ped handle(ped);
        c.prepare(*ped, handle);
        EXPECT_EQ(handle.Say(kLineCategory, 100, 1000), c.said);
        // These two switches belong to the manager and not to the ped, so they are put back by
        // hand. Otherwise the last case, the only one that must speak, would be silenced by an
        // earlier one.
        SetPedVoicesEnabled(true);
        SoundManager().SetEffectsSwitch(1);
        // Past every pacing of the category.
        mClock.Advance(60.0);
    }
    EXPECT_FALSE(Ped().Say(kLineCategory, 100, 1000)) << "an empty handle";
    EXPECT_FALSE(Ped().SetCanSpeak(true));
}

}  // namespace
