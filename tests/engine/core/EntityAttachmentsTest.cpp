/*
 * Checks the table that ties carried entities to the partners they ride on, using entities that
 * log the attachment calls they receive instead of moving. A test attaches pairs, drives the table
 * through calls such as Update, Detach or OnEntityRemoved, then reads the outcome from the
 * entries, the logs and the attached state. The table is one shared object, so the fixture
 * initialises it before each test and clears it afterwards. Fixed entry numbers in the checks rely
 * on that empty start, from which attachments fill the entries in order from 0.
 */
#include "engine/core/EntityAttachments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// Type ids the test entities answer. The ped query is expected to accept 53 and 54 alike and to
// refuse 19 and 40.
constexpr int32_t kPedType = 53;
constexpr int32_t kPlayerType = 54;
constexpr int32_t kObjectType = 19;
constexpr int32_t kVehicleType = 40;

struct sCall {
    std::string what;  // "process" or "follow"
    // Compared by address only; the entity may have been deleted since the call was logged.
    const cEntity* partner;
    sFixedVector offset;
    int16_t heading;
    const cProcess* current;  // the process lists' current object during the call
};

// Records the attachment operations instead of moving through the world.
class cTestEntity : public cEntity {
public:
    explicit cTestEntity(int32_t typeId) : cEntity(2, 0), mTypeId(typeId) {}

    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    void ProcessAsAttachment(cEntity& partner, const sFixedVector& offset, int16_t heading) override {
        calls.push_back({"process", &partner, offset, heading, ProcessLists().Current()});
        // Runs after the call is logged, because the hook may delete the partner; nothing here
        // touches the partner afterwards. The test guards against an empty std::function, which
        // would throw when called.
        if (onProcess) onProcess();
    }
    void FollowParent(cEntity& parent, const sFixedVector& offset, int16_t angle) override {
        calls.push_back({"follow", &parent, offset, angle, ProcessLists().Current()});
    }
    // Counts the notice, then passes it on so that the base class still does its own detaching.
    void OnDetached() override {
        ++detachedCalls;
        cEntity::OnDetached();
    }

    std::vector<sCall> calls;
    std::function<void()> onProcess;
    int detachedCalls = 0;

private:
    int32_t mTypeId;
};

// The returned pointer is the sole owner, so resetting it deletes the entity while the table may
// still hold an entry for it. Tests use this to make entities and partners disappear.
std::unique_ptr<cTestEntity> MakeEntity(int32_t typeId = kObjectType) { return std::make_unique<cTestEntity>(typeId); }

// The 16-bit angle from a to b, counter-clockwise positive, in doubles.
double ReferenceAngle(double ax, double ay, double bx, double by) {
    // The cross product over the dot product gives the signed angle, and the vector lengths cancel
    // out, so no normalising is needed. Half a turn is 32768: from (0, 1) to (-1, 0) the cross
    // product is 1 and the dot product 0, which gives a quarter turn, 16384.
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 32768.0 / std::numbers::pi;
}

class cEntityAttachmentsTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        // The process lists hold empty references from their first use on;
        // make them before the fixture counts the empty ones.
        ProcessLists();
        cSystemPoolsTest::SetUp();
        // Whether Update steps an entity depends on the frame counter, so each test starts from a
        // known frame.
        SetScriptFrameCounter(0);
        table.Init();
    }
    void TearDown() override {
        // Entities held in the test body are already destroyed here, but the table outlives the
        // test; its entries are emptied before the base fixture takes down what it set up.
        table.Clear();
        ClearFrameCounters();
        cSystemPoolsTest::TearDown();
    }

    // Counts entries, not entities, so an entity attached to two partners counts twice.
    int UsedCount() const {
        int used = 0;
        for (int32_t i = 0; i < cEntityAttachments::kCapacity; ++i) used += table.IsUsed(i) ? 1 : 0;
        return used;
    }

    cEntityAttachments& table = EntityAttachments();
};

TEST_F(cEntityAttachmentsTest, AttachStoresThePairAndTheHeadingBetweenTheirForwardVectors) {
    auto carried = MakeEntity();
    auto carrier = MakeEntity(kVehicleType);
    carrier->SetForward({-1000, 4000, 0});
    const sFixedVector offset{4096, -8192, 2048};

    table.Attach(*carried, *carrier, 3, offset);

    EXPECT_TRUE(carried->IsAttached());
    ASSERT_TRUE(table.IsUsed(0));
    EXPECT_EQ(table.FindPartner(*carried), carrier.get());
    const sFixedVector stored = table.GetOffset(*carried);
    EXPECT_EQ(stored.x, offset.x);
    EXPECT_EQ(stored.y, offset.y);
    EXPECT_EQ(stored.z, offset.z);
    EXPECT_EQ(table.GetMode(*carried), 3);
    // The reference angle is taken from the vectors the entities really hold. The tolerance of one
    // unit, 1/65536 of a turn, allows for integer rounding.
    const sShortVector from = carried->GetForward();
    const sShortVector to = carrier->GetForward();
    EXPECT_NEAR(table.Entry(0).heading, ReferenceAngle(from.x, from.y, to.x, to.y), 1.0);
    // Swapping the two vectors would flip the sign, so this also fixes the direction: from the
    // carried entity to its carrier.
    EXPECT_GT(table.Entry(0).heading, 0);

    table.SetOffset(*carried, {1, 2, 3});
    table.SetHeading(*carried, -100);
    EXPECT_EQ(table.GetOffset(*carried).y, 2);
    EXPECT_EQ(table.Entry(0).heading, -100);

    // Nothing attached: no partner, zeros, setters ignored.
    EXPECT_EQ(table.FindPartner(*carrier), nullptr);
    EXPECT_EQ(table.GetOffset(*carrier).x, 0);
    EXPECT_EQ(table.GetMode(*carrier), 0);
    table.SetOffset(*carrier, {5, 5, 5});
    // A setter on an entity without an entry must not create one.
    EXPECT_EQ(UsedCount(), 1);
}

TEST_F(cEntityAttachmentsTest, UpdateMovesTheEntityAfterItsPartnerAndStepsItWhenDue) {
    auto carried = MakeEntity();
    auto carrier = MakeEntity();
    table.Attach(*carried, *carrier, 0, {0, 4096, 0});
    // Replaces the heading computed by Attach with a recognisable value that both calls below must
    // receive.
    table.SetHeading(*carried, 1234);

    table.Update();
    ASSERT_EQ(carried->calls.size(), 2u);
    EXPECT_EQ(carried->calls[0].what, "process");
    EXPECT_EQ(carried->calls[1].what, "follow");
    for (const sCall& call : carried->calls) {
        EXPECT_EQ(call.partner, carrier.get());
        EXPECT_EQ(call.offset.y, 4096);
        EXPECT_EQ(call.heading, 1234);
        EXPECT_EQ(call.current, carried.get());
    }
    // Update makes the carried entity the current object for both calls and must leave none
    // behind.
    EXPECT_EQ(ProcessLists().Current(), nullptr);
    EXPECT_TRUE(table.IsUsed(0));

    // Every second frame: the step runs on due frames only, following on all.
    carried->SetMode(1);
    carried->RefreshUpdateRate();
    std::vector<std::string> whats;
    for (uint32_t frame = 0; frame < 4; ++frame) {
        SetScriptFrameCounter(frame);
        carried->calls.clear();
        table.Update();
        std::string line;
        for (const sCall& call : carried->calls) line += call.what + " ";
        // The phase shifts which frames are due: with an even phase the step runs on frames 1 and
        // 3, with an odd one on frames 0 and 2.
        const bool due = ((frame + carried->UpdatePhase()) & 1u) == 1u;
        EXPECT_EQ(line, due ? "process follow " : "follow ") << "frame " << frame;
        whats.push_back(line);
    }
    // Holds for either phase, since two of any four consecutive frames are not due.
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "follow "), 2);
}

TEST_F(cEntityAttachmentsTest, GoneEntitiesAndPartnersFreeTheirEntriesWithoutCallsOnThem) {
    auto carried = MakeEntity();
    auto carrier = MakeEntity();
    auto orphan = MakeEntity();
    auto lost = MakeEntity();
    table.Attach(*carried, *carrier, 0, {});
    table.Attach(*orphan, *lost, 0, {});
    // The first pair loses its carried entity and the second its partner, so Update meets both
    // kinds of dead entry in one pass.
    carried.reset();
    lost.reset();

    table.Update();

    EXPECT_EQ(UsedCount(), 0);
    EXPECT_TRUE(orphan->calls.empty());
    // The survivor of a dead partner is told once that it is detached, but is neither stepped nor
    // made to follow.
    EXPECT_EQ(orphan->detachedCalls, 1);
    EXPECT_FALSE(orphan->IsAttached());
    EXPECT_TRUE(carrier->calls.empty());
}

TEST_F(cEntityAttachmentsTest, APartnerDeletedDuringTheStepIsNotFollowed) {
    auto carried = MakeEntity();
    auto carrier = MakeEntity();
    table.Attach(*carried, *carrier, 0, {});
    // Deletes the partner in the middle of Update, between the step and the follow, so the partner
    // has to be looked up again after the step.
    carried->onProcess = [&] { carrier.reset(); };

    table.Update();
    ASSERT_EQ(carried->calls.size(), 1u);
    EXPECT_EQ(carried->calls[0].what, "process");

    // By the end of the next Update at the latest, the entry with the dead partner is freed.
    table.Update();
    EXPECT_EQ(UsedCount(), 0);
    EXPECT_FALSE(carried->IsAttached());
}

TEST_F(cEntityAttachmentsTest, TheEightyFirstAttachFreesAnEntryWhosePartnerDied) {
    std::vector<std::unique_ptr<cTestEntity>> carried;
    std::vector<std::unique_ptr<cTestEntity>> carriers;
    for (int32_t i = 0; i < cEntityAttachments::kCapacity; ++i) {
        carried.push_back(MakeEntity());
        carriers.push_back(MakeEntity());
        table.Attach(*carried.back(), *carriers.back(), 0, {});
    }
    ASSERT_EQ(UsedCount(), cEntityAttachments::kCapacity);

    auto extra = MakeEntity();
    auto extraCarrier = MakeEntity();
    table.Attach(*extra, *extraCarrier, 0, {});
    EXPECT_FALSE(extra->IsAttached()) << "all live, none freeable";
    EXPECT_EQ(table.FindPartner(*extra), nullptr);

    // One dead partner in the middle of the full table makes exactly entry 37 reusable. Its old
    // entity is detached first, then the new pair takes the entry, so the count stays at capacity.
    carriers[37].reset();
    table.Attach(*extra, *extraCarrier, 0, {});
    EXPECT_TRUE(extra->IsAttached());
    EXPECT_EQ(table.FindPartner(*extra), extraCarrier.get());
    EXPECT_EQ(table.Entry(37).entity.Target(), extra.get());
    EXPECT_EQ(carried[37]->detachedCalls, 1);
    EXPECT_FALSE(carried[37]->IsAttached());
    EXPECT_EQ(UsedCount(), cEntityAttachments::kCapacity);
}

TEST_F(cEntityAttachmentsTest, HasPedAttachedAsksTheClassOfEveryLiveEntityOnThePartner) {
    struct sCase {
        std::vector<int32_t> carriedTypes;
        bool hasPed;
    };
    // In the second row the match comes after an object, so a query that looked only at the first
    // carried entity would fail.
    const sCase cases[] = {
        {{kPedType}, true},
        {{kObjectType, kPlayerType}, true},
        {{kObjectType, kVehicleType}, false},
        {{}, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.carriedTypes.size());
        auto carrier = MakeEntity(kVehicleType);
        auto elsewhere = MakeEntity(kVehicleType);
        auto pedElsewhere = MakeEntity(kPedType);
        // A ped on another carrier is in the table throughout, so the query has to compare
        // partners and not just find a ped somewhere.
        table.Attach(*pedElsewhere, *elsewhere, 0, {});
        std::vector<std::unique_ptr<cTestEntity>> carried;
        for (int32_t type : c.carriedTypes) {
            carried.push_back(MakeEntity(type));
            table.Attach(*carried.back(), *carrier, 0, {});
        }
        EXPECT_EQ(table.HasPedAttached(*carrier), c.hasPed);
        EXPECT_TRUE(table.HasPedAttached(*elsewhere));
        // Destroys the carried entities without detaching them, so the query meets entries whose
        // entity is gone.
        carried.clear();
        EXPECT_FALSE(table.HasPedAttached(*carrier)) << "a gone ped is not attached";
        table.Clear();
    }
}

TEST_F(cEntityAttachmentsTest, TwoEntriesOfOneEntityAnswerTheLowerAndDetachTogether) {
    auto carried = MakeEntity();
    auto first = MakeEntity();
    auto second = MakeEntity();
    auto other = MakeEntity();
    auto otherCarrier = MakeEntity();
    table.Attach(*carried, *first, 1, {1, 0, 0});
    table.Attach(*other, *otherCarrier, 0, {});
    // Lands in entry 2, with an unrelated pair between the two entries of this entity; the detach
    // below must skip that pair.
    table.Attach(*carried, *second, 2, {2, 0, 0});

    EXPECT_EQ(table.FindPartner(*carried), first.get());
    EXPECT_EQ(table.GetOffset(*carried).x, 1);
    EXPECT_EQ(table.GetMode(*carried), 1);
    table.SetOffset(*carried, {7, 0, 0});
    EXPECT_EQ(table.Entry(0).offset.x, 7);
    EXPECT_EQ(table.Entry(2).offset.x, 2);

    // An entry whose partner died is passed over by the lookups.
    first.reset();
    // Entry 0 has not been freed yet, but with its partner dead the answer moves on to entry 2.
    EXPECT_EQ(table.FindPartner(*carried), second.get());
    EXPECT_EQ(table.GetMode(*carried), 2);

    table.Detach(*carried);
    EXPECT_FALSE(table.IsUsed(0));
    EXPECT_TRUE(table.IsUsed(1));
    EXPECT_FALSE(table.IsUsed(2));
    // One notice for each freed entry, including the one whose partner was already dead.
    EXPECT_EQ(carried->detachedCalls, 2);
    EXPECT_FALSE(carried->IsAttached());
    EXPECT_EQ(table.Entry(2).partner.Target(), nullptr);
}

TEST_F(cEntityAttachmentsTest, RemovingTheEntityDetachesItFromEveryPartner) {
    auto carried = MakeEntity();
    auto first = MakeEntity();
    auto second = MakeEntity();
    table.Attach(*carried, *first, 0, {});
    table.Attach(*carried, *second, 0, {});

    table.OnEntityRemoved(*carried);

    EXPECT_EQ(UsedCount(), 0);
    EXPECT_FALSE(carried->IsAttached());
}

TEST_F(cEntityAttachmentsTest, RemovingThePartnerDeletesCarriedEntitiesThatAreNotInTheWorld) {
    auto carrier = MakeEntity();
    auto inWorld = MakeEntity();
    auto* carriedOnly = new cTestEntity(kObjectType);  // the dying list deletes it
    // A weak reference shows when the entity is really deleted, which the raw pointer cannot do.
    const cWeakRef carriedOnlyRef = [&] {
        cWeakRef ref;
        ref.Assign(carriedOnly);
        return ref;
    }();
    // A stand-in sector list, so that the entity counts as in the world.
    cEntity::tSectorLink sector;
    sector.MakeEmpty();
    static_cast<cEntity::tSectorLink&>(*inWorld).InsertBefore(&sector);
    table.Attach(*inWorld, *carrier, 0, {});
    table.Attach(*carriedOnly, *carrier, 0, {});

    table.OnEntityRemoved(*carrier);

    EXPECT_EQ(UsedCount(), 0);
    EXPECT_FALSE(inWorld->IsAttached());
    // An entity that is in the world is only detached and lives on.
    EXPECT_FALSE(inWorld->IsDying());
    // Asserted rather than expected, because the next check dereferences the raw pointer.
    ASSERT_NE(carriedOnlyRef.Target(), nullptr) << "deferred, not at once";
    EXPECT_TRUE(carriedOnly->IsDying());
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(carriedOnlyRef.Target(), nullptr);

    // The sector head is declared after the entity and so is destroyed first; unlinking now keeps
    // the entity from pointing at a dead link.
    static_cast<cEntity::tSectorLink&>(*inWorld).Unlink();
}

TEST_F(cEntityAttachmentsTest, ClearFreesEveryEntryAndZeroesItsFields) {
    auto carried = MakeEntity();
    auto carrier = MakeEntity();
    table.Attach(*carried, *carrier, 3, {9, 9, 9});
    // With this, each field checked below held something other than zero or null before the
    // clearing.
    table.SetHeading(*carried, 77);

    table.Clear();

    EXPECT_EQ(UsedCount(), 0);
    const cEntityAttachments::sEntry& entry = table.Entry(0);
    EXPECT_EQ(entry.entity.Target(), nullptr);
    EXPECT_EQ(entry.partner.Target(), nullptr);
    EXPECT_EQ(entry.offset.x, 0);
    EXPECT_EQ(entry.heading, 0);
    EXPECT_EQ(entry.mode, 0);
}

}  // namespace
