// The mover collision pass with test movers that carry the groups, flags
// and shapes of fires and peds: which pairs make contacts, which sides
// are told, the contact cap, the swept movers, and the one integration
// step every collected mover gets.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/renderer/Renderer.h"
#include "engine/world/Contact.h"
#include "engine/world/MoverCollisionPass.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

struct sSeen {
    cEntity* other;
    sShortVector normal;
    sFixedVector point;
    int16_t fraction;
};

class cPassMover : public cSimpleMover {
public:
    cPassMover(uint8_t list, uint16_t groups, uint16_t flags, int32_t radius) : cSimpleMover(list, 0) {
        AddCollisionGroups(groups);
        AddCollisionFlags(flags);
        SetCollisionSphere(radius);
    }
    void Render(const cBaseCam&) override {}
    void OnContact(const sContact& contact) override {
        seen.push_back({contact.other.Get<cEntity>(), contact.normal, contact.point, contact.fraction});
    }
    void Integrate(int32_t fraction) override {
        ++integrations;
        cSimpleMover::Integrate(fraction);
    }
    bool ShouldRunHeavyUpdate() const override { return due; }
    bool UsesSweptCollision() const override { return swept; }

    std::vector<sSeen> seen;
    int32_t integrations = 0;
    bool due = true;
    bool swept = false;
};

// A task that cancels every contact offered to its owner.
class cRefusingTask : public tTaggedTask<kTaskTypeOther, 61> {
public:
    cRefusingTask() : tTaggedTask(kTaskOptionsCommon) {}
    void OnCollision(cEntity&, const sContact&, uint8_t& proceed) override {
        ++offers;
        proceed = 0;
    }
    int32_t offers = 0;
};

class cListeningMover : public cPassMover {
public:
    using cPassMover::cPassMover;
    cTaskManager* GetTaskList() override { return &tasks; }
    cTaskManager tasks{this};
};

class MoverCollisionPassTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kPedList = 0;
    static constexpr int32_t kFireList = 8;

    static cPassMover* Ped(const sFixedVector& at, uint16_t flags = 0x0F0D) {
        auto* ped = new cPassMover(kPedList, 0x2, flags, Units(1.25));
        ped->SetPosition(at);
        return ped;
    }
    static cPassMover* Fire(const sFixedVector& at) {
        auto* fire = new cPassMover(kFireList, 0x20, 0x0F06, Units(2));
        fire->SetPosition(at);
        return fire;
    }
};

TEST_F(MoverCollisionPassTest, AFireTellsItselfOfAPedAndThePedOnlyWhenItsFlagsHoldFires) {
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    cPassMover* ped = Ped({Units(12), Units(10), 0});
    RunMoverCollisionPass();
    // The ped's flags hold no 0x20 (it never looks for fires): only the fire
    // hears of the pair.
    ASSERT_EQ(fire->seen.size(), 1u);
    EXPECT_EQ(fire->seen[0].other, ped);
    EXPECT_EQ(fire->seen[0].normal.x, -4096);  // from the ped towards the fire
    EXPECT_TRUE(ped->seen.empty());

    // A ped whose flags hold 0x20 finds the fire itself (both told), and is
    // told of the fire's finding too.
    cPassMover* listening = Ped({Units(8), Units(10), 0}, 0x0F0D | 0x20);
    fire->seen.clear();
    RunMoverCollisionPass();
    EXPECT_TRUE(ped->seen.empty());
    ASSERT_EQ(listening->seen.size(), 2u);
    for (const sSeen& seen : listening->seen) EXPECT_EQ(seen.other, fire);
    ASSERT_EQ(fire->seen.size(), 3u);
    // One contact, both sides: the same point and normal, not reversed.
    EXPECT_EQ(fire->seen[0].other, listening);
    EXPECT_EQ(fire->seen[0].normal.x, listening->seen[0].normal.x);
    EXPECT_EQ(fire->seen[0].point.x, listening->seen[0].point.x);
    EXPECT_EQ(listening->seen[0].normal.x, -4096);  // the ped found it
    EXPECT_EQ(listening->seen[1].normal.x, 4096);   // the fire found it
}

TEST_F(MoverCollisionPassTest, CoincidentCentresGiveNoNormalAndPedsMeetNoPeds) {
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    Ped({Units(10), Units(10), 0});
    cPassMover* ped = Ped({Units(30), Units(10), 0});
    cPassMover* other = Ped({Units(31), Units(10), 0});
    RunMoverCollisionPass();
    ASSERT_FALSE(fire->seen.empty());
    for (const sSeen& seen : fire->seen) {
        EXPECT_EQ(seen.normal.x, 0);
        EXPECT_EQ(seen.normal.y, 0);
        EXPECT_EQ(seen.normal.z, 0);
    }
    EXPECT_TRUE(ped->seen.empty());
    EXPECT_TRUE(other->seen.empty());
}

TEST_F(MoverCollisionPassTest, TheThirtyThirdContactIsNotDelivered) {
    // Seventeen peds that look for fires round one fire: each ped finds the
    // fire (both told), then the fire finds each ped (both told); of the 34
    // contacts the last two are dropped.
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    std::vector<cPassMover*> peds;
    for (int32_t i = 0; i < 17; ++i) peds.push_back(Ped({Units(10) + i * 100, Units(11), 0}, 0x0F2D));
    RunMoverCollisionPass();
    size_t pedContacts = 0;
    int32_t pedsToldOnce = 0;
    for (const cPassMover* ped : peds) {
        pedContacts += ped->seen.size();
        pedsToldOnce += ped->seen.size() == 1;
    }
    EXPECT_EQ(pedContacts, 32u);
    EXPECT_EQ(pedsToldOnce, 2);
    EXPECT_EQ(fire->seen.size(), 32u);
}

TEST_F(MoverCollisionPassTest, EveryCollectedMoverIsIntegratedOnceDueOrNot) {
    cPassMover* ped = Ped({Units(10), Units(10), 0});
    ped->SetVelocity({Units(30), 0, 0});
    ped->due = false;
    cPassMover* fire = Fire({Units(40), Units(10), 0});
    // A prop (list 1) is no mover the pass collects.
    auto* prop = new cPassMover(1, 0x4, 0, Units(1));
    prop->SetPosition({Units(20), Units(20), 0});
    RunMoverCollisionPass();
    EXPECT_EQ(ped->integrations, 1);
    EXPECT_EQ(fire->integrations, 1);
    EXPECT_EQ(prop->integrations, 0);
    EXPECT_EQ(ped->GetPosition().x, Units(10) + 4080);
    // Collected in list order: peds first.
    EXPECT_EQ(ped->CollisionIndex(), 0);
    EXPECT_EQ(fire->CollisionIndex(), 1);

    // Nothing at all while the world view is suppressed.
    Renderer().SetWorldViewSuppressed(true);
    RunMoverCollisionPass();
    Renderer().SetWorldViewSuppressed(false);
    EXPECT_EQ(ped->integrations, 1);
}

TEST_F(MoverCollisionPassTest, ThePassStartsEveryMoverUnbumped) {
    cPassMover* ped = Ped({Units(10), Units(10), 0});
    cPassMover* fire = Fire({Units(40), Units(10), 0});
    auto* prop = new cPassMover(1, 0x4, 0, Units(1));
    prop->SetPosition({Units(20), Units(20), 0});
    for (cPassMover* mover : {ped, fire, prop}) mover->SetBumped(true);
    RunMoverCollisionPass();
    EXPECT_FALSE(ped->IsBumped());
    EXPECT_FALSE(fire->IsBumped());
    EXPECT_TRUE(prop->IsBumped()) << "not a mover of the pass";
}

TEST_F(MoverCollisionPassTest, ASweptMoverMeetsWhatItsFrameOfMovementReaches) {
    // A fire thrown at 60 units a second covers two units a frame.
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    fire->swept = true;
    fire->SetVelocity({Units(60), 0, 0});
    cPassMover* ped = Ped({Units(15), Units(10), 0});
    RunMoverCollisionPass();
    ASSERT_EQ(fire->seen.size(), 1u);
    // 1.75 of the frame's 1.99 units; on the ped's surface, facing back.
    EXPECT_NEAR(fire->seen[0].fraction, 3602, 8);
    EXPECT_NEAR(fire->seen[0].point.x, Units(13.75), 8);
    EXPECT_EQ(fire->seen[0].normal.x, -4096);
    EXPECT_TRUE(ped->seen.empty());

    // Leaving a sphere it starts inside: no contact.
    fire->seen.clear();
    fire->SetPosition({Units(20), Units(10), 0});
    ped->SetPosition({Units(19), Units(10), 0});
    RunMoverCollisionPass();
    EXPECT_TRUE(fire->seen.empty());
}

TEST_F(MoverCollisionPassTest, BoxesMeetSpheresWithTheNormalFromTheBox) {
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    auto* crate = new cPassMover(kPedList, 0x2, 0x20, Units(1));
    crate->SetCollisionBox({Units(2), Units(2), Units(2)});
    crate->SetPosition({Units(12.5), Units(10), 0});
    RunMoverCollisionPass();
    ASSERT_FALSE(fire->seen.empty());
    // The box is the crate: the normal points from it towards the fire.
    EXPECT_EQ(fire->seen[0].normal.x, -4096);
    EXPECT_EQ(fire->seen[0].point.x, Units(11.5));
}

TEST_F(MoverCollisionPassTest, ATaskHolderThatListensMayCancelItsSide) {
    AITaskPool().Init();
    cPassMover* fire = Fire({Units(10), Units(10), 0});
    auto* ped = new cListeningMover(kPedList, 0x2, 0x0F0D | 0x20, Units(1.25));
    ped->SetPosition({Units(11), Units(10), 0});
    auto* task = new cRefusingTask();
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(ped->tasks.SetTask(task, cTaskManager::kPrimarySlot, false));
    sProcessContext record(2);
    ped->tasks.Process(record);
    ped->tasks.SetListensForContacts(true);
    RunMoverCollisionPass();
    EXPECT_TRUE(ped->seen.empty());
    EXPECT_GT(task->offers, 0);
    EXPECT_FALSE(fire->seen.empty());
}

}  // namespace
