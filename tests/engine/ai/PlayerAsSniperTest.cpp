// The sniper view run for the player by hand: the scope camera comes and
// goes with the task, the player turns to the aim point outside its dead
// zone, the pad's direction pushes the aim point, zoom and fire are passed
// on, and a full camera pool ends the view.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/PlayerAsSniper.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/Model.h"
#include "tests/engine/ai/AppTaskWorld.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

constexpr int32_t kZoomAction = 13;
constexpr int32_t kAttackAction = 4;

class PlayerAsSniperTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        // The scope is a model instance.
        CreateModelPool();
        ASSERT_EQ(mPlayer->GiveWeapon(kWeaponTypeSniperRifle, 10, false), 1);
        // The rifle has to be in hand before any step, as the task ends itself once another weapon
        // is selected.
        mPlayer->GetWeaponInventory().SelectWeapon(kWeaponTypeSniperRifle);
        // This is the follow camera that the tests expect to find again when the view is over.
        mPlayer->CamManager().CreateDefaultCamera(mPlayer);
    }

    sTaskResult Step(iAITask& task, sProcessContext& record) { return StepTask(task, mPlayer, record); }
    eCamType CameraType() const {
        const cBaseCam* camera = mPlayer->CamManager().GetCamera();
        // Without a camera the type reads as none, so a check fails with a clear value instead of
        // following a null pointer.
        return camera != nullptr ? camera->GetType() : CAM_TYPE_NONE;
    }
};

TEST_F(PlayerAsSniperTest, AnotherWeaponEndsTheViewNextFrameWithTheFollowCameraBack) {
    auto* task = new cPlayerAsSniper();
    ASSERT_NE(task, nullptr);
    sProcessContext record(3);
    sTaskResult result = Step(*task, record);
    EXPECT_EQ(result.remove, 0);
    EXPECT_EQ(CameraType(), CAM_TYPE_SNIPER);
    EXPECT_EQ(record.lowestSpeedIndex, 0);
    EXPECT_EQ(record.highestSpeedIndex, 0) << "the player stands";

    // Only the selection changes here; the task notices it in its next step and ends as a success,
    // with outcome 1.
    mPlayer->GetWeaponInventory().SelectWeapon(cWeaponInventory::kFist);
    sProcessContext next(3);
    result = Step(*task, next);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 1);
    // The camera is looked at only after the task is deleted, when the view must have been given
    // up completely.
    iAITask::DeleteChain(task);
    EXPECT_EQ(CameraType(), CAM_TYPE_FOLLOW_PED);
}

TEST_F(PlayerAsSniperTest, EnteringAVehicleEndsTheView) {
    auto* task = new cPlayerAsSniper();
    sProcessContext record(3);
    Step(*task, record);
    SeatInCar();
    // StepTask takes the vehicle from the ped, so this step's context now carries the car.
    const sTaskResult result = Step(*task, record);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 1);
    iAITask::DeleteChain(task);
    mPlayer->SetVehicle(nullptr, false);
}

TEST_F(PlayerAsSniperTest, ThePlayerTurnsToTheAimPointOnlyOutsideTheDeadZone) {
    struct sCase {
        const char* name;
        int32_t dx, dy;  // the player's offset from the aim point, 4.12
        bool turns;
    };
    // The dead zone fits the sum of both offsets: 0.1 is about 410 in 4.12, and the cases add up
    // to 400, 410 and 411, so only the last of these turns him. The final case is 10 units away
    // along x.
    const sCase cases[] = {
        {"on the aim point", 0, 0, false},
        {"within 0.1", -200, -200, false},
        {"at 0.1", -205, -205, false},
        {"just beyond", -206, -205, true},
        {"far east of it", -40960, 0, true},
    };
    auto* task = new cPlayerAsSniper();
    sProcessContext first(3);
    Step(*task, first);
    ASSERT_EQ(CameraType(), CAM_TYPE_SNIPER);
    // The sniper camera's position is the aim point. It is copied once, and each case places the
    // player relative to it.
    const sFixedVector aim = mPlayer->CamManager().GetCamera()->GetPosition();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetPosition({aim.x + c.dx, aim.y + c.dy, aim.z});
        sProcessContext record(3);
        // A marker value: if it is still there after the step, the task did not write a heading.
        record.moveHeading = 1234;
        const sTaskResult result = Step(*task, record);
        EXPECT_EQ(result.remove, 0);
        EXPECT_EQ(record.move, c.turns ? 1 : 0);
        if (c.turns) {
            // The way from the player to the aim point is (-dx, -dy). Headings start at +y and
            // grow towards +x, so with dx = -40960 and dy = 0 the aim point lies along +x and the
            // heading is a quarter turn, 16384. The tolerance of 64 is about a third of a degree.
            const auto expected = static_cast<int16_t>(-FixedAtan2(c.dx, -c.dy));
            EXPECT_NEAR(record.moveHeading, expected, 64);
        } else {
            EXPECT_EQ(record.moveHeading, 1234) << "no turn asked for";
        }
    }
    iAITask::DeleteChain(task);
}

// The pad's direction pushes the scope across its own view: the camera's
// aim point goes that far round from the player's heading, at the aim
// speed; it does not turn the player, who follows the aim point instead.
TEST_F(PlayerAsSniperTest, ThePadsDirectionPushesTheAimPointRoundFromThePlayersHeading) {
    struct sCase {
        const char* name;
        int16_t direction;
    };
    auto* task = new cPlayerAsSniper();
    sProcessContext first(3);
    Step(*task, first);
    // Fetched after the first step, since before it the manager still holds the follow camera. The
    // same pointer serves all the cases.
    cBaseCam* camera = mPlayer->CamManager().GetCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->GetType(), CAM_TYPE_SNIPER);
    // A full turn is 65536, so the half turn is written as -32768, the value that fits 16 bits.
    for (const sCase& c : {sCase{"up the view", 0}, sCase{"a quarter round to the right", 16384},
                           sCase{"down the view", -32768}, sCase{"none", kNoPadDirection}}) {
        SCOPED_TRACE(c.name);
        mPads.Pad(0).direction = c.direction;
        sProcessContext record(3);
        Step(*task, record);
        EXPECT_EQ(record.headingActive, 0) << "the player is not turned to the pad's direction";
        const bool pushed = c.direction != kNoPadDirection;
        EXPECT_EQ(record.aim, pushed ? 1 : 0);
        const sFixedVector before = camera->GetPosition();
        // The task only writes the push into the record; the camera moves when it is updated with
        // that record. Reading the position just before and after keeps the step itself out of the
        // measured move.
        camera->Update(record);
        const sFixedVector after = camera->GetPosition();
        if (!pushed) {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            continue;
        }
        EXPECT_EQ(record.aimAngle, c.direction);
        const int32_t way = mPlayer->GetHeading() + c.direction;
        // In 64 bits, so that the product with the sine or cosine cannot overflow before the
        // shift.
        const int64_t speed = cPlayerAsSniper::kAimSpeed;
        // Sine goes to x and cosine to y: with the player's heading at 0, direction 0 moves the
        // aim point along +y by the full speed, and 16384 moves it along +x.
        EXPECT_EQ(after.x - before.x, static_cast<int32_t>((speed * FixedSin(way)) >> kFixedShift));
        EXPECT_EQ(after.y - before.y, static_cast<int32_t>((speed * FixedCos(way)) >> kFixedShift));
    }
    mPads.Pad(0).direction = kNoPadDirection;
    iAITask::DeleteChain(task);
}

TEST_F(PlayerAsSniperTest, ZoomAndFireArePassedOnAndTheAimStatePublished) {
    struct sCase {
        const char* name;
        bool zoom;
        bool fire;
    };
    auto* task = new cPlayerAsSniper();
    // The order matters: the zoom goes on, off and on again, and the last case leaves it on, so
    // the check after the deletion can tell whether deleting the task clears it.
    for (const sCase& c : {sCase{"zoomed and firing", true, true}, sCase{"neither", false, false},
                           sCase{"zoomed only", true, false}}) {
        SCOPED_TRACE(c.name);
        // Buttons held for the previous case would otherwise still count in this one.
        ResetPad();
        if (c.zoom) HoldButtons(kZoomAction);
        if (c.fire) HoldButtons(kAttackAction);
        sProcessContext record(3);
        Step(*task, record);
        EXPECT_EQ(record.zoomRequest, c.zoom ? 1 : 0);
        EXPECT_EQ(record.attackRequest, c.fire ? 1 : 0);
        // The zoom state is read through the class, not the object, so a value left behind would
        // reach the next sniper task.
        EXPECT_EQ(cPlayerAsSniper::IsZoomed(), c.zoom);
        EXPECT_EQ(cPlayerAsSniper::AimSpeed(), cPlayerAsSniper::kAimSpeed);
    }
    iAITask::DeleteChain(task);
    EXPECT_FALSE(cPlayerAsSniper::IsZoomed()) << "the next scope starts wide";
}

TEST_F(PlayerAsSniperTest, WithoutAFreeCameraTheViewEndsAsAFailure) {
    // Takes every free camera until Alloc gives null. The follow camera was made in SetUp, before
    // this, and so is not affected.
    std::vector<void*> taken;
    while (void* element = CameraPool().Alloc()) taken.push_back(element);
    auto* task = new cPlayerAsSniper();
    sProcessContext record(3);
    const sTaskResult result = Step(*task, record);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    // Finished with outcome 0 marks the failure; a view ended by a weapon change or a vehicle
    // gives 1.
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(CameraType(), CAM_TYPE_FOLLOW_PED) << "the follow camera stays";
    iAITask::DeleteChain(task);
    // The cameras go back only after the task is deleted, so its clean-up also runs with the pool
    // full and must leave the follow camera in place.
    for (void* element : taken) CameraPool().Free(element);
    EXPECT_EQ(CameraType(), CAM_TYPE_FOLLOW_PED);
}

}  // namespace
