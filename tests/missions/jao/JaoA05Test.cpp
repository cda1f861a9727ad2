// JAO_A05 through the mission director on the sample world: the pass from
// the intro to the explosion scene, the runs the mission kit derives from
// it, each fail row, the flow's turns on the way, the road set pieces and
// the two scenes' own ends. One game serves the program (or its shard).

#include "missions/jao/JaoA05.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/world/Fire.h"
#include "missions/ambient/GateManager.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaoa05::cJAO_A05;

constexpr uint32_t kSeed = 11;
constexpr int32_t kNeutralFrames = 30;
constexpr std::array<uint32_t, 2> kPrerequisites{962, 974};

// Where every run starts: on foot by the contact's door.
constexpr sFixedVector kLaunchSpot{static_cast<int32_t>(-1381.3 * kFixedOne), static_cast<int32_t>(-922.75 * kFixedOne),
                                   0};
// The tanker's way: past both cops' distances (11.6 units from the parking
// place), on at the clever car's destination (36.9), then to the crash
// site and the destination.
constexpr sFixedVector kPastTheCops{-4836270, 3779010, 0};
constexpr sFixedVector kCleverCarStop = jaoa05::kCleverCarDestination;
constexpr sFixedVector kByTheGate = jaoa05::kGatePoint;

cJAO_A05* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoa05::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_A05*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t Units(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) / kFixedOne);
}

sFixedVector TankerAt() {
    cJAO_A05* mission = Mission();
    return mission != nullptr && mission->tanker.IsValid() ? mission->tanker.GetPosition() : jaoa05::kParkingPlace;
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

// --- what the runs do to the mission's world --------------------------------------

bool ExplodeTanker() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr || !mission->tanker.IsValid()) return false;
    mission->tanker.Explode();
    return true;
}

// Out of the tanker, the given distance from it along x.
template <int32_t kUnits>
bool StandClearOfTanker() {
    const sFixedVector at = TankerAt();
    const sFixedVector to{at.x + kUnits * kFixedOne, at.y, at.z};
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(to, 1, 0);
    Player().SetPosition(to);
    return true;
}

bool KillPlayer() {
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return false;
    player->SetHealth(0);
    player->Kill();
    return true;
}

// The tanker carried into the destination without the player, who stands
// far from it.
bool TankerIntoDestinationAlone() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr || !mission->tanker.IsValid()) return false;
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kByTheGate, 1, 0);
    Player().SetPosition(kByTheGate);
    mission->tanker.SetPosition(jaoa05::kDestination, 0, 1);
    return true;
}

// What a run saw, read where it asks.
struct sSeen {
    bool reportedEarly = true;
    int32_t startEntries = -1;
    bool markerBack = false;
    bool hotwireSkipped = false;
    int32_t driveAwayEntries = -1;
    bool hintOnce = false;
    bool sameCops = false;
    int32_t cleverArmed = -1;
    bool copLateAttacked = false;
    bool copReleased = false;
    bool cleverBraked = false;
    bool cleverDeleted = false;
    bool crashBuilt = false;
    bool crashReleased = false;
    bool explodedAtOnce = false;
    int32_t swapState = -1;
    int32_t flashFires = -1;
    bool flashDone = false;
    int32_t fadeLevelAtBegin = -1;
    bool playingAtBegin = true;
    bool playingLater = false;
    int32_t fromStreetPoint = -1;
    int32_t lastingFires = -1;
    int32_t gateEightMode = -1;
    int32_t gateEightDistance = -1;
};
sSeen gSeen;

bool NoteNotReported() {
    gSeen.reportedEarly = MissionFrame().HasReported();
    return true;
}

const sSwapEntry* GroupFourEntry() {
    cScriptSwapManager& swaps = gScriptMain.SwapManager();
    for (uint32_t n = 0; n < swaps.EntryCount(); ++n) {
        if (swaps.Entry(n).group == jaoa05::kBlastSwapGroup) return &swaps.Entry(n);
    }
    return nullptr;
}

bool SwapGroupOff() {
    if (GroupFourEntry() == nullptr) return false;
    gScriptMain.SwapManager().SetObjectGroupState(jaoa05::kBlastSwapGroup, 0);
    return true;
}
bool NoteSwap() {
    const sSwapEntry* entry = GroupFourEntry();
    gSeen.swapState = entry != nullptr ? static_cast<int32_t>(entry->state) : -1;
    return true;
}

// The fires burning at the flash's points with 30 to 50 seconds left.
class cLastingFireCounter : public cSectorEntityVisitor {
public:
    cLastingFireCounter() { includeScriptOwned = true; }
    bool Visit(cEntity& entity) override {
        auto* fire = entity.GetTypeId() == cFire::kTypeId ? dynamic_cast<cFire*>(&entity) : nullptr;
        if (fire == nullptr) return true;
        const int32_t seconds = fire->GetLifetime() / 30;
        for (const sFixedVector& point : jaoa05::kLastingFirePoints) {
            if (Units(fire->GetPosition(), point) < 2 && seconds >= jaoa05::kLastingFireMinSeconds - 1 &&
                seconds <= jaoa05::kLastingFireMaxSeconds) {
                ++count;
            }
        }
        return true;
    }
    int32_t count = 0;
};

bool NoteFlash() {
    cLastingFireCounter counter;
    SectorGrid().VisitSectorEntities(jaoa05::kLastingFirePoints[1], 20 * kFixedOne, 1u << cFire::kFireList, counter);
    gSeen.lastingFires = counter.count;
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa05::FadeExplosion& flash = mission->explosionCamera.flash;
    gSeen.flashFires = static_cast<int32_t>(StateEntries(flash, "FadeExplosion::FadeBackIn"));
    return NoteSwap();
}

// --- the pass and its stages ------------------------------------------------------------

enum class eStage : uint8_t { kIntro, kAtTanker, kHotwiring, kDriving, kPastCops, kOil, kDelivered, kWhole };

std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {
        Await("cJAO_A05::GetNear", 1800),
    };
    if (stage == eStage::kIntro) return steps;
    const std::vector<sKitStep> atTanker = {
        TeleportTo(jaoa05::kApproachPoint),
        Await("cJAO_A05::Start", 300),
    };
    steps.insert(steps.end(), atTanker.begin(), atTanker.end());
    if (stage == eStage::kAtTanker) return steps;
    const std::vector<sKitStep> hotwiring = {
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = TankerAt},
        Await("cJAO_A05::DoHotwire"),
    };
    steps.insert(steps.end(), hotwiring.begin(), hotwiring.end());
    if (stage == eStage::kHotwiring) return steps;
    const std::vector<sKitStep> driving = {
        {.kind = eKitStep::kFireWait, .state = "cJAO_A05::HotwireDone"},
        Await("cJAO_A05::DriveAway"),
    };
    steps.insert(steps.end(), driving.begin(), driving.end());
    if (stage == eStage::kDriving) return steps;
    const std::vector<sKitStep> pastCops = {
        DriveTo(kPastTheCops),
        Await("FootChaseCop::AttackToPosition", 30),
        Frames(10),
        DriveTo(kCleverCarStop),
        Await("cCleverVehicle::WaitUntilClose", 30),
        Frames(10),
    };
    steps.insert(steps.end(), pastCops.begin(), pastCops.end());
    if (stage == eStage::kPastCops) return steps;
    const std::vector<sKitStep> oil = {
        DriveTo(jaoa05::kCrashPoint),
        Await("cJAO_A05::StartOil", 30),
        Frames(30),
    };
    steps.insert(steps.end(), oil.begin(), oil.end());
    if (stage == eStage::kOil) return steps;
    const std::vector<sKitStep> delivered = {
        DriveTo(jaoa05::kDestination),
        Await("cJAO_A05::DoEnding", 60),
    };
    steps.insert(steps.end(), delivered.begin(), delivered.end());
    if (stage == eStage::kDelivered) return steps;
    const std::vector<sKitStep> blast = {
        {.kind = eKitStep::kVehicleOut},
        TeleportTo(kByTheGate),
        Await("cExplosionCamera::IntroFinished", 60),
        Await("cExplosionCamera::Finish", 600),
    };
    steps.insert(steps.end(), blast.begin(), blast.end());
    return steps;
}

class JaoA05Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (const uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        MissionDirector().RefreshWorld();
        sRunner->RunFrames(kNeutralFrames);
        Neutral();
        // A first pass, not judged, brings the world to where a player who
        // has played the mission has it.
        cMissionKit warmUp(*sRunner);
        sMission = Mission963(Steps(eStage::kWhole));
        warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        Neutral();
    }

    // On foot, not wanted, at the launch spot, no restart offered.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kLaunchSpot);
        if (!MissionDirector().IsComplete(jaoa05::kMissionId)) MissionDirector().SetMissionDone(jaoa05::kMissionId);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Mission963(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaoa05::kMissionId, sSteps, report);
        // The blast's lasting fires burn up to 50 seconds.
        mission.endLimit = 1800;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunKit(const sKitMission& mission, const cMissionKit::sRun& run = {}) {
        cMissionKit kit(*sRunner);
        return kit.Run(mission, run);
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        return RunKit(Mission963(std::move(steps), report));
    }
    static std::vector<sKitStep> Then(eStage stage, std::initializer_list<sKitStep> more) {
        std::vector<sKitStep> steps = Steps(stage);
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    }

    // Death or arrest after the scene's first blast, the scene still
    // playing (the kit's own runs come one frame after each state).
    static void OutOfPlayAfterTheBlast(eKitStep way) {
        std::vector<sKitStep> steps = Steps(eStage::kDelivered);
        const std::vector<sKitStep> more = {
            {.kind = eKitStep::kVehicleOut},
            TeleportTo(kByTheGate),
            Await("cExplosionCamera::IntroFinished", 60),
            Frames(15),
            {.kind = way},
            Frames(60),
        };
        steps.insert(steps.end(), more.begin(), more.end());
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    // The explosion scene tapped before its cue (the cues come at frames
    // 10, 20, ... of the scene); the flash and the swap seen after it.
    static void EndExplosionSceneBefore(int32_t cue) {
        SCOPED_TRACE(cue);
        Neutral();
        gSeen.flashFires = -1;
        gSeen.swapState = -1;
        gSeen.lastingFires = -1;
        std::vector<sKitStep> steps = Steps(eStage::kDelivered);
        steps.insert(steps.begin() + 1, Act(SwapGroupOff));
        const std::vector<sKitStep> more = {
            {.kind = eKitStep::kVehicleOut},
            TeleportTo(kByTheGate),
            Await("cExplosionCamera::IntroFinished", 60),
            Frames(cue * 10 + 5),
            {.kind = eKitStep::kTap},
            Await("cExplosionCamera::Finish", 120),
            Frames(5),
            Act(NoteFlash),
        };
        steps.insert(steps.end(), more.begin(), more.end());
        const std::vector<std::string> failures = RunSteps(std::move(steps));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.flashFires, cue >= 4 ? 1 : 0);
        EXPECT_EQ(gSeen.swapState, cue >= 4 ? 1 : 0);
        EXPECT_EQ(gSeen.lastingFires, cue >= 4 ? 3 : 0);
    }
    static void KitOverScene(const char* scene) {
        for (const cMissionKit::eRun way :
             {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing}) {
            const cMissionKit::sRun run{way, scene, 0};
            SCOPED_TRACE(run.Name());
            Neutral();
            const std::vector<std::string> failures = RunKit(Mission963(Steps(eStage::kWhole)), run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoA05Test::sRunner;
std::vector<sKitStep> JaoA05Test::sSteps;
sKitMission JaoA05Test::sMission;
cMissionKit::sPassTrace JaoA05Test::sTrace;

// --- the pass ---------------------------------------------------------------------------

// Gate 8 of the gate manager's table, the one by the destination, once the
// intro is over.
bool NoteGateEight() {
    if (!gScriptMain.HasGateManager()) return false;
    const cGate* gate = gScriptMain.GateManager().Gate(8);
    if (gate == nullptr) return false;
    gSeen.gateEightMode = gate->mode;
    gSeen.gateEightDistance = Units(gate->closedPosition, jaoa05::kGatePoint);
    return true;
}

// The pass: (1, 0, 0) once, 60 frames after the explosion scene; the
// mission done and its 300 paid (the kit checks the reward); gate 8 held
// open; the swap entry of group 4 applied once.
TEST_F(JaoA05Test, ThePassBlowsTheTankerUpAndReportsOnce) {
    MissionDirector().SetMissionStatus(jaoa05::kMissionId, 0);
    Neutral();
    ASSERT_EQ(MissionRewardCash(jaoa05::kMissionId), 300u);
    std::vector<sKitStep> steps = Steps(eStage::kWhole);
    steps.insert(steps.begin() + 1, Act(NoteGateEight));
    steps.insert(steps.begin() + 1, Act(SwapGroupOff));
    steps.push_back(Frames(55));
    steps.push_back(Act(NoteNotReported));
    steps.push_back(Act(NoteSwap));
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Mission963(std::move(steps)), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.reportedEarly) << "the report comes 60 frames after the scene";
    EXPECT_EQ(gSeen.swapState, 1);
    EXPECT_EQ(gSeen.gateEightMode, cGate::kHeldOpen);
    EXPECT_EQ(gSeen.gateEightDistance, 0);
    EXPECT_TRUE(MissionDirector().IsComplete(jaoa05::kMissionId));
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cExplosionCamera::Begin"), 1);
    EXPECT_EQ(count("FadeExplosion::FadeBackIn"), 1);
    EXPECT_EQ(count("cJAO_A05::Failed"), 0);
    for (const char* scene : {jaoa05::kIntroScene, jaoa05::kExplosionScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// Every run the pass gives, in chunks that the shards share: death and
// arrest one frame after each state entered, each scene tapped, held and
// missing, and the waits fired at random; each ends with one report and
// the world given back.
class JaoA05RunsTest : public JaoA05Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoA05RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Mission963(Steps(eStage::kWhole)), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoA05RunsTest, ::testing::Range(0, kRunChunks));

// --- the fail rows ------------------------------------------------------------------------

// The tanker destroyed before the delivery: (0, 3, 1333) 30 frames later.
TEST_F(JaoA05Test, TheTankerDestroyedBeforeTheDeliveryFailsThirtyFramesLater) {
    const std::vector<std::string> failures =
        RunSteps(Then(eStage::kPastCops, {Act(StandClearOfTanker<30>), Frames(5), Act(ExplodeTanker), Frames(25), Act(NoteNotReported), Frames(20)}),
                 {false, 3, jaoa05::kTankerDestroyedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.reportedEarly);
}

// The other fail rows: the player dead by the end of the wait; the tanker
// destroyed after the delivery while he was still told to get clear (he
// is killed); the tanker destroyed while he waits to get back in.
TEST_F(JaoA05Test, EachOtherFailRowEndsOutOfPlay) {
    const sKitReport outOfPlay{false, 0, 0};
    struct sRow {
        const char* what;
        std::vector<sKitStep> steps;
    };
    const std::vector<sRow> rows = {
        {"destroyed before delivery, the player dead by then",
         Then(eStage::kDriving,
              {Act(StandClearOfTanker<30>), Frames(5), Act(ExplodeTanker), Frames(10), Act(KillPlayer), Frames(40)})},
        {"destroyed after delivery, the player told to get clear",
         Then(eStage::kDelivered, {Act(StandClearOfTanker<12>), Frames(5), Act(ExplodeTanker), Frames(30)})},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        const std::vector<std::string> failures = RunSteps(row.steps, outOfPlay);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Death and arrest in the explosion scene, which runs outside the flow's
// states, after its first blast: (0, 0, 0), and the player back in play.
TEST_F(JaoA05Test, DeathAfterTheBlastReportsOutOfPlay) { OutOfPlayAfterTheBlast(eKitStep::kKill); }
TEST_F(JaoA05Test, ArrestAfterTheBlastReportsOutOfPlay) { OutOfPlayAfterTheBlast(eKitStep::kBust); }

// Death and arrest while the intro plays: (0, 0, 0), the player back in
// play.
TEST_F(JaoA05Test, DeathOrArrestInTheIntroReportsOutOfPlay) {
    for (const eKitStep way : {eKitStep::kKill, eKitStep::kBust}) {
        SCOPED_TRACE(way == eKitStep::kKill ? "death" : "arrest");
        Neutral();
        const std::vector<std::string> failures =
            RunSteps({Await("cIntro::Begin", 600), Frames(28), {.kind = way}, Frames(60)}, {false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// --- the flow's turns ----------------------------------------------------------------------

bool NoteStartEntries() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.startEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_A05::Start"));
    return true;
}
bool NoteMarkerBack() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.markerBack = mission->tankerMarker.IsValid() && mission->hotwired == 1 &&
                       StateEntries(*mission, "cJAO_A05::Start") == 3;
    return true;
}
bool NoteHotwireSkipped() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.hotwireSkipped = StateEntries(*mission, "cJAO_A05::InTanker") == 1;
    return true;
}

// Another vehicle entered first goes back to Start; leaving the tanker
// during the hot-wiring brings back the marker, the route and 1340, and
// the next entry takes the tanker without the hot-wiring.
TEST_F(JaoA05Test, AnotherCarFirstWaitsOnAndLeavingTheHotwiringSkipsItNextTime) {
    const std::vector<std::string> failures = RunSteps(Then(
        eStage::kAtTanker,
        {
            {.kind = eKitStep::kEnterVehicleAt, .point = jaoa05::kParkedCarSpot},
            {.kind = eKitStep::kAwaitState, .state = "cJAO_A05::Start", .value = 2, .limit = 30},
            Act(NoteStartEntries),
            {.kind = eKitStep::kVehicleOut},
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = TankerAt},
            Await("cJAO_A05::DoHotwire"),
            {.kind = eKitStep::kVehicleOut},
            {.kind = eKitStep::kAwaitState, .state = "cJAO_A05::Start", .value = 3, .limit = 30},
            {.kind = eKitStep::kAwaitObjective, .value = 1340, .limit = 30},
            Act(NoteMarkerBack),
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = TankerAt},
            Await("cJAO_A05::DriveAway"),
            Act(NoteHotwireSkipped),
            Act(StandClearOfTanker<30>),
            Frames(5),
            Act(ExplodeTanker),
            Frames(40),
        }),
        {false, 3, jaoa05::kTankerDestroyedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.startEntries, 2);
    EXPECT_TRUE(gSeen.markerBack);
    EXPECT_TRUE(gSeen.hotwireSkipped);
}

Ped gFirstCop;
Ped gSecondCop;
bool NoteCops() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gFirstCop.Assign(mission->firstCop.cop);
    gSecondCop.Assign(mission->secondCop.cop);
    return gFirstCop.IsValid() && gSecondCop.IsValid();
}
bool DeleteCleverCar() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    mission->cleverVehicle.DeleteVehicle();
    return true;
}
bool NoteDriveAgain() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.driveAwayEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_A05::DriveAway"));
    gSeen.hintOnce = mission->driveHintShown == 1;
    gSeen.sameCops = mission->firstCop.cop.Equals(gFirstCop) && mission->secondCop.cop.Equals(gSecondCop);
    gSeen.cleverArmed = static_cast<int32_t>(StateEntries(mission->cleverVehicle, "cCleverVehicle::WaitUntilClose"));
    gFirstCop.Reset();
    gSecondCop.Reset();
    return true;
}

// Leaving and re-entering the tanker before it is 40 units from the
// parking place runs DriveAway again without the hint; each cop comes once,
// while the clever car is armed again once it has no car.
TEST_F(JaoA05Test, LeavingAndReenteringBeforeFortyUnitsDrivesAwayAgain) {
    const std::vector<std::string> failures = RunSteps(Then(
        eStage::kPastCops,
        {
            Act(NoteCops),
            Act(DeleteCleverCar),
            {.kind = eKitStep::kVehicleOut},
            Await("cJAO_A05::WaitToGetBackInTanker", 30),
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = TankerAt},
            Await("cJAO_A05::DriveAway", 30),
            DriveTo(kPastTheCops),
            Frames(5),
            DriveTo(kCleverCarStop),
            Frames(10),
            Act(NoteDriveAgain),
            Act(StandClearOfTanker<30>),
            Frames(5),
            Act(ExplodeTanker),
            Frames(40),
        }),
        {false, 3, jaoa05::kTankerDestroyedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.driveAwayEntries, 2);
    EXPECT_TRUE(gSeen.hintOnce);
    EXPECT_TRUE(gSeen.sameCops);
    EXPECT_EQ(gSeen.cleverArmed, 2);
}

bool NoteExplodedAtOnce() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.explodedAtOnce = mission->delivered == 1 && mission->detonated == 1 &&
                           StateEntries(mission->explosionCamera, "cExplosionCamera::Begin") == 1;
    return true;
}

// The tanker delivered while the player is outside the 20-unit zone: it
// explodes at once and the explosion scene follows to the pass.
TEST_F(JaoA05Test, DeliveredWithThePlayerOutsideTheZoneTheTankerExplodesAtOnce) {
    const std::vector<std::string> failures = RunSteps(Then(eStage::kOil, {
                                                                              Act(TankerIntoDestinationAlone),
                                                                              Await("cJAO_A05::DoEnding", 60),
                                                                              Frames(2),
                                                                              Act(NoteExplodedAtOnce),
                                                                              Await("cExplosionCamera::Finish", 600),
                                                                          }));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.explodedAtOnce);
}

// --- the road set pieces --------------------------------------------------------------------

// The second cop reaches its run-to point only once the player has passed:
// it still turns to attack, and is let go once he is 80 units away.
bool CopArrivesLate() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr || !mission->secondCop.cop.IsValid()) return false;
    const sFixedVector& runTo = mission->secondCop.runTo;
    mission->secondCop.cop.SetPosition(runTo, 0);
    return true;
}
bool NoteCopAttacked() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.copLateAttacked = mission->secondCop.stopped == 1 && mission->secondCop.cop.IsValid() &&
                            StateEntries(mission->secondCop, "FootChaseCop::StopRunning") == 1;
    return true;
}
// 100 units south of the second cop's run-to point: beyond 80 of the cop
// and 90 of the clever car at its destination.
sFixedVector PastTheSetPieces() {
    cJAO_A05* mission = Mission();
    const sFixedVector at = mission != nullptr ? mission->secondCop.runTo : jaoa05::kParkingPlace;
    const sFixedVector to = {at.x, at.y - 100 * kFixedOne, at.z};
    if (const Vehicle car = Player().GetVehicle(); car.IsValid()) car.SetPosition(to, 0, 1);
    return to;
}
bool NoteCopReleased() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.copReleased = !mission->secondCop.cop.IsValid() && mission->secondCop.started == 1;
    return true;
}

// The clever car's driver dead: the car still brakes near its destination;
// 90 units from the player it is deleted.
bool CleverCarToItsStop() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr || !mission->cleverVehicle.car.IsValid()) return false;
    if (mission->cleverVehicle.driver.IsValid()) mission->cleverVehicle.driver.SetHealth(0);
    mission->cleverVehicle.car.SetPosition(jaoa05::kCleverCarDestination, 0, 1);
    return true;
}
bool NoteCleverBraked() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.cleverBraked = mission->cleverVehicle.braked == 1;
    return true;
}
bool NoteCleverDeleted() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.cleverDeleted = !mission->cleverVehicle.car.IsValid() && !mission->cleverVehicle.driver.IsValid();
    return true;
}

// The crash site: built within 100 units of C0, let go 100 units away with
// its path nodes back on.
bool NoteCrashBuilt() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa05::CrashScene& crash = mission->crashScene;
    gSeen.crashBuilt = crash.wreckA.IsValid() && crash.wreckB.IsValid() && crash.carC.IsValid() &&
                       crash.carD.IsValid() && crash.body.IsValid() &&
                       Units(crash.wreckA.GetPosition(), jaoa05::kCrashPoint) < 2;
    return true;
}
bool NoteCrashReleased() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa05::CrashScene& crash = mission->crashScene;
    gSeen.crashReleased = !crash.wreckA.IsValid() && !crash.wreckB.IsValid() && !crash.carC.IsValid() &&
                          !crash.carD.IsValid() && !crash.body.IsValid();
    return true;
}

TEST_F(JaoA05Test, TheSetPiecesAttackBrakeAndLetGoAsThePlayerPasses) {
    const std::vector<std::string> failures = RunSteps(Then(
        eStage::kPastCops,
        {
            Await("cCleverVehicle::WaitForVehicleFarEnoughAway", 60),
            Act(CopArrivesLate),
            Await("FootChaseCop::StopRunning", 30),
            Act(NoteCopAttacked),
            Act(CleverCarToItsStop),
            Frames(5),
            Act(NoteCleverBraked),
            {.kind = eKitStep::kTeleport, .pointOf = PastTheSetPieces},
            Frames(5),
            Act(NoteCopReleased),
            Act(NoteCleverDeleted),
            DriveTo(jaoa05::kCrashPoint),
            Await("cJAO_A05::StartOil", 30),
            Await("CrashScene::WaitForCleanup", 120),
            Act(NoteCrashBuilt),
            DriveTo(jaoa05::kDestination),
            Await("cJAO_A05::DoEnding", 60),
            Frames(5),
            Act(NoteCrashReleased),
            {.kind = eKitStep::kVehicleOut},
            TeleportTo(kByTheGate),
            Await("cExplosionCamera::Finish", 600),
        }));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.copLateAttacked);
    EXPECT_TRUE(gSeen.copReleased);
    EXPECT_TRUE(gSeen.cleverBraked);
    EXPECT_TRUE(gSeen.cleverDeleted);
    EXPECT_TRUE(gSeen.crashBuilt);
    EXPECT_TRUE(gSeen.crashReleased);
}

// --- the scenes -------------------------------------------------------------------------------

// The screen faded out as the launch begins, before the intro starts.
bool FadeOutScreen() {
    FadeOutNow(GetPlayer(0), 1, false, true);
    return true;
}
bool NoteIntroBegin() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.fadeLevelAtBegin = GetFadeLevel(GetPlayer(0));
    const sSequence* slot = mission->intro.Slot(mission->intro.slot);
    gSeen.playingAtBegin = slot != nullptr && slot->playing != 0;
    return true;
}
bool NoteIntroPlaying() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    const sSequence* slot = mission->intro.Slot(mission->intro.slot);
    gSeen.playingLater = slot != nullptr && slot->playing != 0;
    return true;
}

// The intro started on a faded screen fades in over 15 frames before it
// plays.
TEST_F(JaoA05Test, TheIntroStartedFadedFadesInFirst) {
    const std::vector<std::string> failures = RunSteps({
        Act(FadeOutScreen),
        Await("cIntro::Begin", 600),
        Act(NoteIntroBegin),
        Frames(20),
        Act(NoteIntroPlaying),
        Await("cJAO_A05::GetNear", 1800),
        Act(KillPlayer),
        Frames(30),
    }, {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_LE(gSeen.fadeLevelAtBegin, 15);
    EXPECT_FALSE(gSeen.playingAtBegin);
    EXPECT_TRUE(gSeen.playingLater);
}

bool NoteAtStreetPoint() {
    gSeen.fromStreetPoint = Units(Player().GetPosition(), jaoa05::kStreetPoint);
    return true;
}

// The intro's out-of-sync end (its event 29, which a scene bound so takes
// for a hold, or a tap, or a cue missing from its file) puts the player at
// W1 behind a fade and gives control back as the played end does. A death
// the frame after, while the HUD waits behind the cover, still ends.
bool OutOfSync() {
    cJAO_A05* mission = Mission();
    if (mission == nullptr) return false;
    mission->intro.OutOfSyncEnd();
    return true;
}

TEST_F(JaoA05Test, TheIntroOutOfSyncPutsThePlayerAtTheStreetPointBehindAFade) {
    const std::vector<std::string> failures = RunSteps({
        Await("cIntro::Begin", 600),
        Frames(2),
        Act(OutOfSync),
        Await("cIntro::End", 5),
        Await("cIntro::Finish", 120),
        Act(NoteAtStreetPoint),
        Await("cJAO_A05::GetNear", 60),
        Frames(1),
        Act(KillPlayer),
        Frames(30),
    }, {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_GE(gSeen.fromStreetPoint, 0);
    EXPECT_LT(gSeen.fromStreetPoint, 2);
}

// The explosion scene tapped after its cues up to the given one: before cue
// 3 there is no flash, no lasting fires and no swap; once cue 3 has come the
// flash lights its three fires and the group is swapped. Each run passes
// once.
TEST_F(JaoA05Test, TheExplosionSceneEndedBeforeItsFourthCueMakesNoFlash) {
    for (int32_t cue = 0; cue <= 3; ++cue) EndExplosionSceneBefore(cue);
}
TEST_F(JaoA05Test, TheExplosionSceneEndedAfterItsFourthCueLeavesTheFlash) { EndExplosionSceneBefore(4); }

// The kit's runs over both scenes: tapped, held and missing.
TEST_F(JaoA05Test, TheKitIsCleanOverTheIntro) { KitOverScene(jaoa05::kIntroScene); }
TEST_F(JaoA05Test, TheKitIsCleanOverTheExplosionScene) { KitOverScene(jaoa05::kExplosionScene); }

// In replay the pass pays nothing (the kit checks it). Last of the game's
// tests: a replay's end starts the world again from the game it kept.
TEST_F(JaoA05Test, ZzInReplayThePassPaysNothing) {
    sKitMission mission = Mission963(Steps(eStage::kWhole));
    mission.replay = true;
    const std::vector<std::string> failures = RunKit(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
