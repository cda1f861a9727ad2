// HES_A02 through the mission kit on the sample city: the car park's cars
// burnt and the door gang killed, the Rudovo Vevo and the gas station
// wiped out, the barrels on the jetty and the get-away by boat for the
// pass; the runs derived from it; and the mission's own turns (the boat's
// fail rows, the trip skip on a relaunch, the wave bookkeeping, the second
// location's prompt, the chase cars' flags and the barrels).

#include "missions/hes/hesa02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "gui/minigames/MolotovManager.h"
#include "missions/ambient/EmergService.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/HUDText.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesa02::cHES_A02;

constexpr uint32_t kSeed = 25;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
// The intro's walk out of the door until the door has shut again.
constexpr int32_t kDoorFrames = 120;

// Far from the car park, the two gangs and the jetty: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// Within 100 of the car park, short of the gang.
constexpr sFixedVector kCarParkApproach{hesa02::kCarParkPoint.x, hesa02::kCarParkPoint.y - 60 * kFixedOne, 0};
// Where the waves are fought from, on the north road: within the trigger
// of neither location once reached, the spawn points far out of the
// camera's way.
constexpr sFixedVector kFightSpot{400 * kFixedOne, 1300 * kFixedOne, 0};
// Inside the jetty's final area, on the quay.
constexpr sFixedVector kQuay = hesa02::kFinalAreaBlipPoint;
// Out on the water past the get-away distance.
constexpr sFixedVector kOpenWater = hesa02::kBoardedBlipPoint;

cHES_A02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesa02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_A02*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int32_t FlatUnits(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) / kFixedOne);
}

// One of the static cars set alight, as a molotov does.
bool BurnStaticCar() {
    cHES_A02* mission = Mission();
    if (mission == nullptr) return false;
    for (const Vehicle& car : mission->staticCars) {
        if (!car.IsValid()) continue;
        static_cast<cVehicle*>(car.GetEntity())->SetOnFire(nullptr);
        return true;
    }
    return false;
}

// Every gang member up is shot dead, the player back at his fighting spot
// (the waiting members' trigger already behind him).
bool KillGang() {
    cHES_A02* mission = Mission();
    if (mission == nullptr) return false;
    for (hesa02::cGangPed& member : mission->gangPeds) {
        if (member.ped.IsValid() && member.ped.IsAlive()) member.ped.Kill(false);
    }
    return true;
}

// The pass's mail in the mailbox, by all three of its ids.
bool HasMissionMail() {
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.first == hesa02::kMailSender && mail.second == hesa02::kMailSubject &&
            mail.third == hesa02::kMailBody) {
            return true;
        }
    }
    return false;
}

sFixedVector BoatAt() {
    cHES_A02* mission = Mission();
    return mission != nullptr && mission->boat.IsValid() ? mission->boat.GetPosition() : hesa02::kBoatPoint;
}

// A wave fought out: each pass the members up are killed, until the state
// after the wave is entered.
void AddWave(std::vector<sKitStep>& steps, int32_t rounds, int32_t frames) {
    for (int32_t round = 0; round < rounds; ++round) {
        steps.push_back({.kind = eKitStep::kAct, .act = KillGang});
        steps.push_back({.kind = eKitStep::kFrames, .value = frames});
    }
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::GetCloseToCarPark", .limit = 600},
        {.kind = eKitStep::kFrames, .value = kDoorFrames},
        {.kind = eKitStep::kTeleport, .point = kCarParkApproach},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::FindGang", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = hesa02::kCarParkPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::FoundGang", .limit = 60},
        {.kind = eKitStep::kAwaitObjective, .value = 1335, .limit = 900},
        {.kind = eKitStep::kAct, .act = BurnStaticCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::BlowCarUp", .limit = 120},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::KillOrigGangPeds", .limit = 120},
    };
    AddWave(steps, 8, 31);
    const std::vector<sKitStep> locations = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::ChooseNextGang", .limit = 200},
        {.kind = eKitStep::kTeleport, .point = hesa02::kRudovoVevoPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::KillRudovoVevoGang", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kFightSpot},
    };
    steps.insert(steps.end(), locations.begin(), locations.end());
    AddWave(steps, 14, 12);
    const std::vector<sKitStep> second = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::GetToGasStation", .limit = 200},
        {.kind = eKitStep::kTeleport, .point = hesa02::kGasStationPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::KillGasStationGang", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kFightSpot},
    };
    steps.insert(steps.end(), second.begin(), second.end());
    AddWave(steps, 14, 12);
    const std::vector<sKitStep> jetty = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::GetToFinalArea", .limit = 200},
        {.kind = eKitStep::kTeleport, .point = hesa02::kBarrelTrigger},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::MakeJettyBarrells", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kQuay},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::GetToBoat", .limit = 60},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = BoatAt},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::GetAway", .limit = 60},
        {.kind = eKitStep::kDriveTo, .point = kOpenWater},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A02::Passed", .limit = 200},
    };
    steps.insert(steps.end(), jetty.begin(), jetty.end());
    return steps;
}

class HesA02Test : public ::testing::Test {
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

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission = StoryKitMission(hesa02::kMissionId, sSteps, {true, 0, 0});
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched and on to the state (to the car park and the gang on the
    // way when walk is set); null when it did not get there.
    static cHES_A02* LaunchTo(std::string_view state, bool walk = true) {
        sRunner->RequestMission(hesa02::kMissionId);
        bool approached = false;
        bool found = false;
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_A02* mission = Mission();
            if (mission == nullptr) continue;
            if (StateEntries(*mission, state) > 0) return mission;
            if (!walk) continue;
            if (!approached && StateEntries(*mission, "cHES_A02::GetCloseToCarPark") > 0) {
                Player().SetPosition(kCarParkApproach);
                approached = true;
            }
            if (!found && StateEntries(*mission, "cHES_A02::FindGang") > 0) {
                Player().SetPosition(hesa02::kCarParkPoint);
                found = true;
            }
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        // A wasted or busted player back on his feet first.
        for (int32_t i = 0; i < kSettleFrames && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // The mission held where it is: its own callbacks gone, the test's
    // hands on what follows.
    static void Hold(cHES_A02& mission) { mission.ClearCallbacks(); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesA02Test::sRunner;
std::vector<sKitStep> HesA02Test::sSteps;
cMissionKit::sPassTrace HesA02Test::sTrace;

// The pass: one report (1, 0, 0) after the 45 frames; the cars burnt and
// blown up once, each wave over once, the door closed; the mail queued;
// the ambient trucks, taxis and molotov stations back on.
TEST_F(HesA02Test, ThePassWipesOutTheGangsAndGetsAwayByBoat) {
    const uint32_t queuedBefore = cProgressRecord::GetQueuedEmailCount();
    for (uint32_t n = queuedBefore; n > 0; --n) cProgressRecord::RemoveQueuedEmailAt(n - 1);
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_A02::BlowCarUp"), 1);
    EXPECT_EQ(count("cHES_A02::BlipLocations"), 1);
    EXPECT_EQ(count("cHES_A02::PlayerReachedRudovoVevo"), 1);
    EXPECT_EQ(count("cHES_A02::PlayerReachedGasStation"), 1);
    EXPECT_EQ(count("cHES_A02::MakeJettyBarrells"), 1);
    EXPECT_EQ(count("cHES_A02::SetStateMissionPassed"), 1);
    EXPECT_EQ(count("cHES_A02::CleanUpForFailed"), 0);
    for (const char* scene : {hesa02::cIntro::kScene, hesa02::cMidtro::kScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    bool queued = false;
    for (uint32_t n = 0; n < cProgressRecord::GetQueuedEmailCount(); ++n) {
        const sQueuedEmail mail = cProgressRecord::GetQueuedEmail(n);
        if (mail.first == hesa02::kMailSender && mail.second == hesa02::kMailSubject &&
            mail.third == hesa02::kMailBody) {
            queued = true;
            EXPECT_LE(mail.delay, 3) << "queued with 3 game minutes to go";
            EXPECT_EQ(mail.value, 5);
        }
    }
    EXPECT_TRUE(queued) << "the pass queues its mail";
    EXPECT_TRUE(MissionWorldCalls().ambientTrucks);
    ASSERT_TRUE(gScriptMain.HasEmergService());
    const uint32_t services = cEmergService::kTaxiEvent | cEmergService::kParamedicEvent | cEmergService::kOption4 |
                              cEmergService::kOption8;
    EXPECT_EQ(gScriptMain.EmergService().Options() & services, services);
    ASSERT_NE(cMolotovManager::Current(), nullptr);
    EXPECT_TRUE(cMolotovManager::Current()->IsActive());
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, each scene tapped, held and with its file missing, and the
// mission's waits fired at random. Each ends with one report and the world
// given back.
class HesA02RunsTest : public HesA02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 48;

TEST_P(HesA02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesA02RunsTest, ::testing::Range(0, kRunChunks));


// The boat's fail rows and the player's: a boat wrecked before boarding
// fails with 1344, or (0, 0, 0) for a player busted by then; death and
// arrest give (0, 0, 0). Every fail takes the pass's mail back.
TEST_F(HesA02Test, TheFailsReportByCauseAndTakeTheMailBack) {
    struct sCase {
        const char* what;
        void (*act)(cHES_A02&);
        sKitReport report;
    };
    const sCase cases[] = {
        {"the boat wrecked", [](cHES_A02& m) { m.boat.Explode(); }, {false, 3, 1344}},
        {"the boat wrecked, the player busted",
         [](cHES_A02& m) {
             m.boatDestroyed = 1;
             PlayerTable().Get(0)->Bust();
         },
         {false, 0, 0}},
        {"the player dead", [](cHES_A02&) { PlayerTable().Get(0)->SetHealth(0); }, {false, 0, 0}},
        {"the player busted", [](cHES_A02&) { PlayerTable().Get(0)->Bust(); }, {false, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
        ASSERT_NE(mission, nullptr);
        Player().SetPosition(kQuay);
        mission->SetState(MVK_SCRIPT_FN(cHES_A02::PlayerAtFinalArea));
        sRunner->RunFrames(2);
        ASSERT_EQ(StateEntries(*mission, "cHES_A02::GetToBoat"), 1u);
        ASSERT_TRUE(mission->boat.IsValid());
        // The earlier passes' mail, delivered or still queued, out of the
        // way: the fail takes one.
        while (cProgressRecord::RemoveEmailByIds(hesa02::kMailSender, hesa02::kMailSubject, hesa02::kMailBody)) {
        }
        for (uint32_t n = cProgressRecord::GetQueuedEmailCount(); n > 0; --n) {
            if (cProgressRecord::GetQueuedEmail(n - 1).second == hesa02::kMailSubject) {
                cProgressRecord::RemoveQueuedEmailAt(n - 1);
            }
        }
        ASSERT_TRUE(cProgressRecord::AddEmail(hesa02::kMailSender, hesa02::kMailSubject, hesa02::kMailBody, 5, true,
                                              false, false));
        c.act(*mission);
        EXPECT_EQ(AwaitReport(120), c.report);
        EXPECT_FALSE(HasMissionMail()) << "the mail is gone";
        EndByHand();
    }
}

// After a fail past the midtro the relaunch offers the trip skip; taken,
// the player stands at the car park facing 45 with its cars there, and the
// gang is found 30 frames later. Once he is within 100 of the car park
// the offer leads nowhere.
TEST_F(HesA02Test, TheTripSkipOfARelaunchLeadsToTheGangUntilTheCarParkIsNear) {
    cHES_A02* mission = LaunchTo("cHES_A02::FoundGang");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < kLaunchFrames && !IsObjectiveShown(1335); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(IsObjectiveShown(1335)) << "the midtro over, the cars to burn";
    EXPECT_EQ(TripSkip().SkipState(), 0);
    ASSERT_GE(TripSkip().SkipPointCount(), 1u);
    EndByHand();

    mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(TripSkip().IsSkipAvailable());
    EXPECT_EQ(TripSkip().SkipPointCount(), 1u) << "the relaunch does not store the point again";
    TripSkip().DoSkip();
    for (int32_t i = 0; i < 60 && StateEntries(*mission, "cHES_A02::TripSkipTriggered") == 0; ++i) {
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(StateEntries(*mission, "cHES_A02::TripSkipTriggered"), 1u);
    EXPECT_EQ(FlatUnits(Player().GetPosition(), hesa02::kCarParkPoint), 0);
    EXPECT_EQ(Player().GetHeading(), hesa02::kCarParkHeading);
    for (const Vehicle& car : mission->staticCars) EXPECT_TRUE(car.IsValid());
    sRunner->RunFrames(28);
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::FoundGang"), 0u);
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::FoundGang"), 1u) << "30 frames after the warp";
    EndByHand();

    mission = LaunchTo("cHES_A02::PrepareCarPark");
    ASSERT_NE(mission, nullptr);
    TripSkip().DoSkip();
    sRunner->RunFrames(30);
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::FadeOutForTripSkip"), 0u) << "the offer died with the approach";
    EndByHand();
}

// The waves' bookkeeping: a slot is counted as killed once; the door
// spawns to its quota; random spawns draw from their range and never
// appear where the camera sees them.
TEST_F(HesA02Test, TheWavesCountEachKillOnceAndSpawnOutOfSight) {
    cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    Hold(*mission);
    Player().SetPosition(hesa02::kCarParkPoint);
    sRunner->RunFrames(5);
    mission->waveGroup = hesa02::kGroupCarPark;
    mission->spawned = mission->kills = 0;
    // A slot whose member never came counts once.
    mission->active[0] = 1;
    mission->UpdateGangWave(1, 0, true);
    EXPECT_EQ(mission->kills, 1);
    EXPECT_EQ(mission->dead[0], 1);
    EXPECT_EQ(mission->active[0], 0);
    mission->UpdateGangWave(1, 0, true);
    EXPECT_EQ(mission->kills, 1) << "counted once";

    // The door spawns up to the quota, each member walking out.
    mission->dead.fill(0);
    mission->active.fill(0);
    mission->spawned = mission->kills = 0;
    mission->UpdateGangWave(3, 2, true);
    EXPECT_EQ(mission->spawned, 2);
    EXPECT_EQ(mission->active[2], 0) << "past the quota";
    for (int32_t slot = 0; slot < 2; ++slot) {
        const hesa02::cGangPed& member = mission->gangPeds[static_cast<size_t>(slot)];
        ASSERT_TRUE(member.ped.IsValid()) << slot;
        EXPECT_EQ(FlatUnits(member.spawnPosition, hesa02::kDoorSpawnPoint), 0);
        EXPECT_EQ(StateEntries(member, "cGangPed::GetOutside"), 1u);
    }
    mission->gangPeds[0].ped.Kill(false);
    sRunner->RunFrames(3);
    EXPECT_FALSE(mission->gangPeds[0].ped.IsValid()) << "released at its death";
    mission->UpdateGangWave(3, 2, true);
    mission->UpdateGangWave(3, 2, true);
    EXPECT_EQ(mission->kills, 1);
    EXPECT_EQ(mission->spawned, 2) << "no spawn past the quota";

    // Random spawns, from the Rudovo Vevo's range then the gas station's,
    // looked at from several sides.
    struct sRange {
        int32_t min;
        int32_t max;
        sFixedVector from;
    };
    const sRange ranges[] = {{1, 4, hesa02::kRudovoVevoPoint}, {5, 7, hesa02::kGasStationPoint}};
    int32_t seen = 0;
    int32_t made = 0;
    for (const sRange& range : ranges) {
        mission->spawnRangeMin = range.min;
        mission->spawnRangeMax = range.max;
        for (int32_t draw = 0; draw < 24; ++draw) {
            Player().SetPosition(range.from);
            Player().SetHeading(draw * 90);
            sRunner->RunFrames(4);
            std::array<bool, hesa02::kRandomSpawnPoints.size()> visible{};
            for (size_t i = 0; i < visible.size(); ++i) {
                visible[i] = IsPointVisible(hesa02::kRandomSpawnPoints[i].point, 3 * kFixedOne, 0);
            }
            constexpr int32_t kSlot = 4;
            mission->active[kSlot] = 0;
            const int32_t before = mission->spawned;
            mission->SpawnGangPed(kSlot, false);
            const int32_t point = mission->lastSpawnPoint;
            ASSERT_GE(point, range.min);
            ASSERT_LT(point, range.max);
            hesa02::cGangPed& member = mission->gangPeds[kSlot];
            if (visible[static_cast<size_t>(point)]) {
                ++seen;
                EXPECT_EQ(mission->spawned, before) << "a point in view only skips";
                EXPECT_EQ(mission->active[kSlot], 0);
            } else {
                ++made;
                EXPECT_EQ(mission->spawned, before + 1);
                EXPECT_EQ(mission->active[kSlot], 1);
                ASSERT_TRUE(member.ped.IsValid());
                EXPECT_EQ(FlatUnits(member.ped.GetPosition(), hesa02::kRandomSpawnPoints[static_cast<size_t>(point)].point),
                          0);
                EXPECT_EQ(StateEntries(member, "cGangPed::AttackPlayer"), static_cast<uint32_t>(made));
                member.ClearCallbacks();
                member.ped.Delete(0);
            }
        }
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(seen, 0) << "some draws fell in view";
    EndByHand();
}

// The second location's prompt: its 360-frame wait runs only once the
// first gang is dead, and prints 1337 only within 50 of the point.
TEST_F(HesA02Test, TheSecondLocationPromptWaitsForTheFirstGangAndShowsOnlyWithinFifty) {
    struct sCase {
        const char* what;
        const sFixedVector* point;
        uint8_t cHES_A02::*firstDead;
        void (cHES_A02::*wait)();
        void (cHES_A02::*prompt)();
        const char* promptName;
    };
    const sCase cases[] = {
        {"the gas station", &hesa02::kGasStationPoint, &cHES_A02::rudovoVevoGangDead, &cHES_A02::GetToGasStation,
         &cHES_A02::ShowGasStationPrompt, "cHES_A02::ShowGasStationPrompt"},
        {"the Rudovo Vevo", &hesa02::kRudovoVevoPoint, &cHES_A02::gasStationGangDead, &cHES_A02::GetToRudovoVevo,
         &cHES_A02::ShowBurgerPrompt, "cHES_A02::ShowBurgerPrompt"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
        ASSERT_NE(mission, nullptr);
        Hold(*mission);
        const sFixedVector far{c.point->x + 60 * kFixedOne, c.point->y, 0};
        Player().SetPosition(far);
        sRunner->RunFrames(3);
        mission->*c.firstDead = 0;
        mission->SetState(sScriptFn<cHES_A02>{c.wait, "wait"});
        sRunner->RunFrames(365);
        EXPECT_EQ(StateEntries(*mission, c.promptName), 0u) << "no prompt before the first gang is dead";

        mission->*c.firstDead = 1;
        mission->SetState(sScriptFn<cHES_A02>{c.wait, "wait"});
        ClearAllObjectives();
        sRunner->RunFrames(365);
        EXPECT_EQ(StateEntries(*mission, c.promptName), 1u);
        EXPECT_FALSE(IsObjectiveShown(1337)) << "60 units out";

        // Within 50: the prompt shows (the arrival it leads to held back).
        Hold(*mission);
        Player().SetPosition({c.point->x + 45 * kFixedOne, c.point->y, 0});
        sRunner->RunFrames(3);
        ClearAllObjectives();
        mission->SetState(sScriptFn<cHES_A02>{c.prompt, c.promptName});
        Hold(*mission);
        sRunner->RunFrames(2);
        EXPECT_TRUE(IsObjectiveShown(1337));
        EndByHand();
    }
}

// The chase cars: started with the locations, their cops get fire interval
// 30, accuracy 40 and one weapon (5 or 8) for the car; the first flag goes
// off at a location and on once its gang is dead, the second stays set; a
// wrecked car comes back 90 frames after its wreck.
TEST_F(HesA02Test, TheChaseCarsFollowTheFlowAndComeBackAfterNinetyFrames) {
    cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    Hold(*mission);
    // On the north road, where the pursuit cars find a lane near him.
    Player().SetPosition(kFightSpot);
    sRunner->RunFrames(5);
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::BlipLocations));
    sRunner->RunFrames(2);
    hesa02::cChaseCar& first = mission->chaseCars[0];
    const auto expectCrew = [](const hesa02::cChaseCar& car) {
        const cPretendCop& driver = car.copCar.driverCop;
        const cPretendCop& second = car.copCar.secondCop;
        EXPECT_EQ(driver.burstLength, 30);
        EXPECT_EQ(driver.accuracy, 40);
        EXPECT_TRUE(driver.weapon == 5 || driver.weapon == 8) << driver.weapon;
        EXPECT_EQ(second.burstLength, 30);
        EXPECT_EQ(second.accuracy, 40);
        EXPECT_EQ(second.weapon, driver.weapon) << "one weapon per car";
        EXPECT_EQ(car.copCar.respawnDelay, 90);
    };
    expectCrew(first);
    EXPECT_EQ(first.copCar.createEnabled[0], 1);
    EXPECT_EQ(first.copCar.createEnabled[1], 1);
    EXPECT_EQ(mission->secondChaseCarStarted, 0);

    mission->SetState(MVK_SCRIPT_FN(cHES_A02::PlayerReachedRudovoVevo));
    EXPECT_EQ(first.copCar.createEnabled[0], 0) << "off at the location";
    EXPECT_EQ(first.copCar.createEnabled[1], 1) << "the second stays set";
    mission->kills = hesa02::kLocationKills + 1;
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::KillRudovoVevoGang));
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::GetToGasStation"), 1u);
    EXPECT_EQ(first.copCar.createEnabled[0], 1) << "on once the gang is dead";
    EXPECT_EQ(mission->secondChaseCarStarted, 1);
    expectCrew(mission->chaseCars[1]);
    Hold(*mission);

    // A car made near the player, wrecked.
    for (int32_t i = 0; i < 600 && !first.copCar.IsCarAlive(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(first.copCar.IsCarAlive()) << "the pursuit car is made";
    const uint32_t deaths = StateEntries(first.copCar, "cPretendCopCar::State_Dead");
    // Clear of the blast: the car is made close by him.
    const sFixedVector wreck = first.copCar.vehicle.GetPosition();
    PlayerTable().Get(0)->SetPosition({wreck.x + 40 * kFixedOne, wreck.y, wreck.z});
    first.copCar.vehicle.Explode();
    for (int32_t i = 0; i < 30 && StateEntries(first.copCar, "cPretendCopCar::State_Dead") == deaths; ++i) {
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(StateEntries(first.copCar, "cPretendCopCar::State_Dead"), deaths + 1);
    const uint32_t creates = StateEntries(first.copCar, "cPretendCopCar::State_AutoCreate");
    sRunner->RunFrames(88);
    EXPECT_EQ(StateEntries(first.copCar, "cPretendCopCar::State_AutoCreate"), creates);
    sRunner->RunFrames(4);
    EXPECT_EQ(StateEntries(first.copCar, "cPretendCopCar::State_AutoCreate"), creates + 1) << "90 frames on";
    EndByHand();
}

// The barrels: held on their points, released once moved 3 units off or
// destroyed; a barrel moved less stays the mission's.
TEST_F(HesA02Test, TheBarrelsAreReleasedWhenMovedThreeUnitsOrDestroyed) {
    cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    Hold(*mission);
    Player().SetPosition(kQuay);
    sRunner->RunFrames(5);
    for (size_t i = 0; i < mission->barrels.size(); ++i) mission->barrels[i].SetUpBarrel(static_cast<int32_t>(i));
    sRunner->RunFrames(2);
    for (size_t i = 0; i < mission->barrels.size(); ++i) {
        const hesa02::cBarrel& barrel = mission->barrels[i];
        ASSERT_TRUE(barrel.barrel.IsValid()) << i;
        EXPECT_EQ(FlatUnits(barrel.barrel.GetPosition(), hesa02::kBarrelPoints[i]), 0);
        EXPECT_EQ(StateEntries(barrel, "cBarrel::CheckBarrel"), 1u);
    }
    const sFixedVector& point = hesa02::kBarrelPoints[0];
    DynamicProp moved = mission->barrels[0].barrel;
    moved.SetPosition({point.x + 2 * kFixedOne, point.y, point.z});
    sRunner->RunFrames(3);
    EXPECT_TRUE(mission->barrels[0].barrel.IsValid()) << "2 units off: still held";
    moved.SetPosition({point.x + 4 * kFixedOne, point.y, point.z});
    sRunner->RunFrames(3);
    EXPECT_FALSE(mission->barrels[0].barrel.IsValid()) << "4 units off: the world's";
    moved.Reset();

    static_cast<cDynamicProp*>(mission->barrels[1].barrel.GetEntity())->Kill();
    sRunner->RunFrames(3);
    EXPECT_FALSE(mission->barrels[1].barrel.IsValid()) << "destroyed: let go";
    EXPECT_TRUE(mission->barrels[2].barrel.IsValid());
    EndByHand();
}


// A player dead when the midtro hands on: the hook sends the mission down
// its fail path and the rest of the hand-on is skipped (no objective, no
// blips on the cars); a state entered with him dead runs nothing of its
// own either. Both report (0, 0, 0) once.
TEST_F(HesA02Test, ADeadPlayerAtTheHookSkipsTheRestOfTheState) {
    struct sCase {
        const char* what;
        void (*enter)(cHES_A02&);
        std::string_view skipped;
    };
    const sCase cases[] = {
        {"the midtro's hand-on", [](cHES_A02& m) { m.DestroyOrigStaticCar(); }, "cHES_A02::SetStateWaitBeforeExploding"},
        {"the door gang's set-up", [](cHES_A02& m) { m.SetState(MVK_SCRIPT_FN(cHES_A02::SetStateKillOrigGangPeds)); },
         "cHES_A02::KillOrigGangPeds"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHES_A02* mission = LaunchTo("cHES_A02::PrepareCarPark");
        ASSERT_NE(mission, nullptr);
        Hold(*mission);
        ClearAllObjectives();
        // Dead without the watchers hearing it.
        PlayerTable().Get(0)->SetHealth(0);
        ASSERT_FALSE(Player().IsAlive());
        c.enter(*mission);
        EXPECT_EQ(StateEntries(*mission, "cHES_A02::CleanUpForFailed"), 1u);
        EXPECT_EQ(StateEntries(*mission, c.skipped), 0u);
        EXPECT_FALSE(IsObjectiveShown(1335));
        EXPECT_FALSE(IsObjectiveShown(1336));
        for (const Marker& blip : mission->staticCarBlips) EXPECT_FALSE(blip.IsValid());
        for (const hesa02::cGangPed& member : mission->gangPeds) EXPECT_FALSE(member.ped.IsValid());
        sRunner->RunFrames(20);
        EXPECT_EQ(StateEntries(*mission, "cHES_A02::CleanUpForFailed"), 1u) << "down the path once";
        EXPECT_EQ(AwaitReport(60), (sKitReport{false, 0, 0}));
        EndByHand();
    }
}


// The door gang: over only past 4 kills, then the door shuts and is let go
// and the locations come 45 frames later. The gas station may come first:
// each location's wave is over past 6 kills (all 7 of its quota), the
// first sends the player to the other (1347), the second to the jetty
// (1332, 1338).
TEST_F(HesA02Test, TheDoorGangThenTheGasStationBeforeTheRudovoVevo) {
    cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    Hold(*mission);
    Player().SetPosition(kFightSpot);
    sRunner->RunFrames(5);
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::SetStateKillOrigGangPeds));
    ASSERT_TRUE(mission->door.IsValid());
    EXPECT_EQ(mission->spawned, 3);
    mission->kills = hesa02::kCarParkKills;
    Hold(*mission);
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::KillOrigGangPeds));
    EXPECT_TRUE(mission->door.IsValid()) << "4 kills: the wave goes on";
    mission->kills = hesa02::kCarParkKills + 1;
    Hold(*mission);
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::KillOrigGangPeds));
    EXPECT_FALSE(mission->door.IsValid()) << "shut and let go";
    sRunner->RunFrames(44);
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::BlipLocations"), 0u);
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(*mission, "cHES_A02::BlipLocations"), 1u);

    const auto fightOut = [&](std::string_view over) {
        for (int32_t i = 0; i < 120 && StateEntries(*mission, over) == 0; ++i) {
            KillGang();
            sRunner->RunFrames(5);
        }
        return StateEntries(*mission, over) == 1u;
    };
    Player().SetPosition(hesa02::kGasStationPoint);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_A02::KillGasStationGang", 30));
    EXPECT_TRUE(mission->gasStationPickup.IsValid());
    Player().SetPosition(kFightSpot);
    ASSERT_TRUE(fightOut("cHES_A02::GetToRudovoVevo"));
    EXPECT_EQ(mission->kills, hesa02::kLocationQuota);
    EXPECT_EQ(mission->spawned, hesa02::kLocationQuota);
    EXPECT_TRUE(IsObjectiveShown(1347));
    EXPECT_TRUE(mission->locationBlips[cHES_A02::kLocationBlipRudovoVevo].IsValid());
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::PlayerReachedRudovoVevo"), 0u);

    Player().SetPosition(hesa02::kRudovoVevoPoint);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_A02::KillRudovoVevoGang", 30));
    Player().SetPosition(kFightSpot);
    ASSERT_TRUE(fightOut("cHES_A02::GetToFinalArea"));
    EXPECT_EQ(mission->kills, hesa02::kLocationQuota);
    EXPECT_TRUE(IsObjectiveShown(1338));
    EXPECT_TRUE(mission->locationBlips[cHES_A02::kLocationBlipFinalArea].IsValid());
    EXPECT_EQ(mission->rudovoVevoGangDead, 1);
    EXPECT_EQ(mission->gasStationGangDead, 1);
    EndByHand();
}

// The get-away: only the boat leads on (an entry with the player not in
// it re-arms the wait); 60 units out the pass comes 45 frames after the clean-up, once.
TEST_F(HesA02Test, OnlyTheBoatLeadsOnAndThePassComesFortyFiveFramesLater) {
    cHES_A02* mission = LaunchTo("cHES_A02::GetCloseToCarPark", false);
    ASSERT_NE(mission, nullptr);
    Player().SetPosition(kQuay);
    mission->SetState(MVK_SCRIPT_FN(cHES_A02::PlayerAtFinalArea));
    sRunner->RunFrames(2);
    ASSERT_TRUE(mission->boat.IsValid());
    EXPECT_TRUE(mission->boatBlip.IsValid());
    EXPECT_TRUE(IsObjectiveShown(1339));
    // An entry heard while he is not in the boat.
    mission->CheckPlayerInBoat();
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::GetToBoat"), 2u) << "the wait armed again";
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::PlayerInBoat"), 0u);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(mission->boat.GetEntity()));
    sRunner->RunFrames(2);
    ASSERT_EQ(StateEntries(*mission, "cHES_A02::GetAway"), 1u);
    EXPECT_FALSE(mission->boatBlip.IsValid());
    EXPECT_TRUE(mission->getAwayBlip.IsValid());
    for (const hesa02::cChaseCar& car : mission->chaseCars) EXPECT_EQ(car.copCar.createEnabled[0], 0);
    mission->boat.SetPosition(kOpenWater);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_A02::WaitBeforePassed", 10));
    EXPECT_FALSE(mission->getAwayBlip.IsValid());
    sRunner->RunFrames(44);
    ASSERT_EQ(Mission(), mission);
    EXPECT_EQ(StateEntries(*mission, "cHES_A02::Passed"), 0u);
    EXPECT_EQ(AwaitReport(5), (sKitReport{true, 0, 0}));
    EndByHand();
}

}  // namespace
