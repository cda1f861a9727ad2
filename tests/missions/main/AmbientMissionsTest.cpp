// The activity starters: the vehicle entries and the offer of a job when
// the player gets into its vehicle, the foot places with their markers and
// the facing test, the races' condition, and the quit watcher's end report.
#include "missions/main/AmbientMissions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/GameStats.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/main/FlowTestWorld.h"

namespace {

// Runs the director's two activity starters, one for vehicles and one for places on foot, with
// jobs that share one idle overlay, so a test sees which mission is picked without any job being
// played. A test puts the player in a car or on a place, starts the starter, runs frames and then
// reads the matched mission, the pending id, the marker, the help text or the title. The quit
// tests launch a job directly and read the end reports kept by the script probe. Director, probe
// and overlay slot are reached as globals, so a launched job is stopped and reaped, and its
// reports cleared, before another follows.
class cIdleModule final : public Script {
public:
    constexpr explicit cIdleModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cIdleModule gJob("CTESTJOB");
// Each job launched below runs on this one descriptor, so stopping gJobSlot stops whichever job is
// up, and the clean-up needs no mission id.
OverlayDescriptor gJobSlot{0, OverlayManager::kMissionSlot, 0, &gJob};
// A job whose module is not built yet: its row holds the stand-in.
constinit cPlaceholderScript gUnbuiltJob("CTESTUNBUILT");
// It differs from gJobSlot in its module alone, so when a job registered on it is refused, the
// placeholder module is the reason.
OverlayDescriptor gUnbuiltSlot{0, OverlayManager::kMissionSlot, 0, &gUnbuiltJob};

// The jobs the tests start, all on one idle module, and the story mission
// that opens the races.
void BuildJobs(cMissionDirector& director) {
    // Missions 825, 832 and 837 get no row here, yet the model test expects their entries to
    // match: a missing row does not hide an entry, while a row holding the placeholder does.
    for (const uint32_t id : {822u, 823u, 833u, 838u, 855u}) director.RegisterOddJob(id, &gJobSlot, 1371);
    director.RegisterStoryMission(941, 931, 960, &gJobSlot, 1371);
}

// Turns world units into fixed point with 4096 steps to the unit and height 0. The cast cuts
// toward zero: -57.62 becomes -236011.52 and is stored as -236011. Coordinates must stay within
// about 524288 units either way to fit 32 bits.
constexpr sFixedVector Place(double x, double y) {
    return {static_cast<int32_t>(x * 4096), static_cast<int32_t>(y * 4096), 0};
}

class AmbientMissionsTest : public cFlowWorldTest {
protected:
    void SetUp() override {
        cFlowWorldTest::SetUp();
        // The builder is set before SetupContacts is called. A test that wants other rows repeats
        // both calls in this order, as the one for unbuilt modules does.
        MissionDirector().SetTableBuilder(BuildJobs);
        MissionDirector().SetupContacts(false);
    }
    void TearDown() override {
        // This also runs after tests that launched nothing. The job is stopped and reaped while
        // the base's world still stands; the builder is cleared last, so the director does not
        // keep this file's table for a later test.
        StopOverlay(&gJobSlot);
        GetOverlayManager().ReapStopped();
        cFlowWorldTest::TearDown();
        MissionDirector().SetTableBuilder(nullptr);
    }

    static cAmbientCarMission& Car() { return MissionDirector().AmbientCar(); }
    static cAmbientFootMission& Foot() { return MissionDirector().AmbientFoot(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // Moves the player at once and runs no frame. EntryMatch can be asked straight after it, but
    // markers and starts need Frames first, because the starter's own watch brings them about.
    void Stand(const sFixedVector& at, int32_t heading) {
        mPlayer->SetPosition(at);
        Player().SetHeading(heading);
    }
    // The launch command and the director's next frame.
    static void Launch(uint32_t id) {
        StartMission(id);
        GetOverlayManager().ReapStopped();
        MissionDirector().Update();
        // A failed ASSERT returns from Launch alone; the calling test carries on with its next
        // line. The macro also needs the function to return void.
        ASSERT_TRUE(IsMissionRunning()) << id;
    }
};

TEST_F(AmbientMissionsTest, TheVehicleEntriesMatchTheirModelWhereTheyAreOffered) {
    Car().Start();
    EXPECT_EQ(Car().EntryCount(), cAmbientCarMission::kMaxEntries);
    sActivityEntryInfo turret;
    ASSERT_TRUE(Car().GetEntry(Car().FirstTurretEntry(), turret));
    EXPECT_EQ(turret.missionId, 837u);
    struct sCase {
        int32_t model;
        sFixedVector at;
        uint32_t mission;  // 0: none
    };
    // The two station rows show that the 6 units are measured on each axis and not as a straight
    // line: 5 off in x and 5 off in y is about 7.07 away and still matches, while 7 off in x alone
    // does not.
    const sCase cases[] = {
        {13, Place(1234, -777), 823},       // the taxi anywhere
        {34, Place(-5, 5), 822},            // the third police car
        {6, Place(500, 500), 0},            // a fire engine away from the stations
        {6, Place(-901 + 5, -1040 - 5), 825},  // at a station, within 6 units
        {6, Place(-901 + 7, -1040), 0},
        {100, Place(-1352, -1025), 832},
        {25, Place(1138.17, 77.77), 837},
        {77, Place(0, 0), 0},
    };
    for (const sCase& c : cases) {
        const int32_t index = Car().MatchEntry(c.model, c.at);
        sActivityEntryInfo info;
        // MatchEntry gives a negative index for no match, and 0 is a real entry, so the sign is
        // tested before the cast to unsigned. Both no match and a failed lookup end up as mission
        // 0, the table's mark for none.
        const uint32_t mission = index >= 0 && Car().GetEntry(static_cast<uint32_t>(index), info) ? info.missionId : 0;
        EXPECT_EQ(mission, c.mission) << "model " << c.model;
    }
}

TEST_F(AmbientMissionsTest, ATaxiAnywhereOffersTheTaxiJobAndItsTapStartsIt) {
    cLibraryCar taxi;
    Drive(taxi, 13, Place(40, -30));
    Car().Start();
    // One frame more than the recheck interval, so at least one recheck falls inside the wait.
    Frames(cAmbientCarMission::kRecheckFrames + 1);
    EXPECT_EQ(Car().MatchedMission(), 823u);
    EXPECT_EQ(LastHelpText().textId, 868);
    EXPECT_EQ(MissionDirector().HudButtonMode(), 1u);
    // The HUD's action button takes the offer as the help's tap does; a
    // wanted level turning the radar blue does not.
    GetScriptPlayer(0).SetWantedLevel(1, false, false, true);
    // Thirty frames give a wrongly taken offer time to show up as a pending mission. The level
    // then goes back to 0 before the button is pressed, so the two causes stay apart.
    Frames(30);
    EXPECT_EQ(MissionDirector().PendingId(), 0xffffu);
    GetScriptPlayer(0).SetWantedLevel(0, false, false, true);
    ASSERT_TRUE(HasHudActionCallback());
    FireHudActionCallback();
    // Taking the offer uses the callback up, so a second press has nothing to start.
    EXPECT_FALSE(HasHudActionCallback());
    EXPECT_EQ(MissionDirector().PendingId(), 823u);
    EXPECT_EQ(Car().Titler().TitleId(), 823);
    EXPECT_TRUE(Car().QuitWatcher().IsWatching());
    Leave(taxi);
}

TEST_F(AmbientMissionsTest, AFireEngineAwayFromTheStationsOffersNothing) {
    cLibraryCar engine;
    Drive(engine, 6, Place(40, -30));
    // Counted before Start, so a help text from the start, from the direct OnEnterCar call or from
    // the recheck would each break the comparison below.
    const uint32_t before = HelpTextCount();
    Car().Start();
    Car().OnEnterCar();
    Frames(cAmbientCarMission::kRecheckFrames + 1);
    EXPECT_EQ(Car().MatchedMission(), 0u);
    EXPECT_EQ(HelpTextCount(), before);
    EXPECT_EQ(MissionDirector().PendingId(), kNoMissionId);
    Leave(engine);
}

TEST_F(AmbientMissionsTest, AnActivityWhoseModuleIsNotBuiltIsNotOffered) {
    MissionDirector().SetTableBuilder([](cMissionDirector& director) {
        // The police job keeps a real module as the control: with the same table and the same
        // starter, 822 must still match while 823 and 833 must not.
        director.RegisterOddJob(822, &gJobSlot, 1371);
        director.RegisterOddJob(823, &gUnbuiltSlot, 1371);
        director.RegisterOddJob(833, &gUnbuiltSlot, 1371);
    });
    MissionDirector().SetupContacts(false);
    Car().Start();
    EXPECT_LT(Car().MatchEntry(13, Place(1234, -777)), 0) << "the taxi job's module is a stand-in";
    EXPECT_GE(Car().MatchEntry(34, Place(-5, 5)), 0) << "the police car's job is built";

    cLibraryCar taxi;
    Drive(taxi, 13, Place(40, -30));
    const uint32_t helps = HelpTextCount();
    Car().OnEnterCar();
    Frames(cAmbientCarMission::kRecheckFrames + 1);
    EXPECT_EQ(Car().MatchedMission(), 0u);
    EXPECT_EQ(HelpTextCount(), helps) << "no offer";
    Leave(taxi);

    // The hobo game's place shows no marker, and standing on it, facing it,
    // starts nothing.
    Stand(Place(1204.37 + 10, -350), 270);
    Foot().Start();
    Frames(4);
    EXPECT_FALSE(Foot().IsMarkerShown(1));
    Stand(Place(1204.37 + 1, -350), 270);
    Frames(4);
    EXPECT_FALSE(Foot().EntryMatch(1, true));
    EXPECT_FALSE(Foot().IsMarkerShown(1));
    EXPECT_EQ(MissionDirector().PendingId(), kNoMissionId);
    EXPECT_FALSE(IsMissionRunning());
}

TEST(AmbientFacing, APlaceIsFacedWithinSixtyDegreesEitherWay) {
    // The difference is taken around the circle and 60 itself still counts. 170 against -170
    // differs by 340, which is 20 the short way; 359 against -60 differs by 419, which is 59; 0
    // against 61 is one degree too many.
    const std::pair<std::pair<int32_t, int32_t>, bool> cases[] = {
        {{180, 180}, true}, {{170, -170}, true}, {{0, 60}, true},   {{0, 61}, false},
        {{300, 0}, true},   {{359, -60}, true},  {{90, -90}, false}, {{225, 180}, true},
    };
    for (const auto& [headings, facing] : cases) {
        EXPECT_EQ(cAmbientFootMission::Facing(headings.first, headings.second), facing)
            << headings.first << " against " << headings.second;
    }
}

TEST_F(AmbientMissionsTest, AScratchCardStandIsUsedOnlyWhenFacedFromThreeUnits) {
    Foot().Start();
    EXPECT_EQ(Foot().EntryCount(), cAmbientFootMission::kEntries);
    // Entry 8 is the first stand, at (388.16, -57.62) facing 180.
    sActivityEntryInfo stand;
    ASSERT_TRUE(Foot().GetEntry(8, stand));
    ASSERT_EQ(stand.missionId, 838u);
    // 2 off on each axis is about 2.83 in a straight line, inside the 3 units, and the heading is
    // exact. The next position keeps the spot and turns to 100, which is 80 degrees off and beyond
    // the 60 allowed.
    Stand(Place(388.16 + 2, -57.62 - 2), 180);
    EXPECT_TRUE(Foot().EntryMatch(8, false));
    Stand(Place(388.16 + 2, -57.62 - 2), 100);
    EXPECT_FALSE(Foot().EntryMatch(8, false));
    // With true as the second argument the heading is left out of the test, so the same spot and
    // heading now match.
    EXPECT_TRUE(Foot().EntryMatch(8, true));
    Stand(Place(388.16 + 3.5, -57.62), 180);
    EXPECT_FALSE(Foot().EntryMatch(8, false));
    // Not from a car.
    cLibraryCar car;
    Drive(car, 13, Place(388.16, -57.62));
    // The player is exactly on the stand and the heading is left out, so only sitting in the car
    // can cause the refusal.
    EXPECT_FALSE(Foot().EntryMatch(8, true));
    Leave(car);
}

TEST_F(AmbientMissionsTest, APlayerBeingArrestedOrDyingOnAPlaceStartsNothing) {
    // The hobo game at (1204.37, -350) facing -90, where a standing player
    // starts it; arrested or wasted there he is out of play.
    Stand(Place(1204.37 + 10, -350), 270);
    Foot().Start();
    Frames(4);
    ASSERT_TRUE(Foot().IsMarkerShown(1));
    // Any timer value other than kIdle would serve if it makes IsWastedOrBusted true, which the
    // next line confirms. It is set by hand so that no real death or arrest moves the player off
    // the place.
    mPlayer->RespawnSequence().timer = 0;
    ASSERT_TRUE(Player().IsWastedOrBusted());
    EXPECT_FALSE(Foot().EntryMatch(1, true));
    Stand(Place(1204.37 + 1, -350), 270);
    Frames(4);
    EXPECT_EQ(MissionDirector().PendingId(), kNoMissionId);
    mPlayer->RespawnSequence().timer = sRespawnSequence::kIdle;
    // No frame has run since the timer was reset, so this asks only whether the place matches
    // again and does not wait for a start.
    EXPECT_TRUE(Foot().EntryMatch(1, false)) << "back in play on the place, he may start it";
}

TEST_F(AmbientMissionsTest, TheRacesAppearOnlyAfterTheirStoryMissionAndStartWithoutATitle) {
    // The first race's grid, approached from 10 units.
    const sFixedVector grid = Place(-1962.3, -103.53);
    Stand(Place(-1962.3 + 10, -103.53), 270);
    Foot().Start();
    Frames(10);
    EXPECT_FALSE(Foot().IsMarkerShown(2));
    // Standing on the grid itself is tried as well as approaching it, since a hidden marker alone
    // would not prove that the race cannot start.
    Stand(grid, 270);
    Frames(10);
    EXPECT_EQ(MissionDirector().PendingId(), kNoMissionId);

    SetDone(960);
    ASSERT_TRUE(IsMissionComplete(960));
    // The player steps back out to 10 units and comes in again, so the marker is seen first and
    // the start after it, as on a normal approach.
    Stand(Place(-1962.3 + 10, -103.53), 270);
    Frames(10);
    EXPECT_TRUE(Foot().IsMarkerShown(2));
    Stand(grid, 270);
    Frames(4);
    EXPECT_EQ(MissionDirector().PendingId(), 855u);
    EXPECT_EQ(Foot().MatchedMission(), 855u);
    EXPECT_EQ(Foot().Titler().TitleId(), 0) << "a race has no title";
}

TEST_F(AmbientMissionsTest, AFacedPlaceWithoutConditionStartsWithItsTitle) {
    // The hobo game at (1204.37, -350) facing -90.
    Stand(Place(1204.37 + 10, -350), 270);
    Foot().Start();
    Frames(4);
    ASSERT_TRUE(Foot().IsMarkerShown(1));
    // Heading 270 and the place's -90 are the same direction: they differ by 360, which is 0
    // around the circle.
    Stand(Place(1204.37 + 1, -350), 270);
    Frames(4);
    EXPECT_EQ(MissionDirector().PendingId(), 833u);
    EXPECT_EQ(Foot().Titler().TitleId(), 833);
}

TEST_F(AmbientMissionsTest, QuittingTheTaxiJobIsNoFailureAndAVigilanteQuitIsKindOne) {
    cAmbientQuit& quit = Car().QuitWatcher();
    Launch(823);
    quit.Setup(sCallbackHandle());
    EXPECT_TRUE(MissionDirector().QuitButton());
    EXPECT_TRUE(HasHudQuitCallback()) << "the HUD's quit button asks its question";
    quit.Quit();
    EXPECT_FALSE(MissionDirector().QuitButton());
    EXPECT_FALSE(HasHudQuitCallback());
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "the taxi job ends itself";
    // The taxi job's quit sent no report and the idle module never sends one, so the test reports
    // the end itself. Stopping, reaping and clearing the probe then let the next launch begin with
    // no job running and an empty list, which the count of exactly one report below relies on.
    MissionDirector().OnMissionEnd(false, 5, 0);
    StopOverlay(&gJobSlot);
    GetOverlayManager().ReapStopped();
    ScriptProbe().ClearMissionEnds();

    Launch(822);
    quit.Setup(sCallbackHandle());
    quit.Quit();
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u);
    EXPECT_FALSE(ScriptProbe().MissionEnds()[0].passed);
    EXPECT_EQ(ScriptProbe().MissionEnds()[0].kind, 1u);
    EXPECT_FALSE(cMissionDirector::EndKind(1).failureCounted);
}

TEST_F(AmbientMissionsTest, AStoppedQuitWatcherTakesTheQuitButtonAway) {
    cAmbientQuit& quit = Car().QuitWatcher();
    Launch(822);
    quit.Setup(sCallbackHandle());
    ASSERT_TRUE(MissionDirector().QuitButton());
    quit.Stop();
    EXPECT_FALSE(MissionDirector().QuitButton());
    EXPECT_FALSE(HasHudQuitCallback());
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "a stop ends nothing";
    // Stopping the watcher leaves the mission running, so it is ended by hand here.
    MissionDirector().OnMissionEnd(false, 5, 0);
    StopOverlay(&gJobSlot);
    GetOverlayManager().ReapStopped();
    ScriptProbe().ClearMissionEnds();
}

// Through the director's end report: neither job's quit adds to the failed
// missions, while a plain failure of the same job does.
TEST_F(AmbientMissionsTest, AQuitFromEitherJobLeavesTheFailedMissionsAsTheyWere) {
    cAmbientQuit& quit = Car().QuitWatcher();
    struct sCase {
        uint32_t id;
        bool quits;
        uint32_t failed;  // failures added
    };
    for (const sCase c : {sCase{823, true, 0}, sCase{822, true, 0}, sCase{822, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.id << (c.quits ? " quit" : " failed"));
        // Read afresh in each round, because the total carries over from one case to the next and
        // the last case raises it by one.
        const uint32_t before = GameStats().MissionsFailed();
        Launch(c.id);
        if (c.quits) {
            quit.Setup(sCallbackHandle());
            quit.Quit();
            // The taxi job ends itself on a quit, with its quiet kind.
            if (c.id == 823) MissionDirector().OnMissionEnd(false, 5, 0);
        } else {
            MissionDirector().OnMissionEnd(false, 0, 0);
        }
        EXPECT_EQ(GameStats().MissionsFailed(), before + c.failed);
        // A failed mission may leave a restart on offer; cancelling it in each round keeps it out
        // of the next launch.
        MissionRestarter().Cancel();
        StopOverlay(&gJobSlot);
        GetOverlayManager().ReapStopped();
        ScriptProbe().ClearMissionEnds();
    }
}

TEST_F(AmbientMissionsTest, TheStartersTriggersAreListedByTheProbe) {
    Car().Start();
    Foot().Start();
    // Asked before any frame has run: both starters must already be waiting on something as soon
    // as Start returns.
    EXPECT_FALSE(ScriptProbe().ListWaits(Car()).empty());
    EXPECT_FALSE(ScriptProbe().ListWaits(Foot()).empty());
    // Once the watch runs, the trigger list's enter and leave handles are
    // the foot starter's waits, the entered-vehicle event the car's.
    Frames(4);
    const auto waitsOn = [](const cScriptProcessBase& process, std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            // The null test comes first because a string_view must not be compared with a null
            // pointer. With the string_view on one side, the text is compared and not the
            // addresses.
            if (wait.callback != nullptr && callback == wait.callback) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitsOn(Foot(), "cAmbientFootMission::OnNear"));
    EXPECT_TRUE(waitsOn(Foot(), "cAmbientFootMission::OnLeave"));
    EXPECT_TRUE(waitsOn(Car(), "cAmbientCarMission::OnEnterCar"));
    sActivityEntryInfo info;
    EXPECT_TRUE(GetTable33Entry(0, info));
    EXPECT_EQ(info.missionId, 823u);
    EXPECT_TRUE(GetTable46Entry(45, info));
    EXPECT_EQ(info.missionId, 838u);
    // Index 45 is the last entry and 46 is refused, so the table holds 46 entries counted from 0.
    EXPECT_FALSE(GetTable46Entry(46, info));
}

}  // namespace
