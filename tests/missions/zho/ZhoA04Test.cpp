// ZHO_A04 through the mission director and the mission kit on the sample
// city: to the airport, the ambulance taken from the scene, the drive to
// Dada's garage with the heart monitor up, the garage and the outro to the
// pass; the fails by the time limit, the arrest, the respray, the patient
// lost and the flatlines, with the ambulance taken away behind a fade or at
// once; the step out of the airport and its wanted level; the trip skip of
// a relaunch.

#include "missions/zho/ZhoA04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/Pads.h"
#include "gui/hud/ParamedicApp.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoa04::cFlatlineTimer;
using zhoa04::cZHO_A04;

constexpr uint32_t kSeed = 75;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
// Beside Dada's door, where every run starts.
constexpr sFixedVector kLaunchSpot{250 * kFixedOne, 360 * kFixedOne, 0};
// Open ground far from the drive's halfway point: its ambulance is out of
// sight from there.
constexpr sFixedVector kFarFromTheAmbulance{1250 * kFixedOne, 600 * kFixedOne, 0};
// Out of the airport on the way to the garage, on open ground clear of
// every launch point: an arrest beside a rampage's spot would let the
// arrested player walk onto its pickup and start the rampage.
constexpr sFixedVector kHalfwayToDada{1200 * kFixedOne, 330 * kFixedOne, 0};

cZHO_A04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoa04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_A04*>(script->MainProcess());
}

sFixedVector AmbulancePoint() {
    cZHO_A04* mission = Mission();
    return mission != nullptr && mission->ambulance.IsValid() ? mission->ambulance.GetPosition() : sFixedVector{};
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep IntoTheAmbulance() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = AmbulancePoint}; }
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }

// In the doorway of Dada's garage, which opens to the south, and inside.
constexpr sFixedVector kGarageDoorway{247 * kFixedOne, 1579008, 0};
constexpr sFixedVector kGarageInside{1011712, 1598668, 0};
// Within the 20 units at which the parking starts, south of the door.
constexpr sFixedVector kBesideTheGarage{zhoa04::kGaragePoint.x + 5 * kFixedOne,
                                        zhoa04::kGaragePoint.y - 15 * kFixedOne, 0};

// The ambulance, at rest, set down at the point: still rolling it would
// carry on from where it was.
bool AmbulanceHaltedAt(const sFixedVector& point) {
    cZHO_A04* mission = Mission();
    if (mission == nullptr || !mission->ambulance.IsValid()) return false;
    const Vehicle& ambulance = mission->ambulance;
    if (!ambulance.SetVelocity({0, 0, 0}) || !ambulance.SetPosition(point, 0, 0)) return false;
    ambulance.BringToStop(false);
    return true;
}
// The live process's visits of the state: its first and last entry frames.
sScriptStateVisit VisitOf(std::string_view state) {
    sScriptStateVisit found;
    for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
        if (record.process == nullptr) continue;
        for (const sScriptStateVisit& visit : record.visits) {
            if (visit.state != nullptr && std::string_view(visit.state) == state) found = visit;
        }
    }
    return found;
}

// The script frame in which the outro was over, as the probe saw it.
uint32_t gOutroOverFrame = 0;
bool NoteTheOutroOver() {
    const sScriptStateVisit over = VisitOf("cOutroCutscene::SceneOut_Finished");
    gOutroOverFrame = over.lastFrame;
    return over.count != 0;
}
bool AmbulanceIntoTheDoorway() { return AmbulanceHaltedAt(kGarageDoorway); }
bool AmbulanceIntoTheGarage() { return AmbulanceHaltedAt(kGarageInside); }
// Out of the airport before the player first gets in.
bool AmbulanceAwayFromTheAirport() { return AmbulanceHaltedAt(kHalfwayToDada); }

bool KillThePatient() {
    cZHO_A04* mission = Mission();
    return mission != nullptr && mission->patient.IsValid() && mission->patient.Kill(false);
}
bool PatientAlive() {
    cZHO_A04* mission = Mission();
    return mission != nullptr && mission->patient.IsValid() && mission->patient.IsAlive();
}

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t range) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy <= int64_t{range} * range;
}

// The patient's seat in the ambulance.
constexpr int32_t kPatientSeat = 2;

// Where the ambulance stood before the step that ends the run.
sFixedVector gAmbulanceAt{};
bool NoteTheAmbulance() {
    cZHO_A04* mission = Mission();
    if (mission == nullptr || !mission->ambulance.IsValid()) return false;
    gAmbulanceAt = mission->ambulance.GetPosition();
    return true;
}
// An ambulance (model 8) still in the world where it was noted, with the
// patient aboard.
bool AmbulanceLeftInTheWorld() {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        auto* car = dynamic_cast<cVehicle*>(entity);
        if (car == nullptr || car->IsDying() || car->GetModelIndex(false) != zhoa04::kAmbulanceModel) continue;
        if (!Near(car->GetPosition(), gAmbulanceAt, 10 * kFixedOne)) continue;
        const cEntity* patient = car->GetOccupant(kPatientSeat);
        return patient != nullptr && patient->IsAlive();
    }
    return false;
}

// The mission's hold on the ambulance watched frame by frame from the fail
// on: when it goes, whether the screen was faded out and how many reports
// had come.
struct sRemoval {
    bool held = true;
    bool seen = false;
    bool fadedOut = false;
    size_t reportsAtFail = 0;
    size_t reportsAtRemoval = 0;
};
sRemoval gRemoval;
bool WatchTheRemoval() {
    const size_t reports = ScriptProbe().MissionEnds().size();
    if (!gRemoval.seen && gRemoval.held) gRemoval.reportsAtFail = reports;
    cZHO_A04* mission = Mission();
    const bool held = mission != nullptr && mission->ambulance.IsValid();
    if (gRemoval.held && !held && !gRemoval.seen) {
        gRemoval.seen = true;
        // Covered, or already fading back in from the cover.
        gRemoval.fadedOut = IsFadedOut(GetPlayer(0), true, false) || IsFading(GetPlayer(0), true, false);
        gRemoval.reportsAtRemoval = reports;
    }
    gRemoval.held = held;
    return true;
}

// The next flatline one frame on, as the countdown's end brings it.
bool FlatlineNow() {
    cZHO_A04* mission = Mission();
    if (mission == nullptr || mission->flatlineTimer.started == 0) return false;
    mission->flatlineTimer.delay = 1;
    mission->flatlineTimer.Restart();
    return true;
}

// The wanted level and whether text 1340 went into the brief, where every
// objective goes as it is printed.
int32_t gWantedLevel = -1;
bool gLeftAirportText = false;
bool ForgetTheLeftAirportText() {
    const uint16_t* text = ScriptTextById(1340);
    while (HUDText::Log().FindByText(text) != nullptr) HUDText::Log().RemoveByText(text);
    return text != nullptr;
}
bool NoteTheLeftAirportStep() {
    gWantedLevel = GetScriptPlayer(0).GetWantedLevel();
    gLeftAirportText = HUDText::Log().FindByText(ScriptTextById(1340)) != nullptr;
    return true;
}


// Frames from the drive's start to the first flatline, and from the
// revival to the second.
int32_t gFirstCountdown = -1;
int32_t gSecondCountdown = -1;
uint32_t gRevivedFrame = 0;
bool NoteTheFirstFlatline() {
    const sScriptStateVisit drive = VisitOf("cZHO_A04::STATE_GoToDada");
    const sScriptStateVisit flatline = VisitOf("cZHO_A04::STATE_IsFlatlining");
    if (drive.count == 0 || flatline.count != 1) return false;
    gFirstCountdown = static_cast<int32_t>(flatline.firstFrame - drive.firstFrame);
    return true;
}
bool NoteTheRevival() {
    const sScriptStateVisit drive = VisitOf("cZHO_A04::STATE_GoToDada");
    gRevivedFrame = drive.lastFrame;
    return drive.count != 0;
}
bool NoteTheSecondFlatline() {
    const sScriptStateVisit flatline = VisitOf("cZHO_A04::STATE_IsFlatlining");
    if (flatline.count != 2) return false;
    gSecondCountdown = static_cast<int32_t>(flatline.lastFrame - gRevivedFrame);
    return true;
}
// A press of the heart monitor's shock button.
bool Shock() {
    const cMainPad* pad = cMainPad::Get(0);
    return pad != nullptr && PadInput().InjectButtons(0, pad->ControlMap().Mask(Gui::cParamedicApp::kShockAction));
}

// The player's input held as a fade left behind would hold it.
bool HoldThePlayersInput() {
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return false;
    player->SetInputLocked(true);
    return true;
}
uint32_t gFailFrame = 0;
bool NoteTheFail() {
    const sScriptStateVisit failed = VisitOf("cZHO_A04::Failed");
    gFailFrame = failed.firstFrame;
    return failed.count != 0;
}

// The player where the trip skip puts him, facing its way.
bool gSkippedToThePoint = false;
bool NoteTheTripSkip() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    gSkippedToThePoint = Near(player.GetPosition(), zhoa04::kTripSkipPoint, kFixedOne) &&
                         player.GetHeading() == zhoa04::kTripSkipHeading;
    return true;
}
bool TakeTheTripSkip() {
    if (!TripSkip().IsSkipAvailable()) return false;
    TripSkip().DoSkip();
    return true;
}

// From the launch to the ambulance at the airport.
std::vector<sKitStep> ToAmbulanceSteps() {
    return {
        Await("cZHO_A04::STATE_GoToAirport", kLaunchFrames),
        Frames(10),
        Teleport(zhoa04::kAirportMarker),
        Await("cZHO_A04::STATE_StealAmbulance", 60),
        Frames(10),
    };
}

// On to the drive out of the airport in the ambulance.
std::vector<sKitStep> ToDadaSteps() {
    std::vector<sKitStep> steps = ToAmbulanceSteps();
    const std::vector<sKitStep> rest = {
        IntoTheAmbulance(),
        Await("cZHO_A04::STATE_GoToDada", 60),
        DriveTo(kHalfwayToDada),
        Frames(30),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

std::vector<sKitStep> Then(std::vector<sKitStep> steps, std::initializer_list<sKitStep> rest) {
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// On to the garage, the ambulance driven in once its watch is set, and the
// outro to the pass.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToDadaSteps();
    const std::vector<sKitStep> rest = {
        DriveTo(kBesideTheGarage),
        // Its first entry, once more out of the airport, once more parking.
        Await("cZHO_A04::STATE_GoToDada", 30, 3),
        Frames(10),
        Act(AmbulanceIntoTheDoorway),
        Frames(10),
        Act(AmbulanceIntoTheGarage),
        Await("cOutroCutscene::SceneOut_Finished", 2400),
        Act(NoteTheOutroOver),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

std::vector<sKitStep> FlowSteps() {
    std::vector<sKitStep> steps = ToDadaSteps();
    steps.push_back({.kind = eKitStep::kBust});
    steps.push_back(Await("cZHO_A04::Failed", 60));
    return steps;
}

constexpr sKitReport kArrested{false, 0, 0};
constexpr sKitReport kTooLate{false, 3, 1342};
constexpr sKitReport kPatientLost{false, 3, 1341};

class ZhoA04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = FlowSteps(), sKitReport report = kArrested) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhoa04::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report,
                                            cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        return kit.RunPass(Steps(std::move(steps), report), trace);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA04Test::sRunner;
std::vector<sKitStep> ZhoA04Test::sSteps;
cMissionKit::sPassTrace ZhoA04Test::sTrace;

// The arrest leaves the ambulance and its patient where they are.
TEST_F(ZhoA04Test, TheFlowReachesTheDriveToDadaAndAnArrestLeavesTheAmbulance) {
    const std::vector<sKitStep> steps =
        Then(ToDadaSteps(), {Act(NoteTheAmbulance), {.kind = eKitStep::kBust}, Await("cZHO_A04::Failed", 60),
                             Act(AmbulanceLeftInTheWorld)});
    const std::vector<std::string> failures = RunPass(steps, kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// 900 frames to the warning, 900 more to the fail.
TEST_F(ZhoA04Test, StayingAwayFromTheAirportRunsOutOfTime) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A04::STATE_GoToAirport", kLaunchFrames),
        {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 905},
        Await("cZHO_A04::Failed", 905),
    };
    const std::vector<std::string> failures = RunPass(steps, kTooLate);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Each fail with its text; the ambulance goes with the patient, behind a
// fade of the mission's own while it is on screen, at once when not.
TEST_F(ZhoA04Test, TheFailsReportTheirTextsAndTakeTheAmbulanceAway) {
    constexpr sKitStep kRespray{.kind = eKitStep::kFireWait, .state = "cZHO_A04::PlayerResprayed"};
    const sKitStep kFlatline = Act(FlatlineNow);
    constexpr sKitStep kOut{.kind = eKitStep::kVehicleOut};
    const sKitStep flatlining = Await("cZHO_A04::STATE_IsFlatlining", 5);
    const sKitStep outOfIt = Await("cZHO_A04::STATE_OutOfAmbulance", 5);
    const sKitStep failed = Await("cZHO_A04::Failed", 60);
    struct sCase {
        const char* name;
        std::vector<sKitStep> steps;
        sKitReport report;
        bool onScreen;
    };
    const sCase cases[] = {
        {"resprayed on foot at the airport", Then(ToAmbulanceSteps(), {Act(NoteTheAmbulance), kRespray, failed}),
         kTooLate, true},
        {"resprayed on the drive", Then(ToDadaSteps(), {Act(NoteTheAmbulance), kRespray, failed}), kPatientLost, true},
        {"the patient killed", Then(ToDadaSteps(), {Act(NoteTheAmbulance), Act(KillThePatient), failed}), kPatientLost,
         true},
        {"a flatline out of the ambulance",
         Then(ToDadaSteps(), {kOut, outOfIt, Act(NoteTheAmbulance), kFlatline, failed}), kPatientLost, true},
        {"out of the ambulance while flatlining",
         Then(ToDadaSteps(), {kFlatline, flatlining, Act(NoteTheAmbulance), kOut, failed}), kPatientLost, true},
        // The heart monitor lets the patient die once a flatline has lasted
        // 300 frames.
        {"a flatline left alone",
         Then(ToDadaSteps(), {kFlatline, flatlining, Act(NoteTheAmbulance), Frames(290), Act(PatientAlive),
                              Await("cZHO_A04::Failed", 30)}),
         kPatientLost, true},
        {"a flatline with the ambulance out of sight",
         Then(ToDadaSteps(), {kOut, outOfIt, Act(NoteTheAmbulance), Teleport(kFarFromTheAmbulance), Frames(10),
                              kFlatline, failed}),
         kPatientLost, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        gRemoval = {};
        cMissionKit kit(*sRunner);
        cMissionKit::sPassTrace trace;
        // Watched from the step that saw the fail on: a removal at once is
        // over by then.
        sKitMission mission = Steps(Then(c.steps, {Act(WatchTheRemoval)}), c.report);
        mission.whileSettling = WatchTheRemoval;
        const std::vector<std::string> failures = kit.RunPass(mission, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A04::WaitForCutsceneToFinishBeforeCleaningUp"),
                  c.onScreen ? 1 : 0);
        EXPECT_TRUE(gRemoval.seen) << "the mission lets go of the ambulance";
        EXPECT_EQ(gRemoval.fadedOut, c.onScreen);
        EXPECT_EQ(gRemoval.reportsAtRemoval, gRemoval.reportsAtFail) << "removed before the report";
    }
}

// The first flatline 1050 frames into the drive; ten shocks on the heart
// monitor revive the patient and the drive goes on, its next countdown
// 30 frames shorter once out of the airport.
TEST_F(ZhoA04Test, TheFlatlinesComeOnTheirCountdownsAndTheShocksRevive) {
    std::vector<sKitStep> steps =
        Then(ToDadaSteps(), {Await("cZHO_A04::STATE_IsFlatlining", 1100), Act(NoteTheFirstFlatline)});
    for (int32_t press = 0; press < Gui::cParamedicApp::kPressesToRevive; ++press) {
        steps = Then(steps, {Act(Shock), Frames(2)});
    }
    steps = Then(steps, {Await("cZHO_A04::STATE_GoToDada", 10, 3), Act(NoteTheRevival),
                         Await("cZHO_A04::STATE_IsFlatlining", 1100, 2), Act(NoteTheSecondFlatline),
                         {.kind = eKitStep::kBust}, Await("cZHO_A04::Failed", 60)});
    const std::vector<std::string> failures = RunPass(steps, kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gFirstCountdown, cFlatlineTimer::kFirstDelay);
    EXPECT_EQ(gSecondCountdown, cFlatlineTimer::kFirstDelay - cFlatlineTimer::kShortenStep);
}

// A fail while something else holds the player's input with nothing left
// to give it back: the removal behind the fade waits 300 frames for it, then
// goes on to its report.
TEST_F(ZhoA04Test, AFailWithTheInputHeldGivesUpWaitingForIt) {
    const std::vector<sKitStep> steps =
        Then(ToDadaSteps(), {Act(HoldThePlayersInput), Act(KillThePatient), Await("cZHO_A04::Failed", 5),
                             Act(NoteTheFail)});
    const std::vector<std::string> failures = RunPass(steps, kPatientLost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const std::span<const sProbeMissionEnd> ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    // The wait, the 20 frames before the fade and the fade itself.
    EXPECT_GE(ends.back().frame - gFailFrame, static_cast<uint32_t>(cZHO_A04::kInputWaitLimit + 20 + 15));
}

// Back out of the airport without the ambulance: the objective to go back,
// and the 900 and 900 frames again from that entry.
TEST_F(ZhoA04Test, LeavingTheAirportOnFootStartsTheTimeLimitAgain) {
    const std::vector<sKitStep> steps = Then(ToAmbulanceSteps(), {
        Teleport(kHalfwayToDada),
        Await("cZHO_A04::STATE_GoToAirport", 5, 2),
        {.kind = eKitStep::kAwaitObjective, .value = 1332, .limit = 2},
        Frames(890),
        {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 15},
        Frames(890),
        Await("cZHO_A04::Failed", 15),
    });
    const std::vector<std::string> failures = RunPass(steps, kTooLate);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The drive's first state entered away from the airport takes the step out
// of it at once: wanted level 3 and text 1340, or a higher level kept and
// no text.
TEST_F(ZhoA04Test, TheFirstDriveAwayFromTheAirportRaisesTheWantedLevelToThree) {
    struct sCase {
        int32_t wantedBefore;
        int32_t wantedAfter;
        bool text;
    };
    for (const sCase c : {sCase{0, 3, true}, sCase{4, 4, false}}) {
        SCOPED_TRACE(c.wantedBefore);
        Neutral();
        std::vector<sKitStep> steps =
            Then(ToAmbulanceSteps(), {Act(AmbulanceAwayFromTheAirport), Act(ForgetTheLeftAirportText), Frames(2)});
        if (c.wantedBefore != 0) steps.push_back({.kind = eKitStep::kWantedLevel, .value = c.wantedBefore});
        steps = Then(steps, {IntoTheAmbulance(), Await("cZHO_A04::STATE_GoToDada", 5, 2),
                             Act(NoteTheLeftAirportStep), {.kind = eKitStep::kBust},
                             Await("cZHO_A04::Failed", 60)});
        const std::vector<std::string> failures = RunPass(steps, kArrested);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gWantedLevel, c.wantedAfter);
        EXPECT_EQ(gLeftAirportText, c.text);
    }
}

// A first run that reached the airport and died; the relaunch offers the
// skip, which puts the player at its point facing east, and the point is
// listed once.
TEST_F(ZhoA04Test, ARelaunchAfterTheAirportWasReachedSkipsTheTrip) {
    std::vector<std::string> failures =
        RunPass(Then(ToAmbulanceSteps(), {{.kind = eKitStep::kKill}, Frames(60)}), kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const uint32_t points = TripSkip().SkipPointCount();
    Neutral();
    failures = RunPass({Await("cZHO_A04::STATE_GoToAirport", kLaunchFrames), Act(TakeTheTripSkip),
                        Await("cZHO_A04::FadeUpAfterTripSkip", 120), Act(NoteTheTripSkip),
                        Await("cZHO_A04::STATE_StealAmbulance", 60), {.kind = eKitStep::kKill}, Frames(60)},
                       kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(TripSkip().SkipPointCount(), points) << "the point is listed once";
    EXPECT_TRUE(gSkippedToThePoint);
}

// The pass, the first after the warm-up in a program of its own: the
// ambulance parked in the garage, the outro, (1, 0, 0) once, 975 done and
// its reward paid.
class ZhoA04PassTest : public ZhoA04Test {};

TEST_F(ZhoA04PassTest, ThePassParksTheAmbulanceInTheGarageAndPays) {
    ASSERT_EQ(MissionRewardCash(zhoa04::kMissionId), 150u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const sKitMission mission = Steps(PassSteps(), {true, 0, 0});
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoa04::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 150);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A04::Failed"), 0);
    for (const char* scene : {zhoa04::kIntroScene, zhoa04::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    // The report comes 30 frames after the outro is over.
    const std::span<const sProbeMissionEnd> ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().frame - gOutroOverFrame, static_cast<uint32_t>(cZHO_A04::kPassFrames));
}

// The runs derived from the flow's trace (death and arrest after each
// state, the intro tapped, held and missing, the waits fired at random) in
// the first chunks, and from the pass's (the garage and the outro too) in
// the last.
class ZhoA04RunsTest : public ZhoA04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kFlowChunks = 16;
constexpr int32_t kPassChunks = 8;

TEST_P(ZhoA04RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    std::vector<std::string> failures;
    if (GetParam() < kFlowChunks) {
        const sKitMission mission = Steps();
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
        ASSERT_GE(all.size(), static_cast<size_t>(kFlowChunks));
        failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kFlowChunks, GetParam()));
    } else {
        const sKitMission mission = Steps(PassSteps(), {true, 0, 0});
        cMissionKit::sPassTrace trace;
        failures = kit.RunPass(mission, &trace);
        ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        ASSERT_GE(all.size(), static_cast<size_t>(kPassChunks));
        failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kPassChunks, GetParam() - kFlowChunks));
    }
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoA04RunsTest, ::testing::Range(0, kFlowChunks + kPassChunks));

}  // namespace
