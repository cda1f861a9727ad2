// KEN_A01's opening scenes on the sample city, each run by a stand-in of
// the main process that hands it its done and skip handles: the flight and
// the landing played, tapped, held and missing; the landing's flight path
// and sound pan; the credit lines on the real-time alarms (a long movie, the
// short sample movie, a line that will not load); the climb out of the
// water; the swimming help.

#include "missions/ken_a/kena01scenes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Game.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "platform/host/MediaClock.h"
#include "shell/MoviePlayer.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ShellMovie.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 1;
constexpr int32_t kSceneLimit = 900;
// The sample intro movie's three seconds, with room to spare.
constexpr int32_t kSampleMovieFrames = 120;

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

// The main process's part: its handles, and how often each fired.
class cOpeningHost : public cScriptProcess<cOpeningHost, 4> {
public:
    void Done() { ++done; }
    void Skip() { ++skip; }
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cOpeningHost::Done)); }
    sCallbackHandle SkipHandle() { return MakeCallback(MVK_SCRIPT_FN(cOpeningHost::Skip)); }
    int32_t done = 0;
    int32_t skip = 0;

    kena01::cPreIntro flight;
    kena01::cPlaneLand landing;
    kena01::cKenA01Intro airport;
    kena01::cIntroDrive drive;
    kena01::cCarInWater plunge;
    kena01::cLeaveWater leaveWater;
    kena01::cInWaterHelpText swimHelp;
};

class KenA01OpeningTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        host = std::make_unique<cOpeningHost>();
        FadeBackIn();
    }
    void TearDown() override {
        host.reset();
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        sRunner->RunFrames(2);
    }

    // Frames until a handle fired. A tap is pressed once the scene's 28
    // handler waits; a hold is raised as the scene's 29 once that handler
    // waits (the sample scenes end before a hold is taken in).
    void RunScene(eWay way, std::string_view tapMember, std::string_view holdMember,
                  const std::function<void()>& raiseHold) {
        bool skipped = false;
        for (int32_t f = 0; f < kSceneLimit && host->done + host->skip == 0; ++f) {
            if (way == eWay::kTapped && !skipped) skipped = FireWaitOf(tapMember);
            if (way == eWay::kHeld && !skipped && HasWaitOf(holdMember)) {
                skipped = true;
                raiseHold();
            }
            sRunner->RunFrames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            EXPECT_TRUE(skipped);
        }
        // A scene ends once: nothing more comes after.
        sRunner->RunFrames(60);
    }

    static bool HasWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.size() >= member.size() && name.substr(name.size() - member.size()) == member) return true;
        }
        return false;
    }

    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    // Fires the first wait whose callback is the member (its name ends so);
    // false when none is listed.
    // Frames until the movie has ended by its clock; whether it did within
    // the sample movie's length.
    static bool AwaitMovieEnd() {
        for (int32_t frame = 0; frame < kSampleMovieFrames && IsMoviePlaying(); ++frame) sRunner->RunFrames(1);
        return !IsMoviePlaying();
    }
    static bool FireWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.size() >= member.size() && name.substr(name.size() - member.size()) == member) {
                return sRunner->Fire(wait);
            }
        }
        return false;
    }

    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cOpeningHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA01OpeningTest::sRunner;

struct sSceneCase {
    eWay way;
    int32_t done;
    int32_t skip;
};
constexpr sSceneCase kSceneCases[] = {
    {eWay::kPlayed, 1, 0}, {eWay::kTapped, 1, 0}, {eWay::kHeld, 0, 1}, {eWay::kMissing, 1, 0}};

TEST(KenA01Opening, TheLandingsPathPanAndCreditAlarmsFollowTheirTables) {
    const sFixedVector first = kena01::LandingPlanePoint(0);
    const sFixedVector last = kena01::LandingPlanePoint(180);
    EXPECT_EQ(first.x, 8540487);
    EXPECT_EQ(first.y, -293437);
    EXPECT_EQ(first.z, 327680);
    EXPECT_EQ(last.x, 8540487 - 5920 * 180);
    EXPECT_EQ(last.y, -293437 - 5938 * 180);
    EXPECT_EQ(last.z, 327680 - 1820 * 180);
    struct sPan {
        int32_t from, to;
    };
    for (const sPan& p : {sPan{0, 1}, sPan{125, 126}, sPan{126, 127}, sPan{127, 127}}) {
        EXPECT_EQ(kena01::NextPan(p.from), p.to) << p.from;
    }
    const uint32_t alarms[kena01::kCreditLines] = {20000, 23833, 31833, 38166, 42833, 47666, 55666,
                                                   61000, 65666, 82833, 89500, 100000, 103833, 107833,
                                                   115833, 124333, 128000, 131666, 135333, 139000};
    for (int32_t i = 0; i < kena01::kCreditLines; ++i) EXPECT_EQ(kena01::CreditLineAlarm(i), alarms[i]) << i;
}

TEST_F(KenA01OpeningTest, TheFlightFiresDoneWhenPlayedTappedOrMissingAndSkipWhenHeld) {
    for (const sSceneCase& c : kSceneCases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        host = std::make_unique<cOpeningHost>();
        if (c.way == eWay::kMissing) MissingFile(kena01::kFlightScene);
        host->flight.Start(host->DoneHandle(), host->SkipHandle());
        RunScene(c.way, "cPreIntro::SequenceEndSkippedWithB", "cPreIntro::SequenceEndSkipped",
                 [this] { host->flight.SequenceEndSkipped(); });
        EXPECT_EQ(host->done, c.done);
        EXPECT_EQ(host->skip, c.skip);
        EXPECT_FALSE(host->flight.plane.IsValid());
        for (const Entity& contrail : host->flight.contrails) {
            EXPECT_FALSE(contrail.IsValid());
        }
        if (c.way == eWay::kHeld) {
            EXPECT_EQ(host->flight.slot, -1) << "both end states applied and unloaded";
        }
        ClearSequenceFilesMissing();
    }
}

// A hold that reaches the flight's end while its own sequence still holds
// the single slot: the two end states still load, and the skip handle fires.
TEST_F(KenA01OpeningTest, AHeldFlightEndingWhileItsSlotIsHeldStillAppliesBothEndStates) {
    kena01::cPreIntro& flight = host->flight;
    flight.Start(host->DoneHandle(), host->SkipHandle());
    for (int32_t f = 0; f < 120 && !HasWaitOf("cPreIntro::SequenceEndSkipped"); ++f) sRunner->RunFrames(1);
    ASSERT_GE(flight.slot, 0);
    ASSERT_NE(flight.Slot(flight.slot), nullptr) << "the flight's sequence is still in its slot";
    const uint32_t refused = SequenceLoadsRefused();
    flight.skipped = true;
    flight.End();
    EXPECT_EQ(SequenceLoadsRefused(), refused);
    EXPECT_EQ(flight.slot, -1);
    EXPECT_EQ(flight.Slot(0), nullptr);
    EXPECT_EQ(host->skip, 1);
    EXPECT_EQ(host->done, 0);
    flight.ClearCallbacks();
    sRunner->RunFrames(30);
    EXPECT_EQ(host->skip + host->done, 1);
}

TEST_F(KenA01OpeningTest, TheLandingFiresDoneWhenPlayedTappedOrMissingAndSkipWhenHeld) {
    for (const sSceneCase& c : kSceneCases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        host = std::make_unique<cOpeningHost>();
        if (c.way == eWay::kMissing) MissingFile(kena01::kLandingScene);
        host->landing.Start(host->DoneHandle(), host->SkipHandle());
        RunScene(c.way, "cPlaneLand::SequenceEndSkippedWithB", "cPlaneLand::SequenceEndSkipped",
                 [this] { host->landing.SequenceEndSkipped(); });
        EXPECT_EQ(host->done, c.done);
        EXPECT_EQ(host->skip, c.skip);
        EXPECT_FALSE(host->landing.plane.IsValid());
        EXPECT_FALSE(host->landing.shadow.IsValid());
        EXPECT_EQ(host->landing.planeSound, -1);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA01OpeningTest, ThePlaneDescendsBanksFromFrame111AndIsNotPlacedAgainAfterItsLastFrame) {
    kena01::cPlaneLand& landing = host->landing;
    landing.plane = creation::CreateDynamicProp(8, 0);
    landing.shadow = creation::CreateDynamicProp(141, 0);
    ASSERT_TRUE(landing.plane.IsValid());
    landing.planeSound = 0;  // a sound id the pan is given to
    std::vector<int32_t> rolls;
    for (int32_t f = 0; f < 180; ++f) {
        landing.stopped = true;  // one step at a time, no next frame booked
        landing.MovePlane();
        rolls.push_back(landing.roll);
        if (f == 10) {
            const sFixedVector at = landing.plane.GetPosition();
            const sFixedVector want = kena01::LandingPlanePoint(10);
            EXPECT_EQ(at.x, want.x);
            EXPECT_EQ(at.y, want.y);
            EXPECT_EQ(at.z, want.z);
        }
    }
    EXPECT_EQ(landing.pan, 127);
    // Banking starts with frame count 111 (roll 0 set, then down one on odd
    // counts): one degree every two frames.
    EXPECT_EQ(rolls[109], 0);
    EXPECT_EQ(rolls[110], -1);
    EXPECT_EQ(rolls[111], -1);
    EXPECT_EQ(rolls[112], -2);
    EXPECT_EQ(landing.roll, -35);
    landing.stopped = false;
    landing.MovePlane();  // the 181st count: the plane goes
    EXPECT_FALSE(landing.plane.IsValid());
    EXPECT_TRUE(landing.stopped);
    // End runs the step with the count it had: nothing is placed again.
    landing.planeSound = -1;
    landing.doneHandle = host->DoneHandle();
    landing.End();
    sRunner->RunFrames(40);
    EXPECT_FALSE(landing.plane.IsValid());
    EXPECT_FALSE(landing.shadow.IsValid());
    EXPECT_EQ(host->done, 1);
}

void ExpectAirportGone(const kena01::cKenA01Intro& airport) {
    EXPECT_FALSE(airport.bodyguard1.IsValid());
    EXPECT_FALSE(airport.bodyguard2.IsValid());
    for (const Ped& gunman : airport.gunmen) EXPECT_FALSE(gunman.IsValid());
    EXPECT_FALSE(airport.gangCar1.IsValid());
    EXPECT_FALSE(airport.gangCar2.IsValid());
    EXPECT_FALSE(airport.escortCar.IsValid());
    EXPECT_FALSE(airport.plane.IsValid());
    EXPECT_FALSE(airport.shadow.IsValid());
}

// The airport binds 28 with 27: played through it fires the done handle,
// held or missing its skip handle.
TEST_F(KenA01OpeningTest, TheAirportFiresDoneWhenPlayedAndSkipOtherwiseAndLeavesNobodyBehind) {
    // A tap on the sample scene is left out: the sequence player ends it
    // through its shared 27/28 handler there, not through 29.
    constexpr sSceneCase kAirportCases[] = {{eWay::kPlayed, 1, 0}, {eWay::kHeld, 0, 1}, {eWay::kMissing, 0, 1}};
    for (const sSceneCase& c : kAirportCases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        host = std::make_unique<cOpeningHost>();
        FadeBackIn();
        if (c.way == eWay::kMissing) MissingFile(kena01::kAirportScene);
        host->airport.Start(host->DoneHandle(), host->SkipHandle());
        RunScene(c.way, "", "cKenA01Intro::SequenceEndSkipped",
                 [this] { host->airport.SequenceEndSkipped(); });
        EXPECT_EQ(host->done, c.done);
        EXPECT_EQ(host->skip, c.skip);
        ExpectAirportGone(host->airport);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA01OpeningTest, EverybodyOutsOrdersComeAt17And30And35And37Frames) {
    kena01::cKenA01Intro& airport = host->airport;
    airport.Start(host->DoneHandle(), host->SkipHandle());
    for (int32_t f = 0; f < 120 && !HasWaitOf("cKenA01Intro::SequenceEndSkipped"); ++f) sRunner->RunFrames(1);
    ASSERT_TRUE(airport.gunmen[1].IsValid());
    airport.EverybodyOut();
    struct sOrder {
        const char* member;
        int32_t frame = -1;
    };
    std::array<sOrder, 4> orders{{{"cKenA01Intro::Out2"}, {"cKenA01Intro::Out4"}, {"cKenA01Intro::Shoot1"},
                                  {"cKenA01Intro::BodyShoot1"}}};
    std::array<bool, 4> seen{};
    for (int32_t f = 1; f <= 45; ++f) {
        sRunner->RunFrames(1);
        for (size_t i = 0; i < orders.size(); ++i) {
            const bool waiting = HasWaitOf(orders[i].member);
            if (waiting) seen[i] = true;
            if (seen[i] && !waiting && orders[i].frame < 0) orders[i].frame = f;
        }
    }
    // Seen gone in the frame after the one it ran in.
    const int32_t ran = orders[0].frame - 17;
    EXPECT_EQ(orders[1].frame - ran, 30);
    EXPECT_EQ(orders[2].frame - ran, 35);
    EXPECT_EQ(orders[3].frame - ran, 37);
    EXPECT_GE(ran, 0);
    EXPECT_LE(ran, 1);
    airport.SequenceEndSkipped();
    sRunner->RunFrames(10);
    EXPECT_EQ(host->skip, 1);
    ExpectAirportGone(airport);
}

TEST_F(KenA01OpeningTest, TheCreditLinesLoadOnTheirAlarmsAndTheTimerIsCancelledAfterTheLast) {
    kena01::cIntroDrive& drive = host->drive;
    drive.doneHandle = host->DoneHandle();
    drive.SetState(MVK_SCRIPT_FN(kena01::cIntroDrive::StartMovie));
    sRunner->RunFrames(62);
    ASSERT_EQ(drive.lineIndex, 0);
    // A long movie: the sample one held where it is, so the clock's jumps
    // to the alarms do not end it.
    ASSERT_TRUE(IsMoviePlaying());
    MoviePlayer().MoviePause(true);
    const uint32_t start = Game().RealTimerStart();
    cTestMediaClock& clock = sRunner->Session().Clock();
    int32_t blocker = -1;
    for (int32_t line = 0; line < kena01::kCreditLines; ++line) {
        SCOPED_TRACE(line);
        // Line 03 finds the single slot held by another sequence: its load
        // answers -1 and it is not played.
        if (line == 3) {
            drive.UnloadSequence(drive.currentSlot);
            drive.currentSlot = -1;
            blocker = drive.LoadSequence("CSS_KEN_A01_DriveText_19.seq", 70);
            ASSERT_GE(blocker, 0);
        }
        if (line == 4) {
            drive.UnloadSequence(blocker);
            EXPECT_EQ(drive.currentSlot, -1);
        }
        const uint32_t due = kena01::CreditLineAlarm(line);
        const uint32_t now = RealTimeMilliseconds() - start;
        ASSERT_LT(now, due);
        // The frames move the clock on too: a frame short of the alarm, then
        // past it.
        clock.Advance((due - now - 200) / 1000.0);
        sRunner->RunFrames(1);
        EXPECT_EQ(drive.lineIndex, line) << "not before its time";
        clock.Advance(0.3);
        sRunner->RunFrames(2);
        EXPECT_EQ(drive.lineIndex, line + 1);
        EXPECT_EQ(drive.currentSlot >= 0, line != 3);
    }
    EXPECT_EQ(Game().RealTimerStart(), cGame::kRealTimerCancelled);
    clock.Advance(30.0);
    sRunner->RunFrames(5);
    EXPECT_EQ(drive.lineIndex, kena01::kCreditLines) << "a movie that runs on restarts nothing";
    EXPECT_EQ(host->done, 0);
    // The movie plays on to its end, and the runner's frame calls the kept
    // handle.
    MoviePlayer().MoviePause(false);
    ASSERT_TRUE(AwaitMovieEnd());
    sRunner->RunFrames(60);
    EXPECT_EQ(host->done, 1);
    EXPECT_EQ(drive.fakeDriveSlot, -1) << "the fake drive applied and unloaded";
}

TEST_F(KenA01OpeningTest, AShortMovieEndsTheSceneOnceBeforeAnyLine) {
    kena01::cIntroDrive& drive = host->drive;
    drive.doneHandle = host->DoneHandle();
    drive.SetState(MVK_SCRIPT_FN(kena01::cIntroDrive::StartMovie));
    sRunner->RunFrames(62);
    // The sample movie's three seconds end long before the first line's
    // alarm.
    ASSERT_TRUE(AwaitMovieEnd());
    EXPECT_EQ(drive.lineIndex, 0);
    sRunner->Session().Clock().Advance(25.0);
    sRunner->RunFrames(60);
    EXPECT_FALSE(drive.lineStarted);
    EXPECT_EQ(drive.lineIndex, 0);
    EXPECT_EQ(host->done, 1);
}

// The movie is framed by the screen as the window shows it: in a 1024 x 768
// view it fills the width above the 80-pixel credit band, not a phone's
// 480 x 320 corner.
TEST_F(KenA01OpeningTest, TheIntroMovieIsFramedByTheViewItPlaysIn) {
    struct cRecordingMovie final : iShellMovie {
        void PlayMovie(const char* name, int32_t x, int32_t y, int32_t width, int32_t height, bool, bool,
                       float) override {
            played.push_back({name, x, y, width, height});
        }
        struct sPlay {
            std::string name;
            int32_t x, y, width, height;
            bool operator==(const sPlay&) const = default;
        };
        std::vector<sPlay> played;
    } movie;
    const cSeamRegistration<iShellMovie> registration(movie);
    const uint32_t width = GetScreenWidth();
    const uint32_t height = GetScreenHeight();
    SetViewSize(1024, 768);
    kena01::cIntroDrive& drive = host->drive;
    drive.doneHandle = host->DoneHandle();
    drive.SetState(MVK_SCRIPT_FN(kena01::cIntroDrive::StartMovie));
    sRunner->RunFrames(2);
    SetViewSize(width, height);
    using sPlay = decltype(movie)::sPlay;
    EXPECT_EQ(movie.played, (std::vector<sPlay>{{kena01::kIntroMovie, 0, 0, 1024, 688}}));
}

// The plunge on the harbour, its cue 7 raised by hand once the car is gone.
TEST_F(KenA01OpeningTest, ThePlungeLeavesThePlayerHiddenUnderWaterAndTheBlastNeedsNoCar) {
    kena01::cCarInWater& plunge = host->plunge;
    plunge.Start(host->DoneHandle());
    for (int32_t f = 0; f < 120 && !HasWaitOf("cCarInWater::Skipped"); ++f) sRunner->RunFrames(1);
    ASSERT_TRUE(plunge.car.IsValid());
    for (const Ped& ped : plunge.occupants) EXPECT_TRUE(ped.IsValid());
    // Cue 7 with the car gone: the blast still comes, nothing breaks.
    plunge.car.Delete(0);
    plunge.RemoveVehicles();
    for (int32_t f = 0; f < 300 && host->done == 0; ++f) sRunner->RunFrames(1);
    sRunner->RunFrames(30);
    EXPECT_EQ(host->done, 1);
    const ScriptPlayer& player = GetScriptPlayer(0);
    const sFixedVector at = player.GetPosition();
    EXPECT_NEAR(at.x, kena01::kUnderWater.x, kFixedOne);
    EXPECT_NEAR(at.y, kena01::kUnderWater.y, kFixedOne);
    EXPECT_LT(at.z, 0) << "under the water";
    for (const Ped& ped : plunge.occupants) EXPECT_FALSE(ped.IsValid());
    player.SetVisible(true);
}

TEST_F(KenA01OpeningTest, ThePlungeEndsOnceWhenPlayedOrMissing) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing);
        host = std::make_unique<cOpeningHost>();
        FadeBackIn();
        if (missing) MissingFile(kena01::kSplashScene);
        host->plunge.Start(host->DoneHandle());
        for (int32_t f = 0; f < 120 && !HasWaitOf("cCarInWater::Skipped"); ++f) sRunner->RunFrames(1);
        const sSequence* scene = host->plunge.slot >= 0 ? host->plunge.Slot(host->plunge.slot) : nullptr;
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->data.eventCount, missing ? 0 : 6) << "the sample scene's cues 4 to 9";
        RunScene(eWay::kPlayed, "", "", [] {});
        EXPECT_EQ(host->done, 1);
        EXPECT_FALSE(host->plunge.car.IsValid());
        for (const Ped& ped : host->plunge.occupants) EXPECT_FALSE(ped.IsValid());
        GetScriptPlayer(0).SetVisible(true);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA01OpeningTest, AfterATappedPlungeTheTitleGoesAtOnceAndTheFadeInWaitsForTheEnd) {
    kena01::cCarInWater& plunge = host->plunge;
    plunge.Start(host->DoneHandle());
    for (int32_t f = 0; f < 120 && !HasWaitOf("cCarInWater::Skipped"); ++f) sRunner->RunFrames(1);
    for (int32_t f = 0; f < 60 && !IsMissionTitleShown(); ++f) sRunner->RunFrames(1);
    ASSERT_TRUE(IsMissionTitleShown());
    plunge.Skipped();
    sRunner->RunFrames(2);
    EXPECT_FALSE(IsMissionTitleShown()) << "the title goes at once";
    EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false));
    // The end fires the done handle in the frame it fades in.
    for (int32_t f = 0; f < 90 && host->done == 0; ++f) {
        EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false)) << "no fade-in before the end, frame " << f;
        sRunner->RunFrames(1);
    }
    sRunner->RunFrames(20);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EXPECT_EQ(host->done, 1);
    GetScriptPlayer(0).SetVisible(true);
}

TEST_F(KenA01OpeningTest, TheClimbOutFiresItsDoneHandleOnceHoweverItEnds) {
    for (const eWay way : {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing}) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cOpeningHost>();
        if (way == eWay::kMissing) MissingFile(kena01::kLeaveWaterScene);
        kena01::cLeaveWater& climb = host->leaveWater;
        climb.slot = climb.LoadSequence(kena01::kLeaveWaterScene, 1);
        climb.doneHandle = host->DoneHandle();
        climb.SetState(MVK_SCRIPT_FN(kena01::cLeaveWater::Begin));
        RunScene(way == eWay::kHeld ? eWay::kTapped : way, "cLeaveWater::SequenceEnd", "", [] {});
        EXPECT_EQ(host->done, 1);
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA01OpeningTest, TheSwimmingHelpShowsItsTextsInOrderRetriesWhileLockedAndStopsInACar) {
    kena01::cInWaterHelpText& help = host->swimHelp;
    // Input locked by a cut-scene: refused, tried again every 30 frames.
    TakePlayerControl(1, 0);
    help.Start();
    sRunner->RunFrames(100);
    EXPECT_EQ(help.step, 0);
    EXPECT_NE(ContextHelp().LastShownText(), kena01::cInWaterHelpText::kShoreText);
    RestorePlayerControl(0, 0);
    sRunner->RunFrames(40);
    EXPECT_EQ(help.step, 1);
    EXPECT_EQ(ContextHelp().LastShownText(), kena01::cInWaterHelpText::kSwimText);
    sRunner->RunFrames(215);
    EXPECT_EQ(help.step, 2);
    EXPECT_EQ(ContextHelp().LastShownText(), kena01::cInWaterHelpText::kShoreText);

    // In a vehicle the help stops before its first text.
    host = std::make_unique<cOpeningHost>();
    const ScriptPlayer& player = GetScriptPlayer(0);
    ModelRequest model;
    ASSERT_TRUE(model.Request(2));
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle car = creation::CreateVehicle(model, 0, 1, 0);
    ASSERT_TRUE(car.IsValid());
    player.WarpIntoVehicle(car, 0, 0);
    sRunner->RunFrames(2);
    host->swimHelp.Start();
    sRunner->RunFrames(40);
    EXPECT_EQ(host->swimHelp.step, 0);
    bool waiting = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) waiting = waiting || wait.receiver == &host->swimHelp;
    EXPECT_FALSE(waiting) << "stopped, not retrying";
    player.WarpOutOfVehicleTo(player.GetPosition(), 1, 0);
    car.Delete(0);
}

}  // namespace
