// The talk pair: the master takes the ped in its sensor cone (its target, or
// a friendly ped it has seen near in front), the partner
// walks up, and the two take turns until the exchanges are done; partners
// that chatted lately are left alone; the turns' lengths; either side
// going ends the other.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TalkPair.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/SensorCone.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {


bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

class TalkPairTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        SetFrameCounter(100);
        SeedRandomStreams(0);
    }
    void TearDown() override {
        if (mMaster != nullptr) iAITask::DeleteChain(mMaster);
        mMaster = nullptr;
        PedTaskTest::TearDown();
    }

    // Ambient, as the peds that chat are.
    cTaskPed& MakePed(const sFixedVector& at) {
        cTaskPed& ped = MakeOwnedPed();
        ped.ReleaseFromScript();
        ped.SetPosition(at);
        return ped;
    }
    // A master on talker with partner in its cone, run once: linked.
    cTalkMaster& Pair(cTaskPed& talker, cTaskPed& partner) {
        talker.SetConeTarget(&partner);
        mMaster = new cTalkMaster(&talker);
        EXPECT_NE(mMaster, nullptr);
        return *mMaster;
    }
    // Both peds awake where they stand, and the talker's cone updated as
    // his own update would: what it has seen near and in front.
    static void LookAhead(cTaskPed& talker, cTaskPed& partner) {
        talker.SetEnabled(true);
        partner.SetEnabled(true);
        talker.SetPosition(talker.GetPosition());
        partner.SetPosition(partner.GetPosition());
        const sShortVector forward = talker.GetForward();
        sConeQuery query = BuildConeQuery(&talker, nullptr, talker.GetPosition(), {forward.x, forward.y, forward.z},
                                          talker.GetWeaponRange(), sConeQuery::kPedNearOffset);
        talker.GetSensorCone().Update(query, false, &talker, 0, true);
    }
    // A case's master and the pair's tasks gone, the peds asleep again.
    void EndCase(cTaskPed& talker, cTaskPed& partner) {
        iAITask::DeleteChain(mMaster);
        mMaster = nullptr;
        partner.Tasks().AbortAll();
        talker.GetSensorCone().ClearTargets();
        talker.SetEnabled(false);
        partner.SetEnabled(false);
    }
    static cTalkSlave* SlaveOf(cTaskPed& partner) {
        return dynamic_cast<cTalkSlave*>(partner.Tasks().PendingRoot(cTaskManager::kSecondarySlot));
    }
    static sTaskResult RunMaster(cTalkMaster& master, cTaskPed& talker, sProcessContext* out = nullptr) {
        sProcessContext record(3);
        return Step(master, &talker, out != nullptr ? *out : record);
    }
    static sTaskResult RunSlave(cTalkSlave& slave, cTaskPed& partner, sProcessContext* out = nullptr) {
        sProcessContext record(3);
        return Step(slave, &partner, out != nullptr ? *out : record);
    }
    // Master, then slave, one frame.
    static void Frame(cTalkMaster& master, cTaskPed& talker, cTalkSlave& slave, cTaskPed& partner,
                      sTaskResult& masterResult, sTaskResult& slaveResult) {
        masterResult = RunMaster(master, talker);
        slaveResult = RunSlave(slave, partner);
        SetFrameCounter(FrameCounter() + 1);
    }

    cTalkMaster* mMaster = nullptr;
};

TEST_F(TalkPairTest, ThePartnerWalksUpBesideTheMasterAndBothAreKeptFromChattingFor840Frames) {
    cTaskPed& talker = MakePed({Units(10), Units(10), 0});
    cTaskPed& partner = MakePed({Units(10), Units(20), 0});
    cTalkMaster& master = Pair(talker, partner);
    EXPECT_EQ(talker.AttractorCooldown(), cTalkMaster::kCooldownFrames);
    EXPECT_GE(master.ExchangesWanted(), 1);
    EXPECT_LE(master.ExchangesWanted(), 3);
    EXPECT_EQ(master.State(), cTalkMaster::kStateStart);

    // Linked, and at once ordered to walk up.
    ASSERT_FALSE(Ended(RunMaster(master, talker)));
    cTalkSlave* slave = SlaveOf(partner);
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->Timer(), cTalkSlave::kTurnFrames);
    EXPECT_EQ(master.State(), cTalkMaster::kStateWaitForSlave);
    EXPECT_EQ(slave->State(), cTalkSlave::kStateWalkUp);
    ASSERT_FALSE(Ended(RunMaster(master, talker)));
    EXPECT_EQ(master.State(), cTalkMaster::kStateWaitForSlave) << "waiting";

    ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
    const auto* walk = dynamic_cast<const cGotoTargetOnFootStraightLine*>(slave->SubTask());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Facing(), cGotoTargetOnFootStraightLine::kFacingTarget);
    EXPECT_EQ(walk->Options(), 0u);
    EXPECT_EQ(partner.AttractorCooldown(), cTalkMaster::kCooldownFrames);
    // 2.0 along the master's right.
    const sFixedVector beside = slave->ApproachTarget().GetPosition();
    const sShortVector right = talker.GetRight();
    EXPECT_NEAR(beside.x, talker.GetPosition().x + 2 * right.x, 2);
    EXPECT_NEAR(beside.y, talker.GetPosition().y + 2 * right.y, 2);

    // Still walking; then there: the master's turn starts.
    ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
    EXPECT_EQ(slave->State(), cTalkSlave::kStateWalkUp);
    partner.SetPosition(beside);
    ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
    EXPECT_EQ(slave->State(), cTalkSlave::kStateWait);
    EXPECT_EQ(slave->SubTask(), nullptr);
    EXPECT_EQ(master.State(), cTalkMaster::kStateTalk);
    EXPECT_EQ(master.Timer(), cTalkMaster::kTurnFrames);
    const int32_t toMaster = -FixedAtan2(beside.x - talker.GetPosition().x, talker.GetPosition().y - beside.y);
    EXPECT_EQ(slave->Facing(), static_cast<int16_t>(toMaster));
}

TEST_F(TalkPairTest, WithOneExchangeTheMasterTalksOnceTheSlaveOnceAndTheMasterEndsInStateTwelve) {
    cTaskPed& talker = MakePed({Units(10), Units(10), 0});
    cTaskPed& partner = MakePed({Units(12), Units(10), 0});
    // Draws giving one exchange.
    cTalkMaster* found = nullptr;
    for (uint32_t seed = 0; seed < 50 && found == nullptr; ++seed) {
        SeedRandomStreams(seed);
        auto* master = new cTalkMaster(&talker);
        ASSERT_NE(master, nullptr);
        if (master->ExchangesWanted() == 1) {
            found = master;
        } else {
            iAITask::DeleteChain(master);
        }
    }
    ASSERT_NE(found, nullptr);
    mMaster = found;
    cTalkMaster& master = *found;
    talker.SetConeTarget(&partner);
    ASSERT_FALSE(Ended(RunMaster(master, talker)));
    cTalkSlave* slave = SlaveOf(partner);
    ASSERT_NE(slave, nullptr);

    int32_t masterTurns = 0;
    int32_t slaveTurns = 0;
    int32_t previousMaster = master.State();
    int32_t previousSlave = slave->State();
    sTaskResult masterResult;
    sTaskResult slaveResult;
    bool masterEnded = false;
    for (int32_t frame = 0; frame < 400 && !masterEnded; ++frame) {
        if (slave->State() == cTalkSlave::kStateWalkUp && slave->SubTask() != nullptr) {
            partner.SetPosition(slave->ApproachTarget().GetPosition());
        }
        masterResult = RunMaster(master, talker);
        masterEnded = Ended(masterResult);
        if (master.State() == cTalkMaster::kStateTalk && previousMaster != cTalkMaster::kStateTalk) ++masterTurns;
        previousMaster = master.State();
        if (masterEnded) break;
        slaveResult = RunSlave(*slave, partner);
        ASSERT_FALSE(Ended(slaveResult)) << frame;
        if (slave->State() == cTalkSlave::kStateTalk && previousSlave != cTalkSlave::kStateTalk) ++slaveTurns;
        previousSlave = slave->State();
        SetFrameCounter(FrameCounter() + 1);
    }
    ASSERT_TRUE(masterEnded);
    EXPECT_EQ(masterResult.outcome, 1);
    EXPECT_EQ(master.State(), cTalkMaster::kStateDone);
    EXPECT_EQ(master.ExchangesDone(), 1);
    EXPECT_EQ(masterTurns, 1);
    EXPECT_EQ(slaveTurns, 1);
    // The master's last step ordered the slave to its end.
    EXPECT_EQ(slave->State(), cTalkSlave::kStateDone);
    slaveResult = RunSlave(*slave, partner);
    EXPECT_TRUE(Ended(slaveResult));
    EXPECT_EQ(slaveResult.outcome, 1);
}

TEST_F(TalkPairTest, APartnerThatChattedWithinTheLast840FramesIsNotPicked) {
    struct sCase {
        const char* name;
        uint16_t cooldownLeft;
        bool pairs;
    };
    const sCase cases[] = {
        {"a fresh partner", 0, true},
        {"one frame left of the cooldown", 1, false},
        {"just chatted", cTalkMaster::kCooldownFrames, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& talker = MakePed({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(12), Units(10), 0});
        if (c.cooldownLeft != 0) {
            // An earlier chat's cooldown, counted down to what is left.
            partner.SetLongAttractorCooldown();
            sProcessContext record(3);
            const int32_t frames = cTalkMaster::kCooldownFrames - c.cooldownLeft;
            for (int32_t i = 0; i < frames; ++i) partner.UpdateAttractorTimers(record);
        }
        ASSERT_EQ(partner.AttractorCooldown(), c.cooldownLeft);
        cTalkMaster& master = Pair(talker, partner);
        const sTaskResult result = RunMaster(master, talker);
        EXPECT_EQ(Ended(result), !c.pairs);
        EXPECT_EQ(SlaveOf(partner) != nullptr, c.pairs);
        iAITask::DeleteChain(mMaster);
        mMaster = nullptr;
        partner.Tasks().AbortAll();
    }
}

// The cone's target is a ped the talker is hostile to; an ambient ped near
// and in front, whom the talker has only seen, is a partner too.
TEST_F(TalkPairTest, AFriendlyPedTheSensorConeHasSeenNearInFrontIsTakenAsThePartner) {
    struct sCase {
        const char* name;
        double x, y;
        uint16_t cooldown;
        bool pairs;
    };
    // The talker at (10, 10) faces +y; bare-handed, its cone reaches 4.5
    // units ahead.
    const sCase cases[] = {
        {"two units ahead", 10, 12, 0, true},
        {"two units ahead, chatted lately", 10, 12, 1, false},
        {"beyond the cone's reach", 10, 20, 0, false},
        {"behind the talker", 10, 2, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& talker = MakePed({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(c.x), Units(c.y), 0});
        if (c.cooldown != 0) partner.SetLongAttractorCooldown();
        LookAhead(talker, partner);
        ASSERT_FALSE(talker.GetSensorCone().HasTarget()) << "nobody hostile";
        ASSERT_EQ(talker.GetSensorCone().GetSeen() == &partner, c.pairs || c.cooldown != 0);

        mMaster = new cTalkMaster(&talker);
        ASSERT_NE(mMaster, nullptr);
        const sTaskResult result = RunMaster(*mMaster, talker);
        EXPECT_EQ(Ended(result), !c.pairs);
        EXPECT_EQ(SlaveOf(partner) != nullptr, c.pairs);
        EndCase(talker, partner);
    }
}

// A ped a script holds has its orders to follow: neither the cone's target
// nor a ped it has seen is drawn into a chat then, and the master ends.
TEST_F(TalkPairTest, APedAScriptHoldsIsNotTakenAsThePartner) {
    struct sCase {
        const char* name;
        bool seen;
        bool held;
        bool pairs;
    };
    const sCase cases[] = {
        {"the cone's target, ambient", false, false, true},
        {"the cone's target, held", false, true, false},
        {"seen in front, ambient", true, false, true},
        {"seen in front, held", true, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& talker = MakePed({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(10), Units(12), 0});
        if (c.held) partner.PinForScript();
        if (c.seen) {
            LookAhead(talker, partner);
            ASSERT_EQ(talker.GetSensorCone().GetSeen(), &partner);
            mMaster = new cTalkMaster(&talker);
        } else {
            Pair(talker, partner);
        }
        ASSERT_NE(mMaster, nullptr);
        const sTaskResult result = RunMaster(*mMaster, talker);
        EXPECT_EQ(Ended(result), !c.pairs);
        EXPECT_EQ(SlaveOf(partner) != nullptr, c.pairs);
        EndCase(talker, partner);
    }
}

TEST_F(TalkPairTest, TheMastersTurnLasts61FramesAndTheSlavesAbout60) {
    cTaskPed& talker = MakePed({Units(10), Units(10), 0});
    cTaskPed& partner = MakePed({Units(12), Units(10), 0});
    cTalkMaster& master = Pair(talker, partner);
    ASSERT_FALSE(Ended(RunMaster(master, talker)));
    cTalkSlave* slave = SlaveOf(partner);
    ASSERT_NE(slave, nullptr);
    // The slave is placed where its walk leads: the walk ends at once.
    ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
    partner.SetPosition(slave->ApproachTarget().GetPosition());
    ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
    ASSERT_EQ(master.State(), cTalkMaster::kStateTalk);

    // The master's turn: the slave listens from the first frame on, the
    // master stands turned to it, gesturing.
    int32_t masterFrames = 0;
    while (master.State() == cTalkMaster::kStateTalk && masterFrames < 100) {
        sProcessContext record(3);
        ASSERT_FALSE(Ended(RunMaster(master, talker, &record)));
        EXPECT_EQ(record.headingActive, 1);
        EXPECT_EQ(record.requestedHeading, static_cast<int16_t>(slave->Facing() - 0x8000));
        EXPECT_EQ(record.highestSpeedIndex, 0);
        if (master.State() == cTalkMaster::kStateTalk) {
            ++masterFrames;
            EXPECT_EQ(slave->State(), cTalkSlave::kStateListen);
            if (masterFrames > 1 && masterFrames < cTalkMaster::kTurnFrames) {
                const auto* gesture = dynamic_cast<const cIdle*>(master.SubTask());
                ASSERT_NE(gesture, nullptr) << masterFrames;
                EXPECT_EQ(gesture->Kind(), cTalkMaster::kGestureKind);
            }
        }
        SetFrameCounter(FrameCounter() + 1);
    }
    EXPECT_EQ(masterFrames, cTalkMaster::kTurnFrames);
    EXPECT_EQ(master.ExchangesDone(), 1);
    EXPECT_EQ(master.State(), cTalkMaster::kStateListen);
    EXPECT_EQ(master.SubTask(), nullptr) << "the gesture stops with the turn";
    EXPECT_EQ(slave->State(), cTalkSlave::kStateTalk);

    // The slave's turn.
    int32_t slaveFrames = 0;
    while (slave->State() == cTalkSlave::kStateTalk && slaveFrames < 100) {
        sProcessContext record(3);
        ASSERT_FALSE(Ended(RunSlave(*slave, partner, &record)));
        EXPECT_EQ(record.requestedHeading, slave->Facing());
        EXPECT_EQ(record.highestSpeedIndex, 0);
        if (slave->State() == cTalkSlave::kStateTalk) ++slaveFrames;
        SetFrameCounter(FrameCounter() + 1);
    }
    EXPECT_GE(slaveFrames, 59);
    EXPECT_LE(slaveFrames, 61);
    EXPECT_EQ(slave->State(), cTalkSlave::kStateWait);
    EXPECT_EQ(slave->Timer(), cTalkSlave::kTurnFrames);
    // The notice of its turn's end: the master's next turn, or its end.
    EXPECT_TRUE(master.State() == cTalkMaster::kStateTalk || master.State() == cTalkMaster::kStateDone);
}

TEST_F(TalkPairTest, EitherSideGoingEndsTheOtherAndAFailedWalkEndsTheSlaveFailed) {
    // The slave goes: the master ends succeeded.
    {
        cTaskPed& talker = MakePed({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(12), Units(10), 0});
        cTalkMaster& master = Pair(talker, partner);
        ASSERT_FALSE(Ended(RunMaster(master, talker)));
        ASSERT_FALSE(Ended(RunMaster(master, talker)));
        partner.Tasks().AbortAll();
        const sTaskResult result = RunMaster(master, talker);
        EXPECT_TRUE(Ended(result));
        EXPECT_EQ(result.outcome, 1);
        iAITask::DeleteChain(mMaster);
        mMaster = nullptr;
    }
    // The master goes: the slave ends.
    {
        cTaskPed& talker = MakePed({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(12), Units(10), 0});
        cTalkMaster& master = Pair(talker, partner);
        ASSERT_FALSE(Ended(RunMaster(master, talker)));
        cTalkSlave* slave = SlaveOf(partner);
        ASSERT_NE(slave, nullptr);
        iAITask::DeleteChain(mMaster);
        mMaster = nullptr;
        EXPECT_TRUE(Ended(RunSlave(*slave, partner)));
        partner.Tasks().AbortAll();
    }
    // The walk fails (the master's ped is gone before the partner is
    // there): the slave ends with the walk's failure.
    {
        auto* talker = new cTaskPed;
        talker->PinForScript();
        talker->SetPosition({Units(10), Units(10), 0});
        cTaskPed& partner = MakePed({Units(10), Units(30), 0});
        cTalkMaster& master = Pair(*talker, partner);
        ASSERT_FALSE(Ended(RunMaster(master, *talker)));
        ASSERT_FALSE(Ended(RunMaster(master, *talker)));
        cTalkSlave* slave = SlaveOf(partner);
        ASSERT_NE(slave, nullptr);
        ASSERT_FALSE(Ended(RunSlave(*slave, partner)));
        ASSERT_NE(slave->SubTask(), nullptr);
        delete talker;
        sTaskResult result = RunSlave(*slave, partner);
        for (int32_t frame = 0; frame < 5 && !Ended(result); ++frame) result = RunSlave(*slave, partner);
        EXPECT_TRUE(Ended(result));
        EXPECT_EQ(result.outcome, 0) << "the walk's own failure";
        partner.Tasks().AbortAll();
    }
}

}  // namespace
