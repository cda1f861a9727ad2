#pragma once
// A sea for the boats: the work vehicles' world with its ground far below
// (open water everywhere, the sea at its default height) or raised to a
// shore, and a boat's handling record written field by field.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/vehicles/Boat.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

class cBoatTest : public cWorkVehicleTest {
protected:
    static constexpr int32_t kOne = 4096;
    static constexpr int32_t kSea = cBoat::kDefaultSeaLevel;
    static constexpr int32_t kSeaFloor = -100 * kOne;

    // Half sizes 1.0 x 3.0 x 0.5, mass 10.0; thrust about 100.0 at the top
    // revs of 6000.0, reached from idle in about 60 frames.
    struct sBoatRecord {
        int32_t halfX = kOne;
        int32_t halfY = 3 * kOne;
        int32_t halfZ = kOne / 2;
        int32_t buoyancy = 4 * kOne;
        int32_t damping = kOne;
        int32_t wakeOffset = 3 * kOne;
        int32_t drag = 82;
        int32_t bowAlong = 41;
        int32_t bowAcross = kOne / 2;
        int32_t sternAlong = 41;
        int32_t sternAcross = kOne / 2;
        int32_t handbrake = kOne;
        int32_t mass = 10 * kOne;
        int32_t thrust = 68;
        int32_t maxRudder = 60 * kOne;
        int32_t rudderRate = 6 * kOne;
        int32_t rudderReduction = kOne / 2;
        int32_t riseTime = 2 * kOne;
        int32_t topRevs = 6000 * kOne;

        void WriteTo(uint8_t* r) const {
            const auto put16 = [r](uint32_t offset, int32_t v) {
                r[offset] = static_cast<uint8_t>(v);
                r[offset + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
            };
            const auto put32 = [&](uint32_t offset, int32_t v) {
                put16(offset, v & 0xFFFF);
                put16(offset + 2, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
            };
            put16(0, 2);
            put16(40, halfX);
            put16(42, halfY);
            put16(44, halfZ);
            put16(46, 0);
            put16(48, 0);
            put16(50, 0);
            put16(52, buoyancy);
            put16(54, damping);
            put16(56, handbrake);
            put16(60, wakeOffset);
            put16(62, drag);
            put16(64, bowAlong);
            put16(66, bowAcross);
            put16(68, sternAlong);
            put16(70, sternAcross);
            put16(72, handbrake);
            put32(80, mass);
            put32(84, handbrake);
            put32(88, thrust);
            put32(92, handbrake);
            put32(96, maxRudder);
            put32(100, rudderRate);
            put32(104, rudderReduction);
            put32(108, riseTime);
            put32(112, topRevs);
        }
    };

    void SetUp() override {
        cWorkVehicleTest::SetUp();
        ground.height = kSeaFloor;
        WriteRecord(record);
    }

    void WriteRecord(const sBoatRecord& boatRecord) {
        boatRecord.WriteTo(VehicleInfoManager().Record(kModel)->bytes.data());
    }

    // A boat of the kind floating level at the sea's surface, awake.
    template <typename T>
    T* Float(int32_t heading = 0) {
        T* boat = Make<T>({at.x, at.y, kSea});
        if (boat == nullptr) return nullptr;
        boat->SetHeading(heading);
        boat->SetAwake(true);
        return boat;
    }

    static sProcessContext Controls(int32_t throttle, int32_t steering = 0) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.throttle = throttle;
        context.steering = steering;
        return context;
    }

    // One frame: the control step, then the physics turning its forces
    // into motion and moving the body.
    static void Step(cBoat& boat, sProcessContext context) {
        boat.ApplyControls(context);
        boat.ApplyAccumulatedForces();
        boat.Integrate(kOne);
    }
    static void Step(cBoat& boat, int32_t throttle = 0, int32_t steering = 0) {
        Step(boat, Controls(throttle, steering));
    }

    sBoatRecord record;
};
