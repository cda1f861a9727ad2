// HES_A03 through the mission kit on the sample city: the tail from the
// police station to the four meetings, each man killed after his scene, and
// both fleeing men killed for the pass; the refusal when the buy-in was not
// paid; the runs derived from both; and the mission's own turns (its five
// fail causes, the leader car's speeds, stops and respot, the gang
// members' walk, fight and flight, the street fight and the intro's fade).

#include "missions/hes/hesa03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TradeCommands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesa03::At;
using hesa03::cHES_A03;
using hesa03::cMissionGangMember;
using hesa03::cMissionLeaderCar;

constexpr uint32_t kSeed = 27;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
// After the reap: the restart offer made, the respawn done.
constexpr int32_t kAfterEndFrames = 300;
constexpr int32_t kRefusedKind = 5;
constexpr int32_t kRunChunks = 48;

// Far from the police station, the route and the meetings: where every run
// starts.
constexpr sFixedVector kLaunchSpot = At(-400, 1900);

// Where the player watches each meeting from: 25 units from the car's stop,
// on the side away from the man met (well outside his 15-unit ring and
// within 60 units of him).
constexpr std::array<sFixedVector, 4> kWatchSpots{{
    At(263.92, 1738.72),
    At(311.23, 1590.59),
    At(30.13, 1591.32),
    At(-89.82, 1547.01),
}};

cHES_A03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesa03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_A03*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The leader's car put on the stop of the meeting to come, the player
// watching from his spot: the car arrives there at once.
bool ArriveAtStop() {
    cHES_A03* mission = Mission();
    if (mission == nullptr || !mission->leaderCar.IsUp() || mission->meetingIndex < 1 || mission->meetingIndex > 4) {
        return false;
    }
    const auto meeting = static_cast<size_t>(mission->meetingIndex - 1);
    cMissionLeaderCar& car = mission->leaderCar;
    Player().SetPosition(kWatchSpots[meeting]);
    car.ClearCallbacks();
    car.routeIndex = hesa03::kStops[meeting];
    car.car.SetPosition(hesa03::kHeadmanRoute[static_cast<size_t>(car.routeIndex)].point, 0, 0);
    car.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
    return true;
}

bool KillPed(const Ped& ped) { return ped.IsValid() && ped.IsAlive() && ped.Kill(false); }

// The man of the meeting just shown, dead.
bool KillTarget() {
    cHES_A03* mission = Mission();
    cMissionGangMember* target = mission != nullptr ? mission->MeetingMember() : nullptr;
    return target != nullptr && KillPed(target->ped);
}

bool KillLeader() {
    cHES_A03* mission = Mission();
    return mission != nullptr && KillPed(mission->Leader().ped);
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A03::ReachPoliceStation", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = hesa03::kPoliceStation},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A03::FollowTheLeader", .limit = 900},
    };
    for (int32_t meeting = 1; meeting <= 3; ++meeting) {
        steps.push_back({.kind = eKitStep::kAct, .act = ArriveAtStop});
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_A03::KillGangMember", .value = meeting,
                         .limit = 900});
        steps.push_back({.kind = eKitStep::kAct, .act = KillTarget});
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_A03::FollowTheLeader", .value = meeting + 1,
                         .limit = 30});
    }
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAct, .act = ArriveAtStop},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A03::KillGangMember", .value = 4, .limit = 900},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillTarget},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillLeader},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A03::Passed", .limit = 120},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

class HesA03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass of each way, not judged, brings the world to where a player
        // who has reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Paid(), &sPaidTrace);
        warmUp.RunPass(Refused(), &sRefusedTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot, the buy-in paid.
    static void Neutral() {
        SetLaunchParam(0);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        Player().SetWantedLevel(0, false, false, false);
        Player().SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Paid() {
        static const std::vector<sKitStep> steps = PassSteps();
        sKitMission mission = StoryKitMission(hesa03::kMissionId, steps, {true, 0, 0});
        mission.endLimit = 2400;
        return mission;
    }
    static sKitMission Refused() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitObjective, .value = 1014, .limit = kLaunchFrames},
        };
        sKitMission mission;
        mission.missionId = hesa03::kMissionId;
        // The launch point's word for the goods that could not be paid.
        mission.launchParam = 2;
        mission.pass = steps;
        mission.passReport = {false, kRefusedKind, 0};
        mission.deathReport = sKitReport{false, kRefusedKind, 0};
        mission.arrestReport = sKitReport{false, kRefusedKind, 0};
        mission.endLimit = 2400;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    // Launched (unpaid with refused) and on to the state of the main
    // process or of one it owns; null when it did not get there. With
    // toStation the player goes to the police station once he may.
    static cHES_A03* LaunchTo(std::string_view state, bool toStation = true, bool refused = false) {
        SetLaunchParam(refused ? 2 : 0);
        sRunner->RequestMission(hesa03::kMissionId);
        bool sent = false;
        for (int32_t i = 0; i < kLaunchFrames * 2; ++i) {
            sRunner->RunFrames(1);
            cHES_A03* mission = Mission();
            if (mission == nullptr) continue;
            if (Entered(*mission, state) > 0) return mission;
            if (toStation && !sent && StateEntries(*mission, "cHES_A03::ReachPoliceStation") > 0) {
                Player().SetPosition(hesa03::kPoliceStation);
                sent = true;
            }
        }
        return nullptr;
    }
    // Entries of the state by the main process or any it owns.
    static uint32_t Entered(cHES_A03& mission, std::string_view state) {
        uint32_t count = StateEntries(mission, state) + StateEntries(mission.leaderCar, state) +
                         StateEntries(mission.intro, state) + StateEntries(mission.midtro, state) +
                         StateEntries(mission.buyInScene, state) + StateEntries(mission.incidentalEvent, state);
        for (const cMissionGangMember& member : mission.members) count += StateEntries(member, state);
        return count;
    }
    static bool RunUntil(cHES_A03& mission, std::string_view state, int32_t frames, uint32_t count = 1) {
        for (int32_t i = 0; i < frames && Entered(mission, state) < count; ++i) sRunner->RunFrames(1);
        return Entered(mission, state) >= count;
    }
    // On to the tail of meeting n (1 to 4): every earlier meeting's man
    // killed after his scene.
    static cHES_A03* LaunchToTail(int32_t meeting) {
        cHES_A03* mission = LaunchTo("cHES_A03::FollowTheLeader");
        if (mission == nullptr) return nullptr;
        for (int32_t m = 1; m < meeting; ++m) {
            if (!ArriveAtStop() || !RunUntil(*mission, "cHES_A03::KillGangMember", 900, static_cast<uint32_t>(m))) {
                return nullptr;
            }
            if (!KillTarget() || !RunUntil(*mission, "cHES_A03::FollowTheLeader", 30, static_cast<uint32_t>(m + 1))) {
                return nullptr;
            }
        }
        return mission;
    }
    // On to the kill of meeting n after its scene.
    static cHES_A03* LaunchToKill(int32_t meeting) {
        cHES_A03* mission = LaunchToTail(meeting);
        if (mission == nullptr || !ArriveAtStop()) return nullptr;
        return RunUntil(*mission, "cHES_A03::KillGangMember", 900, static_cast<uint32_t>(meeting)) ? mission : nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kAfterEndFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // A point the number of units south of the entity.
    static sFixedVector Beside(const Entity& entity, int32_t units) {
        const sFixedVector at = entity.GetPosition();
        return {at.x, at.y - units * kFixedOne, at.z};
    }

    // The leader's car held where it is: no more route, no arrival.
    static void HoldCar(cHES_A03& mission) {
        mission.leaderCar.ClearCallbacks();
        mission.leaderCar.car.BringToStop(false);
    }
    static void Hit(const Entity& entity) {
        sDamageInfo damage;
        damage.attacker = PlayerTable().Get(0);
        damage.amount = 5;
        entity.GetEntity()->OnDamaged(damage);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sPaidTrace;
    static cMissionKit::sPassTrace sRefusedTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesA03Test::sRunner;
cMissionKit::sPassTrace HesA03Test::sPaidTrace;
cMissionKit::sPassTrace HesA03Test::sRefusedTrace;

// The pass: one report (1, 0, 0), 60 frames after the second of the two
// last deaths; the intro and the five meeting scenes played; the gang's
// levels back to 100 after the world refresh.
TEST_F(HesA03Test, ThePassTailsTheLeaderToHisFourMeetingsAndKillsBothFleeingMen) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Paid(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    for (const char* state : {"cHES_A03::ReachedPoliceStation", "cHES_A03::ReachedHeadman", "cHES_A03::ShortWait",
                              "cMissionLeaderCar::FollowFleeRoute", "cMissionGangMember::CheckCarStatus",
                              "cMissionIncidentalEvent::StartIncidentalEvent"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* fail : {"cHES_A03::Failed", "cHES_A03::WaitBeforeLeaderSpottedPlayer",
                             "cHES_A03::WaitBeforeLeaderOutOfRange", "cHES_A03::WaitBeforeDidntKillGangMember"}) {
        EXPECT_EQ(std::ranges::find(trace.states, fail), trace.states.end()) << fail;
    }
    std::vector<std::string> scenes{hesa03::cIntro::kScene};
    for (const char* scene : hesa03::cMidtro::kScenes) scenes.emplace_back(scene);
    EXPECT_EQ(trace.scenes, scenes);
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Spawner().categoryPercents[hesa03::kGang].ped, 100);
    EXPECT_EQ(player->Spawner().categoryPercents[hesa03::kGang].vehicle, 100);
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered (Passed included), each scene tapped, held and with its file
// missing, and the mission's waits fired at random; the refusal's runs
// with them. Each ends with one report and the world given back.
class HesA03RunsTest : public HesA03Test, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HesA03RunsTest, TheDerivedRunsEndCleanly) {
    std::vector<std::string> failures;
    for (const bool paid : {true, false}) {
        const sKitMission mission = paid ? Paid() : Refused();
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, paid ? sPaidTrace : sRefusedTrace);
        std::vector<cMissionKit::sRun> runs;
        for (size_t i = 0; i < all.size(); ++i) {
            const size_t slot = paid ? i : i + kRunChunks / 2;
            if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(slot % kRunChunks) == GetParam()) {
                runs.push_back(all[i]);
            }
        }
        const std::vector<std::string> more = cMissionKit(*sRunner).RunEach(mission, runs);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesA03RunsTest, ::testing::Range(0, kRunChunks));

// The runs cover what the mission must survive: a death and an arrest
// after Passed's entry, and every scene each way.
TEST_F(HesA03Test, TheDerivedRunsCoverPassedAndEveryScene) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Paid(), sPaidTrace);
    const auto has = [&](cMissionKit::eRun kind, std::string_view subject) {
        return std::ranges::any_of(all, [&](const cMissionKit::sRun& run) {
            return run.kind == kind && run.subject == subject;
        });
    };
    EXPECT_TRUE(has(cMissionKit::eRun::kDeath, "cHES_A03::Passed"));
    EXPECT_TRUE(has(cMissionKit::eRun::kArrest, "cHES_A03::Passed"));
    for (const char* scene : hesa03::cMidtro::kScenes) {
        for (const auto kind : {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld,
                                cMissionKit::eRun::kSceneMissing}) {
            EXPECT_TRUE(has(kind, scene)) << scene;
        }
    }
    EXPECT_EQ(sRefusedTrace.scenes, std::vector<std::string>{hesa03::cBuyInFailCutscene::kScene});
}

// The five fail causes, each with its report: the leader killed (1347);
// the player within 8 units of him, his car hit or the next man hurt
// before his meeting (1348); 24 checks beyond 150 units or a respray
// (1349); 24 checks beyond 60 units of the man to kill, or the car at its
// next stop first (1350); the police station not reached (1351).
struct sFailCase {
    const char* what;
    int32_t meeting;  // the tail of it (or its kill, when negative)
    void (*act)(cHES_A03&);
    uint32_t text;
    int32_t notBefore;  // frames without a report after the act
};

class HesA03FailTest : public HesA03Test, public ::testing::WithParamInterface<sFailCase> {};

TEST_P(HesA03FailTest, TheCauseReportsItsText) {
    const sFailCase& c = GetParam();
    cHES_A03* mission = c.meeting > 0 ? LaunchToTail(c.meeting) : LaunchToKill(-c.meeting);
    ASSERT_NE(mission, nullptr);
    const size_t before = ReportCount();
    c.act(*mission);
    sRunner->RunFrames(c.notBefore);
    EXPECT_EQ(ReportCount(), before);
    EXPECT_EQ(AwaitReport(300), (sKitReport{false, 3, c.text}));
    EndByHand();
}

void HoldLeaderCar(cHES_A03& m) {
    m.leaderCar.ClearCallbacks();
    m.leaderCar.car.BringToStop(false);
}
sFixedVector South(const Entity& entity, int32_t units) {
    const sFixedVector at = entity.GetPosition();
    return {at.x, at.y - units * kFixedOne, at.z};
}
void HitEntity(const Entity& entity) {
    sDamageInfo damage;
    damage.attacker = PlayerTable().Get(0);
    damage.amount = 5;
    entity.GetEntity()->OnDamaged(damage);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, HesA03FailTest,
    ::testing::Values(
        sFailCase{"LeaderKilled", 1, [](cHES_A03&) { KillLeader(); }, 1347, 0},
        sFailCase{"WithinEightUnits", 1, [](cHES_A03& m) { Player().SetPosition(South(m.Leader().ped, 5)); }, 1348, 0},
        sFailCase{"CarHit", 1, [](cHES_A03& m) { HitEntity(m.leaderCar.car); }, 1348, 0},
        sFailCase{"NextManHurt", 2, [](cHES_A03& m) { HitEntity(m.members[2].ped); }, 1348, 0},
        sFailCase{"LeaderLost", 1,
                  [](cHES_A03& m) {
                      HoldLeaderCar(m);
                      // Well beyond the 150: the car, stopped, drives on
                      // again and may come some 60 units his way first.
                      Player().SetPosition(South(m.Leader().ped, 260));
                  },
                  1349, 220},
        sFailCase{"Respray", 1, [](cHES_A03&) { PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed); },
                  1349, 0},
        sFailCase{"TargetLeft", -1,
                  [](cHES_A03& m) {
                      HoldLeaderCar(m);
                      Player().SetPosition(South(m.members[1].ped, 100));
                  },
                  1350, 220},
        sFailCase{"CarAtNextStopFirst", -1,
                  [](cHES_A03& m) {
                      m.leaderCar.ClearCallbacks();
                      m.leaderCar.routeIndex = hesa03::kStops[1];
                      m.leaderCar.car.SetPosition(hesa03::kHeadmanRoute[hesa03::kStops[1]].point, 0, 0);
                      m.leaderCar.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
                  },
                  1350, 0}),
    [](const ::testing::TestParamInfo<sFailCase>& info) { return std::string(info.param.what); });

// The police station: the warning at 900 frames, the fail 210 frames
// later and its report after the 30-frame wait.
TEST_F(HesA03Test, ThePoliceStationNotReachedFails) {
    cHES_A03* mission = LaunchTo("cHES_A03::ReachPoliceStation", false);
    ASSERT_NE(mission, nullptr);
    const size_t before = ReportCount();
    sRunner->RunFrames(1105);
    EXPECT_EQ(ReportCount(), before);
    EXPECT_EQ(StateEntries(*mission, "cHES_A03::WaitBeforeReachPoliceStationFail"), 0u);
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1351}));
    EndByHand();
}

// After the warning the station still leads to its scene.
TEST_F(HesA03Test, TheStationReachedAfterTheWarningStillGoesOn) {
    cHES_A03* mission = LaunchTo("cHES_A03::ReachPoliceStation", false);
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(1000);
    Player().SetPosition(hesa03::kPoliceStation);
    EXPECT_TRUE(RunUntil(*mission, "cHES_A03::FollowTheLeader", 600));
    EXPECT_EQ(StateEntries(*mission, "cHES_A03::WaitBeforeReachPoliceStationFail"), 0u);
    EndByHand();
}

// The leader's car: 4 with the player on foot or beyond 100 units, 25
// otherwise; from the first point after a stop, 4 until the next kill;
// stuck, it is put on its target point behind a 15-frame fade, and past
// the last point nothing is put anywhere.
TEST_F(HesA03Test, TheLeadersCarKeepsItsSpeedsStopsAndRespot) {
    cHES_A03* mission = LaunchToTail(1);
    ASSERT_NE(mission, nullptr);
    cMissionLeaderCar& car = mission->leaderCar;
    HoldCar(*mission);
    car.routeIndex = 5;
    const auto speedWith = [&](bool inCar, int32_t units) {
        Player().SetPosition(Beside(car.car, units));
        if (inCar) {
            Vehicle own = creation::CreateVehicle(mission->models[3], 0, 1, 0);
            own.SetPosition(Beside(car.car, units), 0, 0);
            Player().WarpIntoVehicle(own, 0, 0);
            own.Reset();
        }
        car.ClearCallbacks();
        car.SetCarSpeedForHeadmanRoute();
        sRunner->RunFrames(6);
        const int32_t speed = car.cruiseSpeed;
        if (inCar) Player().WarpOutOfVehicleTo(Beside(car.car, units), 1, 0);
        car.ClearCallbacks();
        return speed;
    };
    EXPECT_EQ(speedWith(false, 30), 4);
    EXPECT_EQ(speedWith(true, 30), 25);
    EXPECT_EQ(speedWith(true, 120), 4);
    car.slow = 1;
    car.cruiseSpeed = 4;
    EXPECT_EQ(speedWith(true, 30), 4);
    car.slow = 0;

    // Stuck: faded out over 15 frames, moved onto point 5, faded in, and
    // point 5 counted as reached.
    Player().SetPosition(Beside(car.car, 30));
    car.car.SetPosition(At(-200, 1700), 0, 0);
    car.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::RouteCarStuck));
    sRunner->RunFrames(8);
    EXPECT_GT(std::abs(car.car.GetPosition().x - hesa03::kHeadmanRoute[5].point.x), 10 * kFixedOne);
    sRunner->RunFrames(9);
    const sFixedVector at = car.car.GetPosition();
    EXPECT_LT(std::abs(at.x - hesa03::kHeadmanRoute[5].point.x), kFixedOne);
    EXPECT_LT(std::abs(at.y - hesa03::kHeadmanRoute[5].point.y), kFixedOne);
    sRunner->RunFrames(17);
    EXPECT_EQ(car.routeIndex, 6);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));

    // Past the last point: nothing moves and nothing fades.
    HoldCar(*mission);
    car.routeIndex = hesa03::kRouteCount;
    const sFixedVector still = car.car.GetPosition();
    car.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::RouteCarStuck));
    sRunner->RunFrames(20);
    EXPECT_LT(std::abs(car.car.GetPosition().x - still.x), 3 * kFixedOne);
    EXPECT_LT(std::abs(car.car.GetPosition().y - still.y), 3 * kFixedOne);
    EXPECT_EQ(car.routeIndex, hesa03::kRouteCount);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EndByHand();

    // The slow leg after the first meeting: 4 at point 16 until the kill.
    mission = LaunchToKill(1);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->leaderCar.slow, 1);
    mission->leaderCar.ClearCallbacks();
    mission->leaderCar.routeIndex = hesa03::kSlowLegs[0];
    mission->leaderCar.car.SetPosition(hesa03::kHeadmanRoute[hesa03::kSlowLegs[0]].point, 0, 0);
    mission->leaderCar.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
    EXPECT_EQ(mission->leaderCar.cruiseSpeed, 4);
    EXPECT_EQ(mission->leaderCar.routeIndex, hesa03::kSlowLegs[0] + 1);
    ASSERT_TRUE(KillTarget());
    sRunner->RunFrames(2);
    // The crawl is over: on the way to the next meeting the speed is the
    // following player's again.
    EXPECT_EQ(mission->leaderCar.slow, 0);
    EXPECT_EQ(mission->meetingIndex, 2);
    EndByHand();
}

// The members: a walk point already reached is skipped; member 1's
// bodyguards run when the fight starts, member 2's attack; the player
// walking into a meeting's ring starts the fight.
TEST_F(HesA03Test, TheMembersSkipReachedPointsAndTheirGuardsFleeOrAttack) {
    cHES_A03* mission = LaunchToTail(1);
    ASSERT_NE(mission, nullptr);
    cMissionGangMember& spare = mission->members[4];
    spare.CreateGangMember(4);
    spare.car.Assign(mission->leaderCar.car);
    spare.routeStep = 0;
    spare.ped.SetPosition(hesa03::kWalkToCar[0], 1);
    spare.SetState(MVK_SCRIPT_FN(cMissionGangMember::DoGetIntoCarRoute));
    EXPECT_EQ(spare.routeStep, 1);
    EXPECT_EQ(StateEntries(spare, "cMissionGangMember::EnterVehicle"), 0u);
    spare.ped.SetPosition(hesa03::kWalkToCar[1], 1);
    spare.SetState(MVK_SCRIPT_FN(cMissionGangMember::DoGetIntoCarRoute));
    EXPECT_EQ(StateEntries(spare, "cMissionGangMember::EnterVehicle"), 1u);
    spare.CleanupGangMember();
    EndByHand();

    for (const int32_t meeting : {1, 2}) {
        SCOPED_TRACE(meeting);
        mission = LaunchToKill(meeting);
        ASSERT_NE(mission, nullptr);
        cMissionGangMember& member = mission->members[static_cast<size_t>(meeting)];
        HoldCar(*mission);
        member.SetState(MVK_SCRIPT_FN(cMissionGangMember::WaitForPlayerToAttack));
        Player().SetPosition(Beside(member.ped, 10));
        sRunner->RunFrames(3);
        EXPECT_EQ(StateEntries(member, "cMissionGangMember::Fight"), 1u);
        const char* guardState = meeting == 1 ? "cSuperAIPed::Flee" : "cSuperAIPed::Attack";
        EXPECT_GE(StateEntries(member.firstGuard, guardState), 1u);
        EXPECT_GE(StateEntries(member.secondGuard, guardState), 1u);
        EndByHand();
    }
}

// The last meeting: the man gets into the leader's car and both flee; the
// player getting into that car, or the burning car slowing below 2.0,
// makes both get out and fight (the leader runs, the man attacks); the
// first of the two deaths changes nothing, the second passes 60 frames on.
TEST_F(HesA03Test, TheFleeingMenLeaveTheirCarAndTheSecondDeathPasses) {
    for (const bool fire : {false, true}) {
        SCOPED_TRACE(fire ? "the burning car" : "the player in the car");
        cHES_A03* mission = LaunchToKill(4);
        ASSERT_NE(mission, nullptr);
        cMissionGangMember& leader = mission->Leader();
        cMissionGangMember& last = mission->members[hesa03::kLastMember];
        ASSERT_TRUE(leader.ped.GetVehicle().Equals(mission->leaderCar.car));
        ASSERT_TRUE(last.ped.GetVehicle().Equals(mission->leaderCar.car));
        mission->leaderCar.ClearCallbacks();
        mission->leaderCar.car.BringToStop(false);
        if (fire) {
            for (cMissionGangMember* m : {&leader, &last}) m->SetStateToWaitUntilCarIsSlowEnough();
        } else {
            // Into the man's seat, he pulled out beside it, as the game's
            // jacking does: the leader at the wheel sees the player get in.
            const Vehicle& car = mission->leaderCar.car;
            ASSERT_TRUE(last.ped.WarpOutOfVehicleTo(Beside(car, 4), 1, 0));
            last.ExitedCar();
            ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity(), 1));
        }
        for (int32_t i = 0; i < 300 && (StateEntries(leader, "cMissionGangMember::Fight") == 0 ||
                                        StateEntries(last, "cMissionGangMember::Fight") == 0);
             ++i) {
            sRunner->RunFrames(1);
        }
        EXPECT_EQ(StateEntries(leader, "cMissionGangMember::ExitCar"), 1u);
        EXPECT_EQ(StateEntries(last, "cMissionGangMember::ExitCar"), fire ? 1u : 0u);
        EXPECT_EQ(StateEntries(leader, "cMissionGangMember::Fight"), 1u);
        EXPECT_EQ(StateEntries(last, "cMissionGangMember::Fight"), 1u);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kWatchSpots[3], 1, 0);
        Player().SetPosition(kWatchSpots[3]);
        const size_t before = ReportCount();
        ASSERT_TRUE(KillPed(last.ped));
        sRunner->RunFrames(2);
        EXPECT_EQ(StateEntries(*mission, "cHES_A03::ShortWait"), 0u);
        ASSERT_TRUE(KillPed(leader.ped));
        sRunner->RunFrames(58);
        EXPECT_EQ(ReportCount(), before);
        EXPECT_EQ(AwaitReport(10), (sKitReport{true, 0, 0}));
        EndByHand();
    }
}

// The street fight: a vehicle on its spot cancels it; the second fighter's
// death kills the driver; the driver's death leaves the fighter standing.
TEST_F(HesA03Test, TheStreetFightIsCancelledOrEndsByItsDeaths) {
    {
        cHES_A03* mission = LaunchTo("cHES_A03::StartIntro", false);
        ASSERT_NE(mission, nullptr);
        Vehicle parked = creation::CreateVehicle(mission->models[3], 0, 1, 0);
        parked.SetPosition(hesa03::kFightSpot, 0, 0);
        ASSERT_TRUE(RunUntil(*mission, "cMissionIncidentalEvent::StartIncidentalEvent", kLaunchFrames));
        EXPECT_FALSE(mission->incidentalEvent.car.IsValid());
        EXPECT_FALSE(mission->incidentalEvent.driver.IsValid());
        parked.Delete(0);
        EndByHand();
    }
    for (const bool fighterFirst : {true, false}) {
        SCOPED_TRACE(fighterFirst);
        cHES_A03* mission = LaunchTo("cMissionIncidentalEvent::StartIncidentalEvent", false);
        ASSERT_NE(mission, nullptr);
        hesa03::cMissionIncidentalEvent& fight = mission->incidentalEvent;
        ASSERT_TRUE(fight.car.IsValid());
        EXPECT_FALSE(fight.bystander.IsAlive());
        EXPECT_EQ(fight.driver.GetHealth(), hesa03::cMissionIncidentalEvent::kDriverHealth);
        ASSERT_TRUE(KillPed(fighterFirst ? fight.fighter : fight.driver));
        sRunner->RunFrames(3);
        if (fighterFirst) {
            EXPECT_FALSE(fight.driver.IsAlive());
        } else {
            EXPECT_TRUE(fight.fighter.IsAlive());
        }
        EndByHand();
    }
}

// The intro: unfaded the player faces 90 and the scene starts at once;
// begun again on a faded screen he faces -90 and the screen fades in
// over 15 frames first.
TEST_F(HesA03Test, TheIntroTurnsThePlayerByTheFade) {
    cHES_A03* mission = LaunchTo("cIntro::Begin", false);
    ASSERT_NE(mission, nullptr);
    const auto heading = [] { return (Player().GetHeading() % 360 + 360) % 360; };
    EXPECT_EQ(heading(), 90);
    EXPECT_GT(GetFadeLevel(GetPlayer(0)), hesa03::cIntro::kUnfadedLevel);
    mission->intro.ClearCallbacks();
    FadeOut(GetPlayer(0), 1, sCallbackHandle(), false, true);
    sRunner->RunFrames(3);
    ASSERT_LE(GetFadeLevel(GetPlayer(0)), hesa03::cIntro::kUnfadedLevel);
    mission->intro.SetState(MVK_SCRIPT_FN(hesa03::cIntro::Begin));
    EXPECT_EQ(heading(), 270);
    sRunner->RunFrames(5);
    EXPECT_TRUE(IsFading(GetPlayer(0), true, false));
    sRunner->RunFrames(15);
    EXPECT_GT(GetFadeLevel(GetPlayer(0)), hesa03::cIntro::kUnfadedLevel);
    EndByHand();
}

// Short of the buy-in: the refusal scene alone, the shortfall of 2 with
// none of the goods, (0, 5, 0) 150 frames after the objective or at once
// on the player's death or arrest; no restart is offered.
TEST_F(HesA03Test, TheRefusalShowsTheShortfallAndEnds) {
    TakeGoods(hesa03::kBuyInGoods, 99, false);
    EXPECT_EQ(cHES_A03::BuyInShortfall(), 2);
    for (const int32_t turn : {0, 1, 2}) {
        SCOPED_TRACE(turn);
        cHES_A03* mission = LaunchTo("cBuyInFailCutscene::Begin", false, true);
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(StateEntries(*mission, "cHES_A03::StartIntro"), 0u);
        ASSERT_TRUE(RunUntil(*mission, "cBuyInFailCutscene::End", kLaunchFrames));
        sRunner->RunFrames(16);
        const size_t before = ReportCount();
        if (turn == 1) PlayerTable().Get(0)->Kill();
        if (turn == 2) PlayerTable().Get(0)->Bust();
        if (turn == 0) {
            sRunner->RunFrames(145);
            EXPECT_EQ(ReportCount(), before);
        }
        EXPECT_EQ(AwaitReport(turn == 0 ? 10 : 2), (sKitReport{false, kRefusedKind, 0}));
        sRunner->RunFrames(60);
        EXPECT_FALSE(MissionRestarter().IsOffered());
        EndByHand();
    }
}

}  // namespace
