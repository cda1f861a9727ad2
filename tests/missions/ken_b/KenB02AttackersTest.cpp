// KEN_B02's attackers on the sample city, each process run on its own
// with the player moved about: the intercept solution by a table, the
// lock-on cycle's fallbacks and the copter's rebuilding and respotting;
// the road blocks' hand-out, building, tear-down, mounted gunmen and
// losses, and the barrier; the attack cars' and gunmen's hand-out and
// kinds, the parked car, the rocket car's weapons, the burning car and
// the gunman left off screen.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using kenb02::Point;

constexpr uint32_t kSeed = 15;
constexpr int32_t kSettleFrames = 10;
constexpr int32_t kCopterModel = 45;
constexpr int32_t kCarModel = 24;
constexpr int32_t kBlockModel = 17;

constexpr int32_t U(double units) { return kenb02::Units(units); }

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t within) {
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within && std::abs(a.z - b.z) <= within;
}

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// The due frame of the process's wait that calls the member, or -1.
int32_t DueFrame(const cScriptProcessBase& process, std::string_view callback) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == callback) {
            return static_cast<int32_t>(wait.dueFrame);
        }
    }
    return -1;
}

bool HasWait(const cScriptProcessBase& process, std::string_view callback) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == callback) return true;
    }
    return false;
}

sFixedVector Offset(const sFixedVector& point, double dx, double dy) {
    return {point.x + U(dx), point.y + U(dy), point.z};
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Counts the calls of its one handle: an owner told of a finish.
class cHeard : public cScriptProcess<cHeard, 2> {
public:
    cHeard() = default;
    void Heard() { ++count; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cHeard::Heard)); }
    int32_t count = 0;
};

}  // namespace

// --- the intercept ----------------------------------------------------------

// Shooter at the origin; the answer of each case and, when found, the aim
// point within a tenth of a unit.
TEST(KenB02Intercept, TheSmallerPositiveTimeMeetsTheTarget) {
    struct sCase {
        const char* name;
        sFixedVector target;
        sFixedVector velocity;
        double speed;
        bool found;
        sFixedVector aim;
    };
    const std::array<sCase, 8> cases = {{
        // 300t^2 - 4000t + 10000 = 0: t = 10/3 or 10.
        {"coming on faster than the rocket: the smaller root", Point(100, 0, 0), Point(-20, 0, 0), 10, true,
         Point(100.0 - 200.0 / 3.0, 0, 0)},
        // t = +-0.559: the larger.
        {"crossing: the smaller root is past, the larger taken", Point(100, 0, 0), Point(0, 20, 0), 180, true,
         Point(100, 11.18, 0)},
        {"standing still: the target itself", Point(0, 60, 0), Point(0, 0, 0), 180, true, Point(0, 60, 0)},
        // 300t^2 + 4000t + 10000 = 0: both roots past.
        {"running away faster: both roots negative", Point(100, 0, 0), Point(20, 0, 0), 10, false, {}},
        {"as fast as the rocket: a zero a", Point(100, 0, 0), Point(0, 10, 0), 10, false, {}},
        {"never met: a negative discriminant", Point(100, 0, 0), Point(0, 20, 0), 10, false, {}},
        // a c alone is some 8.4e11 in the quartered fixed point.
        {"20 units off: products past 32 bits", Point(20, 0, 0), Point(0, 10, 0), 180, true,
         Point(20, 1.1128, 0)},
        {"200 units off and moving", Point(0, 200, 0), Point(30, 0, 0), 180, true, Point(33.80, 200, 0)},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedVector aim{-1, -1, -1};
        EXPECT_EQ(kenb02::SolveIntercept({0, 0, 0}, c.target, c.velocity, U(c.speed), aim), c.found);
        if (c.found) {
            EXPECT_TRUE(Near(aim, c.aim, U(0.1))) << aim.x / 4096.0 << ", " << aim.y / 4096.0;
        }
    }
    // The shooter's own place counts: the same crossing seen from (50, 0).
    sFixedVector aim{};
    ASSERT_TRUE(kenb02::SolveIntercept(Point(50, 0, 0), Point(150, 0, 0), Point(0, 20, 0), U(180), aim));
    EXPECT_TRUE(Near(aim, Point(150, 11.18, 0), U(0.1)));
}

// --- the tables -------------------------------------------------------------

TEST(KenB02Tables, RoadBlockTypesAndModelsByIndex) {
    const std::array<std::array<int32_t, 2>, 6> expected = {{{0, 0}, {1, 2}, {2, 2}, {2, 2}, {1, 2}, {0, 0}}};
    for (int32_t index = 0; index < static_cast<int32_t>(expected.size()); ++index) {
        SCOPED_TRACE(index);
        int32_t model = -1;
        EXPECT_EQ(kenb02::cBlockGenerator::SelectBlockType(index, model), expected[static_cast<size_t>(index)][0]);
        EXPECT_EQ(model, expected[static_cast<size_t>(index)][1]);
    }
}

// Entries 1, 4, 5 and 6 are parked cars; the others draw: below 30 a
// rocket car, else a chaser, kind 0 for the first four and 3 later.
TEST(KenB02Tables, AttackCarKindsNeverChaseAsThreeAtTheStartNorAsZeroLater) {
    for (int32_t index = 0; index < 9; ++index) {
        for (const int32_t draw : {0, 29, 30, 99}) {
            for (const bool atStart : {true, false}) {
                SCOPED_TRACE(testing::Message() << index << " draw " << draw << (atStart ? " start" : " later"));
                int32_t model = -1;
                const int32_t kind = kenb02::cAtkCarGenerator::SelectKind(index, draw, atStart, model);
                const bool parked = index == 1 || index == 4 || index == 5 || index == 6;
                if (parked) {
                    EXPECT_EQ(kind, kenb02::cAttackCar::kParked);
                    EXPECT_EQ(model, 1);
                } else if (draw >= 30) {
                    EXPECT_EQ(kind, atStart ? kenb02::cAttackCar::kChaser : kenb02::cAttackCar::kLateChaser);
                    EXPECT_EQ(model, 2);
                } else {
                    EXPECT_EQ(kind, kenb02::cAttackCar::kRocketCar);
                    EXPECT_EQ(model, 1);
                }
                EXPECT_NE(kind, atStart ? kenb02::cAttackCar::kLateChaser : kenb02::cAttackCar::kChaser);
            }
        }
    }
    for (int32_t index = 0; index < 31; ++index) {
        const bool rockets = index == 17 || index == 21 || index == 30;
        EXPECT_EQ(kenb02::cAtkPedGenerator::KindOf(index), rockets ? 1 : 0) << index;
    }
}

// --- in the game ------------------------------------------------------------

class KenB02AttackersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { MovePlayer(kHome); }

    static void MovePlayer(const sFixedVector& point, int32_t frames = kSettleFrames) {
        const ScriptPlayer& player = Player();
        if (player.IsAttached()) player.Detach();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(point, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(point, 1);
        sRunner->RunFrames(frames);
    }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static bool NodesOff(const Area& area) {
        const auto* primitive = static_cast<const sAreaPrimitive*>(area.GetPrimitive());
        return primitive != nullptr && (primitive->shape & sAreaPrimitive::kNodesOff) != 0;
    }
    // The player on a road with a spawn point ahead of him.
    static bool StandOnRoad() {
        for (const int32_t heading : {90, 270, 0, 180}) {
            MovePlayer(kRoad, 2);
            Player().SetHeading(heading);
            Run(2);
            sFixedVector point{};
            int32_t facing = 0;
            if (kenb02::FindSpawnPointAhead(Player(), point, facing)) return true;
        }
        return false;
    }

    // Far from every entry of the tables: the truck's start, on foot.
    static constexpr sFixedVector kHome = Point(-1482.00, 613.00, 0.0);
    // On Vevar's first route, a straight road.
    static constexpr sFixedVector kRoad = Point(-1440.00, 612.80, 0.0);
    // Open water: no road anywhere near.
    static constexpr sFixedVector kNoRoad = Point(445.18, 1037.45, 0.0);

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};
std::unique_ptr<cHeadlessScriptRunner> KenB02AttackersTest::sRunner;

// --- the lock-on cycle ------------------------------------------------------

class KenB02LockOnTest : public KenB02AttackersTest {
protected:
    void SetUp() override {
        KenB02AttackersTest::SetUp();
        mCar.Request(kCarModel);
        mTarget = creation::CreateVehicle(mCar, 0, 18, 0);
        ASSERT_TRUE(mTarget.IsValid());
        mTarget.SetPosition(Offset(kHome, 0, -30), 0, 1);
        mGunner = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(mGunner.IsValid());
        mGunner.SetPosition(Offset(kHome, 40, -30), 1);
        Run(2);
        mLockOn = std::make_unique<kenb02::cLockOnTarget>();
        mLockOn->target.Assign(mTarget);
        mLockOn->gunner.Assign(mGunner);
        mLockOn->SetState(MVK_SCRIPT_FN(kenb02::cLockOnTarget::Start_ChaseTargetting));
    }
    void TearDown() override {
        mLockOn->Cleanup();
        mLockOn.reset();
        mTarget.Delete(0);
        mGunner.Delete(0);
    }

    ModelRequest mCar;
    Vehicle mTarget;
    Ped mGunner;
    std::unique_ptr<kenb02::cLockOnTarget> mLockOn;
};

// The marker leads the target for 45 frames, charges up for up to 30 and
// fires at itself when the target is not near it; the rocket is the
// gunner's and waits 300 frames at most.
TEST_F(KenB02LockOnTest, TheMarkerLocksChargesAndFiresWithinItsFrames) {
    ASSERT_TRUE(mLockOn->marker.IsValid()) << "the aim marker is a prop of class 190";
    EXPECT_EQ(mLockOn->lockDeadline, Now() + kenb02::cLockOnTarget::kLockFrames);
    Run(kenb02::cLockOnTarget::kLockFrames);
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_ChargeUp"), 0u);
    Run(2);
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_ChargeUp"), 1u);
    // The target stands still: the lead point, and so the marker, is on it.
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_FireAtTarget"), 1u);
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::Update_Targetting"), 1u) << "standing still: no rocket there";
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_Fire"), 1u) << "the lock is complete: at once";
    ASSERT_TRUE(mLockOn->rocket.IsValid());
    EXPECT_TRUE(Near(mLockOn->aimPoint, mTarget.GetPosition(), U(0.5))) << "the intercept is the target";
    EXPECT_EQ(DueFrame(*mLockOn, "cLockOnTarget::Event_RocketDead"), Now() + kenb02::cLockOnTarget::kRocketFrames);
}

// A rocket that never dies is given up after 300 frames; the marker goes
// and the next cycle starts 30 frames later.
TEST_F(KenB02LockOnTest, ARocketIsGivenUpAfterThreeHundredFrames) {
    mLockOn->ClearCallbacks();
    // Straight up from well above the ground, far from anything it could
    // hit.
    sFixedVector high = mGunner.GetPosition();
    high.z += U(20);
    mGunner.SetPosition(high);
    mLockOn->aimPoint = high;
    mLockOn->aimPoint.z += U(5000);
    mLockOn->SetState(MVK_SCRIPT_FN(kenb02::cLockOnTarget::State_Fire));
    ASSERT_TRUE(mLockOn->rocket.IsValid());
    Object rocket = mLockOn->rocket;
    Run(kenb02::cLockOnTarget::kRocketFrames - 1);
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_DelaySomeTime"), 0u);
    Run(2);
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_DelaySomeTime"), 1u);
    EXPECT_TRUE(rocket.IsValid() && rocket.IsAlive()) << "still flying when given up";
    EXPECT_FALSE(mLockOn->rocket.IsValid());
    EXPECT_FALSE(mLockOn->marker.IsValid());
    Run(kenb02::cLockOnTarget::kDelayFrames + 1);
    EXPECT_TRUE(mLockOn->marker.IsValid()) << "the next cycle's marker";
    rocket.Delete(0);
}

// Without any solution (a target faster than any rocket) a target inside
// the marker's 5-unit circle is fired at at once, the lock still running;
// outside it the loop waits.
TEST_F(KenB02LockOnTest, ATargetOnTheMarkerWithoutASolutionIsFiredAtAtOnce) {
    mLockOn->ClearCallbacks();
    mLockOn->lockDeadline = Now() + 1000;
    const sFixedVector away = Offset(mTarget.GetPosition(), 8, 0);
    mLockOn->marker.SetPosition(away);
    mTarget.SetVelocity({0, U(400), 0});
    mLockOn->SetState(MVK_SCRIPT_FN(kenb02::cLockOnTarget::Update_Targetting));
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_Fire"), 0u);
    EXPECT_EQ(DueFrame(*mLockOn, "cLockOnTarget::Update_Targetting"), Now() + 2);

    mLockOn->ClearCallbacks();
    const sFixedVector near = Offset(mTarget.GetPosition(), 3, 0);
    mLockOn->marker.SetPosition(near);
    mTarget.SetVelocity({0, U(400), 0});
    mLockOn->SetState(MVK_SCRIPT_FN(kenb02::cLockOnTarget::Update_Targetting));
    EXPECT_EQ(Entries(*mLockOn, "cLockOnTarget::State_Fire"), 1u);
    EXPECT_TRUE(Near(mLockOn->aimPoint, mLockOn->marker.GetPosition(), U(0.1))) << "at the marker";
    EXPECT_TRUE(mLockOn->rocket.IsValid());
}

// --- the copter -------------------------------------------------------------

class KenB02CopterTest : public KenB02AttackersTest {
protected:
    void SetUp() override {
        KenB02AttackersTest::SetUp();
        mCopter = std::make_unique<kenb02::cLockOnCopter>();
        ASSERT_TRUE(mCopter->model.Request(kCopterModel));
        mCopter->target.Assign(Player());
    }
    void TearDown() override {
        mCopter->Cleanup();
        mCopter.reset();
        MovePlayer(kHome);
    }
    std::unique_ptr<kenb02::cLockOnCopter> mCopter;
};

// Built 13 units over the spawn point ahead of the player, crewed and
// hunting; destroyed, it is let go and a new one is built ahead of him,
// its lock-on cycle started again.
TEST_F(KenB02CopterTest, ADestroyedCopterIsRebuiltAheadOfThePlayer) {
    ASSERT_TRUE(StandOnRoad());
    mCopter->SetState(MVK_SCRIPT_FN(kenb02::cLockOnCopter::State_AutoCreate));
    ASSERT_TRUE(mCopter->copter.IsValid());
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Update"), 1u);
    sFixedVector spawn{};
    int32_t heading = 0;
    ASSERT_TRUE(kenb02::FindSpawnPointAhead(Player(), spawn, heading));
    EXPECT_TRUE(Near(mCopter->copter.GetPosition(), {spawn.x, spawn.y, spawn.z + U(13)}, U(1)));
    EXPECT_TRUE(mCopter->pilot.IsValid());
    ASSERT_TRUE(mCopter->gunner.IsValid());
    EXPECT_TRUE(mCopter->gunner.IsAttached());
    EXPECT_TRUE(mCopter->blip.IsValid());
    EXPECT_EQ(Entries(mCopter->lockOn, "cLockOnTarget::Start_ChaseTargetting"), 1u);
    EXPECT_TRUE(mCopter->lockOn.gunner.Equals(mCopter->gunner));

    // Its health is given back every frame, but a blast ends it.
    mCopter->copter.SetHealth(100);
    Run(1);
    EXPECT_EQ(mCopter->copter.GetHealth(), kenb02::cLockOnCopter::kHealth);
    const Vehicle first = mCopter->copter;
    // Proof against every weapon: its proofs are taken off for the blast.
    first.SetProofs(false, false, false, false, false, false, false, false, false);
    ASSERT_TRUE(first.Explode());
    Run(2);
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Update"), 2u) << "built again";
    ASSERT_TRUE(mCopter->copter.IsValid());
    EXPECT_FALSE(mCopter->copter.Equals(first)) << "a new copter";
    EXPECT_TRUE(mCopter->copter.IsAlive());
    EXPECT_EQ(Entries(mCopter->lockOn, "cLockOnTarget::Start_ChaseTargetting"), 2u) << "the cycle from its start";
    EXPECT_TRUE(mCopter->lockOn.gunner.Equals(mCopter->gunner));
}

// With no road ahead creation tries again every 15 frames; a copter left
// 70 units behind is respotted, every 5 frames until a point is found.
TEST_F(KenB02CopterTest, CreationAndRespottingWaitForASpawnPoint) {
    MovePlayer(kNoRoad);
    mCopter->SetState(MVK_SCRIPT_FN(kenb02::cLockOnCopter::State_AutoCreate));
    EXPECT_FALSE(mCopter->copter.IsValid());
    EXPECT_EQ(DueFrame(*mCopter, "cLockOnCopter::State_AutoCreate"), Now() + 15);

    ASSERT_TRUE(StandOnRoad());
    Run(16);
    ASSERT_TRUE(mCopter->copter.IsValid());
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Update"), 1u);

    // Far behind, where there is no road: tried again every 5 frames.
    MovePlayer(kNoRoad, 3);
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Respot"), 1u);
    EXPECT_EQ(Entries(mCopter->lockOn, "cLockOnTarget::Start_ChaseTargetting"), 1u) << "stopped, not restarted";
    EXPECT_FALSE(mCopter->lockOn.marker.IsValid());
    const int32_t due = DueFrame(*mCopter, "cLockOnCopter::Event_Respot");
    EXPECT_GT(due, Now());
    EXPECT_LE(due, Now() + 5);
    Run(5);
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Respot"), 2u);

    ASSERT_TRUE(StandOnRoad());
    Run(6);
    EXPECT_EQ(Entries(*mCopter, "cLockOnCopter::State_Update"), 2u);
    EXPECT_LT(std::abs(mCopter->copter.GetPosition().x - Player().GetPosition().x), U(40)) << "ahead of him again";
    EXPECT_EQ(Entries(mCopter->lockOn, "cLockOnTarget::Start_ChaseTargetting"), 2u);
}

// --- the road blocks --------------------------------------------------------

class KenB02RoadBlockTest : public KenB02AttackersTest {
protected:
    void SetUp() override {
        KenB02AttackersTest::SetUp();
        ASSERT_TRUE(mModel.Request(kBlockModel));
        mSquad = std::make_unique<kenb02::cBlockSquad>();
    }
    void TearDown() override {
        mSquad->Cleanup();
        mSquad.reset();
        for (Entity& left : mLeft) left.Delete(0);
        mLeft.clear();
        MovePlayer(kHome);
    }
    // The squad's men and cars, kept to be removed at the end.
    void Keep() {
        for (const kenb02::cSimplePed& slot : mSquad->gunmen) {
            if (slot.ped.IsValid()) mLeft.emplace_back(slot.ped);
        }
        for (const Vehicle& car : mSquad->cars) {
            if (car.IsValid()) mLeft.emplace_back(car);
        }
    }

    static constexpr sFixedVector kBlock = Point(-1378.27, 397.68, 0.0);
    ModelRequest mModel;
    std::unique_ptr<kenb02::cBlockSquad> mSquad;
    std::vector<Entity> mLeft;
};

// Built only within 50 units; torn down beyond 90 with its men alive, who
// stay in the world; free again.
TEST_F(KenB02RoadBlockTest, ABlockIsBuiltNearAndTornDownFar) {
    mSquad->Setup(mModel, kBlock, 315, kenb02::cBlockSquad::kCarsAndGunmen);
    EXPECT_FALSE(mSquad->IsFree());
    MovePlayer(Offset(kBlock, 0, 55));
    EXPECT_EQ(mSquad->active, 0);
    MovePlayer(Offset(kBlock, 0, 45));
    ASSERT_EQ(mSquad->active, 1);
    Keep();
    EXPECT_EQ(Entries(*mSquad, "cBlockSquad::State_Attack"), 1u);
    EXPECT_TRUE(mSquad->cars[0].IsValid() && mSquad->cars[1].IsValid());
    for (const kenb02::cSimplePed& slot : mSquad->gunmen) {
        ASSERT_TRUE(slot.ped.IsValid());
        EXPECT_TRUE(slot.ped.HasWeapon(8));
        EXPECT_FALSE(slot.ped.IsAttached());
    }
    EXPECT_EQ(mSquad->aliveCount, 5);
    EXPECT_EQ(mSquad->carCount, 2);
    EXPECT_TRUE(mSquad->blockMarker.IsValid());

    MovePlayer(Offset(kBlock, 0, 85));
    EXPECT_EQ(mSquad->active, 1);
    MovePlayer(Offset(kBlock, 0, 95));
    EXPECT_EQ(mSquad->active, 0);
    EXPECT_TRUE(mSquad->IsFree());
    EXPECT_FALSE(mSquad->gunmen[0].ped.IsValid());
    EXPECT_FALSE(mSquad->cars[0].IsValid());
    EXPECT_FALSE(mSquad->blockMarker.IsValid());
    for (const Entity& left : mLeft) EXPECT_TRUE(left.IsValid() && left.IsAlive()) << "left in the world";
}

// A type-1 block: one car, its middle gunman mounted at health 30; the
// car's destruction finishes the block though two men live.
TEST_F(KenB02RoadBlockTest, TheOnlyCarOfARiderBlockFinishesIt) {
    cHeard owner;
    mSquad->Setup(mModel, kBlock, 315, kenb02::cBlockSquad::kCarWithRider);
    mSquad->owner = owner.Handle();
    MovePlayer(Offset(kBlock, 0, 45));
    ASSERT_EQ(mSquad->active, 1);
    Keep();
    ASSERT_TRUE(mSquad->cars[0].IsValid());
    EXPECT_FALSE(mSquad->cars[1].IsValid());
    const Ped rider = mSquad->gunmen[1].ped;
    ASSERT_TRUE(rider.IsAttached());
    EXPECT_EQ(rider.GetHealth(), kenb02::cBlockSquad::kMountedHealth);
    EXPECT_NE(mSquad->gunmen[0].ped.GetHealth(), kenb02::cBlockSquad::kMountedHealth);
    EXPECT_EQ(mSquad->carCount, 1);

    ASSERT_TRUE(mSquad->cars[0].Explode());
    Run(3);
    EXPECT_EQ(owner.count, 1) << "finished";
    EXPECT_TRUE(mSquad->IsFree());
    EXPECT_EQ(mSquad->active, 0);
    EXPECT_TRUE(mLeft[0].IsValid() && mLeft[0].IsAlive()) << "a man on foot lives on";
}

// Type 2: two cars, a sharpshooter mounted on each.
TEST_F(KenB02RoadBlockTest, ATwoRiderBlockMountsAGunmanOnEachCar) {
    mSquad->Setup(mModel, kBlock, 315, kenb02::cBlockSquad::kCarsWithRiders);
    MovePlayer(Offset(kBlock, 0, 45));
    ASSERT_EQ(mSquad->active, 1);
    Keep();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(mSquad->gunmen[i].ped.IsAttached());
        EXPECT_EQ(mSquad->gunmen[i].ped.GetHealth(), kenb02::cBlockSquad::kMountedHealth);
    }
    EXPECT_FALSE(mSquad->gunmen[2].ped.IsValid()) << "two gunmen only";
    EXPECT_EQ(mSquad->aliveCount, 4);
}

// The first three road blocks go to the three squads at once, the fourth
// once a squad is free; then the generator stops.
TEST_F(KenB02AttackersTest, TheGeneratorHandsOutTheFourthBlockWhenASquadIsFree) {
    auto generator = std::make_unique<kenb02::cBlockGenerator>();
    generator->models[0].Request(kBlockModel);
    generator->models[2].Request(kCarModel);
    generator->Start();
    const auto& table = kenb02::cBlockGenerator::Table();
    EXPECT_EQ(generator->handedOut, 3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(generator->squads[i].IsFree());
        EXPECT_TRUE(Near(generator->squads[i].position, table[i].position, 0));
        EXPECT_EQ(generator->squads[i].heading, table[i].heading);
    }
    EXPECT_EQ(generator->squads[0].type, 0);
    EXPECT_EQ(generator->squads[0].model.GetIndex(), kBlockModel);
    EXPECT_EQ(generator->squads[1].type, 1);
    EXPECT_EQ(generator->squads[1].model.GetIndex(), kCarModel);
    Run(6);
    EXPECT_EQ(generator->handedOut, 3) << "no squad free";
    generator->squads[1].Cleanup();
    Run(3);
    EXPECT_EQ(generator->handedOut, 4);
    EXPECT_TRUE(Near(generator->squads[1].position, table[3].position, 0));
    EXPECT_EQ(generator->squads[1].type, 2);
    Run(3);
    EXPECT_EQ(DueFrame(*generator, "cBlockGenerator::Update"), -1) << "stopped";
    generator->Cleanup();
    for (const kenb02::cBlockSquad& squad : generator->squads) EXPECT_TRUE(squad.IsFree());
}

// The barrier's nodes are off from the start; it is made within 80 units
// and let go beyond 100, the nodes on again.
TEST_F(KenB02AttackersTest, TheBarrierIsMadeNearAndReleasedFarWithItsNodesOnAgain) {
    auto barrier = std::make_unique<kenb02::cBigRoadBlock>();
    const sFixedVector at = kenb02::kBigRoadBlock;
    barrier->Start(at, 0, 1);
    EXPECT_TRUE(NodesOff(barrier->area));
    MovePlayer(Offset(at, 0, 85));
    EXPECT_FALSE(barrier->barrier.IsValid());
    MovePlayer(Offset(at, 0, 75));
    ASSERT_TRUE(barrier->barrier.IsValid()) << "a prop of class 74";
    const DynamicProp prop = barrier->barrier;
    EXPECT_TRUE(Near(prop.GetPosition(), at, U(1)));
    MovePlayer(Offset(at, 0, 95));
    EXPECT_TRUE(barrier->barrier.IsValid());
    MovePlayer(Offset(at, 0, 105));
    EXPECT_FALSE(barrier->barrier.IsValid());
    EXPECT_FALSE(NodesOff(barrier->area));
    EXPECT_TRUE(prop.IsValid()) << "the prop stays";
    barrier->Cleanup();
    barrier.reset();
    DynamicProp left = prop;
    left.Delete(0);
}

// --- the attack cars and gunmen -------------------------------------------

// Four cars and four gunmen at a time, entries taken in order as slots
// free up; both generators stop at the table's end.
TEST_F(KenB02AttackersTest, FourAtATimeAndTheEntriesInOrder) {
    auto cars = std::make_unique<kenb02::cAtkCarGenerator>();
    cars->models[1].Request(kCarModel);
    cars->models[2].Request(25);
    cars->Start();
    const auto& carTable = kenb02::cAtkCarGenerator::Table();
    EXPECT_EQ(cars->handedOut, 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(cars->cars[i].spawnPoint, carTable[i].point, 0)) << i;
        EXPECT_NE(cars->cars[i].kind, kenb02::cAttackCar::kLateChaser) << i;
    }
    EXPECT_EQ(cars->cars[1].kind, kenb02::cAttackCar::kParked);
    for (size_t next = 4; next < carTable.size(); ++next) {
        SCOPED_TRACE(next);
        Run(6);
        EXPECT_EQ(cars->handedOut, static_cast<int32_t>(next));
        const size_t slot = next % 4 == 1 ? 3 : next % 4;
        cars->cars[slot].Cleanup();
        Run(6);
        EXPECT_EQ(cars->handedOut, static_cast<int32_t>(next) + 1);
        EXPECT_TRUE(Near(cars->cars[slot].spawnPoint, carTable[next].point, 0));
        EXPECT_NE(cars->cars[slot].kind, kenb02::cAttackCar::kChaser);
    }
    Run(6);
    EXPECT_EQ(DueFrame(*cars, "cAtkCarGenerator::Update"), -1);
    cars->StopAll();

    auto gunmen = std::make_unique<kenb02::cAtkPedGenerator>();
    gunmen->Start();
    const auto& pedTable = kenb02::cAtkPedGenerator::Table();
    EXPECT_EQ(gunmen->handedOut, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(gunmen->gunmen[i].spawnPoint, pedTable[i].point, 0)) << i;
    Run(3);
    EXPECT_EQ(gunmen->handedOut, 4);
    gunmen->gunmen[2].Cleanup();
    gunmen->gunmen[0].Cleanup();
    Run(3);
    EXPECT_EQ(gunmen->handedOut, 6) << "one a period, to the first free first";
    EXPECT_TRUE(Near(gunmen->gunmen[0].spawnPoint, pedTable[4].point, 0));
    EXPECT_TRUE(Near(gunmen->gunmen[2].spawnPoint, pedTable[5].point, 0));
    for (size_t next = 6; next < pedTable.size(); ++next) {
        gunmen->gunmen[next % 4].Cleanup();
        Run(3);
    }
    EXPECT_EQ(gunmen->handedOut, 31);
    EXPECT_EQ(gunmen->gunmen[2].kind, 1) << "entry 30 has rockets";
    Run(3);
    EXPECT_EQ(DueFrame(*gunmen, "cAtkPedGenerator::Update"), -1);
    gunmen->StopAll();
}

class KenB02AttackCarTest : public KenB02AttackersTest {
protected:
    void SetUp() override {
        KenB02AttackersTest::SetUp();
        ASSERT_TRUE(mModel.Request(kCarModel));
        mCar = std::make_unique<kenb02::cAttackCar>();
    }
    void TearDown() override {
        mCar->Cleanup();
        mCar.reset();
        for (Entity& left : mLeft) left.Delete(0);
        mLeft.clear();
        MovePlayer(kHome);
    }
    // Made at the entry as the player comes within 70 units.
    void Make(int32_t kind) {
        mCar->Setup(mModel, kEntry, 90, kind);
        MovePlayer(Offset(kEntry, 0, 75));
        EXPECT_FALSE(mCar->car.IsValid()) << "not yet";
        MovePlayer(Offset(kEntry, 0, 65), 2);
        ASSERT_TRUE(mCar->car.IsValid());
        mLeft.emplace_back(mCar->car);
        if (mCar->gunner.ped.IsValid()) mLeft.emplace_back(mCar->gunner.ped);
        if (mCar->driver.ped.IsValid()) mLeft.emplace_back(mCar->driver.ped);
    }

    static constexpr sFixedVector kEntry = Point(-1451.53, 70.15, 0.0);
    ModelRequest mModel;
    std::unique_ptr<kenb02::cAttackCar> mCar;
    std::vector<Entity> mLeft;
};

// A parked car lets its driver go at once and stays where it was made;
// its mounted gunner fights alone.
TEST_F(KenB02AttackCarTest, AParkedCarHasNoDriverAndNeverMoves) {
    Make(kenb02::cAttackCar::kParked);
    EXPECT_EQ(Entries(*mCar, "cAttackCar::State_Attack"), 1u);
    EXPECT_FALSE(mCar->driver.ped.IsValid());
    EXPECT_TRUE(mCar->driver.IsFree());
    EXPECT_FALSE(mCar->car.GetDriver(false).IsValid()) << "nobody in the seat";
    ASSERT_TRUE(mCar->gunner.ped.IsValid());
    EXPECT_TRUE(mCar->gunner.ped.IsAttached());
    const sFixedVector made = mCar->car.GetPosition();
    Run(90);
    EXPECT_TRUE(Near(mCar->car.GetPosition(), made, U(0.25)));
    EXPECT_TRUE(mCar->blip.IsValid());
}

// The rocket car's gunner has weapon 17 until the car is within 12 units
// of the player, then weapon 14 until it is beyond 24.
TEST_F(KenB02AttackCarTest, ARocketCarsGunnerSwitchesByTheRange) {
    Make(kenb02::cAttackCar::kRocketCar);
    ASSERT_TRUE(mCar->gunner.ped.IsValid());
    const Ped& gunner = mCar->gunner.ped;
    EXPECT_EQ(Entries(*mCar, "cAttackCar::State_GunnerSetRocket"), 1u);
    EXPECT_TRUE(gunner.HasWeapon(17));
    // The car holds still while the player is moved about it.
    mCar->car.SetDriverIdle();
    const auto around = [&](double distance, int32_t frames) {
        MovePlayer(Offset(mCar->car.GetPosition(), distance, 0), frames);
    };
    around(20, 3);
    EXPECT_TRUE(gunner.HasWeapon(17));
    around(10, 3);
    EXPECT_EQ(Entries(*mCar, "cAttackCar::State_GunnerSetMP5"), 1u);
    EXPECT_TRUE(gunner.HasWeapon(14));
    EXPECT_FALSE(gunner.HasWeapon(17));
    around(20, 3);
    EXPECT_TRUE(gunner.HasWeapon(14)) << "between 12 and 24 it keeps weapon 14";
    around(30, 3);
    EXPECT_EQ(Entries(*mCar, "cAttackCar::State_GunnerSetRocket"), 2u);
    EXPECT_TRUE(gunner.HasWeapon(17));
    EXPECT_FALSE(gunner.HasWeapon(14));
}

// On fire, the crew leave the car (the mounted gunner jumps off), which
// explodes 65 frames later and is retired.
TEST_F(KenB02AttackCarTest, ABurningCarIsLeftAndExplodesSixtyFiveFramesOn) {
    Make(kenb02::cAttackCar::kLateChaser);
    const Ped gunner = mCar->gunner.ped;
    ASSERT_TRUE(gunner.IsAttached());
    const Vehicle car = mCar->car;
    EXPECT_TRUE(HasWait(*mCar, "cAttackCar::Event_Bail")) << "its fire is listened for";
    const int32_t start = Now();
    // The fire itself is the engine's: its event is heard at once.
    mCar->Event_Bail();
    EXPECT_EQ(Entries(*mCar, "cAttackCar::State_Bail"), 1u);
    EXPECT_FALSE(gunner.IsAttached()) << "off the back";
    Run(kenb02::cAttackCar::kBailFrames + kenb02::cAttackCar::kExplodeFrames - 2);
    EXPECT_TRUE(car.IsAlive());
    EXPECT_FALSE(mCar->IsFree());
    while (Now() <= start + 66) Run(1);
    EXPECT_FALSE(car.IsAlive()) << "blown up";
    EXPECT_TRUE(mCar->IsFree()) << "retired";
    EXPECT_FALSE(mCar->car.IsValid());
}

// A gunman 60 frames off screen is retired; one back on screen before then
// starts his count again when he leaves it.
TEST_F(KenB02AttackersTest, AGunmanOffScreenSixtyFramesIsRetired) {
    auto gunman = std::make_unique<kenb02::cAttackPed>();
    const sFixedVector spawn = Offset(kHome, 0, 20);
    gunman->Setup(spawn, 0, kenb02::cAttackPed::kRifleman);
    Run(3);
    ASSERT_TRUE(gunman->ped.IsValid());
    EXPECT_EQ(Entries(*gunman, "cAttackPed::State_Attack"), 1u);
    EXPECT_TRUE(gunman->ped.HasWeapon(8));
    const Ped ped = gunman->ped;
    const sFixedVector far = Offset(kHome, 600, 0);
    const sFixedVector near = Player().GetPosition();
    ped.SetPosition(near, 1);
    Run(4);
    ASSERT_TRUE(ped.IsOnScreen());
    ped.SetPosition(far, 1);
    Run(40);
    ped.SetPosition(near, 1);
    Run(4);
    ped.SetPosition(far, 1);
    Run(40);
    EXPECT_FALSE(gunman->IsFree()) << "the count started again";
    Run(30);
    EXPECT_TRUE(gunman->IsFree());
    EXPECT_FALSE(gunman->ped.IsValid());
    EXPECT_TRUE(ped.IsAlive()) << "let go, not killed";
    gunman.reset();
    Ped left = ped;
    left.Delete(0);
}
