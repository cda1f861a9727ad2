// A sale at the sample city's market stall: the customer at the head of the
// stall's queue pays twice, the vendor behind the counter serves between,
// the purchases that are heard, and each side's end when the other goes,
// fails or is told to finish.

#include <gtest/gtest.h>

#include "engine/ai/Customer.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/Vendor.h"
#include "engine/audio/SoundManager.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/renderer/BaseCam.h"
#include "tests/engine/ai/AttractorUseFixture.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

// Counts what the vendor reports.
class cCountingCustomer : public cCustomer {
public:
    using cCustomer::cCustomer;
    // Counts and then passes the call on, so the sale continues just as with a plain customer.
    void NotifyDone() override {
        ++done;
        cCustomer::NotifyDone();
    }
    void NotifyFailed() override {
        ++failed;
        cCustomer::NotifyFailed();
    }
    int32_t done = 0;
    int32_t failed = 0;
};

// The fixture owns both tasks through plain pointers. A test that deletes one itself must set its
// pointer to null, or TearDown would delete it a second time.
class CustomerVendorTest : public cAttractorUseTest {
protected:
    void SetUp() override {
        cAttractorUseTest::SetUp();
        // The customer at the head of the plan's stall queue, the vendor
        // behind the counter.
        const sFixedVector head = WorldAt(FromPlan(kCityQueueType));
        mCustomerPed = &Ped(head);
        // Two units to the north of the customer, so a customer turned to the vendor asks for
        // heading 0.
        mVendorPed = &Ped(Offset(head, 0, 2));
    }
    void TearDown() override {
        if (mVendor != nullptr) iAITask::DeleteChain(mVendor);
        if (mCustomer != nullptr) iAITask::DeleteChain(mCustomer);
        cAttractorUseTest::TearDown();
    }

    // The link is made from both sides: the vendor gets the customer when it is built, and the
    // customer learns of the vendor through LinkSlave. Without that second call the customer ends
    // at its first step with outcome 0.
    void MakePair(int32_t kind) {
        mCustomer = new cCountingCustomer(kind);
        ASSERT_NE(mCustomer, nullptr);
        mVendor = new cVendor(mCustomer);
        ASSERT_NE(mVendor, nullptr);
        mCustomer->LinkSlave(mVendor);
    }
    sTaskResult StepCustomer() { return Step(*mCustomer, *mCustomerPed); }
    sTaskResult StepVendor() { return Step(*mVendor, *mVendorPed); }
    // Steps the customer alone until its state is state (at most limit steps).
    bool CustomerReaches(uint32_t state, int32_t limit = 500) {
        for (int32_t i = 0; i < limit && mCustomer->State() != state; ++i) StepCustomer();
        return mCustomer->State() == state;
    }
    bool VendorReaches(int32_t state, int32_t limit = 500) {
        for (int32_t i = 0; i < limit && mVendor->State() != state; ++i) StepVendor();
        return mVendor->State() == state;
    }
    // The vendor's task goes, as when its holder deletes it.
    void DeleteVendor() {
        iAITask::DeleteChain(mVendor);
        mVendor = nullptr;
    }

    cAnimationTestPed* mCustomerPed = nullptr;
    cAnimationTestPed* mVendorPed = nullptr;
    cCountingCustomer* mCustomer = nullptr;
    cVendor* mVendor = nullptr;
};

TEST_F(CustomerVendorTest, AWholeSaleIsHeardForKinds14And17Only) {
    for (const int32_t kind : {14, 17, 16, 15}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const bool heard = kind == 14 || kind == 17;
        // All kinds use the same ped, so a sound left from the round before would be found again
        // and spoil the check for a silent kind.
        SoundManager().StopEntitySounds(mCustomerPed->SoundSlot(), true);
        MakePair(kind);
        ASSERT_NE(mCustomerPed->SoundSlot(), cSoundManager::kNoRecord);

        // The vendor steps first so that its ped is known when the customer takes its first step;
        // the customer then names its own ped in return.
        StepVendor();
        EXPECT_EQ(mCustomer->Vendor(), mVendorPed) << "the vendor names itself";
        StepCustomer();
        EXPECT_EQ(mVendor->Customer(), mCustomerPed) << "and the customer itself";
        EXPECT_EQ(mCustomer->State(), cCustomer::kStartAnimation);
        StepCustomer();
        ASSERT_EQ(mCustomer->State(), cCustomer::kAnimating);
        ASSERT_NE(mCustomer->SubTask(), nullptr);
        EXPECT_EQ(static_cast<const cOneShotAnimationTask*>(mCustomer->SubTask())->AnimA(), 244);
        // Turned to the vendor, who stands north of it.
        EXPECT_EQ(mRecord->requestedHeading, 0);
        EXPECT_EQ(mRecord->highestSpeedIndex, 0);

        // The first payment ends in the wait. Sound 121 belongs to this cycle, and the vendor's
        // new state comes from the customer's order alone, as the vendor has not been stepped
        // since.
        ASSERT_TRUE(CustomerReaches(cCustomer::kWaitForVendor));
        EXPECT_EQ(mCustomer->Cycles(), 1);
        EXPECT_EQ(FindEntitySound(mCustomerPed->SoundSlot(), 121) != nullptr, heard);
        EXPECT_EQ(mVendor->State(), cVendor::kStartServing) << "ordered to serve";
        // With 121 stopped here, what is found after the second cycle can only come from that
        // cycle: 120 for the heard kinds and no 121.
        SoundManager().StopEntitySounds(mCustomerPed->SoundSlot(), true);

        StepVendor();
        ASSERT_EQ(mVendor->State(), cVendor::kServing);
        EXPECT_EQ(static_cast<const cOneShotAnimationTask*>(mVendor->SubTask())->AnimA(), 245);
        // The vendor goes back to waiting when its animation ends and reports it once, which lets
        // the customer begin its second cycle.
        ASSERT_TRUE(VendorReaches(cVendor::kWaiting));
        EXPECT_EQ(mCustomer->done, 1);
        EXPECT_EQ(mCustomer->failed, 0);

        // Only the customer is stepped here, so the vendor's finished state is again an order. It
        // is removed at its own next step, not at once.
        ASSERT_TRUE(CustomerReaches(cCustomer::kFinished));
        EXPECT_EQ(mCustomer->Cycles(), 2);
        EXPECT_EQ(FindEntitySound(mCustomerPed->SoundSlot(), 120) != nullptr, heard);
        EXPECT_EQ(FindEntitySound(mCustomerPed->SoundSlot(), 121), nullptr);
        EXPECT_EQ(mVendor->State(), cVendor::kFinished) << "told to finish";

        const sTaskResult vendorEnd = StepVendor();
        EXPECT_EQ(vendorEnd.remove, 1);
        EXPECT_EQ(vendorEnd.outcome, 1);
        const sTaskResult customerEnd = StepCustomer();
        EXPECT_EQ(customerEnd.remove, 1);
        EXPECT_EQ(customerEnd.outcome, 1);
        // Both tasks go before the next kind, since MakePair overwrites the pointers without
        // deleting what they held.
        iAITask::DeleteChain(mVendor);
        iAITask::DeleteChain(mCustomer);
        mVendor = nullptr;
        mCustomer = nullptr;
    }
}

TEST_F(CustomerVendorTest, TheCustomerWaitsAfterItsFirstCycleUntilTheVendorIsDone) {
    MakePair(14);
    ASSERT_TRUE(CustomerReaches(cCustomer::kWaitForVendor));
    // The vendor is never stepped, so nobody reports the serving done. The customer has to stay in
    // the wait, with no animation running, for as long as that lasts.
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(StepCustomer().remove, 0);
        ASSERT_EQ(mCustomer->State(), cCustomer::kWaitForVendor);
    }
    EXPECT_EQ(mCustomer->SubTask(), nullptr);
    // The test gives the vendor's notice itself; one step later the customer starts its second
    // animation.
    mCustomer->NotifyDone();
    StepCustomer();
    EXPECT_EQ(mCustomer->State(), cCustomer::kStartAnimation);
}

TEST_F(CustomerVendorTest, WhenTheVendorsTaskGoesTheCustomerEndsSucceededAtItsNextStep) {
    MakePair(17);
    ASSERT_TRUE(CustomerReaches(cCustomer::kWaitForVendor));
    // Deleting the vendor breaks the link at once, before the customer steps. Having had a vendor,
    // the customer ends with outcome 1, unlike one that was never linked, which ends with 0.
    DeleteVendor();
    EXPECT_FALSE(mCustomer->IsLinked());
    const sTaskResult result = StepCustomer();
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 1);
}

TEST_F(CustomerVendorTest, ACustomerThatNeverHadAVendorEndsNotSucceeded) {
    mCustomer = new cCountingCustomer(14);
    ASSERT_NE(mCustomer, nullptr);
    const sTaskResult result = StepCustomer();
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
}

TEST_F(CustomerVendorTest, AServingAnimationThatFailsReturnsTheVendorToWaitingWithNotifyFailed) {
    MakePair(14);
    mVendor->Order(cVendor::kStartServing);
    StepVendor();
    ASSERT_EQ(mVendor->State(), cVendor::kServing);
    sTaskContext context;
    context.ped = mVendorPed;
    // The real animation is swapped for a task that ends at once without success, so the vendor's
    // next step sees a failed serving.
    mVendor->DeleteSubTasks();
    mVendor->SetSubTask(context, new cEndsAtOnce(false));
    const sTaskResult result = StepVendor();
    EXPECT_EQ(result.remove, 0);
    EXPECT_EQ(mVendor->State(), cVendor::kWaiting);
    EXPECT_EQ(mVendor->SubTask(), nullptr);
    EXPECT_EQ(mCustomer->failed, 1);
    EXPECT_EQ(mCustomer->done, 0);
    // A failed serving must not count as a finished one, or the customer would go on to its second
    // payment.
    EXPECT_FALSE(mCustomer->IsSlaveReady());
}

TEST_F(CustomerVendorTest, AServingThatBreaksOffEndsTheSaleNotSucceededAndThenTheVendor) {
    MakePair(17);
    // The vendor's first step makes its ped known to the customer; the second one, after the
    // customer's order, starts the serving.
    StepVendor();
    ASSERT_TRUE(CustomerReaches(cCustomer::kWaitForVendor));
    StepVendor();
    ASSERT_EQ(mVendor->State(), cVendor::kServing);
    // The vendor's holder breaks its step off mid-animation.
    sTaskContext context;
    context.ped = mVendorPed;
    context.task = mVendor;
    context.root = mVendor;
    // The abort flag makes this call break the task off. The vendor returns to waiting and reports
    // the failure within the same call, without another step.
    context.abort = 1;
    sTaskResult aborted;
    mVendor->Process(context, aborted);
    ASSERT_EQ(mVendor->State(), cVendor::kWaiting);
    ASSERT_EQ(mCustomer->failed, 1);

    // The customer learns of the failure only when it steps. It then ends with outcome 0 after one
    // cycle and orders the vendor to finish, which takes effect at the vendor's next step.
    const sTaskResult customerEnd = StepCustomer();
    EXPECT_EQ(customerEnd.remove, 1);
    EXPECT_EQ(customerEnd.finished, 1);
    EXPECT_EQ(customerEnd.outcome, 0) << "nothing was sold";
    EXPECT_EQ(mCustomer->Cycles(), 1);
    EXPECT_EQ(mVendor->State(), cVendor::kFinished) << "told to finish";
    EXPECT_EQ(StepVendor().remove, 1);
}

TEST_F(CustomerVendorTest, OrderTwelveOrAResetOrLosingTheCustomerEndsTheVendorAtItsNextStep) {
    enum class eEnd { kOrder, kReset, kCustomerGone };
    // An order and a reset leave the customer in place and end the vendor with outcome 1; losing
    // the customer ends it with 0. Each round builds a new pair, because the vendor is finished
    // after it.
    for (const eEnd end : {eEnd::kOrder, eEnd::kReset, eEnd::kCustomerGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        MakePair(16);
        StepVendor();
        if (end == eEnd::kOrder) mVendor->Order(cVendor::kFinished);
        if (end == eEnd::kReset) {
            sTaskContext context;
            context.ped = mVendorPed;
            mVendor->Reset(context);
        }
        if (end == eEnd::kCustomerGone) {
            // The vendor outlives its customer here and must not reach for it again, so the
            // pointer is cleared before the vendor steps.
            iAITask::DeleteChain(mCustomer);
            mCustomer = nullptr;
        }
        const sTaskResult result = StepVendor();
        EXPECT_EQ(result.remove, 1);
        // A vendor left alone ends through the pair's own step.
        EXPECT_EQ(result.outcome, end == eEnd::kCustomerGone ? 0 : 1);
        iAITask::DeleteChain(mVendor);
        mVendor = nullptr;
        if (mCustomer != nullptr) iAITask::DeleteChain(mCustomer);
        mCustomer = nullptr;
    }
}

TEST_F(CustomerVendorTest, AVendorWhoseCustomerPedWentKeepsServingOrdersWithoutTurning) {
    MakePair(14);
    StepCustomer();
    ASSERT_EQ(mVendor->Customer(), mCustomerPed);
    // Clears only the ped to face. The link between the two tasks stays, so an order is still
    // carried out, but there is nobody to turn to and no heading is requested.
    mVendor->SetCustomer(nullptr);
    mVendor->Order(cVendor::kStartServing);
    StepVendor();
    EXPECT_EQ(mRecord->headingActive, 0);
    EXPECT_EQ(mVendor->State(), cVendor::kServing);
}

TEST_F(CustomerVendorTest, ThePlayerBuyingHasItsCameraNarrowedTo2730) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    cBaseCam* camera = GetPlayerCamera(player->PadIndex());
    ASSERT_NE(camera, nullptr);
    // Starting from the default makes the narrowing visible. The second step below shows that the
    // angle stays at 2730 while the sale goes on.
    camera->SetHalfFov(cBaseCam::kDefaultHalfFov);
    MakePair(17);
    Step(*mCustomer, *player);
    EXPECT_EQ(camera->GetHalfFov(), cCustomer::kPlayerCameraAngle);
    EXPECT_EQ(Step(*mCustomer, *player).remove, 0);
    EXPECT_EQ(camera->GetHalfFov(), 2730);
    // The first pair has to go before MakePair builds the next one for the ped.
    iAITask::DeleteChain(mCustomer);
    iAITask::DeleteChain(mVendor);
    mCustomer = nullptr;
    mVendor = nullptr;
    // A ped buying leaves the player's camera alone.
    camera->SetHalfFov(cBaseCam::kDefaultHalfFov);
    MakePair(17);
    StepCustomer();
    EXPECT_EQ(camera->GetHalfFov(), cBaseCam::kDefaultHalfFov);
}

}  // namespace
