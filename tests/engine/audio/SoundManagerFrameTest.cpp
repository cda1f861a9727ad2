// The sound manager's frame: the menu's save and restore of script loops,
// the fire trackers, the rotor, the wanted bed, the focus sound, the
// levels by PDA app, the fade and the audio pause.
#include "engine/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundFrame.h"
#include "engine/core/Entity.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/ScreenDoubles.h"

namespace {

// One world unit in the 12-bit fixed-point positions: 10 * kUnit is 40960, ten units.
constexpr int32_t kUnit = 4096;
constexpr int32_t kHud = 16;
constexpr int32_t kMapMenu = 5;

// An entity that stands where the test puts it.
class cSoundSpot : public cEntity {
public:
    explicit cSoundSpot(const sFixedVector& at) : cEntity(0, 0), mAt(at) {}
    const sFixedVector& GetPosition() const override { return mAt; }
    void Render(const cBaseCam&) override {}
    // GetPosition returns a reference to this member, so a test moves the entity by writing here
    // and the next frame sees the new place.
    sFixedVector mAt;
};

// Drives the sound manager one frame at a time against counting fake voices. mFrame is kept
// between frames, so a flag set by a test stays in force until the test clears it; only the app id
// is rewritten on each call.
class SoundFrameTest : public cEntityWorldTest {
protected:
    cSoundManager& Manager() { return SoundManager(); }

    // Without an argument the app goes back to kHud, so a plain Frame() after Frame(kMapMenu) is
    // what closes the menu.
    void Frame(int32_t appId = kHud) {
        mFrame.appId = appId;
        Manager().Process(mFrame);
    }
    void Frames(int32_t count, int32_t appId = kHud) {
        for (int32_t i = 0; i < count; ++i) Frame(appId);
    }
    // The record must be one the manager has, because the slot pointer is dereferenced directly.
    // Tests that read a record number which may be -1 assert that it is not negative first.
    const sSoundSlot& Slot0(int32_t record) { return *Manager().Slot(static_cast<uint16_t>(record), 0); }

    cFakeVoicesScope mScope;
    // Refers into mScope, so mScope has to be declared, and so constructed, before it.
    cFakeVoices& mVoices = mScope.voices;
    sSoundFrame mFrame;
};

TEST_F(SoundFrameTest, TheMenuStopsScriptLoopsAndClosingItRestoresThoseStillWanted) {
    // The four sounds differ on purpose: a checks position, b the flag without attenuation, c is
    // stopped while the menu is open, and shot is a one-shot that must not come back.
    const int32_t a = Manager().PlayScriptLoop(630, 80, {10 * kUnit, 0, 0}, 3000, true, false);
    const int32_t b = Manager().PlayScriptLoop(631, 60, {0, 20 * kUnit, 0}, 5000, true, true);
    const int32_t c = Manager().PlayScriptLoop(632, 70, {}, 3000, true, false);
    const int32_t shot = Manager().PlaySoundAtPosition(640, 90, {}, 3000, true, false);
    Frame();
    ASSERT_EQ(mVoices.BusyCount(), 4);

    Frame(kMapMenu);
    EXPECT_EQ(mVoices.BusyCount(), 0);
    EXPECT_EQ(Manager().ThreeDSwitch(), 0);
    for (int32_t record : {a, b, c, shot}) EXPECT_EQ(Slot0(record).definition, kNoSoundDefinition) << record;
    EXPECT_EQ(Manager().SavedScriptSound(a).valid, 1);
    EXPECT_EQ(Manager().SavedScriptSound(shot).valid, 0) << "one-shots are not saved";
    // A script stops one of them while the menu is open.
    Manager().StopScriptSound(c);
    // The slots are already empty here, so stopping c can only affect its saved entry. The play
    // count staying at 4 shows that nothing restarts during later menu frames.
    Frames(3, kMapMenu);
    EXPECT_EQ(mVoices.plays, 4);

    Frame();
    EXPECT_EQ(Manager().ThreeDSwitch(), 1);
    // Each loop returns under its old record number, so the number a script holds still names its
    // sound after the menu closes.
    EXPECT_EQ(Slot0(a).definition, cSoundManager::kScriptLoopDefinition);
    EXPECT_EQ(Slot0(a).variant, 630);
    EXPECT_EQ(Slot0(a).volume, 80);
    EXPECT_EQ(Slot0(a).maxDistance, 3000);
    EXPECT_EQ(Manager().Record(static_cast<uint16_t>(a))->position.x, 10 * kUnit);
    EXPECT_EQ(Slot0(b).variant, 631);
    EXPECT_EQ(Slot0(b).volume, 60);
    EXPECT_EQ(Manager().Record(static_cast<uint16_t>(b))->position.y, 20 * kUnit);
    EXPECT_EQ(Manager().Record(static_cast<uint16_t>(b))->noAttenuation, 1);
    EXPECT_EQ(Slot0(c).definition, kNoSoundDefinition) << "stopped meanwhile";
    EXPECT_EQ(Slot0(shot).definition, kNoSoundDefinition);
    EXPECT_EQ(mVoices.BusyCount(), 2);
}

TEST_F(SoundFrameTest, TheExtraDistanceIsNotAddedAgainWhenALoopIsRestored) {
    Manager().SetExtraDistance(100);
    const int32_t a = Manager().PlayScriptLoop(630, 80, {}, 3000, true, false);
    EXPECT_EQ(Slot0(a).maxDistance, 3100);
    // Each round saves and restores the loop once. Were the extra 100 added on every restore, the
    // distance would go 3200, 3300, 3400 instead of staying at 3100.
    for (int32_t round = 0; round < 3; ++round) {
        Frame(kMapMenu);
        Frame();
    }
    EXPECT_EQ(Slot0(a).maxDistance, 3100);
}

TEST_F(SoundFrameTest, AFourthFireFartherAwayIsSilentAndANearerOneTakesOverWithoutARestart) {
    Frame();
    cSoundSpot f1({5 * kUnit, 0, 0});
    cSoundSpot f2({10 * kUnit, 0, 0});
    cSoundSpot f3({15 * kUnit, 0, 0});
    Manager().StartFireSound(f1);
    Manager().StartFireSound(f2);
    Manager().StartFireSound(f3);
    // The first three fires fill the trackers in order, tracker k using record k, and each starts
    // quietly at volume 10.
    for (int32_t k = 0; k < cSoundManager::kFireTrackerCount; ++k) {
        EXPECT_EQ(Manager().FireTracker(k).record, k);
        EXPECT_EQ(Manager().FireTracker(k).volume, 10);
        EXPECT_EQ(Slot0(k).variant, 493);
    }
    cSoundSpot farther({20 * kUnit, 0, 0});
    // With no tracker free, a fire at 20 units is farther than those at 5, 10 and 15, so it
    // displaces none of them.
    Manager().StartFireSound(farther);
    for (int32_t k = 0; k < cSoundManager::kFireTrackerCount; ++k) EXPECT_NE(Manager().FireTracker(k).fire, &farther);

    // While the countdowns run no tracker is taken over.
    cSoundSpot nearer({8 * kUnit, 0, 0});
    // At 8 units this fire is nearer than f2 and f3, yet it is turned away because their trackers
    // are still counting down.
    Manager().StartFireSound(nearer);
    EXPECT_EQ(Manager().FireTracker(1).fire, &f2);
    // Twenty frames let the countdowns run out, after which the same request can succeed.
    Frames(20);
    EXPECT_EQ(Manager().FireTracker(1).state, sFireTracker::kSteady);
    // The voice and play count are noted before the takeover, to show afterwards that the sound
    // was moved and not stopped and played again.
    const int32_t voice = Slot0(1).voice;
    ASSERT_NE(voice, cSoundManager::kNoVoice);
    const int32_t plays = mVoices.plays;

    // f2 (10) and f3 (15) are farther than 8: the nearer of them goes.
    Manager().StartFireSound(nearer);
    // The new fire inherits record 1 and is at volume 100 at once, with no new rise from 10. Its
    // countdown starts over at 20, which again holds off the next takeover.
    const sFireTracker& taken = Manager().FireTracker(1);
    EXPECT_EQ(taken.fire, &nearer);
    EXPECT_EQ(taken.record, 1);
    EXPECT_EQ(taken.volume, 100);
    EXPECT_EQ(taken.countdown, 20);
    EXPECT_EQ(Manager().FireTracker(2).fire, &f3);
    Frame();
    EXPECT_EQ(mVoices.plays, plays);
    EXPECT_EQ(Slot0(1).voice, voice);
    EXPECT_EQ(Manager().Record(1)->position.x, 8 * kUnit);
}

TEST_F(SoundFrameTest, AFireThatIsGoneFadesOutWhereItLastBurned) {
    Frame();
    // Held by pointer so that the entity can be destroyed in mid-test, while its tracker is still
    // fading.
    auto fire = std::make_unique<cSoundSpot>(sFixedVector{3 * kUnit, 0, 0});
    Manager().StartFireSound(*fire);
    Frames(10);
    EXPECT_EQ(Manager().FireTracker(0).volume, 100);
    Manager().EndFireSound(*fire);
    // From here the tracker may no longer use the entity: the fade has to run at the position
    // already stored in the record, 3 units along x.
    fire.reset();
    Frames(5);
    EXPECT_EQ(Manager().FireTracker(0).state, sFireTracker::kFadingOut);
    EXPECT_EQ(Manager().Record(0)->position.x, 3 * kUnit);
    // Eleven frames after the fire ended the fade is over, and the tracker and its slot are both
    // free again.
    Frames(6);
    EXPECT_EQ(Manager().FireTracker(0).inUse, 0);
    EXPECT_EQ(Slot0(0).definition, kNoSoundDefinition);
}

TEST_F(SoundFrameTest, TheRotorFadesInOver99FramesAndStopsAtOnceOnLeaving) {
    // The rotor is heard only with a suitable camera: kind 0 allows it, and kind 5 at the end of
    // the test does not.
    Manager().SetCameraKind(0);
    mFrame.inHelicopter = true;
    Frame();
    const int32_t record = Manager().RotorRecord();
    ASSERT_GE(record, 0);
    EXPECT_EQ(Slot0(record).variant, 411);
    EXPECT_EQ(Slot0(record).volume, 0);
    Frames(50);
    EXPECT_EQ(Slot0(record).volume, 49);
    Frames(60);
    // The slot settles at 99 while the manager's own rotor volume reaches 100, so the two values
    // are checked separately.
    EXPECT_EQ(Slot0(record).volume, 99);
    EXPECT_EQ(Manager().RotorVolume(), 100);
    EXPECT_EQ(mVoices.BusyCount(), 1);

    mFrame.inHelicopter = false;
    // One frame is enough, as leaving has no fade. The record number was kept in a local because
    // RotorRecord() is -1 from now on, and the old slot still has to be checked.
    Frame();
    EXPECT_EQ(Manager().RotorRecord(), -1);
    EXPECT_EQ(Manager().RotorVolume(), 0);
    EXPECT_EQ(Slot0(record).definition, kNoSoundDefinition);
    EXPECT_EQ(mVoices.BusyCount(), 0);

    // Behind any other camera the helicopter has no rotor sound.
    Manager().SetCameraKind(5);
    mFrame.inHelicopter = true;
    Frame();
    EXPECT_EQ(Manager().RotorRecord(), -1);
}

TEST_F(SoundFrameTest, TheWantedBedRisesWhileWantedAndStopsWhenCleared) {
    mFrame.wantedCleared = false;
    mFrame.effectiveWantedLevel = 1;
    Frames(5);
    EXPECT_EQ(Manager().BedRecord(), -1) << "level 1 is too low";
    // The wanted level stays at 1; the takedown display alone is enough to start the bed.
    mFrame.takedownDisplayActive = true;
    Frames(60);
    const int32_t record = Manager().BedRecord();
    ASSERT_GE(record, 0);
    EXPECT_EQ(Slot0(record).variant, 665);
    // After 60 frames the volume is checked as a range, 20 up to but not including 40, and not as
    // an exact value.
    EXPECT_GE(Slot0(record).volume, 20);
    EXPECT_LT(Slot0(record).volume, 40);
    mFrame.wantedCleared = true;
    // 45 frames are enough for a volume below 40 to reach 0, and by then the record has been given
    // up too.
    Frames(45);
    EXPECT_EQ(Manager().BedVolume(), 0);
    EXPECT_EQ(Manager().BedRecord(), -1);
    EXPECT_EQ(Slot0(record).definition, kNoSoundDefinition);
}

TEST_F(SoundFrameTest, TheFocusSoundFollowsItsEntityWhileNear) {
    cSoundSpot focus({30 * kUnit, 0, 0});
    // The frame holds a pointer, so later changes to focus.mAt reach the manager without setting
    // this again.
    mFrame.focusEntity = &focus;
    Frame();
    const int32_t record = Manager().FocusRecord();
    ASSERT_GE(record, 0);
    EXPECT_EQ(Slot0(record).variant, 317);
    EXPECT_EQ(Slot0(record).volume, 127);
    // At (30, 10) the squared distance is 900 + 100 = 1000, still near enough. The 1600 used below
    // is not, so the limit lies between the two.
    focus.mAt.y = 10 * kUnit;
    Frame();
    EXPECT_EQ(Manager().Record(static_cast<uint16_t>(record))->position.y, 10 * kUnit);
    focus.mAt = {40 * kUnit, 0, 0};  // 1600 squared units: too far
    Frame();
    EXPECT_EQ(Manager().FocusRecord(), -1);
    EXPECT_EQ(Slot0(record).definition, kNoSoundDefinition);
}

TEST_F(SoundFrameTest, LevelTargetsByPdaApp) {
    struct sCase {
        int32_t app;
        int32_t effects;
        int32_t music;
        int32_t levelB;
    };
    // The reduced targets are truncated fractions of 4096: 0.4 gives 1638 and 0.2 gives 819. App
    // 62 lowers effects and music but leaves level B full, 60 and 87 lower all three alike, and 72
    // silences everything.
    const sCase cases[] = {
        {58, 4096, 4096, 4096}, {62, 1638, 819, 4096}, {72, 0, 0, 0},       {74, 4096, 4096, 4096},
        {85, 4096, 4096, 4096}, {60, 819, 819, 819},   {87, 819, 819, 819}, {-1, 4096, 4096, 4096},
        {kHud, 4096, 4096, 4096},
    };
    for (const sCase& c : cases) {
        // One frame is enough because the targets are set at once; the levels themselves follow in
        // steps and are tested separately.
        Frame(c.app);
        EXPECT_EQ(Manager().EffectsTarget(), c.effects) << c.app;
        EXPECT_EQ(Manager().MusicTarget(), c.music) << c.app;
        EXPECT_EQ(Manager().LevelBTarget(), c.levelB) << c.app;
    }
    // Mission audio holds the tutorial sequence silent, and the world too.
    mFrame.missionAudio = 1;
    mFrame.missionAudioFlag = true;
    // Without mission audio both app 58 and kHud had a target of 4096 in the table above, so the
    // zeros come from the two mission fields.
    Frame(58);
    EXPECT_EQ(Manager().EffectsTarget(), 0);
    Frame(kHud);
    EXPECT_EQ(Manager().EffectsTarget(), 0);
    EXPECT_EQ(Manager().MusicTarget(), 0);
    EXPECT_EQ(Manager().EffectsStep(), 205);
}

TEST_F(SoundFrameTest, LevelsMoveTowardTheirTargetsByTheStep) {
    // Starting from full, the first step of 205 gives 3891.
    Manager().SetLevels(4096, 4096);
    Frame(72);
    EXPECT_EQ(Manager().EffectsLevel(), 4096 - 205);
    EXPECT_EQ(Manager().MusicLevel(), 4096 - 205);
    // Nineteen steps leave 4096 - 3895 = 201, less than one step, so the twentieth must stop at 0
    // and not go to -4. The remaining frames show that it stays there.
    Frames(30, 72);
    EXPECT_EQ(Manager().EffectsLevel(), 0) << "never past the target";
    // The targets differ, 1638 for effects and 4096 for level B, but both levels rise from 0 by
    // the same single step.
    Frame(62);
    EXPECT_EQ(Manager().EffectsLevel(), 205);
    EXPECT_EQ(Manager().LevelB(), 205);
}

TEST_F(SoundFrameTest, TheFadeFallsWhilePausedInAMiniGame) {
    mFrame.gamePaused = true;
    Frame(70);
    EXPECT_EQ(Manager().Fade(), 0);
    // The fade must also be handed on to the voices, not just kept by the manager.
    EXPECT_EQ(mVoices.fade, 0);
    // The game is still paused here; the change of app alone brings the fade back to 127.
    Frame(kHud);
    EXPECT_EQ(mVoices.fade, 127);
}

TEST_F(SoundFrameTest, PausingTwiceThenResumingOnceResumes) {
    // Pauses do not nest: the second one suspends nothing further, so one resume is enough, and a
    // resume with nothing paused does not reach the voices.
    Manager().PauseAudio();
    Manager().PauseAudio();
    EXPECT_TRUE(Manager().IsAudioPaused());
    EXPECT_EQ(mVoices.suspends, 1);
    Manager().ResumeAudio();
    EXPECT_FALSE(Manager().IsAudioPaused());
    EXPECT_EQ(mVoices.resumes, 1);
    Manager().ResumeAudio();
    EXPECT_EQ(mVoices.resumes, 1);
}

TEST_F(SoundFrameTest, TheVolumeSettingsAreTheEnginesOwn) {
    cAudioBaseOAL& engine = AudioEngine();
    // The settings belong to the shared engine, so they are saved here and put back at the end for
    // the tests that follow.
    const int32_t effects = engine.EffectsSetting();
    const int32_t music = engine.MusicSetting();
    // The saved settings word: effects in bits 7-10, music in bits 3-6.
    engine.CopyVolumeSettings(3u << 7 | 7u << 3);
    // The word is 384 + 56 = 440. Shifted by 7 it gives 3; shifted by 3 it gives 55, whose low
    // four bits are 7, so the music value needs the effects bits masked off.
    EXPECT_EQ(Manager().GetEffectsVolume(), 3);
    EXPECT_EQ(Manager().GetMusicVolume(), 7);
    Manager().SetEffectsVolume(5);
    Manager().SetMusicVolume(2);
    EXPECT_EQ(engine.EffectsSetting(), 5);
    EXPECT_EQ(engine.MusicSetting(), 2);
    engine.SetEffectsSetting(effects);
    engine.SetMusicSetting(music);
}

TEST_F(SoundFrameTest, ThePdaExitCountdownRunsDownFrom30) {
    EXPECT_EQ(Manager().PdaExitCountdown(), 30);
    Frames(10);
    EXPECT_EQ(Manager().PdaExitCountdown(), 20);
    // Only 20 frames are left, so 25 more would reach -5 if the countdown did not stop at 0.
    Frames(25);
    EXPECT_EQ(Manager().PdaExitCountdown(), 0);
    Manager().RestartPdaExitCountdown();
    EXPECT_EQ(Manager().PdaExitCountdown(), 30);
}

TEST_F(SoundFrameTest, TheGatheredFrameTakesThePdasAppsAndTransitionAndTheTakedownStarAsTheyStand) {
    cScreenDouble screen;
    cRecordingHudOverlay overlay;
    // Declared after the overlay, so that it is destroyed first and the overlay outlives its
    // registration.
    const cSeamRegistration<iHudOverlay> registration(overlay);
    sSoundFrame frame = GatherSoundFrame();
    EXPECT_EQ(frame.appId, sSoundFrame::kNoApp);
    EXPECT_EQ(frame.transitionKind, sSoundFrame::kNoTransition) << "an idle PDA reads as a default frame";
    EXPECT_FALSE(frame.appSwitching);
    EXPECT_FALSE(frame.takedownDisplayActive);

    // The first app of a run comes without a transition.
    screen.nextAppId = 62;
    // A next app by itself does not count as switching: the flag and the transition kind are
    // copied from the PDA, not worked out from the ids.
    frame = GatherSoundFrame();
    EXPECT_EQ(frame.nextAppId, 62);
    EXPECT_FALSE(frame.appSwitching);
    EXPECT_EQ(frame.transitionKind, sSoundFrame::kNoTransition);
    screen.appId = 62;
    screen.switching = true;
    screen.transitionKind = 2;
    // A kill flying in to light the tally's last slot.
    overlay.takedownAddsStar = true;
    // Gathering again is needed because a frame is a snapshot; the changes to the doubles do not
    // show in the one taken before.
    frame = GatherSoundFrame();
    EXPECT_EQ(frame.appId, 62);
    EXPECT_TRUE(frame.appSwitching);
    EXPECT_EQ(frame.transitionKind, 2);
    EXPECT_TRUE(frame.takedownDisplayActive);
}

}  // namespace
