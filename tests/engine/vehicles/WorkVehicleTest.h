#pragma once
// A world for the special cars: level ground (or none under the wheels), one
// resident vehicle model with a heavy car's handling, the player standing by,
// and the water cannons cleared before and after.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/core/ProcessLists.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/world/ProjectileTestSupport.h"

// Level ground at a height; far below, every wheel hangs in the air.
class cWorkVehicleGround : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, height};
        contact.normal = {0, 0, 4096};
        return contact;
    }
    int32_t height = 0;
};

// A ped that keeps the damage records it is sent.
class cRecordingPed : public cPed {
public:
    cRecordingPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override { records.push_back(damage); }
    std::vector<sDamageInfo> records;
};

class cWorkVehicleTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kModel = 10;
    // The body model's node tag of a cannon or turret.
    static constexpr int8_t kGunNodeTag = 9;

    void SetUp() override {
        // The streams' and ribbons' empty references, made before the
        // fixture counts them.
        WaterCannons();
        Trails();
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        SetCollisionWorld(&ground);
        SeedRandomStreams(0);
        WaterCannons().ResetAll();
        rig.emplace(cVehicleModelRig::Records(16), std::vector<uint16_t>{}, Model());
        ASSERT_TRUE(rig->IsStarted());
        ASSERT_TRUE(rig->MakeResident(kModel));
        WriteHandling(VehicleInfoManager().Record(kModel)->bytes.data());
        player = CreatePlayer(0);
        ASSERT_NE(player, nullptr);
        player->SetPosition({at.x + Units(30), at.y, at.z});
    }
    void TearDown() override {
        for (cEntity* entity : made) delete entity;
        made.clear();
        ClearProjectiles();
        Trails().ResetAll();
        WaterCannons().ResetAll();
        DestroyPlayers();
        rig.reset();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
    }

    // Node 1 carries the gun.
    static std::vector<uint8_t> Model() {
        model_test::sModel model;
        model.nodes = {model_test::Node(0, 0, 0), model_test::Node(0, 0, 4096, 1, kGunNodeTag)};
        return model.Bytes();
    }

    // Half sizes 1.0 x 2.0 x 0.75, axles 1.5 either side, 1500 mass.
    static void WriteHandling(uint8_t* r) {
        const auto put16 = [r](uint32_t offset, int32_t v) {
            r[offset] = static_cast<uint8_t>(v);
            r[offset + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
        };
        const auto put32 = [&](uint32_t offset, int32_t v) {
            put16(offset, v & 0xFFFF);
            put16(offset + 2, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
        };
        put16(40, Units(1.0));
        put16(42, Units(2.0));
        put16(44, Units(0.75));
        put16(50, Units(0.25));
        put16(52, 2048);
        put16(54, 2048);
        put16(56, 1228);
        put16(58, Units(1.5));
        put16(60, Units(-1.5));
        put16(72, Units(1.0));
        r[76] = 5;
        put16(78, 120);
        put32(80, 1500 * 4096);
        put32(96, 60 * 4096);
        put32(108, 150000 * 4096);
        put32(112, 6000 * 4096);
    }

    // A vehicle of the kind placed at the test's spot, level, alive, kept
    // for the tear-down.
    template <typename T>
    T* Make(const sFixedVector& position) {
        T* vehicle = T::Create(kModel);
        EXPECT_NE(vehicle, nullptr);
        if (vehicle == nullptr) return nullptr;
        vehicle->ApplyHandling(true, kModel);
        vehicle->SetPosition(position);
        vehicle->SetAlive();
        made.push_back(vehicle);
        return vehicle;
    }
    template <typename T>
    T* Make() {
        return Make<T>(at);
    }
    // A ped standing at position.
    cRecordingPed* MakePed(const sFixedVector& position) {
        auto* ped = new cRecordingPed;
        ped->SetPosition(position);
        ped->SetAlive();
        ped->SetEnabled(true);
        made.push_back(ped);
        return ped;
    }
    // A real driver in seat 0, standing nowhere.
    cRecordingPed* SeatDriver(cVehicle& vehicle) {
        auto* driver = new cRecordingPed;
        driver->SetAlive();
        made.insert(made.begin(), driver);
        vehicle.Seats().Occupy(driver, 0);
        vehicle.Seats().SetSeated(0, true);
        return driver;
    }

    const sFixedVector at{Units(25), Units(25), 0};
    cWorkVehicleGround ground;
    std::optional<cVehicleModelRig> rig;
    cPlayer* player = nullptr;
    std::vector<cEntity*> made;
};
