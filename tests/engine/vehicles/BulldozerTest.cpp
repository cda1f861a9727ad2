// The bulldozer's blade sphere where its model has a blade, the hauler's
// bed spheres placed by the half-length its handling gives it, and the car
// kinds' entries in the process class registry.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/vehicles/Bulldozer.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/Tanker.h"
#include "engine/world/EntityPools.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

class BulldozerTest : public cWorkVehicleTest {
protected:
    static constexpr int32_t kRecords = 34;

    void SetUp() override {
        cWorkVehicleTest::SetUp();
        // Every model of this rig carries a blade node 3.0 ahead, 0.5 up.
        rig.reset();
        model_test::sModel model;
        model.nodes = {model_test::Node(0, 0, 0), model_test::Node(0, Units(3.0), Units(0.5), 1, 11)};
        rig.emplace(cVehicleModelRig::Records(kRecords), std::vector<uint16_t>{}, model.Bytes());
        ASSERT_TRUE(rig->IsStarted());
        for (const int32_t m : {cBulldozer::kModel, cHauler::kModel}) {
            ASSERT_TRUE(rig->MakeResident(m));
            WriteHandling(VehicleInfoManager().Record(m)->bytes.data());
        }
    }

    template <typename T>
    T* MakeOwn(const sFixedVector& position) {
        T* vehicle = T::Create();
        EXPECT_NE(vehicle, nullptr);
        if (vehicle == nullptr) return nullptr;
        vehicle->ApplyHandling(true, T::kModel);
        vehicle->SetPosition(position);
        made.push_back(vehicle);
        return vehicle;
    }

    using tSpheres = std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres>;
};

TEST_F(BulldozerTest, ABladeNodeAddsOneSphereOnTheBladeThatTurnsWithTheDozer) {
    cBulldozer* dozer = MakeOwn<cBulldozer>(at);
    ASSERT_NE(dozer, nullptr);
    std::array<sProbeSphere, cPhysical::kMaxProbeSpheres> probes{};
    const int32_t base = dozer->GetProbeSpheres(probes);
    // Facing along +x the blade lies 3.0 along x from the dozer.
    for (const int32_t heading : {0, 0x4000}) {
        SCOPED_TRACE(heading);
        dozer->SetHeading(heading);
        tSpheres spheres{};
        const int32_t count = dozer->GetCollisionSpheres(spheres);
        ASSERT_EQ(count, base + 1);
        const sProbeSphere& blade = spheres[static_cast<size_t>(base)];
        EXPECT_EQ(blade.radius, 5939);
        const sShortVector forward = dozer->GetForward();
        EXPECT_NEAR(blade.centre.x, at.x + 3 * forward.x, 8);
        EXPECT_NEAR(blade.centre.y, at.y + 3 * forward.y, 8);
        EXPECT_NEAR(blade.centre.z, at.z + Units(0.5), 8);
    }
}

TEST_F(BulldozerTest, TheHaulersBedSpheresFollowTheHalfLengthOfItsHandling) {
    // The handling's half-length (offset 42) of 2.0, then 4.0.
    std::vector<int32_t> backs;
    for (const int32_t half : {Units(2.0), Units(4.0)}) {
        SCOPED_TRACE(half);
        uint8_t* record = VehicleInfoManager().Record(cHauler::kModel)->bytes.data();
        record[42] = static_cast<uint8_t>(half);
        record[43] = static_cast<uint8_t>(half >> 8);
        cHauler* hauler = MakeOwn<cHauler>({at.x + Units(10) * static_cast<int32_t>(backs.size()), at.y, at.z});
        ASSERT_NE(hauler, nullptr);
        tSpheres spheres{};
        const int32_t count = hauler->GetCollisionSpheres(spheres);
        ASSERT_GE(count, 3);
        // Facing +y: the three lie behind, 1.0 apart across and 0.6 up.
        const sFixedVector& from = hauler->GetPosition();
        for (int32_t i = 0; i < 3; ++i) {
            const sProbeSphere& s = spheres[static_cast<size_t>(count - 3 + i)];
            EXPECT_EQ(s.radius, 2048);
            EXPECT_EQ(s.centre.y, spheres[static_cast<size_t>(count - 3)].centre.y);
            EXPECT_EQ(s.centre.z, from.z + 2458);
        }
        EXPECT_EQ(spheres[static_cast<size_t>(count - 2)].centre.x, from.x - Units(1.0));
        EXPECT_EQ(spheres[static_cast<size_t>(count - 1)].centre.x, from.x + Units(1.0));
        backs.push_back(from.y - spheres[static_cast<size_t>(count - 3)].centre.y);
        // The half-length the vehicle took from its handling and its model.
        EXPECT_EQ(backs.back(), hauler->GetHalfExtents().y);
    }
    // The longer hauler's bed spheres lie further back.
    EXPECT_GT(backs[0], Units(2.0) - 1);
    EXPECT_GT(backs[1], backs[0] + Units(2.0));
}

}  // namespace

namespace {

// The car and its special kinds are entered in the process class registry
// under their names, in the vehicle pool, each below its parent.
TEST(VehicleClassRegistryTest, EveryVehicleKindIsRegisteredInTheVehiclePoolUnderItsParent) {
    const struct {
        uint32_t id;
        const char* name;
        uint32_t parent;
    } cases[] = {
        {40, "cVehicle", 34},     {41, "cBoat", 40},      {42, "cJetSki", 41},    {43, "cPoliceBoat", 41},
        {44, "cHeli", 40},        {45, "cWheeledVehicle", 40}, {46, "cBike", 45}, {47, "cCar", 45},
        {48, "cBulldozer", 47},   {49, "cHauler", 47},    {50, "cFireTruck", 47}, {51, "cTank", 47},
        {52, "cTanker", 47},
    };
    const tProcessClassTable& table = GetProcessClassTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sProcessClassEntry& entry = table[c.id];
        EXPECT_EQ(entry.id, c.id);
        ASSERT_NE(entry.name, nullptr);
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_EQ(entry.poolIndex, kVehiclePool);
        EXPECT_EQ(entry.parent, &table[c.parent]);
    }
}

}  // namespace
