#pragma once
// A world for the sensor cone and target tests: the entity world's resident
// sector at the origin, a ped-type table of civilians (type 1, models 0..2)
// and police (type 10) written from the file layout, the task memory for
// attackers' tasks, and helpers that place peds, vehicles and props by
// bearing and distance from a point.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PedInfoBytes.h"

class cConePed : public cPed {
public:
    cConePed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cConeVehicle : public cVehicle {
public:
    explicit cConeVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

// "pedinfo.bin" with four ped types: 1 (civilians, models 0..2, kinds
// 0..2), 10 (police, kind 3), 13 (the players' kind 4) and 20 (kinds
// 5..52). Every kind set is empty.
inline std::vector<uint8_t> ConeKindsFile() {
    return ped_info_bytes::PedInfoFile({{1, 3}, {10, 1}, {13, 1}, {20, 48}}, 3);
}

class cConeWorldTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kCivilianType = 1;
    static constexpr int32_t kPoliceType = 10;
    static constexpr int32_t kCarTypeId = 47;
    static constexpr int32_t kPropTypeId = 35;
    static constexpr int32_t kPistol = 5;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ConeKindsFile(), &reason)) << reason;
    }

    void TearDown() override {
        for (auto it = mOwned.rbegin(); it != mOwned.rend(); ++it) delete *it;
        mOwned.clear();
        PedInfo().Drop();
        cEntityWorldTest::TearDown();
    }

    template <typename T>
    T* Own(T* entity) {
        mOwned.push_back(entity);
        return entity;
    }

    // The point distance units from origin, heading degrees clockwise from
    // north.
    static sFixedVector At(const sFixedVector& origin, double heading, double distance) {
        const int32_t angle = static_cast<int32_t>(heading * 65536.0 / 360.0);
        const int32_t d = Units(distance);
        return {origin.x + static_cast<int32_t>((int64_t{d} * FixedSin(angle)) >> kFixedShift),
                origin.y + static_cast<int32_t>((int64_t{d} * FixedCos(angle)) >> kFixedShift), origin.z};
    }

    // A living ped of the kind at, facing north.
    cConePed* AddPed(const sFixedVector& at, int32_t type = kCivilianType, int32_t model = 0) {
        auto* ped = Own(new cConePed);
        EXPECT_TRUE(ped->SetPedType(type, model));
        ped->SetAlive();
        ped->SetPosition(at);
        ped->SetHeading(0);
        return ped;
    }
    cConeVehicle* AddVehicle(const sFixedVector& at, int32_t typeId = kCarTypeId) {
        auto* vehicle = Own(new cConeVehicle(typeId));
        vehicle->SetAlive();
        vehicle->SetPosition(at);
        vehicle->SetHeading(0);
        return vehicle;
    }
    // A living dynamic prop (its own process list).
    cTestEntity* AddProp(const sFixedVector& at) {
        auto* prop = Own(new cTestEntity(kPropTypeId, 1));
        prop->SetAlive();
        prop->SetPosition(at);
        return prop;
    }
    static void Arm(cPed& ped, int32_t type) {
        ASSERT_EQ(ped.GiveWeapon(type, 999, false), 1);
        ped.GetWeaponInventory().SelectWeapon(type);
        ASSERT_EQ(ped.GetWeaponInventory().GetCurrentWeaponType(), type);
    }
    // attacker's current task is to kill victim.
    static void Attack(cPed& attacker, cEntity& victim) {
        sAITarget target;
        target.SetEntity(&victim);
        iAITask* task = attacker.MakeKillTask(target, 0, 0);
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(attacker.GiveTask(task, 0, true));
    }
    static void Seat(cPed& ped, cVehicle& vehicle, int32_t seat) {
        vehicle.Seats().Occupy(&ped, seat);
        vehicle.Seats().SetSeated(seat, true);
        ped.SetVehicle(&vehicle, false);
    }
    static void Unseat(cPed& ped, cVehicle& vehicle, int32_t seat) {
        ped.SetVehicle(nullptr, false);
        vehicle.Seats().ClearSeat(seat);
    }

    // Where the cone tests stand: the middle of the resident sector.
    const sFixedVector mCentre{Units(25.0), Units(25.0), 0};
    std::vector<cEntity*> mOwned;
};
