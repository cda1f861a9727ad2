// The simple world object: the health that damage takes, what it does when
// none is left, and the step it adds to the entity's.

#include "engine/world/Object.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/ProcessClassRegistry.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

constexpr uint8_t kList = 10;

class ObjectTest : public cEntityWorldTest {};

// A health of -1 stands for an object that damage cannot touch. The hit of 50 would otherwise take
// it below zero and kill it; here OnDamaged leaves the health, the alive state and the last
// attacker as they were.
TEST_F(ObjectTest, StartsAliveWithAHealthThatTakesNoDamage) {
    auto* object = new cObject(kList);
    EXPECT_EQ(object->GetTypeId(), 19);
    EXPECT_EQ(object->ProcessListIndex(), kList);
    EXPECT_EQ(object->GetHealth(), -1);
    EXPECT_TRUE(object->IsAlive());
    const auto& registry = GetProcessClassTable()[19];
    EXPECT_STREQ(registry.name, "cObject");
    EXPECT_EQ(registry.poolIndex, kObjectPool);
    EXPECT_EQ(registry.parent->id, 18u);

    auto* attacker = new cTestEntity(53);
    sDamageInfo hit;
    hit.attacker = attacker;
    hit.amount = 50;
    hit.damageKind = 1;
    object->OnDamaged(hit);
    EXPECT_EQ(object->GetHealth(), -1);
    EXPECT_TRUE(object->IsAlive());
    // Not even noticed.
    EXPECT_EQ(object->GetLastDamagedBy(), nullptr);
}

// Each case uses a new attacker and object, so no recorded attacker carries over. The columns
// separate three outcomes that need not coincide: the hit is noted, the object is killed, the
// object is destroyed. Kind 4 is noted without costing health, a proof flag for the kind stops
// even the note, and an object set to health 0 ignores the hit yet still answers that it is alive.
TEST_F(ObjectTest, DamageTakesHealthAndAnObjectWithNoneLeftIsKilledAndDestroyed) {
    const struct {
        const char* name;
        int8_t health;
        int32_t kind;
        int32_t amount;
        uint16_t proofs;
        bool scriptHeld;
        int8_t after;
        bool noticed;
        bool alive;
        bool destroyed;
    } cases[] = {
        {"takes the amount", 100, 1, 30, 0, false, 70, true, true, false},
        {"kind 4 takes no health", 100, 4, 30, 0, false, 100, true, true, false},
        {"all of it", 30, 1, 30, 0, false, 0, true, false, true},
        {"more than it has", 30, 1, 200, 0, false, 0, true, false, true},
        {"a negative amount counts as huge", 30, 1, -1, 0, false, 0, true, false, true},
        {"a script keeps the killed object", 30, 1, 30, 0, true, 0, true, false, false},
        {"dead already", 0, 1, 30, 0, false, 0, false, true, false},
        {"proof against the kind", 100, 1, 30, 1u << 0, false, 100, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* attacker = new cTestEntity(53);
        auto* object = new cObject(kList);
        object->SetHealth(c.health);
        object->SetProofFlags(c.proofs);
        // The reference has to be held before the hit, because it is what keeps the killed object
        // from being destroyed.
        if (c.scriptHeld) object->AddScriptRef();
        sDamageInfo hit;
        hit.attacker = attacker;
        hit.amount = c.amount;
        hit.damageKind = c.kind;
        object->OnDamaged(hit);
        EXPECT_EQ(object->GetHealth(), c.after);
        EXPECT_EQ(object->GetLastDamagedBy(), c.noticed ? attacker : nullptr);
        if (c.noticed) {
            EXPECT_EQ(object->GetLastDamageType(), c.kind);
        }
        EXPECT_EQ(object->IsAlive(), c.alive);
        EXPECT_EQ(object->IsDying(), c.destroyed);
        // Objects marked as dying are freed here, so IsDying is read before this and a destroyed
        // object must not be touched after it.
        ProcessLists().RunDeferredDeletes();
        if (c.scriptHeld) {
            // The object has to survive the release of its script reference, as it is deleted by
            // hand just below; it is handed to the world first.
            object->SetWorldOwned(true);
            object->ReleaseScriptRef();
        }
        if (!c.destroyed) object->Delete(true);
        attacker->Delete(true);
    }
}

// The answer is the part of the amount that the health could not cover: 25 from 10 leaves 0 and
// answers 15, while 10 from 10 kills and answers 0. Unlike in OnDamaged, a negative amount here
// does not count as huge.
TEST_F(ObjectTest, ReduceHealthKillsWhenNothingIsLeftAndAnswersTheExcess) {
    const struct {
        int8_t health;
        int32_t amount;
        int32_t excess;
        int8_t after;
        bool alive;
    } cases[] = {
        {127, 1, 0, 126, true}, {10, 9, 0, 1, true}, {10, 10, 0, 0, false}, {10, 25, 15, 0, false},
        // Nothing heals: the health would run past 127.
        {127, -5, 0, 127, true},
    };
    for (const auto& c : cases) {
        // An int8_t would be streamed as a character, so the health is widened to print as a
        // number.
        SCOPED_TRACE(testing::Message() << int{c.health} << " - " << c.amount);
        auto* object = new cObject(kList);
        object->SetHealth(c.health);
        EXPECT_EQ(object->ReduceHealth(c.amount), c.excess);
        EXPECT_EQ(object->GetHealth(), c.after);
        EXPECT_EQ(object->IsAlive(), c.alive);
        // Reducing kills but leaves the removal to the caller.
        EXPECT_FALSE(object->IsDying());
        object->Delete(true);
    }
}

// Process only marks the stray object, five units past the edge, as dying; the deferred pass frees
// it, so the test makes no Delete call.
TEST_F(ObjectTest, ItsStepKeepsItInsideTheWorld) {
    auto* object = new cObject(kList);
    object->SetPosition({cSimpleMover::kWorldMaxX + Units(5.0), 0, 0});
    object->Process();
    // A stray object that nobody holds leaves the world.
    EXPECT_TRUE(object->IsDying());
    ProcessLists().RunDeferredDeletes();
}

}  // namespace
