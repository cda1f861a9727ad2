// The pickup creation commands: the generic pickup's quantity (0xFFFF keeps
// 0x7FFF), the factory's kinds, both script-owned at the position with the
// handle's reference the only one, kinds that make nothing and a full pool
// answering empty handles, and a created pickup collected and removed
// leaving nothing behind.

#include "script/runtime/PickupCreation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

class PickupCreationTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        ResetPickupManager();
    }
    void TearDown() override {
        // Deferred deletes run before the manager is reset and the world is torn down, so no
        // pickup waits for deletion past the end of its test.
        Flush();
        ResetPickupManager();
        AppTaskWorldTest::TearDown();
    }
    static void Flush() { ProcessLists().RunDeferredDeletes(); }
    static uint32_t FreePickups() { return EntityPool(kPickupPool).FreeCount(); }
    void ExpectAt(const cBasePickup& pickup) const {
        EXPECT_EQ(pickup.GetPosition().x, mAt.x);
        EXPECT_EQ(pickup.GetPosition().y, mAt.y);
        EXPECT_EQ(pickup.GetPosition().z, mAt.z);
    }

    // The three coordinates differ from each other and from zero, so a swapped or dropped axis
    // fails ExpectAt.
    const sFixedVector mAt{Units(30.0), Units(-12.0), Units(2.0)};
};

TEST_F(PickupCreationTest, TheGenericPickupKeepsItsQuantityAndTheUnlimitedOneBecomes7FFF) {
    struct sCase {
        int32_t quantity;
        uint16_t amount;
    };
    // 0xFFFF and 0x7FFF both end as 0x7FFF, the first by conversion and the second unchanged. 25
    // and 0 show that ordinary amounts, zero included, pass through as given.
    const sCase cases[] = {{0xFFFF, 0x7FFF}, {0x7FFF, 0x7FFF}, {25, 25}, {0, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.quantity);
        Pickup handle = creation::CreateGenericPickup(mAt, 7, c.quantity, 0);
        // A dynamic_cast of null gives null, so the assertion below catches an empty handle as
        // well as a pickup of another class.
        auto* generic = dynamic_cast<cPickupGeneric*>(handle.GetPickup());
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(generic->GetAmount(), c.amount);
        EXPECT_EQ(generic->GetKind(), kPickupGeneric);
        EXPECT_EQ(generic->GetIconIndex(), 7) << "the script's kind is the icon";
        EXPECT_TRUE(generic->IsMadeByScript());
        ExpectAt(*generic);
        EXPECT_EQ(generic->ScriptRefs(), 1u) << "the handle's reference is the only one";
        handle.Remove();
        // Each row finishes its deletion here, so the next starts without the previous pickup.
        Flush();
    }
}

TEST_F(PickupCreationTest, AFactoryPickupIsTheScriptsAtThePositionAndAKindOfNothingIsEmpty) {
    // The player stands away from mAt, so the position check can tell the requested place from the
    // player's own.
    mPlayer->SetPosition({Units(5.0), Units(5.0), 0});
    Pickup money = creation::CreatePickup(kPickupMoney, mAt, 250, 0, 1);
    cBasePickup* engine = money.GetPickup();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetKind(), kPickupMoney);
    EXPECT_TRUE(engine->IsMadeByScript());
    ExpectAt(*engine);
    EXPECT_EQ(engine->ScriptRefs(), 1u);
    EXPECT_EQ(engine->GetTimer(), cBasePickup::kNoTimer) << "a script's pickup does not run out";
    money.Remove();
    Flush();

    // Counted after the flush, so that the money pickup's deferred deletion cannot change the
    // number between this baseline and the checks in the loop.
    const uint32_t free = FreePickups();
    for (const int32_t kind : {25, 29, 32, 36, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(creation::CreatePickup(kind, mAt, 1, 0, 0).IsValid());
        EXPECT_EQ(FreePickups(), free) << "nothing made";
    }
}

TEST_F(PickupCreationTest, AFullPoolAnswersEmptyHandlesForBothCommands) {
    std::vector<cBasePickup*> filler;
    // Untimed pickups that nothing may free to make room.
    while (cBasePickup* pickup = CreatePickupByKind(kPickupHealth, {Units(-40.0), 0, 0}, 0, cBasePickup::kNoTimer, 0)) {
        filler.push_back(pickup);
    }
    // The loop stops at the first null. This confirms that it stopped because the pool was full
    // and not because the factory refused for some other reason.
    ASSERT_EQ(FreePickups(), 0u);
    EXPECT_FALSE(creation::CreateGenericPickup(mAt, 3, 0xFFFF, 0).IsValid());
    EXPECT_FALSE(creation::CreatePickup(kPickupArmour, mAt, 0, 0, 0).IsValid());
    EXPECT_EQ(FreePickups(), 0u);
    for (cBasePickup* pickup : filler) pickup->Delete(true);
}

TEST_F(PickupCreationTest, ACreatedPickupCollectedAndRemovedLeavesNoReferenceBehind) {
    Pickup handle = creation::CreateGenericPickup(mAt, 3, 10, 0);
    cBasePickup* engine = handle.GetPickup();
    ASSERT_NE(engine, nullptr);
    // The weak reference watches the pickup without adding to ScriptRefs, which is 2 below from
    // the handle and the pickup's own hold alone. It is what can still be asked once the raw
    // pointer may be stale.
    cWeakRef alive;
    alive.Assign(engine);
    mPlayer->SetPosition(mAt);
    // Collection happens in the pickup's own step, so the player must be in place before this
    // call.
    engine->Process();
    ASSERT_EQ(engine->GetState(), cBasePickup::kCollected);
    EXPECT_EQ(engine->ScriptRefs(), 2u) << "its own hold besides the handle's";
    ASSERT_TRUE(handle.Remove());
    EXPECT_FALSE(handle.IsValid());
    Flush();
    EXPECT_EQ(alive.Target(), nullptr);
    alive.Assign(nullptr);
}

}  // namespace
