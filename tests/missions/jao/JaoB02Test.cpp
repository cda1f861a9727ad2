// JAO_B02 through the mission director on the sample city: the pass from
// the intro through the alley, the van game, the blast, the accountant and
// the docks to the outro; each fail row with its report after the fade; the
// flow's turns on the way; the runs the mission kit derives from the pass
// in their own shards. One game serves the program (or its shard).

#include "missions/jao/JaoB02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleCast.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob02::cJAO_B02;
using jaob02::cTriad;

constexpr uint32_t kSeed = 274;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kCarModel = 18;

constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
// In the alley, south of the van and clear of the alarm area.
constexpr sFixedVector kInAlley{-4436337, -4225000, 0};
// Out of the alley, on the road east of it (-1000, -1000).
constexpr sFixedVector kOutOfAlley{-4096000, -4096000, 0};
constexpr sFixedVector kByAccountant{-5940000, -3000000, 0};

cJAO_B02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B02*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
// The state's entries in the run come to times.
sKitStep AwaitEntries(std::string_view state, int32_t times, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
// The armed wait or trigger that calls the member fires.
sKitStep Fire(std::string_view member) { return sKitStep{.kind = eKitStep::kFireWait, .state = member}; }

// A goon at its run-to point and following the player.
sKitStep AGoonFollows() { return Await("cTriad::GROUP", 150); }

// --- what the runs do to the mission's world ------------------------------------------

sFixedVector BehindVan() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return jaob02::kVanSpot;
    return mission->van.GetOffsetPosition({0, -4 * kUnit, 0});
}

// On foot behind the van, facing its way, standing.
template <int32_t kTurn>
bool StandBehindVan() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(BehindVan(), 1, 0);
    Player().SetPosition(BehindVan());
    Player().SetHeading(mission->van.GetHeading() + kTurn);
    return true;
}

// The kit's seat in a car is no entry: the player is told of it as the end
// of a walk-in tells him, so the mission hears the entry as the game's own.
bool HearTheEntry() {
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr || player->GetVehicle() == nullptr) return false;
    player->OnEnterVehicle(*player->GetVehicle());
    return true;
}

// A gang member warped into the player's car is told of it as the end of
// his own climb in tells him, so his buddy takes him as seated.
bool SeatGang(cTriad& member, int32_t seat) {
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid() || !member.IsPedAlive() || !member.GetPed().WarpIntoVehicle(car, seat, 0)) return false;
    auto* ped = dynamic_cast<cPed*>(member.GetPed().GetEntity());
    if (ped == nullptr || ped->GetVehicle() == nullptr) return false;
    ped->OnEnterVehicle(*ped->GetVehicle());
    return true;
}
bool SeatGoons() {
    cJAO_B02* mission = Mission();
    return mission != nullptr && SeatGang(mission->goon1, 1) && SeatGang(mission->goon2, 2);
}
bool SeatAccountant() {
    cJAO_B02* mission = Mission();
    return mission != nullptr && SeatGang(mission->accountant, 3);
}

bool KillPed(const Ped& ped) {
    if (!ped.IsValid()) return false;
    ped.SetHealth(0);
    return true;
}
bool KillGoon1() {
    cJAO_B02* mission = Mission();
    return mission != nullptr && KillPed(mission->goon1.GetPed());
}
bool KillAccountant() {
    cJAO_B02* mission = Mission();
    return mission != nullptr && KillPed(mission->accountant.GetPed());
}
bool ExplodeVan() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    mission->van.SetProofs(false, false, false, false, false, false, false, false, false);
    mission->van.SetDamagedBy(0);
    return mission->van.Explode();
}
bool EndCountdown() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->timer.Exists()) return false;
    mission->timer.SetValue(0);
    return true;
}
// What a run saw, read where it asks.
struct sSeen {
    bool seatsHelpGone = false;
    int32_t headingApart = -1;
    int32_t gameEntries = -1;
    int32_t bustOutEntries = -1;
    int32_t blastEntries = -1;
    bool countdownKept = false;
    bool routeLoops = false;
    int32_t routePoint = -1;
    bool goonBlipGone = false;
    bool accountantBlip = false;
    int32_t accountantScale = -1;
    int32_t wanted = -1;
    // The van's doors 0-3 and boot, off after the blast.
    std::array<bool, cVehicle::kPartCount> partsOff{};
    bool reportedEarly = true;
    bool briefcaseMissing = false;
};
sSeen gSeen;

bool NoteBlast() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    gSeen.wanted = Player().GetWantedLevel();
    const cVehicle* van = AsVehicle(mission->van.GetEntity());
    if (van == nullptr) return false;
    for (int32_t part = 0; part < cVehicle::kPartCount; ++part) {
        gSeen.partsOff[static_cast<size_t>(part)] = van->IsPartFlownOff(part);
    }
    return true;
}
bool NoteNotReported() {
    gSeen.reportedEarly = MissionFrame().HasReported();
    return true;
}

enum class eStage : uint8_t { kGoToAlley, kBustOut, kGame, kGetClear, kEscape, kAccountant, kDocks, kWhole };

std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {Await("cJAO_B02::GOTOALLEY", 1800)};
    const auto add = [&](std::initializer_list<sKitStep> more) { steps.insert(steps.end(), more); };
    if (stage == eStage::kGoToAlley) return steps;
    add({TeleportTo(kInAlley), Await("cJAO_B02::ALLEYSCENE", 30), Await("cJAO_B02::BUSTOUT", 900)});
    if (stage == eStage::kBustOut) return steps;
    add({Act(StandBehindVan<0>), Frames(5), Await("cJAO_B02::BUSTOUTGAME", 60)});
    if (stage == eStage::kGame) return steps;
    add({Frames(10), {.kind = eKitStep::kMiniGameResult, .value = 1}, Await("cJAO_B02::GETCLEAR", 300)});
    if (stage == eStage::kGetClear) return steps;
    add({
        Frames(5),
        TeleportTo(kInAlley),
        Await("cJAO_B02::BLAST", 30),
        Frames(2),
        Act(NoteBlast),
        {.kind = eKitStep::kWantedLevel, .value = 0},
        Await("cJAO_B02::ESCAPE", 90),
    });
    if (stage == eStage::kEscape) return steps;
    add({
        // The goons sit in the car before the player's entry is heard: their
        // buddies, on foot behind him until then, stop walking them at once
        // and do not take them out again on the way.
        {.kind = eKitStep::kVehicleIn, .value = kCarModel},
        Act(SeatGoons),
        Act(HearTheEntry),
        Frames(5),
        DriveTo(kOutOfAlley),
        Await("cJAO_B02::ACCOUNTANT", 30),
    });
    if (stage == eStage::kAccountant) return steps;
    add({DriveTo(kByAccountant), Frames(5), Act(SeatAccountant), Await("cJAO_B02::DOCKS", 60)});
    if (stage == eStage::kDocks) return steps;
    add({DriveTo(jaob02::kDocksMarker), Await("cJAO_B02::PASS", 30), Await("cOutro::FINISH", 1800)});
    return steps;
}

std::vector<sKitStep> Then(eStage stage, std::initializer_list<sKitStep> more) {
    std::vector<sKitStep> steps = Steps(stage);
    steps.insert(steps.end(), more);
    return steps;
}

class JaoB02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        sMission = Mission965(Steps(eStage::kWhole));
        warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        Neutral();
    }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Mission965(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob02::kMissionId, sSteps, report);
        mission.endLimit = 1800;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        cMissionKit kit(*sRunner);
        return kit.Run(Mission965(std::move(steps), report), {});
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB02Test::sRunner;
std::vector<sKitStep> JaoB02Test::sSteps;
sKitMission JaoB02Test::sMission;
cMissionKit::sPassTrace JaoB02Test::sTrace;

TEST_F(JaoB02Test, ThePassBreaksTheGangOutAndFliesItOffOnce) {
    MissionDirector().SetMissionStatus(jaob02::kMissionId, 0);
    Neutral();
    ASSERT_EQ(MissionRewardCash(jaob02::kMissionId), 700u);
    std::vector<sKitStep> steps = Steps(eStage::kWhole);
    steps.push_back(Frames(25));
    steps.push_back(Act(NoteNotReported));
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Mission965(std::move(steps)), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.reportedEarly) << "the report comes 30 frames after the outro";
    EXPECT_EQ(gSeen.wanted, 3);
    // The blast throws the van's rear doors and its boot off, its front
    // doors stay on.
    EXPECT_EQ(gSeen.partsOff, (std::array<bool, cVehicle::kPartCount>{false, false, true, true, true}));
    EXPECT_TRUE(MissionDirector().IsComplete(jaob02::kMissionId));
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cJAO_B02::GOTOALLEY", "cJAO_B02::ALLEYSCENE", "cJAO_B02::BUSTOUT",
                              "cJAO_B02::BUSTOUTGAME", "cJAO_B02::GETCLEAR", "cJAO_B02::BLAST", "cJAO_B02::ESCAPE",
                              "cJAO_B02::ACCOUNTANT", "cJAO_B02::DOCKS", "cJAO_B02::PASS"}) {
        EXPECT_EQ(count(state), 1) << state;
    }
    EXPECT_EQ(count("cJAO_B02::GETGANG"), 0);
    for (const char* scene : {jaob02::kIntroScene, jaob02::kMidtroScene, jaob02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

TEST_F(JaoB02Test, EachFailRowReportsItsTextAfterTheFade) {
    struct sRow {
        const char* what;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    const std::vector<sRow> rows = {
        {"van destroyed before the goons exist", Then(eStage::kGoToAlley, {Act(ExplodeVan), Frames(40)}),
         {false, 3, jaob02::kNoGoonLeftText}},
        {"a goon killed while the other lives", Then(eStage::kEscape, {Act(KillGoon1), Frames(40)}),
         {false, 3, jaob02::kGoonDeadText}},
        {"a respray while the gang is gathered",
         Then(eStage::kEscape, {AGoonFollows(), Fire("cSuperAIBuddy::LeftBehind"), Await("cJAO_B02::GETGANG", 30),
                                Fire("cJAO_B02::GETGANG_Respray"), Frames(40)}),
         {false, 3, jaob02::kGoonDeadText}},
        {"the countdown runs out", Then(eStage::kGoToAlley, {Act(EndCountdown), Frames(40)}),
         {false, 3, jaob02::kOutOfTimeText}},
        {"a respray on the way to the alley", Then(eStage::kGoToAlley, {Fire("cJAO_B02::GOTOALLEY_OutOfTime"), Frames(40)}),
         {false, 3, jaob02::kOutOfTimeText}},
        {"a respray at the van", Then(eStage::kBustOut, {Fire("cJAO_B02::BUSTOUT_Respray"), Frames(40)}),
         {false, 3, jaob02::kOutOfTimeText}},
        {"a gang member too far while the gang is gathered",
         Then(eStage::kEscape, {AGoonFollows(), Fire("cSuperAIBuddy::LeftBehind"), Await("cJAO_B02::GETGANG", 30),
                                Fire("cJAO_B02::GETGANG_LostGang"), Frames(40)}),
         {false, 3, jaob02::kGangLostText}},
        {"a respray with the accountant as the goal",
         Then(eStage::kAccountant, {Fire("cJAO_B02::ACCOUNTANT_Respray"), Frames(40)}),
         {false, 3, jaob02::kMoneySeizedText}},
        {"a respray with the briefcase as the goal",
         Then(eStage::kAccountant, {Act(KillAccountant), Await("cJAO_B02::BRIEFCASE", 30),
                                    Fire("cJAO_B02::BRIEFCASE_Respray"), Frames(40)}),
         {false, 3, jaob02::kMoneySeizedText}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        const std::vector<std::string> failures = RunSteps(row.steps, row.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A kit run's steps as the test reads them: what the act saw is kept in
// gSeen, and the run ends as its report says.
bool NoteHeadings() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    gSeen.headingApart = std::abs(Player().GetHeading() - mission->van.GetHeading());
    return true;
}
bool NoteNoGame() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.gameEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_B02::BUSTOUTGAME"));
    return true;
}
bool NoteBustOuts() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.bustOutEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_B02::BUSTOUT"));
    gSeen.blastEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_B02::BLAST"));
    return true;
}
bool NoteCountdown() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.countdownKept = mission->timer.Exists() && StateEntries(*mission, "cJAO_B02::ALLEYSCENE") == 0;
    return true;
}
// The police unit's alarm, as a shot in the firing area raises it.
bool RaiseAlarm() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    mission->policeUnit.Trigger();
    return true;
}
bool NoteAccountantRoute() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    const cRoute& route = mission->accountant.route;
    gSeen.routeLoops = route.points == jaob02::kAccountantRoute.data() && route.pointCount == 15 &&
                       route.direction == -1 && route.loop == 1 && route.turnBack == 0 &&
                       mission->accountant.inGroup == 0 && mission->accountant.mode == cTriad::kAccountant;
    gSeen.routePoint = route.currentPoint;
    return true;
}
bool NoteBlips() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    // In the player's car: no blip; the accountant still on foot, apart.
    gSeen.goonBlipGone = !mission->goon1.buddy.actor.blip.IsValid() && mission->goon1.inGroup == 1;
    gSeen.accountantScale = mission->accountant.buddy.blipScale;
    gSeen.accountantBlip = mission->accountant.buddy.actor.blip.IsValid();
    return true;
}
bool StepOut() {
    if (!Player().GetVehicle().IsValid()) return false;
    Player().WarpOutOfVehicleTo(kByAccountant, 1, 0);
    return true;
}

// The player turned from the van's heading by whole degrees: the game
// starts when the two headings, as read back in whole degrees, are less
// than 60 apart either way round (a difference below 60 or from 301). The
// engine reads a heading it was given one degree low, so the turns land
// on both sides of each limit.
TEST_F(JaoB02Test, TheVanGameStartsOnlyWhenThePlayerFacesTheVansWay) {
    struct sRow {
        bool (*stand)();
        int32_t turn;
        bool starts;
    };
    const sRow rows[] = {{StandBehindVan<60>, 60, true},
                         {StandBehindVan<61>, 61, false},
                         {StandBehindVan<-58>, -58, true},
                         {StandBehindVan<-59>, -59, false}};
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.turn);
        Neutral();
        gSeen = {};
        std::vector<sKitStep> steps =
            Then(eStage::kBustOut, {Act(row.stand), Act(NoteHeadings), Frames(20), Act(NoteNoGame)});
        if (row.starts) {
            // The game given up and the player walked off: back at the van.
            steps.push_back({.kind = eKitStep::kMiniGameResult, .value = 0});
            steps.push_back(TeleportTo(kInAlley));
            steps.push_back(Frames(5));
        }
        steps.push_back(Fire("cJAO_B02::BUSTOUT_Respray"));
        steps.push_back(Frames(40));
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, jaob02::kOutOfTimeText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        const bool faces = gSeen.headingApart < 60 || gSeen.headingApart >= 301;
        EXPECT_EQ(faces, row.starts) << "apart " << gSeen.headingApart;
        EXPECT_EQ(gSeen.gameEntries, row.starts ? 1 : 0) << "apart " << gSeen.headingApart;
    }
}

// A player already where a state waits for him when it begins goes on at
// once, in the entry itself: in the alley at GOTOALLEY's, in the van's
// marker (facing its way, standing) at BUSTOUT's.
uint32_t gOnAtOnce = 0;
bool ReenterGoToAlleyInTheAlley() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    Player().SetPosition(kInAlley);
    mission->SetState(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY));
    gOnAtOnce = StateEntries(*mission, "cJAO_B02::ALLEYSCENE");
    return true;
}
bool ReenterBustOutInTheMarker() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr || !StandBehindVan<0>()) return false;
    mission->SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT));
    gOnAtOnce = StateEntries(*mission, "cJAO_B02::BUSTOUTGAME");
    return true;
}

TEST_F(JaoB02Test, APlayerAlreadyThereAtAStatesEntryGoesOnAtOnce) {
    const struct {
        const char* name;
        std::vector<sKitStep> steps;
    } rows[] = {
        {"in the alley at GOTOALLEY",
         Then(eStage::kGoToAlley, {Frames(5), Act(ReenterGoToAlleyInTheAlley), Await("cJAO_B02::BUSTOUT", 900),
                                   Fire("cJAO_B02::BUSTOUT_Respray"), Frames(40)})},
        {"in the van's marker at BUSTOUT",
         Then(eStage::kBustOut, {Frames(5), Act(ReenterBustOutInTheMarker),
                                 {.kind = eKitStep::kAwaitApp, .value = 75, .limit = 60},
                                 {.kind = eKitStep::kMiniGameResult, .value = 0}, TeleportTo(kInAlley), Frames(5),
                                 Fire("cJAO_B02::BUSTOUT_Respray"), Frames(40)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Neutral();
        gOnAtOnce = 0;
        const std::vector<std::string> failures = RunSteps(row.steps, {false, 3, jaob02::kOutOfTimeText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gOnAtOnce, 1u);
    }
}

TEST_F(JaoB02Test, AFailedVanGameGoesBackToTheVanAwayOrAfter150Frames) {
    struct sRow {
        const char* what;
        std::vector<sKitStep> more;
    };
    const std::vector<sRow> rows = {
        // Turned away, so that BUSTOUT does not start the game again.
        {"stays by the van", {Act(StandBehindVan<180>), Frames(135), Act(NoteBustOuts)}},
        {"walks 4 away", {Frames(5), TeleportTo(kInAlley), Frames(3), Act(NoteBustOuts)}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        gSeen = {};
        std::vector<sKitStep> steps = Then(eStage::kGame, {Frames(10), {.kind = eKitStep::kMiniGameResult, .value = 0}});
        steps.insert(steps.end(), row.more.begin(), row.more.end());
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_B02::BUSTOUT", .value = 2, .limit = 20});
        steps.push_back(Fire("cJAO_B02::BUSTOUT_Respray"));
        steps.push_back(Frames(40));
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, jaob02::kOutOfTimeText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        if (std::string_view(row.what) == "stays by the van") {
            EXPECT_EQ(gSeen.bustOutEntries, 1) << "not before 150 frames";
        } else {
            EXPECT_EQ(gSeen.bustOutEntries, 2) << "at once";
        }
    }
}

TEST_F(JaoB02Test, GetClearGoesOnToTheBlastAfter240FramesBesideTheVan) {
    const std::vector<std::string> failures =
        RunSteps(Then(eStage::kGetClear, {Frames(230), Act(NoteBustOuts), Await("cJAO_B02::BLAST", 20),
                                          Await("cJAO_B02::ESCAPE", 90), Act(KillGoon1), Frames(40)}),
                 {false, 3, jaob02::kGoonDeadText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.blastEntries, 0) << "not before 240 frames";
}

TEST_F(JaoB02Test, TheAlarmPathKeepsTheCountdownAndItsWarning) {
    const std::vector<std::string> failures =
        RunSteps(Then(eStage::kGoToAlley, {Act(RaiseAlarm), Await("cJAO_B02::BUSTOUT", 30), Act(NoteCountdown),
                                           {.kind = eKitStep::kAwaitObjective, .value = jaob02::kTimeWarningText,
                                            .limit = 1400},
                                           Fire("cJAO_B02::BUSTOUT_Respray"), Frames(40)}),
                 {false, 3, jaob02::kOutOfTimeText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.countdownKept);
}

TEST_F(JaoB02Test, TheAccountantRunsHisLoopAndTheGoonsLoseTheirBlipsInTheCar) {
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAccountant, {Frames(2), Act(NoteAccountantRoute), Frames(100), Act(NoteBlips),
                                   Act(KillGoon1), Frames(40)}),
        {false, 3, jaob02::kGoonDeadText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.routeLoops);
    EXPECT_TRUE(gSeen.routePoint == 0 || gSeen.routePoint == 14) << gSeen.routePoint;
    EXPECT_TRUE(gSeen.goonBlipGone);
    EXPECT_TRUE(gSeen.accountantBlip);
    EXPECT_EQ(gSeen.accountantScale, 4096) << "left behind from the start of his run";
}

// A goon's blip as the player leaves him and comes back for him: left
// behind, shown at scale 1.0; with the player on foot again, shown at 0.5;
// seated in the player's car, gone.
struct sBlipSeen {
    bool valid = false;
    bool shown = false;
    int32_t scale = -1;
    bool operator==(const sBlipSeen&) const = default;
};
void PrintTo(const sBlipSeen& blip, std::ostream* out) {
    if (!blip.valid) {
        *out << "none";
        return;
    }
    *out << (blip.shown ? "shown" : "hidden") << " at " << blip.scale;
}
std::vector<std::array<sBlipSeen, 2>> gGoonBlips;
bool NoteGoonBlips() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    std::array<sBlipSeen, 2> seen{};
    const cTriad* goons[2] = {&mission->goon1, &mission->goon2};
    for (size_t n = 0; n < 2; ++n) {
        const iPosition* blip = goons[n]->buddy.actor.blip.GetPrimitive();
        if (blip == nullptr) continue;
        seen[n] = {true, blip->IsBlipShown(), blip->Scale()};
    }
    gGoonBlips.push_back(seen);
    return true;
}

TEST_F(JaoB02Test, AGoonsBlipGrowsWhenHeIsLeftBehindAndGoesInThePlayersCar) {
    gGoonBlips.clear();
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kEscape,
             {AwaitEntries("cTriad::GROUP", 2, 150),
              // Out of the alley on foot, far from both: they wait where
              // they are, and each one's report has the gang gathered again.
              TeleportTo(kOutOfAlley), AwaitEntries("cJAO_B02::GETGANG", 2, 60), Act(NoteGoonBlips),
              TeleportTo(kInAlley), AwaitEntries("cJAO_B02::ACCOUNTANT", 2, 60), Act(NoteGoonBlips),
              {.kind = eKitStep::kVehicleIn, .value = kCarModel}, Act(SeatGoons), Act(HearTheEntry), Frames(5),
              Act(NoteGoonBlips), Act(KillGoon1), Frames(40)}),
        {false, 3, jaob02::kGoonDeadText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const sBlipSeen behind{true, true, 4096};
    const sBlipSeen close{true, true, 2048};
    const std::vector<std::array<sBlipSeen, 2>> expected{{behind, behind}, {close, close}, {sBlipSeen{}, sBlipSeen{}}};
    EXPECT_EQ(gGoonBlips, expected);
}

// The accountant's and the briefcase's first texts show at the first entry
// of their states only; an entry again shows the "again" texts.
bool ShowsObjective(uint16_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(id);
    if (shown == nullptr || text == nullptr) return false;
    size_t n = 0;
    while (shown[n] != 0 && shown[n] == text[n]) ++n;
    return shown[n] == text[n];
}
// The texts seen, in the order the run asks: each entry's first text and
// its again text.
std::vector<std::pair<bool, bool>> gEntryTexts;
template <uint16_t kFirst, uint16_t kAgain>
bool NoteEntryText() {
    gEntryTexts.emplace_back(ShowsObjective(kFirst), ShowsObjective(kAgain));
    return true;
}
bool EnterAccountant() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    mission->SetState(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT));
    return true;
}
bool EnterBriefcase() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    mission->SetState(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE));
    return true;
}

TEST_F(JaoB02Test, TheFirstTextsShowAtTheFirstEntryOnly) {
    gEntryTexts.clear();
    constexpr auto kAccountantTexts = NoteEntryText<jaob02::kAccountantFirstText, jaob02::kAccountantAgainText>;
    constexpr auto kBriefcaseTexts = NoteEntryText<jaob02::kBriefcaseFirstText, jaob02::kBriefcaseAgainText>;
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAccountant, {Frames(1), Act(kAccountantTexts), Act(EnterAccountant), Frames(1),
                                   Act(kAccountantTexts), Act(EnterBriefcase), Frames(1), Act(kBriefcaseTexts),
                                   Act(EnterBriefcase), Frames(1), Act(kBriefcaseTexts), Act(KillGoon1), Frames(40)}),
        {false, 3, jaob02::kGoonDeadText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const std::vector<std::pair<bool, bool>> expected{{true, false}, {false, true}, {true, false}, {false, true}};
    EXPECT_EQ(gEntryTexts, expected);
}

// A briefcase the pickup pool has no room for is never made: it counts as
// collected, and BRIEFCASE goes on to the docks as after a pickup.
std::vector<Pickup> gPoolFilling;
bool FillPickupPool() {
    for (int32_t i = 0; i < 4096; ++i) {
        Pickup pickup = creation::CreatePickup(1, {-4096000, -2048000, 0}, 1, -1, 0);
        if (!pickup.IsValid()) return !gPoolFilling.empty();
        gPoolFilling.push_back(pickup);
    }
    return false;
}
bool EmptyPickupPool() {
    for (Pickup& pickup : gPoolFilling) pickup.Remove();
    gPoolFilling.clear();
    return true;
}
bool NoteNoBriefcase() {
    cJAO_B02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.briefcaseMissing = !mission->accountant.briefcase.IsValid() && !mission->accountant.briefcaseMarker.IsValid();
    return true;
}

TEST_F(JaoB02Test, ADeadAccountantsBriefcaseLeadsToTheDocks) {
    const struct {
        const char* what;
        bool made;
        std::vector<sKitStep> steps;
    } rows[] = {
        {"collected where he fell", true,
         Then(eStage::kAccountant,
              {Act(StepOut), Act(KillAccountant), Await("cJAO_B02::BRIEFCASE", 30), Act(NoteNoBriefcase),
               {.kind = eKitStep::kAwaitObjective, .value = jaob02::kBriefcaseFirstText, .limit = 10},
               {.kind = eKitStep::kCollect}, Frames(5), Await("cTriad::DEAD", 5), Await("cJAO_B02::DOCKS", 10),
               Act(KillGoon1), Frames(40)})},
        {"never made", false,
         Then(eStage::kAccountant,
              {Act(StepOut), Act(FillPickupPool), Act(KillAccountant), Await("cJAO_B02::BRIEFCASE", 30),
               Act(NoteNoBriefcase), Act(EmptyPickupPool), Await("cJAO_B02::DOCKS", 10), Act(KillGoon1),
               Frames(40)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        gSeen = {};
        const std::vector<std::string> failures = RunSteps(row.steps, {false, 3, jaob02::kGoonDeadText});
        EmptyPickupPool();
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.briefcaseMissing, !row.made);
    }
}

bool NoteSeatsHelpGone() {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* help = ScriptTextById(jaob02::kSmallCarHelp);
    gSeen.seatsHelpGone = shown == nullptr || help == nullptr || shown != help;
    if (shown != nullptr && help != nullptr) {
        size_t n = 0;
        while (shown[n] != 0 && shown[n] == help[n]) ++n;
        gSeen.seatsHelpGone = shown[n] != help[n];
    }
    return true;
}

// Two seats or fewer get the help; a larger car takes it away again.
TEST_F(JaoB02Test, ASmallCarGetsTheSeatsHelpAndALargerOneTakesItAway) {
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kEscape, {{.kind = eKitStep::kVehicleIn, .value = 1}, Act(HearTheEntry),
                               {.kind = eKitStep::kAwaitObjective, .value = jaob02::kSmallCarHelp, .limit = 10},
                               {.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kVehicleIn, .value = kCarModel}, Act(HearTheEntry),
                               Frames(2), Act(NoteSeatsHelpGone), Act(KillGoon1), Frames(40)}),
        {false, 3, jaob02::kGoonDeadText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.seatsHelpGone);
}

class JaoB02RunsTest : public JaoB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoB02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    ASSERT_GE(all.size(), 30u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Mission965(Steps(eStage::kWhole)), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
