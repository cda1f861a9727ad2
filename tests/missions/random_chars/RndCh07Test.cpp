// CRND_CH07 (Marcy) through the mission kit on the sample world: her sports
// car filled with thrills on the excitement meter and driven to the
// hospital, her walk across town and the run-over outro, the fail rows,
// the meter's total kept while the player is out of the car, the waits the
// death path covers, and the runs derived from each pass; and the meter on
// its own in a car of the test's, with its scores, milestones, bar and
// speed monitor. One game serves the program (or its shard).

#include "missions/random_chars/RndCh07.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch07::cExcitement;
using rndch07::cRND_CH07;

constexpr uint32_t kSeed = 71;
constexpr uint32_t kMissionId = 898;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kProgressIndex = 6;
// Eight points a stunt of kind 4 in the standing car: sixteen fill it.
constexpr int32_t kStuntsToFill = 16;

cRND_CH07* Mission() { return rndch07::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Start(int32_t encounter) { return rndchar::EncounterStart(rndch07::kModule, encounter); }
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
sFixedVector LaunchSpot(int32_t encounter) { return Offset(Start(encounter), 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Whether the pause screen's message list holds the text.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
bool IsLogged(uint32_t textId) { return IsLogged(ScriptTextById(textId)); }

cEntity* PlayerCar() { return Player().GetVehicle().GetEntity(); }

// The stunt the vehicle layer tells of (1 to 8), in the car he sits in.
bool Stunt(int32_t kind) {
    cEntity* car = PlayerCar();
    if (car == nullptr) return false;
    car->PostStunt(kind);
    return true;
}
bool OtherStunt() { return Stunt(4); }

const Ped& Marcy() {
    static const Ped kNone;
    cRND_CH07* mission = Mission();
    return mission != nullptr ? mission->marcy : kNone;
}
bool ExplodeTheCar() {
    cRND_CH07* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.Explode();
}
bool KillMarcy() { return Marcy().IsValid() && Marcy().Kill(false); }
bool RunFromMarcy() {
    if (!Marcy().IsValid()) return false;
    return Player().SetPosition(Offset(Marcy().GetPosition(), 160, 0));
}
// Marcy and the player at her street's drop-off.
bool BringMarcyAcross() {
    if (!Marcy().IsValid()) return false;
    Player().SetPosition(Offset(rndch07::kDestination, 3, 0));
    return Marcy().SetPosition(Offset(rndch07::kDestination, 1, 0), 1);
}

std::vector<sKitStep> ToTheMeter() {
    return {Await("cRND_CH07::GetInMarcysCar", kLaunchFrames),
            {.kind = eKitStep::kEnterVehicleAt, .point = rndch07::kCarPoint},
            Await("cRND_CH07::ProvideExcitement", 30)};
}
std::vector<sKitStep> ThrillSteps() {
    std::vector<sKitStep> steps = ToTheMeter();
    for (int32_t i = 0; i < kStuntsToFill; ++i) steps.insert(steps.end(), {Frames(12), Act(OtherStunt)});
    steps.insert(steps.end(), {Await("cRND_CH07::GoToHospital", 30),
                               {.kind = eKitStep::kDriveTo, .point = rndch07::kHospital},
                               Await("cRND_CH07::Passed", kLaunchFrames)});
    return steps;
}
std::vector<sKitStep> StreetSteps() {
    return {Await("cRND_CH07::StartMission1", kLaunchFrames), Frames(10), Act(BringMarcyAcross),
            Await("cRND_CH07::Passed", kLaunchFrames)};
}
std::vector<sKitStep> CarWrecked() {
    return {Await("cRND_CH07::GetInMarcysCar", kLaunchFrames), Act(ExplodeTheCar), Frames(45)};
}
std::vector<sKitStep> MarcyDead() {
    return {Await("cRND_CH07::StartMission1", kLaunchFrames), Frames(10), Act(KillMarcy), Frames(20)};
}
std::vector<sKitStep> MarcyLost() {
    return {Await("cRND_CH07::StartMission1", kLaunchFrames), Frames(10), Act(RunFromMarcy), Frames(20)};
}
std::vector<sKitStep> NoSuchEncounter() { return {Frames(10)}; }

// The bars the HUD makes, and every value each was set to.
class cRecordingBar : public iHudBar {
public:
    explicit cRecordingBar(std::vector<int32_t>& values) : mValues(values) {}
    void SetValue(int32_t value, bool /*deferred*/) override { mValues.push_back(value); }
    void SetVisible(bool on) override { visible = on; }
    bool visible = true;

private:
    std::vector<int32_t>& mValues;
};

class cRecordingBars : public iHudBars {
public:
    std::unique_ptr<iHudBar> MakeBar(int32_t /*colourIndex*/, int32_t /*secondColour*/, int32_t x, int32_t y,
                                     int32_t maximum, int32_t labelTextId, int32_t /*length*/, int32_t /*height*/,
                                     int32_t /*framePaletteRow*/, int32_t /*fillPaletteRow*/) override {
        lastX = x;
        lastY = y;
        lastMaximum = maximum;
        lastLabel = labelTextId;
        ++made;
        auto bar = std::make_unique<cRecordingBar>(values);
        last = bar.get();
        return bar;
    }
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t lastMaximum = 0;
    int32_t lastLabel = 0;
    int32_t made = 0;
    cRecordingBar* last = nullptr;
    std::vector<int32_t> values;
};

// The receiver of the meter's full handle in the meter's own test.
class cFullProbe : public cScriptProcess<cFullProbe, 2u> {
public:
    void Full() { ++fired; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cFullProbe::Full)); }
    int32_t fired = 0;
};

class RndCh07Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void Neutral(int32_t encounter, uint8_t progress) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(std::clamp(encounter, 0, 1)), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(kProgressIndex, progress);
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, int32_t encounter, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.launchParam = encounter;
        return mission;
    }
    static bool Launch(int32_t encounter) {
        SetLaunchParam(encounter);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    // The mission entered the state count times within the frames, still
    // running (it is looked up each frame: an end reaps it).
    static bool Reached(std::string_view state, int32_t frames, uint32_t count = 1) {
        for (int32_t i = 0; i <= frames; ++i) {
            if (Mission() == nullptr) return false;
            if (StateEntries(*Mission(), state) >= count) return true;
            sRunner->RunFrames(1);
        }
        return false;
    }
    // The mission gone and the player back in play (after a death or an
    // arrest, respawned).
    static void AfterTheEnd() {
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        for (int32_t i = 0; i < 1200 && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh07Test::sRunner;
std::vector<sKitStep> RndCh07Test::sSteps;

// Each encounter passes once, its byte raised: the first pays the
// director's 200 (the byte goes to 1), the second nothing (to 2).
struct sPassRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    int32_t paid;
    const char* intro;
    const char* outro;
};

class RndCh07PassTest : public RndCh07Test, public ::testing::WithParamInterface<sPassRow> {};

TEST_P(RndCh07PassTest, PassesOnceWithItsPay) {
    const sPassRow& row = GetParam();
    Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), row.encounter + 1);
    EXPECT_EQ(Player().GetMoney() - money, row.paid);
    for (const char* scene : {row.intro, row.outro}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RndCh07PassTest,
    ::testing::Values(
        sPassRow{"Thrill", ThrillSteps, 0, 200, "CSS_RND_CH07_1_INTRO.seq", "CSS_RND_CH07_1_OUTRO.seq"},
        sPassRow{"Street", StreetSteps, 1, 0, "CSS_RND_CH07_2_INTRO.seq", "CSS_RND_CH07_2_OUTRO.seq"}),
    [](const ::testing::TestParamInfo<sPassRow>& info) { return std::string(info.param.name); });

struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    sKitReport report;
};

class RndCh07FailTest : public RndCh07Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh07FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    const auto before = static_cast<uint8_t>(std::clamp(row.encounter, 0, 1));
    Neutral(row.encounter, before);
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh07FailTest,
                         ::testing::Values(sFailRow{"CarWrecked", CarWrecked, 0, {false, 3, 1348}},
                                           sFailRow{"MarcyDead", MarcyDead, 1, {false, 3, 1348}},
                                           sFailRow{"MarcyLost", MarcyLost, 1, {false, 3, 1350}},
                                           sFailRow{"NoSuchEncounter", NoSuchEncounter, 2, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// The first encounter by hand: the car marked; out of the car the meter
// stops and its bar hides, its total kept; back in, the bar shows that
// total and scoring goes on from it. Full, the bar goes and the hospital
// is marked and routed to; out of the car the hospital's marker goes, and
// back in it comes again; the hospital's circle plays the outro and the
// encounter passes.
TEST_F(RndCh07Test, TheMetersTotalSurvivesLeavingTheCarOnTheWayToTheHospital) {
    cRecordingBars bars;
    const cSeamRegistration<iHudBars> registration(bars);
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH07::GetInMarcysCar", kLaunchFrames));
    ASSERT_TRUE(IsObjectiveShown(1334));
    EXPECT_TRUE(IsLogged(1334));
    EXPECT_TRUE(Mission()->carMarker.IsValid());
    EXPECT_LT(DistanceSquared(Mission()->car.GetPosition(), rndch07::kCarPoint), int64_t{kUnit} * kUnit);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(Mission()->car.GetEntity()));
    ASSERT_TRUE(Reached("cRND_CH07::ProvideExcitement", 30));
    EXPECT_FALSE(Mission()->carMarker.IsValid());
    EXPECT_TRUE(IsLogged(1335));
    EXPECT_EQ(Game().WorldByteSwitch(), 1) << "the world flag while the meter runs";
    for (int32_t i = 0; i < 3; ++i) {
        sRunner->RunFrames(12);
        ASSERT_TRUE(OtherStunt());
    }
    sRunner->RunFrames(2);
    EXPECT_EQ(Mission()->excitement.total, 24);
    Player().WarpOutOfVehicleTo(Offset(rndch07::kCarPoint, 4, 0), 1, 0);
    ASSERT_TRUE(Reached("cRND_CH07::GetInMarcysCar", 30, 2));
    EXPECT_EQ(Game().WorldByteSwitch(), 0);
    ASSERT_NE(bars.last, nullptr);
    EXPECT_FALSE(bars.last->visible);
    EXPECT_TRUE(Mission()->excitement.bar.IsValid()) << "hidden, not destroyed";
    EXPECT_EQ(FrameTimersOf(Mission()->excitement), 0u);
    sRunner->RunFrames(20);
    EXPECT_EQ(Mission()->excitement.total, 24);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(Mission()->car.GetEntity()));
    ASSERT_TRUE(Reached("cRND_CH07::ProvideExcitement", 30, 2));
    EXPECT_EQ(bars.made, 1);
    EXPECT_TRUE(bars.last->visible);
    EXPECT_EQ(bars.values.back(), 24);
    sRunner->RunFrames(12);
    ASSERT_TRUE(OtherStunt());
    sRunner->RunFrames(2);
    EXPECT_EQ(Mission()->excitement.total, 32);

    for (int32_t i = 0; i < 12; ++i) {
        sRunner->RunFrames(12);
        ASSERT_TRUE(OtherStunt());
    }
    ASSERT_TRUE(Reached("cRND_CH07::GoToHospital", 30));
    EXPECT_FALSE(Mission()->excitement.bar.IsValid());
    EXPECT_TRUE(Mission()->hospitalMarker.IsValid());
    EXPECT_LT(DistanceSquared(GetGpsTarget(), rndch07::kHospital), int64_t{kUnit} * kUnit);
    EXPECT_TRUE(IsObjectiveShown(1336));
    EXPECT_TRUE(IsLogged(1336));
    Player().WarpOutOfVehicleTo(Offset(Mission()->car.GetPosition(), 4, 0), 1, 0);
    ASSERT_TRUE(Reached("cRND_CH07::GetInBackMarcysCar", 30));
    EXPECT_FALSE(Mission()->hospitalMarker.IsValid());
    EXPECT_TRUE(Mission()->carMarker.IsValid());
    ASSERT_TRUE(EnterAsAPlayerGetsIn(Mission()->car.GetEntity()));
    ASSERT_TRUE(Reached("cRND_CH07::GoToHospital", 30, 2));
    EXPECT_TRUE(Mission()->hospitalMarker.IsValid());
    Mission()->car.SetPosition(rndch07::kHospital, 0, 1);
    EXPECT_EQ(AwaitEndReport(*sRunner, kLaunchFrames), (sKitReport{true, 0, 0}));
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 1);
    AfterTheEnd();
}

// The wreck fails 30 frames on with 1348, its objectives and markers
// cleared at once; a second wreck event inside the wait gives no second
// report.
TEST_F(RndCh07Test, TheWreckFails30FramesOnAndASecondWreckEventDoesNothing) {
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH07::GetInMarcysCar", kLaunchFrames));
    ASSERT_TRUE(Mission()->carMarker.IsValid());
    ASSERT_TRUE(ExplodeTheCar());
    ASSERT_TRUE(Reached("cRND_CH07::WaitBeforeCarDestroyed", 10));
    EXPECT_FALSE(Mission()->carMarker.IsValid());
    EXPECT_FALSE(IsObjectiveShown(1334));
    EXPECT_FALSE(AwaitEndReport(*sRunner, 25).has_value()) << "not before 30 frames";
    const std::optional<sKitReport> first = AwaitEndReport(*sRunner, 10);
    EXPECT_EQ(first, (sKitReport{false, 3, 1348}));
    AfterTheEnd();

    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH07::GetInMarcysCar", kLaunchFrames));
    ASSERT_TRUE(ExplodeTheCar());
    ASSERT_TRUE(Reached("cRND_CH07::WaitBeforeCarDestroyed", 10));
    sRunner->RunFrames(10);
    Mission()->SetStateToWaitBeforeCarDestroyed();
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 60);
    EXPECT_EQ(report, (sKitReport{false, 3, 1348}));
    EXPECT_FALSE(AwaitEndReport(*sRunner, 40).has_value());
    AfterTheEnd();
}

// The wait after the wreck and the wait before the pass, with the player
// killed or arrested inside them: the death path reports (0, 0, 0), and the
// pass raises no byte.
struct sWaitRow {
    const char* name;
    int32_t encounter;
    bool (*into)();
    const char* waiting;
    bool arrest;
};

bool WreckNow() { return ExplodeTheCar(); }
bool BringMarcyNow() { return BringMarcyAcross(); }

class RndCh07WaitTest : public RndCh07Test, public ::testing::WithParamInterface<sWaitRow> {};

TEST_P(RndCh07WaitTest, ThePlayersLossInsideAWaitReportsAPlainFailure) {
    const sWaitRow& row = GetParam();
    Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
    ASSERT_TRUE(Launch(row.encounter));
    ASSERT_TRUE(Reached(row.encounter == 0 ? "cRND_CH07::GetInMarcysCar" : "cRND_CH07::StartMission1", kLaunchFrames));
    sRunner->RunFrames(10);
    ASSERT_TRUE(row.into());
    if (row.encounter == 0) {
        ASSERT_TRUE(Reached(row.waiting, kLaunchFrames));
    } else {
        for (int32_t i = 0; i < kLaunchFrames && Mission() != nullptr && StateEntries(Mission()->outro, row.waiting) == 0; ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_NE(Mission(), nullptr);
        ASSERT_EQ(StateEntries(Mission()->outro, row.waiting), 1u);
    }
    sRunner->RunFrames(5);
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    if (row.arrest) {
        Player().SetWantedLevel(1, false, false, false);
        player->Bust();
    } else {
        ASSERT_TRUE(Player().Kill(false));
    }
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 300);
    EXPECT_EQ(report, (sKitReport{false, 0, 0}));
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), row.encounter);
    AfterTheEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RndCh07WaitTest,
    ::testing::Values(sWaitRow{"WreckWaitDeath", 0, WreckNow, "cRND_CH07::WaitBeforeCarDestroyed", false},
                      sWaitRow{"WreckWaitArrest", 0, WreckNow, "cRND_CH07::WaitBeforeCarDestroyed", true},
                      sWaitRow{"PassWaitDeath", 1, BringMarcyNow, "cOutro::EndSequence", false},
                      sWaitRow{"PassWaitArrest", 1, BringMarcyNow, "cOutro::EndSequence", true}),
    [](const ::testing::TestParamInfo<sWaitRow>& info) { return std::string(info.param.name); });

// The points of each event, by the table.
TEST(RndCh07MeterScore, PointsByKindSeatSpeedAndWantedLevel) {
    const struct {
        int32_t kind;
        bool inCar;
        int32_t step;
        int32_t m;
        int32_t points;
    } rows[] = {
        {cExcitement::kNoStunt, true, 5, 2, -1},   {cExcitement::kNearMiss, true, 7, 1, 7},
        {cExcitement::kNearMiss, false, 7, 2, 0},  {cExcitement::kBurnout, false, 1, 1, 4},
        {cExcitement::kBurnout, true, 9, 2, 8},    {cExcitement::kJump, false, 10, 2, 0},
        {cExcitement::kJump, true, 3, 2, 24},      {cExcitement::kOtherStunt, true, 3, 1, 12},
        {cExcitement::kOtherStunt, true, 2, 2, 16}, {cExcitement::kOtherStunt, false, 9, 1, 8},
        {cExcitement::kFastEnough, true, 5, 2, 4}, {cExcitement::kFastEnough, true, 4, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind * 1000 + row.step * 10 + row.m);
        EXPECT_EQ(cExcitement::Score(row.kind, row.inCar, row.step, row.m), row.points);
    }
    // Truncated twice, then held to 1..10.
    const struct {
        int32_t speed;
        int32_t step;
    } steps[] = {{0, 1}, {163839, 3}, {163840, 4}, {204800, 5}, {409600, 10}, {2048000, 10}};
    for (const auto& row : steps) EXPECT_EQ(cExcitement::SpeedStep(row.speed), row.step) << row.speed;
    EXPECT_EQ(MissionHudLeftX(1024, 768, false), 20);
}

// The meter on its own in a car of the test's: the time-out, the
// milestones one per update, a burnout anywhere and a jump only in the
// meter's car, the wanted level's double, the bar held to 128 with the
// full handle, and the speed monitor at 40 units.
TEST_F(RndCh07Test, TheMeterScoresItsEventsAndFillsItsBar) {
    cRecordingBars bars;
    const cSeamRegistration<iHudBars> registration(bars);
    Neutral(0, 0);
    // The module's table, which its start loads, for the meter's texts.
    ASSERT_TRUE(LoadMissionText(rndch07::kModule.textTable));
    ModelRequest model;
    model.Request(rndch07::kCarModel);
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition(Offset(LaunchSpot(0), 6, 0), 0, 1);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    sRunner->RunFrames(2);

    cFullProbe probe;
    auto meter = std::make_unique<cExcitement>();
    meter->speedMonitor.car.Assign(car);
    meter->Zero();
    meter->Show();
    EXPECT_EQ(bars.lastX, MissionHudLeftX());
    EXPECT_EQ(bars.lastY, 200);
    EXPECT_EQ(bars.lastMaximum, 128);
    EXPECT_EQ(bars.lastLabel, 1344);
    meter->Start(probe.Handle());
    auto post = [&](int32_t stunt, int32_t speed) {
        if (speed > 0) {
            const sShortVector forward = car.GetForwardVector();
            car.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
        }
        if (stunt == 0) {
            car.GetEntity()->PostBurnout();
        } else {
            car.GetEntity()->PostStunt(stunt);
        }
        sRunner->RunFrames(1);
        car.ResetVelocity();
    };

    // No stunt for 300 frames before any update: -1 (held at 0), the
    // reminder shown.
    ClearAllObjectives();
    ClearBrief();
    sRunner->RunFrames(290);
    EXPECT_FALSE(meter->eventSeen);
    sRunner->RunFrames(12);
    EXPECT_EQ(meter->points, -1);
    EXPECT_EQ(meter->total, 0);
    EXPECT_TRUE(meter->reminderShown);
    EXPECT_TRUE(IsObjectiveShown(1335));
    EXPECT_TRUE(IsLogged(1335));

    // A jump at speed 10 from 0 to 40: only the first milestone; the next
    // update (a burnout, 4) shows the second.
    sRunner->RunFrames(11);
    ClearAllObjectives();
    post(2, 120);
    EXPECT_EQ(meter->points, 40);
    EXPECT_EQ(meter->milestone, 1);
    EXPECT_TRUE(IsObjectiveShown(1338));
    EXPECT_TRUE(IsLogged(1338));
    sRunner->RunFrames(61);
    post(0, 0);
    EXPECT_EQ(meter->total, 44);
    EXPECT_EQ(meter->milestone, 2);

    // Wanted, a burnout is worth 8; out of the meter's car (its handle
    // emptied) a jump is worth nothing and a burnout still 4.
    Player().SetWantedLevel(1, false, false, false);
    sRunner->RunFrames(11);
    post(0, 0);
    EXPECT_EQ(meter->points, 8);
    Player().SetWantedLevel(0, false, false, false);
    meter->speedMonitor.car.Reset();
    sRunner->RunFrames(11);
    post(3, 120);
    EXPECT_EQ(meter->points, 0);
    sRunner->RunFrames(61);
    post(0, 0);
    EXPECT_EQ(meter->points, 4);
    meter->speedMonitor.car.Assign(car);

    // No stunt for 180 frames once an update has been seen: -1, the
    // reminder not shown again.
    sRunner->RunFrames(11);
    ClearAllObjectives();
    const int32_t before = meter->total;
    sRunner->RunFrames(170);
    EXPECT_EQ(meter->total, before);
    sRunner->RunFrames(12);
    EXPECT_EQ(meter->total, before - 1);
    EXPECT_FALSE(IsObjectiveShown(1335));

    // The speed monitor: 40 units a second held for its check is fast
    // enough (step 4 in the car: 1 point); out of the car it stops.
    sRunner->RunFrames(11);
    const int32_t beforeSpeed = meter->total;
    for (int32_t i = 0; i < 32 && meter->eventKind != cExcitement::kFastEnough; ++i) {
        const sShortVector forward = car.GetForwardVector();
        car.SetVelocity({forward.x * 41, forward.y * 41, forward.z * 41});
        sRunner->RunFrames(1);
    }
    car.ResetVelocity();
    EXPECT_EQ(meter->eventKind, cExcitement::kFastEnough);
    EXPECT_EQ(meter->total, beforeSpeed + 1);
    sRunner->RunFrames(11);
    Player().WarpOutOfVehicleTo(Offset(car.GetPosition(), 4, 0), 1, 0);
    sRunner->RunFrames(31);
    EXPECT_EQ(FrameTimersOf(meter->speedMonitor), 0u);

    // Near full: the bar never shows more than 128, and the clamped 128
    // fires the full handle once.
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    meter->Stop();
    meter->total = 125;
    meter->Start(probe.Handle());
    sRunner->RunFrames(1);
    post(4, 0);
    EXPECT_EQ(meter->total, 128);
    EXPECT_EQ(probe.fired, 1);
    EXPECT_EQ(bars.values.back(), 128);
    EXPECT_LE(*std::ranges::max_element(bars.values), 128);
    sRunner->RunFrames(400);
    EXPECT_EQ(probe.fired, 1);

    meter->Stop();
    meter.reset();
    Player().WarpOutOfVehicleTo(LaunchSpot(0), 1, 0);
    car.Delete(0);
    sRunner->RunFrames(kNeutralFrames);
}

// Every run each pass gives, in chunks that the shards share.
class RndCh07RunsTest : public RndCh07Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

TEST_P(RndCh07RunsTest, TheDerivedRunsEndCleanly) {
    for (const int32_t encounter : {0, 1}) {
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const sKitMission mission = MissionOf(encounter == 0 ? ThrillSteps() : StreetSteps(), encounter, {true, 0, 0});
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
        ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << "encounter " << encounter << "\n" << JoinedFailures(failures);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh07RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
