// The sample game's boats with the handling the sample-data builder gives
// them: each one settles on the open sea at the surface, gathers way under
// throttle up to a boat's speed, and turns with the rudder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Contact.h"
#include "tests/engine/vehicles/BoatTestSupport.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kRecordSize = 312;
// Entry 4 of the package's fixed ids names the vehicle information.
constexpr uint32_t kInfoIdAt = 8;

class SampleBoatTest : public cBoatTest {
protected:
    // The package is built once for the suite: building it is most of the
    // time the suite takes.
    static void SetUpTestSuite() {
        resources = new std::vector<std::vector<uint8_t>>();
        if (!BuildPakResources(MVK_SAMPLE_PAK_SOURCES, *resources, &buildError)) resources->clear();
    }
    static void TearDownTestSuite() {
        delete resources;
        resources = nullptr;
    }

    void SetUp() override {
        cBoatTest::SetUp();
        ASSERT_FALSE(resources->empty()) << buildError;
        const std::vector<uint8_t>& index = (*resources)[0];
        const uint32_t infoId = index[kInfoIdAt] | index[kInfoIdAt + 1] << 8;
        ASSERT_LT(infoId, resources->size());
        info = &(*resources)[infoId];
    }

    // The sample's record of the model takes the place of the fixture's,
    // keeping the fixture's resident body model.
    void UseSampleRecord(uint32_t model) {
        const size_t at = 4 + size_t{kRecordSize} * model;
        ASSERT_LE(at + kRecordSize, info->size());
        auto& bytes = VehicleInfoManager().Record(kModel)->bytes;
        const uint8_t id[2] = {bytes[2], bytes[3]};
        std::copy_n(info->begin() + static_cast<std::ptrdiff_t>(at), kRecordSize, bytes.begin());
        bytes[2] = id[0];
        bytes[3] = id[1];
        ASSERT_TRUE(bytes[0] == 2 || bytes[0] == 3) << "a water craft";
    }

    static int32_t ForwardSpeed(const cBoat& boat) {
        const sFixedVector& v = boat.GetVelocity();
        const sShortVector f = boat.GetForward();
        return static_cast<int32_t>((int64_t{v.x} * f.x + int64_t{v.y} * f.y + int64_t{v.z} * f.z) >> 12);
    }

    static inline std::vector<std::vector<uint8_t>>* resources = nullptr;
    static inline std::string buildError;
    const std::vector<uint8_t>* info = nullptr;
};

TEST_F(SampleBoatTest, EverySampleBoatFloatsAtTheSurfaceThenDrivesAndTurns) {
    // The speedboat, jet ski, patrol boat, police launch and fishing boat.
    for (const uint32_t model : {35u, 43u, 36u, 37u, 44u}) {
        SCOPED_TRACE(model);
        UseSampleRecord(model);
        cBoat* boat = Float<cBoat>();
        ASSERT_NE(boat, nullptr);

        // At rest: after the drop onto the water has died down the hull
        // rides the swell at the sea line, upright.
        for (int32_t frame = 0; frame < 300; ++frame) Step(*boat);
        int64_t sum = 0;
        int32_t low = INT32_MAX;
        int32_t high = INT32_MIN;
        int32_t upLow = 4096;
        constexpr int32_t kWatched = 120;
        for (int32_t frame = 0; frame < kWatched; ++frame) {
            Step(*boat);
            const int32_t z = boat->GetPosition().z;
            sum += z;
            low = std::min(low, z);
            high = std::max(high, z);
            upLow = std::min<int32_t>(upLow, boat->GetUp().z);
        }
        EXPECT_NEAR(sum / kWatched, kSea, kOne / 2) << "rides at the sea line";
        EXPECT_GT(low, kSea - kOne);
        EXPECT_LT(high, kSea + kOne);
        // The swell rocks the narrow jet skis most, by some 20 degrees.
        EXPECT_GT(upLow, 3600) << "upright";
        EXPECT_LT(std::abs(boat->GetVelocity().z), kOne);

        // Full throttle for five seconds: well under way, still afloat.
        const sFixedVector start = boat->GetPosition();
        for (int32_t frame = 0; frame < 150; ++frame) Step(*boat, kOne);
        EXPECT_GT(ForwardSpeed(*boat), 8 * kOne);
        EXPECT_GT(boat->GetPosition().y - start.y, 15 * kOne) << "ahead, along her heading";
        EXPECT_LT(std::abs(boat->GetPosition().x - start.x), 2 * kOne) << "straight";
        EXPECT_NEAR(boat->GetPosition().z, kSea, 2 * kOne);

        // Fifteen seconds more: a boat's top speed, not a runaway.
        for (int32_t frame = 0; frame < 450; ++frame) Step(*boat, kOne);
        EXPECT_GT(ForwardSpeed(*boat), 12 * kOne);
        EXPECT_LT(ForwardSpeed(*boat), 28 * kOne);

        // Two seconds of full rudder turn her well round without stopping
        // her dead.
        const int32_t heading = boat->GetHeading();
        for (int32_t frame = 0; frame < 60; ++frame) Step(*boat, kOne, kOne);
        const int32_t turned = std::abs(static_cast<int16_t>(boat->GetHeading() - heading));
        EXPECT_GT(turned, 30 * 65536 / 360) << "turns";
        EXPECT_GT(ForwardSpeed(*boat), 4 * kOne);
        EXPECT_GT(boat->GetUp().z, 3500) << "stays upright in the turn";
    }
}

TEST_F(SampleBoatTest, EverySampleBoatRidesOutBumpsOnAQuayAtItsCruisingSpeed) {
    // The contact step's push for a hull meeting a wall head-on at 7 a
    // second: 30 x the impulse along the normal, which is 1 + restitution
    // (8151 / 4096 at that speed) times its momentum. The crash damage grows
    // with the square of mass x push, so a hull of the trucks' weight or
    // more came apart at the first bump on a bridge.
    constexpr int64_t kApproach = 7 * kOne;
    constexpr int32_t kBumps = 5;
    // Every water craft of the sample's table.
    for (const uint32_t model : {11u, 35u, 36u, 37u, 38u, 39u, 43u, 44u, 96u, 99u}) {
        SCOPED_TRACE(model);
        UseSampleRecord(model);
        cBoat* boat = Float<cBoat>();
        ASSERT_NE(boat, nullptr);
        const int64_t impulse = int64_t{8151} * kApproach / kOne * boat->GetMass() / kOne;
        sContact contact;
        contact.normal = {0, -kOne, 0};
        contact.force = {0, static_cast<int32_t>(-30 * impulse), 0};
        for (int32_t bump = 0; bump < kBumps; ++bump) boat->OnContact(contact);
        EXPECT_TRUE(boat->IsAlive());
        EXPECT_LT(boat->GetHealth(), 255) << "a bump that costs nothing";
        EXPECT_GT(boat->GetHealth(), 30) << "burning after five bumps";
    }
}

}  // namespace
