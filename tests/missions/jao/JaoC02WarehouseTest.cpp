// JAO_C02's warehouse on the sample city, each part driven by a stand-in of
// the second module's main process that hands it the cover manager, the car
// model and the report handles the mission will: the trigger points and
// their events, the doors, the rooms' cameras, the props, the five waves
// and the exit report, Bao's team through the chase, and the triads' walk-in,
// attack and following.

#include "missions/jao/JaoC02BParts.h"
#include "missions/jao/JaoC02Common.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ai/Kill.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/StaticCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "script/library/CoverManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaoc02::At;
using jaoc02::cAIGoon;
using jaoc02::cAITriad;
using jaoc02::cBaoTeam;
using jaoc02::cCameraManager;
using jaoc02::cDoor;
using jaoc02::cEnemyManager;
using jaoc02::cInteriorManager;
using jaoc02::Fx;

constexpr uint32_t kSeed = 284;
constexpr int32_t kUnit = kFixedOne;
// The heavy-weapons proof, the third of the flags a script sets.
constexpr uint16_t kHeavyProof = 1u << 1;

// Inside the west door, in the first room; the five trigger points.
constexpr sFixedVector kInsideDoor = At(-314.68, -589.36);
constexpr std::array<sFixedVector, 5> kTriggerPoints{
    At(-297.0, -573.0), At(-292.0, -572.5), At(-277.0, -570.0), At(-287.51, -597.46), At(-274.33, -607.73),
};
// A spot in each camera area, the middle of its box.
constexpr std::array<sFixedVector, 10> kAreaSpots{
    At(-323.0, -590.0),    At(-306.5, -590.12),  At(-283.83, -572.49), At(-273.81, -571.26), At(-272.36, -580.75),
    At(-277.75, -590.92),  At(-287.63, -593.88), At(-275.23, -607.49), At(-250.79, -590.09), At(-252.63, -563.62),
};
// Outside the exit, by Bao's team; on the chase lane south of the car yard.
constexpr sFixedVector kByTheExit = At(-246.0, -552.0);
constexpr sFixedVector kOnTheChaseLane = At(-244.0, -330.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
cPed* EnginePed(const Entity& ped) { return AsPed(ped.GetEntity()); }
cVehicle* EngineCar(cEntity* car) { return dynamic_cast<cVehicle*>(car); }
int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

bool InState(const cScriptProcessBase& process, std::string_view state) {
    const std::string_view name = StateOf(process);
    return name.size() >= state.size() && name.substr(name.size() - state.size()) == state;
}

bool HasTask(const Entity& ped, const sTaskTypeTag& tag) {
    const cPed* engine = EnginePed(ped);
    if (engine == nullptr) return false;
    for (const int32_t slot : {cTaskManager::kPrimarySlot, cTaskManager::kSecondarySlot}) {
        if (engine->GetActiveTaskList()->FindTask(slot, sTaskQuery(&tag), true)) return true;
    }
    return false;
}

int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Watches an entity without holding it: a handle would keep a deleted
// entity in the world.
class cWatch {
public:
    explicit cWatch(const Entity& entity) { mRef.Assign(entity.GetEntity()); }
    bool Gone() const { return Engine() == nullptr; }
    bool Alive() const { return Engine() != nullptr && Engine()->IsAlive(); }
    cEntity* Engine() const { return static_cast<cEntity*>(mRef.Target()); }

private:
    cWeakRef mRef;
};

// The amount of a money pickup within the radius of the point; 0 for none.
int32_t MoneyNear(const sFixedVector& at, int32_t radius) {
    const cPool& pool = EntityPool(kPickupPool);
    for (uint32_t i = 0; i < pool.Capacity(); ++i) {
        void* element = pool.ElementAt(i);
        if (pool.IsFree(element)) continue;
        const auto* money = dynamic_cast<const cPickupMoney*>(static_cast<const cBasePickup*>(element));
        if (money == nullptr) continue;
        if (Distance2D(money->GetPosition(), at) <= radius) return money->GetAmount();
    }
    return 0;
}

const cBaseCam* PlayerCamera() {
    const cPlayer* player = GetPlayer(0).Player();
    return player != nullptr ? player->CamManager().GetCamera() : nullptr;
}

bool CameraSwitchOn() {
    const cPlayer* player = GetPlayer(0).Player();
    return player != nullptr && player->CameraSwitch() != 0;
}

bool CoverPointAt(const cCoverManager& cover, const sFixedVector& at) {
    for (const sCoverPoint& point : cover.points) {
        if (point.status != sCoverPoint::kEmpty && point.hidePos.x == at.x && point.hidePos.y == at.y) return true;
    }
    return false;
}

// The main process's part: the cover manager and model it hands over, the
// report handles it renews on every state entry, and what came of them.
class cHost : public cScriptProcess<cHost, 10> {
public:
    cHost() {
        carModel.Request(jaoc02::kBaoCarModel);
        Arm();
    }
    void OnEnterState() override { Arm(); }
    void Arm() {
        interior.enemyManager.lastWaveIn = MakeCallback(MVK_SCRIPT_FN(cHost::NearExit));
        interior.enemyManager.lastWaveDead = MakeCallback(MVK_SCRIPT_FN(cHost::ExitWarehouse));
        bao.ownerReport = MakeCallback(MVK_SCRIPT_FN(cHost::BaoDead));
    }
    void State_First() {}
    void NearExit() {
        nearExit.push_back(Frame());
        lastWaveMadeAtNearExit = interior.enemyManager.goons[cEnemyManager::kFirstLastWave].ped.IsValid();
    }
    void ExitWarehouse() { exits.push_back(Frame()); }
    void BaoDead() { baoDeaths.push_back(Frame()); }

    ModelRequest carModel;
    cCoverManager cover;
    cInteriorManager interior;
    jaoc02::cPropManager props;
    cBaoTeam bao;
    jaoc02::cTriadTeam team;
    std::vector<int32_t> nearExit;
    bool lastWaveMadeAtNearExit = true;
    std::vector<int32_t> exits;
    std::vector<int32_t> baoDeaths;
};

class JaoC02WarehouseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        RestPlayerAt(*sRunner, kInsideDoor, 5, true);
        // Nobody takes him on, and nothing hurts him: the parts are watched,
        // not fought.
        Player().SetControlState(true, true);
        Player().SetProofs(true, true, true, true, true, true, true, true, false);
        host = std::make_unique<cHost>();
        host->SetState(MVK_SCRIPT_FN(cHost::State_First));
        for (int32_t f = 0; f < 60 && !host->carModel.IsLoaded(); ++f) sRunner->RunFrames(1);
        ASSERT_TRUE(host->carModel.IsLoaded());
    }
    void TearDown() override {
        host.reset();
        for (Entity& entity : made) {
            if (entity.IsValid()) entity.Delete(0);
        }
        FreePool();
        Player().SetControlState(false, false);
        Player().SetProofs(false, false, false, false, false, false, false, false, false);
        Player().SetCameraSwitchEnabled(true);
        sRunner->RunFrames(2);
    }

    static void PutPlayer(const sFixedVector& at, int32_t frames = 2) {
        Player().AbortTasks();
        Player().SetPosition(at);
        sRunner->RunFrames(frames);
    }

    void FillPool(eEntityPool pool) {
        while (void* element = AllocEntity(pool, 64)) taken.push_back({pool, element});
    }
    // No ped can be made: the pool full, and no ambient ped left to make
    // room for a script's.
    void ExhaustPeds() {
        FillPool(kPedPool);
        for (int32_t n = 0; n < 200; ++n) {
            Ped ped;
            ped.Assign(creation::CreatePedDefault(19, 0));
            if (!ped.IsValid()) break;
            made.push_back(ped);
            FillPool(kPedPool);
        }
    }
    void FreePool() {
        for (const auto& [pool, element] : taken) FreeEntityElement(pool, element);
        taken.clear();
    }

    void StartInterior() {
        host->interior.Setup(host->cover);
        host->cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
        sRunner->RunFrames(2);
    }
    // The player at the trigger point of the event, and the frames after.
    void Trigger(int32_t event, int32_t frames = 2) { PutPlayer(kTriggerPoints[static_cast<size_t>(event)], frames); }

    Ped MakePed(int32_t type, const sFixedVector& at) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(type, 0));
        EXPECT_TRUE(ped.IsValid());
        ped.SetPosition(at, 1);
        made.push_back(ped);
        return ped;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
    std::vector<Entity> made;
    std::vector<std::pair<eEntityPool, void*>> taken;
};

std::unique_ptr<cHeadlessScriptRunner> JaoC02WarehouseTest::sRunner;

// --- the interior ---------------------------------------------------------------------

// Each trigger point is watched only after the event before it: reaching a
// later one first does nothing, a reached one twice nothing more.
TEST_F(JaoC02WarehouseTest, EventsComeInOrderAndOnceEach) {
    StartInterior();
    const cInteriorManager& interior = host->interior;
    EXPECT_EQ(interior.eventCount, 0);
    EXPECT_FALSE(CameraSwitchOn()) << "the player's own camera changes are off inside";
    Trigger(2);
    Trigger(4);
    EXPECT_EQ(interior.eventCount, 0) << "only the first point is watched";
    for (int32_t event = 0; event < cInteriorManager::kEvents; ++event) {
        SCOPED_TRACE(testing::Message() << "event " << event);
        Trigger(event);
        EXPECT_EQ(interior.eventCount, event + 1);
        Trigger(event);
        EXPECT_EQ(interior.eventCount, event + 1) << "once";
    }
    // One goon of each wave came with its event.
    for (const int32_t goon : {0, 3, 4, 7, 8}) EXPECT_TRUE(interior.enemyManager.goons[static_cast<size_t>(goon)].ped.IsValid());
    EXPECT_EQ(host->nearExit.size(), 1u);
    EXPECT_TRUE(InState(interior, "State_Monitor"));
}

// The event's two doors swing a quarter turn, 3 degrees a frame; the doors
// no event opens stay shut.
TEST_F(JaoC02WarehouseTest, TheEventsDoorsSwingAQuarterTurnInThirtyFrames) {
    StartInterior();
    const auto& doors = host->interior.doorManager.doors;
    for (size_t n = 0; n < doors.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "door " << n);
        ASSERT_TRUE(doors[n].prop.IsValid());
        EXPECT_EQ(doors[n].open, 0);
        EXPECT_EQ(doors[n].prop.GetHeading(), doors[n].startHeading);
    }
    struct sRow {
        int32_t event;
        size_t first;
    };
    for (const sRow row : {sRow{0, 0}, sRow{1, 99}, sRow{2, 99}, sRow{3, 4}, sRow{4, 6}}) {
        SCOPED_TRACE(testing::Message() << "event " << row.event);
        Trigger(row.event, 0);
        if (row.first == 99) {
            sRunner->RunFrames(35);
            continue;
        }
        std::array<int32_t, 2> frames{-1, -1};
        const int32_t start = Frame();
        for (int32_t f = 0; f < 40; ++f) {
            sRunner->RunFrames(1);
            for (size_t k = 0; k < 2; ++k) {
                const cDoor& door = doors[row.first + k];
                // The prop keeps its heading as a 16-bit angle: a degree
                // may round away.
                EXPECT_NEAR(door.prop.GetHeading(), door.angle % 360, 1);
                EXPECT_LE(std::abs(door.angle - door.startHeading), 90) << "never past its quarter";
                if (frames[k] < 0 && door.angle == door.targetAngle) frames[k] = Frame() - start;
            }
        }
        for (size_t k = 0; k < 2; ++k) {
            const cDoor& door = doors[row.first + k];
            EXPECT_EQ(door.angle, door.targetAngle);
            EXPECT_EQ(door.open, 1);
            EXPECT_TRUE(InState(door, "State_Open"));
        }
        EXPECT_EQ(frames[1] - frames[0], 0) << "the pair swings together";
        EXPECT_GE(frames[0], 29);
        EXPECT_LE(frames[0], 31) << "30 steps of 3 degrees";
    }
    for (const size_t shut : {2u, 3u, 8u, 9u, 10u}) {
        EXPECT_EQ(doors[shut].open, 0);
        EXPECT_EQ(doors[shut].prop.GetHeading(), doors[shut].startHeading) << "door " << shut;
    }
}

// Stopping mid-swing snaps the swinging doors (and those no event reached)
// open; every door's prop is let go and stays.
TEST_F(JaoC02WarehouseTest, StoppingTheDoorsSnapsASwingingDoorOpenAndReleasesEveryDoor) {
    StartInterior();
    auto& doors = host->interior.doorManager.doors;
    std::vector<cWatch> props;
    for (const cDoor& door : doors) props.emplace_back(door.prop);
    Trigger(0, 10);
    ASSERT_NE(doors[0].angle, doors[0].targetAngle) << "still swinging";
    host->interior.doorManager.Stop();
    for (size_t n = 0; n < doors.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "door " << n);
        EXPECT_FALSE(doors[n].prop.IsValid()) << "released";
        ASSERT_FALSE(props[n].Gone()) << "left standing";
        const int32_t heading = SimpleMover(props[n].Engine()).GetHeading();
        const bool eventDoor = n <= 1 || (n >= 4 && n <= 7);
        EXPECT_EQ(heading, eventDoor ? doors[n].targetAngle : doors[n].startHeading);
        EXPECT_EQ(doors[n].open, 0);
    }
    EXPECT_TRUE(InState(doors[0], "State_Open"));
    sRunner->RunFrames(10);
    EXPECT_EQ(SimpleMover(props[0].Engine()).GetHeading(), doors[0].targetAngle) << "no swinging after the stop";
    for (const cWatch& prop : props) {
        if (!prop.Gone()) made.push_back(Entity(prop.Engine()));
    }
}

// The overhead camera 18 above the player, leaning 2 to its room's side,
// kept on him every frame; the follow camera and the player's own switching
// in the end areas; only the neighbouring areas are watched.
TEST_F(JaoC02WarehouseTest, EachRoomHasItsOverheadCameraAndTheEndsTheFollowCamera) {
    PutPlayer(kAreaSpots[1]);
    StartInterior();
    const cCameraManager& cameras = host->interior.cameraManager;
    struct sLean {
        int32_t dx;
        int32_t dy;
    };
    constexpr std::array<sLean, 10> kLeans{{
        {0, 0}, {-2, 0}, {-2, 0}, {0, 2}, {0, 2}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}, {0, 0},
    }};
    const auto expectOverhead = [&](int32_t area) {
        SCOPED_TRACE(testing::Message() << "area " << area);
        EXPECT_EQ(cameras.area, area);
        const auto* camera = dynamic_cast<const cStaticCam*>(PlayerCamera());
        ASSERT_NE(camera, nullptr);
        const sFixedVector p = Player().GetPosition();
        const sLean lean = kLeans[static_cast<size_t>(area)];
        EXPECT_NEAR(camera->GetAnchor().x, p.x + lean.dx * kUnit, kUnit / 8);
        EXPECT_NEAR(camera->GetAnchor().y, p.y + lean.dy * kUnit, kUnit / 8);
        EXPECT_NEAR(camera->GetAnchor().z, p.z + 18 * kUnit, kUnit / 4) << "the player bobs a little on his feet";
        EXPECT_FALSE(CameraSwitchOn());
    };
    const auto expectFollow = [&](int32_t area) {
        EXPECT_EQ(cameras.area, area);
        EXPECT_NE(dynamic_cast<const cFollowPedCam*>(PlayerCamera()), nullptr) << "area " << area;
        EXPECT_TRUE(CameraSwitchOn()) << "area " << area;
    };
    expectOverhead(1);
    // It follows him about the room, frame by frame.
    for (int32_t step = 1; step <= 3; ++step) {
        Player().SetPosition({kAreaSpots[1].x + step * kUnit, kAreaSpots[1].y, Player().GetPosition().z});
        sRunner->RunFrames(2);
        expectOverhead(1);
    }
    // A room two on is not watched.
    PutPlayer(kAreaSpots[3], 15);
    EXPECT_EQ(cameras.area, 1);
    PutPlayer(kAreaSpots[0], 15);
    expectFollow(0);
    PutPlayer(kAreaSpots[1], 15);
    expectOverhead(1);
    for (int32_t area = 2; area <= 8; ++area) {
        PutPlayer(kAreaSpots[static_cast<size_t>(area)], 15);
        expectOverhead(area);
    }
    PutPlayer(kAreaSpots[9], 15);
    expectFollow(9);
    PutPlayer(kAreaSpots[8], 15);
    expectOverhead(8);
    // Stopped: his camera is his own again, and stays so.
    host->interior.cameraManager.Stop();
    sRunner->RunFrames(2);
    EXPECT_TRUE(CameraSwitchOn());
    EXPECT_NE(dynamic_cast<const cFollowPedCam*>(PlayerCamera()), nullptr);
    EXPECT_TRUE(InState(cameras, "State_Stopped"));
    PutPlayer(kAreaSpots[7], 15);
    EXPECT_NE(dynamic_cast<const cFollowPedCam*>(PlayerCamera()), nullptr);
}

// The sixteen props follow whatever the yard left, furnished as the
// interior's; a destroyed crate takes its cover point with it.
TEST_F(JaoC02WarehouseTest, TheWarehousePropsAreFurnishedAsTheInteriorsAndTakeTheirCoverWithThem) {
    jaoc02::cPropManager& props = host->props;
    props.AddProps();
    ASSERT_EQ(props.yardProps, 1);
    props.Clear();
    props.AddWarehouseProps();
    EXPECT_EQ(props.yardProps, 0);
    ASSERT_EQ(props.recordCount, 16);
    EXPECT_EQ(props.records[0].propClass, 93);
    EXPECT_EQ(props.records[13].propClass, 5);
    EXPECT_TRUE(props.records[13].HasCover());
    ASSERT_TRUE(host->cover.AddCoverPoint(At(-276.17, -573.59), At(-276.14, -570.83), 270, 1, Fx(2.0), Fx(20.0)));
    props.coverManager = &host->cover;
    PutPlayer(At(-296.0, -580.0));
    props.SetState(MVK_SCRIPT_FN(jaoc02::cPropManager::State_Running));
    sRunner->RunFrames(2);
    for (int32_t n = 0; n < props.recordCount; ++n) {
        SCOPED_TRACE(testing::Message() << "prop " << n);
        const DynamicProp& prop = props.props[static_cast<size_t>(n)];
        ASSERT_TRUE(prop.IsValid());
        EXPECT_EQ(prop.GetHealth(), 1);
        EXPECT_NE(prop.GetEntity()->ProofFlags() & (1u << 8), 0) << "no target choice takes it";
    }
    props.props[13].GetEntity()->Kill();
    sRunner->RunFrames(jaoc02::cPropManager::kUpdateFrames + 2);
    EXPECT_EQ(props.records[13].active, 0);
    EXPECT_FALSE(CoverPointAt(host->cover, At(-276.17, -573.59)));
    props.SetState(MVK_SCRIPT_FN(jaoc02::cPropManager::State_Shutdown));
}

// --- the waves ------------------------------------------------------------------------------

// The first wave waits proofed against heavy weapons until 120 frames, its
// third goon throwing at once; the three move out at 95, 100 and 110 frames,
// but one that already turned on the player keeps fighting.
TEST_F(JaoC02WarehouseTest, TheFirstWaveMovesOutOneByOneUnlessItTurnedOnThePlayer) {
    StartInterior();
    auto& goons = host->interior.enemyManager.goons;
    Trigger(0, 0);
    for (int32_t f = 0; f < 5 && host->interior.eventCount == 0; ++f) sRunner->RunFrames(1);
    ASSERT_EQ(host->interior.eventCount, 1);
    const int32_t start = Frame();
    for (size_t n = 0; n < 3; ++n) {
        ASSERT_TRUE(goons[n].ped.IsValid());
        EXPECT_EQ(EnginePed(goons[n].ped)->GetPedType(), jaoc02::kGangPed);
        EXPECT_NE(goons[n].ped.GetEntity()->ProofFlags() & kHeavyProof, 0);
        EXPECT_EQ(goons[n].waypointCount, 2);
        EXPECT_EQ(goons[n].kind, 3);
        EXPECT_EQ(goons[n].ped.GetHealth(), 100);
    }
    EXPECT_EQ(host->cover.pointCount, 4);
    // Goon 1 meets the player before his time.
    sRunner->RunFrames(40);
    // South of him, out of the others' reach; then away again.
    PutPlayer({goons[1].ped.GetPosition().x, goons[1].ped.GetPosition().y - 3 * kUnit, Player().GetPosition().z});
    EXPECT_EQ(goons[1].autoAttacked, 1);
    EXPECT_EQ(goons[0].autoAttacked, 0);
    EXPECT_EQ(goons[2].autoAttacked, 0);
    PutPlayer(kAreaSpots[1], 0);
    std::array<int32_t, 3> movedAt{-1, -1, -1};
    int32_t proofDroppedAt = -1;
    while (Frame() - start < 130) {
        sRunner->RunFrames(1);
        for (size_t n = 0; n < 3; ++n) {
            if (movedAt[n] < 0 && InState(goons[n], "State_GoToWaypoint")) movedAt[n] = Frame() - start;
        }
        if (proofDroppedAt < 0 && (goons[0].ped.GetEntity()->ProofFlags() & kHeavyProof) == 0) {
            proofDroppedAt = Frame() - start;
        }
    }
    EXPECT_EQ(movedAt[0], 95);
    EXPECT_EQ(movedAt[1], -1) << "it stays on the attack";
    EXPECT_TRUE(InState(goons[1], "State_Attack")) << StateOf(goons[1]);
    EXPECT_EQ(movedAt[2], 110);
    EXPECT_EQ(proofDroppedAt, 120);
}

// The middle waves change the cover and bring in their goons at once; the
// last wave reports before it comes, and its death once, whoever of the
// five went last and however (a deleted goon counts), then every goon goes.
TEST_F(JaoC02WarehouseTest, TheLastWaveReportsItsComingAndItsDeathOnce) {
    StartInterior();
    const cEnemyManager& enemies = host->interior.enemyManager;
    const auto& goons = enemies.goons;
    Trigger(0);
    EXPECT_EQ(host->cover.pointCount, 4);
    Trigger(1);
    EXPECT_EQ(host->cover.pointCount, 3);
    EXPECT_FALSE(CoverPointAt(host->cover, At(-305.0, -576.94)));
    EXPECT_TRUE(CoverPointAt(host->cover, At(-276.17, -573.59)));
    EXPECT_TRUE(goons[3].ped.IsValid());
    EXPECT_STRNE(StateOf(goons[3]), "") << "activated at once";
    Trigger(2);
    for (const size_t n : {4u, 5u, 6u}) EXPECT_TRUE(goons[n].ped.IsValid()) << "goon " << n;
    EXPECT_EQ(goons[5].waypointCount, 1);
    Trigger(3);
    EXPECT_TRUE(goons[7].ped.IsValid());
    EXPECT_EQ(goons[7].waypointCount, 2);
    std::vector<cWatch> earlier;
    for (size_t n = 0; n < 8; ++n) earlier.emplace_back(goons[n].ped);

    Trigger(4);
    ASSERT_EQ(host->nearExit.size(), 1u);
    EXPECT_FALSE(host->lastWaveMadeAtNearExit) << "reported before the last wave comes";
    EXPECT_EQ(host->cover.pointCount, 5);
    EXPECT_TRUE(CoverPointAt(host->cover, At(-248.54, -575.27)));
    EXPECT_FALSE(CoverPointAt(host->cover, At(-276.17, -573.59)));
    for (size_t n = 8; n < 13; ++n) {
        EXPECT_TRUE(goons[n].ped.IsValid()) << "goon " << n;
        EXPECT_TRUE(goons[n].marker.IsValid()) << "blip shown, goon " << n;
    }
    // One deleted, three killed: one still stands.
    host->interior.enemyManager.goons[12].ped.Delete(0);
    for (size_t n = 8; n < 11; ++n) goons[n].ped.Kill(true);
    sRunner->RunFrames(5);
    EXPECT_TRUE(host->exits.empty()) << "one still stands";
    goons[11].ped.Kill(true);
    sRunner->RunFrames(5);
    ASSERT_EQ(host->exits.size(), 1u);
    for (const cWatch& goon : earlier) EXPECT_TRUE(goon.Gone()) << "every goon is deleted at the end";
    for (const cAIGoon& goon : goons) EXPECT_FALSE(goon.ped.IsValid());
    sRunner->RunFrames(30);
    EXPECT_EQ(host->exits.size(), 1u);
}

// With no goon of the last wave made, the way out is reported all the same.
TEST_F(JaoC02WarehouseTest, TheExitIsReportedWhenNoGoonOfTheLastWaveCouldBeMade) {
    StartInterior();
    for (int32_t event = 0; event < 4; ++event) Trigger(event);
    // The last trigger point's event with the pool full: the world frees
    // slots as frames go by, so it comes here, not from a frame.
    ExhaustPeds();
    host->interior.Callback_Update();
    FreePool();
    for (size_t n = 8; n < 13; ++n) EXPECT_FALSE(host->interior.enemyManager.goons[n].ped.IsValid());
    sRunner->RunFrames(3);
    EXPECT_EQ(host->nearExit.size(), 1u);
    EXPECT_EQ(host->exits.size(), 1u);
    sRunner->RunFrames(10);
    EXPECT_EQ(host->exits.size(), 1u);
}

// --- Bao's team -----------------------------------------------------------------------------

class JaoC02BaoTest : public JaoC02WarehouseTest {
protected:
    void MakeTeam() {
        // The guard is to take him on.
        Player().SetControlState(false, false);
        PutPlayer(kByTheExit);
        host->bao.Create(host->carModel);
        sRunner->RunFrames(2);
    }
    void ChaseFromTheLane() {
        MakeTeam();
        host->bao.BoardVehicle();
        PutPlayer(kOnTheChaseLane);
        host->bao.SetState(MVK_SCRIPT_FN(cBaoTeam::State_Activate));
        sRunner->RunFrames(2);
    }
    // A damage event on the car at that health.
    void DamageCar(int32_t health) {
        host->bao.car.SetHealth(health);
        host->bao.car.GetEntity()->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = kDamageBullet});
        sRunner->RunFrames(2);
    }
    void ExpectBailedOut() {
        cBaoTeam& team = host->bao;
        EXPECT_EQ(team.bailedOut, 1);
        EXPECT_EQ(EngineCar(team.car.GetEntity())->GetHandlingModel(), jaoc02::kBaoBailHandling);
        sRunner->RunFrames(90);
        EXPECT_FALSE(team.bao.GetVehicle().IsValid());
        EXPECT_FALSE(team.guard.GetVehicle().IsValid());
        EXPECT_TRUE(InState(team, "State_Flee")) << StateOf(team);
        EXPECT_TRUE(team.firstMarker.IsValid()) << "on Bao";
        EXPECT_TRUE(team.guardMarker.IsValid());
        EXPECT_TRUE(HasTask(team.guard, cKill::kTypeTag)) << "the guard fights";
    }
};

TEST_F(JaoC02BaoTest, TheTeamWaitsOutsideTheExitAndBoardsAtTheChasesStart) {
    MakeTeam();
    const cBaoTeam& team = host->bao;
    ASSERT_TRUE(team.bao.IsValid() && team.guard.IsValid() && team.car.IsValid());
    EXPECT_EQ(EnginePed(team.bao)->GetPedType(), jaoc02::kBaoPed);
    EXPECT_EQ(EnginePed(team.guard)->GetPedType(), 19);
    EXPECT_EQ(EngineCar(team.car.GetEntity())->GetModelIndex(false), jaoc02::kBaoCarModel);
    EXPECT_LT(Distance2D(team.car.GetPosition(), At(-250.82, -542.88)), kUnit);
    EXPECT_LT(Distance2D(team.bao.GetPosition(), At(-248.75, -546.06)), kUnit);
    EXPECT_STREQ(StateOf(team), "") << "no state until the chase";
    host->bao.BoardVehicle();
    sRunner->RunFrames(2);
    EXPECT_LT(Distance2D(team.car.GetPosition(), jaoc02::kChaseRoute[3]), kUnit);
    EXPECT_EQ(team.car.GetHeading(), 0);
    EXPECT_EQ(EngineCar(team.car.GetEntity())->GetHandlingModel(), jaoc02::kBaoRouteHandling);
    Vehicle in;
    int32_t seat = -1;
    ASSERT_TRUE(team.guard.GetVehicleAndSeat(in, seat));
    EXPECT_TRUE(in.Equals(team.car));
    EXPECT_EQ(seat, 0);
    ASSERT_TRUE(team.bao.GetVehicleAndSeat(in, seat));
    EXPECT_EQ(seat, 1);
}

// Activated, the car drives points 4 and 5 at 55 mph, then wanders at 90.
TEST_F(JaoC02BaoTest, TheCarDrivesTheRoutesLastPointsThenWanders) {
    ChaseFromTheLane();
    cBaoTeam& team = host->bao;
    EXPECT_TRUE(InState(team, "State_ScriptedRoute"));
    EXPECT_EQ(team.routeIndex, 4);
    EXPECT_EQ(EngineCar(team.car.GetEntity())->GetCruiseSpeed(), MphToSpeed(55));
    EXPECT_TRUE(team.firstMarker.IsValid());
    int32_t at5 = -1;
    for (int32_t f = 0; f < 1800 && !InState(team, "State_Wander"); ++f) {
        sRunner->RunFrames(1);
        if (at5 < 0 && team.routeIndex == 5) at5 = f;
    }
    EXPECT_GE(at5, 0) << "point 4 reached";
    ASSERT_TRUE(InState(team, "State_Wander")) << StateOf(team) << " at point " << team.routeIndex;
    EXPECT_LT(Distance2D(team.car.GetPosition(), jaoc02::kChaseRoute[5]), 6 * kUnit);
    EXPECT_EQ(EngineCar(team.car.GetEntity())->GetCruiseSpeed(), MphToSpeed(90));
    EXPECT_EQ(team.bailedOut, 0);
}

// Damage at 50 changes nothing; at 49 both bail out, Bao flees, the guard
// fights; after that neither damage nor the player's cars change anything.
TEST_F(JaoC02BaoTest, DamageAtFortyNineOrLessBailsBothOut) {
    ChaseFromTheLane();
    DamageCar(50);
    EXPECT_EQ(host->bao.bailedOut, 0);
    EXPECT_TRUE(InState(host->bao, "State_ScriptedRoute"));
    DamageCar(49);
    ExpectBailedOut();
    DamageCar(10);
    EXPECT_TRUE(InState(host->bao, "State_Flee"));
}

// The car as it waits by the exit, Bao beside the empty driver's seat: the
// player getting in is heard the same as on the road.
TEST_F(JaoC02BaoTest, ThePlayerTakingTheCarBailsBothOut) {
    MakeTeam();
    ASSERT_TRUE(host->bao.bao.WarpIntoVehicle(host->bao.car, 1, 0));
    host->bao.SetState(MVK_SCRIPT_FN(cBaoTeam::State_Activate));
    sRunner->RunFrames(2);
    ASSERT_TRUE(InState(host->bao, "State_ScriptedRoute"));
    ASSERT_TRUE(EnterAsAPlayerGetsIn(host->bao.car.GetEntity(), 0));
    sRunner->RunFrames(2);
    EXPECT_GT(host->bao.car.GetHealth(), jaoc02::kBaoBailHealth);
    ExpectBailedOut();
    Player().ExitVehicle(false, false, 0);
    sRunner->RunFrames(60);
}

// A destroyed car sends them running at once, the markers left alone.
TEST_F(JaoC02BaoTest, ADestroyedCarSendsThemToFleeAtOnce) {
    ChaseFromTheLane();
    host->bao.car.Explode();
    sRunner->RunFrames(3);
    EXPECT_TRUE(InState(host->bao, "State_Flee")) << StateOf(host->bao);
    EXPECT_EQ(host->bao.bailedOut, 0);
    EXPECT_FALSE(host->bao.guardMarker.IsValid());
}

// Bao's death drops his 500 where he fell and is reported once.
TEST_F(JaoC02BaoTest, BaosDeathDropsHisCashAndIsReportedOnce) {
    ChaseFromTheLane();
    DamageCar(20);
    sRunner->RunFrames(60);
    const sFixedVector at = host->bao.bao.GetPosition();
    host->bao.bao.Kill(true);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->baoDeaths.size(), 1u);
    EXPECT_EQ(MoneyNear(at, 2 * kUnit), jaoc02::kBaoCash);
    host->bao.SetState(MVK_SCRIPT_FN(cBaoTeam::State_Flee));
    sRunner->RunFrames(3);
    EXPECT_EQ(host->baoDeaths.size(), 1u);
}

// Without a car they run at once, and Bao's death still ends the chase.
TEST_F(JaoC02BaoTest, WithoutACarTheyFleeAndBaosDeathIsStillHeard) {
    PutPlayer(kByTheExit);
    FillPool(kVehiclePool);
    host->bao.Create(host->carModel);
    FreePool();
    ASSERT_FALSE(host->bao.car.IsValid());
    host->bao.SetState(MVK_SCRIPT_FN(cBaoTeam::State_Activate));
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->bao, "State_Flee")) << StateOf(host->bao);
    host->bao.bao.Kill(true);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->baoDeaths.size(), 1u);
}

// The end lets go of what the player sees (fleeing) and deletes the rest.
TEST_F(JaoC02BaoTest, DeactivationReleasesWhatIsOnScreenAndDeletesTheRest) {
    MakeTeam();
    cBaoTeam& team = host->bao;
    const cWatch bao(team.bao), guard(team.guard), car(team.car);
    team.guard.SetPosition(At(-250.0, -420.0), 1);
    sRunner->RunFrames(3);
    ASSERT_TRUE(team.bao.IsOnScreen());
    ASSERT_FALSE(team.guard.IsOnScreen());
    team.SetState(MVK_SCRIPT_FN(cBaoTeam::State_DeActivate));
    sRunner->RunFrames(2);
    EXPECT_FALSE(team.bao.IsValid());
    ASSERT_FALSE(bao.Gone()) << "let go";
    made.push_back(Entity(bao.Engine()));
    EXPECT_TRUE(guard.Gone()) << "deleted out of sight";
    EXPECT_FALSE(car.Gone());
    EXPECT_FALSE(team.car.IsValid());
    if (!car.Gone()) made.push_back(Entity(car.Engine()));
}

// --- the triads ---------------------------------------------------------------------------------

// None, one or two made at the entrance; both routes filled either way.
TEST_F(JaoC02WarehouseTest, TheTriadsAreMadeAtTheEntranceWithBothRoutes) {
    for (int32_t count = 0; count <= 2; ++count) {
        SCOPED_TRACE(testing::Message() << count << " triads");
        auto team = std::make_unique<jaoc02::cTriadTeam>();
        team->CreateForWarehouse(count);
        EXPECT_EQ(team->first.ped.IsValid(), count >= 1);
        EXPECT_EQ(team->second.ped.IsValid(), count >= 2);
        EXPECT_EQ(team->first.routeCount, 7);
        EXPECT_EQ(team->second.routeCount, 7);
        if (count >= 1) {
            EXPECT_LT(Distance2D(team->first.ped.GetPosition(), At(-323.13, -592.74)), kUnit);
            EXPECT_EQ(team->first.waitFirst, 1);
            EXPECT_EQ(EnginePed(team->first.ped)->GetPedType(), jaoc02::kTriadPed);
        }
        team->SetState(MVK_SCRIPT_FN(jaoc02::cTriadTeam::State_DeActivated));
        sRunner->RunFrames(2);
    }
}

// Warped and walking, the triad takes no further step of its own; attacking
// a goon it waits for his death, then follows: idle near the player,
// walking up from 7.5.
TEST_F(JaoC02WarehouseTest, ATriadWalksInThenAttacksAGoonAndFollowsThePlayer) {
    jaoc02::cTriadTeam& team = host->team;
    PutPlayer(At(-250.0, -555.0));
    team.CreateForWarehouse(1);
    cAITriad& triad = team.first;
    // Walked out of the exit to his spot: there he stops, and nothing
    // sends him on.
    triad.WarpAndWalkTo(At(-259.0, -556.0), 90, At(-253.05, -555.91));
    sRunner->RunFrames(2);
    EXPECT_LT(Distance2D(triad.ped.GetPosition(), At(-259.0, -556.0)), 2 * kUnit);
    sRunner->RunFrames(150);
    EXPECT_LT(Distance2D(triad.ped.GetPosition(), At(-253.05, -555.91)), Fx(1.5));
    EXPECT_STREQ(StateOf(triad), "") << "no state";
    const sFixedVector stopped = triad.ped.GetPosition();
    sRunner->RunFrames(60);
    EXPECT_LT(Distance2D(triad.ped.GetPosition(), stopped), kUnit / 2);
    Ped goon = MakePed(19, At(-248.0, -552.0));
    PutPlayer(At(-246.0, -548.0));
    triad.ped.SetPosition(At(-252.0, -556.0), 1);
    triad.AttackGoon(goon);
    sRunner->RunFrames(3);
    EXPECT_TRUE(HasTask(triad.ped, cKill::kTypeTag));
    sRunner->RunFrames(30);
    EXPECT_FALSE(InState(triad, "State_Follow")) << "waits for the goon's death";
    goon.Kill(true);
    sRunner->RunFrames(3);
    EXPECT_TRUE(InState(triad, "State_Follow")) << StateOf(triad);
    // Far off: he walks up; near: he stands.
    PutPlayer(At(-236.0, -548.0), 10);
    EXPECT_GT(Distance2D(triad.ped.GetPosition(), Player().GetPosition()), Fx(7.5));
    const sFixedVector from = triad.ped.GetPosition();
    sRunner->RunFrames(60);
    EXPECT_LT(Distance2D(triad.ped.GetPosition(), Player().GetPosition()), Distance2D(from, Player().GetPosition()));
    EXPECT_TRUE(InState(triad, "State_Follow"));
    // Within 7.5 he stands where he is.
    PutPlayer({triad.ped.GetPosition().x + 4 * kUnit, triad.ped.GetPosition().y, Player().GetPosition().z}, 12);
    const sFixedVector standing = triad.ped.GetPosition();
    sRunner->RunFrames(45);
    EXPECT_LT(Distance2D(triad.ped.GetPosition(), standing), kUnit) << "idle near the player";
    EXPECT_TRUE(InState(triad, "State_Follow"));
    team.SetState(MVK_SCRIPT_FN(jaoc02::cTriadTeam::State_DeActivated));
}

// Into the player's car only with a seat free; out with him.
TEST_F(JaoC02WarehouseTest, AFollowingTriadBoardsOnlyAVehicleWithAFreeSeat) {
    jaoc02::cTriadTeam& team = host->team;
    PutPlayer(kByTheExit);
    team.CreateForWarehouse(1);
    cAITriad& triad = team.first;
    triad.ped.SetPosition(At(-244.0, -549.0), 1);
    Vehicle car;
    car.Assign(creation::CreateVehicle(host->carModel, 0, 1, 0));
    ASSERT_TRUE(car.IsValid());
    made.push_back(car);
    car.SetPosition(At(-240.0, -546.0));
    sRunner->RunFrames(2);
    const int32_t seats = car.CountFreeSeats();
    ASSERT_GE(seats, 2);
    // Every seat but the driver's taken first.
    std::vector<Ped> riders;
    for (int32_t seat = 1; seat < seats; ++seat) {
        // Held here alone, so that deleting one frees its seat.
        Ped rider;
        rider.Assign(creation::CreatePedDefault(19, 0));
        ASSERT_TRUE(rider.IsValid());
        ASSERT_TRUE(rider.WarpIntoVehicle(car, seat, 0));
        riders.push_back(rider);
    }
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity(), 0));
    triad.SetBlip(true);
    triad.SetState(MVK_SCRIPT_FN(cAITriad::State_Follow));
    sRunner->RunFrames(30);
    EXPECT_FALSE(HasTask(triad.ped, cNewGetInVehicle::kTypeTag)) << "no free seat";
    EXPECT_FALSE(triad.ped.GetVehicle().IsValid());
    EXPECT_TRUE(InState(triad, "State_Follow"));
    // A seat comes free: he makes for it at his next check.
    ASSERT_TRUE(riders.back().WarpOutOfVehicleTo(At(-236.0, -540.0), 0, 0));
    sRunner->RunFrames(2);
    ASSERT_EQ(car.CountFreeSeats(), 1);
    sRunner->RunFrames(10);
    EXPECT_TRUE(HasTask(triad.ped, cNewGetInVehicle::kTypeTag));
    EXPECT_EQ(car.CountFreeSeats(), 0) << "the seat is his";
    // Seated (as his entry ends), he rides without his blip.
    triad.ped.AbortTasks();
    sRunner->RunFrames(1);
    ASSERT_TRUE(triad.ped.WarpIntoVehicle(car, seats - 1, 0));
    sRunner->RunFrames(3);
    EXPECT_TRUE(InState(triad, "State_InCar")) << StateOf(triad);
    EXPECT_FALSE(triad.marker.IsValid());
    // Both out again: he follows on foot with his blip back.
    ASSERT_TRUE(triad.ped.WarpOutOfVehicleTo(At(-244.0, -552.0), 0, 0));
    Player().ExitVehicle(false, false, 0);
    sRunner->RunFrames(90);
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    EXPECT_TRUE(InState(triad, "State_Follow")) << StateOf(triad);
    EXPECT_TRUE(triad.marker.IsValid()) << "the blip is back";
    team.SetState(MVK_SCRIPT_FN(jaoc02::cTriadTeam::State_DeActivated));
    for (Ped& rider : riders) {
        if (rider.IsValid()) rider.Delete(0);
    }
}

}  // namespace
