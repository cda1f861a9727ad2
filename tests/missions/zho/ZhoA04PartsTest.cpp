// ZHO_A04's small processes on the sample city, each driven by a stand-in
// of the main process that hands them the ambulance and its handles as the
// mission's flow does: the airport scene staged about the ambulance and
// disturbed once, whatever disturbs it; the flatline timer's countdowns,
// its help texts and a revival by taps on the heart monitor; the
// go-to-airport timer's warning and fail; the street monitor that keeps the
// police off the player in Dada's street.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/Pads.h"
#include "gui/hud/ParamedicApp.h"
#include "missions/zho/ZhoA04Parts.h"
#include "missions/zho/ZhoA04Scenes.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa04;

constexpr uint32_t kSeed = 14;
// Task number given to HasTask to ask whether a guard has been sent to attack.
constexpr int32_t kKillTask = 0;
constexpr int32_t kAmbulanceModel = 8;
constexpr int32_t kPatientModel = 1;
constexpr int32_t kPatientSeat = 2;
constexpr sFixedVector kAmbulanceStart{6626345, 1369498, 0};
constexpr int32_t kAmbulanceHeading = 280;
// Out on the airport's apron, far from the scene.
constexpr sFixedVector kAwayFromScene{6632570, 1289523, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Signed, so that frames can be subtracted freely and -1 can stand for a callback that has not
// come yet.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// Takes the main process's place: it owns the four processes under test and gives them callbacks
// that only count and note the frame. A test reads these counters after running frames, and
// destroying the host destroys the processes with it.
class cHost : public cScriptProcess<cHost, 10> {
public:
    void Flatlined() {
        ++flatlines;
        flatlineFrame = Now();
        // The timer only reports that its countdown is over. The host puts the heart monitor into
        // the flatline itself, which gives ShockTenTimes something to revive.
        ForceFlatline();
    }
    void Revived() {
        ++revivals;
        revivedFrame = Now();
    }
    void Expired() { ++expiries; }

    sCallbackHandle FlatlineHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Flatlined)); }
    sCallbackHandle RevivedHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Revived)); }
    sCallbackHandle ExpiryHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Expired)); }

    int32_t flatlines = 0;
    int32_t flatlineFrame = -1;
    int32_t revivals = 0;
    int32_t revivedFrame = -1;
    int32_t expiries = 0;
    cAirportSceneMonitor scene;
    cFlatlineTimer flatline;
    cGoToAirportTimer airportTimer;
    cNearZengsMonitor street;
};

// Adds up how often the process entered the states whose name ends with the given text, 0 if the
// probe has no record of it. Pass the member with its leading "::", so that a longer member name
// with the same ending is not counted.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// Compares the zero-terminated 16-bit texts unit by unit, because a text shown on screen carries
// no id. With no objective up, or no text for the id, the answer is false.
bool ObjectiveIs(uint16_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(id);
    if (shown == nullptr || text == nullptr) return false;
    for (; *shown != 0 && *shown == *text; ++shown, ++text) {
    }
    // The loop stops at the first difference or at the end of the shown text, so this is true only
    // if both ended together: "AB" against "ABC" stops at 0 against C and is false.
    return *shown == *text;
}

uint16_t FightBackFlags() {
    const cPed* player = static_cast<const cPed*>(Player().GetEntity());
    // Without a player entity every bit reads as set, which fails the checks made inside the
    // street.
    return player == nullptr ? 0xffff : player->PedFlags2();
}

// One running game and two loaded models serve the whole suite, since starting them is slow work
// of many frames. Whatever a test changes in that shared world must therefore be undone in
// TearDown, or the next test starts from it.
class ZhoA04PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sAmbulance = std::make_unique<ModelRequest>();
        sSceneCar = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sAmbulance->Request(kAmbulanceModel));
        ASSERT_TRUE(sSceneCar->Request(kSceneVehicleModel));
        // A request only starts the loading, which goes on while frames run. The wait ends as soon
        // as both models are in, after 120 frames at most.
        for (int32_t i = 0; i < 120 && !(sAmbulance->IsLoaded() && sSceneCar->IsLoaded()); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sAmbulance->IsLoaded());
        ASSERT_TRUE(sSceneCar->IsLoaded());
        // ObjectiveIs looks the mission's texts up by id and is false for an id without a text.
        ASSERT_TRUE(LoadMissionText("ZHO_A04"));
    }
    static void TearDownTestSuite() {
        // The model requests are let go while the game they were made in still exists, so the
        // runner goes last.
        sAmbulance.reset();
        sSceneCar.reset();
        sRunner.reset();
    }
    void SetUp() override {
        // A new host for each test starts with its counters at 0 and its timers and monitors
        // untouched.
        host = std::make_unique<cHost>();
        Player().SetWantedLevel(0, false, true, true);
        Player().SetPosition(kAwayFromScene, 1);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        // Each test fills only the handles it needs, so every deletion here first asks whether the
        // handle is valid.
        for (Ped& ped : copies) {
            if (ped.IsValid()) ped.Delete(0);
        }
        for (Vehicle& car : parked) {
            if (car.IsValid()) car.Delete(0);
        }
        if (patient.IsValid()) patient.Delete(0);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kAwayFromScene, 1, 1);
        if (ambulance.IsValid()) ambulance.Delete(0);
        // The host goes before more frames are run, so that its flatline timer cannot answer the
        // flatline being cleared up below.
        host.reset();
        // A flatline asked for or under way would carry over to the next
        // monitor.
        if (IsForceFlatline()) sRunner->RunFrames(3);
        // Asked only after the frames above, which may have turned a request into a flatline under
        // way. The shocks go through the heart monitor, so they come before its HUD mode is ended.
        if (IsFlatlining()) ShockTenTimes();
        EndParamedicHudMode();
        ClearPatient();
        Player().SetWantedLevel(0, false, true, true);
        Player().SetControlState(false, false);
        ClearAllObjectives();
        ClearAllHelp();
        sRunner->RunFrames(3);
    }

    // An ASSERT returns from the function it stands in and needs that function to be void, hence
    // no ambulance is returned: it is left in the member.
    void MakeAmbulance() {
        ambulance.Assign(creation::CreateVehicle(*sAmbulance, 0, 1, 0));
        ASSERT_TRUE(ambulance.IsValid());
        ambulance.SetPosition(kAmbulanceStart, 0, 0);
        ambulance.SetHeading(kAmbulanceHeading);
    }

    // The scene about the ambulance, with copies of its handles that
    // outlive the scene's own release.
    void StageScene() {
        MakeAmbulance();
        host->scene.Setup(*sSceneCar, ambulance);
        // The copies keep the scene's own order, so copies[i] and scene.peds[i] are the same ped.
        // Tests rely on this to look at a guard after the scene has let go of him.
        for (size_t i = 0; i < copies.size(); ++i) copies[i].Assign(host->scene.peds[i]);
        for (size_t i = 0; i < parked.size(); ++i) parked[i].Assign(host->scene.vehicles[i]);
        sRunner->RunFrames(2);
    }

    // A patient on the heart monitor, in the ambulance.
    void ShowMonitor() {
        MakeAmbulance();
        patient.Assign(creation::CreatePedInVehicle(kPatientModel, ambulance, kPatientSeat, 0, 0));
        ASSERT_TRUE(patient.IsValid());
        SetParamedicHudMode();
        SetPatient(patient);
        sRunner->RunFrames(2);
    }

    // Fills in the timer as the main process would and sets it going; Restart comes last, once the
    // delay and the callbacks are in place. count and suspended are left alone, so a test may set
    // them beforehand.
    void StartFlatlineTimer(int32_t delay, bool shorten) {
        cFlatlineTimer& timer = host->flatline;
        timer.flatline = host->FlatlineHandle();
        timer.revived = host->RevivedHandle();
        timer.delay = delay;
        timer.shorten = shorten ? 1 : 0;
        timer.started = 1;
        timer.Restart();
    }

    // Returns the frames from the call to the next flatline callback, or -1 if none came within
    // the limit. The frame is the one noted inside the callback, and flatlines counted before the
    // call do not matter.
    int32_t RunUntilFlatline(int32_t limit) {
        const int32_t before = host->flatlines;
        const int32_t start = Now();
        for (int32_t i = 0; i < limit && host->flatlines == before; ++i) sRunner->RunFrames(1);
        return host->flatlines == before ? -1 : host->flatlineFrame - start;
    }

    // Ten presses of the heart monitor's shock button, a frame apart.
    static void ShockTenTimes() {
        const cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        // The button is taken from the current control map, so the taps follow whichever button
        // the action is mapped to.
        const uint16_t mask = pad->ControlMap().Mask(Gui::cParamedicApp::kShockAction);
        for (int32_t tap = 0; tap < Gui::cParamedicApp::kPressesToRevive; ++tap) {
            PadInput().InjectButtons(0, mask);
            // The second frame separates one tap from the next, so that ten presses are counted
            // and not one long one.
            sRunner->RunFrames(2);
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sAmbulance;
    static std::unique_ptr<ModelRequest> sSceneCar;
    // The test framework builds a new fixture object for each test, so the members from here on
    // start out empty, unlike the static ones above.
    std::unique_ptr<cHost> host;
    Vehicle ambulance;
    Ped patient;
    std::array<Ped, 6> copies;
    std::array<Vehicle, 3> parked;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA04PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoA04PartsTest::sAmbulance;
std::unique_ptr<ModelRequest> ZhoA04PartsTest::sSceneCar;

// --- the airport scene ------------------------------------------------------------

TEST_F(ZhoA04PartsTest, TheSceneStandsCalmAboutTheAmbulanceUntilItIsDrivenAway) {
    StageScene();
    const std::array<sFixedVector, 4> guards{{{6686146, 1357660, 0}, {6679142, 1341153, 0},
                                              {6621224, 1340006, 0}, {6617866, 1322680, 0}}};
    for (size_t i = 0; i < guards.size(); ++i) {
        ASSERT_TRUE(copies[i].IsValid()) << i;
        // Half a unit of tolerance allows for the guards settling during the frames StageScene has
        // run.
        EXPECT_LT(Length(Sub(copies[i].GetPosition(), guards[i])), kFixedOne / 2) << i;
    }
    // The last two peds are not guards: they only have to exist, and the attack check below leaves
    // them out.
    for (size_t i = 4; i < copies.size(); ++i) EXPECT_TRUE(copies[i].IsValid()) << i;
    for (const Vehicle& car : parked) EXPECT_TRUE(car.IsValid());
    sRunner->RunFrames(60);
    EXPECT_EQ(host->scene.triggered, 0) << "nothing disturbed it";
    EXPECT_EQ(Player().GetWantedLevel(), 0);

    // Driving off moves the ambulance out of its 1.0 circle.
    ambulance.SetPosition({kAmbulanceStart.x + 3 * kFixedOne, kAmbulanceStart.y, 0}, 0, 0);
    // A move of 3.0 is well past the circle, and the reaction has to come within three frames.
    sRunner->RunFrames(3);
    EXPECT_EQ(host->scene.triggered, 1);
    EXPECT_EQ(Player().GetWantedLevel(), 1);
    for (size_t i = 0; i < 4; ++i) {
        // Looked up through the copy, because the scene's own handle is already empty by now, as
        // the next check shows.
        EXPECT_TRUE(copies[i].HasTask(kKillTask, true)) << "guard " << i << " attacks";
        EXPECT_FALSE(host->scene.peds[i].IsValid()) << "and is released";
    }
    // With their entities let go, the monitors have nothing left to set the scene off a second
    // time.
    for (const cAirportInteractionMonitor& monitor : host->scene.monitors) EXPECT_FALSE(monitor.entity.IsValid());
}

// Each way of disturbing the scene, alone or many in one frame, gets one
// reaction; a wanted level the player had already stays.
TEST_F(ZhoA04PartsTest, AnyDisturbanceReactsOnceAndKeepsAHigherWantedLevel) {
    StageScene();
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(1);
    // Three cars and a guard are moved before another frame runs, so four disturbances are waiting
    // at once and triggered must still end at 1.
    for (const Vehicle& car : parked) car.SetPosition({car.GetPosition().x + 4 * kFixedOne, car.GetPosition().y, 0});
    copies[0].SetPosition({copies[0].GetPosition().x + 4 * kFixedOne, copies[0].GetPosition().y, 0}, 1);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->scene.triggered, 1);
    EXPECT_EQ(Player().GetWantedLevel(), 3);
    // This guard was not moved himself: one disturbance sets the others off too.
    EXPECT_TRUE(copies[1].HasTask(kKillTask, true));
}

TEST_F(ZhoA04PartsTest, GettingIntoASceneVehicleDisturbsTheScene) {
    StageScene();
    Player().WarpIntoVehicle(parked[1], 0, 0);
    sRunner->RunFrames(2);
    // Called here in the main process's place, after the warp has had two frames to seat the
    // player.
    host->scene.CheckPlayerVehicle();
    sRunner->RunFrames(2);
    EXPECT_EQ(host->scene.triggered, 1);
}

TEST_F(ZhoA04PartsTest, ADeadGuardDoesNotAttackButIsReleased) {
    StageScene();
    copies[2].SetHealth(0);
    sRunner->RunFrames(3);
    // Without a guard who is really dead before the scene is set off, the checks below would prove
    // nothing.
    ASSERT_FALSE(copies[2].IsAlive());
    ambulance.SetPosition({kAmbulanceStart.x + 3 * kFixedOne, kAmbulanceStart.y, 0}, 0, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->scene.triggered, 1);
    EXPECT_FALSE(host->scene.peds[2].IsValid());
    EXPECT_FALSE(copies[2].HasTask(kKillTask, true));
    // A living guard does attack, so the missing task on the dead one is not just a reaction that
    // never ran.
    EXPECT_TRUE(copies[0].HasTask(kKillTask, true));
}

TEST_F(ZhoA04PartsTest, ReleasingTheSceneLeavesItsPedsAndStopsWatching) {
    StageScene();
    host->scene.ReleaseAll();
    EXPECT_FALSE(host->scene.Ambulance().IsValid());
    // The same 3.0 move that sets off a watched scene, made through the test's own handle since
    // the scene has given up its ambulance.
    ambulance.SetPosition({kAmbulanceStart.x + 3 * kFixedOne, kAmbulanceStart.y, 0}, 0, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->scene.triggered, 0);
    EXPECT_TRUE(host->scene.Guard(0).IsValid()) << "the guards' handles stay with the scene";
}

// --- the flatline timer -------------------------------------------------------------

struct sCountdownCase {
    int32_t delay;
    bool shorten;
    // The timer's delay after the flatline. Shortening takes off 30 but never goes below 750: 1050
    // gives 1020, 780 gives 750, 750 would give 720 and stays at 750, and 90 would give 60 and is
    // raised to 750.
    int32_t nextDelay;
};

TEST_F(ZhoA04PartsTest, TheCountdownRunsItsDelayAndShortensTheNextDownToTheFloor) {
    ShowMonitor();
    const std::array<sCountdownCase, 5> cases{{
        {1050, false, 1050},
        {1050, true, 1020},
        {780, true, 750},
        {750, true, 750},
        {90, true, 750},
    }};
    for (const sCountdownCase& c : cases) {
        // One flatline already counted makes each case a later one, without the first one's
        // delayed help.
        host->flatline.count = 1;
        StartFlatlineTimer(c.delay, c.shorten);
        // The limit leaves five frames to spare, but the countdown has to match its delay to the
        // frame.
        EXPECT_EQ(RunUntilFlatline(c.delay + 5), c.delay) << c.delay;
        EXPECT_EQ(host->flatline.delay, c.nextDelay) << c.delay << " " << c.shorten;
        ShockTenTimes();
        ASSERT_FALSE(IsFlatlining()) << "the taps revived him";
        // A frame for the timer to see the revival before its callbacks are cleared; the next case
        // hands them over again.
        sRunner->RunFrames(1);
        host->flatline.ClearCallbacks();
    }
}

TEST_F(ZhoA04PartsTest, TheFirstFlatlineHelpWaitsAMomentAndLaterOnesShowAtOnceUntilRevived) {
    ShowMonitor();
    StartFlatlineTimer(120, false);
    ASSERT_EQ(RunUntilFlatline(130), 120);
    EXPECT_TRUE(ObjectiveIs(cFlatlineTimer::kTextFirstFlatline));
    const uint32_t helps = HelpTextCount();
    // The help is due 60 frames after the first flatline: none after 55, and one by 65.
    sRunner->RunFrames(55);
    EXPECT_EQ(HelpTextCount(), helps) << "not before 60 frames";
    sRunner->RunFrames(10);
    EXPECT_GT(HelpTextCount(), helps);
    EXPECT_EQ(LastHelpText().textId, cFlatlineTimer::kTextHelp);
    ASSERT_TRUE(IsFlatlining());

    ShockTenTimes();
    sRunner->RunFrames(2);
    EXPECT_EQ(host->revivals, 1);
    // One entry from the start and one from the revival.
    EXPECT_EQ(Visits(host->flatline, "::StartTimer"), 2u) << "counting down again";
    ASSERT_GT(RunUntilFlatline(130), 0);
    // Taken between the two callbacks' frames, because some frames of this countdown had already
    // gone by before RunUntilFlatline was called; its own result would come out below 120.
    EXPECT_EQ(host->flatlineFrame - host->revivedFrame, 120) << "a full countdown from the revival";
    sRunner->RunFrames(1);
    EXPECT_EQ(LastHelpText().textId, cFlatlineTimer::kTextHelp);
    EXPECT_EQ(host->flatline.count, 2);
}

TEST_F(ZhoA04PartsTest, ASuspendedTimerDoesNotCountButNoticesAFlatline) {
    ShowMonitor();
    host->flatline.suspended = 1;
    StartFlatlineTimer(60, false);
    // 150 frames is more than twice the delay, so a countdown that was running would have ended.
    EXPECT_EQ(RunUntilFlatline(150), -1);
    ForceFlatline();
    sRunner->RunFrames(3);
    EXPECT_EQ(host->flatline.count, 1);
    // Exactly one call, even though the host's callback forces a flatline again.
    EXPECT_EQ(host->flatlines, 1) << "the main process was told";
}

// --- the go-to-airport timer --------------------------------------------------------

TEST_F(ZhoA04PartsTest, TheAirportTimerWarnsAndThenFailsAfterItsDelays) {
    host->airportTimer.expiry = host->ExpiryHandle();
    host->airportTimer.failDelay = 90;
    // The warning is due at frame 60 and the fail 90 frames after it, at 150. The checks close in
    // on both: no warning at 58 but one at 62, no fail at 147 but one at 153.
    host->airportTimer.Schedule(60);
    sRunner->RunFrames(58);
    EXPECT_FALSE(ObjectiveIs(cGoToAirportTimer::kTextWarning));
    sRunner->RunFrames(4);
    EXPECT_TRUE(ObjectiveIs(cGoToAirportTimer::kTextWarning));
    sRunner->RunFrames(85);
    EXPECT_EQ(host->expiries, 0);
    sRunner->RunFrames(6);
    EXPECT_EQ(host->expiries, 1);
    sRunner->RunFrames(200);
    EXPECT_EQ(host->expiries, 1) << "once";
}

// --- the street monitor ---------------------------------------------------------------

TEST_F(ZhoA04PartsTest, ThePoliceIgnoreThePlayerOnlyInDadaStreet) {
    Player().SetPosition(kStreetCentre, 1);
    sRunner->RunFrames(2);
    host->street.Start();
    // The leave trigger learns he is inside at its first test.
    sRunner->RunFrames(2);
    // Both fight-back bits are set in the normal state. The monitor may clear only the police one,
    // so the other must stay set in the street as well.
    constexpr uint16_t kNormal = cPed::kFlag2MayFightBack | cPed::kFlag2PoliceMayFightBack;
    EXPECT_EQ(FightBackFlags() & kNormal, cPed::kFlag2MayFightBack) << "only the police let him be";
    Player().SetPosition({kStreetCentre.x, kStreetCentre.y + 90 * kFixedOne, 0}, 1);
    sRunner->RunFrames(30);
    EXPECT_EQ(FightBackFlags() & kNormal, kNormal);
    // Going back in shows that the monitor keeps watching after the first time he has left.
    Player().SetPosition(kStreetCentre, 1);
    sRunner->RunFrames(30);
    EXPECT_EQ(FightBackFlags() & kNormal, cPed::kFlag2MayFightBack);
}

// --- the outro's rocking -------------------------------------------------------------

TEST(ZhoA04RollTest, TheRollTableHoldsItsListedRowsAndIsRefilledAtEveryStart) {
    RollTable table{};
    FillRollTable(table);
    struct sRow {
        size_t index;
        int32_t value;
    };
    const std::array<sRow, 11> rows{{
        {0, 2736}, {1, 2732}, {2, 2711}, {3, 2646}, {4, 2523}, {195, 13053},
        {234, -20008}, {277, 2744}, {278, 2764}, {279, 2764}, {280, 2764},
    }};
    for (const sRow& row : rows) EXPECT_EQ(table[row.index], row.value) << row.index;
    // The extremes are taken over the whole table, so an entry not listed above cannot lie outside
    // them unnoticed.
    EXPECT_EQ(*std::ranges::max_element(table), 13053);
    EXPECT_EQ(*std::ranges::min_element(table), -20008);
    RollTable rolled = table;
    // Entry 10 is spoilt and the table filled again: the fill has to overwrite what is there, not
    // skip a table that already holds values.
    rolled[10] = 0;
    FillRollTable(rolled);
    EXPECT_EQ(rolled, table);
}

TEST(ZhoA04RollTest, ARollStepBecomesAnEngineAngleWithItsSignReversed) {
    struct sCase {
        int32_t value;
        int16_t angle;
    };
    // (-value x 65536 / 360) >> 12.
    const std::array<sCase, 4> cases{{{0, 0}, {4096, -183}, {-20008, 889}, {13053, -581}}};
    // The shift rounds down, not towards zero: 4096 gives about -182.04 and so -183, 13053 gives
    // about -580.1 and so -581, while -20008 gives about 889.2 and so 889.
    for (const sCase& c : cases) EXPECT_EQ(RollAngle(c.value), c.angle) << c.value;
}

}  // namespace
