#include "engine/renderer/ModelCache.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/ResourceManager.h"

namespace {

// The cache's lists run through the installed manager's resources by id: a
// fresh table (a second start-up in one process) takes them along, and only
// the installed manager's table does.
TEST(ModelCache, AFreshTableLeavesTheInstalledCacheNoIdOfTheOldOne) {
    constexpr uint16_t kCount = 6;
    std::array<cResource, kCount> resources;
    ResourceManager().SetResourceCount(kCount);
    for (uint16_t id = 0; id < kCount; ++id) ASSERT_TRUE(ResourceManager().RegisterResource(id, &resources[id]));

    cInstalledModelCache installed;
    const cSeamRegistration<iUnusedModels> registration(installed);
    cModelCache cache;
    cModelCache* previous = SetModelCache(&cache);
    cache.AddUnused(1);
    cache.AddUnused(4);
    cache.AddWaiting(2);

    cResourceManagerThread other;
    other.SetResourceCount(kCount);
    EXPECT_EQ(cache.Unused().Count(), 2);
    EXPECT_EQ(cache.Waiting().Count(), 1);

    ResourceManager().SetResourceCount(kCount);
    EXPECT_EQ(cache.Unused().Count(), 0);
    EXPECT_EQ(cache.Unused().First(), kNoResourceId);
    EXPECT_EQ(cache.Waiting().Count(), 0);
    EXPECT_EQ(cache.Waiting().Last(), kNoResourceId);
    EXPECT_FALSE(cache.AnyWaiting());
    EXPECT_FALSE(cache.ReleaseOneUnused()) << "no id of the old table is followed";

    // The new table's resources are listed as usual.
    cResource fresh;
    ASSERT_TRUE(ResourceManager().RegisterResource(4, &fresh));
    cache.AddUnused(4);
    EXPECT_EQ(cache.Unused().First(), 4);
    EXPECT_EQ(cache.Unused().Count(), 1);
    cache.RemoveUnused(4);
    EXPECT_EQ(cache.Unused().Count(), 0);
    SetModelCache(previous);
    ResourceManager().SetResourceCount(0);
}

}  // namespace
