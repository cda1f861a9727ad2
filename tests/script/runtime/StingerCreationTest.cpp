// The stinger a script lays: from the Object pool, owned by the player,
// lying along the direction at the point, held by its handle only; a full
// pool answers an empty handle.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Stinger.h"
#include "script/runtime/EntityCreation.h"
#include "tests/engine/world/ModelEntityFixture.h"

namespace {

class StingerCreationTest : public cModelEntityTest {
protected:
    void TearDown() override {
        for (void* element : mTaken) FreeEntityElement(kObjectPool, element);
        mTaken.clear();
        cModelEntityTest::TearDown();
    }
    std::vector<void*> mTaken;
};

TEST_F(StingerCreationTest, LaysTheStripAtThePointAlongTheDirection) {
    const sFixedVector point{Units(3.0), Units(-8.0), Units(0.5)};
    {
        const Object strip = creation::CreateStinger(point, {0, kFixedOne, 0}, 0);
        ASSERT_TRUE(strip.IsValid());
        const auto* stinger = dynamic_cast<const cStinger*>(strip.GetEntity());
        ASSERT_NE(stinger, nullptr);
        EXPECT_EQ(stinger->GetPosition().x, point.x);
        EXPECT_EQ(stinger->GetPosition().y, point.y);
        EXPECT_EQ(stinger->GetPosition().z, point.z);
        EXPECT_EQ(stinger->GetForward().y, kFixedOne);
        EXPECT_EQ(stinger->ScriptRefs(), 1u);
    }
    while (void* element = AllocEntity(kObjectPool, 16)) mTaken.push_back(element);
    EXPECT_FALSE(creation::CreateStinger(point, {kFixedOne, 0, 0}, 0).IsValid());
}

}  // namespace
