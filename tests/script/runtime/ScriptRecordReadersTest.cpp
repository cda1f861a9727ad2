// What the engine makes of the fields the missions' setting commands write:
// the target priority and the untargetable bit in the player's and the
// peds' target choices, a ped's cleared AI flag set in its sensor cone, a
// vehicle's damage percent in the hits it takes, and the player's two
// hostility bits in who may fight him.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerSensorCone.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/peds/ConeTestSupport.h"

namespace {

class ScriptRecordReadersTest : public cConeWorldTest {
protected:
    void SetUp() override {
        cConeWorldTest::SetUp();
        // Handles give the entities back to the world, whose population
        // lists take them.
        CreatePositionPool();
        ResetPositionList();
        InitPopulationLists();
        ResetPopulationPointers();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        SectorGrid().MakeResident(WorldToSector(0, Units(50.0)));
        mPlayer->SetPosition(mCentre);
        mPlayer->SetHeading(0);
        BindScriptPlayerHandles();
    }
    void TearDown() override {
        ResetScriptPlayerHandles();
        mPlayer->GetPlayerSensorCone().ClearTargets();
        mCone.Unlock();
        mCone.ClearTargets();
        cConeWorldTest::TearDown();
    }
    // The player's cone as its aim step builds it, looking north.
    sConeQuery PlayerQuery() {
        return BuildConeQuery(mPlayer, nullptr, mPlayer->GetPosition(), {0, kFixedOne, 0},
                              GetSensorRange(*mPlayer), sConeQuery::kPedNearOffset);
    }

    cPlayer* mPlayer = nullptr;
    cAISensorCone mCone;
};

TEST_F(ScriptRecordReadersTest, TheTargetPriorityRanksAScriptHeldEntityInTheTargetChoice) {
    const Ped ped(AddPed(At(mCentre, 0.0, 10.0)));
    const Vehicle car(AddVehicle(At(mCentre, 20.0, 10.0)));
    const struct {
        int32_t priority;
        int32_t pedClass;
        int32_t carClass;
    } cases[] = {
        {0, 0, 0},  // ahead of every other candidate
        {1, 3, 4},  // ahead of the ordinary peds and vehicles
        {2, 5, 6},  // the ordinary civilian and car
        {7, 3, 4},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ped.SetTargetPriority(c.priority));
        ASSERT_TRUE(car.SetTargetPriority(c.priority));
        EXPECT_EQ(GetTargetClass(*mPlayer, ped.GetEntity()), c.pedClass) << c.priority;
        EXPECT_EQ(GetTargetClass(*mPlayer, car.GetEntity()), c.carClass) << c.priority;
    }

    // A car counts the more urgent of its own priority and its driver's.
    auto* driver = AddPed(car.GetPosition());
    auto* engineCar = static_cast<cConeVehicle*>(car.GetEntity());
    Seat(*driver, *engineCar, 0);
    driver->SetCategory(0);
    ASSERT_TRUE(car.SetTargetPriority(2));
    EXPECT_EQ(GetTargetClass(*mPlayer, engineCar), 0);
    driver->SetCategory(2);
    EXPECT_EQ(GetTargetClass(*mPlayer, engineCar), 6);
    Unseat(*driver, *engineCar, 0);
}

TEST_F(ScriptRecordReadersTest, AnUntargetableEntityLeavesThePlayersAim) {
    cConePed* inView = AddPed(At(mCentre, 0.0, 10.0));
    inView->SetOnScreen(true);
    const Ped ped(inView);
    cPlayerSensorCone& cone = mPlayer->GetPlayerSensorCone();
    for (const bool targetable : {true, false, true}) {
        ASSERT_TRUE(ped.SetTargetable(targetable));
        EXPECT_EQ((ped.GetEntity()->ProofFlags() & (1u << 8)) != 0, !targetable);
        cone.SetTarget(ped.GetEntity());
        cone.ValidateTarget(PlayerQuery(), nullptr, 1);
        EXPECT_EQ(cone.GetTarget(), targetable ? ped.GetEntity() : nullptr) << targetable;
    }
}

TEST_F(ScriptRecordReadersTest, APedWithoutAIFlagsOnlySeesWhomItWouldHaveFought) {
    const Ped owner(AddPed(mCentre));
    cConePed* officer = AddPed(At(mCentre, 10.0, 12.0), kPoliceType);
    const auto look = [&] {
        sConeQuery query = BuildConeQuery(owner.GetEntity(), nullptr, mCentre, {0, kFixedOne, 0}, Units(25.0),
                                          sConeQuery::kPedNearOffset);
        mCone.Update(query, false, owner.GetEntity(), 0, true);
    };
    ASSERT_TRUE(owner.AddEnemyType(kPoliceType));
    look();
    EXPECT_EQ(mCone.GetTarget(), officer) << "a hostile kind is a target";

    ASSERT_TRUE(owner.ClearEnemies());
    mCone.ClearTargets();
    look();
    EXPECT_EQ(mCone.GetTarget(), nullptr) << "with no AI flag nobody is fought";
    EXPECT_EQ(mCone.GetSeen(), officer) << "he is only seen";
}

TEST_F(ScriptRecordReadersTest, TheDamagePercentScalesEveryHitAVehicleTakes) {
    const struct {
        int32_t percent;
        int32_t amount;
        int32_t lost;
    } cases[] = {
        {100, 40, 40},
        {75, 40, 30},  // three quarters, as a road block's cars take
        {60, 40, 24},
        {1, 40, 1},    // rounds to nothing and still costs 1
        {200, 40, 80},
    };
    for (const auto& c : cases) {
        cConeVehicle* engine = AddVehicle(At(mCentre, 90.0, 10.0));
        const Vehicle car(engine);
        ASSERT_TRUE(car.SetDamagePercent(c.percent));
        const int32_t before = car.GetHealth();
        sDamageInfo hit;
        hit.amount = c.amount;
        hit.damageKind = kDamageHeavy;
        engine->TakeDamage(hit);
        EXPECT_EQ(before - car.GetHealth(), c.lost) << c.percent;
    }
}

TEST_F(ScriptRecordReadersTest, ThePlayersHostilityBitsDecideWhoMayFightHim) {
    const ScriptPlayer& player = GetScriptPlayer(0);
    cConePed* civilian = AddPed(At(mCentre, 0.0, 5.0));
    cConePed* officer = AddPed(At(mCentre, 0.0, 6.0), kPoliceType);
    const struct {
        bool ignoredByPeds;
        bool ignoredByPolice;
        bool civilianFights;
        bool officerFights;
    } cases[] = {
        {false, false, true, true},
        {false, true, true, false},
        {true, false, false, false},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(player.SetControlState(c.ignoredByPeds, c.ignoredByPolice));
        EXPECT_EQ(civilian->CanFightBack(mPlayer), c.civilianFights) << c.ignoredByPeds << c.ignoredByPolice;
        EXPECT_EQ(officer->CanFightBack(mPlayer), c.officerFights) << c.ignoredByPeds << c.ignoredByPolice;
    }
    ASSERT_TRUE(player.SetControlState(false, false));
}

}  // namespace
