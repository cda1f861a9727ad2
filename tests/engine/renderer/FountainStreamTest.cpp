/*
 * Takes fountain objects through construction, frame steps, contacts and deletion, and checks what
 * they leave in the stream records, the sound manager and the object pool. A fountain feeds a
 * record found by its owner id; the record lives in WaterCannons and outlasts the fountain, so
 * tests may read it after a delete. RunProcesses steps the entities and can mark them as dying,
 * and RunDeferredDeletes then frees those, so tests that must read a dying fountain call the two
 * separately in place of RunFrame. Contacts are passed in directly, with a body that notes its
 * hits and forces.
 */
#include "engine/renderer/FountainStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/Contact.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/Physical.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// The contact the collision pass hands a mover that touched other.
sContact ContactWith(cEntity& other) {
    sContact contact;
    contact.other.Assign(&other);
    return contact;
}


// A mover of any kind that notes the hits it is told of.
// A body that keeps the forces it is given.
class cContactMover : public cPhysical {
public:
    // The arguments of one ApplyForce call. The source is kept only to compare it with the
    // fountain.
    struct sForce {
        sFixedVector point;
        sFixedVector force;
        uint8_t category;
        cEntity* source;
    };
    // The type id is free to choose because the fountain's reaction to a contact depends on it:
    // one class can pose as a ped, a player, a prop or a vehicle.
    explicit cContactMover(int32_t typeId) : cPhysical(0, 0), mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    // Notes the damage before the base class handles it, so a test can check both the hit as it
    // was sent and what the body retains of it.
    void OnDamaged(const sDamageInfo& damage) override {
        hits.push_back(damage);
        cPhysical::OnDamaged(damage);
    }
    // Only notes the force and does not call the base, so a push leaves the body's velocity as the
    // test set it.
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                    cEntity* source) override {
        forces.push_back({point, force, category, source});
    }

    int32_t mTypeId;
    std::vector<sDamageInfo> hits;
    std::vector<sForce> forces;
};

class FountainStreamTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        WaterCannons();
        cEntityWorldTest::SetUp();
        WaterCannons().ResetAll();
        SoundManager().Reset();
        // The jet's strength pulses with the frame counter. Frame 0 adds nothing, so tests that do
        // not set a frame start from the plain direction.
        SetFrameCounter(0);
    }
    void TearDown() override {
        // The process lists are cleared before the two managers are reset, as fountains still
        // alive hold stream records and sound entities there.
        ProcessLists().ClearProcessLists();
        WaterCannons().ResetAll();
        SoundManager().Reset();
        cEntityWorldTest::TearDown();
    }

    static sFixedVector At() { return {Units(10), Units(12), Units(1)}; }

    // The defaults give an unlimited lifetime. The caller gets a bare pointer: a test either
    // deletes the fountain, lets a step remove it, or leaves it to the clearing in TearDown. The
    // pointer must not be used once the fountain has been freed.
    static cFountainStream* Make(const sShortVector& direction, int16_t lifetime = -1, uint16_t flags = 0x01,
                                 bool keepFlags = false, uint16_t colour = 0x1234) {
        return new cFountainStream(nullptr, At(), direction, lifetime, flags, keepFlags, colour);
    }

    // Takes every free stream record under owners of our own.
    static void FillStreams() {
        // The condition does all the work: each pass claims a record under a new owner id, and
        // Emit returns null once none is free, which ends the loop.
        for (uint32_t owner = 0x70000000; WaterCannons().Emit(owner, At(), {0, 0, 0}, 56, false); ++owner) {
        }
    }

    static int32_t FreeObjects() { return static_cast<int32_t>(EntityPool(kObjectPool).FreeCount()); }
};

TEST_F(FountainStreamTest, RegistersUnderObjectInTheObjectPool) {
    const sProcessClassEntry& entry = GetProcessClassTable()[33];
    EXPECT_EQ(entry.id, 33u);
    EXPECT_STREQ(entry.name, "cFountainStream");
    EXPECT_EQ(entry.poolIndex, kObjectPool);
    ASSERT_NE(entry.parent, nullptr);
    EXPECT_EQ(entry.parent, &GetProcessClassTable()[19]);

    cFountainStream* fountain = Make({0, 0, 4096});
    EXPECT_EQ(fountain->GetTypeId(), 33);
    EXPECT_EQ(fountain->ProcessListIndex(), 8);
    // Exactly one slot of the pool is taken, so building a fountain creates no further object
    // there.
    EXPECT_EQ(EntityPool(kObjectPool).FreeCount() + 1, EntityPool(kObjectPool).Capacity());
}

TEST_F(FountainStreamTest, ConstructionFeedsARecordWithThePulsedJet) {
    // l = ((-frame x 6144) AND 0x1FFFF) / 511: frame 1 gives 244, frame 63
    // gives 12, frame 64 starts over.
    struct sCase {
        uint32_t frame;
        sShortVector direction;
        sShortVector velocity;
    };
    // The pulse adds direction x l / 4096 to each axis. In frame 1, 6144 x 244 / 4096 = 366. In
    // frame 63, -2048 x 12 / 4096 = -6, while 100 x 12 / 4096 is below 1 and adds nothing. For
    // 32000 in frame 1 the sum is 33906, which is held at 32767.
    const sCase cases[] = {
        {0, {0, 0, 6144}, {0, 0, 6144}},
        {1, {0, 0, 6144}, {0, 0, 6144 + 366}},
        {63, {4096, -2048, 100}, {4096 + 12, -2048 - 6, 100}},
        {64, {4096, -2048, 100}, {4096, -2048, 100}},
        {65, {-4096, 0, 0}, {-4096 - 244, 0, 0}},
        // Beyond the 16-bit range the jet saturates.
        {1, {32000, -32000, 0}, {32767, -32768, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.frame);
        SetFrameCounter(c.frame);
        cFountainStream* fountain = Make(c.direction);
        sWaterStream* stream = WaterCannons().FindByOwner(fountain->OwnerId());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(fountain->Stream(), stream);
        // Age 1 at the head marks the point that construction has just emitted, so position and
        // velocity are read at that index.
        EXPECT_EQ(stream->ages[stream->head], 1);
        const sFixedVector& position = stream->positions[stream->head];
        EXPECT_EQ(position.x, At().x);
        EXPECT_EQ(position.y, At().y);
        EXPECT_EQ(position.z, At().z);
        const sFixedVector& velocity = stream->velocities[stream->head];
        EXPECT_EQ(velocity.x, c.velocity.x);
        EXPECT_EQ(velocity.y, c.velocity.y);
        EXPECT_EQ(velocity.z, c.velocity.z);
        // Deleting the fountain leaves its record to fade, so the records are reset as well before
        // the next case starts.
        fountain->Delete(true);
        WaterCannons().ResetAll();
    }
}

TEST_F(FountainStreamTest, KeepBitDecidesWhetherTheRecordFlagsStay) {
    struct sCase {
        uint16_t flags;
        bool keep;
        uint16_t expected;
    };
    // 0x00DE: a fresh record's flags.
    const sCase cases[] = {
        {0x01, false, 0x01DF},
        {0x01, true, 0x0101},
        {0x20, true, 0x0120},
        {0x00, false, 0x01DE},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.flags);
        cFountainStream* fountain = Make({0, 0, 4096}, -1, c.flags, c.keep, 0x2A51);
        sWaterStream* stream = fountain->Stream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->flags, c.expected);
        EXPECT_EQ(stream->colour, 0x2A51);
        fountain->Delete(true);
        WaterCannons().ResetAll();
    }
}

TEST_F(FountainStreamTest, ConstructionRegistersASoundEntityAndACollisionBox) {
    cFountainStream* fountain = Make({0, 0, 4096});
    const uint16_t sound = fountain->SoundSlot();
    // Anything from kNoRecord up is no usable slot, so the test stops here before looking the
    // record up.
    ASSERT_LT(sound, cSoundManager::kNoRecord);
    EXPECT_EQ(SoundManager().Record(sound)->owner, fountain);
    EXPECT_EQ(SoundManager().Record(sound)->type, 9);
    ASSERT_NE(fountain->Stream(), nullptr);
    EXPECT_EQ(fountain->Stream()->soundEntity, sound);

    EXPECT_EQ(fountain->CollisionFlags(), 14u);
    EXPECT_EQ(fountain->CollisionGroups(), 0x20u);
    // A box 1.0 x 1.0 x 10.0 units: half extents 0.5, 0.5 and 5.0.
    const sFixedVector half = fountain->GetHalfExtents();
    // Fixed-point values count 4096 to a unit, so 0.5 is 2048 and 5 is 20480. The radius checked
    // below is about 5.0498 units, or 20683.8, cut to 20683.
    EXPECT_EQ(half.x, Units(0.5));
    EXPECT_EQ(half.y, Units(0.5));
    EXPECT_EQ(half.z, Units(5));
    EXPECT_EQ(fountain->CollisionShape(), cSimpleMover::kShapeBox);
    // sqrt(0.25 + 0.25 + 25) units
    EXPECT_EQ(fountain->GetRadius(), 20683);

    // Deleting the fountain gives the sound entity back and takes it off the
    // stream that fades on.
    sWaterStream* stream = fountain->Stream();
    fountain->Delete(true);
    EXPECT_EQ(SoundManager().Record(sound), nullptr);
    EXPECT_EQ(stream->soundEntity, sWaterStream::kNoSoundEntity);
}

// With no record to be had, the constructor can only mark the object as dying. It keeps its pool
// slot, with collisions off, until the deferred deletes of the next frame release it.
TEST_F(FountainStreamTest, WithoutAFreeRecordItRemovesItselfAfterTheWalk) {
    FillStreams();
    cFountainStream* fountain = Make({0, 0, 4096});
    EXPECT_TRUE(fountain->IsDying());
    EXPECT_EQ(fountain->Stream(), nullptr);
    EXPECT_EQ(fountain->CollisionFlags(), 0u);
    EXPECT_EQ(FreeObjects() + 1, static_cast<int32_t>(EntityPool(kObjectPool).Capacity()));
    RunFrame();
    EXPECT_EQ(FreeObjects(), static_cast<int32_t>(EntityPool(kObjectPool).Capacity()));
}

// A lifetime of 6 reads 4, then 2, and the third step ends it. By then the object has been freed,
// so only the pool count is checked and the pointer is left alone.
TEST_F(FountainStreamTest, LifetimeCountsDownByTwoAndEndsTheFountain) {
    cFountainStream* fountain = Make({0, 0, 4096}, 6);
    fountain->SetAttachMode(3);
    RunFrame();
    EXPECT_EQ(fountain->Lifetime(), 4);
    RunFrame();
    EXPECT_EQ(fountain->Lifetime(), 2);
    EXPECT_FALSE(fountain->IsDying());
    RunFrame();
    EXPECT_EQ(FreeObjects(), static_cast<int32_t>(EntityPool(kObjectPool).Capacity()));

    // An odd lifetime ends when it was 1.
    fountain = Make({0, 0, 4096}, 3);
    RunFrame();
    EXPECT_EQ(fountain->Lifetime(), 1);
    // Runs the step without the deletes, so the fountain can still be read. The count goes from 1
    // to -1, the value that means unlimited at construction, but the same step already marks it as
    // dying.
    ProcessLists().RunProcesses();
    EXPECT_EQ(fountain->Lifetime(), -1);
    EXPECT_TRUE(fountain->IsDying());
    ProcessLists().RunDeferredDeletes();
}

TEST_F(FountainStreamTest, UnlimitedLifetimesNeverEnd) {
    // Both 0 and -1 mean no limit, and the count must not move: 40 frames at 2 each would have
    // taken 80 off.
    for (const int16_t lifetime : {int16_t{-1}, int16_t{0}}) {
        SCOPED_TRACE(lifetime);
        cFountainStream* fountain = Make({0, 0, 4096}, lifetime);
        for (int32_t frame = 0; frame < 40; ++frame) RunFrame();
        EXPECT_EQ(fountain->Lifetime(), lifetime);
        EXPECT_FALSE(fountain->IsDying());
        fountain->Delete(true);
    }
}

TEST_F(FountainStreamTest, EmitsOnlyInAttachModeThree) {
    cFountainStream* fountain = Make({0, 0, 4096});
    ASSERT_NE(fountain->Stream(), nullptr);
    // A new entity is in mode 2: its record is reset at the first step.
    ProcessLists().RunProcesses();
    EXPECT_EQ(fountain->Stream(), nullptr);

    fountain->SetAttachMode(3);
    // Frame 65 is one past the 64-frame cycle, so l is 244 as in frame 1, and a direction of 4096
    // gains exactly 244.
    SetFrameCounter(65);
    ProcessLists().RunProcesses();
    sWaterStream* stream = fountain->Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->velocities[stream->head].z, 4096 + 244);
    // A record made by the step itself keeps its own flags.
    EXPECT_EQ(stream->flags, sWaterStream::kResetFlags);

    SetFrameCounter(66);
    ProcessLists().RunProcesses();
    // The next step feeds the record the fountain already has and does not claim another.
    EXPECT_EQ(fountain->Stream(), stream);

    fountain->SetAttachMode(0);
    ProcessLists().RunProcesses();
    EXPECT_EQ(fountain->Stream(), nullptr);
    // The record can still be read because WaterCannons owns it; leaving mode 3 has handed it back
    // as free.
    EXPECT_EQ(stream->ownerId, sWaterStream::kFree);
}

TEST_F(FountainStreamTest, AStepWithoutAFreeRecordRemovesIt) {
    cFountainStream* fountain = Make({0, 0, 4096});
    ProcessLists().RunProcesses();  // mode 2: the record goes
    // Filling comes after the mode 2 step on purpose: the fountain has just given up its record,
    // so this takes that one too. Filled earlier, the fountain would still hold a record to feed.
    FillStreams();
    fountain->SetAttachMode(3);
    ProcessLists().RunProcesses();
    EXPECT_TRUE(fountain->IsDying());
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(FreeObjects(), static_cast<int32_t>(EntityPool(kObjectPool).Capacity()));
}

TEST_F(FountainStreamTest, DousesFiresWithStrengthTwo) {
    // The fire stands at the very point where the fountain emits, so the first step's water
    // already reaches it.
    auto* fire = new cFire(At(), nullptr, -1, 0, false, false, false);
    cFountainStream* fountain = Make({0, 0, 4096});
    fountain->SetAttachMode(3);
    ProcessLists().RunProcesses();
    // Health 127 less 2 for each update that reached it.
    EXPECT_EQ((cObject::kFullHealth - fire->GetHealth()) % 2, 0);
    EXPECT_LT(fire->GetHealth(), cObject::kFullHealth);
}

TEST_F(FountainStreamTest, OwnerIdsAreUniqueAndNeverFreeOrOrphan) {
    std::set<uint32_t> ids;
    for (int32_t i = 0; i < 5; ++i) {
        cFountainStream* fountain = Make({0, 0, 4096});
        // None of the five is deleted, so all their ids are in use at once; insert reports false
        // for a repeat.
        EXPECT_TRUE(ids.insert(fountain->OwnerId()).second);
    }

    // Past the top the counter skips 0xFFFFFFFF and 0.
    SetNextFountainOwnerId(0xFFFFFFFEu);
    cFountainStream* top = Make({0, 0, 4096});
    EXPECT_EQ(top->OwnerId(), 0xFFFFFFFEu);
    cFountainStream* wrapped = Make({0, 0, 4096});
    EXPECT_NE(wrapped->OwnerId(), 0xFFFFFFFFu);
    EXPECT_NE(wrapped->OwnerId(), 0u);
    EXPECT_FALSE(ids.count(wrapped->OwnerId()));

    // An id a live fountain holds is skipped, also without a record.
    top->SetAttachMode(2);
    ProcessLists().RunProcesses();
    ASSERT_EQ(top->Stream(), nullptr);
    SetNextFountainOwnerId(0xFFFFFFFEu);
    cFountainStream* next = Make({0, 0, 4096});
    EXPECT_NE(next->OwnerId(), 0xFFFFFFFEu);

    // So is one that a fading record still carries.
    WaterCannons().ResetAll();
    ASSERT_NE(WaterCannons().Emit(0x1000, At(), {0, 0, 0}, 56, false), nullptr);
    SetNextFountainOwnerId(0x1000);
    // Id 0x1000 belongs to a record with no fountain behind it, so the counter moves on by one.
    EXPECT_EQ(Make({0, 0, 4096})->OwnerId(), 0x1001u);
}

TEST_F(FountainStreamTest, ContactKnocksPedsAndPlayersDown) {
    struct sCase {
        const char* name;
        int32_t type;
        sShortVector direction;
        sFixedVector own;
        bool knocked;
    };
    // |4 x direction y| below 7.0 is a flat jet; a ped below 7.0 per frame is slow.
    const sCase cases[] = {
        {"ped, flat jet, slow", 53, {0, 7167, 4096}, {Units(1), 0, Units(-0.5)}, true},
        {"player, flat jet, standing", 54, {0, -7167, 0}, {0, 0, 0}, true},
        {"ped, steep jet", 53, {0, 7168, 4096}, {Units(1), 0, 0}, false},
        {"ped, flat jet, fast", 53, {0, 0, 4096}, {Units(7), 0, 0}, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cFountainStream* fountain = Make(c.direction);
        cContactMover ped(c.type);
        ped.SetVelocity(c.own);
        fountain->OnContact(ContactWith(ped));

        // A knock sets x and y to 7.0 whatever the sign of the jet and keeps the body's own z.
        // Without one, the velocity stays as it was.
        const sFixedVector expected = c.knocked ? sFixedVector{Units(7), Units(7), c.own.z} : c.own;
        // The hit arrives in every case, knocked down or not, and its direction equals the
        // velocity the body ends up with.
        ASSERT_EQ(ped.hits.size(), 1u);
        const sDamageInfo& hit = ped.hits[0];
        EXPECT_EQ(hit.attacker, fountain);
        EXPECT_EQ(hit.damageKind, 13);
        EXPECT_EQ(hit.reaction, 3);
        EXPECT_EQ(hit.deathReaction, 3);
        EXPECT_EQ(hit.weaponType, 29);
        EXPECT_EQ(hit.direction.x, expected.x);
        EXPECT_EQ(hit.direction.y, expected.y);
        EXPECT_EQ(hit.direction.z, expected.z);
        EXPECT_EQ(ped.GetVelocity().x, expected.x);
        EXPECT_EQ(ped.GetVelocity().y, expected.y);
        EXPECT_EQ(ped.GetVelocity().z, expected.z);
        EXPECT_EQ(ped.GetLastDamageType(), 13);
        EXPECT_TRUE(ped.forces.empty());
        fountain->Delete(true);
        WaterCannons().ResetAll();
    }
}

TEST_F(FountainStreamTest, ContactPushesPropsAndVehicles) {
    struct sCase {
        int32_t type;
        int32_t scale;  // 0: no push
    };
    // Types 35 and 39 are pushed with 4 times the direction, 40 and 52 with 8 times, and 23 and 80
    // not at all. For type 40 the force is {8000, -16000, 24000}.
    const sCase cases[] = {{35, 4}, {39, 4}, {40, 8}, {52, 8}, {23, 0}, {80, 0}};
    const sShortVector direction{1000, -2000, 3000};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.type);
        cFountainStream* fountain = Make(direction);
        cContactMover other(c.type);
        other.SetVelocity({5, 6, 7});
        fountain->OnContact(ContactWith(other));
        EXPECT_TRUE(other.hits.empty());
        // The fountain hands over a force and does not set the velocity itself, unlike the knock
        // given to peds.
        EXPECT_EQ(other.GetVelocity().x, 5);
        if (c.scale == 0) {
            EXPECT_TRUE(other.forces.empty());
        } else {
            // The body's own category, at the fountain, from the fountain.
            ASSERT_EQ(other.forces.size(), 1u);
            const cContactMover::sForce& push = other.forces[0];
            EXPECT_EQ(push.force.x, 1000 * c.scale);
            EXPECT_EQ(push.force.y, -2000 * c.scale);
            EXPECT_EQ(push.force.z, 3000 * c.scale);
            EXPECT_EQ(push.category, cPhysical::kForceOwn);
            EXPECT_EQ(push.point.x, At().x);
            EXPECT_EQ(push.point.y, At().y);
            EXPECT_EQ(push.point.z, At().z);
            EXPECT_EQ(push.source, fountain);
        }
        fountain->Delete(true);
        WaterCannons().ResetAll();
    }
}

}  // namespace
