/*
 * Drives a cPlayerCamManager through camera choice, hand-over, view resets, shake and letterbox,
 * and judges it from outside: which camera is current, which one was deleted, which calls were
 * logged and how many pool elements are in use. Most camera tests install a probe camera, make one
 * request of the manager, then read the probe's log, which outlives the probe. The manager owns
 * the cameras given to it, so a test may touch a replaced probe through its log alone. The camera
 * pool, the player table, the sound manager and the device idiom are shared beyond a single
 * manager, so the fixture puts back what it changes. The drawing tests at the end render the bars
 * to a small GL surface and read pixels back.
 */
#include "engine/renderer/PlayerCamManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ScreenAnchors.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/CameraTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace camera_test {
namespace {

// What a probe camera went through; the fixture keeps it beyond the camera.
struct sProbeLog {
    // Tests compare these strings whole and in order, so a change to the text built in cProbeCam
    // must be made in the expectations too.
    std::vector<std::string> events;
    // Set by the probe's destructor. Once the manager may have deleted a probe, this flag is the
    // way to find out, since the pointer can no longer be followed.
    bool deleted = false;
};

// A camera kind that records the manager's calls on it instead of moving.
class cProbeCam : public cBaseCam {
public:
    // The log is kept by pointer and written to as late as the destructor, so it must outlive the
    // camera, including one that the manager deletes during teardown.
    explicit cProbeCam(sProbeLog& log, bool sequence = false) : mLog(&log), mSequence(sequence) {}
    ~cProbeCam() override { mLog->deleted = true; }

    bool IsSequenceCamera() const override { return mSequence; }
    void ResetView(bool smooth, bool useHeading, int32_t heading) override {
        // std::to_string prints a bool as 1 or 0, so "ResetView 1 0 0" reads as smooth, no given
        // heading, heading 0.
        mLog->events.push_back("ResetView " + std::to_string(smooth) + " " +
                               std::to_string(useHeading) + " " + std::to_string(heading));
    }
    void Update(const sProcessContext&) override { mLog->events.push_back("Update"); }
    void ApplyViewMatrix() override { mLog->events.push_back("ApplyViewMatrix"); }
    void PreRender() override { mLog->events.push_back("PreRender"); }
    // Logs the call and then runs the base version, because the tests also check what the base
    // carries over, such as the blend frames and the occluded frames.
    void TakeOverFrom(const cBaseCam& previous, int32_t frames) override {
        mLog->events.push_back("TakeOverFrom " + std::to_string(frames));
        cBaseCam::TakeOverFrom(previous, frames);
    }
    eCamType GetType() const override { return CAM_TYPE_STATIC; }

    // Writes the fields and nothing more. A test that reads axes from the view has to call
    // BuildView afterwards, or it would see the matrix from before the new pose.
    void SetPose(const sFixedVector& position, uint16_t pitch, uint16_t heading) {
        mPosition = position;
        mPitch = pitch;
        mHeading = heading;
    }
    void SetShakeOffset(const sFixedVector& offset) { mShakeOffset = offset; }
    void BuildView() { BuildViewMatrix(); }

private:
    sProbeLog* mLog;
    bool mSequence;
};
// Cameras made with new take an element of the fixed-size camera pool, so a probe that grows past
// the element size has to fail here, at compile time.
static_assert(sizeof(cProbeCam) <= kCameraElementSize);

// The two types matter for the input lock: a camera change for a ped of type 54 is refused while
// its player's input is locked, one for type 53 is not.
constexpr int32_t kPlayerType = 54;
constexpr int32_t kPedType = 53;
// Fixed point with 4096 to the unit: 35 units are 143360. The pad idiom set in SetUp keeps the
// scale at 1.0, so this value can be compared exactly.
constexpr int32_t kFollowDistance = 35 * 4096;
// Far from the peds and vehicles, which stand near the origin. A new camera whose x equals this
// one must therefore have started from the old camera's pose.
const sFixedVector kFarAway = {U(500), U(-300), U(80)};

class PlayerCamManagerTest : public cCameraTest {
protected:
    void SetUp() override {
        cCameraTest::SetUp();
        // Follow cameras scale their distance by 1.0 on a pad.
        SetDeviceIdiom(eHostIdiom::Pad);
    }

    // The manager gives its camera back before the players go, and the idiom returns to Phone
    // because it is set through a free function and would carry over into later tests.
    void TearDown() override {
        manager.Reset();
        DestroyPlayers();
        SetDeviceIdiom(eHostIdiom::Phone);
        cCameraTest::TearDown();
    }

    // A probe installed as the current camera, away from everything.
    cProbeCam& InstallProbe(sProbeLog& log, bool sequence = false) {
        // Ownership passes to the manager with SetCamera, so the caller must not delete the probe.
        // The null ped, zero frames and force make the installation independent of input locks and
        // free of any blend.
        auto* probe = new cProbeCam(log, sequence);
        probe->SetPose(kFarAway, 0x1234, 0x2345);
        manager.SetCamera(nullptr, probe, 0, true);
        EXPECT_EQ(manager.GetCamera(), probe);
        return *probe;
    }

    // The player index decides whose input lock applies to this ped. It stays 0 unless a test
    // gives another player.
    cFakePed& MakePed(int32_t type = kPedType, uint8_t playerIndex = 0) {
        cFakePed& ped = Make<cFakePed>({U(10), U(20), 0}, type);
        ped.SetPlayerIndex(playerIndex);
        return ped;
    }

    // Counts cameras wherever they are held, in a manager or in a test's own pointer. A result of
    // 1 after a switch shows that the old camera went back to the pool.
    static int32_t UsedCameras() { return kCameraPoolCount - CameraPool().FreeCount(); }

    sProbeLog& NewLog() { return logs.emplace_back(); }

    // A deque, because emplace_back leaves references to earlier elements valid, and the probes
    // keep pointers to their logs. It is declared before the manager so that it is destroyed after
    // it, when a probe's destructor may still write to its log.
    std::deque<sProbeLog> logs;
    cPlayerCamManager manager;
};

// --- what the world reads of the view ---

TEST_F(PlayerCamManagerTest, TheViewAxisFallbackAndPitchFollowTheCurrentCamera) {
    // Without a camera: level, straight ahead along +y.
    for (const sFixedVector& v : {manager.GetViewAxis(), manager.GetFallbackVector()}) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 4096);
        EXPECT_EQ(v.z, 0);
    }
    EXPECT_EQ(manager.GetPitch(), 0);
    // Angles are 65536 to a turn, so -8192 is -45 degrees and -16384 is -90. At 45 degrees both
    // parts of the unit vector are 4096 x 0.7071 = 2896. The fallback drops z without stretching
    // the rest back to 4096.
    const struct {
        int16_t pitch;
        sFixedVector view;
        sFixedVector fallback;
    } cases[] = {
        {0, {0, 4096, 0}, {0, 4096, 0}},
        // 45 degrees down: the fallback is the view laid flat.
        {-8192, {0, 2896, -2896}, {0, 2896, 0}},
        // Straight down: nothing is left on the ground.
        {-16384, {0, 0, -4096}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        cProbeCam& probe = InstallProbe(NewLog());
        // The pitch is stored unsigned: -8192 goes in as 57344. GetPitch has to hand it back as
        // the signed value.
        probe.SetPose(kFarAway, static_cast<uint16_t>(c.pitch), 0);
        probe.BuildView();
        const sFixedVector view = manager.GetViewAxis();
        const sFixedVector fallback = manager.GetFallbackVector();
        EXPECT_EQ(manager.GetPitch(), c.pitch);
        // One unit of slack covers rounding in the fixed-point matrix. The fallback's z is
        // compared exactly because it is zero by rule, not by calculation.
        EXPECT_NEAR(view.x, c.view.x, 1) << c.pitch;
        EXPECT_NEAR(view.y, c.view.y, 1) << c.pitch;
        EXPECT_NEAR(view.z, c.view.z, 1) << c.pitch;
        EXPECT_NEAR(fallback.y, c.fallback.y, 1) << c.pitch;
        EXPECT_EQ(fallback.z, 0) << c.pitch;
    }
}

// --- camera choice ---

TEST_F(PlayerCamManagerTest, ChoosesTheCameraKindBySituation) {
    enum eWhere { kOnFoot, kInVehicle };
    // A ped outside a vehicle gets the follow camera whatever its type. In a vehicle the category
    // decides: 2 and 3 give the boat camera, 0, 1 and 4 the car camera. The three ways of getting
    // a camera below must agree on kind and target.
    const struct {
        const char* name;
        eWhere where;
        int32_t pedType;
        uint16_t category;
        eCamType expected;
        // The kind the camera writes into the sound manager's word.
        int32_t soundKind;
    } cases[] = {
        {"ped on foot", kOnFoot, kPedType, 0, CAM_TYPE_FOLLOW_PED, 5},
        {"player on foot", kOnFoot, kPlayerType, 0, CAM_TYPE_FOLLOW_PED, 5},
        {"car category 0", kInVehicle, kPlayerType, 0, CAM_TYPE_IN_CAR, 0},
        {"category 1", kInVehicle, kPlayerType, 1, CAM_TYPE_IN_CAR, 0},
        {"boat category 2", kInVehicle, kPlayerType, 2, CAM_TYPE_IN_BOAT, 2},
        {"boat category 3", kInVehicle, kPedType, 3, CAM_TYPE_IN_BOAT, 2},
        {"category 4", kInVehicle, kPedType, 4, CAM_TYPE_IN_CAR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFakePed& ped = MakePed(c.pedType);
        cFakeVehicle& vehicle = Make<cFakeVehicle>({U(12), U(20), 0}, c.category);
        if (c.where == kInVehicle) ped.SetVehicle(&vehicle, true);
        cEntity* expectedTarget = c.where == kInVehicle ? static_cast<cEntity*>(&vehicle) : &ped;

        // The standard camera.
        SoundManager().SetCameraKind(-1);
        manager.FollowTarget(&ped, 0, false, 0, false, false);
        ASSERT_NE(manager.GetCamera(), nullptr);
        EXPECT_EQ(manager.GetCamera()->GetType(), c.expected);
        EXPECT_EQ(SoundManager().GetCameraKind(), c.soundKind);
        EXPECT_EQ(manager.GetCamera()->GetTarget(), expectedTarget);
        if (c.expected == CAM_TYPE_FOLLOW_PED) {
            auto* follow = static_cast<cFollowPedCam*>(manager.GetCamera());
            EXPECT_EQ(follow->GetFollowHeight(), kFollowDistance);
        }

        // A camera the caller installs itself.
        std::unique_ptr<cBaseCam> made(manager.MakeCameraFor(&ped, false, 0));
        // MakeCameraFor hands the camera to the caller and leaves the manager's current one in
        // place, hence the unique_ptr.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), c.expected);
        EXPECT_EQ(made->GetTarget(), expectedTarget);
        // Released before the count below: this camera takes a pool element of its own, and
        // UsedCameras would otherwise give 2.
        made.reset();

        // The switch the player's process asks for.
        if (c.where == kInVehicle) {
            manager.SwitchToVehicleCamera(&ped, &vehicle, 1, false, 0, false);
        } else {
            manager.SwitchToOnFootCamera(&ped, &ped, 1, false, 0, false);
        }
        EXPECT_EQ(manager.GetCamera()->GetType(), c.expected);
        EXPECT_EQ(manager.GetCamera()->GetTarget(), expectedTarget);
        EXPECT_EQ(UsedCameras(), 1);
    }
}

TEST_F(PlayerCamManagerTest, TargetsOfTheWrongKindAreDropped) {
    cFakePed& ped = MakePed(kPlayerType);
    cFakeVehicle& car = Make<cFakeVehicle>({U(12), U(20), 0}, 0);
    cTestEntity& prop = Make<cTestEntity>({0, 0, 0}, 36);

    // A ped given as the vehicle: still a car camera, without a target.
    manager.SwitchToVehicleCamera(&ped, &ped, 0, false, 0, false);
    EXPECT_EQ(manager.GetCamera()->GetType(), CAM_TYPE_IN_CAR);
    EXPECT_EQ(manager.GetCamera()->GetTarget(), nullptr);

    // A vehicle or a prop given as the ped: a follow camera without a target.
    manager.SwitchToOnFootCamera(&ped, &car, 0, false, 0, false);
    EXPECT_EQ(manager.GetCamera()->GetType(), CAM_TYPE_FOLLOW_PED);
    EXPECT_EQ(manager.GetCamera()->GetTarget(), nullptr);
    manager.FollowTarget(&prop, 0, false, 0, false, false);
    EXPECT_EQ(manager.GetCamera()->GetType(), CAM_TYPE_FOLLOW_PED);
    EXPECT_EQ(manager.GetCamera()->GetTarget(), nullptr);
    // Three cameras were made in turn, and each switch gave the previous one back even though the
    // new one has no target.
    EXPECT_EQ(UsedCameras(), 1);
}

TEST_F(PlayerCamManagerTest, FollowTargetStartsBehindTheGivenHeading) {
    cFakePed& ped = MakePed(kPlayerType);
    cPlayer& playerZero = EnsurePlayer(0);
    playerZero.SetHeading(0x1000);

    manager.FollowTarget(&ped, 0, true, 0x2000, false, false);
    EXPECT_EQ(manager.GetCamera()->GetHeading(), 0x2000);
    // The respawn: behind player 0's facing turned round. The entity's
    // heading is read back from its matrix, about 0x1000.
    const int32_t facing = playerZero.GetHeading();
    // The trip through the matrix can shift the heading by a unit or two, so the exact check below
    // uses the value read back instead of 0x1000.
    ASSERT_NEAR(facing, 0x1000, 2);
    manager.FollowTarget(&ped, 0, true, 0x8000, true, true);
    // With the respawn flag the given heading is added to player 0's facing: 0x8000, half a turn,
    // plus about 0x1000 gives about 0x9000. Without the flag, as above, the given heading is used
    // as it is.
    EXPECT_EQ(manager.GetCamera()->GetHeading(), 0x8000 + facing);
}

TEST_F(PlayerCamManagerTest, DefaultCameraFollowsTheOwnerWithoutAHandOver) {
    sProbeLog& old = NewLog();
    InstallProbe(old);
    cFakePed& player = MakePed(kPlayerType);

    manager.CreateDefaultCamera(&player);
    EXPECT_TRUE(old.deleted);
    // The old probe went without a single call on it. The default camera replaces it directly.
    EXPECT_EQ(old.events, std::vector<std::string>{});
    ASSERT_NE(manager.GetCamera(), nullptr);
    auto* follow = dynamic_cast<cFollowPedCam*>(manager.GetCamera());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetTarget(), &player);
    // 25 units here, against the 35 that FollowTarget uses.
    EXPECT_EQ(follow->GetFollowHeight(), 25 * 4096);
    // As a signed angle this is 56036 - 65536 = -9500, about 52 degrees downwards.
    EXPECT_EQ(follow->GetPitch(), 0xDAE4);
    EXPECT_EQ(follow->GetBlendFrames(), 0);
    EXPECT_NE(follow->GetPosition().x, kFarAway.x);
    EXPECT_EQ(UsedCameras(), 1);
}

// --- hand-over ---

TEST_F(PlayerCamManagerTest, NewCameraTakesOverFromTheCurrentOne) {
    // Zero frames means no hand-over of the pose: the new camera starts at its own place. One
    // frame starts at the old pose but leaves nothing to blend, and from two frames on the count
    // is kept whole.
    const struct {
        int32_t frames;
        int32_t blendAfter;  // 1 frame is a cut from the old pose
        bool startsAtOldPose;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 2, true}, {10, 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        sProbeLog& old = NewLog();
        cProbeCam& previous = InstallProbe(old);
        // The occlusion count must reach the new camera in all four cases, even with zero frames
        // where the pose is not handed over.
        previous.SetOccludedFrames(7);
        cFakePed& ped = MakePed();
        // FollowTarget drops a queued reset, as checked below, while SetCamera in the next test
        // leaves it waiting.
        manager.QueueViewReset(0);

        manager.FollowTarget(&ped, c.frames, false, 0, false, false);
        EXPECT_TRUE(old.deleted);
        cBaseCam* camera = manager.GetCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetType(), CAM_TYPE_FOLLOW_PED);
        EXPECT_EQ(camera->GetBlendFrames(), c.blendAfter);
        EXPECT_EQ(camera->GetOccludedFrames(), 7);
        // Compares two truth values: the x coordinates must match exactly when the case says that
        // the camera starts at the old pose.
        EXPECT_EQ(camera->GetPosition().x == kFarAway.x, c.startsAtOldPose);
        EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kNoViewReset);
        EXPECT_EQ(UsedCameras(), 1);
    }
}

TEST_F(PlayerCamManagerTest, SetCameraHandsOverAndKeepsThePendingReset) {
    sProbeLog& oldLog = NewLog();
    cProbeCam& previous = InstallProbe(oldLog);
    previous.SetOccludedFrames(3);
    manager.QueueViewReset(1);

    sProbeLog& newLog = NewLog();
    auto* next = new cProbeCam(newLog);
    manager.SetCamera(nullptr, next, 5, false);
    EXPECT_TRUE(oldLog.deleted);
    EXPECT_EQ(manager.GetCamera(), next);
    // The hand-over is the one call the new camera sees. SetCamera neither updates it nor resets
    // its view, which is left to the manager's next Update.
    EXPECT_EQ(newLog.events, std::vector<std::string>{"TakeOverFrom 5"});
    EXPECT_EQ(next->GetBlendFrames(), 5);
    EXPECT_EQ(next->GetOccludedFrames(), 3);
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kViewResetTurnBack);
    EXPECT_EQ(UsedCameras(), 1);
}

TEST_F(PlayerCamManagerTest, LockedInputRefusesChangesUnlessForced) {
    enum eOperation { kFollowTarget, kSetCamera, kSwitchOnFoot, kSwitchVehicle };
    // pendingAfter is the queued mode plus one, with 0 for none, so the snap queued for each case
    // reads as 1. FollowTarget clears it even when the lock refuses the change, while the other
    // three operations leave it alone in both outcomes.
    const struct {
        const char* name;
        eOperation operation;
        int32_t pedType;
        bool force;
        bool installed;
        uint8_t pendingAfter;
    } cases[] = {
        {"follow, player", kFollowTarget, kPlayerType, false, false, 0},
        {"follow, forced", kFollowTarget, kPlayerType, true, true, 0},
        {"follow, a ped is no player", kFollowTarget, kPedType, false, true, 0},
        {"set camera", kSetCamera, kPlayerType, false, false, 1},
        {"set camera, forced", kSetCamera, kPlayerType, true, true, 1},
        {"switch on foot", kSwitchOnFoot, kPlayerType, false, false, 1},
        {"switch on foot, forced", kSwitchOnFoot, kPlayerType, true, true, 1},
        {"switch to vehicle", kSwitchVehicle, kPlayerType, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sProbeLog& old = NewLog();
        cProbeCam& previous = InstallProbe(old);
        // Player 1's input is locked; player 0's is free.
        EnsurePlayer(1).SetInputLocked(true);
        // The ped carries index 1, so the lock that counts is player 1's. A manager that looked at
        // player 0 would let the unforced changes through.
        cFakePed& ped = MakePed(c.pedType, 1);
        cFakeVehicle& car = Make<cFakeVehicle>({0, 0, 0}, 0);
        manager.QueueViewReset(0);

        sProbeLog& offeredLog = NewLog();
        switch (c.operation) {
            case kFollowTarget:
                manager.FollowTarget(&ped, 1, false, 0, false, c.force);
                break;
            case kSetCamera:
                // The offered camera belongs to the manager from here on, even if the change is
                // refused. A refusal has to delete it, or its pool element would be lost.
                manager.SetCamera(&ped, new cProbeCam(offeredLog), 1, c.force);
                break;
            case kSwitchOnFoot:
                manager.SwitchToOnFootCamera(&ped, &ped, 1, false, 0, c.force);
                break;
            case kSwitchVehicle:
                manager.SwitchToVehicleCamera(&ped, &car, 1, false, 0, c.force);
                break;
        }
        // The address is enough to tell the cameras apart, because the replacement exists before
        // the old one is released and cannot reuse its pool element.
        EXPECT_EQ(manager.GetCamera() != &previous, c.installed);
        EXPECT_EQ(old.deleted, c.installed);
        if (c.operation == kSetCamera) {
            EXPECT_EQ(offeredLog.deleted, !c.installed);
        }
        EXPECT_EQ(manager.GetPendingViewReset(), c.pendingAfter);
        // Whatever happened, one camera is left.
        EXPECT_EQ(UsedCameras(), 1);
        // Player 1 and the manager are shared by the cases. Reset gives the camera back but keeps
        // a pending reset, which does no harm here since each case queues its own.
        EnsurePlayer(1).SetInputLocked(false);
        manager.Reset();
    }
}

TEST_F(PlayerCamManagerTest, AFullPoolKeepsTheCurrentCamera) {
    sProbeLog& old = NewLog();
    cProbeCam& previous = InstallProbe(old);
    sProbeLog& others = NewLog();
    // Holds the remaining pool elements until the checks are done. The probes share one log, which
    // is not looked at.
    std::vector<std::unique_ptr<cBaseCam>> filling;
    while (CameraPool().FreeCount() > 0) filling.emplace_back(new cProbeCam(others));
    cFakePed& ped = MakePed(kPlayerType);
    cFakeVehicle& boat = Make<cFakeVehicle>({0, 0, 0}, 2);
    manager.QueueViewReset(1);

    cTraceCapture trace;
    EXPECT_EQ(manager.MakeCameraFor(&ped, false, 0), nullptr);
    manager.FollowTarget(&ped, 1, false, 0, false, true);
    manager.SwitchToVehicleCamera(&ped, &boat, 1, false, 0, true);
    manager.SwitchToOnFootCamera(&ped, &ped, 1, false, 0, true);
    // A null camera leaves the current one installed, even with force.
    manager.SetCamera(&ped, nullptr, 1, true);
    EXPECT_TRUE(trace.Contains("camera pool is empty"));
    EXPECT_EQ(manager.GetCamera(), &previous);
    EXPECT_FALSE(old.deleted);
    // A request that fails for want of a camera leaves the queued reset waiting. This holds for
    // FollowTarget too, although it clears the reset when an input lock refuses it.
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kViewResetTurnBack);
    filling.clear();
}

// --- per frame ---

TEST_F(PlayerCamManagerTest, PendingViewResetRunsBeforeTheCameraUpdate) {
    // 20 degrees are 65536 x 20 / 360 = 3640.9 units, so 3641 still counts as within the limit and
    // 3642 is the first offset that turns the camera back. A turn back within the limit is used up
    // without a ResetView call. A sequence camera holds either kind, and pendingAfter then shows
    // the queued mode plus one.
    const struct {
        const char* name;
        int32_t mode;         // queued; -1 none
        int32_t offset;       // camera heading minus the target's
        bool sequence;
        const char* reset;    // expected ResetView call, "" none
        uint8_t pendingAfter;
        int32_t blendAfter;
    } cases[] = {
        {"turn back at 20 degrees", 1, 3641, false, "", 0, 0},
        {"turn back just past 20 degrees", 1, 3642, false, "ResetView 1 0 0", 0, 0},
        {"turn back, other side", 1, -3642, false, "ResetView 1 0 0", 0, 0},
        {"turn back, other side at 20", 1, -3641, false, "", 0, 0},
        {"turn back, half a turn", 1, 0x8000, false, "ResetView 1 0 0", 0, 0},
        {"snap", 0, 0, false, "ResetView 0 0 0", 0, 0},
        {"snap held by a sequence", 0, 0, true, "", 1, 4},
        {"turn back held by a sequence", 1, 5000, true, "", 2, 4},
        {"none", -1, 5000, false, "", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFakePed& ped = MakePed();
        ped.SetHeading(0x3000);
        sProbeLog& log = NewLog();
        cProbeCam& camera = InstallProbe(log, c.sequence);
        camera.SetTarget(&ped);
        // The cast wraps the heading into one turn: 0x3000 - 3642 is 8646, and half a turn gives
        // 0xB000. The manager must compare the headings as a signed difference for both sides to
        // behave alike.
        camera.SetPose(kFarAway, 0, static_cast<uint16_t>(0x3000 + c.offset));
        // The probe's Update does not count blend frames down, so a drop from 4 to 0 comes from
        // the manager. It happens whenever a reset is used up, even when the camera was close
        // enough to need no ResetView.
        camera.SetBlendFrames(4);
        if (c.mode >= 0) manager.QueueViewReset(c.mode);

        manager.Update(sProcessContext(0));
        std::vector<std::string> expected;
        if (c.reset[0] != '\0') expected.push_back(c.reset);
        expected.push_back("Update");
        EXPECT_EQ(log.events, expected);
        EXPECT_EQ(manager.GetPendingViewReset(), c.pendingAfter);
        EXPECT_EQ(camera.GetBlendFrames(), c.blendAfter);
        manager.Reset();
        // Reset alone keeps a pending reset. Without Init the one held by the sequence camera
        // would survive into the "none" case, which queues nothing, and turn that camera back.
        manager.Init();
    }
}

TEST_F(PlayerCamManagerTest, ViewResetWithoutACameraStaysPending) {
    manager.QueueViewReset(0);
    manager.Update(sProcessContext(0));
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kViewResetSnap);

    sProbeLog& log = NewLog();
    InstallProbe(log);
    manager.Update(sProcessContext(0));
    // The queued snap outlasts both an Update without a camera and the installation of one, then
    // runs once, ahead of the first camera update. The probe has no target, so a snap does not
    // depend on one.
    EXPECT_EQ(log.events, (std::vector<std::string>{"ResetView 0 0 0", "Update"}));
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kNoViewReset);
}

TEST_F(PlayerCamManagerTest, ForwardsToTheCurrentCamera) {
    // Without a camera every request is dropped.
    cFakePed& ped = MakePed();
    // Nothing is compared for these six calls. They pass by coming back without touching a null
    // camera.
    manager.Update(sProcessContext(0));
    manager.PreRender();
    manager.ApplyViewMatrix();
    manager.SetCameraTarget(&ped);
    manager.SetCameraHalfFov(4000);
    manager.ShakeCamera(4096, 2048);

    sProbeLog& log = NewLog();
    cProbeCam& camera = InstallProbe(log);
    manager.PreRender();
    manager.ApplyViewMatrix();
    manager.Update(sProcessContext(0));
    // The whole log is compared, so this also shows that each call reaches the camera once and
    // that none of the earlier requests was stored and replayed.
    EXPECT_EQ(log.events, (std::vector<std::string>{"PreRender", "ApplyViewMatrix", "Update"}));
    manager.SetCameraTarget(&ped);
    EXPECT_EQ(camera.GetTarget(), &ped);
    manager.SetCameraHalfFov(4000);
    EXPECT_EQ(camera.GetHalfFov(), 4000);
}

TEST_F(PlayerCamManagerTest, ShakeFollowsTheSwitch) {
    // With shaking disabled the call changes nothing, so the 800 and 300 set beforehand stay, even
    // for amplitude 0. With it enabled, amplitude 0 also clears the offset at once, while other
    // amplitudes leave the current offset in place.
    const struct {
        const char* name;
        uint8_t enabled;
        int32_t amplitude;
        int32_t decay;
        int32_t amplitudeAfter;
        int32_t decayAfter;
        bool offsetCleared;
    } cases[] = {
        {"enabled", 1, 4096, 2048, 4096, 2048, false},
        {"enabled, amplitude 0", 1, 0, 1000, 0, 1000, true},
        {"disabled", 0, 4096, 2048, 800, 300, false},
        {"disabled, amplitude 0", 0, 0, 1000, 800, 300, false},
    };
    const sFixedVector offset = {U(0.5), U(-0.25), U(0.125)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sProbeLog& log = NewLog();
        cProbeCam& camera = InstallProbe(log);
        camera.SetShake(800, 300);
        camera.SetShakeOffset(offset);
        const sFixedVector position = camera.GetPosition();
        manager.SetShakeEnabled(c.enabled);

        manager.ShakeCamera(c.amplitude, c.decay);
        EXPECT_EQ(camera.GetShakeAmplitude(), c.amplitudeAfter);
        EXPECT_EQ(camera.GetShakeDecay(), c.decayAfter);
        const sFixedVector expectedOffset = c.offsetCleared ? sFixedVector{} : offset;
        EXPECT_EQ(camera.GetShakeOffset().x, expectedOffset.x);
        EXPECT_EQ(camera.GetShakeOffset().y, expectedOffset.y);
        EXPECT_EQ(camera.GetShakeOffset().z, expectedOffset.z);
        // Clearing the offset must not move the camera itself.
        EXPECT_EQ(camera.GetPosition().x, position.x);
        manager.Reset();
        // Reset turns shaking on again, also after the disabled cases.
        EXPECT_TRUE(manager.IsShakeEnabled());
    }
}

TEST_F(PlayerCamManagerTest, LetterboxSlidesInTenFrames) {
    // immediate sets the starting amount: 1 for full bars, 0 for none, -1 to go on from the
    // present amount. Any non-zero in slides inwards, hence the 7. When the amount is already at
    // its end, the first Update just stops the slide, so slideFrames is 1.
    const struct {
        const char* name;
        int32_t in;
        int32_t immediate;
        int32_t slideFrames;  // frames until it stops
        double start;         // amount right after SetLetterbox
        double step;          // per frame while sliding
    } cases[] = {
        {"in from nothing", 1, -1, 10, 0.0, 0.1},
        {"out after full bars at once", 0, 1, 10, 1.0, -0.1},
        {"in after no bars at once", 7, 0, 10, 0.0, 0.1},
        {"in while full", 1, 1, 1, 1.0, 0.0},
        {"out while empty", 0, -1, 1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, because an immediate of -1 keeps whatever amount the case
        // before had reached.
        cPlayerCamManager bars;
        bars.SetLetterbox(c.in, c.immediate, 123);
        EXPECT_EQ(bars.GetLetterboxDirection(), c.in != 0 ? 1 : -1);
        EXPECT_EQ(bars.GetLetterboxAmount(), static_cast<float>(c.start));
        const double end = c.in != 0 ? 1.0 : 0.0;
        // Runs two frames past the longest slide to show that the bars stay put once they have
        // stopped.
        for (int32_t frame = 1; frame <= 12; ++frame) {
            bars.Update(sProcessContext(0));
            if (frame < c.slideFrames) {
                EXPECT_NE(bars.GetLetterboxDirection(), 0) << "frame " << frame;
                // A tolerance is needed while sliding, since adding 0.1 repeatedly in floats
                // drifts. The last step must land on 0 or 1 exactly, which is why the other branch
                // compares without one.
                EXPECT_NEAR(bars.GetLetterboxAmount(), c.start + c.step * frame, 1e-5)
                    << "frame " << frame;
            } else {
                EXPECT_EQ(bars.GetLetterboxDirection(), 0) << "frame " << frame;
                EXPECT_EQ(bars.GetLetterboxAmount(), static_cast<float>(end)) << "frame " << frame;
            }
        }
    }
}

TEST_F(PlayerCamManagerTest, LetterboxTurnsBackMidSlideAndResetStopsIt) {
    manager.SetLetterbox(1, -1);
    for (int32_t frame = 0; frame < 4; ++frame) manager.Update(sProcessContext(0));
    manager.SetLetterbox(0, -1);
    for (int32_t frame = 0; frame < 3; ++frame) manager.Update(sProcessContext(0));
    // Four frames in reach 0.4, then three frames out leave 0.1. The turn starts from the amount
    // reached, not from full bars.
    EXPECT_NEAR(manager.GetLetterboxAmount(), 0.1, 1e-5);
    EXPECT_EQ(manager.GetLetterboxDirection(), -1);
    manager.Update(sProcessContext(0));
    EXPECT_EQ(manager.GetLetterboxAmount(), 0.0f);
    EXPECT_EQ(manager.GetLetterboxDirection(), 0);

    // Reset stops the slide where it is; the amount and a pending reset stay.
    manager.SetLetterbox(1, -1);
    manager.Update(sProcessContext(0));
    manager.Update(sProcessContext(0));
    manager.QueueViewReset(1);
    manager.Reset();
    EXPECT_EQ(manager.GetLetterboxDirection(), 0);
    EXPECT_NEAR(manager.GetLetterboxAmount(), 0.2, 1e-5);
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kViewResetTurnBack);
    // Init clears what Reset left standing: the amount of 0.2 and the queued turn back.
    manager.Init();
    EXPECT_EQ(manager.GetLetterboxAmount(), 0.0f);
    EXPECT_EQ(manager.GetPendingViewReset(), cPlayerCamManager::kNoViewReset);
    EXPECT_EQ(manager.GetCinematicShotFlag(), 0);
}

// --- the players' managers ---

TEST_F(PlayerCamManagerTest, PlayerSlotsEmbedTheirManagers) {
    EXPECT_NE(&EnsurePlayer(0).CamManager(), &EnsurePlayer(1).CamManager());
    EXPECT_EQ(GetPlayerCamera(0), nullptr);
    sProbeLog& log = NewLog();
    auto* probe = new cProbeCam(log);
    EnsurePlayer(1).CamManager().SetCamera(nullptr, probe, 0, true);
    EXPECT_EQ(GetPlayerCamera(1), probe);
    // Slot 2 has no player at all, slot 0 had a player without a camera. Both give null, so
    // callers need not tell them apart.
    EXPECT_EQ(GetPlayerCamera(2), nullptr);

    // Taking the player away takes its manager: the camera goes back.
    EnsurePlayer(1).CamManager().SetLetterbox(1, 1);
    // The manager is part of the player, so dropping the player destroys the manager, which in
    // turn deletes the probe and frees its pool element.
    PlayerTable().Put(1, nullptr);
    EXPECT_TRUE(log.deleted);
    EXPECT_EQ(GetPlayerCamera(1), nullptr);
    // A new player starts afresh.
    EXPECT_EQ(EnsurePlayer(1).CamManager().GetLetterboxAmount(), 0.0f);
    EXPECT_EQ(UsedCameras(), 0);
}

TEST_F(PlayerCamManagerTest, PlayerEntityIsHeldWeakly) {
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
    cPlayer& player = EnsurePlayer(0);
    EXPECT_EQ(PlayerTable().Get(0), &player);
    EXPECT_EQ(PlayerTable().Get(1), nullptr);
    cWeakRef ref;
    // A weak reference does not keep the player alive. It is used to watch the release, because
    // the plain reference above must not be touched once the table has let go.
    ref.Assign(&player);
    // The table's reference was the last: the player goes with it.
    PlayerTable().Put(0, nullptr);
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
}

TEST_F(PlayerCamManagerTest, FakeWorldSweepStopsAtABox) {
    world.AddBox({U(-1), U(4), U(-5)}, {U(1), U(6), U(5)});
    EXPECT_TRUE(CollisionWorld().SweepSphere({0, 0, 0}, {0, U(10), 0}, U(1), ~0u));
    // The sphere travels along +y and meets the box face at y = 4, so the normal points back at
    // it. The hit point lies on the face, while the sphere's centre has stopped a radius earlier,
    // at 3.
    EXPECT_EQ(CollisionWorld().Hit().normal.y, -4096);
    EXPECT_EQ(CollisionWorld().Hit().point.y, U(4));
}

// --- drawing ---

class LetterboxDrawTest : public GlSurfaceTest {
protected:
    static constexpr sRgba kWhite = {255, 255, 255, 255};

    void SetUp() override {
        GlSurfaceTest::SetUp();
        // As the 2D pass leaves it.
        Iface().SetViewMatrix(kGlIdentity4);
    }

    // The white background makes black bars visible. Flush has to come before any pixel is read,
    // or the batched quads might not be on the surface yet.
    void Draw(const cPlayerCamManager& bars) {
        ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
        // With blending off the bar's alpha is written to the surface unchanged, so a test can
        // read the letterbox amount straight from a pixel.
        Iface().SetBlend(false, false);
        bars.DrawLetterbox();
        Iface().Flush();
    }
};

TEST_F(LetterboxDrawTest, DrawsTwoBarsOverTheWholeScreen) {
    cPlayerCamManager bars;
    bars.SetLetterbox(1, 1);
    const GlMatrix4 projection = Iface().GetProjectionMatrix();
    Draw(bars);

    // The 1024 x 768 design space over 64 rows: the bottom bar covers rows
    // up to 133 / 12 = 11.08, the top one from 643 / 12 = 53.58.
    const sRgba black = {0, 0, 0, 255};
    // A row is 768 / 64 = 12 units high and is sampled at its centre. Row 10 is at 126, inside the
    // bar that ends at 133, and row 11 at 138 is outside. Row 53 at 642 is just short of 643, and
    // row 54 at 654 is inside.
    const struct {
        int32_t row;
        bool bar;
    } rows[] = {{0, true}, {10, true}, {11, false}, {32, false}, {53, false}, {54, true}, {63, true}};
    for (const auto& r : rows) {
        // The left edge, the middle and the right edge show that the bars span the full width.
        for (int32_t x : {0, 31, 63}) {
            EXPECT_TRUE(RgbaNear(Pixel(x, r.row), r.bar ? black : kWhite)) << x << ", " << r.row;
        }
    }
    // The projection comes back; the offset returns to none.
    EXPECT_EQ(Iface().GetProjectionMatrix(), projection);
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
    EXPECT_EQ(Iface().GetModelViewMatrix(), kGlIdentity4);
}

TEST_F(LetterboxDrawTest, BarsTakeTheAmountAsAlpha) {
    cPlayerCamManager bars;
    bars.SetLetterbox(0, 1);
    // The slide starts from full bars, so one step outwards leaves 0.9, which is the alpha
    // expected below.
    bars.Update(sProcessContext(0));
    Draw(bars);
    EXPECT_TRUE(RgbaNear(Pixel(5, 5), {0, 0, 0, ToByte(0.9)}));
    EXPECT_TRUE(RgbaNear(Pixel(5, 32), kWhite));

    // No bars: nothing is drawn.
    bars.SetLetterbox(0, 0);
    Draw(bars);
    EXPECT_TRUE(RgbaNear(Pixel(5, 5), kWhite));
}

TEST_F(LetterboxDrawTest, ScreenAnchorsSaveAndRestoreTheProjection) {
    const GlMatrix4 start = Iface().GetProjectionMatrix();
    // An orthographic projection, column by column: x from 0 to 1024 maps to -1 to 1, as 1024 x 2
    // / 1024 - 1 = 1, and y from 0 to 768 likewise. Elements 12 and 13 hold the shift by -1.
    GlMatrix4 design = kGlIdentity4;
    design[0] = 2.0f / 1024.0f;
    design[5] = 2.0f / 768.0f;
    design[10] = -1.0f;
    design[12] = -1.0f;
    design[13] = -1.0f;

    // An anchor of 0 leaves the projection as it is but still takes a place on the stack, so it
    // needs its own pop.
    PushScreenAnchor(0);
    EXPECT_EQ(Iface().GetProjectionMatrix(), start);
    PushScreenAnchor(kScreenAnchorRealScreen);
    EXPECT_EQ(Iface().GetProjectionMatrix(), design);
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
    // Nested inside the design projection, anchor 0 keeps that projection and does not go back to
    // the one at the start.
    PushScreenAnchor(0);
    PopScreenAnchor();
    EXPECT_EQ(Iface().GetProjectionMatrix(), design);
    PopScreenAnchor();
    EXPECT_EQ(Iface().GetProjectionMatrix(), start);
    // The third pop matches the first push and empties the stack. One more has nothing to restore:
    // it is traced, and the projection stays.
    PopScreenAnchor();
    EXPECT_EQ(Iface().GetProjectionMatrix(), start);

    cTraceCapture trace;
    PopScreenAnchor();
    EXPECT_TRUE(trace.Contains("without a push"));
    EXPECT_EQ(Iface().GetProjectionMatrix(), start);
}

}  // namespace
}  // namespace camera_test
