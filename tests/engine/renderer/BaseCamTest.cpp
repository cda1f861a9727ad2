/*
 * Checks the base camera's fixed-point arithmetic, pooling, blending, shake, occlusion handling,
 * visibility tests and screen projection, against numbers worked by hand or recomputed in double.
 * Tests pose a minimal camera directly, step or query it, and read the result through its getters.
 * A world of plain boxes answers the camera's line tests and logs each one, so a test can check
 * both where the camera went and what it asked on the way. The pool and the view size must be set
 * up before the first camera, and the cameras must be gone before the pool is counted at the end.
 * The active camera, the tracking and line-of-sight switches and the random streams are global, so
 * what one test changes can reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/CameraTestSupport.h"

namespace {

// World units to fixed point with 4096 to the unit. The cast truncates toward zero: U(1.6) is
// 6553, not 6554.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// The least camera kind: it moves by a fixed velocity per frame and exposes
// what the kinds reach.
class cTestCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    // The camera's own motion comes first and the base step afterwards, so blending and the
    // occlusion count work on the pose this frame has already reached.
    void Update(const sProcessContext& context) override {
        mPosition.x += velocity.x;
        mPosition.y += velocity.y;
        mPosition.z += velocity.z;
        // The cast wraps the sum at 65536, a full turn.
        mHeading = static_cast<uint16_t>(mHeading + turn);
        cBaseCam::Update(context);
    }

    // Writes the pose and rebuilds the matrices at once, which also leaves the projection no
    // longer marked as dirty.
    void SetPose(const sFixedVector& position, uint16_t pitch, uint16_t roll, uint16_t heading) {
        mPosition = position;
        mPitch = pitch;
        mRoll = roll;
        mHeading = heading;
        BuildViewMatrix();
    }
    // Just marks the projection; the new zoom takes effect at the next BuildViewMatrix.
    void SetZoom(int32_t zoom) {
        mZoom = zoom;
        mProjectionDirty = 1;
    }
    using cBaseCam::BuildViewMatrix;
    using cBaseCam::LiftAboveTarget;
    using cBaseCam::UpdateShake;

    sFixedVector velocity{};
    int32_t turn = 0;
};
// Test cameras are allocated from the camera pool as well, so they must fit its element.
static_assert(sizeof(cTestCam) <= kCameraElementSize);

// Axis-aligned boxes, each answering to the collision classes it is given.
class cBoxWorld : public cCollisionWorld {
public:
    // The corners serve the line test here; the record is what the code under test gets to see of
    // the box it hit.
    struct sBox {
        sFixedVector min;
        sFixedVector max;
        uint32_t classes;
        sBoxRecord record;
    };
    // One logged line test. Misses are logged too, so an empty list proves that nothing was asked.
    struct sQuery {
        sFixedVector start;
        sFixedVector end;
        uint32_t mask;
    };

    void Add(const sFixedVector& min, const sFixedVector& max, uint32_t classes, uint16_t flags = 0) {
        // The record holds the centre and half extents instead of corners: a box from x 4.0 to 5.0
        // has its centre at 4.5 and a half extent of 0.5.
        const sBoxRecord record{{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2},
                                {(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2},
                                0,
                                flags};
        boxes.push_back({min, max, classes, record});
    }

    // Reports the nearest box that shares at least one class bit with the mask. Of two boxes
    // entered at the same place, the one added first wins, as a later one has to be strictly
    // nearer.
    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t mask) override {
        // Cleared before anything else, so that a miss does not leave the previous hit in the
        // query.
        query.Clear();
        query.ClearLastBox();
        queries.push_back({start, end, mask});
        // Positions along the segment run from 0 to 1. Starting at 2, the value Entry returns for
        // a miss, keeps a missed box from ever being nearer.
        double best = 2.0;
        const sBox* hit = nullptr;
        for (const sBox& box : boxes) {
            if ((box.classes & mask) == 0) continue;
            const double t = Entry(box, start, end);
            if (t < best) {
                best = t;
                hit = &box;
            }
        }
        if (hit == nullptr) return false;
        const sFixedVector point = {Lerp(start.x, end.x, best), Lerp(start.y, end.y, best),
                                    Lerp(start.z, end.z, best)};
        sContact& contact = query.Append();
        contact = sContact{};
        contact.point = point;
        // The normal points up whichever face was hit, so it says nothing about the side the
        // segment came from.
        contact.normal = {0, 0, 4096};
        query.SetLastBox(hit->record);
        return true;
    }

    std::vector<sBox> boxes;
    std::vector<sQuery> queries;

private:
    // Works in double, so the difference of two far-apart coordinates cannot overflow 32 bits.
    static int32_t Lerp(int32_t a, int32_t b, double t) {
        return static_cast<int32_t>(a + (static_cast<double>(b) - a) * t);
    }
    // Slab test: the segment parameter where it enters the box, or 2 when it
    // misses.
    static double Entry(const sBox& box, const sFixedVector& s, const sFixedVector& e) {
        // For each axis the segment is inside the box's slab between two parameters; it hits when
        // the three intervals and 0..1 overlap. From x 0 to 10 against a box from 4 to 5, x allows
        // 0.4 to 0.5, so the segment enters at 0.4.
        const double p[3] = {double(s.x), double(s.y), double(s.z)};
        const double d[3] = {double(e.x) - s.x, double(e.y) - s.y, double(e.z) - s.z};
        const double lo[3] = {double(box.min.x), double(box.min.y), double(box.min.z)};
        const double hi[3] = {double(box.max.x), double(box.max.y), double(box.max.z)};
        // Starting at 0 makes a segment that begins inside a box hit it at its own start point.
        double enter = 0.0;
        double leave = 1.0;
        for (int i = 0; i < 3; ++i) {
            // No movement along this axis: dividing would be by zero, and the segment is either
            // outside the slab for its whole length or not limited by it.
            if (d[i] == 0.0) {
                if (p[i] < lo[i] || p[i] > hi[i]) return 2.0;
                continue;
            }
            const double a = (lo[i] - p[i]) / d[i];
            const double b = (hi[i] - p[i]) / d[i];
            // Which of the two faces comes first depends on the direction of travel, hence the min
            // and max.
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        // Equality counts, so merely touching an edge is a hit.
        return enter <= leave ? enter : 2.0;
    }
};

struct sCamDeleter {
    void operator()(cBaseCam* camera) const { delete camera; }
};
using tCamPtr = std::unique_ptr<cTestCam, sCamDeleter>;

class BaseCamTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        // The numbers worked by hand in these tests depend on this 4:3 view, whose aspect is 5461.
        SetViewSize(1024, 768);
        SetCameraTrackingEnabled(1);
        SetCollisionWorld(&mWorld);
    }

    void TearDown() override {
        // The cameras held here and those owned by the players' managers all have to go before the
        // pool is counted.
        mCameras.clear();
        DestroyPlayers();
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        EXPECT_EQ(ActiveCamera(), nullptr);
        camera_test::RestoreCameraGlobals();
        cEntityWorldTest::TearDown();
    }

    // The reference stays valid as the vector grows, since the vector holds pointers. The pool has
    // four elements, so a test looping over more cases has to clear mCameras between them.
    cTestCam& MakeCamera() {
        mCameras.emplace_back(new cTestCam);
        return *mCameras.back();
    }

    // No pointer is kept here; a test that needs the target gone deletes it itself.
    cTestEntity& MakeEntity(int32_t typeId, const sFixedVector& position) {
        auto* entity = new cTestEntity(typeId);
        entity->SetPosition(position);
        return *entity;
    }

    // Goes through the virtual Update, so a test camera's velocity and turn are applied in each
    // frame.
    static void Step(cBaseCam& camera, int32_t frames = 1) {
        const sProcessContext context(0);
        for (int32_t i = 0; i < frames; ++i) camera.Update(context);
    }

    cBoxWorld mWorld;
    std::vector<tCamPtr> mCameras;
};

void ExpectVector(const sFixedVector& actual, const sFixedVector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// --- construction, projection and view ---

TEST_F(BaseCamTest, FreshCameraHasTheDefaultView) {
    cTestCam& camera = MakeCamera();
    // 5461 is 30 degrees, a twelfth of 65536. The near and far distances of 1638 and 614400 are
    // 0.4 and 150.0.
    EXPECT_EQ(camera.GetHalfFov(), 5461);
    EXPECT_EQ(camera.GetNear(), 1638);
    EXPECT_EQ(camera.GetFar(), 614400);
    EXPECT_EQ(camera.GetZoom(), 4096);
    // 1024 x 768: 4096 x 4/3.
    EXPECT_EQ(camera.GetAspect(), 5461);
    // Construction does not compute the projection; the first BuildViewMatrix does.
    EXPECT_TRUE(camera.IsProjectionDirty());
    EXPECT_EQ(camera.GetPitch(), 0);
    EXPECT_EQ(camera.GetRoll(), 0);
    EXPECT_EQ(camera.GetHeading(), 0);
    ExpectVector(camera.GetPosition(), {0, 0, 0});
    EXPECT_EQ(camera.GetBlendFrames(), 0);
    EXPECT_EQ(camera.GetShakeAmplitude(), 0);
    EXPECT_EQ(camera.GetOccludedFrames(), 0);
    EXPECT_EQ(camera.GetTarget(), nullptr);
    EXPECT_EQ(camera.GetType(), CAM_TYPE_STATIC);
    EXPECT_FALSE(camera.IsSequenceCamera());
    EXPECT_TRUE(camera.IsTargetRelative());
    EXPECT_TRUE(camera.IsViewClear());
    EXPECT_FALSE(camera.IsShotFinished());
    // sin and cos of 30 degrees.
    EXPECT_NEAR(camera.GetHalfFovSin(), 2048, 1);
    EXPECT_NEAR(camera.GetHalfFovCos(), 3547, 1);
}

TEST_F(BaseCamTest, AspectFollowsTheScreenSize) {
    const struct {
        uint32_t width, height;
        int32_t aspect;
    } cases[] = {
        {1024, 768, 5461},  // 4096 * 4 / 3 = 5461.3
        {2048, 1536, 5461},
        {1136, 640, 7270},  // 4096 * 1.775 = 7270.4
        {768, 1024, 3072},
        {640, 1, 640 * 4096},
        {640, 0, 640 * 4096},  // no height counts as 1
    };
    for (const auto& c : cases) {
        // The size is set before each camera is made, because the aspect is taken at construction
        // and not followed afterwards.
        SetViewSize(c.width, c.height);
        tCamPtr camera(new cTestCam);
        EXPECT_EQ(camera->GetAspect(), c.aspect) << c.width << " x " << c.height;
    }
}

TEST_F(BaseCamTest, ProjectionAndTangentsOfTheDefaultView) {
    cTestCam& camera = MakeCamera();
    camera.BuildViewMatrix();
    EXPECT_FALSE(camera.IsProjectionDirty());
    // By hand from sin 2047, cos 3547: c = 3547 * 4096 / 2047 = 7097;
    // P00 = (7097 << 12) / 5461 = 5323; k = 2^24 / (1638 - 614400) = -27;
    // P22 = (616038 * -27) >> 12 = -4061; P32 = ((1638 * 614400) >> 11 =
    // 491400) * -27 >> 12 = -3240.
    ASSERT_EQ(camera.GetHalfFovSin(), 2047);
    ASSERT_EQ(camera.GetHalfFovCos(), 3547);
    // In GL's column order: index 11 is the -1.0 that makes w the distance ahead of the camera,
    // and index 14 is the P32 worked out above.
    const int32_t expected[16] = {5323, 0, 0, 0, 0, 7097, 0, 0, 0, 0, -4061, -4096, 0, 0, -3240, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.GetProjection()[i], expected[i]) << i;
    // cos^2 / 4096 = 3071; tan^2 = 1025 * 4096 / 3071 = 1367; sqrt(1367 << 12)
    // = 2366 (tan 30 = 0.5774); tan x aspect = 2366 * 5461 >> 12 = 3154;
    // 1 / cos = 2^24 / 3547 = 4729.
    EXPECT_EQ(camera.GetTan(), 2366);
    EXPECT_EQ(camera.GetTanAspect(), 3154);
    EXPECT_EQ(camera.GetInvCos(), 4729);
    EXPECT_EQ(camera.GetInvCosHorizontal(), 4729);
    // The same within rounding of the exact perspective.
    const double cot = 1.0 / std::tan(std::numbers::pi / 6.0);
    // The hand-made numbers could share a mistake with the code, so two entries are also held
    // against the true cotangent of 30 degrees.
    EXPECT_NEAR(camera.GetProjection()[5] / 4096.0, cot, 0.002);
    EXPECT_NEAR(camera.GetProjection()[0] / 4096.0, cot * 0.75, 0.002);
}

TEST_F(BaseCamTest, ZoomScalesTheCotangent) {
    cTestCam& camera = MakeCamera();
    camera.SetZoom(8192);
    camera.BuildViewMatrix();
    // 7097 * 8192 >> 12 = 14194; (14194 << 12) / 5461 = 10646.
    EXPECT_EQ(camera.GetProjection()[5], 14194);
    EXPECT_EQ(camera.GetProjection()[0], 10646);
    // The w entry carries the zoom as well: -4096 at a zoom of 1.0, -8192 here.
    EXPECT_EQ(camera.GetProjection()[11], -8192);
}

TEST_F(BaseCamTest, HalfFovIsClampedAndMarksTheProjection) {
    cTestCam& camera = MakeCamera();
    camera.BuildViewMatrix();
    // Setting the value the camera already has leaves the projection valid, so no rebuild is
    // caused.
    camera.SetHalfFov(5461);
    EXPECT_FALSE(camera.IsProjectionDirty());

    // The limits are 182, one degree, and 16200, just under 89 degrees. They keep both the sine
    // and the cosine away from zero, and both are divided by.
    const struct {
        int32_t request, stored;
    } cases[] = {{0, 182},     {1, 182},       {-500, 182},    {182, 182},    {1456, 1456},
                 {3641, 3641}, {16200, 16200}, {16384, 16200}, {40000, 16200}};
    int32_t previous = 5461;
    for (const auto& c : cases) {
        camera.SetHalfFov(c.request);
        EXPECT_EQ(camera.GetHalfFov(), c.stored) << c.request;
        // What counts is the stored value: the request of 1 follows 0, both are stored as 182, and
        // the projection stays clean the second time.
        EXPECT_EQ(camera.IsProjectionDirty(), c.stored != previous) << c.request;
        previous = c.stored;
        const double radians = c.stored * 2.0 * std::numbers::pi / 65536.0;
        EXPECT_NEAR(camera.GetHalfFovSin(), std::sin(radians) * 4096.0, 1.0);
        EXPECT_NEAR(camera.GetHalfFovCos(), std::cos(radians) * 4096.0, 1.0);
        camera.BuildViewMatrix();
        EXPECT_FALSE(camera.IsProjectionDirty());
        // The tolerance grows with the cotangent, which is about 57 at one degree, where the small
        // sine leaves few significant digits.
        EXPECT_NEAR(camera.GetProjection()[5] / 4096.0, 1.0 / std::tan(radians),
                    0.02 / std::tan(radians) + 0.001)
            << c.request;
        EXPECT_GT(camera.GetTan(), 0);
        EXPECT_GE(camera.GetInvCos(), 4096);
    }
}

// Rows with a zero invCos are compared with exact trigonometry; the others must match their worked
// values to the last digit.
TEST_F(BaseCamTest, TangentFieldsAcrossTheHalfFovRange) {
    const struct {
        int32_t halfFov;
        int32_t tan, tanAspect, invCos;
    } cases[] = {
        // The game's range: within rounding of the exact values.
        {1456, U(std::tan(8.0 * std::numbers::pi / 180.0)), 0, 0},
        {3641, U(std::tan(20.0 * std::numbers::pi / 180.0)), 0, 0},
        // The ends, by hand. 182: cos 4095, cos^2 / 4096 = 4094, tan^2 = 2 *
        // 4096 / 4094 = 2, tan = sqrt(2 << 12) = 90; 1 / cos = 2^24 / 4095.
        {182, 90, 90 * 5461 / 4096, 4097},
        // 16200: cos 72 (sin of 1.01 degrees), cos^2 / 4096 = 1, tan =
        // floor(sqrt(4095 * 4096 << 12)) = floor(4096 * 63.99218) = 262111,
        // 1 / cos = 2^24 / 72 = 233016: both past 16 bits.
        {16200, 262111, static_cast<int32_t>(262111LL * 5461 / 4096), 233016},
    };
    for (const auto& c : cases) {
        // A camera on the stack takes no element from the pool, so the number of cases is not
        // limited by it.
        cTestCam camera;
        camera.SetHalfFov(c.halfFov);
        camera.BuildViewMatrix();
        if (c.invCos == 0) {
            EXPECT_NEAR(camera.GetTan(), c.tan, 4) << c.halfFov;
            const double cosine = std::cos(c.halfFov * 2.0 * std::numbers::pi / 65536.0);
            EXPECT_NEAR(camera.GetInvCos(), 4096.0 / cosine, 2) << c.halfFov;
        } else {
            EXPECT_EQ(camera.GetTan(), c.tan) << c.halfFov;
            EXPECT_EQ(camera.GetTanAspect(), c.tanAspect) << c.halfFov;
            EXPECT_EQ(camera.GetInvCos(), c.invCos) << c.halfFov;
        }
    }
}

TEST_F(BaseCamTest, ViewMatrixAxesAndTranslation) {
    // The third axis points backwards out of the view, so the camera looks along its negative:
    // facing north gives a back axis of (0, -1, 0).
    const struct {
        uint16_t pitch, heading;
        sFixedVector right, up, back;
    } cases[] = {
        // Level, looking north (+y).
        {0, 0, {4096, 0, 0}, {0, 0, 4096}, {0, -4096, 0}},
        // Level, heading a quarter turn: looking east (+x).
        {0, 0x4000, {0, -4096, 0}, {0, 0, 4096}, {-4096, 0, 0}},
        // Straight down, north at the top of the view.
        {0xC000, 0, {4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}},
    };
    // Three different coordinates, so that swapped axes show. Facing north the translation must be
    // (-10, -5, 20): minus x, minus z and plus y.
    const sFixedVector position = {U(10), U(20), U(5)};
    for (const auto& c : cases) {
        cTestCam camera;
        camera.SetPose(position, c.pitch, 0, c.heading);
        ExpectVector(camera.GetRightAxis(), c.right);
        ExpectVector(camera.GetUpAxis(), c.up);
        ExpectVector(camera.GetBackAxis(), c.back);
        // -(axis . position) per row.
        auto minusDot = [&](const sFixedVector& a) {
            return static_cast<int32_t>(-(static_cast<int64_t>(a.x) * position.x +
                                          static_cast<int64_t>(a.y) * position.y +
                                          static_cast<int64_t>(a.z) * position.z) /
                                        4096);
        };
        ExpectVector(camera.GetViewTranslation(),
                     {minusDot(c.right), minusDot(c.up), minusDot(c.back)});
    }
}

TEST_F(BaseCamTest, ApplyViewMatrixLoadsTheGlMatricesAndSidePlanes) {
    cTestCam& camera = MakeCamera();
    camera.SetPose({U(10), U(20), U(5)}, 0, 0, 0);
    camera.ApplyViewMatrix();
    // Applying a camera also makes it the active one.
    EXPECT_EQ(ActiveCamera(), &camera);

    const cGlInterface& gl = GetGlInterface();
    EXPECT_EQ(gl.GetMatrixMode(), kGlModelView);
    const GlMatrix4& projection = gl.GetProjectionMatrix();
    // The camera keeps whole numbers with 4096 to the unit; GL receives them as floats divided by
    // 4096.
    EXPECT_FLOAT_EQ(projection[0], 5323.0f / 4096.0f);
    EXPECT_FLOAT_EQ(projection[5], 7097.0f / 4096.0f);
    EXPECT_FLOAT_EQ(projection[11], -1.0f);
    EXPECT_FLOAT_EQ(projection[14], -3240.0f / 4096.0f);
    // Rows right (1, 0, 0), up (0, 0, 1), back (0, -1, 0) as GL columns;
    // translation (-10, -5, 20).
    const GlMatrix4 expectedView = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -10, -5, 20, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(gl.GetViewMatrix()[i], expectedView[i]) << i;

    // left = -(back + P00 right), right = P00 right - back, bottom and top
    // alike with P11 and up; P00 = 5323, P11 = 7097.
    const tSidePlanes expectedPlanes = {
        sFixedVector{-5323, 4096, 0}, {5323, 4096, 0}, {0, 4096, -7097}, {0, 4096, 7097}};
    // The planes are not normalised. A point relative to the camera is on the visible side of a
    // plane when its product with that plane is not negative.
    for (int i = 0; i < 4; ++i) ExpectVector(camera.GetSidePlanes()[i], expectedPlanes[i]);
}

// --- pool, active camera, tracking, names, target ---

TEST_F(BaseCamTest, CamerasComeFromTheFourElementPool) {
    EXPECT_EQ(CameraPool().Name(), "Camera");
    EXPECT_EQ(CameraPool().Capacity(), 4);
    // The pool may use larger elements than asked for, so this is a lower limit.
    EXPECT_GE(CameraPool().Unit(), kCameraElementSize);
    for (int i = 0; i < 4; ++i) MakeCamera();
    EXPECT_EQ(CameraPool().FreeCount(), 0);
    {
        cTraceCapture trace;
        cTestCam* fifth = new cTestCam;
        // A full pool makes new give null instead of throwing, so code that creates a camera has
        // to check for it.
        EXPECT_EQ(fifth, nullptr);
    }
    // delete gives the element back; the next camera is made in it.
    const void* freed = mCameras.back().get();
    mCameras.pop_back();
    EXPECT_EQ(CameraPool().FreeCount(), 1);
    EXPECT_EQ(static_cast<const void*>(&MakeCamera()), freed);
    EXPECT_EQ(CameraPool().FreeCount(), 0);
}

TEST_F(BaseCamTest, ActiveCameraIsTheFirstMadeUntilOneIsApplied) {
    EXPECT_EQ(ActiveCamera(), nullptr);
    cTestCam& first = MakeCamera();
    cTestCam& second = MakeCamera();
    // Making the second camera does not take the role away from the first; applying it does.
    EXPECT_EQ(ActiveCamera(), &first);
    second.ApplyViewMatrix();
    EXPECT_EQ(ActiveCamera(), &second);
    first.ApplyViewMatrix();
    EXPECT_EQ(ActiveCamera(), &first);
    // Destroying a camera that is not active changes nothing.
    mCameras.pop_back();
    EXPECT_EQ(ActiveCamera(), &first);
    // Destroying the active camera clears the global pointer, so it is not left pointing at freed
    // memory.
    mCameras.clear();
    EXPECT_EQ(ActiveCamera(), nullptr);
    // With none set, the next camera made becomes active again.
    cTestCam& third = MakeCamera();
    EXPECT_EQ(ActiveCamera(), &third);
}

TEST_F(BaseCamTest, TrackingFlag) {
    EXPECT_TRUE(IsCameraTrackingEnabled());
    SetCameraTrackingEnabled(0);
    EXPECT_FALSE(IsCameraTrackingEnabled());
    SetCameraTrackingEnabled(1);
    EXPECT_TRUE(IsCameraTrackingEnabled());
}

TEST_F(BaseCamTest, TypeNames) {
    const struct {
        int32_t type;
        std::string_view name;
    } cases[] = {{CAM_TYPE_NONE, "CAM_TYPE_NONE"},
                 {CAM_TYPE_IN_CAR, "CAM_TYPE_IN_CAR"},
                 {CAM_TYPE_LAMPPOST, "CAM_TYPE_LAMPPOST"},
                 {CAM_TYPE_WASTED, "CAM_TYPE_WASTED"},
                 {CAM_TYPE_DEBUG_TOP, "CAM_TYPE_DEBUG_TOP"},
                 {CAM_TYPE_PED_COVER, "CAM_TYPE_PED_COVER"},
                 {16, "?"},
                 {-1, "?"}};
    // Numbers outside the table on either side, here 16 and -1, give a question mark instead of
    // reading past it.
    for (const auto& c : cases) EXPECT_EQ(CamTypeName(c.type), c.name) << c.type;
}

TEST_F(BaseCamTest, TargetIsAWeakReference) {
    cTestCam& camera = MakeCamera();
    cTestEntity& ped = MakeEntity(53, {U(1), U(2), 0});
    camera.SetTarget(&ped);
    EXPECT_EQ(camera.GetTarget(), &ped);
    // Deleting the entity clears the camera's reference to it, so a target can disappear between
    // frames without the camera being told.
    delete &ped;
    EXPECT_EQ(camera.GetTarget(), nullptr);
    camera.SetTarget(nullptr);
    EXPECT_EQ(camera.GetTarget(), nullptr);
}

// --- the base step ---

TEST_F(BaseCamTest, TakeOverFromCopiesThePoseByFrameCount) {
    const sFixedVector oldPosition = {U(1), U(2), U(3)};
    const sFixedVector ownPosition = {U(-5), U(7), U(20)};
    // One frame means a plain cut to the old pose with no blending left, so the stored count is 0.
    // From two frames on, the count is kept and the later updates work it off. Zero or less keeps
    // the camera's own pose.
    const struct {
        int32_t frames;
        bool copies;
        int32_t blendFrames;
    } cases[] = {{-3, false, -3}, {0, false, 0}, {1, true, 0}, {2, true, 2}, {5, true, 5}};
    for (const auto& c : cases) {
        cTestCam previous;
        previous.SetPose(oldPosition, 0xE000, 0x0100, 0x2000);
        cTestCam camera;
        camera.SetPose(ownPosition, 0xD000, 0, 0x6000);
        // Marks the projection as dirty, so that finding it clean after the handover proves the
        // matrices were rebuilt, also in the rows that copy nothing.
        camera.SetHalfFov(4000);
        camera.TakeOverFrom(previous, c.frames);
        EXPECT_FALSE(camera.IsProjectionDirty()) << c.frames;
        EXPECT_EQ(camera.GetBlendFrames(), c.blendFrames) << c.frames;
        ExpectVector(camera.GetPosition(), c.copies ? oldPosition : ownPosition);
        EXPECT_EQ(camera.GetPitch(), c.copies ? 0xE000 : 0xD000) << c.frames;
        EXPECT_EQ(camera.GetRoll(), c.copies ? 0x0100 : 0) << c.frames;
        EXPECT_EQ(camera.GetHeading(), c.copies ? 0x2000 : 0x6000) << c.frames;
        // The view is rebuilt for the pose it now has: looking along heading.
        const double h = camera.GetHeading() * 2.0 * std::numbers::pi / 65536.0;
        // A level right axis has the cosine of the heading as its x; the small roll in the copied
        // pose changes it by less than the tolerance.
        EXPECT_NEAR(camera.GetRightAxis().x, 4096.0 * std::cos(h), 2.0) << c.frames;
    }
}

TEST_F(BaseCamTest, BlendReachesTheCamerasOwnMotionAfterNFrames) {
    const sFixedVector oldPosition = {U(1), U(2), U(3)};
    // The odd offsets make the distance indivisible by the frame count. Over x it is -24569: with
    // two frames the first step takes -12284 and the last takes the remaining -12285, so no
    // rounding is left over.
    const sFixedVector ownPosition = {U(-5) + 7, U(7) - 3, U(20) + 1};
    const sFixedVector velocity = {300, -200, 11};
    for (int32_t n : {2, 3, 7, 30}) {
        cTestCam previous;
        previous.SetPose(oldPosition, 0xE000, 0x0100, 0xF000);
        cTestCam camera;
        camera.SetPose(ownPosition, 0xD000, 0, 0x1000);
        camera.velocity = velocity;
        camera.turn = 5;
        // Starts the camera at the old pose while it remembers what separates it from its own.
        camera.TakeOverFrom(previous, n);

        Step(camera);
        // The first step takes delta / n (toward zero) of each remainder.
        const int32_t dx = ownPosition.x - oldPosition.x;
        EXPECT_EQ(camera.GetPosition().x, oldPosition.x + velocity.x + dx / n) << n;
        // Heading delta 0x2000 the short way across north.
        EXPECT_EQ(camera.GetHeading(), static_cast<uint16_t>(0xF000 + 5 + 0x2000 / n)) << n;

        Step(camera, n - 1);
        EXPECT_EQ(camera.GetBlendFrames(), 0) << n;
        // The goal moves during the blend: after n frames the camera is where it would have been
        // without one, n steps of its velocity further on.
        ExpectVector(camera.GetPosition(),
                     {ownPosition.x + n * velocity.x, ownPosition.y + n * velocity.y,
                      ownPosition.z + n * velocity.z});
        EXPECT_EQ(camera.GetPitch(), 0xD000) << n;
        EXPECT_EQ(camera.GetRoll(), 0) << n;
        EXPECT_EQ(camera.GetHeading(), 0x1000 + 5 * n) << n;

        // Nothing more is blended in.
        Step(camera);
        EXPECT_EQ(camera.GetPosition().x, ownPosition.x + (n + 1) * velocity.x) << n;
    }
}

TEST_F(BaseCamTest, ShakeDecaysAndStopsWithoutOffset) {
    cTestCam& camera = MakeCamera();
    const sFixedVector base = {U(3), U(4), U(5)};
    camera.SetPose(base, 0, 0, 0);
    // An amplitude of 1.0 that is halved at each update.
    camera.SetShake(4096, 2048);

    // The draws of stream A, made here from a copy of its start.
    SeedRandomStreams(77);
    struct sDraw {
        int32_t x, y, z;
    };
    std::vector<sDraw> draws;
    // An update draws with the amplitude it starts from and shrinks it afterwards, so the first
    // offset uses 4096 although the getter then reports 2048.
    for (int32_t a : {4096, 2048, 1024, 512}) {
        // The order of the three draws matters, as they come from one stream. x and y go to both
        // sides; z is not shifted, so the camera shakes upwards from its base but not below it.
        const int32_t x = static_cast<int32_t>(Random64A(2 * a)) - a;
        const int32_t y = static_cast<int32_t>(Random64A(2 * a)) - a;
        const int32_t z = static_cast<int32_t>(Random64A(a));
        draws.push_back({x, y, z});
    }
    // The same seed again, so that the camera meets the numbers just recorded.
    SeedRandomStreams(77);

    const int32_t amplitudes[3] = {2048, 1024, 512};
    for (int frame = 0; frame < 3; ++frame) {
        camera.UpdateShake();
        EXPECT_EQ(camera.GetShakeAmplitude(), amplitudes[frame]);
        const sDraw& d = draws[frame];
        ExpectVector(camera.GetShakeOffset(), {d.x, d.y, d.z});
        // The position is the base plus this frame's offset alone: the previous offset is taken
        // off before the new one goes on, and the shake does not drift.
        ExpectVector(camera.GetPosition(), {base.x + d.x, base.y + d.y, base.z + d.z});
    }
    // 512 * 0.5 = 256 is below 0.1 (410): the shake ends where it started.
    camera.UpdateShake();
    EXPECT_EQ(camera.GetShakeAmplitude(), 0);
    ExpectVector(camera.GetShakeOffset(), {0, 0, 0});
    ExpectVector(camera.GetPosition(), base);
    // And stays off without drawing.
    const uint32_t next = Random64A(0);
    SeedRandomStreams(77);
    // Four updates with three draws each make 12, including the last one, whose offset was
    // dropped. If the finished shake still drew, the comparison after it would be off by those
    // draws.
    for (int i = 0; i < 12; ++i) Random64A(1);
    camera.UpdateShake();
    EXPECT_EQ(Random64A(0), next);
    ExpectVector(camera.GetPosition(), base);
    SeedRandomStreams(0);
}

TEST_F(BaseCamTest, OcclusionCountStartsAtHeadHeightForPedsOnFoot) {
    // A low wall between the target and the camera: it hides the foot of
    // the segment but not a line from 2.0 up.
    mWorld.Add({U(-10), U(-5.5), U(-1)}, {U(10), U(-4.5), U(1.6)}, 0x800);
    // The line from the target's foot to the camera rises 3.0 over 10.0, so it is 1.35 high at y
    // -4.5 and meets the wall, which is 1.6 high. Started at 2.0, it is already at 2.45 there and
    // passes over.
    const struct {
        int32_t typeId;
        int32_t counts[3];
    } cases[] = {
        {53, {0, 0, 0}},  // ped on foot
        {54, {0, 0, 0}},  // the player on foot
        {40, {1, 2, 3}},  // a vehicle
        {36, {1, 2, 3}},  // a prop
    };
    for (const auto& c : cases) {
        cTestCam camera;
        camera.SetPose({0, U(-10), U(3)}, 0, 0, 0);
        cTestEntity& target = MakeEntity(c.typeId, {0, 0, 0});
        camera.SetTarget(&target);
        // Emptied so that the first entry is the query of this case's first step.
        mWorld.queries.clear();
        for (int32_t count : c.counts) {
            Step(camera);
            EXPECT_EQ(camera.GetOccludedFrames(), count) << c.typeId;
        }
        ASSERT_FALSE(mWorld.queries.empty());
        const cBoxWorld::sQuery& query = mWorld.queries.front();
        // Covers class 0x800, the one this wall answers to, along with 0x200 and the top bit.
        EXPECT_EQ(query.mask, 0x80000A00u);
        const bool onFoot = c.typeId == 53 || c.typeId == 54;
        ExpectVector(query.start, {0, 0, onFoot ? U(2) : 0});
        ExpectVector(query.end, {0, U(-10), U(3)});
        // The delete clears the camera's target, which is what the check without a target needs.
        delete &target;
        // Without a target the count drops to 0 and nothing is asked.
        mWorld.queries.clear();
        Step(camera);
        EXPECT_EQ(camera.GetOccludedFrames(), 0);
        EXPECT_TRUE(mWorld.queries.empty());
    }
}

TEST_F(BaseCamTest, WithoutTheLineOfSightTestAHiddenTargetCountsAsSeen) {
    mWorld.Add({U(-10), U(-5.5), U(-1)}, {U(10), U(-4.5), U(10)}, 0x800);
    cTestCam camera;
    camera.SetPose({0, U(-10), U(3)}, 0, 0, 0);
    cTestEntity& target = MakeEntity(40, {0, 0, 0});
    camera.SetTarget(&target);
    ASSERT_TRUE(IsCameraLineOfSightTested()) << "on at start";
    Step(camera);
    Step(camera);
    ASSERT_EQ(camera.GetOccludedFrames(), 2);
    // Off: nothing is asked and the count drops, so the camera never acts
    // on the wall; on again, the counting starts afresh.
    SetCameraLineOfSightTested(false);
    mWorld.queries.clear();
    // One frame more than it takes to act on a hidden target, so a count that still ran would
    // show.
    for (int32_t frame = 0; frame < cBaseCam::kOcclusionFramesToResolve + 1; ++frame) Step(camera);
    EXPECT_EQ(camera.GetOccludedFrames(), 0);
    EXPECT_TRUE(mWorld.queries.empty());
    // The switch is global; turning it back on serves the check below as well as the tests that
    // follow.
    SetCameraLineOfSightTested(true);
    Step(camera);
    EXPECT_EQ(camera.GetOccludedFrames(), 1);
    delete &target;
}

// --- reacting to a hidden target ---

class BaseCamOcclusionTest : public BaseCamTest {
protected:
    // Target at (1, 3, 0) under a roof of x -4..4, y -5..5 at height 3..4.
    static constexpr sFixedVector kTarget = {U(1), U(3), 0};
    static constexpr uint32_t kRoofClasses = 0x200;

    cTestCam& MakeBlockedCamera(const sFixedVector& position) {
        cTestCam& camera = MakeCamera();
        camera.SetPose(position, 0, 0, 0);
        camera.SetTarget(&MakeEntity(40, kTarget));
        // Past the five frames of patience, so a test can call ResolveOcclusion directly without
        // stepping the camera first.
        camera.SetOccludedFrames(6);
        return camera;
    }
    // The flags go into the box's record, where the camera reads them after a hit.
    void AddRoof(uint8_t flags = 0, int32_t bottom = U(3)) {
        mWorld.Add({U(-4), U(-5), bottom}, {U(4), U(5), bottom + U(1)}, kRoofClasses, flags);
    }
};

TEST_F(BaseCamOcclusionTest, NothingDuringTheFirstFiveBlockedFrames) {
    AddRoof();
    mWorld.Add({U(-10), U(-6), U(-10)}, {U(10), U(-5.5), U(100)}, 0x800);
    cTestCam& camera = MakeBlockedCamera({U(1), U(-12), U(10)});
    // Undoes the count set by the helper, because this test has to see it rise.
    camera.SetOccludedFrames(0);
    for (int frame = 1; frame <= 6; ++frame) {
        Step(camera);
        ASSERT_EQ(camera.GetOccludedFrames(), frame);
        // Removes the line test made by the step, leaving the queries of ResolveOcclusion alone.
        mWorld.queries.clear();
        camera.ResolveOcclusion();
        if (frame < 6) {
            EXPECT_TRUE(mWorld.queries.empty()) << frame;
            ExpectVector(camera.GetPosition(), {U(1), U(-12), U(10)});
        } else {
            EXPECT_FALSE(mWorld.queries.empty());
            EXPECT_NE(camera.GetPosition().y, U(-12));
        }
    }
}

TEST_F(BaseCamOcclusionTest, NothingWithoutTrackingOrTarget) {
    AddRoof();
    cTestCam& camera = MakeBlockedCamera({U(1), U(-12), U(10)});
    SetCameraTrackingEnabled(0);
    camera.ResolveOcclusion();
    // The second condition by itself: tracking is on again, but the target is gone.
    delete camera.GetTarget();
    SetCameraTrackingEnabled(1);
    camera.ResolveOcclusion();
    EXPECT_TRUE(mWorld.queries.empty());
    ExpectVector(camera.GetPosition(), {U(1), U(-12), U(10)});
}

// From the target at (1, 3) the nearer roof face is y = 5 (2.0 away): the
// step goes 2.0 + 1.3 + 40 past the target along +y, to y = 5 + 5325 + 40.
constexpr int32_t kNearSideY = U(5) + 5325 + 40;

TEST_F(BaseCamOcclusionTest, StepsOutFromUnderCover) {
    const int32_t cameraZ = U(10);
    // The target at y 3 is 2.0 from the roof's edge at 5 and 8.0 from the one at -5, so the near
    // side is tried first. The step ends at 20480 + 5325 + 40 = 25845, about 6.3. The roof is
    // centred on y 0, so its mirror image is just the negative.
    const struct {
        const char* name;
        bool wallNear, wallFar, ceilingNear;
        bool moves;
        int32_t y;
    } cases[] = {
        {"near side free", false, false, false, true, kNearSideY},
        {"near side walled: mirrored to the far side", true, false, false, true, -kNearSideY},
        {"both sides walled", true, true, false, false, 0},
        {"no headroom beside the cover", false, false, true, false, 0},
    };
    for (const auto& c : cases) {
        mWorld.boxes.clear();
        AddRoof();
        // Stands between the roof's edge and the step's end at 6.3, and so blocks the way out on
        // the near side.
        if (c.wallNear) mWorld.Add({U(-10), U(5.5), U(-1)}, {U(10), U(6), U(2)}, 0x80000000);
        if (c.wallFar) mWorld.Add({U(-10), U(-6), U(-1)}, {U(10), U(-5.5), U(2)}, 0x200);
        // High above the spot beside the roof: the way there is free, but there is no clear space
        // over it.
        if (c.ceilingNear) mWorld.Add({U(-10), U(5.5), U(50)}, {U(10), U(8), U(51)}, 0x200);
        const sFixedVector start = {U(1), U(-12), cameraZ};
        cTestCam& camera = MakeBlockedCamera(start);
        camera.ResolveOcclusion();
        if (c.moves) {
            // Height gains the same margin of 40 as y, about 0.01.
            ExpectVector(camera.GetPosition(), {U(1), c.y, cameraZ + 40});
        } else {
            ExpectVector(camera.GetPosition(), start);
        }
        // The first question asks for class 0x200 alone: whether there is cover over the target at
        // all.
        EXPECT_EQ(mWorld.queries.front().mask, 0x200u) << c.name;
        mWorld.queries.clear();
        mCameras.clear();
    }
}

TEST_F(BaseCamOcclusionTest, CloseCameraUnderLiftableCoverLiftsAboveTheTarget) {
    // A high roof whose bit 1 lets a close camera lift over the target, and
    // an entity wall that hides the target from the camera.
    AddRoof(0x02, U(32));
    // Class 0x2000 appears in the second mask but not in the others, so this wall hides the target
    // without blocking the lift.
    mWorld.Add({U(-10), U(-5.5), U(-10)}, {U(10), U(-4.5), U(100)}, 0x2000);
    cTestCam& camera = MakeBlockedCamera({U(1), U(-10), U(40)});
    camera.ResolveOcclusion();
    ExpectVector(camera.GetPosition(), {U(1), U(3), U(40)});
    // The cover, the line of sight, then the two probes of the lift. The roof, from 32 to 33, lies
    // between those probes: one comes down to the camera's height of 40, the other goes up from
    // the target to 30.
    const std::vector<uint32_t> masks = {0x200, 0x80002200, 0x80000200, 0x80000200};
    ASSERT_EQ(mWorld.queries.size(), masks.size());
    for (size_t i = 0; i < masks.size(); ++i) EXPECT_EQ(mWorld.queries[i].mask, masks[i]) << i;
}

TEST_F(BaseCamOcclusionTest, CloseCameraWithAClearLineStays) {
    AddRoof(0x02, U(32));
    // The line from the target to this camera reaches the roof's height of 32 at y -7.4, outside
    // its edge at -5, so the roof does not hide the target.
    cTestCam& camera = MakeBlockedCamera({U(1), U(-10), U(40)});
    camera.ResolveOcclusion();
    ExpectVector(camera.GetPosition(), {U(1), U(-10), U(40)});
    // With the line clear the work ends after two questions and the lift is not tried.
    EXPECT_EQ(mWorld.queries.size(), 2u);
}

TEST_F(BaseCamOcclusionTest, EntityOverTheTargetMovesTheCameraOverIt) {
    // Only an entity (class 0x2000) above the target.
    mWorld.Add({U(0), U(2), U(5)}, {U(2), U(4), U(6)}, 0x2000);
    cTestCam& camera = MakeBlockedCamera({U(1), U(-12), U(10)});
    camera.ResolveOcclusion();
    ExpectVector(camera.GetPosition(), {U(1), U(3), U(10)});
    // No roof is found by the first query. The second, which adds entities to the mask, finds the
    // box, and the two probes of the lift follow.
    ASSERT_EQ(mWorld.queries.size(), 4u);
    EXPECT_EQ(mWorld.queries[1].mask, 0x2200u);
    // The first probe comes down from 30.0 above the camera to the camera's own height, at the
    // target's x and y; the second goes up 30.0 from the target.
    ExpectVector(mWorld.queries[2].start, {U(1), U(3), U(40)});
    ExpectVector(mWorld.queries[2].end, {U(1), U(3), U(10)});
    ExpectVector(mWorld.queries[3].start, kTarget);
    ExpectVector(mWorld.queries[3].end, {U(1), U(3), U(30)});
}

TEST_F(BaseCamOcclusionTest, EntityOverTheTargetWithoutRoomAboveStays) {
    mWorld.Add({U(0), U(2), U(5)}, {U(2), U(4), U(6)}, 0x2000);
    // The top bit is in neither of the first two masks, so this box is not taken for cover; it is
    // met by the probe that comes down from 40 to 10.
    mWorld.Add({U(0), U(2), U(20)}, {U(2), U(4), U(21)}, 0x80000000);
    cTestCam& camera = MakeBlockedCamera({U(1), U(-12), U(10)});
    camera.ResolveOcclusion();
    ExpectVector(camera.GetPosition(), {U(1), U(-12), U(10)});
}

TEST_F(BaseCamOcclusionTest, NothingAboveLiftsOnlyAFarCamera) {
    // With no boxes in the world, the distance alone decides. The figures are measured along y: 3
    // + 20 and 3 + 14.9.
    const struct {
        int32_t cameraY;
        bool lifts;
    } cases[] = {{U(-20), true}, {U(-14.9), false}};  // 23.0 and 17.9 away
    for (const auto& c : cases) {
        cTestCam& camera = MakeBlockedCamera({U(1), c.cameraY, U(10)});
        camera.ResolveOcclusion();
        ExpectVector(camera.GetPosition(), {U(1), c.lifts ? U(3) : c.cameraY, U(10)});
        mCameras.clear();
    }
}

TEST_F(BaseCamOcclusionTest, LiftAboveTarget) {
    // The result and the move are separate answers. With the camera at 12, the probe down from 42
    // meets a box at 20 and the answer is false. A box at 5 lies below that probe and is met by
    // the one going up from the target: the answer is true, yet the camera stays.
    const struct {
        const char* name;
        int32_t blockerBottom;  // 0: none
        bool result, moves;
    } cases[] = {
        {"free", 0, true, true},
        {"blocked over the camera height", U(20), false, false},
        {"blocked just over the target", U(5), true, false},
    };
    for (const auto& c : cases) {
        mWorld.boxes.clear();
        if (c.blockerBottom != 0) {
            mWorld.Add({0, U(2), c.blockerBottom}, {U(2), U(4), c.blockerBottom + U(1)}, 0x200);
        }
        const sFixedVector start = {U(8), U(-9), U(12)};
        cTestCam& camera = MakeBlockedCamera(start);
        EXPECT_EQ(camera.LiftAboveTarget(), c.result) << c.name;
        ExpectVector(camera.GetPosition(), c.moves ? sFixedVector{U(1), U(3), U(12)} : start);
        mCameras.clear();
    }
    cTestCam& lonely = MakeCamera();
    // Without a target there is nowhere to go, and the answer is false.
    EXPECT_FALSE(lonely.LiftAboveTarget());
}

// --- visibility ---

// Expected answers of the sphere tests from the exact geometry: a 60 degree
// high view with aspect 4:3, the radius widened by 1 / cos 30.
int32_t ReferenceClassify(double right, double up, double depth, double radius) {
    const double tan = std::tan(std::numbers::pi / 6.0);
    // A view plane leans by 30 degrees, so a sphere that touches it has its centre radius / cos 30
    // away, measured across the view. The sides use the same factor as the top and bottom.
    const double grow = radius / std::cos(std::numbers::pi / 6.0);
    const double limitUp = tan * depth;
    const double limitRight = tan * 4.0 / 3.0 * depth;
    // At depth 10 the view reaches 7.70 to the side. A centre at 8 with radius 1 is within 7.70 +
    // 1.15 and so partly in view; one at 8.5 with radius 0.4 is beyond 7.70 + 0.46 and outside.
    if (std::abs(up) > limitUp + grow || std::abs(right) > limitRight + grow) return kSphereOutside;
    if (std::abs(up) <= limitUp - grow && std::abs(right) <= limitRight - grow)
        return kSphereInView;
    return kSpherePartlyInView;
}

TEST_F(BaseCamTest, SphereTests) {
    // Camera at (2, 3, 4) looking north: right is +x, up +z, depth +y.
    cTestCam& camera = MakeCamera();
    const sFixedVector eye = {U(2), U(3), U(4)};
    camera.SetPose(eye, 0, 0, 0);
    // The last rows have the centre behind the camera. At depth -1 the upper limit is -0.58: a
    // radius of 0.4 grows to 0.46 and stays outside, while 0.8 grows to 0.92 and reaches into the
    // view.
    const struct {
        double right, depth, up, radius;
    } cases[] = {
        {0, 10, 0, 0},     {0, 10, 0, 1},   {5, 10, 0, 0},   {8, 10, 0, 0},    {8, 10, 0, 1},
        {8.5, 10, 0, 0.4}, {0, 10, 6, 0},   {0, 10, 5, 0.2}, {0, 10, -6.5, 1}, {-7, 10, 5, 0.3},
        {-20, 10, 0, 3},   {0, 100, 40, 5}, {0, 0, 0, 0.5},  {0, -1, 0, 0.4},  {0, -1, 0, 0.8},
        {3, -1, 0, 0.8},   {0, -5, 0, 10},
    };
    for (const auto& c : cases) {
        const sFixedVector point = {eye.x + U(c.right), eye.y + U(c.depth), eye.z + U(c.up)};
        const int32_t radius = U(c.radius);
        const int32_t expected = ReferenceClassify(c.right, c.up, c.depth, c.radius);
        EXPECT_EQ(camera.ClassifySphere(point, radius), expected)
            << c.right << ", " << c.depth << ", " << c.up << " r " << c.radius;
        // The yes-or-no test also accepts a sphere that is partly in view.
        EXPECT_EQ(camera.IsSphereInView(point, radius), expected != kSphereOutside);
    }
}

TEST_F(BaseCamTest, SphereTestsFollowTheCameraAxes) {
    // Looking straight down from 20 above the origin: north is up on screen.
    cTestCam& camera = MakeCamera();
    camera.SetPose({0, 0, U(20)}, 0xC000, 0, 0);
    EXPECT_TRUE(camera.IsSphereInView({0, 0, 0}, 0));
    // At depth 20 the view reaches 15.4 to the sides but 11.5 up and down, so 12 fits one way and
    // not the other.
    EXPECT_TRUE(camera.IsSphereInView({U(12), U(-9), 0}, 0));   // 4:3 wide
    EXPECT_FALSE(camera.IsSphereInView({U(-9), U(12), 0}, 0));  // not as high
    EXPECT_FALSE(camera.IsSphereInView({0, 0, U(30)}, U(1)));   // above the camera
}

TEST_F(BaseCamTest, IsSphereOnScreenAsksBothPlayersCameras) {
    // The players' managers own their cameras.
    auto* north = new cTestCam;
    north->SetPose({0, 0, 0}, 0, 0, 0);
    auto* south = new cTestCam;
    south->SetPose({0, 0, 0}, 0, 0, 0x8000);
    const sFixedVector ahead = {0, U(10), 0};
    const sFixedVector behind = {0, U(-10), 0};

    // With no player's camera in place, nothing counts as being on screen.
    EXPECT_FALSE(IsSphereOnScreen(ahead, U(1)));
    // The camera now belongs to the player's manager and goes with it, so the test does not delete
    // it.
    EnsurePlayer(0).CamManager().SetCamera(nullptr, north, 0, true);
    EXPECT_TRUE(IsSphereOnScreen(ahead, U(1)));
    EXPECT_FALSE(IsSphereOnScreen(behind, U(1)));
    EnsurePlayer(1).CamManager().SetCamera(nullptr, south, 0, true);
    EXPECT_TRUE(IsSphereOnScreen(behind, U(1)));
    // Removes the first player's camera. The second one still looks south, so what is behind stays
    // visible and what is ahead does not.
    EnsurePlayer(0).CamManager().Reset();
    EXPECT_FALSE(IsSphereOnScreen(ahead, U(1)));
    EXPECT_TRUE(IsSphereOnScreen(behind, U(1)));
}

TEST_F(BaseCamTest, BoxTestsAgainstTheSidePlanes) {
    // Camera at the origin looking north; planes from ApplyViewMatrix:
    // left (-5323, 4096, 0), right (5323, 4096, 0), bottom (0, 4096, -7097),
    // top (0, 4096, 7097).
    cTestCam& camera = MakeCamera();
    camera.SetPose({0, 0, 0}, 0, 0, 0);
    camera.ApplyViewMatrix();
    // Zero means that no plane has the whole box on its outer side. Otherwise the result is the
    // negative product for the first plane that does, taken at the box's corner lying furthest
    // towards the visible side: if even that one is outside, all are.
    const struct {
        const char* name;
        sFixedBox box;
        int64_t expected;
    } cases[] = {
        {"ahead", {{U(-1), U(10), U(-1)}, {U(1), U(12), U(1)}}, 0},
        {"around the camera", {{U(-1), U(-1), U(-1)}, {U(1), U(1), U(1)}}, 0},
        {"reaching in from the right", {{U(5), U(10), U(-1)}, {U(60), U(20), U(1)}}, 0},
        // Left plane first: corner (50, 20, -1): -5323 * 50 + 4096 * 20.
        {"far right",
         {{U(50), U(10), U(-1)}, {U(60), U(20), U(1)}},
         -5323LL * U(50) + 4096LL * U(20)},
        // Right plane: corner (-50, 20, -1): 5323 * -50 + 4096 * 20.
        {"far left",
         {{U(-60), U(10), U(-1)}, {U(-50), U(20), U(1)}},
         -5323LL * U(50) + 4096LL * U(20)},
        // Left plane: corner (-1, -10, -1): 5323 * 1 + 4096 * -10.
        {"behind", {{U(-1), U(-12), U(-1)}, {U(1), U(-10), U(1)}}, 5323LL * U(1) - 4096LL * U(10)},
        // Bottom plane: corner (-1, 20, 30): 4096 * 20 - 7097 * 30.
        {"above", {{U(-1), U(10), U(30)}, {U(1), U(20), U(40)}}, 4096LL * U(20) - 7097LL * U(30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(camera.IsBoxInView(c.box), c.expected) << c.name;

        // The same box packed in 1/64 units around its minimum corner,
        // relative to the camera (at the origin).
        const sPackedBox packed = {{0, 0, 0},
                                   {static_cast<int16_t>((c.box.max.x - c.box.min.x) / 64),
                                    static_cast<int16_t>((c.box.max.y - c.box.min.y) / 64),
                                    static_cast<int16_t>((c.box.max.z - c.box.min.z) / 64)}};
        // The packed test takes the box's place relative to the camera. With the camera at the
        // origin that is the minimum corner itself, and the sizes here are whole 64ths, so both
        // tests must agree exactly.
        EXPECT_EQ(cBaseCam::IsPackedBoxInView(camera.GetSidePlanes(), packed, c.box.min),
                  c.expected)
            << c.name;
    }
}

TEST_F(BaseCamTest, BoxTestIsRelativeToTheCameraPosition) {
    cTestCam& camera = MakeCamera();
    camera.SetPose({U(100), U(200), U(5)}, 0, 0, 0);
    camera.ApplyViewMatrix();
    EXPECT_EQ(camera.IsBoxInView({{U(99), U(210), U(4)}, {U(101), U(212), U(6)}}), 0);
    // This box was ahead of a camera at the origin. Seen from (100, 200, 5) it lies behind, so the
    // camera's position must have been subtracted.
    EXPECT_LT(camera.IsBoxInView({{U(-1), U(10), U(-1)}, {U(1), U(12), U(1)}}), 0);
    // Packed boxes: negative offsets below the position.
    const sPackedBox around = {{-64, -64, -64}, {64, 64, 64}};
    // No camera position enters here: the offset is already relative, although the camera stands
    // at (100, 200, 5).
    EXPECT_EQ(cBaseCam::IsPackedBoxInView(camera.GetSidePlanes(), around, {0, U(10), 0}), 0);
    EXPECT_LT(cBaseCam::IsPackedBoxInView(camera.GetSidePlanes(), around, {0, U(-10), 0}), 0);
}

// --- screen projection ---

struct sScreenCase {
    sFixedVector eye;
    uint16_t pitch, heading;
    sFixedVector point;
};

// The screen position by the exact perspective of a 60 degree high 4:3 view,
// with the camera axes built from the angles.
bool ReferenceScreen(const sScreenCase& c, double& x, double& y) {
    const double h = c.heading * 2.0 * std::numbers::pi / 65536.0;
    // Read as signed, so that 0xF000 is 22.5 degrees down.
    const double p = static_cast<int16_t>(c.pitch) * 2.0 * std::numbers::pi / 65536.0;
    const double look[3] = {std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)};
    // There is no z part because the cases have no roll.
    const double right[3] = {std::cos(h), -std::sin(h), 0.0};
    const double up[3] = {-std::sin(h) * std::sin(p), -std::cos(h) * std::sin(p), std::cos(p)};
    const double d[3] = {(c.point.x - c.eye.x) / 4096.0, (c.point.y - c.eye.y) / 4096.0,
                         (c.point.z - c.eye.z) / 4096.0};
    auto dot = [&](const double(&a)[3]) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
    const double depth = dot(look);
    // Points level with the camera or behind it are refused before the division, leaving x and y
    // unset.
    if (depth <= 0.0) return false;
    const double cot = 1.0 / std::tan(std::numbers::pi / 6.0);
    // 0.75 is the inverse of the 4:3 aspect. Screen y grows downwards, hence the minus in the next
    // line.
    x = 512.0 + 512.0 * cot * 0.75 * dot(right) / depth;
    y = 384.0 - 384.0 * cot * dot(up) / depth;
    return true;
}

TEST_F(BaseCamTest, WorldToScreenMatchesThePerspective) {
    const sScreenCase cases[] = {
        {{0, 0, 0}, 0, 0, {0, U(10), 0}},
        {{0, 0, 0}, 0, 0, {U(2), U(10), U(1)}},
        {{0, 0, 0}, 0, 0, {U(-5), U(10), U(-4)}},
        {{U(10), U(-5), U(8)}, 0xF000, 0x2000, {U(25), U(7), U(1)}},
        {{0, 0, U(30)}, 0xC000, 0x4000, {U(3), U(-4), 0}},
        {{U(-40), U(60), U(12)}, 0xE800, 0xA000, {U(-55), U(52), U(2)}},
        {{0, 0, 0}, 0, 0, {U(20), U(10), 0}},  // off to the right
        {{0, 0, 0}, 0, 0, {0, U(10), U(-9)}},  // below the view
    };
    for (const sScreenCase& c : cases) {
        cTestCam camera;
        camera.SetPose(c.eye, c.pitch, 0, c.heading);
        double ex = 0.0;
        double ey = 0.0;
        ASSERT_TRUE(ReferenceScreen(c, ex, ey));
        // Far outside anything the cases can give, so a missing write shows even where the point
        // is off the screen: the position is still written there, for example x of about 1842 for
        // the point 20 to the right at depth 10.
        int32_t x = -99999;
        int32_t y = -99999;
        const bool onScreen = camera.WorldToScreen(c.point, x, y);
        EXPECT_NEAR(x, ex, 1.5) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(y, ey, 1.5) << c.point.x << ", " << c.point.y;
        // The edges themselves belong to the screen.
        EXPECT_EQ(onScreen, ex >= 0.0 && ex <= 1024.0 && ey >= 0.0 && ey <= 768.0);
    }
}

TEST_F(BaseCamTest, WorldToScreenKeepsWholeUnitsAndRefusesPointsBehind) {
    cTestCam camera;
    camera.SetPose({0, 0, 0}, 0, 0, 0);
    int32_t x = 0;
    int32_t y = 0;
    // By hand: the view point is (2, 1, -10) units; clip x = 5323 * 2 = 10646,
    // clip y = 7097, w = 40960 (all 4.12): x = 512 + 512 * 10646 / 40960 =
    // 645, y = 384 - 384 * 7097 / 40960 = 318 (an integer quotient first
    // would give 512 and 384).
    EXPECT_TRUE(camera.WorldToScreen({U(2), U(10), U(1)}, x, y));
    EXPECT_EQ(x, 645);
    EXPECT_EQ(y, 318);

    // Far behind, only just behind, and exactly level with the camera. In the last the depth is
    // zero, so a projection would divide by it.
    for (const sFixedVector& behind :
         {sFixedVector{0, U(-10), 0}, sFixedVector{U(3), U(-0.1), U(1)},
          sFixedVector{U(1), 0, 0}}) {
        x = 7;
        y = 9;
        EXPECT_FALSE(camera.WorldToScreen(behind, x, y));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
    }
}

TEST_F(BaseCamTest, ProjectToScreenPlacesPointersOnACircle) {
    cTestCam& camera = MakeCamera();
    // A length of 1 is 280 pixels from the middle: (1, 0) gives 512 + 280 = 792. With clamping,
    // half the given size stays free at each edge, so a 100 x 50 pointer is held to x 50..974 and
    // y 25..743 and the answer is true.
    const struct {
        sScreenPoint size, direction;
        bool clamp;
        float x, y;
        bool result;
    } cases[] = {
        {{0, 0}, {0, 0}, false, 512, 384, true},
        {{0, 0}, {1, 0}, false, 792, 384, true},
        {{0, 0}, {-1, 0}, false, 232, 384, true},
        {{0, 0}, {0, 1}, false, 512, 664, true},
        {{0, 0}, {0, -2}, false, 512, -176, false},
        {{0, 0}, {1.8f, 0}, false, 1016, 384, true},
        {{0, 0}, {1.84f, 0}, false, 1027.2f, 384, false},
        {{100, 50}, {2, 2}, true, 974, 743, true},
        {{100, 50}, {-2, -2}, true, 50, 25, true},
        {{100, 50}, {0.5f, 0}, true, 652, 384, true},
    };
    for (const auto& c : cases) {
        // The same argument carries the direction in and the screen position out, so a copy is
        // passed.
        sScreenPoint point = c.direction;
        EXPECT_EQ(camera.ProjectToScreen(c.size, point, c.clamp), c.result)
            << c.direction.x << ", " << c.direction.y;
        EXPECT_NEAR(point.x, c.x, 0.01);
        EXPECT_NEAR(point.y, c.y, 0.01);
    }
}

// --- utilities ---

TEST(BaseCamUtilityTest, ApproachValue) {
    // The step stops at the target instead of passing it. In the last row, adding 1000 to a value
    // next to the largest integer would overflow, so the distance has to be compared before the
    // step is added.
    const struct {
        int32_t value, target, step, expected;
    } cases[] = {
        {0, 10, 3, 3},
        {9, 10, 3, 10},
        {7, 10, 3, 10},
        {10, 10, 3, 10},
        {20, 10, 3, 17},
        {11, 10, 3, 10},
        {-5, -10, 100, -10},
        {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max(), 1000,
         std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cBaseCam::ApproachValue(c.value, c.target, c.step), c.expected)
            << c.value << " -> " << c.target;
    }
}

TEST(BaseCamUtilityTest, ApproachAngleTakesTheShorterArc) {
    // The direction comes from the difference taken as a signed 16-bit number: from 65500 to 100
    // it is +136, so 50 forward wraps to 14. Exactly half a turn reads as -32768, which is why it
    // goes the negative way.
    const struct {
        int32_t angle, target, step;
        uint16_t expected;
    } cases[] = {
        {0, 100, 30, 30},
        {90, 100, 30, 100},
        {100, 100, 30, 100},
        {65500, 100, 50, 14},  // forward across north
        {100, 65500, 50, 50},  // backward across north
        {0x7000, 0x9000, 0x4000, 0x9000},
        {0x1000, 0xC000, 0x1000, 0x0000},  // 0xB000 ahead is more than half a turn
        {0, 0x8000, 10, 65526},            // exactly half a turn goes the negative way
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cBaseCam::ApproachAngle(c.angle, c.target, c.step), c.expected)
            << c.angle << " -> " << c.target;
    }
}

// The 16-bit angle of atan2 in double, for expected target angles.
double AngleOf(double y, double x) { return std::atan2(y, x) * 32768.0 / std::numbers::pi; }

int32_t AngleDistance(int32_t a, double b) {
    // The remainder folds the difference to at most half a turn either way, so 65535 and 1 are 2
    // apart and not 65534.
    const double d = std::remainder(a - b, 65536.0);
    return static_cast<int32_t>(std::lround(std::abs(d)));
}

TEST_F(BaseCamTest, AnglesToTheTarget) {
    const struct {
        sFixedVector target;
    } cases[] = {
        {{0, U(10), 0}},          {{U(10), 0, 0}},       {{0, U(-10), 0}},        {{U(-10), 0, 0}},
        {{U(10), U(10), U(-10)}}, {{U(-3), U(7), U(5)}}, {{U(1), U(-2), U(-30)}},
    };
    const sFixedVector eye = {0, 0, 0};
    for (const auto& c : cases) {
        cTestCam& camera = MakeCamera();
        // The camera's own heading is an arbitrary one, to show that it does not enter the angles
        // to the target.
        camera.SetPose(eye, 0, 0, 0x1234);
        cTestEntity& target = MakeEntity(53, c.target);
        camera.SetTarget(&target);
        const double dx = c.target.x / 4096.0;
        const double dy = c.target.y / 4096.0;
        const double dz = c.target.z / 4096.0;
        // The direction (dx, dy) has heading atan2(dx, dy); pitch is the
        // elevation angle.
        EXPECT_LE(AngleDistance(camera.GetHeadingToTarget(), AngleOf(dx, dy)), 2)
            << dx << ", " << dy;
        // Pitch is measured against the distance over the ground: 10 across, 10 ahead and 10 down
        // gives atan(-10 / 14.14), about 35 degrees down.
        EXPECT_LE(AngleDistance(camera.GetPitchToTarget(), AngleOf(dz, std::hypot(dx, dy))), 2)
            << dx << ", " << dy << ", " << dz;
        delete &target;
        mCameras.clear();
    }
}

TEST_F(BaseCamTest, PitchToATargetNearlyStraightBelow) {
    cTestCam& camera = MakeCamera();
    camera.SetPose({0, 0, U(20)}, 0, 0, 0);
    // |dx| + |dy| = 300 < 410 counts as straight below: a quarter turn down.
    cTestEntity& below = MakeEntity(53, {200, -100, 0});
    camera.SetTarget(&below);
    // The small offset would otherwise tilt the angle slightly; within the limit it is ignored and
    // the pitch is the full quarter turn.
    EXPECT_LE(AngleDistance(camera.GetPitchToTarget(), 0xC000), 1);
    // 410 is a real horizontal distance, however small.
    below.SetPosition({410, 0, U(19.9)});
    // The target is now 410 to the side and 410 below, so the angle is 45 degrees down and not a
    // quarter turn.
    EXPECT_LE(AngleDistance(camera.GetPitchToTarget(), AngleOf(-0.1, 0.1)), 2);
}

TEST_F(BaseCamTest, HeadingOffsetIsSigned) {
    // The offset is the camera's heading minus the target's, folded to a signed half turn: 0x1000
    // - 0xF000 is 0x2000 across north.
    const struct {
        uint16_t cameraHeading;
        int32_t targetHeading;
        int32_t expected;
    } cases[] = {{0x1000, 0xF000, 0x2000},
                 {0xF000, 0x1000, -0x2000},
                 {0x4000, 0x4000, 0},
                 {0x0000, 0x8000, -0x8000}};
    for (const auto& c : cases) {
        cTestCam& camera = MakeCamera();
        camera.SetPose({0, 0, 0}, 0, 0, c.cameraHeading);
        cTestEntity& target = MakeEntity(53, {0, U(5), 0});
        target.SetHeading(c.targetHeading);
        camera.SetTarget(&target);
        // The cast folds the error as well, so an answer of plus or minus half a turn counts as
        // the same.
        EXPECT_LE(std::abs(static_cast<int16_t>(camera.GetHeadingOffset() - c.expected)), 2)
            << c.cameraHeading << " vs " << c.targetHeading;
        delete &target;
        // Once the target is gone, the offset is 0.
        EXPECT_EQ(camera.GetHeadingOffset(), 0);
        mCameras.clear();
    }
}

TEST(CollisionWorldTest, DefaultWorldHitsNothingAndCanBeReplaced) {
    const sFixedVector a = {0, 0, 0};
    const sFixedVector b = {U(10), 0, 0};
    // All class bits are asked for, so the miss comes from the world being empty and not from the
    // mask.
    EXPECT_FALSE(CollisionWorld().TestSegment(a, b, 0xFFFFFFFF));
    cBoxWorld world;
    world.Add({U(4), U(-1), U(-1)}, {U(5), U(1), U(1)}, 0x200, 0x02);
    SetCollisionWorld(&world);
    EXPECT_EQ(&CollisionWorld(), &world);
    // The same segment as the next line, with a class the box does not answer to.
    EXPECT_FALSE(CollisionWorld().TestSegment(a, b, 0x2000));
    ASSERT_TRUE(CollisionWorld().TestSegment(a, b, 0x200));
    // The contact is where the segment enters, the box's near face at 4.0.
    EXPECT_EQ(CollisionWorld().Hit().point.x, U(4));
    ASSERT_NE(CollisionWorld().HitBox(), nullptr);
    EXPECT_EQ(CollisionWorld().HitBox()->flags, 0x02);
    EXPECT_EQ(CollisionWorld().HitBox()->halfExtents.x, U(0.5));
    // The global keeps just a pointer, and the world is a local, so it is taken out before the
    // test ends. Null brings the default world back.
    SetCollisionWorld(nullptr);
    EXPECT_NE(&CollisionWorld(), &world);
    EXPECT_FALSE(CollisionWorld().TestSegment(a, b, 0xFFFFFFFF));
}

}  // namespace
