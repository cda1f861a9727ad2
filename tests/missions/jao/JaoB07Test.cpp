// JAO_B07 through the mission director on the sample city: the pass from
// the intro through the search of the shops, the door, the mid-mission
// scene and the chase to Rocco's death; the choice of Rocco's shop by the
// first visit; the visit's two tests; the door's test; a car the scene
// finds unusable; the chase's fail rows, the flight on foot and the goons;
// the runs the mission kit derives from the pass in their own shards. One
// game serves the program (or its shard).

#include "missions/jao/JaoB07.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/Pool.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob07::At;
using jaob07::cJAO_B07;

constexpr uint32_t kSeed = 281;
constexpr int32_t kNeutralFrames = 30;
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
// Where each shop's entrance is in view: the street before it.
constexpr sFixedVector kShop1View = jaob07::kShopEntrances[0];
constexpr sFixedVector kShop2View = jaob07::kShop2.doorMarker;
constexpr sFixedVector kShop3View = jaob07::kShop3.doorMarker;
// Route B's start, 28 units from Rocco's spawn at shop 3.
constexpr sFixedVector kAwayFromShop3 = At(-1785.0, 1195.0);
// Far from every shop: no entrance in view.
constexpr sFixedVector kNoShopInView = At(-1650.0, 900.0);

std::unique_ptr<cHeadlessScriptRunner> gRunner;

cJAO_B07* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob07::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B07*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep AwaitObjective(uint16_t text) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = 30};
}

bool ObjectiveIs(uint16_t text) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* wanted = ScriptTextById(text);
    if (shown == nullptr || wanted == nullptr) return false;
    while (*shown != 0 && *shown == *wanted) {
        ++shown;
        ++wanted;
    }
    return *shown == *wanted;
}

// What a run saw, read where it asks.
struct sSeen {
    std::vector<int32_t> objectives;
    std::vector<bool> gpsRouted;
    int32_t roccoShop = 0;
    bool carStopped = false;
    int32_t visits = -1;
    int32_t midtros = -1;
    uint8_t footEscape = 0;
    int32_t chaseFrame = -1;
    std::array<int32_t, 2> exitFrames{-1, -1};
    std::array<bool, 2> doorAtExit{};
    std::array<bool, 2> proofsAtExit{};
    std::array<bool, 2> proofsAfterExit{true, true};
    bool doorGone = false;
    sFixedVector roccoSpot{};
    std::vector<int32_t> visitFrames;
    bool goonLetGo = false;
    bool dark = true;
    int32_t midtrosGettingIn = -1;
    bool cashAtRocco = false;
    int32_t goonsLeft = -1;
    bool attacking = false;
};
sSeen gSeen;

// --- what the runs do to the mission's world ------------------------------------------

bool NoteObjective() {
    for (const uint16_t text : {jaob07::kFindText, jaob07::kFindMoreText, jaob07::kFindLastText}) {
        if (ObjectiveIs(text)) {
            gSeen.objectives.push_back(text);
            const sFixedVector target = GetGpsTarget();
            gSeen.gpsRouted.push_back(target.x != 0 || target.y != 0);
            return true;
        }
    }
    gSeen.objectives.push_back(0);
    gSeen.gpsRouted.push_back(false);
    return true;
}
bool NoteRoccoShop() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.roccoShop = mission->roccoAtShop2 != 0 ? 2 : (mission->roccoAtShop3 != 0 ? 3 : 0);
    return !(mission->roccoAtShop2 != 0 && mission->roccoAtShop3 != 0);
}
bool NoteVisits() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.visits = mission->shopsVisited;
    gSeen.midtros = static_cast<int32_t>(StateEntries(*mission, "cJAO_B07::SetupMidtro"));
    return true;
}
// The player's car in the street before shop 2, facing its entrance.
bool DriveUpToShop2() {
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid()) return false;
    car.SetPosition(At(-1530.0, 1184.0), 0, 1);
    car.SetHeading(jaob07::kShop2.facing);
    return true;
}
// Rocco seated in his car while the scene still plays, as its run for the
// car would leave him.
bool SeatRocco() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.IsLive()) return false;
    const Ped& rocco = mission->rocco.ped();
    if (rocco.GetVehicle().Equals(mission->rocco.car)) return true;
    // His walk to the door holds the seat for him until it is dropped.
    rocco.AbortTasks();
    return rocco.WarpIntoVehicle(mission->rocco.car, 0, 0);
}
// The car far out of Rocco's reach once his scene has sent him for it.
bool MoveCarFar() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.car.IsValid()) return false;
    const sFixedVector spot = mission->rocco.carPosition;
    return mission->rocco.car.SetPosition({spot.x - 60 * kFixedOne, spot.y, spot.z}, 0, 1);
}
// The frames from the visit's first test to its second, read as the shop
// becomes visited.
template <int32_t kShop>
bool TimeVisit() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    const std::string entering = "cJAO_B07::EnteringShopArea" + std::to_string(kShop);
    const uint32_t before = StateEntries(*mission, entering);
    const int32_t from = Frame();
    for (int32_t frame = 0; frame < 90 && StateEntries(*mission, entering) == before; ++frame) gRunner->RunFrames(1);
    gSeen.visitFrames.push_back(Frame() - from);
    return true;
}
bool NoteCarStopped() {
    const Vehicle car = Player().GetVehicle();
    gSeen.carStopped = car.IsValid() && car.GetSpeed() == 0;
    return car.IsValid();
}
// At shop 3's door facing in, on his way into Rocco's car.
bool StandAtDoorGettingIn() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.car.IsValid()) return false;
    Player().SetPosition(jaob07::kShop3.doorTrigger, 1);
    Player().SetHeading(jaob07::kShop3.facing);
    return Player().EnterVehicle(mission->rocco.car, 0, false, false, 0, 0) &&
           Player().HasTask(jaob07::kGetInTaskKind, true);
}
bool StopGettingIn() { return Player().AbortTasks(); }
bool NoteGettingIn() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.midtrosGettingIn = static_cast<int32_t>(StateEntries(*mission, "cJAO_B07::SetupMidtro"));
    return true;
}
template <int32_t kShop, int32_t kHeading>
bool StandAtDoor() {
    if (Player().GetVehicle().IsValid()) return false;
    Player().SetPosition(kShop == 2 ? jaob07::kShop2.doorTrigger : jaob07::kShop3.doorTrigger, 1);
    Player().SetHeading(kHeading);
    return true;
}
bool KillRocco() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.IsLive()) return false;
    gSeen.roccoSpot = mission->rocco.ped().GetPosition();
    return mission->rocco.ped().SetHealth(0);
}
// The car pushed out of its parking circle before the scene tests it.
bool PushCarAway() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.car.IsValid()) return false;
    const sFixedVector spot = mission->rocco.carPosition;
    return mission->rocco.car.SetPosition({spot.x + 14 * kFixedOne, spot.y, spot.z}, 0, 1);
}
bool NoteFootEscape() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.footEscape = mission->footEscape;
    return true;
}
// Rocco near the end of his route on foot: the last waypoint next.
bool SendRoccoToRouteEnd() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.IsLive() || !mission->rocco.escapePath.ped.IsValid()) return false;
    jaob07::cRoccoEscapePath& path = mission->rocco.escapePath;
    path.currentWaypoint = path.lastWaypoint;
    const sFixedVector end = path.Waypoint(path.lastWaypoint);
    mission->rocco.ped().SetPosition({end.x + 4 * kFixedOne, end.y, end.z}, 1);
    path.SetState(MVK_SCRIPT_FN(jaob07::cRoccoEscapePath::Start));
    return true;
}
bool NoteAttacking() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.attacking = StateEntries(mission->rocco.superAI, "cSuperAIPed::Attack") > 0;
    return true;
}
// The player 200 units from Rocco, out of his range.
bool LeaveRoccoBehind() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->rocco.IsLive()) return false;
    const sFixedVector at = mission->rocco.ped().GetPosition();
    Player().SetPosition({at.x, at.y - 200 * kFixedOne, 0}, 1);
    return true;
}
// The goons from the chase's start until both have stepped out and
// reached their walk-out points (or 120 frames).
bool WatchGoons() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.chaseFrame = Frame();
    std::array<jaob07::cShopGoon*, 2> goons{&mission->goon1, &mission->goon2};
    for (int32_t frame = 0; frame < 120; ++frame) {
        for (size_t i = 0; i < goons.size(); ++i) {
            jaob07::cShopGoon& goon = *goons[i];
            if (gSeen.exitFrames[i] < 0 && StateEntries(goon, "cShopGoon::ExitShop") > 0) {
                gSeen.exitFrames[i] = Frame() - gSeen.chaseFrame;
                gSeen.doorAtExit[i] = goon.door.IsValid();
                gSeen.proofsAtExit[i] = goon.combat.ped.IsValid() && goon.combat.ped.GetFirstProof();
            }
            if (StateEntries(goon, "cShopGoon::AttackPlayer") > 0 && goon.combat.ped.IsValid()) {
                gSeen.proofsAfterExit[i] = goon.combat.ped.GetFirstProof();
            }
        }
        if (StateEntries(*goons[0], "cShopGoon::AttackPlayer") > 0 &&
            StateEntries(*goons[1], "cShopGoon::AttackPlayer") > 0) {
            gSeen.doorGone = !mission->goon1.door.IsValid();
            return true;
        }
        gRunner->RunFrames(1);
    }
    return true;
}
bool NoteScreen() {
    gSeen.dark = IsFadedOut(GetPlayer(0), true, false) || IsFadedOut(GetPlayer(0), false, true);
    return true;
}
bool FarFromGoons() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->goon1.combat.ped.IsValid()) return false;
    const sFixedVector at = mission->goon1.combat.ped.GetPosition();
    Player().SetPosition({at.x, at.y - 70 * kFixedOne, 0}, 1);
    return true;
}
bool NoteGoonsLeft() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.goonsLeft = (mission->goon1.combat.ped.IsValid() ? 1 : 0) + (mission->goon2.combat.ped.IsValid() ? 1 : 0);
    return true;
}
// Goon 1 as the world holds him, to be found again once the mission let
// him go.
const cEntity* gGoon = nullptr;
bool NoteGoon() {
    cJAO_B07* mission = Mission();
    if (mission == nullptr || !mission->goon1.IsLive()) return false;
    gGoon = mission->goon1.combat.ped.GetEntity();
    return true;
}
bool NoteGoonLetGo() {
    const cPool& pool = EntityPool(kPedPool);
    gSeen.goonLetGo = gGoon != nullptr && !pool.IsFree(gGoon) && !gGoon->IsScriptOwned();
    return true;
}

// The amount of a money pickup within the radius (across the ground) of the
// point; 0 for none.
int32_t MoneyNear(const sFixedVector& at, int32_t radius) {
    const cPool& pool = EntityPool(kPickupPool);
    for (uint32_t i = 0; i < pool.Capacity(); ++i) {
        void* element = pool.ElementAt(i);
        if (pool.IsFree(element)) continue;
        const auto* money = dynamic_cast<const cPickupMoney*>(static_cast<const cBasePickup*>(element));
        if (money == nullptr) continue;
        const int64_t dx = money->GetPosition().x - at.x;
        const int64_t dy = money->GetPosition().y - at.y;
        if (dx * dx + dy * dy <= static_cast<int64_t>(radius) * radius) return money->GetAmount();
    }
    return 0;
}

bool NoteCash() {
    gSeen.cashAtRocco = MoneyNear(gSeen.roccoSpot, 2 * kFixedOne) == jaob07::kRoccoCash;
    return true;
}

// --- the steps ---------------------------------------------------------------------------

enum class eStage : uint8_t { kSearch, kFirstVisit, kFound, kDoor, kChase, kWhole };

struct sOrder {
    sFixedVector first;
    std::string_view firstEntering;
    sFixedVector rocco;
    int32_t heading;
};
// Shop 2 first: Rocco at shop 3; shop 3 first: at shop 2.
constexpr sOrder kShop2First{kShop2View, "cJAO_B07::EnteringShopArea2", kShop3View, 90};
constexpr sOrder kShop3First{kShop3View, "cJAO_B07::EnteringShopArea3", kShop2View, 270};

std::vector<sKitStep> Steps(eStage stage, const sOrder& order = kShop2First) {
    std::vector<sKitStep> steps = {Await("cJAO_B07::CheckShopAreas", 1800)};
    const auto add = [&](std::initializer_list<sKitStep> more) { steps.insert(steps.end(), more); };
    if (stage == eStage::kSearch) return steps;
    add({TeleportTo(order.first), Await(order.firstEntering, 120), Await("cJAO_B07::CheckShopAreas", 30)});
    if (stage == eStage::kFirstVisit) return steps;
    add({TeleportTo(order.rocco), Await("cFoundRocco::IntroSetup", 120), Await("cJAO_B07::SetupEnterStore", 900)});
    if (stage == eStage::kFound) return steps;
    add({order.heading == 90 ? Act(StandAtDoor<3, 90>) : Act(StandAtDoor<2, 270>),
         Await("cJAO_B07::SetupMidtro", 30)});
    if (stage == eStage::kDoor) return steps;
    add({Await("cJAO_B07::SetupRoccoFlee", 1500)});
    if (stage == eStage::kChase) return steps;
    // Away from Rocco, so his cash is not the player's.
    add({TeleportTo(kAwayFromShop3), Frames(5), Act(KillRocco), Await("cJAO_B07::PausePassed", 30)});
    return steps;
}

std::vector<sKitStep> Then(eStage stage, std::initializer_list<sKitStep> more, const sOrder& order = kShop2First) {
    std::vector<sKitStep> steps = Steps(stage, order);
    steps.insert(steps.end(), more);
    return steps;
}

constexpr sKitReport kEscaped{false, 3, jaob07::kEscapedText};
constexpr sKitReport kDeathReport{false, 0, 0};

class JaoB07Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(gRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*gRunner);
        MissionDirector().SetMissionStatus(jaob07::kMissionId, 0);
        sMission = Mission1004(Steps(eStage::kWhole));
        sWarmUpFailures = warmUp.RunPass(sMission, &sTrace);
        sWarmUpCompleted = MissionDirector().IsComplete(jaob07::kMissionId);
    }
    static void TearDownTestSuite() { gRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        Neutral();
    }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*gRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Mission1004(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob07::kMissionId, sSteps, report);
        mission.endLimit = 1800;
        // Deaths and arrests inside the door walk and the mid-mission scene,
        // where the main process waits on its sub-processes alone.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0},
                                             cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*gRunner);
        return kit.Run(Mission1004(std::move(steps), report), {}, trace);
    }

    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
    static bool sWarmUpCompleted;
    static std::vector<std::string> sWarmUpFailures;
};

std::vector<sKitStep> JaoB07Test::sSteps;
sKitMission JaoB07Test::sMission;
cMissionKit::sPassTrace JaoB07Test::sTrace;
bool JaoB07Test::sWarmUpCompleted = false;
std::vector<std::string> JaoB07Test::sWarmUpFailures;

TEST_F(JaoB07Test, ThePassFindsRoccoAtShop3AfterShop2AndKillsHim) {
    // The warm-up's pass was the first: it marked the mission done, and
    // unlocked what the story unlocks after it, so its world is not the one
    // it was launched from. This one is played again and must leave the
    // world as it found it.
    EXPECT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    EXPECT_EQ(MissionRewardCash(jaob07::kMissionId), 0u) << "no reward";
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*gRunner).RunPass(Mission1004(Steps(eStage::kWhole)), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cJAO_B07::StartIntro", "cJAO_B07::EnteringShopArea2", "cJAO_B07::EnteringShopArea3",
                              "cJAO_B07::SetupMidtro", "cJAO_B07::SetupRoccoFlee",
                              "cJAO_B07::PausePassed"}) {
        EXPECT_EQ(count(state), 1) << state;
    }
    EXPECT_EQ(count("cJAO_B07::EnteringShopArea1"), 0);
    for (const char* scene : {jaob07::kIntroScene, jaob07::kFoundRocco2Scene, jaob07::kMidtro2Scene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    for (const char* scene : {jaob07::kFoundRocco1Scene, jaob07::kMidtro1Scene, jaob07::kMidtro2BScene}) {
        EXPECT_EQ(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The objectives of the search; the routes to the shops are only listed
// until the second visit.
TEST_F(JaoB07Test, TheSearchCountsVisitsWithItsObjectivesAndRoutesFromTheSecond) {
    const std::vector<std::string> failures = RunSteps(
        {Await("cJAO_B07::CheckShopAreas", 1800), AwaitObjective(jaob07::kFindText), Act(NoteObjective),
         TeleportTo(kShop1View), Await("cJAO_B07::EnteringShopArea1", 120), Await("cJAO_B07::CheckShopAreas", 30),
         AwaitObjective(jaob07::kFindMoreText), Act(NoteObjective), Act(NoteRoccoShop),
         // The shop of the two that is not Rocco's: the next visit.
         {.kind = eKitStep::kTeleport,
          .pointOf = [] { return Mission() != nullptr && Mission()->roccoAtShop2 != 0 ? kShop3View : kShop2View; }},
         {.kind = eKitStep::kAwaitState, .state = "cJAO_B07::CheckEncounter", .value = 2, .limit = 120},
         AwaitObjective(jaob07::kFindLastText), Act(NoteObjective), {.kind = eKitStep::kKill}, Frames(60)},
        kDeathReport);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.objectives, (std::vector<int32_t>{jaob07::kFindText, jaob07::kFindMoreText, jaob07::kFindLastText}));
    EXPECT_EQ(gSeen.gpsRouted, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(gSeen.roccoShop == 2 || gSeen.roccoShop == 3) << gSeen.roccoShop;
}

TEST_F(JaoB07Test, TheFirstVisitChoosesRoccosShop) {
    EXPECT_EQ(jaob07::ShopOfDraw(0), 3);
    EXPECT_EQ(jaob07::ShopOfDraw(49), 3);
    EXPECT_EQ(jaob07::ShopOfDraw(50), 2);
    EXPECT_EQ(jaob07::ShopOfDraw(100), 2);
    struct sRow {
        const char* what;
        const sOrder& order;
        int32_t shop;
    };
    for (const sRow& row : {sRow{"shop 2 first", kShop2First, 3}, sRow{"shop 3 first", kShop3First, 2}}) {
        SCOPED_TRACE(row.what);
        gSeen = {};
        Neutral();
        const std::vector<std::string> failures = RunSteps(
            Then(eStage::kFirstVisit, {Act(NoteRoccoShop), {.kind = eKitStep::kKill}, Frames(60)}, row.order),
            kDeathReport);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.roccoShop, row.shop);
    }
}

// Out of view at the second test, 45 frames on, the shop is no visit.
TEST_F(JaoB07Test, AShopLeftFromViewBeforeItsSecondTestIsNoVisit) {
    const std::vector<std::string> failures = RunSteps(
        {Await("cJAO_B07::CheckShopAreas", 1800), TeleportTo(kShop2View),
         Await("cJAO_B07::SetupEnteringShopArea2", 60), Frames(30), TeleportTo(kNoShopInView),
         Frames(40), Act(NoteVisits), {.kind = eKitStep::kKill}, Frames(60)},
        kDeathReport);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.visits, 0);
}

// A visit takes 45 frames between its tests, 25 at the shop known to be
// Rocco's.
TEST_F(JaoB07Test, AVisitTakes45FramesAnd25AtRoccosShop) {
    const std::vector<std::string> failures = RunSteps(
        {Await("cJAO_B07::CheckShopAreas", 1800), TeleportTo(kShop2View), Await("cJAO_B07::SetupEnteringShopArea2", 60),
         Act(TimeVisit<2>), Await("cJAO_B07::CheckShopAreas", 30), TeleportTo(kShop3View),
         Await("cJAO_B07::SetupEnteringShopArea3", 60), Act(TimeVisit<3>), {.kind = eKitStep::kKill}, Frames(60)},
        kDeathReport);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.visitFrames, (std::vector<int32_t>{jaob07::kVisitFrames, jaob07::kKnownShopFrames}));
}

// Arriving at Rocco's shop in a car: the car stops before the scene, and
// shop 2's scene is its own.
TEST_F(JaoB07Test, TheCarStopsAtRoccosShopBeforeTheScene) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kFirstVisit,
             {{.kind = eKitStep::kVehicleIn, .value = jaob07::kCarModel}, Act(DriveUpToShop2),
              {.kind = eKitStep::kVehicleSpeed, .value = 3}, Await("cFoundRocco::IntroSetup", 120), Frames(2),
              Act(NoteCarStopped), {.kind = eKitStep::kKill}, Frames(60)},
             kShop3First),
        kDeathReport, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.carStopped);
    EXPECT_NE(std::ranges::find(trace.scenes, jaob07::kFoundRocco1Scene), trace.scenes.end());
}

// At the door the player must face into the shop: 211 to 329 at shop 2,
// 31 to 149 at shop 3, and not be getting into a car; otherwise the test
// comes round again. The car
// test's heading windows are inclusive.
TEST_F(JaoB07Test, TheDoorTakesOnlyAPlayerFacingIntoTheShop) {
    struct sCase {
        int32_t heading;
        int32_t wanted;
        bool in;
    };
    for (const sCase c : {sCase{210, 270, false}, sCase{211, 270, true}, sCase{329, 270, true}, sCase{330, 270, false},
                          sCase{-90, 270, true}, sCase{30, 90, false}, sCase{31, 90, true}, sCase{149, 90, true},
                          sCase{150, 90, false}, sCase{450, 90, true}}) {
        EXPECT_EQ(jaob07::FacesWithin(c.heading, c.wanted), c.in) << c.heading << " for " << c.wanted;
    }
    // The scenes' car test: the parked heading within its window.
    for (const sCase c : {sCase{84, 85, false}, sCase{85, 85, true}, sCase{105, 85, true}, sCase{106, 85, false},
                          sCase{334, 335, false}, sCase{335, 335, true}, sCase{355, 335, true}, sCase{-5, 335, true},
                          sCase{356, 335, false}}) {
        EXPECT_EQ(jaob07::HeadingInWindow(c.heading, c.wanted, c.wanted + 20), c.in) << c.heading;
    }
    const std::vector<std::string> failures =
        RunSteps(Then(eStage::kFound,
                      {Act(StandAtDoor<3, 270>), Frames(20), Act(NoteVisits),
                       Act(StandAtDoorGettingIn), Frames(2), Act(NoteGettingIn), Act(StopGettingIn),
                       Await("cJAO_B07::CheckHeading", 10), Act(StandAtDoor<3, 100>),
                       Await("cJAO_B07::SetupMidtro", 30), {.kind = eKitStep::kKill}, Frames(200)}),
                 kDeathReport);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.midtros, 0) << "facing out of the shop";
    EXPECT_EQ(gSeen.midtrosGettingIn, 0) << "on his way into a car";
}

// A car pushed out of its parking circle: the scene at shop 3 is the one on
// foot, and Rocco runs his route B.
TEST_F(JaoB07Test, AnUnusableCarSendsRoccoOffOnFootAndAttacksAtTheRoutesEnd) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kFound,
             {Act(PushCarAway), Act(StandAtDoor<3, 90>), Await("cJAO_B07::SetupRoccoFlee", 1500), Act(NoteFootEscape),
              Await("cRoccoEscapePath::Start", 30), Frames(10), Act(SendRoccoToRouteEnd),
              Await("cSuperAIPed::Attack", 120), Act(NoteAttacking), Act(KillRocco),
              Await("cJAO_B07::PausePassed", 30)}),
        {true, 0, 0}, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_NE(std::ranges::find(trace.scenes, jaob07::kMidtro2BScene), trace.scenes.end());
    EXPECT_EQ(std::ranges::find(trace.scenes, jaob07::kMidtro2Scene), trace.scenes.end());
    EXPECT_EQ(gSeen.footEscape, 1);
    EXPECT_TRUE(gSeen.attacking) << "Rocco from shop 3 turns his super-AI on the player";
}

// Rocco in his car when the chase starts: from shop 3 he drives for the
// fixed point, then wanders 35 frames on; from shop 2 he wanders at once.
TEST_F(JaoB07Test, RoccoInHisCarDrivesOff) {
    struct sRow {
        const char* what;
        const sOrder& order;
        uint32_t avoidedPost;
    };
    for (const sRow& row : {sRow{"from shop 3", kShop2First, 1}, sRow{"from shop 2", kShop3First, 0}}) {
        SCOPED_TRACE(row.what);
        Neutral();
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures = RunSteps(
            Then(eStage::kDoor,
                 {Await("cMidtro::IntroSetup", 120), Frames(70), Act(SeatRocco), Await("cJAO_B07::SetupRoccoFlee", 300),
                  Await("cRocco::RoccoFleeByCar", 10), Frames(40), Act(KillRocco), Await("cJAO_B07::PausePassed", 30)},
                 row.order),
            {true, 0, 0}, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(static_cast<uint32_t>(std::ranges::count(trace.states, "cRocco::RoccoAvoidedPost")), row.avoidedPost);
    }
}

// Not in his car 150 frames into the chase: Rocco runs his route.
TEST_F(JaoB07Test, RoccoNotInHisCarAfter150FramesRunsOnFoot) {
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kDoor, {Await("cMidtro::IntroSetup", 120), Frames(50), Act(MoveCarFar),
                             Await("cJAO_B07::SetupRoccoFlee", 300), Await("cRocco::RoccoFleeByFootBackup", 160),
                             Await("cRoccoEscapePath::Start", 5), Act(NoteFootEscape), TeleportTo(kAwayFromShop3),
                             Act(KillRocco), Await("cJAO_B07::PausePassed", 30)}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.footEscape, 0) << "the scene found his car usable";
}

TEST_F(JaoB07Test, EachFailRowOfTheChaseReportsRoccoGotAway) {
    struct sRow {
        const char* what;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    const std::vector<sRow> rows = {
        {"300 frames beyond 150",
         Then(eStage::kChase, {Frames(10), Act(LeaveRoccoBehind),
                               {.kind = eKitStep::kAwaitObjective, .value = jaob07::kFallingBehindText, .limit = 30},
                               Frames(330)}),
         kEscaped},
        {"a respray during the chase",
         Then(eStage::kChase, {Frames(10), {.kind = eKitStep::kFireWait, .state = "cPayAndSprayFail::SetupMissionFailed"},
                               Frames(30)}),
         kEscaped},
        {"the player dies in the chase", Then(eStage::kChase, {Frames(10), {.kind = eKitStep::kKill}, Frames(60)}),
         kDeathReport},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        const std::vector<std::string> failures = RunSteps(row.steps, row.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// The goons step out 45 to 60 frames into the chase, goon 1 opening the
// door; proof against everything while they walk out, not after; far from
// the player they run and go once off screen.
TEST_F(JaoB07Test, TheGoonsStepOutFightAndRunFromAFarPlayer) {
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kChase, {Act(NoteScreen), Act(WatchGoons), Act(FarFromGoons), Await("cShopGoon::FleePlayer", 30),
                              Await("cShopGoon::DeletePed", 240), Frames(5), Act(NoteGoonsLeft), Act(KillRocco),
                              Await("cJAO_B07::PausePassed", 30)}),
        {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "goon 1" : "goon 2");
        // Counted from the step after the chase's start, a frame on.
        EXPECT_GE(gSeen.exitFrames[i], jaob07::kGoonMinDelay - 1);
        EXPECT_LE(gSeen.exitFrames[i], jaob07::kGoonMaxDelay);
        EXPECT_TRUE(gSeen.proofsAtExit[i]);
        EXPECT_FALSE(gSeen.proofsAfterExit[i]);
    }
    EXPECT_TRUE(gSeen.doorAtExit[0]) << "goon 1 opens the door";
    EXPECT_FALSE(gSeen.doorAtExit[1]);
    EXPECT_TRUE(gSeen.doorGone) << "released at his walk-out point";
    EXPECT_LT(gSeen.goonsLeft, 2);
    EXPECT_FALSE(gSeen.dark) << "the chase is in view";
}

// Rocco's death drops his 500 where he fell; the pass follows 60 frames on
// and lets a goon still alive go.
TEST_F(JaoB07Test, RoccosDeathDropsHisCashAndPassesAfter60Frames) {
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kChase, {TeleportTo(kAwayFromShop3), Frames(5), Act(NoteGoon), Act(KillRocco),
                              Await("cJAO_B07::PausePassed", 30), Act(NoteCash), Frames(62), Act(NoteGoonLetGo)}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.cashAtRocco);
    EXPECT_TRUE(gSeen.goonLetGo) << "a live goon stays in the world, no longer the mission's";
}

class JaoB07RunsTest : public JaoB07Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoB07RunsTest, TheDerivedRunsEndCleanly) {
    ASSERT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*gRunner).RunEach(Mission1004(Steps(eStage::kWhole)), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB07RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
