// JAO_C02's first module through the mission director on the sample city:
// the run from the intro through the yard to the warehouse door and the
// hand-over to the second module, with the living triads left in the main
// script's carry word; the escape's warning and fail row, a death in the
// intro; the runs the mission kit derives from the run to the hand-over in
// their own shards. One game serves the program (or its shard).
//
// The second module (971) is not built yet: a stand-in of it takes its
// row and notes what it finds at its start; the kit ends it as it ends a
// built one, and its end gives the world back.

#include "missions/jao/JaoC02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/ObjectGroups.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "script/library/InteriorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaoc02::At;
using jaoc02::cJAO_C02;

constexpr uint32_t kSeed = 283;
constexpr int32_t kNeutralFrames = 30;
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
// On the yard's ground within 50 of the generator trigger, beyond 15 of
// the warehouse approach; then within 15 of it and beyond 7.5 of the door;
// then at the door.
constexpr sFixedVector kByTheGenerators = At(-340.0, -640.0);
constexpr sFixedVector kByTheWarehouse = At(-331.0, -598.0);
constexpr sFixedVector kAtTheDoor = At(-321.5, -590.0);
constexpr int32_t kNoCarry = -1;

cJAO_C02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoc02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_C02*>(script->MainProcess());
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

bool SameText(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

using tWeapons = std::array<int32_t, cPlayer::kWeaponSlots>;

tWeapons PlayerWeapons() {
    tWeapons weapons{};
    for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
        weapons[static_cast<size_t>(slot)] = GetScriptPlayer(0).GetWeaponInSlot(slot);
    }
    return weapons;
}

// What the second module finds when it starts.
struct sNextStart {
    int32_t starts = 0;
    uint32_t frame = 0;
    int32_t carry = -1;
    tWeapons weapons{};
};
sNextStart gNext;

class cNextPartStandIn : public cScriptProcess<cNextPartStandIn, 1u> {
public:
    void Setup() {
        ++gNext.starts;
        gNext.frame = ScriptFrameCounter();
        gNext.carry = GetMissionCarryValue();
        gNext.weapons = PlayerWeapons();
    }
};

cScriptModule<cNextPartStandIn, &cNextPartStandIn::Setup> gNextPart("CJAO_C02B");

// What a run saw, read where it asks.
struct sSeen {
    tWeapons weapons{};
    uint32_t doorFrame = 0;
    int32_t yardCallbacks = -1;
    bool controlInYard = false;
    bool gensOffBefore = true;
    bool gensOffAfter = false;
    bool controlTaken = false;
    bool fading = false;
    int32_t doorState = -1;
    int32_t interiorState = -1;
    bool carsStopped = false;
    int32_t livingTriads = -1;
    bool gensOffAtDoor = false;
    bool doorMarker = false;
    bool warned = false;
};
sSeen gSeen;

bool ForgetCarry() {
    SetMissionCarryValue(kNoCarry);
    return true;
}
bool NoteAtWarehouse() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.livingTriads = mission->LivingTriads();
    gSeen.doorMarker = mission->doorMarker.IsValid();
    gSeen.weapons = PlayerWeapons();
    return true;
}
bool CarGensOff(const cJAO_C02& mission) {
    const auto* area = dynamic_cast<const sAreaPrimitive*>(mission.generatorArea.GetPrimitive());
    return area != nullptr && (area->shape & sAreaPrimitive::kCarGensOff) != 0;
}
bool InState(const cScriptProcessBase& process, std::string_view state) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr && std::string_view(record->state) == state;
}
bool NoteYard() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.yardCallbacks = mission->CallbackCount();
    gSeen.controlInYard = GetScriptPlayer(0).HasControl();
    gSeen.gensOffBefore = CarGensOff(*mission);
    return true;
}
bool NoteGenerators() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.gensOffAfter = CarGensOff(*mission);
    return true;
}
// Every goon dead before the player came near the warehouse or the
// generators.
bool KillTheGoons() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->goonManager.allDeadReport.Fire();
    return true;
}
bool NoteGoonsDead() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.carsStopped = InState(mission->vehicleManager, "cVehicleManager::State_DeActivated");
    gSeen.gensOffAfter = CarGensOff(*mission);
    gSeen.livingTriads = mission->LivingTriads();
    gSeen.weapons = PlayerWeapons();
    return true;
}
// Inside the door's 30 frames.
bool NoteAtTheDoor() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.controlTaken = !GetScriptPlayer(0).HasControl();
    // The second fader's fade.
    gSeen.fading = IsFading(GetPlayer(0), false, true) || IsFadedOut(GetPlayer(0), false, true);
    gSeen.doorState = gScriptMain.SwapManager().Interior().DoorState();
    gSeen.interiorState = ObjectGroups().RowState(jaoc02::kWarehouseGroup);
    return true;
}
bool NoteDoorFrame() {
    gSeen.doorFrame = ScriptFrameCounter();
    return true;
}
bool Warn() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->carMonitor.timer.Warning();
    gSeen.warned = SameText(GetCurrentObjectiveText(), ScriptTextById(jaoc02::kWarningText));
    gSeen.livingTriads = mission->LivingTriads();
    return true;
}
bool Escape() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->seaMonitor.timer.Escaped();
    return true;
}

std::vector<sKitStep> ToTheYard() {
    return {Act(ForgetCarry), Await("cJAO_C02::State_AttackGoons", 2400), Act(NoteYard)};
}

std::vector<sKitStep> ToTheDoor() {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), TeleportTo(kByTheGenerators), Await("cJAO_C02::DisableGen", 30),
                               Act(NoteGenerators), TeleportTo(kByTheWarehouse),
                               Await("cJAO_C02::State_NearWarehouse", 30), Act(NoteAtWarehouse),
                               TeleportTo(kAtTheDoor), Act(NoteDoorFrame), Frames(5), Act(NoteAtTheDoor),
                               Frames(jaoc02::kHandOverFrames + 5)});
    return steps;
}

class JaoC02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        ASSERT_TRUE(RegisterOverlayModule(jaoc02::kDescriptor + 1, gNextPart));
        Neutral();
        sSteps = ToTheDoor();
        sMission = Mission970(sSteps);
        // The first launch completes the missions before this one.
        cMissionKit warmUp(*sRunner);
        sWarmUpFailures = warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        gNext = {};
        Neutral();
    }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Mission970(std::span<const sKitStep> steps) {
        sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, sKitReport{true, 0, 0});
        mission.handOverTo = jaoc02::kNextPartId;
        mission.endLimit = 1800;
        mission.stretchRuns = 2;
        return mission;
    }
    static std::vector<std::string> RunToFailure(std::span<const sKitStep> steps, sKitReport report) {
        sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, report);
        mission.endLimit = 1800;
        return cMissionKit(*sRunner).Run(mission, {});
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
    static std::vector<std::string> sWarmUpFailures;
};

std::unique_ptr<cHeadlessScriptRunner> JaoC02Test::sRunner;
std::vector<sKitStep> JaoC02Test::sSteps;
sKitMission JaoC02Test::sMission;
cMissionKit::sPassTrace JaoC02Test::sTrace;
std::vector<std::string> JaoC02Test::sWarmUpFailures;

// The door ends the module through the chain to 971: no report of its own,
// the living triads in the carry word, the warehouse's doors opening and
// its interior on.
TEST_F(JaoC02Test, TheDoorHandsOverTo971WithTheLivingTriadsCarried) {
    // The first pass unlocks what the story unlocks after 970: its world
    // is not the one it was launched from, but its steps all held.
    for (const std::string& failure : sWarmUpFailures) {
        EXPECT_EQ(failure.find("not reached"), std::string::npos) << failure;
    }
    const uint32_t replaced = MissionFrame().ReplacedCount();
    const size_t reports = ScriptProbe().MissionEnds().size();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(sMission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionFrame().ReplacedCount(), replaced + 1) << "handed over once";
    // The one report is the kit's end of the next module, after its start.
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1) << "no report from 970";
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 0, 0}));
    ASSERT_GE(gSeen.livingTriads, 0);
    EXPECT_LE(gSeen.livingTriads, 2);
    EXPECT_EQ(GetMissionCarryValue(), gSeen.livingTriads);
    EXPECT_TRUE(gSeen.doorMarker) << "the door's marker was up";
    // The door's 30 frames, then the next module on the frame after the
    // chain (the door's trigger is tested on the frame after the warp).
    EXPECT_EQ(gNext.starts, 1);
    EXPECT_GE(gNext.frame - gSeen.doorFrame, static_cast<uint32_t>(jaoc02::kHandOverFrames + 1));
    EXPECT_LE(gNext.frame - gSeen.doorFrame, static_cast<uint32_t>(jaoc02::kHandOverFrames + 3));
    EXPECT_EQ(gNext.carry, gSeen.livingTriads) << "the second module reads the living triads";
    EXPECT_EQ(gNext.weapons, gSeen.weapons) << "the player keeps his weapons";
    EXPECT_EQ(gSeen.yardCallbacks, 11) << "the yard's callbacks, all in the table";
    EXPECT_TRUE(gSeen.controlInYard) << "the intro gives the player his control back";
    EXPECT_FALSE(gSeen.gensOffBefore);
    EXPECT_TRUE(gSeen.gensOffAfter) << "near the generators their cars stop";
    EXPECT_TRUE(gSeen.controlTaken);
    EXPECT_TRUE(gSeen.fading) << "the door's fade";
    EXPECT_GE(gSeen.doorState, cInteriorHandler::kOpening) << "the warehouse's doors opening";
    EXPECT_EQ(gSeen.interiorState, 1) << "the warehouse's interior on";
    EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), jaoc02::kIntroScene), trace.scenes.end());
}

// With every goon dead before the player came near, the parked cars stop
// and the warehouse is next; the generators were never near, their cars
// stay on; the door still hands over.
TEST_F(JaoC02Test, TheLastGoonsDeathLeadsToTheWarehouseAndLeavesTheGeneratorsOn) {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), Act(KillTheGoons), Await("cJAO_C02::State_NearWarehouse", 5),
                               Act(NoteGoonsDead), TeleportTo(kAtTheDoor), Frames(jaoc02::kHandOverFrames + 10)});
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Mission970(steps));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.carsStopped);
    EXPECT_FALSE(gSeen.gensOffAfter);
    EXPECT_EQ(gNext.starts, 1);
    EXPECT_EQ(gNext.carry, gSeen.livingTriads);
}

// The monitors' warning shows 1339; their escape fails the mission with
// (0, 3, 1341), and the carry word holds the living triads there too.
TEST_F(JaoC02Test, AnEscapeWarnsThenFailsAndStillStoresTheCarryValue) {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), Act(Warn), Frames(5), Act(Escape)});
    const std::vector<std::string> failures = RunToFailure(steps, sKitReport{false, 3, jaoc02::kEscapedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.warned);
    EXPECT_EQ(GetMissionCarryValue(), gSeen.livingTriads);
}

// A death while the intro plays is heard there: the run ends with
// (0, 0, 0) before the yard's first state.
TEST_F(JaoC02Test, ADeathDuringTheIntroFailsTheMission) {
    const std::vector<sKitStep> steps{Act(ForgetCarry),
                                      {.kind = eKitStep::kAwaitSceneEvent, .limit = 2400},
                                      {.kind = eKitStep::kKill}};
    cMissionKit::sPassTrace trace;
    sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, sKitReport{false, 0, 0});
    mission.endLimit = 1800;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), "cJAO_C02::State_AttackGoons"), trace.states.end());
    EXPECT_NE(GetMissionCarryValue(), kNoCarry) << "stored on every ending";
}

class JaoC02RunsTest : public JaoC02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(JaoC02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    // Every shard has runs of its own.
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(sMission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoC02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
