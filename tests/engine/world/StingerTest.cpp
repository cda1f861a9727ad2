// The spike strip: how it is laid, the model it draws, and the tyres it
// bursts.

#include "engine/world/Stinger.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "tests/engine/world/ModelEntityFixture.h"

namespace {

class cStandInVehicle : public cWheeledVehicle {
public:
    explicit cStandInVehicle(int32_t typeId) : cWheeledVehicle(1, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

class StingerTest : public cModelEntityTest {
protected:
    cStinger* Lay(cEntity* owner = nullptr) {
        return new cStinger(owner, {Units(3.0), Units(4.0), Units(1.0)}, {0, -4096, 0});
    }
};

TEST_F(StingerTest, LiesAcrossTheRoadJustAboveItAsABoxThatMeetsVehicles) {
    auto* owner = new cTestEntity(53);
    // Set before the strip is laid, so that a constructor reading the owner's index finds 1.
    owner->SetPlayerIndex(1);
    cStinger* stinger = Lay(owner);
    EXPECT_EQ(stinger->GetTypeId(), 22);
    EXPECT_EQ(stinger->ProcessListIndex(), 10);
    const auto& registry = GetProcessClassTable()[22];
    EXPECT_STREQ(registry.name, "cStinger");
    EXPECT_EQ(registry.poolIndex, kObjectPool);
    EXPECT_EQ(registry.parent->id, 19u);

    EXPECT_EQ(stinger->GetPlayerIndex(), 1);
    EXPECT_EQ(stinger->GetForward().y, -4096);
    EXPECT_EQ(stinger->GetPosition().x, Units(3.0));
    // Laid at z 1.0, which is 4096, the strip rests 819 higher, about 0.2, at 4915.
    EXPECT_EQ(stinger->GetPosition().z, Units(1.0) + 819);
    EXPECT_EQ(stinger->CollisionFlags(), collision::kVehicles);
    EXPECT_EQ(stinger->CollisionShape(), cSimpleMover::kShapeBox);
    EXPECT_EQ(stinger->GetHalfExtents().x, Units(2.5));
    EXPECT_EQ(stinger->GetHalfExtents().y, 409);
    EXPECT_EQ(stinger->GetHalfExtents().z, Units(0.25));
    EXPECT_TRUE(stinger->IsEnabled());
    EXPECT_TRUE(stinger->IsCollidable());
    // It takes no damage.
    EXPECT_EQ(stinger->GetHealth(), -1);
}

TEST_F(StingerTest, OwnsAModelThatJoinsThePropListOnceLoadedAndFollowsTheStrip) {
    cStinger* stinger = Lay();
    const cModelInstance& instance = stinger->ModelInstance();
    EXPECT_EQ(instance.GetModelId(), cStinger::kModelId);
    EXPECT_FALSE(instance.IsLinked());

    ASSERT_TRUE(LoadModel());
    EXPECT_EQ(mPackage->Manager().Resource(kModel)->RefCount(), 1);
    stinger->SetPosition({Units(-2.0), Units(6.0), 0});
    EXPECT_TRUE(instance.IsLinked());
    EXPECT_EQ(PropList().mNext, &instance);
    EXPECT_EQ(instance.GetNodeMatrix(0).t.x, Units(-2.0));
    EXPECT_EQ(instance.GetNodeMatrix(0).t.y, Units(6.0));
    EXPECT_EQ(instance.GetNodeMatrix(0).m[4], -4096);

    // The instance belongs to the strip, so the checks after this go to the list and the resource
    // manager instead.
    stinger->Delete(true);
    EXPECT_TRUE(PropList().IsEmptyList());
    EXPECT_EQ(mPackage->Manager().Resource(kModel)->RefCount(), 0);
}

TEST_F(StingerTest, BurstsBothAxlesOfWheeledVehiclesOnly) {
    // Ids 44 and 45 sit on either side of the lower bound.
    const struct {
        const char* name;
        int32_t typeId;
        bool bursts;
    } cases[] = {
        {"bike", 46, true},
        {"first wheeled", 45, true},
        {"last wheeled", 52, true},
        {"boat", 41, false},
        {"heli", 44, false},
    };
    cStinger* stinger = Lay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a cWheeledVehicle, boat and heli too, so only the type id can decide the
        // result. The contact is declared later and so destroyed first, before the vehicle it
        // refers to.
        cStandInVehicle vehicle(c.typeId);
        sContact contact;
        contact.other.Assign(&vehicle);
        stinger->OnContact(contact);
        EXPECT_EQ(vehicle.AreTyresBurst(0), c.bursts);
        EXPECT_EQ(vehicle.AreTyresBurst(1), c.bursts);
    }
    // Nothing on the other side: nothing happens.
    stinger->OnContact(sContact{});
}

}  // namespace
