// HES_C01's second module on the sample world's river, its pieces on their
// own (no flow about them): the player's boat node by node down Vevar's
// route, its damage bar and its loss; the chase camera's law (a table) and
// its aim after each shot; the set pieces: the first group and its boats,
// the bridge and the second group each once inside its circle, a gunman's
// start by the player's y, his runs and shots, and the bridge's four cars.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "gui/hud/HudBar.h"
#include "missions/hes/hesc01bboat.h"
#include "missions/hes/hesc01bsetpieces.h"
#include "missions/hes/hesc01escape.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesc01::cPlayerBoat;
using hesc01::cPlayerBoatCam;
using hesc01::cSetPieceBridgeCops;
using hesc01::cSetPieceManager;
using hesc01::cSetPiecePed;
using hesc01::cVevarEscape;
using hesc01::sBoatCamPoints;

constexpr uint32_t kSeed = 239;
constexpr int32_t kRestFrames = 20;
constexpr int32_t kWaterZ = -30720;
// On the bank by the chase's start, far from every set piece's circle.
constexpr sFixedVector kRestSpot{-1799249 + 20 * kFixedOne, 2590187, 0};
constexpr sFixedVector kStartOnRiver{-1358315, 2118328, kWaterZ};

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

sFixedVector Units(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kFixedOne, at.y + dy * kFixedOne, at.z};
}

// A receiver that keeps the boat's node index at each report.
class cCheckpoints : public cScriptProcess<cCheckpoints, 10> {
public:
    explicit cCheckpoints(const cPlayerBoat& boat) : mBoat(boat) {}
    void Heard() { heard.push_back(mBoat.nodeIndex); }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cCheckpoints::Heard)); }
    std::vector<int32_t> heard;

private:
    const cPlayerBoat& mBoat;
};

bool LiveWaits(const cScriptProcessBase& process) { return !ScriptProbe().ListWaits(process).empty(); }

bool Alive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// --- the camera's law ---------------------------------------------------------------

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// 8 units behind and 38 above, looking 2 ahead; a boat pointing straight
// up or down gets the camera 8 units towards +y and the look 2 towards -y.
// Unsnapped, each point moves 122/4096 of its way a frame (rounded down),
// the aim offset 409/4096 while aiming and back towards 0 by 122/4096.
TEST(HesC01BBoatCamera, TheStepSnapsSmoothsAimsAndKeepsFixedOffsetsForAnUprightBoat) {
    constexpr sFixedVector kBoat{100000, -200000, -30720};
    constexpr sFixedVector kAim{4096, -8192, 0};
    struct sCase {
        const char* name;
        sBoatCamPoints from;
        sFixedVector forward;
        bool snap;
        bool aim;
        sBoatCamPoints expected;
    };
    const sCase cases[] = {
        {"snapped, heading +x", {}, {4096, 0, 0}, true, false,
         {{100000 + 8192, -200000, -30720}, {100000 - 32768, -200000, -30720 + 155648}, {}}},
        {"snapped and aiming, the offset taken at once", {}, {0, -4096, 0}, true, true,
         {{100000, -200000 - 8192, -30720}, {100000, -200000 + 32768, -30720 + 155648}, kAim}},
        {"a long tilted forward, flattened to 4096", {}, {2048, 2048, 3000}, true, false,
         {{100000 + 2 * 2896, -200000 + 2 * 2896, -30720}, {100000 - 8 * 2896, -200000 - 8 * 2896, 124928}, {}}},
        {"pointing straight up: the fixed offsets", {}, {0, 0, 4096}, true, false,
         {{100000, -200000 - 8192, -30720}, {100000, -200000 + 32768, 124928}, {}}},
        {"pointing straight down, smoothed from there", {{100000, -208192, -30720}, {100000, -167232, 124928}, {}},
         {0, 0, -4096}, false, false,
         {{100000, -208192, -30720}, {100000, -167232, 124928}, {}}},
        // (8192 * 122) >> 12 = 244; (-4096 * 122) >> 12 = -122.
        {"smoothed towards the targets", {{100000 + 8192 - 8192, -200000, -30720}, {100000 - 32768 + 4096, -200000, 124928}, {}},
         {4096, 0, 0}, false, false,
         {{100000 + 244, -200000, -30720}, {100000 - 32768 + 4096 - 122, -200000, 124928}, {}}},
        // (4096 * 409) >> 12 = 409; (-8192 * 409) >> 12 = -818.
        {"aiming: 409/4096 of the way", {{100000 + 8192, -200000, -30720}, {100000 - 32768, -200000, 124928}, {}},
         {4096, 0, 0}, false, true,
         {{100000 + 8192, -200000, -30720}, {100000 - 32768, -200000, 124928}, {409, -818, 0}}},
        // (-1000 * 122) >> 12 = -30 (rounded down), (1000 * 122) >> 12 = 29.
        {"settling back: 122/4096 towards 0, rounded down",
         {{100000 + 8192, -200000, -30720}, {100000 - 32768, -200000, 124928}, {1000, -1000, 0}}, {4096, 0, 0}, false,
         false, {{100000 + 8192, -200000, -30720}, {100000 - 32768, -200000, 124928}, {970, -971, 0}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sBoatCamPoints got = hesc01::StepBoatCamera(c.from, kBoat, c.forward, kAim, c.snap, c.aim);
        EXPECT_TRUE(Same(got.lookAt, c.expected.lookAt)) << got.lookAt.x << " " << got.lookAt.y << " " << got.lookAt.z;
        EXPECT_TRUE(Same(got.position, c.expected.position))
            << got.position.x << " " << got.position.y << " " << got.position.z;
        EXPECT_TRUE(Same(got.aimOffset, c.expected.aimOffset)) << got.aimOffset.x << " " << got.aimOffset.y;
    }
}

// --- the game -----------------------------------------------------------------------

class HesC01BRiverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Rest();
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Rest(); }

    static void Rest() { RestPlayerAt(*sRunner, kRestSpot, kRestFrames, true); }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }

    static bool AwaitModel(ModelRequest& model, int32_t index) {
        if (!model.Request(index)) return false;
        for (int32_t i = 0; i < 120 && !model.IsLoaded(); ++i) Run(1);
        return model.IsLoaded();
    }

    // The player's boat on the river at the chase's start with Vedezo at
    // the wheel, proofed so that only the script kills him.
    static bool MakeBoat(cPlayerBoat& boat, const ModelRequest& model) {
        boat.boat.Assign(creation::CreateVehicle(model, 0, 0, 0));
        if (!boat.boat.IsValid()) return false;
        boat.boat.SetPosition(kStartOnRiver, 0, 0);
        boat.boat.TurnToFacePoint(cVevarEscape::kRiver[0]);
        boat.boat.SetHealth(255);
        boat.vedezo.Assign(creation::CreatePedInVehicle(6, boat.boat, 0, 0, 4));
        if (!boat.vedezo.IsValid()) return false;
        boat.vedezo.SetProofs(true, true, true, true, true, true, true, true, true);
        return true;
    }

    static void Drop(Entity& entity) {
        if (entity.IsValid()) entity.Delete(0);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> HesC01BRiverTest::sRunner;

// --- the set pieces -----------------------------------------------------------------

// The first group waits for the models to be in, then stands on the bank
// with its two boats; 450 frames later, whether they ran or not, it is gone.
TEST_F(HesC01BRiverTest, TheFirstGroupComesWhenTheModelsAreInAndGoes450FramesLater) {
    Vehicle target;
    cSetPieceManager manager{target};
    // A load pending as the watch starts: a model the world has not loaded.
    ASSERT_TRUE(manager.boatModel.Request(43));
    ASSERT_TRUE(manager.bridgeCops.carModel.Request(18));
    const bool pending = !IsStreamingIdle();
    manager.SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR));
    int32_t staged = -1;
    ASSERT_TRUE(pending);
    EXPECT_EQ(manager.firstStage, 0) << "not while the models load";
    EXPECT_FALSE(manager.firstGroup[0].ped.IsValid());
    for (int32_t i = 0; i < 200 && staged < 0; ++i) {
        Run(1);
        if (manager.firstStage == 1) staged = Now();
    }
    ASSERT_GE(staged, 0);
    EXPECT_EQ(manager.removalFrame, staged + cSetPieceManager::kFirstGroupFrames) << "counted from the load";
    for (size_t i = 0; i < manager.firstGroup.size(); ++i) {
        const cSetPiecePed& gunman = manager.firstGroup[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(gunman.ped.IsValid());
        EXPECT_EQ(gunman.index, static_cast<int32_t>(i));
        EXPECT_EQ(gunman.mode, 0);
        EXPECT_EQ(gunman.triggerDistance, cSetPieceManager::kFirstTrigger);
        EXPECT_TRUE(gunman.marker.IsValid());
        EXPECT_EQ(StateEntries(gunman, "cSetPiecePed::IDLE"), 1u);
        EXPECT_TRUE(gunman.ped.HasWeapon(8));
    }
    for (size_t i = 0; i < manager.boats.size(); ++i) {
        ASSERT_TRUE(manager.boats[i].IsValid());
        const sFixedVector at = manager.boats[i].GetPosition();
        EXPECT_NEAR(at.x, cSetPieceManager::kMoorings[i].point.x, kFixedOne);
        EXPECT_NEAR(at.y, cSetPieceManager::kMoorings[i].point.y, kFixedOne);
    }
    // The player stays upstream: none of them ever ran.
    Run(manager.removalFrame - Now() - 2);
    EXPECT_EQ(manager.firstStage, 1);
    EXPECT_TRUE(manager.firstGroup[5].ped.IsValid());
    EXPECT_EQ(StateEntries(manager.firstGroup[0], "cSetPiecePed::RUN"), 0u);
    Run(3);
    EXPECT_EQ(manager.firstStage, 2);
    for (const cSetPiecePed& gunman : manager.firstGroup) {
        EXPECT_FALSE(gunman.ped.IsValid());
        EXPECT_FALSE(gunman.marker.IsValid());
        EXPECT_FALSE(LiveWaits(gunman));
    }
    for (const Vehicle& boat : manager.boats) EXPECT_FALSE(boat.IsValid());
    manager.Remove();
    manager.boatModel.Release();
}

// The bridge starts within 68 units of its point and the second group within
// 50 of its own: at once for a player already inside, on entry for one
// coming in, and each only once.
TEST_F(HesC01BRiverTest, TheBridgeAndTheSecondGroupStartOnceInsideTheirCircles) {
    struct sCase {
        const char* name;
        sFixedVector point;
        int32_t radiusUnits;
        bool bridge;
    };
    const sCase cases[] = {
        {"the bridge", cSetPieceManager::kBridgePoint, 68, true},
        {"the second group", cSetPieceManager::kSecondGroupPoint, 50, false},
    };
    Vehicle target;
    for (const sCase& c : cases) {
        for (const bool already : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(already);
            cSetPieceManager manager{target};
            manager.boatModel.Request(43);
            manager.bridgeCops.carModel.Request(18);
            // The first set piece is over: only the two circles are watched.
            manager.firstStage = 2;
            const auto started = [&] {
                return c.bridge ? StateEntries(manager.bridgeCops, "cSetPieceBridgeCops::SETPIECE")
                                : static_cast<uint32_t>(manager.secondGroup[0].ped.IsValid() ? 1 : 0);
            };
            const auto flag = [&] { return c.bridge ? manager.bridgeFlag : manager.secondGroupFlag; };
            // West of each point lies the bank.
            const sFixedVector inside = Units(c.point, -(c.radiusUnits - 2), 0);
            const sFixedVector outside = Units(c.point, -(c.radiusUnits + 3), 0);
            GetScriptPlayer(0).SetPosition(already ? inside : outside);
            Run(2);
            manager.SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR));
            if (already) {
                EXPECT_EQ(started(), 1u) << "at once";
            } else {
                Run(5);
                EXPECT_EQ(started(), 0u) << "outside";
                EXPECT_EQ(flag(), 0);
                GetScriptPlayer(0).SetPosition(inside);
                Run(3);
                EXPECT_EQ(started(), 1u) << "on entry";
            }
            EXPECT_EQ(flag(), 1);
            GetScriptPlayer(0).SetPosition(outside);
            Run(3);
            GetScriptPlayer(0).SetPosition(inside);
            Run(3);
            EXPECT_EQ(started(), 1u) << "once";
            if (!c.bridge) {
                for (size_t i = 0; i < manager.secondGroup.size(); ++i) {
                    const cSetPiecePed& gunman = manager.secondGroup[i];
                    ASSERT_TRUE(gunman.ped.IsValid()) << i;
                    EXPECT_EQ(gunman.index, 100 + static_cast<int32_t>(i));
                    EXPECT_EQ(gunman.mode, cSetPieceManager::kSecondGunmen[i].mode);
                    EXPECT_EQ(gunman.triggerDistance, cSetPieceManager::kSecondTrigger);
                    EXPECT_TRUE(gunman.ped.HasWeapon(13));
                }
                for (const DynamicProp& prop : manager.props) EXPECT_TRUE(prop.IsValid());
                const sFixedVector large = manager.props[0].GetPosition();
                EXPECT_NEAR(large.x, cSetPieceManager::kLargePropPoints[0].x, kFixedOne);
                EXPECT_NEAR(large.y, cSetPieceManager::kLargePropPoints[0].y, kFixedOne);
            }
            manager.Remove();
            manager.boatModel.Release();
            EXPECT_FALSE(manager.secondGroup[0].ped.IsValid());
            EXPECT_FALSE(manager.props[0].IsValid());
            EXPECT_FALSE(manager.bridgeCops.cars[0].IsValid());
            Rest();
        }
    }
}

// The bridge's four cars come at 0, 15, 75 and 90 frames, alternating the
// two routes, and go 150 frames after the last, the model let go.
TEST_F(HesC01BRiverTest, FourBridgeCarsIn90FramesRemoved150FramesAfterTheLast) {
    cSetPieceBridgeCops cops;
    ASSERT_TRUE(AwaitModel(cops.carModel, 18));
    const int32_t start = Now();
    cops.SetState(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE));
    std::vector<int32_t> launched(cSetPieceBridgeCops::kCars, -1);
    int32_t removed = -1;
    for (int32_t i = 0; i <= 260 && removed < 0; ++i) {
        for (size_t slot = 0; slot < launched.size(); ++slot) {
            if (launched[slot] < 0 && cops.cars[slot].IsValid()) {
                launched[slot] = Now() - start;
                EXPECT_TRUE(cops.drivers[slot].IsValid()) << slot;
                const sFixedVector& from = cSetPieceBridgeCops::kRoutes[slot % 2].from;
                EXPECT_NEAR(cops.cars[slot].GetPosition().x, from.x, 2 * kFixedOne) << slot;
                EXPECT_NEAR(cops.cars[slot].GetPosition().y, from.y, 2 * kFixedOne) << slot;
            }
        }
        if (launched[3] >= 0 && !cops.cars[0].IsValid()) removed = Now() - start;
        Run(1);
    }
    EXPECT_EQ(launched, (std::vector<int32_t>{0, 15, 75, 90}));
    EXPECT_EQ(removed, 240);
    for (size_t slot = 0; slot < launched.size(); ++slot) {
        EXPECT_FALSE(cops.cars[slot].IsValid());
        EXPECT_FALSE(cops.drivers[slot].IsValid());
    }
    EXPECT_EQ(cops.carModel.GetIndex(), 0) << "the model let go";
    EXPECT_FALSE(LiveWaits(cops));
}

// A gunman starts on the first frame the player's y is below his own plus
// his trigger distance, however far off in x; at his mark he shoots and,
// in mode 1, runs and shoots by turns until there. His death lets him go.
TEST_F(HesC01BRiverTest, AGunmanStartsByThePlayersYAloneThenRunsAndShoots) {
    constexpr int32_t kTrigger = cSetPieceManager::kFirstTrigger;
    const cSetPieceManager::sGunman& row = cSetPieceManager::kFirstGunmen[0];
    ModelRequest boatModel;
    ASSERT_TRUE(AwaitModel(boatModel, 44));
    cPlayerBoat boat;
    ASSERT_TRUE(MakeBoat(boat, boatModel));

    cSetPiecePed gunman;
    gunman.SpawnSetPiecePed(0, 0, row.position, row.runTarget, kTrigger, boat.boat);
    ASSERT_TRUE(gunman.ped.IsValid());
    ASSERT_EQ(StateEntries(gunman, "cSetPiecePed::IDLE"), 1u);
    EXPECT_EQ(gunman.runFlag, 0);
    const int32_t pedY = gunman.ped.GetPosition().y;
    // Far off in x throughout: only y counts.
    const int32_t farX = row.position.x + 300 * kFixedOne;
    GetScriptPlayer(0).SetPosition({farX, pedY + kTrigger + 8 * kFixedOne, 0});
    Run(5);
    EXPECT_EQ(StateEntries(gunman, "cSetPiecePed::RUN"), 0u);
    GetScriptPlayer(0).SetPosition({farX, pedY + kTrigger, 0});
    Run(3);
    ASSERT_EQ(GetScriptPlayer(0).GetPosition().y, pedY + kTrigger);
    EXPECT_EQ(StateEntries(gunman, "cSetPiecePed::RUN"), 0u) << "level with it: not below";
    GetScriptPlayer(0).SetPosition({farX, pedY + kTrigger - kFixedOne, 0});
    Run(2);
    EXPECT_EQ(StateEntries(gunman, "cSetPiecePed::RUN"), 1u) << "below it: runs";
    // Mode 0: only the mark ends the run.
    ASSERT_TRUE(AwaitStateEntries(*sRunner, gunman, "cSetPiecePed::SHOOT", 300));
    EXPECT_TRUE(gunman.runArea.IsPointInside(gunman.ped.GetPosition(), 3 * kFixedOne)) << "at his mark";
    Run(100);
    EXPECT_EQ(StateEntries(gunman, "cSetPiecePed::RUN"), 1u) << "mode 0 keeps shooting";
    // Death: marker cleared, ped let go to the world, nothing left armed.
    Ped body;
    body.Assign(gunman.ped);
    gunman.ped.SetHealth(0);
    Run(3);
    EXPECT_FALSE(gunman.ped.IsValid());
    EXPECT_FALSE(gunman.marker.IsValid());
    EXPECT_FALSE(LiveWaits(gunman));
    Drop(body);

    // Mode 1: 20-frame runs and 40 to 69 frames of shooting by turns.
    const cSetPieceManager::sGunman& second = cSetPieceManager::kSecondGunmen[0];
    cSetPiecePed runner;
    GetScriptPlayer(0).SetPosition({farX, second.position.y - kFixedOne, 0});
    runner.SpawnSetPiecePed(100, 1, second.position, second.runTarget, cSetPieceManager::kSecondTrigger, boat.boat);
    ASSERT_TRUE(runner.ped.IsValid());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, runner, "cSetPiecePed::RUN", 3));
    const int32_t ran = Now();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, runner, "cSetPiecePed::SHOOT", 30));
    EXPECT_NEAR(Now() - ran, cSetPiecePed::kRunFrames, 1);
    const int32_t shot = Now();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, runner, "cSetPiecePed::RUN", 90, 2));
    EXPECT_GE(Now() - shot, 40);
    EXPECT_LE(Now() - shot, 70);
    // At the mark he shoots on.
    runner.ped.SetPosition(second.runTarget, 1);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, runner, "cSetPiecePed::SHOOT", 30, 2));
    const uint32_t runs = StateEntries(runner, "cSetPiecePed::RUN");
    Run(100);
    EXPECT_EQ(StateEntries(runner, "cSetPiecePed::RUN"), runs) << "inside his mark: no more runs";
    runner.Remove();
    EXPECT_FALSE(runner.ped.IsValid());
    boat.ClearCallbacks();
    Drop(boat.vedezo);
    Drop(boat.boat);
}

// --- the player's boat --------------------------------------------------------------

// Node after node the flow hears each index once, in order, the last time 8,
// and the boat stops with nothing left armed. A boat already inside its
// next node's circle moves on at once and tells that node too.
TEST_F(HesC01BRiverTest, TheBoatReportsEveryNodeAndStopsPastTheLastWithIndex8) {
    ModelRequest boatModel;
    ASSERT_TRUE(AwaitModel(boatModel, 44));
    cPlayerBoat boat;
    ASSERT_TRUE(MakeBoat(boat, boatModel));
    cCheckpoints flow(boat);
    boat.checkpointHandle = flow.Handle();

    // Put inside node 2's circle: at once, before any frame.
    boat.nodeIndex = 2;
    boat.boat.SetPosition({cVevarEscape::kRiver[2].x, cVevarEscape::kRiver[2].y, kWaterZ}, 0, 0);
    boat.SetState(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST));
    EXPECT_EQ(flow.heard, (std::vector<int32_t>{3}));
    EXPECT_EQ(boat.nodeIndex, 3);
    EXPECT_EQ(StateEntries(boat, "cPlayerBoat::GOTODEST"), 2u);

    // From the start: each node reached by the boat entering its circle.
    flow.heard.clear();
    boat.boat.SetPosition(kStartOnRiver, 0, 0);
    boat.nodeIndex = 0;
    boat.SetState(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST));
    Run(3);
    EXPECT_TRUE(flow.heard.empty()) << "58 units short of node 0";
    for (int32_t guard = 0; guard < 12 && boat.nodeIndex <= 7; ++guard) {
        const sFixedVector& node = cVevarEscape::kRiver[static_cast<size_t>(boat.nodeIndex)];
        boat.boat.SetPosition({node.x, node.y, kWaterZ}, 0, 0);
        Run(3);
    }
    // Node 7 lies inside node 6's circle: 7 and 8 come together.
    EXPECT_EQ(flow.heard, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(boat.nodeIndex, 8);
    EXPECT_FALSE(LiveWaits(boat)) << "stopped";
    Run(10);
    EXPECT_EQ(flow.heard.size(), 8u) << "no more reports";
    boat.ClearCallbacks();
    Drop(boat.vedezo);
    Drop(boat.boat);
}

// The damage shows on the bar as 255 less the boat's health, each time; the
// boat's destruction kills Vedezo and the player, however far he is.
TEST_F(HesC01BRiverTest, TheBoatsDamageFillsTheBarAndItsLossKillsVedezoAndThePlayer) {
    ModelRequest boatModel;
    ASSERT_TRUE(AwaitModel(boatModel, 44));
    cPlayerBoat boat;
    ASSERT_TRUE(MakeBoat(boat, boatModel));
    ASSERT_TRUE(boat.damageBar.Create(20, 200, 13, 12, 255, 118));
    boat.damageBar.SetValue(0, false);
    boat.nodeIndex = 0;
    boat.SetState(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST));
    const auto* bar = dynamic_cast<const Gui::cHudBar*>(boat.damageBar.Get());
    ASSERT_NE(bar, nullptr);
    for (const int32_t amount : {30, 45}) {
        SCOPED_TRACE(amount);
        const int32_t before = boat.boat.GetHealth();
        boat.boat.GetEntity()->OnDamaged({.amount = amount});
        Run(2);
        ASSERT_LT(boat.boat.GetHealth(), before);
        EXPECT_EQ(bar->TargetValue(), 255 - boat.boat.GetHealth());
    }
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetPosition(Units(kRestSpot, 30, 0));
    player.SetProofs(true, true, true, true, true, true, true, true, true);
    // The same loss with no boat process watching: the blast alone kills
    // neither.
    cPlayerBoat unwatched;
    ASSERT_TRUE(MakeBoat(unwatched, boatModel));
    unwatched.boat.SetPosition(Units(kStartOnRiver, 0, -40), 0, 0);
    Run(2);
    unwatched.boat.Explode();
    Run(5);
    EXPECT_FALSE(unwatched.boat.IsAlive());
    EXPECT_TRUE(Alive(unwatched.vedezo));
    EXPECT_TRUE(Alive(player));
    Drop(unwatched.vedezo);
    Drop(unwatched.boat);
    ASSERT_TRUE(Alive(player));
    ASSERT_TRUE(Alive(boat.vedezo));
    boat.boat.Explode();
    Run(5);
    EXPECT_FALSE(boat.boat.IsAlive());
    EXPECT_FALSE(Alive(boat.vedezo));
    EXPECT_FALSE(player.IsAlive());
    boat.ClearCallbacks();
    boat.damageBar.Destroy();
    Drop(boat.vedezo);
    Drop(boat.boat);
    // The world brings the player back before the next test.
    for (int32_t i = 0; i < 1200 && !Alive(GetScriptPlayer(0)); ++i) Run(1);
    ASSERT_TRUE(Alive(GetScriptPlayer(0)));
    Run(120);
}

// --- the camera in the game ---------------------------------------------------------

// 30 frames after the start the camera watches the player's shots; each
// turns it for 5 frames (409/4096 of the way a frame), a shot within them
// extends them, and afterwards it settles back by 122/4096 a frame.
TEST_F(HesC01BRiverTest, TheCameraAimsFor5FramesAfterEachShotAndSettlesBack) {
    ModelRequest boatModel;
    ASSERT_TRUE(AwaitModel(boatModel, 44));
    cPlayerBoat boat;
    ASSERT_TRUE(MakeBoat(boat, boatModel));
    // Beside the boat, looking across it.
    GetScriptPlayer(0).SetPosition(Units(kStartOnRiver, 4, 0));
    GetScriptPlayer(0).SetHeading(90);
    cPlayerBoatCam cam;
    cam.vehicle.Assign(boat.boat);
    cam.UpdateBoatCamera(true, false);
    cam.SetState(MVK_SCRIPT_FN(cPlayerBoatCam::WAIT));
    Run(28);
    EXPECT_EQ(StateEntries(cam, "cPlayerBoatCam::MONITOR"), 0u);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, cam, "cPlayerBoatCam::MONITOR", 5));
    Run(2);
    ASSERT_EQ(cam.aimOffset.x, 0);
    auto* player = dynamic_cast<cPed*>(GetScriptPlayer(0).GetEntity());
    ASSERT_NE(player, nullptr);
    const auto shoot = [&] { player->PostPedEvent(kPedEventFired); };

    // Each frame's offset is either an aim step or a settle step from the
    // last: the aim steps counted.
    const auto aimedFrames = [&](int32_t frames, std::initializer_list<int32_t> shots) {
        int32_t aimed = 0;
        for (int32_t i = 0; i < frames; ++i) {
            if (std::ranges::find(shots, i) != shots.end()) shoot();
            const sFixedVector before = cam.aimOffset;
            Run(1);
            const sBoatCamPoints aim =
                hesc01::StepBoatCamera({{}, {}, before}, {}, {4096, 0, 0}, cam.aimTarget, false, true);
            const sBoatCamPoints settle =
                hesc01::StepBoatCamera({{}, {}, before}, {}, {4096, 0, 0}, cam.aimTarget, false, false);
            if (Same(cam.aimOffset, aim.aimOffset) && !Same(aim.aimOffset, settle.aimOffset)) {
                ++aimed;
            } else {
                EXPECT_TRUE(Same(cam.aimOffset, settle.aimOffset)) << "frame " << i;
            }
        }
        return aimed;
    };
    EXPECT_EQ(aimedFrames(30, {0}), cPlayerBoatCam::kAimFrames);
    ASSERT_TRUE(cam.aimTarget.x != 0 || cam.aimTarget.y != 0);
    EXPECT_NE(cam.aimOffset.x | cam.aimOffset.y, 0) << "still settling";
    EXPECT_EQ(aimedFrames(10, {}), 0) << "no shot, no aim";
    // Two shots 3 frames apart: 3 + 5 frames.
    EXPECT_EQ(aimedFrames(30, {0, 3}), 3 + cPlayerBoatCam::kAimFrames);
    cam.ClearCallbacks();
    cam.vehicle.Reset();
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    Drop(boat.vedezo);
    Drop(boat.boat);
}

}  // namespace
