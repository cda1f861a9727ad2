/*
 * Gives each test an entity world in which model 10 is resident with six nodes, so that vehicles
 * made from it have real nodes behind their doors and boot. SetUp starts the base world, then the
 * rig, and only then patches the model's record. TearDown goes the other way. The loose-part pool
 * lives outside the fixture, so it is emptied on both sides of a test, and the random streams
 * restart from seed 0 to make runs repeat.
 */
#pragma once
// A world with one resident vehicle model of five body parts: nodes 1-4 the
// doors, 5 the boot, as the record's part fields (offsets 148-151 and 272)
// give them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

class cFivePartModelTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kModel = 10;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        rig.emplace(cVehicleModelRig::Records(16), std::vector<uint16_t>{}, Model());
        ASSERT_TRUE(rig->IsStarted());
        rig->MakeResident(kModel);
        uint8_t* bytes = VehicleInfoManager().Record(kModel)->bytes.data();
        const std::array<uint8_t, 4> doors{1, 2, 3, 4};
        std::memcpy(bytes + 148, doors.data(), doors.size());
        bytes[272] = 5;
        bytes[274] = 0xFF;
        ClearLooseParts();
        SeedRandomStreams(0);
    }
    void TearDown() override {
        ClearLooseParts();
        rig.reset();
        cEntityWorldTest::TearDown();
    }
    static std::vector<uint8_t> Model() {
        model_test::sModel model;
        model.nodes = {model_test::Node(0, 0, 0),          model_test::Node(-4096, 4096, 0, 1),
                       model_test::Node(4096, 4096, 0, 1),  model_test::Node(-4096, -2048, 0, 1),
                       model_test::Node(4096, -2048, 0, 1), model_test::Node(0, -8192, 2048, 1)};
        cVehicleModelRig::AddPaintMeshes(model);
        return model.Bytes();
    }
    static int32_t FlownOff(const cVehicle& vehicle) {
        int32_t count = 0;
        for (int32_t part = 0; part < cVehicle::kPartCount; ++part) count += vehicle.IsPartFlownOff(part) ? 1 : 0;
        return count;
    }

    // Optional so that it is built after the base world is up and destroyed before that world is
    // torn down.
    std::optional<cVehicleModelRig> rig;
};
