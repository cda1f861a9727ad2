// The pickup handle: collection and its event, removal of a collected
// pickup that leaves no reference behind and no handle on freed memory, the
// reset that keeps the script-owned byte in step, and the one stash-opened
// callback.

#include "script/runtime/PickupHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Pickups.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/gui/pda/AppTaskTestSupport.h"
#include "tests/script/runtime/ScriptInjectors.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

class PickupHandleTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        ResetPickupManager();
        // There is one stash callback for the whole program, so it is cleared on both sides of a
        // test to keep a handler from leaking into the next.
        ResetStashCallback();
    }
    void TearDown() override {
        ResetStashCallback();
        ProcessLists().RunDeferredDeletes();
        ResetPickupManager();
        AppTaskWorldTest::TearDown();
    }

    // A health pickup made by a script, away from the player.
    cBasePickup* MakeScripted(const sFixedVector& at = {Units(40.0), 0, 0}) {
        cBasePickup* pickup = CreatePickupByKind(kPickupHealth, at, 0, -1, 0);
        // The mark is set here by hand because the factory is called directly. A null result is
        // passed on for the caller to assert.
        if (pickup != nullptr) pickup->SetMadeByScript(true);
        return pickup;
    }
    // The hurt player walks onto it and it takes its step.
    void Collect(cBasePickup& pickup) {
        // Health is lowered before the step, because this is a health pickup and the tests need it
        // to be taken.
        mPlayer->SetHealth(60);
        mPlayer->SetPosition(pickup.GetPosition());
        pickup.Process();
    }
    static void Flush() { ProcessLists().RunDeferredDeletes(); }
};

TEST_F(PickupHandleTest, ACollectedPickupRemovedLeavesNoReferenceAndNoHandleOnFreedMemory) {
    struct sCase {
        const char* name;
        int32_t handles;
        bool collect;
    };
    const sCase cases[] = {
        {"collected, one handle", 1, true},
        {"collected, two handles", 2, true},
        {"waiting, one handle", 1, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cBasePickup* engine = MakeScripted();
        ASSERT_NE(engine, nullptr);
        cWeakRef alive;
        alive.Assign(engine);
        Pickup handle(engine);
        Pickup other;
        // Copying the handle adds a reference. With the pickup's own hold after collection the
        // count is then 3, against 2 for a single handle.
        if (c.handles == 2) other = handle;
        if (c.collect) {
            Collect(*engine);
            ASSERT_EQ(engine->GetState(), cBasePickup::kCollected);
            EXPECT_TRUE(handle.IsCollected());
            EXPECT_EQ(engine->ScriptRefs(), static_cast<uint32_t>(c.handles + 1)) << "its own hold besides";
        } else {
            EXPECT_FALSE(handle.IsCollected());
        }
        // Remove gives up this handle's reference and, for a collected pickup, the pickup's own
        // hold. With two handles the count falls from 3 to 1, which is the copy's share.
        ASSERT_TRUE(handle.Remove());
        EXPECT_FALSE(handle.IsValid());
        if (c.handles == 2) {
            ASSERT_NE(alive.Target(), nullptr) << "the other handle still holds it";
            EXPECT_EQ(engine->ScriptRefs(), 1u) << "the other handle's reference is kept";
            EXPECT_TRUE(other.IsValid());
            // Drops the last reference, so that the flush below can free the pickup in this row
            // too.
            other.Delete(0);
        }
        Flush();
        // The raw pointer may dangle from here on, so only the weak reference is asked.
        EXPECT_EQ(alive.Target(), nullptr) << "gone with its last reference";
        alive.Assign(nullptr);
    }
    EXPECT_FALSE(Pickup().Remove()) << "empty handle";
}

TEST_F(PickupHandleTest, AResetKeepsTheScriptOwnedByteInStepWithTheReferencesLeft) {
    cBasePickup* engine = MakeScripted();
    ASSERT_NE(engine, nullptr);
    cWeakRef alive;
    alive.Assign(engine);
    Pickup first(engine);
    Pickup second(first);
    // Reset answers true only for the handle that held the last reference. Of the two handles here
    // the second gives false and the first, reset after it, gives true.
    EXPECT_FALSE(second.Reset()) << "not the last";
    EXPECT_TRUE(engine->IsMadeByScript());
    EXPECT_TRUE(first.Reset());
    ASSERT_NE(alive.Target(), nullptr) << "a reset hands the pickup back to the world";
    EXPECT_FALSE(engine->IsMadeByScript());
    // No handle is left to remove the pickup once it belongs to the world, so the test deletes it
    // directly.
    engine->Delete(true);
    Flush();

    // Collected while held: the reset leaves the pickup's own hold, which
    // it then lets go of by itself.
    engine = MakeScripted();
    ASSERT_NE(engine, nullptr);
    alive.Assign(engine);
    Pickup held(engine);
    Collect(*engine);
    ASSERT_EQ(engine->ScriptRefs(), 2u);
    // Takes the count from 2 to 1. The mark follows the count and not the handles, so it stays
    // set.
    held.Reset();
    EXPECT_TRUE(engine->IsMadeByScript()) << "its own hold is still a script reference";
    // In this step the pickup gives up its own hold, taking the count from 1 to 0, and moves on to
    // vanishing.
    engine->Process();
    EXPECT_EQ(engine->ScriptRefs(), 0u);
    EXPECT_EQ(engine->GetState(), cBasePickup::kVanishing);
    engine->Delete(true);
    Flush();
    alive.Assign(nullptr);
}

TEST_F(PickupHandleTest, OnlyAPickupInAContainerTakesTheOneStashCallback) {
    cBasePickup* plain = MakeScripted();
    cBasePickup* firstStash = MakeScripted({Units(60.0), 0, 0});
    cBasePickup* secondStash = MakeScripted({Units(80.0), 0, 0});
    ASSERT_NE(secondStash, nullptr);
    Pickup plainHandle(plain);
    Pickup first(firstStash);
    Pickup second(secondStash);
    EXPECT_FALSE(plainHandle.OnStashOpened(mHandler->Handle(1))) << "no container";
    first.CreateContainer(90);
    second.CreateContainer(180);
    EXPECT_TRUE(firstStash->IsInContainer());
    // 180 times 182 is 32760, just inside the signed 16-bit range that ends at 32767.
    EXPECT_EQ(secondStash->GetTurnAngle(), static_cast<int16_t>(180 * 182));
    EXPECT_TRUE(first.OnStashOpened(mHandler->Handle(2)));
    // Read once the first callback is registered. Registering the second adds a reference and
    // replacing the first releases one, so an unchanged count proves the replaced handle was let
    // go.
    const uint32_t proxyRefs = mHandler->WeakProxy()->refCount;
    EXPECT_TRUE(second.OnStashOpened(mHandler->Handle(3)));
    EXPECT_EQ(mHandler->WeakProxy()->refCount, proxyRefs) << "the first pickup's handle was let go";
    ResetStashCallback();
    for (Pickup* handle : {&plainHandle, &first, &second}) handle->Remove();
    Flush();
}

TEST_F(PickupHandleTest, TheDumpsterMarkTakesItsValueAndAnEmptyHandleMarksNothing) {
    cBasePickup* engine = MakeScripted();
    Pickup handle(engine);
    EXPECT_FALSE(engine->IsDumpster());
    EXPECT_TRUE(handle.SetDumpsterValue(3));
    EXPECT_TRUE(engine->IsDumpster());
    EXPECT_EQ(engine->DumpsterValue(), 3);
    EXPECT_FALSE(Pickup().SetDumpsterValue(3));
    handle.Remove();
    Flush();
}

TEST_F(PickupHandleTest, PickupFromEntityTakesOnlyPickups) {
    cBasePickup* engine = MakeScripted();
    const Entity entity(engine);
    EXPECT_EQ(Pickup::PickupFromEntity(entity).GetEntity(), engine);
    const Entity player(mPlayer);
    // An entity of another class gives an empty handle, not a Pickup wrapped around the player.
    EXPECT_FALSE(Pickup::PickupFromEntity(player).IsValid());
    engine->Delete(true);
    Flush();
}

class cPickupWaiter : public cScriptProcess<cPickupWaiter, 2> {
public:
    void Collected() { ++collected; }
    int32_t collected = 0;
};

TEST_F(PickupHandleTest, TheCollectedEventIsAWaitThatThePlayerWalkingOnFires) {
    RegisterScriptInjectors();
    cPickupWaiter waiter;
    cBasePickup* engine = MakeScripted();
    const Pickup handle(engine);
    // The wait is bound to a counter, so the final check can tell a single firing from none or
    // several.
    ASSERT_TRUE(handle.OnCollected(waiter.MakeCallback(MVK_SCRIPT_FN(cPickupWaiter::Collected))));
    cScriptProbe& probe = ScriptProbe();
    const std::string name = probe.EntityName(*engine);
    // Exactly one row is expected. It carries the pickup's name as the probe reports it, so the
    // name is asked for and not written out.
    EXPECT_EQ(WaitRows(waiter), std::vector<std::string>{"pickup event | " + name + ": collected | can fire"});
    mPlayer->SetHealth(60);
    // Injecting is only the first of three steps. The pickup must then take its own step and the
    // queued events must be dispatched before the waiter's count is read.
    for (const sScriptWait& wait : probe.ListWaits(waiter)) EXPECT_EQ(probe.Inject(wait), 2);
    engine->Process();
    DispatchEvents();
    EXPECT_EQ(waiter.collected, 1);
}

}  // namespace
