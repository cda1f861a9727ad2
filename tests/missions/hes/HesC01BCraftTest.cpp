// HES_C01's second module: the enemy craft of the river chase and the
// showdown pair. Their pure laws (the boat frame, the holding speed, the
// helicopter's attack points, the cos and line-gap tests, the stalking
// point and the ring step) by tables; the processes on the sample world's
// river and at Vuze's place, in the running module.

#include "missions/hes/hesc01b.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/hes/hesc01bcraft.h"
#include "missions/hes/hesc01bshowdown.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/hes/HesC01Steps.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesc01::cEnemyHeli;
using hesc01::cEnemySki;
using hesc01::cEnemySpeeder;
using hesc01::cHES_C01B;
using hesc01::cSdVedezo;
using hesc01::cSdVevar;

constexpr uint32_t kSeed = 41;
constexpr int32_t kUnit = 4096;
constexpr sFixedVector kC = hesc01::kShowdownCentre;

// A vector as gtest compares and prints it.
std::array<int32_t, 3> V(const sFixedVector& v) { return {v.x, v.y, v.z}; }

// --- the boat frame and the holding speed ----------------------------------------------

TEST(HesC01BCraftLaws, TheBoatFrameTurnsWithTheBoatAndAStraightUpBoatFacesSouth) {
    EXPECT_EQ(V(hesc01::BoatForward({0, 0, 4096})), V({0, -4096, 0}));
    EXPECT_EQ(V(hesc01::BoatForward({0, 0, 0})), V({0, -4096, 0}));
    EXPECT_EQ(V(hesc01::BoatForward({0, 2048, 3547})), V({0, 4096, 0})) << "z dropped, scaled to 4096";
    struct sCase {
        sFixedVector forward;
        sFixedVector offset;
        sFixedVector expected;
    };
    const sFixedVector at{1000000, -2000000, -30720};
    const sCase cases[] = {
        // Facing +y: the right is +x.
        {{0, 4096, 0}, {40960, 0, 0}, {1040960, -2000000, -30720}},
        {{0, 4096, 0}, {0, 40960, 8192}, {1000000, -1959040, -22528}},
        // Facing +x: the right is -y.
        {{4096, 0, 0}, {40960, 0, 0}, {1000000, -2040960, -30720}},
        {{4096, 0, 0}, {-8192, 40960, 0}, {1040960, -1991808, -30720}},
        // Facing south: the right is -x.
        {{0, -4096, 0}, {40960, 12288, 0}, {959040, -2012288, -30720}},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(V(hesc01::BoatFramePoint(at, c.forward, c.offset)), V(c.expected)) << c.offset.x << " " << c.offset.y;
    }
}

// 60 mph is 26 in speed units; 5/2 of the lead in whole units is added.
TEST(HesC01BCraftLaws, TheHoldingSpeedFollowsTheStationsLeadAndStaysWithin0And254) {
    struct sCase {
        int32_t lead;  // how far the station lies ahead of the ski, 4.12
        int32_t speed;
    };
    const sCase cases[] = {
        {0, 26},
        {10 * kUnit, 51},
        {-10 * kUnit, 1},
        {-11 * kUnit, 0},
        {-500 * kUnit, 0},
        {91 * kUnit, 253},
        {92 * kUnit, 254},
        {5000 * kUnit, 254},
    };
    const sFixedVector ski{-2300000, -1500000, -30720};
    for (const sCase& c : cases) {
        // Facing +y and facing -x: only the lead along the ski's own axis counts.
        EXPECT_EQ(cEnemySki::HoldSpeed({0, 4096, 0}, ski, {ski.x + 7 * kUnit, ski.y + c.lead, ski.z}), c.speed)
            << c.lead;
        EXPECT_EQ(cEnemySki::HoldSpeed({-4096, 0, 0}, ski, {ski.x - c.lead, ski.y + 3 * kUnit, ski.z}), c.speed)
            << c.lead;
    }
    EXPECT_EQ(MphToSpeed(60), 26);
}

// With the side flag every point is on the left; without it both sides
// come; the final phase's point is fixed, behind the boat.
TEST(HesC01BCraftLaws, TheSideFlagPutsTheHelicopterLeftAndTheFinalPointIsFixed) {
    bool left = false;
    bool right = false;
    for (int32_t i = 0; i < 200; ++i) {
        const sFixedVector sided = cEnemyHeli::AttackPointOffset(false, true);
        EXPECT_LE(sided.x, -122880);
        EXPECT_GT(sided.x, -204800);
        EXPECT_EQ(sided.y, 40960);
        EXPECT_EQ(sided.z, cEnemyHeli::kHeight);
        const sFixedVector free = cEnemyHeli::AttackPointOffset(false, false);
        left = left || free.x < 0;
        right = right || free.x > 0;
        EXPECT_EQ(V(cEnemyHeli::AttackPointOffset(true, true)), V({-184320, -102400, 26624}));
    }
    EXPECT_TRUE(left && right) << "without the flag, either side";
}

// --- the showdown's tests -----------------------------------------------------------

sFixedVector Around(int32_t angle, int32_t radius) {
    return {kC.x + static_cast<int32_t>((int64_t{FixedSin(angle)} * radius) >> 12),
            kC.y + static_cast<int32_t>((int64_t{FixedSin(angle + 16384)} * radius) >> 12), 0};
}

TEST(HesC01BShowdownLaws, CosAndTheLineGapFollowTheirGeometry) {
    const sFixedVector east{kC.x + 10 * kUnit, kC.y, 0};
    // Opposite across the centre: the line runs through it.
    EXPECT_EQ(cSdVevar::LineGap(east, {kC.x - 7 * kUnit, kC.y, 0}), 0);
    EXPECT_EQ(cSdVevar::Cosine(east, {kC.x - 7 * kUnit, kC.y, 0}), -4096);
    EXPECT_EQ(cSdVevar::Cosine(east, {kC.x + 3 * kUnit, kC.y, 0}), 4096);
    EXPECT_EQ(cSdVevar::Cosine(east, {kC.x, kC.y + 3 * kUnit, 0}), 0);
    // A line 9 units north of the centre, and one 8.5 units south.
    EXPECT_EQ(cSdVevar::LineGap({kC.x + 10 * kUnit, kC.y + 9 * kUnit, 0}, {kC.x - 10 * kUnit, kC.y + 9 * kUnit, 0}),
              9 * kUnit);
    EXPECT_EQ(cSdVevar::LineGap({kC.x - 4 * kUnit, kC.y - 34816, 0}, {kC.x + 6 * kUnit, kC.y - 34816, 0}), 34816);
    EXPECT_EQ(cSdVevar::LineGap(east, east), 0) << "one point: no line";
}

TEST(HesC01BShowdownLaws, ChargingEndsAtCos2661AndGap32768StalkingAtCos820OrAWiderGap) {
    struct sCase {
        int32_t cosine;
        int32_t gap;
        bool keepsCharging;
        bool keepsStalking;
    };
    const sCase cases[] = {
        {2662, 0, true, false},       {2661, 0, false, false},      {2661, 32768, false, false},
        {2661, 32769, true, false},   {1500, 0, false, false},      {820, 0, false, false},
        {819, 32768, false, true},    {819, 32769, true, false},    {-4096, 0, false, true},
        {-4096, 40000, true, false},  {4096, 0, true, false},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cSdVevar::KeepsCharging(c.cosine, c.gap), c.keepsCharging) << c.cosine << " " << c.gap;
        EXPECT_EQ(cSdVevar::KeepsStalking(c.cosine, c.gap), c.keepsStalking) << c.cosine << " " << c.gap;
    }
}

// The stalking point lies on the 9-unit circle 20 degrees round from
// Vevar's bearing: back from it with the player a quarter turn back, on
// with the player a quarter turn on (bearings clockwise from north).
TEST(HesC01BShowdownLaws, TheStalkingPointIsTwentyDegreesRoundOnTheNineUnitCircle) {
    // The bearing rounded down to whole degrees moves the point at most
    // one degree of the circle: about 643.
    constexpr int32_t kSlack = 700;
    const auto near = [](const sFixedVector& a, const sFixedVector& b) {
        return std::abs(a.x - b.x) <= kSlack && std::abs(a.y - b.y) <= kSlack && a.z == b.z;
    };
    for (const int32_t bearing : {0, 8192, 16384, 30000, -12000, 50000}) {
        const sFixedVector vevar = Around(bearing, 12 * kUnit);
        const sFixedVector back = cSdVevar::StalkPoint(vevar, Around(bearing - 16384, 10 * kUnit));
        const sFixedVector on = cSdVevar::StalkPoint(vevar, Around(bearing + 16384, 10 * kUnit));
        EXPECT_TRUE(near(back, Around(bearing - 3641, cSdVevar::kStalkRadius))) << bearing;
        EXPECT_TRUE(near(on, Around(bearing + 3641, cSdVevar::kStalkRadius))) << bearing;
    }
    // Vevar due north: e is half a turn, 32768, rounded down to 32760;
    // f is 8 - 3641 with the player west (k above 0), 8 + 3641 east.
    const sFixedVector north{kC.x, kC.y + 12 * kUnit, 0};
    EXPECT_EQ(V(cSdVevar::StalkPoint(north, {kC.x - 10 * kUnit, kC.y, 0})), V(Around(8 - 3641, 36864)));
    EXPECT_EQ(V(cSdVevar::StalkPoint(north, {kC.x + 10 * kUnit, kC.y, 0})), V(Around(8 + 3641, 36864)));
    // The player at the centre: k is 0, which counts as the first side.
    EXPECT_EQ(V(cSdVevar::StalkPoint(north, kC)), V(Around(8 - 3641, 36864)));
}

TEST(HesC01BShowdownLaws, VedezoStepsToTheNeighbourFartherFromVevarThePreviousOnATie) {
    const auto& ring = cSdVedezo::kRing;
    struct sCase {
        int32_t index;
        sFixedVector vevar;
        int32_t next;
    };
    const sCase cases[] = {
        {1, ring[2], 0},
        {1, ring[0], 2},
        {0, ring[1], 7},
        {0, ring[7], 1},
        {7, ring[0], 6},
        {7, ring[6], 0},
        {4, ring[5], 3},
    };
    for (const sCase& c : cases) EXPECT_EQ(cSdVedezo::NextRingIndex(c.index, c.vevar), c.next) << c.index;
    // A tie: Vevar at the exact midpoint of points 7 and 1 (both sums are
    // even), so equally far from both.
    ASSERT_EQ((ring[7].x + ring[1].x) % 2, 0);
    ASSERT_EQ((ring[7].y + ring[1].y) % 2, 0);
    const sFixedVector mid{(ring[7].x + ring[1].x) / 2, (ring[7].y + ring[1].y) / 2, 0};
    EXPECT_EQ(cSdVedezo::NextRingIndex(0, mid), 7);
    EXPECT_EQ(cSdVedezo::NextRingIndex(8, mid), 7) << "an index past the ring wraps";
    EXPECT_TRUE(cSdVedezo::SameSide(ring[2], ring[1]));
    EXPECT_FALSE(cSdVedezo::SameSide(ring[5], ring[1]));
    EXPECT_FALSE(cSdVedezo::SameSide(ring[3], ring[1])) << "a right angle is not his side";
}

// --- in the running module ------------------------------------------------------------

constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kCrewPed = 19;
// By the module's start, near the gate.
constexpr sFixedVector kLaunchSpot{-1799249 + 20 * kUnit, 2590187, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

using hesc01steps::EndSecondModuleByHand;
using hesc01steps::LaunchSecondModuleTo;
using hesc01steps::SecondModule;
using hesc01steps::ShieldPlayer;

sDamageInfo HitBy(const Entity& attacker) {
    sDamageInfo damage;
    damage.attacker = attacker.GetEntity();
    damage.amount = 1;
    return damage;
}

// The hit as the entity keeps it (its last damager, its damage event).
void Hit(const Entity& victim, const Entity& attacker) { victim.GetEntity()->cEntity::OnDamaged(HitBy(attacker)); }

// How far right of the player boat the point lies, in its flat axes.
int32_t SideOf(const Vehicle& boat, const sFixedVector& point) {
    const sFixedVector f = hesc01::BoatForward(boat.GetForwardVector());
    const sFixedVector at = boat.GetPosition();
    return static_cast<int32_t>((int64_t{point.x - at.x} * f.y - int64_t{point.y - at.y} * f.x) >> 12);
}

sFixedVector BesideBoat(const Vehicle& boat, int32_t side, int32_t ahead) {
    const sFixedVector at = boat.GetPosition();
    const sFixedVector point =
        hesc01::BoatFramePoint(at, hesc01::BoatForward(boat.GetForwardVector()), {side, ahead, 0});
    return {point.x, point.y, at.z};
}

void Drop(Entity& entity) {
    if (!entity.IsValid()) return;
    if (entity.IsAttached()) entity.Detach();
    entity.Delete(0);
}

void RemoveHeli(cEnemyHeli& heli) {
    heli.ClearCallbacks();
    if (heli.marker.IsValid()) heli.marker.Clear();
    Drop(heli.gunner);
    Drop(heli.pilot);
    Drop(heli.heli);
}

void RemoveGunboat(cEnemySpeeder& gunboat) {
    gunboat.ClearCallbacks();
    if (gunboat.marker.IsValid()) gunboat.marker.Clear();
    for (Ped* ped : {&gunboat.driver, &gunboat.gunner1, &gunboat.gunner2}) Drop(*ped);
    Drop(gunboat.boat);
}

// A ski with its driver at the point, advancing on the station.
bool MakeSki(cHES_C01B& m, cEnemySki& ski, const sFixedVector& at) {
    ski.ski.Assign(creation::CreateVehicle(m.models[2], 0, 0, 0));
    if (!ski.ski.IsValid()) return false;
    ski.driver.Assign(creation::CreatePedInVehicle(kCrewPed, ski.ski, 0, 0, 0));
    if (!ski.driver.IsValid()) return false;
    ski.ski.SetPosition(at, 1, 0);
    ski.ski.SetHeading(m.playerBoat.boat.GetHeading());
    ski.station = {-20 * kUnit, 0, 0};
    ski.SetState(MVK_SCRIPT_FN(cEnemySki::ADVANCE));
    return true;
}

class HesC01BCraftGame : public ::testing::Test {
protected:
    // Launched and on to the state, the player taken along the pass's way.
    static cHES_C01B* LaunchTo(std::string_view state) { return LaunchSecondModuleTo(*sRunner, state, kLaunchFrames); }
    static void EndRun() {
        EndSecondModuleByHand(*sRunner, kSettleFrames, kNeutralFrames);
        Neutral();
    }
    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> HesC01BCraftGame::sRunner;

// --- the helicopter -----------------------------------------------------------------

// Placed on the left each time with the side flag; in the final phase its
// attack offset is on the left too and a hit below the threshold does not
// send it back, as it does before.
TEST_F(HesC01BCraftGame, WithTheSideFlagTheHelicopterComesLeftAndInTheFinalPhaseNeverRetreats) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    const Vehicle& boat = m->playerBoat.boat;
    ASSERT_TRUE(boat.IsValid());
    cEnemyHeli& heli = m->heli;
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(heli.SpawnHeli(m->models[3], true, false)) << i;
        EXPECT_LT(SideOf(boat, heli.heli.GetPosition()), -25 * kUnit) << i;
        EXPECT_TRUE(heli.pilot.IsValid());
        EXPECT_TRUE(heli.gunner.IsValid() && heli.gunner.IsAttached());
        EXPECT_EQ(heli.retreatThreshold, heli.heli.GetHealth() - 10);
        if (i < 5) RemoveHeli(heli);
    }
    EXPECT_GE(StateEntries(heli, "cEnemyHeli::ATTACK"), 6u);
    heli.finalFlag = 1;
    for (int32_t i = 0; i < 20; ++i) {
        heli.SetState(MVK_SCRIPT_FN(cEnemyHeli::ATTACK));
        EXPECT_LT(heli.attackOffset.x, 0) << i;
        EXPECT_GE(heli.attackOffset.y, 0);
        EXPECT_LT(heli.attackOffset.y, 81920);
    }
    const uint32_t retreats = StateEntries(heli, "cEnemyHeli::RETREAT");
    heli.heli.SetHealth(heli.retreatThreshold - 5);
    Hit(heli.heli, Player());
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(heli, "cEnemyHeli::RETREAT"), retreats) << "the final phase holds on";
    heli.finalFlag = 0;
    Hit(heli.heli, Player());
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(heli, "cEnemyHeli::RETREAT"), retreats + 1);
    RemoveHeli(heli);
    EndRun();
}

// Each gunner shot while the helicopter flies unburnt gets a successor at
// once, in the same attack too; a burning helicopter gets none.
TEST_F(HesC01BCraftGame, ADeadGunnerIsReplacedWhileTheHelicopterLivesAndDoesNotBurn) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    cEnemyHeli& heli = m->heli;
    ASSERT_TRUE(heli.SpawnHeli(m->models[3], true, false));
    for (int32_t shot = 0; shot < 2; ++shot) {
        Ped old;
        old.Assign(heli.gunner);
        ASSERT_TRUE(heli.gunner.IsValid());
        heli.gunner.Kill(true);
        sRunner->RunFrames(3);
        ASSERT_TRUE(heli.gunner.IsValid()) << shot;
        EXPECT_FALSE(heli.gunner.Equals(old)) << shot;
        EXPECT_TRUE(heli.gunner.IsAlive());
        EXPECT_TRUE(heli.gunner.IsAttached());
        old.Reset();
    }
    EXPECT_EQ(StateEntries(heli, "cEnemyHeli::ATTACK"), 1u) << "both in the one attack";
    auto* vehicle = dynamic_cast<cVehicle*>(heli.heli.GetEntity());
    ASSERT_NE(vehicle, nullptr);
    vehicle->SetOnFire(nullptr);
    ASSERT_TRUE(heli.heli.IsOnFire());
    heli.gunner.Kill(true);
    sRunner->RunFrames(3);
    EXPECT_FALSE(heli.gunner.IsValid()) << "nobody boards a burning helicopter";
    RemoveHeli(heli);
    EndRun();
}

// --- the jet skis -------------------------------------------------------------------

// Half the skis whose driver is shot blow up; every one is let go.
TEST_F(HesC01BCraftGame, ASkiWhoseDriverDiesExplodesAboutHalfTheTime) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    const Vehicle& boat = m->playerBoat.boat;
    ASSERT_TRUE(boat.IsValid());
    constexpr int32_t kTrials = 24;
    int32_t exploded = 0;
    cEnemySki& ski = m->skis[0];
    for (int32_t i = 0; i < kTrials; ++i) {
        ASSERT_TRUE(MakeSki(*m, ski, BesideBoat(boat, -45 * kUnit, 0)));
        Vehicle held;
        held.Assign(ski.ski);
        ski.driver.Kill(true);
        sRunner->RunFrames(3);
        EXPECT_FALSE(ski.ski.IsValid()) << "let go " << i;
        EXPECT_FALSE(ski.driver.IsValid());
        if (!held.IsAlive()) ++exploded;
        held.Delete(0);
    }
    EXPECT_GE(exploded, kTrials / 4);
    EXPECT_LE(exploded, kTrials * 3 / 4);
    EndRun();
}

// Seen, a ski past its drift distance stays; out of sight it goes. Within
// the distance it stays out of sight too.
TEST_F(HesC01BCraftGame, ASkiDriftingAwayIsRemovedOnlyOffScreen) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    const Vehicle& boat = m->playerBoat.boat;
    ASSERT_TRUE(boat.IsValid());
    cEnemySki& ski = m->skis[1];
    const auto hold = [&](bool seen, int32_t frames) {
        for (int32_t i = 0; i < frames && ski.ski.IsValid(); ++i) {
            ski.ski.GetEntity()->SetOnScreen(seen);
            sRunner->RunFrames(1);
        }
    };
    struct sCase {
        const char* state;
        int32_t far;
        int32_t near;
    };
    for (const sCase& c : {sCase{"advancing", 90, 60}, sCase{"holding", 62, 40}}) {
        const bool holding = c.far < 75;
        const auto start = [&](int32_t distance) {
            ASSERT_TRUE(MakeSki(*m, ski, BesideBoat(boat, -(holding ? 20 : distance) * kUnit, 0)));
            if (holding) {
                ski.SetState(MVK_SCRIPT_FN(cEnemySki::HOLDPOS));
                ski.ski.SetPosition(BesideBoat(boat, -distance * kUnit, 0), 1, 0);
            }
        };
        start(c.near);
        hold(false, 20);
        EXPECT_TRUE(ski.ski.IsValid()) << c.state << ": within its distance";
        ski.DeleteSki();
        start(c.far);
        hold(true, 30);
        EXPECT_TRUE(ski.ski.IsValid()) << c.state << ": seen";
        hold(false, 20);
        EXPECT_FALSE(ski.ski.IsValid()) << c.state << ": out of sight";
        EXPECT_FALSE(ski.driver.IsValid());
        if (ski.ski.IsValid()) ski.DeleteSki();
    }
    EndRun();
}

// --- the gunboat --------------------------------------------------------------------

TEST_F(HesC01BCraftGame, ThePlayersHitsCostTheGunboatItsGunnersBelow160And70) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    cEnemySpeeder& g = m->gunboat;
    ASSERT_TRUE(m->SpawnGunboat());
    Ped first;
    Ped second;
    first.Assign(g.gunner1);
    second.Assign(g.gunner2);
    g.boat.SetHealth(150);
    Hit(g.boat, g.driver);
    sRunner->RunFrames(2);
    EXPECT_TRUE(g.gunner1.IsValid()) << "not the player's hit";
    Hit(g.boat, Player());
    sRunner->RunFrames(2);
    EXPECT_FALSE(g.gunner1.IsValid()) << "let go";
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(g.gunner2.IsValid() && g.gunner2.IsAlive()) << "150 is not below 70";
    g.boat.SetHealth(60);
    Hit(g.boat, Player());
    sRunner->RunFrames(2);
    EXPECT_TRUE(g.gunner2.IsValid() && g.gunner2.IsAlive()) << "the first already gone";
    first.Reset();
    second.Reset();
    RemoveGunboat(g);

    ASSERT_TRUE(m->SpawnGunboat());
    first.Assign(g.gunner1);
    second.Assign(g.gunner2);
    g.boat.SetHealth(165);
    Hit(g.boat, Player());
    sRunner->RunFrames(2);
    EXPECT_TRUE(g.gunner1.IsValid() && g.gunner1.IsAlive()) << "165 is not below 160";
    g.boat.SetHealth(60);
    Hit(g.boat, Player());
    sRunner->RunFrames(2);
    EXPECT_FALSE(g.gunner1.IsValid());
    EXPECT_FALSE(g.gunner2.IsValid());
    EXPECT_FALSE(first.IsAlive());
    EXPECT_FALSE(second.IsAlive()) << "one hit below 70: both";
    first.Reset();
    second.Reset();
    RemoveGunboat(g);
    EndRun();
}

// A gunboat inside its node's circle moves on at once; past node 4 it
// stops there with its crew and watches nothing more.
TEST_F(HesC01BCraftGame, TheGunboatSkipsANodeItIsInsideAndStopsAtNode4) {
    cHES_C01B* m = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(m, nullptr);
    cEnemySpeeder& g = m->gunboat;
    ASSERT_TRUE(m->SpawnGunboat());
    EXPECT_EQ(g.nodeIndex, 1);
    const sFixedVector node3 = cEnemySpeeder::kRoute[3];
    g.boat.SetPosition({node3.x + 5 * kUnit, node3.y, -30720}, 1, 0);
    const uint32_t before = StateEntries(g, "cEnemySpeeder::GOTODEST");
    g.nodeIndex = 3;
    g.SetState(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST));
    EXPECT_EQ(g.nodeIndex, 4);
    EXPECT_EQ(StateEntries(g, "cEnemySpeeder::GOTODEST"), before + 2) << "on to node 4";
    const sFixedVector node4 = cEnemySpeeder::kRoute[4];
    g.boat.SetPosition({node4.x, node4.y + 3 * kUnit, -30720}, 1, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(g.nodeIndex, 5);
    EXPECT_EQ(StateEntries(g, "cEnemySpeeder::GOTODEST"), before + 2) << "no node after 4";
    EXPECT_TRUE(g.boat.IsValid());
    EXPECT_TRUE(g.driver.IsValid() && g.gunner1.IsValid() && g.gunner2.IsValid()) << "keeps its crew";
    const uint32_t idle = StateEntries(g, "cEnemySpeeder::GOTODEST");
    sRunner->RunFrames(30);
    EXPECT_EQ(StateEntries(g, "cEnemySpeeder::GOTODEST"), idle);
    RemoveGunboat(g);
    EndRun();
}

// --- the showdown -------------------------------------------------------------------

// Hurt while he waits, Vevar charges; opposite the player across the
// centre he goes over to stalking once the charge's 60 frames are up; on
// the player's side he charges again at once.
TEST_F(HesC01BCraftGame, VevarChargesWhenHurtStalksAcrossTheCentreAndChargesOnThePlayersSide) {
    cHES_C01B* m = LaunchTo("cHES_C01B::SHOWDOWN");
    ASSERT_NE(m, nullptr);
    ShieldPlayer();
    cSdVevar& v = m->sdVevar;
    ASSERT_TRUE(v.vevar.IsValid());
    const sFixedVector east{kC.x + 10 * kUnit, kC.y, 0};
    const sFixedVector west{kC.x - 8 * kUnit, kC.y, 0};
    const auto place = [&](const sFixedVector& vevar, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            Player().SetPosition(east);
            v.vevar.SetPosition(vevar);
            sRunner->RunFrames(1);
        }
    };
    v.SetState(MVK_SCRIPT_FN(cSdVevar::WAIT));
    const uint32_t charges = StateEntries(v, "cSdVevar::CHARGE");
    const uint32_t stalks = StateEntries(v, "cSdVevar::STALK");
    Hit(v.vevar, Player());
    place(west, 2);
    EXPECT_EQ(StateEntries(v, "cSdVevar::CHARGE"), charges + 1) << "hurt while waiting";
    EXPECT_EQ(StateEntries(v, "cSdVevar::STALK"), stalks);
    place(west, 55);
    EXPECT_EQ(StateEntries(v, "cSdVevar::STALK"), stalks) << "the charge's first 60 frames";
    place(west, 10);
    EXPECT_EQ(StateEntries(v, "cSdVevar::STALK"), stalks + 1) << "opposite: g 0, cos -4096";
    place({kC.x + 14 * kUnit, kC.y + kUnit, 0}, 2);
    EXPECT_EQ(StateEntries(v, "cSdVevar::CHARGE"), charges + 2) << "on the player's side";
    EndRun();
}

// Vevar on Vedezo's side of the centre sends him one ring step away.
TEST_F(HesC01BCraftGame, VedezoStepsRoundTheRingAwayFromVevar) {
    cHES_C01B* m = LaunchTo("cHES_C01B::SHOWDOWN");
    ASSERT_NE(m, nullptr);
    ShieldPlayer();
    cSdVedezo& d = m->sdVedezo;
    ASSERT_TRUE(d.vedezo.IsValid());
    ASSERT_TRUE(d.target.IsValid());
    m->sdVevar.ClearCallbacks();
    const auto& ring = cSdVedezo::kRing;
    // Across the centre: he waits.
    d.ringIndex = 1;
    d.vedezo.SetPosition(ring[1]);
    d.target.SetPosition(ring[5]);
    d.SetState(MVK_SCRIPT_FN(cSdVedezo::WAIT));
    const uint32_t runs = StateEntries(d, "cSdVedezo::RUN");
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(d, "cSdVedezo::RUN"), runs);
    // Near point 2: away to point 0, and waits there.
    d.target.SetPosition(ring[2]);
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(d, "cSdVedezo::RUN"), runs + 1);
    EXPECT_EQ(d.ringIndex, 0);
    d.target.SetPosition(ring[5]);
    d.vedezo.SetPosition(ring[0]);
    sRunner->RunFrames(3);
    EXPECT_GT(StateEntries(d, "cSdVedezo::WAIT"), 1u) << "at the point";
    EndRun();
}

}  // namespace
