/*
 * Drives particle emitters through the shared particle memory, the per-pad manager records and the
 * world effect lists, in a fresh test world. The memory tests fill and fragment the heap, then
 * check that live blims survive when their arrays are moved. The manager tests set up, replace and
 * release a record, watching emitters through weak references, because removed ones stay allocated
 * until the deferred deletes are flushed. The placement tests build a list byte by byte, hand it
 * to PlaceWorldEffects and walk the process lists to see what was created.
 */
#include "engine/world/ParticleManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/EntityAttachments.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FountainStream.h"
#include "engine/renderer/WaterCannons.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

using ParticleMemoryTest = cParticleTest;
using ParticleManagerTest = cParticleTest;

// Wraps the particle world in a reset of the water cannons. The cannons are first touched before
// the world is built and are emptied again before it is torn down, so no reference in them spans
// two tests.
class WorldEffectsTest : public cParticleTest {
protected:
    void SetUp() override {
        // Holds empty references from its first use on.
        WaterCannons();
        cParticleTest::SetUp();
        WaterCannons().ResetAll();
    }

    void TearDown() override {
        WaterCannons().ResetAll();
        cParticleTest::TearDown();
    }
};

// The blims of an emitter with their world places.
struct sSnapshot {
    cParticleEmitterBase* emitter;
    const sBlim* array;
    std::vector<sFixedVector> places;
};

// Records world places of live blims only, in array order, so comparing two snapshots also catches
// a lost or extra blim. The array pointer is kept to compare addresses and is never read through,
// since compaction may leave it stale.
sSnapshot Snapshot(cParticleEmitterBase& emitter) {
    sSnapshot snapshot{&emitter, emitter.Blims().data(), {}};
    for (const sBlim& blim : emitter.Blims()) {
        if (blim.alive) snapshot.places.push_back(cParticleTest::WorldOf(emitter, blim));
    }
    return snapshot;
}

TEST_F(ParticleMemoryTest, ExhaustionCompactsTheMemoryAndMovedEmittersKeepTheirBlims) {
    constexpr uint8_t kSmall = 24;
    std::vector<cParticleEmitterBase*> emitters;
    // Fill the memory until an emitter gets no block: it runs on its
    // template and never emits.
    for (;;) {
        auto* emitter = new cParticleEmitterBase({0, 0, 0}, kSmall, kFixedOne);
        ASSERT_NE(emitter, nullptr);
        // A full memory does not make new return null: the emitter exists but has no blim block of
        // its own, so this is the test for failure.
        if (emitter->RunsOnTemplate()) {
            EXPECT_EQ(emitter->Capacity(), 1);
            emitter->Emit();
            EXPECT_EQ(emitter->LiveCount(), 0);
            emitter->Delete(true);
            break;
        }
        emitters.push_back(emitter);
    }
    // With at least eight emitters, removing the even ones leaves at least four survivors with
    // holes between them.
    ASSERT_GE(emitters.size(), 8u);

    // Every other emitter goes: the free space lies in holes too small for
    // a big emitter.
    std::vector<sSnapshot> kept;
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (i % 2 == 0) {
            emitters[i]->Delete(true);
            continue;
        }
        const auto base = static_cast<int16_t>(i * 16);
        // Emitter position and blim x both depend on i, so blims swapped between emitters would
        // show. For i = 3 the emitter stands at x 3.0 and its blims are at (48, 0, 0), (48, 1, -1)
        // and (48, 2, -2).
        emitters[i]->SetPosition({static_cast<int32_t>(i) * kFixedOne, 0, 0});
        for (int16_t j = 0; j < 3; ++j) emitters[i]->EmitBlim(BlimAt(base, j, static_cast<int16_t>(-j)));
        kept.push_back(Snapshot(*emitters[i]));
    }
    constexpr uint8_t kBig = 100;
    // Shows that no single hole can take the big block, so the allocation below can succeed only
    // if the memory is compacted.
    ASSERT_LT(ParticleMemory()->LargestFreeBlock(), kBig * sizeof(sBlim) + 32);

    auto* big = new cParticleEmitterBase({0, 0, 0}, kBig, kFixedOne);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->RunsOnTemplate());
    EXPECT_EQ(big->Capacity(), kBig);
    int32_t moved = 0;
    for (const sSnapshot& snapshot : kept) {
        // Counts arrays whose address changed. Without at least one real move, the unchanged
        // places would prove nothing about moving blims.
        if (snapshot.emitter->Blims().data() != snapshot.array) ++moved;
        EXPECT_EQ(Snapshot(*snapshot.emitter).places, snapshot.places);
    }
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(ParticleMemory()->CheckHeap());

    // The handler was ready again after the first failure, and fails
    // again once compaction cannot make room.
    for (int32_t i = 0;; ++i) {
        // Bounds the loop, so that a memory that never reports exhaustion fails the test instead
        // of hanging it.
        ASSERT_LT(i, 100);
        auto* more = new cParticleEmitterBase({0, 0, 0}, kSmall, kFixedOne);
        ASSERT_NE(more, nullptr);
        if (more->RunsOnTemplate()) break;
    }
    for (const sSnapshot& snapshot : kept) EXPECT_EQ(Snapshot(*snapshot.emitter).places, snapshot.places);
}

TEST_F(ParticleManagerTest, SetUpBuildsTheSevenEmittersThatFollowThePlayer) {
    cPlayer* player = &PlacePlayer(0, {kFixedOne, kFixedOne, 0});
    // The current player index equals the pad passed to SetUp, which gives the emitters their full
    // capacities. With a different pad they run on the template, as the test of record 1 shows.
    PlayerTable().SetCurrentIndex(0);
    sParticleManager& record = ParticleManagerRecord(0);
    sParticleManager::SetUp(record, player->GetPosition(), 0);

    struct sExpect {
        const cParticleEmitterBase* emitter;
        int32_t typeId;
        uint8_t capacity;
    };
    const sExpect expected[] = {
        {record.blood.Get(), 59, 16},     {record.sparks.Get(), 59, 15},    {record.shrapnel.Get(), 59, 20},
        {record.rain.Get(), 75, 63},      {record.skidSmoke.Get(), 59, 16}, {record.smoke.Get(), 78, 30},
        {record.steam.Get(), 77, 15},
    };
    for (const sExpect& e : expected) {
        ASSERT_NE(e.emitter, nullptr);
        EXPECT_EQ(e.emitter->GetTypeId(), e.typeId);
        EXPECT_EQ(e.emitter->Capacity(), e.capacity);
        EXPECT_TRUE(e.emitter->IsScriptOwned());
        EXPECT_TRUE(e.emitter->IsAttachedTo(*player));
        EXPECT_EQ(e.emitter->GetAttachMode(), 3);
    }
    EXPECT_EQ(record.padIndex, 0u);
    EXPECT_FALSE(record.steam.Get()->IsAutomatic());
    EXPECT_EQ(record.shrapnel.Get()->Texture(), 0);

    // They follow the player's position.
    player->SetPosition({2 * kFixedOne, kFixedOne, 0});
    EntityAttachments().Update();
    // The attachment update and the emitter's own Process both run before the positions are
    // compared.
    record.blood.Get()->Process();
    EXPECT_EQ(record.blood.Get()->GetPosition(), player->GetPosition());

    // The record lets go of its emitters while the player they are attached to still exists.
    sParticleManager::Release(record);
    DestroyPlayers();
}

TEST_F(ParticleManagerTest, SetUpAgainReplacesEachEmitterAndTheOldOnesGoWithTheirLastReference) {
    sParticleManager& record = ParticleManagerRecord(0);
    PlayerTable().SetCurrentIndex(0);
    sParticleManager::SetUp(record, {0, 0, 0}, 0);
    // Weak references turn null when their target is destroyed, so they can be asked about an old
    // emitter after its deletion, which the raw pointers in first cannot.
    cWeakRef old[7];
    const cParticleEmitterBase* first[] = {record.blood.Get(), record.sparks.Get(), record.shrapnel.Get(),
                                           record.rain.Get(),  record.skidSmoke.Get(), record.smoke.Get(),
                                           record.steam.Get()};
    for (int32_t i = 0; i < 7; ++i) old[i].Assign(const_cast<cParticleEmitterBase*>(first[i]));

    sParticleManager::SetUp(record, {0, 0, 0}, 0);
    const cParticleEmitterBase* second[] = {record.blood.Get(), record.sparks.Get(), record.shrapnel.Get(),
                                            record.rain.Get(),  record.skidSmoke.Get(), record.smoke.Get(),
                                            record.steam.Get()};
    for (int32_t i = 0; i < 7; ++i) {
        ASSERT_NE(second[i], nullptr);
        // The addresses must differ because the old emitters are still allocated here; they are
        // only marked as dying until the flush below.
        EXPECT_NE(second[i], first[i]);
        auto* gone = old[i].Get<cParticleEmitterBase>();
        ASSERT_NE(gone, nullptr);
        EXPECT_TRUE(gone->IsDying());
        EXPECT_FALSE(gone->IsScriptOwned());
    }
    ProcessLists().FlushDeferredDeletes();
    for (cWeakRef& ref : old) {
        EXPECT_EQ(ref.Target(), nullptr);
        ref.Assign(nullptr);
    }

    // Release nulls every field; the emitters go the same way.
    cWeakRef blood;
    blood.Assign(record.blood.Get());
    sParticleManager::Release(record);
    EXPECT_EQ(record.blood.Get(), nullptr);
    EXPECT_EQ(record.steam.Get(), nullptr);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(blood.Target(), nullptr);
    blood.Assign(nullptr);
}

TEST_F(ParticleManagerTest, AnotherPadsRecordRunsEverySharedEmitterOnOneBlim) {
    PlayerTable().SetCurrentIndex(0);
    sParticleManager& record = ParticleManagerRecord(1);
    // Baseline for the check below that seven emitters on the template take nothing from the
    // particle memory.
    const int32_t used = ParticleMemory()->UsedBytes();
    sParticleManager::SetUp(record, {0, 0, 0}, 1);
    const cParticleEmitterBase* emitters[] = {record.blood.Get(), record.sparks.Get(), record.shrapnel.Get(),
                                              record.rain.Get(),  record.skidSmoke.Get(), record.smoke.Get(),
                                              record.steam.Get()};
    for (const cParticleEmitterBase* emitter : emitters) {
        ASSERT_NE(emitter, nullptr);
        EXPECT_TRUE(emitter->RunsOnTemplate());
        EXPECT_EQ(emitter->Capacity(), 1);
    }
    // The opposite of pad 0's own record, where the steam emitter is not automatic.
    EXPECT_TRUE(record.steam.Get()->IsAutomatic());
    EXPECT_EQ(ParticleMemory()->UsedBytes(), used);
    EXPECT_EQ(record.padIndex, 1u);
}

TEST_F(ParticleManagerTest, ForwardersOfAnEmptyRecordOrAGoneEmitterDoNothing) {
    sParticleManager& record = ParticleManagerRecord(1);
    // Puts the record in a known empty state, so the calls below all meet null references.
    sParticleManager::Release(record);
    const sFixedVector at{0, 0, 0};
    cTestEntity ped(53, 0);
    EmitBlood(record, ped);
    EmitSparks(record, at, at, 16, false, 0, true, 287, 736, kFixedOne);
    EmitShrapnel(record, at, at, 31, 0);
    EmitRain(record, 3);
    EmitSkidSmoke(record, at, at, true);
    EmitSmokePuff(record, sBlim{});
    EmitSteam(record, at, 0x7FFF, kFixedOne);

    // The world removed the steam emitter the record holds.
    PlayerTable().SetCurrentIndex(0);
    sParticleManager& full = ParticleManagerRecord(0);
    sParticleManager::SetUp(full, at, 0);
    // Deletes the emitter directly, without Release, so the record's reference must notice by
    // itself that its target is gone.
    delete full.steam.Get();
    EXPECT_EQ(full.steam.Get(), nullptr);
    EmitSteam(full, at, 0x7FFF, kFixedOne);
    EmitSmokePuff(full, sBlim{});
    // Losing the steam emitter leaves the others in the record working: the puff still lands in
    // the smoke emitter.
    EXPECT_EQ(full.smoke.Get()->LiveCount(), 1);
}

// --- world effect placements ---

struct sPlacement {
    // In the lists below, 0 places a steam vent, 1 a fountain jet, and 2 is skipped without a
    // trace message.
    uint8_t kind;
    sFixedVector position;
};

// A block 8 list from its layout: the count, then 16-byte records.
std::vector<uint8_t> EffectList(uint32_t count, const std::vector<sPlacement>& records) {
    // The block is sized by the records, while the count is written as given, so a list can claim
    // more or fewer than it holds. Two records make 36 bytes; the second starts at 20, with x at
    // 24, y at 28 and z at 32.
    std::vector<uint8_t> bytes(4 + 16 * records.size(), 0);
    record_bytes::Put32(bytes, 0, count);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 4 + 16 * i;
        record_bytes::Put8(bytes, at, records[i].kind);
        // The three bytes after the kind are not read.
        record_bytes::Put8(bytes, at + 1, 0xEE);
        record_bytes::Put32(bytes, at + 4, static_cast<uint32_t>(records[i].position.x));
        record_bytes::Put32(bytes, at + 8, static_cast<uint32_t>(records[i].position.y));
        record_bytes::Put32(bytes, at + 12, static_cast<uint32_t>(records[i].position.z));
    }
    return bytes;
}

// Takes a list index, not a mask, and shifts it into the one-bit mask that the iterator expects.
// The type check is needed because a list can hold entities of several types.
int32_t CountEntities(uint32_t list, int32_t typeId) {
    int32_t count = 0;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << list); entity != nullptr; entity = walk.Next()) {
        if (entity->GetTypeId() == typeId) ++count;
    }
    return count;
}

TEST_F(WorldEffectsTest, PlacesSteamVentsAndFountainJetsAndRefusesListsThatDoNotFit) {
    const sFixedVector a{kFixedOne, 2 * kFixedOne, 0};
    const sFixedVector b{-kFixedOne, 0, kFixedOne};
    struct sCase {
        const char* name;
        std::vector<uint8_t> list;
        int32_t vents;
        int32_t fountains;
        bool logged;
    };
    std::vector<uint8_t> tooShort = EffectList(1, {{0, a}});
    // Leaves 19 of the 20 bytes that a count and one record need.
    tooShort.pop_back();
    // A count that overruns the block places nothing: 3 records need 52 bytes and two supply 36.
    // The huge count guards the size sum: 0x10000001 x 16 wraps to 16 in 32 bits, and with the 4
    // count bytes gives exactly the block's 20. A position out of range drops only its own record,
    // and the other one is still placed.
    const sCase cases[] = {
        {"none", EffectList(0, {}), 0, 0, false},
        {"empty block", {}, 0, 0, false},
        {"vent and jet, kind 2 skipped", EffectList(3, {{0, a}, {2, b}, {1, b}}), 1, 1, false},
        {"trailing bytes", EffectList(1, {{0, a}, {1, b}}), 1, 0, false},
        {"count beyond the block", EffectList(3, {{0, a}, {1, b}}), 0, 0, true},
        {"huge count", EffectList(0x10000001u, {{0, a}}), 0, 0, true},
        {"record cut short", tooShort, 0, 0, true},
        {"no room for the count", {1, 0}, 0, 0, true},
        {"a jet far beyond every sector skipped", EffectList(2, {{0, a}, {1, {kFixedOne, -(1 << 30) - 1, 0}}}), 1, 0, true},
        {"a vent at the top of the number range skipped", EffectList(2, {{0, {0, 0, INT32_MAX}}, {1, b}}), 0, 1, true},
    };
    for (const sCase& c : cases) {
        // A new capture for each case keeps one case's messages from counting for the next.
        cTraceCapture trace;
        PlaceWorldEffects(c.list);
        EXPECT_EQ(CountEntities(kParticleEmitterList, cParticleEmitterSteam::kTypeId), c.vents) << c.name;
        EXPECT_EQ(CountEntities(cFountainStream::kProcessList, cFountainStream::kTypeId), c.fountains) << c.name;
        EXPECT_EQ(trace.Contains("world.bin: world effects"), c.logged) << c.name;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << kParticleEmitterList); entity != nullptr; entity = walk.Next()) {
            const auto* vent = dynamic_cast<const cParticleEmitterSteam*>(entity);
            if (vent == nullptr) continue;
            // Every vent expected in the table stands at a, so one check serves all cases,
            // including those where the other record is dropped.
            EXPECT_EQ(vent->GetPosition(), a) << c.name;
            EXPECT_TRUE(vent->IsAutomatic());
            EXPECT_EQ(vent->Capacity(), 15);
            // Unlike the emitters of a manager record, a placed vent has no script owner.
            EXPECT_FALSE(vent->IsScriptOwned());
        }
        // Empties the lists so that the next case counts from zero.
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(WorldEffectsTest, AFountainJetSpraysStraightUpInPaleBlueForever) {
    const sFixedVector at{3 * kFixedOne, -kFixedOne, 0};
    PlaceWorldEffects(EffectList(1, {{1, at}}));
    cProcessListIterator walk;
    const auto* fountain = dynamic_cast<const cFountainStream*>(walk.Begin(1u << cFountainStream::kProcessList));
    // The cast also gives null for an entity of another type, so this covers both a missing and a
    // wrong first entry.
    ASSERT_NE(fountain, nullptr);
    EXPECT_EQ(fountain->GetPosition(), at);
    EXPECT_EQ(fountain->Direction().x, 0);
    EXPECT_EQ(fountain->Direction().y, 0);
    EXPECT_EQ(fountain->Direction().z, 2 * kFixedOne);
    // A lifetime of -1 stands for a jet that does not run out.
    EXPECT_EQ(fountain->Lifetime(), -1);
    EXPECT_EQ(fountain->OwnerProp(), nullptr);
}

}  // namespace
