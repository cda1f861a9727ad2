// The radio and music director over the stream fixtures: station memory in
// wall-clock time, the dial, the ambience beds, the emitters, the fades and
// the refusals.
#include "engine/audio/WavStream.h"

#include <set>

#include "engine/audio/SoundFrame.h"
#include "engine/core/GameStats.h"
#include "platform/base/UserMusic.h"
#include "tests/engine/audio/StreamFixture.h"

namespace {

// World units to one unit of distance: positions are scaled by it, while emitter radii and the
// distances reported back are not.
constexpr int32_t kUnits = 4096;

// Puts the radio director on the rig's engine with a sound manager of its own, mManager, apart
// from the one SoundManager() returns. Tests either ask ChooseStream and StreamVolume for a
// decision or run real frames with RadioUntil.
class WavStreamTest : public StreamFixture {
protected:
    void TearDown() override {
        // The radio's stream stops before the base class takes down the engine it plays on. The
        // user music pointer is withdrawn because mMusic ends with the fixture.
        if (mRadio) mRadio->Stream().Shutdown();
        mRadio.reset();
        SetUserMusic(nullptr);
        StreamFixture::TearDown();
    }

    // The fixtures and a radio on the rig's engine, its manager's PDA-exit
    // countdown run out.
    void BuildRadio() {
        // Called for the bundle files and the archive. The stream it also makes is shut down at
        // once, so that only the radio's own stream plays.
        BuildStream();
        mStream->Shutdown();
        mRadio = std::make_unique<cWavStream>(mManager, mEngine, &mArchive);
        mRadio->Stream().SetClock(&mNow);
        ASSERT_TRUE(mRadio->Init());
        mRadio->CopySettings(10, 10);
        // BuildStream switched this off, and the radio tests want it on again.
        SoundManager().SetThreeDSwitch(1);
        const sSoundFrame idle;
        // While this countdown runs, streams are silent: the volume test restarts it and sees
        // stream 6 drop from 127 to 0.
        for (int32_t i = 0; i < cSoundManager::kPdaExitFrames; ++i) mManager.Process(idle);
        ASSERT_EQ(mManager.PdaExitCountdown(), 0);
        SetUserMusic(&mMusic);
    }

    // Needed wherever a test turns the dial or wants a station, since the dial does not move on
    // foot.
    void Drive() {
        mManager.MarkPlayerInVehicle();
        mManager.MarkEngineRunning(true);
    }

    // Radio frames (about 10 ms apart) until done.
    bool RadioUntil(const std::function<bool()>& done, int32_t frames = 400) {
        // The sleep gives the audio real time to advance, but mNow stands still meanwhile. The
        // condition is asked once more at the end, so success in the last frame still counts.
        for (int32_t i = 0; i < frames && !done(); ++i) {
            mRadio->UpdateRadio(mFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    cSoundStreamOAL& Stream() { return mRadio->Stream(); }

    cSoundManager mManager;
    cTestUserMusic mMusic;
    sSoundFrame mFrame;
    std::unique_ptr<cWavStream> mRadio;
};

TEST_F(WavStreamTest, AStationLeftForAMinuteResumesAMinuteOnAfterFadingOut) {
    BuildRadio();
    Drive();
    mRadio->SetSelectedPosition(0);
    Stream().Timing().playPosition[0] = 1000;
    // Waiting for the full volume of 100 fixes where the fade begins, and with it the number of
    // frames counted below.
    ASSERT_TRUE(RadioUntil([&] {
        return Stream().CurrentIndex() == 0 && Stream().State() == cSoundStream::kPlaying && Stream().CurrentVolume() == 100;
    }));

    // The dial moves to stream 2: stream 0 fades out first, 10 a frame.
    mRadio->SetSelectedPosition(1);
    int32_t last = Stream().CurrentVolume();
    int32_t fadeFrames = 0;
    while (Stream().CurrentIndex() == 0 && Stream().State() == cSoundStream::kPlaying && fadeFrames < 50) {
        mRadio->UpdateRadio(mFrame);
        // The frame that stops the stream is neither checked nor counted. From 100 down at 10 a
        // frame that leaves ten.
        if (Stream().State() != cSoundStream::kPlaying) break;
        EXPECT_LE(Stream().CurrentVolume(), last);
        EXPECT_EQ(Stream().RequestedIndex(), 0) << "nothing else starts before the fade ends";
        last = Stream().CurrentVolume();
        ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, 10);
    ASSERT_TRUE(RadioUntil([&] { return Stream().CurrentIndex() == 2 && Stream().State() == cSoundStream::kPlaying; }));
    EXPECT_EQ(Stream().Timing().lastStop[0], mNow);

    mNow += 60000;
    mRadio->SetSelectedPosition(0);
    ASSERT_TRUE(RadioUntil([&] { return Stream().CurrentIndex() == 0 && Stream().State() == cSoundStream::kPlaying; }));
    // The 1000 set at the start plus the 60000 added to the clock. Time spent playing adds
    // nothing, as the clock did not move then.
    EXPECT_EQ(Stream().Timing().playPosition[0], 61000u);
}

TEST_F(WavStreamTest, WithoutUserMusicTheDialNeverStopsAtEleven) {
    BuildRadio();
    Drive();
    for (const int32_t count : {0, 3}) {
        mMusic.SetCount(count);
        for (const int32_t step : {1, -1}) {
            mRadio->SetSelectedPosition(0);
            std::set<int32_t> visited;
            // Thirteen steps go once round the full dial. Without user music the ring has twelve
            // positions, so one is met twice and the set holds 12.
            for (int32_t i = 0; i < 13; ++i) visited.insert(step > 0 ? mRadio->StationUp() : mRadio->StationDown());
            EXPECT_EQ(visited.count(cWavStream::kUserMusicPosition), count > 0 ? 1u : 0u) << count << " " << step;
            EXPECT_EQ(visited.count(cWavStream::kOffPosition), 1u);
            EXPECT_EQ(visited.size(), count > 0 ? 13u : 12u);
        }
    }
    // Off the dial static is over; elsewhere it runs for three seconds.
    mMusic.SetCount(0);
    mRadio->SetSelectedPosition(10);
    // Up from 10 skips 11 and lands on 12, the off position; the next step wraps round to 0.
    EXPECT_EQ(mRadio->StationUp(), 12);
    EXPECT_EQ(mRadio->StaticDeadline(), 0u);
    EXPECT_EQ(mRadio->StationUp(), 0);
    EXPECT_EQ(mRadio->StaticDeadline(), uint64_t{mNow} + 3000);
}

TEST_F(WavStreamTest, TheDialDoesNotMoveOnFootOrWithTheRadioDisabled) {
    BuildRadio();
    mRadio->SetSelectedPosition(3);
    // The refused step returns the position unchanged. The second half drives, so there only the
    // disabled radio can be the cause.
    EXPECT_EQ(mRadio->StationUp(), 3);
    Drive();
    mRadio->SetRadioEnabled(false);
    EXPECT_EQ(mRadio->StationDown(), 3);
}

TEST_F(WavStreamTest, MusicSettingZeroWhileDrivingGivesTheAmbienceBed) {
    BuildRadio();
    Drive();
    mRadio->SetSelectedPosition(2);
    // With music on, dial position 2 means stream 11. This shows that the setting of 0 is what
    // brings in the beds.
    EXPECT_EQ(mRadio->ChooseStream(mFrame), 11);
    mRadio->CopySettings(0, 10);
    struct sCase {
        int32_t x;
        bool rain;
        bool water;
        int32_t stream;
    };
    // The last row stands exactly on the limit in x, 0x604000 or 1540 * 4096, and still gets the
    // ordinary bed; one unit further the beds are 23 and 24.
    const sCase kCases[] = {
        {0, false, false, 1},           {0, true, false, 3},           {0, false, true, 4},
        {0x604001, false, false, 23},   {0x604001, true, false, 24},   {0x604000, false, false, 1},
    };
    for (const sCase& c : kCases) {
        mFrame.playerPosition = {c.x, 0, 0};
        mFrame.raining = c.rain;
        mFrame.playerInWater = c.water;
        EXPECT_EQ(mRadio->ChooseStream(mFrame), c.stream) << c.x << " " << c.rain << " " << c.water;
        EXPECT_TRUE(mRadio->IsRadioMuted());
    }
    EXPECT_EQ(mRadio->StreamVolume(1), 75);
}

TEST_F(WavStreamTest, AnEmitterPlaysOnlyInsideItsRadiusFallingOffTowardTheEdge) {
    BuildRadio();
    ASSERT_EQ(mRadio->SetEmitter({1000 * kUnits, 0, 0}, 5, 100), 0);
    std::vector<int32_t> volumes;
    // 99 is the last whole distance inside the radius of 100; at 100 itself the ordinary bed is
    // back. The volume is full at 10 and has to fall strictly from 60 on.
    for (const int32_t distance : {10, 60, 90, 99}) {
        mFrame.playerPosition = {(1000 - distance) * kUnits, 0, 0};
        EXPECT_EQ(mRadio->ChooseStream(mFrame), 5) << distance;
        EXPECT_TRUE(Stream().IsNoAutoVolume());
        EXPECT_EQ(Stream().TargetVolume(), cSoundManager::FalloffVolume(127, 100, static_cast<uint32_t>(distance)));
        EXPECT_EQ(mRadio->Emitter(0).distance, distance);
        volumes.push_back(Stream().TargetVolume());
    }
    EXPECT_EQ(volumes.front(), 127);
    EXPECT_GT(volumes[1], volumes[2]);
    EXPECT_GT(volumes[2], volumes[3]);
    for (const int32_t distance : {100, 150}) {
        mFrame.playerPosition = {(1000 - distance) * kUnits, 0, 0};
        EXPECT_EQ(mRadio->ChooseStream(mFrame), 1) << distance;
    }
    mRadio->ClearEmitter(0);
    mFrame.playerPosition = {1000 * kUnits, 0, 0};
    EXPECT_EQ(mRadio->ChooseStream(mFrame), 1);
}

TEST_F(WavStreamTest, StreamIndicesOutsideTheTableAreRefused) {
    BuildRadio();
    // 33 is the first index past the table. -1 is refused as well, though it is also what
    // OverrideStream returns when none is set.
    EXPECT_FALSE(mRadio->SetStreamOverride(33, 0));
    EXPECT_FALSE(mRadio->SetStreamOverride(-1, 0));
    EXPECT_EQ(mRadio->OverrideStream(), -1);
    EXPECT_FALSE(mRadio->SetMissionMusic(true, 40, 0, 100));
    EXPECT_FALSE(mRadio->IsMissionMode());
    EXPECT_EQ(mRadio->SetEmitter({}, 33, 10), -1);
    // The refused call before this one must not have used up a place, so this emitter gets 0.
    // There are two places, and the third request is turned away.
    EXPECT_EQ(mRadio->SetEmitter({}, 1, 10), 0);
    EXPECT_EQ(mRadio->SetEmitter({}, 1, 10), 1);
    EXPECT_EQ(mRadio->SetEmitter({}, 1, 10), -1);
    for (const int32_t index : {-1, 2, 255}) mRadio->ClearEmitter(index);
    EXPECT_EQ(mRadio->Emitter(0).active, 1);
    EXPECT_EQ(mRadio->Emitter(1).active, 1);
}

TEST_F(WavStreamTest, AnOverrideWinsAndStartsANonStationFromItsBeginning) {
    BuildRadio();
    Drive();
    Stream().Timing().playPosition[7] = 5000;
    Stream().Timing().playPosition[11] = 5000;
    // Setting the override rewinds stream 7 to 0, while stream 11, a station, keeps its 5000. The
    // second override replaces the first without a clear in between.
    ASSERT_TRUE(mRadio->SetStreamOverride(7, 0));
    EXPECT_EQ(Stream().Timing().playPosition[7], 0u);
    EXPECT_EQ(mRadio->ChooseStream(mFrame), 7);
    ASSERT_TRUE(mRadio->SetStreamOverride(11, 0));
    EXPECT_EQ(Stream().Timing().playPosition[11], 5000u);
    mRadio->ClearStreamOverride();
    mRadio->SetSelectedPosition(0);
    EXPECT_EQ(mRadio->ChooseStream(mFrame), 0);
}

TEST_F(WavStreamTest, MissionMusicSetsItsPositionAndGivesTheOldOneBack) {
    BuildRadio();
    Stream().Timing().playPosition[21] = 4321;
    // Cleared before each call, so that a true flag afterwards can only come from SetMissionMusic.
    Stream().SetForceReselect(false);
    ASSERT_TRUE(mRadio->SetMissionMusic(true, 21, 30, 80));
    // The start is given in seconds and stored in milliseconds: 30 becomes 30000. The old 4321 is
    // kept and returns when the mode ends.
    EXPECT_EQ(Stream().Timing().playPosition[21], 30000u);
    EXPECT_TRUE(Stream().IsForceReselect());
    EXPECT_EQ(mRadio->ChooseStream(mFrame), 21) << "mission mode plays without a car";
    Stream().SetForceReselect(false);
    ASSERT_TRUE(mRadio->SetMissionMusic(false, -1, 0, -1));
    EXPECT_EQ(Stream().Timing().playPosition[21], 4321u);
    EXPECT_TRUE(Stream().IsForceReselect());
    EXPECT_FALSE(mRadio->IsMissionMode());
}

TEST_F(WavStreamTest, StreamVolumesFollowTheirKindAndThePlayer) {
    BuildRadio();
    EXPECT_EQ(mRadio->StreamVolume(0), 100);
    EXPECT_EQ(mRadio->StreamVolume(20), 100);
    EXPECT_EQ(mRadio->StreamVolume(6), 127) << "the sinking car is heard";
    EXPECT_EQ(mRadio->StreamVolume(8), 0);
    EXPECT_EQ(mRadio->StreamVolume(23), 75);
    EXPECT_EQ(mRadio->StreamVolume(24), 40);
    EXPECT_EQ(mRadio->StreamVolume(33), 0);
    mFrame.inHelicopter = true;
    // StreamVolume takes no frame; it works from what the last ChooseStream saw. Each change to
    // mFrame therefore needs this call before the volume is read.
    mRadio->ChooseStream(mFrame);
    EXPECT_EQ(mRadio->StreamVolume(12), 60);
    mFrame.phoneCall = true;
    mRadio->ChooseStream(mFrame);
    // The helicopter flag is still set, so the phone call's 20 takes precedence over 60.
    EXPECT_EQ(mRadio->StreamVolume(12), 20);
    mRadio->SetAmbienceOff(true);
    EXPECT_EQ(mRadio->StreamVolume(1), 0);
    EXPECT_EQ(mRadio->StreamVolume(23), 0);
    mManager.RestartPdaExitCountdown();
    EXPECT_EQ(mRadio->StreamVolume(6), 0);
}

TEST_F(WavStreamTest, CategoriesFollowTheStreamLastStarted) {
    BuildRadio();
    struct sCase {
        int32_t stream;
        bool a;
        bool b;
    };
    for (const sCase& c : {sCase{0, false, false}, sCase{1, true, false}, sCase{9, true, true},
                           sCase{20, false, false}, sCase{25, false, true}, sCase{32, true, false}}) {
        // Setting the index is enough, as the categories look at the number and need nothing to
        // play. The cases cover all four combinations of the two.
        Stream().SetOpeningIndex(c.stream);
        EXPECT_EQ(mRadio->CategoryA(), c.a) << c.stream;
        EXPECT_EQ(mRadio->CategoryB(), c.b) << c.stream;
    }
}

TEST_F(WavStreamTest, ListeningIsCountedOnLeavingAStation) {
    BuildRadio();
    GameStats().SetRadioTime(0, 0);
    GameStats().SetRadioTime(2, 0);
    mRadio->StationChanged(0, -1);
    mNow += 4096 * 3;
    mRadio->StationChanged(11, 0);
    // Time is counted in units of 2048 milliseconds: 12288 >> 11 = 6. Stream 11 is booked under 2,
    // its dial position, and 60000 >> 11 gives 29.
    EXPECT_EQ(GameStats().RadioTime(0), 6);
    EXPECT_EQ(Stream().Timing().lastStop[0], mNow);
    EXPECT_EQ(Stream().Timing().lastStart[11], mNow);
    mNow += 60000;
    mRadio->StationChanged(0, 11);
    EXPECT_EQ(GameStats().RadioTime(2), 60000 >> 11);
    // The number passed in is not a dial position: 13 selects 4, and -1 selects 12, which is off.
    EXPECT_EQ(mRadio->SelectStationFromApp(13), 4);
    EXPECT_EQ(mManager.PlayerVehicle().PendingStation(), 4);
    EXPECT_EQ(mRadio->SelectStationFromApp(-1), 12);
}

}  // namespace
