/*
 * Checks attractors, the spots in the world where peds reserve places, from their creation by type
 * to the blocks of sector data that place them. Each test starts from a fresh entity world with
 * the random streams reseeded, and finds standing attractors by walking their process list. Pool
 * elements, the cheat flag and the count of gathering attractors are shared state, so the teardown
 * empties the lists, runs the deferred deletes and then expects that count to be zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/CheatEntry.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class AttractorTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        // A fixed seed gives the same draws on each run, which the exact lowest and highest values
        // of the duration test rely on.
        SeedRandomStreams(0);
    }
    void TearDown() override {
        ProcessLists().ClearProcessLists();
        // Deletes still put off must run before the count is read, since an attractor waiting for
        // its deletion may still be counted. The base teardown comes last because these steps need
        // the world.
        ProcessLists().RunDeferredDeletes();
        EXPECT_EQ(GatheringAttractorCount(), 0) << "every gathering attractor let go of the count";
        CheatEntry().impactFlag = 0;
        cEntityWorldTest::TearDown();
    }

    // The ped is a bare heap object that no fixture member owns, so the tests that call this
    // delete it themselves.
    static cTestPed& MakePed(const sFixedVector& at = {}) {
        auto* ped = new cTestPed;
        ped->SetPosition(at);
        ped->SetAlive();
        return *ped;
    }

    static std::vector<cAttractor*> Attractors() {
        std::vector<cAttractor*> out;
        cProcessListIterator it;
        // The mask has one bit per process list. The unchecked cast below relies on this list
        // holding nothing but attractors.
        for (cEntity* entity = it.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = it.Next()) {
            out.push_back(static_cast<cAttractor*>(entity));
        }
        return out;
    }
};

// --- types ---

TEST_F(AttractorTest, EachTypeBuildsTheClassOfItsRowAndTheRestBuildNothing) {
    enum eClass { kNone, kQueue, kRing, kSingle, kDoor };
    const struct {
        int32_t type;
        eClass built;
        int32_t value;  // queue mode, single kind, ring radius in units x 10
    } cases[] = {
        {0, kQueue, 1},    {1, kQueue, 1},    {2, kQueue, 0},    {3, kSingle, 3},   {4, kSingle, 4},
        {5, kQueue, 0},    {6, kRing, 50},    {7, kRing, 100},   {8, kRing, 250},   {9, kQueue, 0},
        {10, kDoor, 10},   {11, kRing, 300},  {12, kRing, 400},  {13, kSingle, 13}, {14, kNone, 0},
        {20, kNone, 0},    {21, kRing, 25},   {22, kNone, 0},    {25, kRing, 25},   {26, kNone, 0},
        {27, kNone, 0},    {28, kNone, 0},    {255, kNone, 0},   {-1, kNone, 0},
    };
    for (const auto& c : cases) {
        cAttractor* attractor = CreateAttractorOfType(c.type);
        if (c.built == kNone) {
            EXPECT_EQ(attractor, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(attractor, nullptr) << c.type;
        EXPECT_EQ(attractor->GetType(), kNoAttractorType) << "its maker sets the type";
        EXPECT_EQ(attractor->ProcessListIndex(), cAttractor::kAttractorList);
        switch (c.built) {
            case kQueue: {
                const auto* queue = dynamic_cast<const cQueueAttractor*>(attractor);
                ASSERT_NE(queue, nullptr) << c.type;
                EXPECT_EQ(queue->GetTypeId(), 6);
                EXPECT_EQ(queue->GetMode(), c.value) << c.type;
                break;
            }
            case kRing: {
                const auto* ring = dynamic_cast<const cRingAttractor*>(attractor);
                ASSERT_NE(ring, nullptr) << c.type;
                EXPECT_EQ(ring->GetTypeId(), 7);
                // Multiplying before dividing keeps the half unit: 25 gives 25 * 4096 / 10 =
                // 10240, or 2.5 units, where 25 / 10 first would give 2 units.
                EXPECT_EQ(ring->RingRadius(), c.value * 4096 / 10) << c.type;
                break;
            }
            case kSingle:
            case kDoor: {
                const auto* single = dynamic_cast<const cSingleAttractor*>(attractor);
                ASSERT_NE(single, nullptr) << c.type;
                EXPECT_EQ(single->GetTypeId(), c.built == kDoor ? 9 : 8);
                EXPECT_EQ(single->GetKind(), c.value) << c.type;
                EXPECT_EQ(dynamic_cast<const cDoorAttractor*>(attractor) != nullptr, c.built == kDoor);
                break;
            }
            case kNone:
                break;
        }
        attractor->Delete(true);
    }
}

TEST_F(AttractorTest, TheClassesRegisterUnderTheirParentsInTheAttractorsPool) {
    const struct {
        uint32_t id;
        const char* name;
        uint32_t parent;
    } cases[] = {{5, "cAttractor", 4},     {6, "cQueueAttractor", 5}, {7, "cRingAttractor", 5},
                 {8, "cSingleAttractor", 5}, {9, "cDoorAttractor", 8}};
    for (const auto& c : cases) {
        // The table is indexed by class id, so each entry must carry its own index. The door sits
        // under 8, which gives the chain 9, 8, 5, 4.
        const sProcessClassEntry& entry = GetProcessClassTable()[c.id];
        EXPECT_EQ(entry.id, c.id);
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_EQ(entry.poolIndex, kAttractorsPool) << c.name;
        ASSERT_NE(entry.parent, nullptr) << c.name;
        EXPECT_EQ(entry.parent->id, c.parent) << c.name;
    }
}

TEST_F(AttractorTest, CreationLeavesTheLastThreePoolElements) {
    cPool& pool = EntityPool(kAttractorsPool);
    std::vector<cAttractor*> made;
    while (cAttractor* attractor = CreateAttractorOfType(7)) made.push_back(attractor);
    // The maker still builds with three elements free and takes the third, then refuses at two,
    // which is why the loop ends with 2 free and not 3.
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(made.size(), static_cast<size_t>(pool.Capacity() - 2));
    // Other makers may still take what is left.
    auto* spare = new cRingAttractor(kFixedOne);
    EXPECT_NE(spare, nullptr);
    delete spare;
    // One more element makes 2 + 1 = 3 free, the least with which the maker builds. The other
    // attractors are left for the teardown to clear.
    made.back()->Delete(true);
    EXPECT_NE(CreateAttractorOfType(3), nullptr) << "three free again";
}

TEST_F(AttractorTest, UseDurationsDrawWithinTheirRowAndTheDoorIsBriefInCheatMode) {
    // Both bounds are inclusive and must actually turn up. The two cheat rows show that the flag
    // shortens the stay at type 10, from 25..119 to 5..9, and leaves type 0 at 15..29.
    const struct {
        int32_t type;
        int32_t low, high;
        bool cheat;
    } cases[] = {
        {0, 15, 29, false},  {1, 60, 119, false}, {4, 25, 119, false}, {10, 25, 119, false},
        {10, 5, 9, true},    {0, 15, 29, true},   {19, 1, 1, false},   {21, 120, 120, false},
        {22, 0, 0, false},   {26, 10, 10, false}, {27, 5, 5, false},   {28, 5, 5, false},
        {200, 5, 5, false},
    };
    for (const auto& c : cases) {
        CheatEntry().impactFlag = c.cheat ? 1 : 0;
        int32_t lowest = 1000;
        int32_t highest = -1;
        // The widest rows, 25 to 119, have 95 possible values, so many draws are needed before
        // both ends are likely to appear; the fixed seed then keeps the outcome repeatable.
        for (int32_t i = 0; i < 600; ++i) {
            const int32_t stay = GetUseDuration(c.type);
            lowest = std::min(lowest, stay);
            highest = std::max(highest, stay);
        }
        EXPECT_EQ(lowest, c.low) << c.type << " cheat " << c.cheat;
        EXPECT_EQ(highest, c.high) << c.type << " cheat " << c.cheat;
    }
}

TEST_F(AttractorTest, ATypeWithoutARowAdmitsOnlyCategoryZero) {
    auto* attractor = new cAttractor(cAttractor::kSingle, {0, 0, 0});
    const struct {
        int32_t type;
        std::vector<int32_t> admitted;
    } cases[] = {
        {0, {0, 3, 6, 8}},
        {2, {0}},
        {3, {0, 1, 2, 4, 5, 7, 8}},
        {21, {0}},
        {25, {0, 1, 3, 4, 6, 7, 8}},
        {27, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {28, {0}},
        {200, {0}},
    };
    for (const auto& c : cases) {
        attractor->SetType(c.type);
        std::vector<int32_t> admitted;
        // The probe starts one below and ends one above the categories 0 to 8, so that even type
        // 27, which admits all of those, is seen to refuse -1 and 9.
        for (int32_t category = -1; category <= 9; ++category) {
            if (attractor->MayCategoryUse(category)) admitted.push_back(category);
        }
        EXPECT_EQ(admitted, c.admitted) << c.type;
    }
    delete attractor;
}

// Types 21, 25 and 26 count as gathering here and type 7 does not. The count follows the
// attractor, not the calls: going from 21 to 25 leaves it at 1, while going from 26 to 7 takes one
// off.
TEST_F(AttractorTest, GatheringTypesAreCountedOnceEachUntilTheyGo) {
    auto* body = new cRingAttractor(3 * kFixedOne);
    body->SetType(21);
    EXPECT_EQ(GatheringAttractorCount(), 1);
    body->SetType(25);
    EXPECT_EQ(GatheringAttractorCount(), 1) << "one attractor, counted once";
    auto* scene = new cRingAttractor(kFixedOne);
    scene->SetType(26);
    EXPECT_EQ(GatheringAttractorCount(), 2);
    scene->SetType(7);
    EXPECT_EQ(GatheringAttractorCount(), 1) << "no longer gathering";
    scene->SetType(26);
    // This form of deletion is put off until the frame below runs. The scene ring is then the one
    // left, so the count is 1.
    body->Delete(false);
    RunFrame();
    EXPECT_EQ(GatheringAttractorCount(), 1);
    delete scene;
    EXPECT_EQ(GatheringAttractorCount(), 0);
}

// --- places ---

TEST_F(AttractorTest, PlacesAreReservedInOrderAndFreedByReleaseOrDeath) {
    auto* attractor = new cAttractor(cAttractor::kSingle, {0, 0, 0});
    cTestPed& a = MakePed();
    cTestPed& b = MakePed();
    cTestPed& c = MakePed();
    cTestPed& d = MakePed();
    EXPECT_TRUE(attractor->HasNoReservation());
    EXPECT_EQ(attractor->CountLeadingUsers(), 0);
    for (cTestPed* ped : {&a, &b, &c, &d}) attractor->ReservePlace(*ped);
    EXPECT_EQ(attractor->GetUserPlace(a), 0);
    EXPECT_EQ(attractor->GetUserPlace(c), 2);
    EXPECT_EQ(attractor->GetUserPlace(d), cAttractor::kNoPlace) << "no fourth place";
    EXPECT_FALSE(attractor->HasFreePlace());
    EXPECT_EQ(attractor->CountLeadingUsers(), 3);

    attractor->SetUserUsing(b, true);
    EXPECT_TRUE(attractor->IsUserUsing(1, {}));
    EXPECT_FALSE(attractor->IsUserUsing(0, {}));
    attractor->SetUserUsing(b, false);
    EXPECT_FALSE(attractor->IsUserUsing(1, {}));

    // b is marked as using again before its release, so that the check on place 1 shows the
    // release clearing the using mark along with the reservation.
    attractor->SetUserUsing(b, true);
    attractor->ReleaseUser(b);
    EXPECT_EQ(attractor->GetUserPlace(b), cAttractor::kNoPlace);
    EXPECT_FALSE(attractor->IsPlaceReserved(1));
    EXPECT_FALSE(attractor->IsPlaceUsing(1));
    // The count runs from place 0 and stops at the first gap: a holds 0 and place 1 is empty, so c
    // in place 2 is not reached.
    EXPECT_EQ(attractor->CountLeadingUsers(), 1) << "place 1 is empty";
    attractor->ReservePlace(d);
    EXPECT_EQ(attractor->GetUserPlace(d), 1) << "the first free place";

    // A dead user frees its place only once its reservation is gone too.
    attractor->ReleaseUser(c);
    attractor->ReleaseUser(a);
    EXPECT_TRUE(attractor->HasFreePlace());
    attractor->ReservePlace(a);
    // a holds place 0 and d holds place 1 here. The dead ped ends the count at once, so d is left
    // out although it is alive.
    a.Kill();
    EXPECT_EQ(attractor->CountLeadingUsers(), 0) << "a dead user stands nowhere";
    EXPECT_FALSE(attractor->HasNoReservation());
    for (cTestPed* ped : {&a, &b, &c, &d}) delete ped;
    delete attractor;
}

TEST_F(AttractorTest, DestructionReleasesItsUsers) {
    auto* door = new cDoorAttractor();
    cTestPed& ped = MakePed();
    door->ReservePlace(ped);
    // Cleared by hand before the door is destroyed, so that the flag found set afterwards must
    // come from the door releasing its user.
    ped.SetCollidable(false);
    delete door;
    EXPECT_TRUE(ped.StateBits() & cEntity::kStateCollidable) << "a door's user comes back into view";
    delete &ped;
}

TEST_F(AttractorTest, TheUsedMarkLastsUntilTheUpdateAfterItIsSet) {
    auto* attractor = new cAttractor(cAttractor::kSingle, {0, 0, 0});
    EXPECT_FALSE(attractor->IsMarkedUsed());
    attractor->MarkUsed();
    EXPECT_TRUE(attractor->IsMarkedUsed());
    attractor->Process();
    EXPECT_FALSE(attractor->IsMarkedUsed()) << "its timer runs for no frames";
    delete attractor;
}

TEST_F(AttractorTest, TheBaseHeadingIsTheForwardAxisAndAQuarterTurnLessForType22) {
    auto* attractor = new cAttractor(cAttractor::kSingle, {0, 0, 0});
    // A quarter turn is 16384, so 8192 is an eighth of a turn. The heading is read back from the
    // forward axis, and the tolerance of 2 covers the rounding on that way.
    attractor->SetHeading(8192);
    sUseHeading heading;
    attractor->GetUseHeading(nullptr, heading);
    EXPECT_EQ(heading.valid, 1);
    EXPECT_NEAR(heading.heading, 8192, 2);
    attractor->SetType(22);
    ASSERT_TRUE(attractor->IsType22());
    attractor->GetUseHeading(nullptr, heading);
    EXPECT_NEAR(heading.heading, 8192 - 16384, 2);
    const sFixedVector position = attractor->GetUsePosition(0, nullptr);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(attractor->GetUseRadius(), 0);
    delete attractor;
}

// --- the sector data ---

// A block as the sector data holds it: a count, then 16-byte records.
struct sRecord {
    int32_t x, y, z;
    int16_t heading;
    uint8_t type;
};
// Records start at byte 4 and are 16 bytes apart: record 1 begins at 20 and has its type at 34.
// count is written as given, whatever the number of records, so a test can claim more than it
// supplies; extra adds zero bytes at the end.
std::vector<uint8_t> Block(const std::vector<sRecord>& records, uint32_t count, size_t extra = 0) {
    std::vector<uint8_t> bytes(4 + 16 * records.size() + extra, 0);
    record_bytes::Put32(bytes, 0, count);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 4 + 16 * i;
        record_bytes::Put32(bytes, at, static_cast<uint32_t>(records[i].x));
        record_bytes::Put32(bytes, at + 4, static_cast<uint32_t>(records[i].y));
        record_bytes::Put32(bytes, at + 8, static_cast<uint32_t>(records[i].z));
        record_bytes::Put16(bytes, at + 12, static_cast<uint16_t>(records[i].heading));
        bytes[at + 14] = records[i].type;
        // The last byte of a record gets a non-zero filler, so a reader that took the type as two
        // bytes would end up with a different number.
        bytes[at + 15] = 0xEE;
    }
    return bytes;
}

std::vector<uint8_t> Shortened(std::vector<uint8_t> bytes) {
    bytes.pop_back();
    return bytes;
}

TEST_F(AttractorTest, SectorRecordsMakeTheirClassesOnceAndTypesWithoutAClassNothing) {
    const std::vector<sRecord> records = {
        {Units(3), Units(4), Units(1), 16384, 7},   // ring
        {Units(5), Units(4), 0, 0, 28},            // no such type
        {Units(6), Units(4), 0, 0, 14},            // a type without a class
        {Units(7), Units(4), 0, -16384, 10},       // door
    };
    const std::vector<uint8_t> block = Block(records, 4);
    ASSERT_TRUE(PlaceSectorAttractors(block, 1));
    std::vector<cAttractor*> placed = Attractors();
    ASSERT_EQ(placed.size(), 2u);
    for (cAttractor* attractor : placed) {
        const bool ring = attractor->GetTypeId() == cRingAttractor::kTypeId;
        EXPECT_EQ(attractor->GetType(), ring ? 7 : 10);
        EXPECT_EQ(attractor->GetPosition().x, ring ? Units(3) : Units(7));
        EXPECT_EQ(attractor->GetPosition().y, Units(4));
        EXPECT_EQ(attractor->GetPosition().z, ring ? Units(1) : 0);
        EXPECT_NEAR(attractor->GetHeading(), ring ? 16384 : -16384, 2);
        EXPECT_TRUE(attractor->ProofFlags() & cAttractor::kProofSectorPlaced);
        EXPECT_EQ(attractor->GetPlayerIndex(), 0);
        EXPECT_TRUE(attractor->IsMarkedUsed());
        EXPECT_TRUE(attractor->IsInSectorList());
    }

    // Streamed in again: every record finds its attractor standing.
    ASSERT_TRUE(PlaceSectorAttractors(block, 1));
    EXPECT_EQ(Attractors().size(), 2u);
    // One that moved a little is no longer at the record's place.
    placed.front()->SetPosition({placed.front()->GetPosition().x + 1, Units(4), placed.front()->GetPosition().z});
    // A record finds its attractor by exact position. A shift of 1 raw unit, 1/4096, is enough for
    // one record to find nothing and build again, while the other still finds its own, which makes
    // 2 + 1 = 3.
    ASSERT_TRUE(PlaceSectorAttractors(block, 1));
    EXPECT_EQ(Attractors().size(), 3u);
}

TEST_F(AttractorTest, ABlockWhoseRecordsDoNotFitIsRefusedAndLogged) {
    const sRecord ring{Units(3), Units(4), 0, 0, 7};
    // A refused block places nothing, not even the records that would fit: with two counted and
    // one given, made is 0. The count 0x10000001 times 16 is 0x100000010, which cut to 32 bits is
    // 16, the size of exactly one record, so the size check needs wider arithmetic.
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        bool sound;
        size_t made;
    } cases[] = {
        {"empty: nothing to place", {}, true, 0},
        {"no room for the count", {1, 0, 0}, false, 0},
        {"a count of none", Block({}, 0), true, 0},
        {"two records counted, one given", Block({ring}, 2), false, 0},
        {"one record short by a byte", Shortened(Block({ring}, 1)), false, 0},
        {"a count that overflows the size", Block({ring}, 0x10000001u), false, 0},
        {"a huge count", Block({ring}, 0xFFFFFFFFu), false, 0},
        {"spare bytes after the records", Block({ring}, 1, 5), true, 1},
    };
    for (const auto& c : cases) {
        cTraceCapture trace;
        // The block is copied to its exact size, so that reading past it
        // is caught.
        auto exact = std::make_unique<uint8_t[]>(c.block.size());
        std::copy(c.block.begin(), c.block.end(), exact.get());
        EXPECT_EQ(PlaceSectorAttractors({exact.get(), c.block.size()}, 0), c.sound) << c.name;
        EXPECT_EQ(trace.Lines().empty(), c.sound) << c.name << ": " << trace.Lines();
        EXPECT_EQ(Attractors().size(), c.made) << c.name;
        // The list walked here is a snapshot, so deleting does not disturb it. A ring left
        // standing would be counted again in the next row.
        for (cAttractor* attractor : Attractors()) attractor->Delete(true);
    }
}

}  // namespace
