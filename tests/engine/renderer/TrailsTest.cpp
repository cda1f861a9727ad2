// Trails: owners taking and giving back the twelve trails, starting and
// ending, the ring of points, the rising drift, and the ribbon as the batch
// holds it while its owner moves.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Trails.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// Turns units into 4.12 fixed point, where 4096 is one unit. The cast cuts towards zero, so only
// values with an exact 4.12 form, such as 10 or 0.25, come out without loss.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr uint16_t kColour = 0x03E4;  // red 4, green 31, blue 0
constexpr int16_t kWidth = 1024;      // 0.25 units
// One unit along +x in 4.12. Start turns this direction into angle 16384, a quarter turn, so the
// ribbon's side lies across x and the expected vertices differ in x alone.
const sFixedVector kAcrossX{4096, 0, 0};

void ExpectVector(const sFixedVector& actual, const sFixedVector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// Gives each test its own trail table and the entities that own trails. The entities sit behind
// unique_ptr, so a test can kill one by resetting its slot while the indices and addresses of the
// others stay as they were.
class TrailsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        mTrails = std::make_unique<cTrails>();
    }

    // Undoes SetUp in reverse: the trails refer to their owners, so they go first, and the
    // entities go before the base takes down the world they were made in.
    void TearDown() override {
        mTrails.reset();
        mOwners.clear();
        cEntityWorldTest::TearDown();
    }

    // The reference stays good when the vector grows, since only the pointers move. The newest
    // owner is always mOwners.back(), which the drawing helper relies on to place it.
    cTestEntity& NewOwner() {
        mOwners.push_back(std::make_unique<cTestEntity>(26, 7));
        return *mOwners.back();
    }

    // An owned trail started at the origin point, taper, rise and blending off.
    int32_t StartedTrail(const sFixedVector& at, uint8_t limit = 12) {
        // Takes the first empty trail, so the first call in a test gets 0, the next 1. The origin
        // is not a ring point: the ring stays empty until AddPoint is called.
        const int32_t index = mTrails->Allocate(NewOwner());
        mTrails->Start(index, at, kAcrossX, kColour, kWidth, false, false, limit, false);
        return index;
    }

    std::unique_ptr<cTrails> mTrails;
    std::vector<std::unique_ptr<cTestEntity>> mOwners;
};

TEST_F(TrailsTest, OwnersTakeTheFirstEmptyTrailUntilAllTwelveAreOwned) {
    // Owner i gets trail i, which lets the later lines use the same number for both. The line
    // after it makes a thirteenth owner, mOwners[12], that gets nothing.
    for (int32_t i = 0; i < cTrails::kTrailCount; ++i) ASSERT_EQ(mTrails->Allocate(NewOwner()), i);
    EXPECT_EQ(mTrails->Allocate(NewOwner()), -1);
    EXPECT_EQ(mTrails->Owner(3).Target(), mOwners[3].get());

    mTrails->Free(4);
    EXPECT_EQ(mTrails->Owner(4).Target(), nullptr);
    // The owner turned away above now gets the only gap, so a freed entry in the middle is found
    // again.
    EXPECT_EQ(mTrails->Allocate(*mOwners[12]), 4);

    // A trail whose owner died stays taken until it is freed.
    mOwners[7].reset();
    EXPECT_EQ(mTrails->Allocate(NewOwner()), -1);
    // Clears all twelve entries, the one with the dead owner included, so the search starts at 0
    // again.
    mTrails->ResetAll();
    EXPECT_EQ(mTrails->Allocate(NewOwner()), 0);
}

TEST_F(TrailsTest, StartStoresTheShiftedOriginTheSideAngleAndTheSettings) {
    const int32_t index = mTrails->Allocate(NewOwner());
    sTrail& trail = mTrails->Trail(index);
    // Set by hand so that the last check of the block proves that Start clears it. A trail that is
    // reused after End must take points again.
    trail.ended = 1;
    mTrails->Start(index, {U(10), -U(3), 77}, {0, 4096, 0}, 0x7C00, 1228, true, true, 6, true);
    // The origin is stored in 1/8 scale by an arithmetic shift: 10 units become 5120, -3 units
    // become -1536, and 77 becomes 9 with the remainder lost.
    ExpectVector(trail.origin, {U(10) >> 3, -U(3) >> 3, 77 >> 3});
    EXPECT_EQ(trail.halfWidth, 1228);
    EXPECT_EQ(trail.colour, 0x7C00);
    EXPECT_EQ(trail.taper, 1);
    EXPECT_EQ(trail.rise, 1);
    EXPECT_EQ(trail.pointLimit, 6);
    EXPECT_EQ(trail.additive, 1);
    EXPECT_EQ(trail.tail, 0);
    EXPECT_EQ(trail.head, 0);
    EXPECT_EQ(trail.ended, 0);

    // angle = -atan2(-direction x, direction y).
    const struct {
        sFixedVector direction;
        int16_t angle;
    } cases[] = {{{0, 4096, 0}, 0}, {{4096, 0, 0}, 16384}, {{-4096, 0, 0}, -16384}, {{4096, 4096, 0}, 8192}};
    // A full turn is 65536, so 16384 is 90 degrees. For (4096, 4096) the formula gives -atan2(-1,
    // 1), which is 45 degrees or 8192. The same trail is started again each time without being
    // freed in between.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
        mTrails->Start(index, {U(1), U(1), 0}, c.direction, 0, 0, false, false, 12, false);
        EXPECT_EQ(trail.angle, c.angle);
    }
}

TEST_F(TrailsTest, IndicesOutsideTheTableAreIgnoredByEveryOperation) {
    const int32_t index = StartedTrail({U(8), U(8), 0});
    mTrails->AddPoint(index, {U(9), U(8), 0});
    const sTrail before = mTrails->Trail(index);
    // -1 is what Allocate returns when the table is full, so callers may pass it on unchecked. 12
    // is the first index past the end, and the two extremes would catch a range check that
    // overflows.
    for (int32_t bad : {-1, 12, 255, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        mTrails->Start(bad, {U(1), U(1), 0}, kAcrossX, 1, 1, true, true, 1, true);
        mTrails->AddPoint(bad, {U(2), U(2), 0});
        mTrails->End(bad);
        mTrails->Free(bad);
    }
    const sTrail& after = mTrails->Trail(index);
    ExpectVector(after.origin, before.origin);
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.ended, 0);
    EXPECT_EQ(mTrails->Owner(index).Target(), mOwners[0].get());
    // The neighbours of the used trail must still be empty, which shows that no bad index was
    // wrapped or clamped onto a real entry.
    for (int32_t i = 1; i < cTrails::kTrailCount; ++i) EXPECT_EQ(mTrails->Trail(i).head, 0) << i;
}

TEST_F(TrailsTest, PointsFillTheRingAndTheThirteenthOverwritesTheOldest) {
    const sFixedVector start{U(16), U(32), U(2)};
    const int32_t index = StartedTrail(start);
    sTrail& trail = mTrails->Trail(index);
    // The z step of 8 becomes 1 after the shift by 3, so a stored z of -k names the point that an
    // entry holds.
    auto pointAt = [&](int32_t k) { return sFixedVector{start.x + U(k), start.y, start.z - 8 * k}; };

    // A point is written at the head and the head then moves on, so point k lands in entry k - 1
    // and the head is the next entry to write. Eleven points fill entries 0 to 10 and leave the
    // head at 11.
    for (int32_t k = 1; k <= 11; ++k) mTrails->AddPoint(index, pointAt(k));
    EXPECT_EQ(trail.head, 11);
    EXPECT_EQ(trail.tail, 0);
    // Relative to the origin, in 1/8 scale.
    ExpectVector(trail.points[4], {U(5) >> 3, 0, -5});

    // Point 12 goes into entry 11 and the head wraps to 0, where it meets the tail. The tail is
    // pushed to 1 to keep head and tail apart, since equal ends mean an empty ring. At most eleven
    // points therefore count at a time.
    mTrails->AddPoint(index, pointAt(12));
    EXPECT_EQ(trail.head, 0);
    EXPECT_EQ(trail.tail, 1);
    mTrails->AddPoint(index, pointAt(13));
    EXPECT_EQ(trail.head, 1);
    EXPECT_EQ(trail.tail, 2);
    // Point 13 has replaced point 1 in entry 0, while entry 1 still holds point 2 although the
    // tail has already passed it.
    ExpectVector(trail.points[0], {U(13) >> 3, 0, -13});
    ExpectVector(trail.points[1], {U(2) >> 3, 0, -2});

    // A tail out of the ring comes back to its start.
    trail.tail = 12;
    mTrails->AddPoint(index, pointAt(14));
    EXPECT_EQ(trail.tail, 0);
    EXPECT_EQ(trail.head, 2);
}

TEST_F(TrailsTest, EndedAndNeverStartedTrailsTakeNoPoints) {
    // Allocate alone sets an owner but no origin, so this trail is owned yet not started, and
    // AddPoint has to leave it empty.
    const int32_t fresh = mTrails->Allocate(NewOwner());
    mTrails->AddPoint(fresh, {U(5), U(5), 0});
    EXPECT_EQ(mTrails->Trail(fresh).head, 0);

    const int32_t index = StartedTrail({U(8), U(8), 0});
    mTrails->AddPoint(index, {U(9), U(8), 0});
    mTrails->End(index);
    mTrails->AddPoint(index, {U(10), U(8), 0});
    // The head counts the one point added before End. The later call neither wrote an entry nor
    // moved the head.
    EXPECT_EQ(mTrails->Trail(index).head, 1);
    EXPECT_EQ(mTrails->Trail(index).ended, 1);

    // Freeing clears the origin and the ring ends, so the trail counts as never started.
    mTrails->Start(index, {U(8), U(8), 0}, kAcrossX, kColour, kWidth, false, false, 12, false);
    mTrails->Free(index);
    ExpectVector(mTrails->Trail(index).origin, {0, 0, 0});
    mTrails->AddPoint(index, {U(9), U(8), 0});
    EXPECT_EQ(mTrails->Trail(index).head, 0);
}

TEST_F(TrailsTest, RiseLiftsHighPointsFromTheHeadDownToTheEntryAfterTheTail) {
    const int32_t index = StartedTrail({U(8), U(8), 0});
    sTrail& trail = mTrails->Trail(index);
    trail.rise = 1;
    // These calls only bring the head to 5. The values they store do not matter, as each case
    // below overwrites the whole array.
    for (int32_t k = 0; k < 5; ++k) mTrails->AddPoint(index, {U(8), U(8), 0});
    trail.tail = 1;  // entries 2..4 and the head entry 5 are walked

    const struct {
        sFixedVector point, after;
    } cases[] = {
        {{640, -640, 203}, {640, -640, 203}},                  // not high enough
        {{640, -640, 204}, {650, -650, 204 + 3 - 204}},        // sinks
        {{64, 128, 20000}, {65, 130, 20000 + 312 - 204}},      // rises
        {{0, 0, 13056}, {0, 0, 13056}},                        // balanced
    };
    // One update adds a sixty-fourth of each coordinate and takes 204 from z, but only where z is
    // at least 204. For z 20000 that is 20000 + 312 - 204 = 20108. At 13056 the gain is exactly
    // 204, so the height holds; lower points sink until they fall under 204 and then stay put.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.z);
        for (auto& p : trail.points) p = c.point;
        mTrails->UpdateAll();
        for (int32_t e : {2, 4, 5}) {
            SCOPED_TRACE(e);
            ExpectVector(trail.points[static_cast<size_t>(e)], c.after);
        }
        // Entry 0 lies before the tail, 1 is the tail itself and 6 lies past the head, so the walk
        // must pass over all three.
        for (int32_t e : {0, 1, 6}) ExpectVector(trail.points[static_cast<size_t>(e)], c.point);
    }

    const sFixedVector high{64, 64, 20000};
    // Puts every entry back at a height that a working rise would lift to 20108 in one update, so
    // a stray update shows up as a changed z.
    const auto unchangedBy = [&](const char* what) {
        SCOPED_TRACE(what);
        for (auto& p : trail.points) p = high;
        mTrails->UpdateAll();
        ExpectVector(trail.points[3], high);
    };
    trail.rise = 0;
    unchangedBy("rise off");
    trail.rise = 1;
    trail.tail = 3;  // tail + 2 is the head: two points
    unchangedBy("two points");
    trail.tail = 1;
    // The trail is still taken and still has its points, but without a live owner UpdateAll leaves
    // it alone.
    mOwners[0].reset();
    unchangedBy("owner dead");
}

// A headless surface with the GL interface on it, and the effect sheet
// whose trail frame (21) is {16, 32, 8, 24}.
class TrailsDrawTest : public TrailsTest {
protected:
    static constexpr uint16_t kSheetTexture = 40;
    static constexpr int32_t kFrame = 21;

    void SetUp() override {
        TrailsTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked up here before anything is built on top of it.
        if (HasFatalFailure()) return;
        std::string error;
        mSurface = cHeadlessGlSurface::Create(16, 16, error);
        ASSERT_NE(mSurface, nullptr) << error;
        SetViewSize(16, 16);
        GetGlInterface().Init();
        GetGlInterface().SetArrayEnabled(kGlArrayPosition, true);
        GetGlInterface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The list must reach index 21, so it has 22 entries. The others are 1 by 1 frames that
        // would give quite different texture coordinates if the wrong one were picked.
        std::vector<sEffectSpriteFrame> frames(kFrame + 1, sEffectSpriteFrame{0, 0, 1, 1});
        frames[kFrame] = {16, 32, 8, 24};
        SetEffectSpriteSheet(false, kSheetTexture, frames);
    }

    void TearDown() override {
        // The surface is null when SetUp stopped early. Otherwise the batch is flushed and the
        // programs are deleted while the GL context still exists, and only then does the surface
        // go.
        if (mSurface != nullptr) {
            GetGlInterface().Flush();
            DestroyShaderPrograms();
            mSurface.reset();
            ClearView();
        }
        SetEffectSpriteSheet(false, 0, {});
        TrailsTest::TearDown();
    }

    // One format-10 vertex read by offset: x, y, z, w at 0..15, u, v at 16,
    // 18, r, g, b, a at 20..23.
    struct sVertex {
        int32_t x, y, z, w;
        int16_t u, v;
        uint8_t r, g, b, a;
    };

    // Returns decoded copies, so a test can keep one draw's vertices, flush, and compare them with
    // the next draw. Fewer than 24 bytes left at the end are not read as a vertex.
    static std::vector<sVertex> Batch() {
        const std::span<const uint8_t> bytes = GetGlInterface().GetBatchBytes();
        std::vector<sVertex> out;
        for (size_t at = 0; at + 24 <= bytes.size(); at += 24) {
            const uint8_t* p = bytes.data() + at;
            // Puts the little-endian bytes together. The top byte is made unsigned before the
            // shift by 24, because a set high bit would not fit a signed int.
            auto read32 = [p](int i) {
                return static_cast<int32_t>(p[i] | p[i + 1] << 8 | p[i + 2] << 16 |
                                            static_cast<uint32_t>(p[i + 3]) << 24);
            };
            auto read16 = [p](int i) { return static_cast<int16_t>(p[i] | p[i + 1] << 8); };
            out.push_back({read32(0), read32(4), read32(8), read32(12), read16(16), read16(18), p[20], p[21],
                           p[22], p[23]});
        }
        return out;
    }

    // A trail along +y with its side across x, points at whole units so
    // that every 1/8 shift is exact: point k at (10, 20 + k, 2 + k / 2).
    static sFixedVector PointAt(int32_t k) { return {U(10), U(20 + k), U(2) + U(k) / 2}; }

    // Adds points 1 to count, with point 0 serving as the origin only, and leaves the owner on the
    // newest point. Up to eleven points fit before the ring starts to drop the oldest.
    int32_t TrailWithPoints(int32_t count, uint8_t limit = 12) {
        const int32_t index = StartedTrail(PointAt(0), limit);
        for (int32_t k = 1; k <= count; ++k) mTrails->AddPoint(index, PointAt(k));
        mOwners.back()->SetPosition(PointAt(count));
        return index;
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(TrailsDrawTest, OneOrTwoPointsDrawNothingAndThreeDrawTheTwoAfterTheTail) {
    for (int32_t count : {1, 2}) {
        SCOPED_TRACE(count);
        // Frees the trail of the previous round, so that each draw sees one trail only and its
        // index is 0 again.
        mTrails->ResetAll();
        TrailWithPoints(count);
        mTrails->DrawAll();
        EXPECT_EQ(GetGlInterface().GetBatchCount(), 0);
    }
    mTrails->ResetAll();
    TrailWithPoints(3);
    mTrails->DrawAll();
    EXPECT_EQ(GetGlInterface().GetBatchFormat(), 10);
    EXPECT_EQ(GetGlInterface().GetBatchTexture(), kSheetTexture);
    EXPECT_EQ(GetGlInterface().GetBatchMode(), GL_TRIANGLE_STRIP);
    const std::vector<sVertex> v = Batch();
    ASSERT_EQ(v.size(), 4u);
    // Newest first; the tail entry (point 1) is never drawn.
    EXPECT_EQ(v[0].y, PointAt(3).y * 16);
    // Vertices come in pairs, so index 2 starts the second row. The factor 16 takes 4.12 to the
    // 16.16 of the batch.
    EXPECT_EQ(v[2].y, PointAt(2).y * 16);
}

TEST_F(TrailsDrawTest, TheRibbonRunsThroughThePointsAcrossTheSideAndDownTheFrame) {
    const int32_t index = TrailWithPoints(5);
    mTrails->DrawAll();
    const std::vector<sVertex> v = Batch();
    ASSERT_EQ(v.size(), 8u);  // points 5, 4, 3, 2

    // Side (sin 16384, cos 16384) x 0.25 = (0.25, 0); frame u 128 and 192,
    // v step 24 x 8 / 12 = 16 from 32 x 8 + 16.
    for (int32_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const sFixedVector p = PointAt(5 - row);
        const sVertex& plus = v[2 * row];
        const sVertex& minus = v[2 * row + 1];
        EXPECT_EQ(plus.x, (p.x + kWidth) * 16);
        EXPECT_EQ(minus.x, (p.x - kWidth) * 16);
        EXPECT_EQ(plus.y, p.y * 16);
        EXPECT_EQ(minus.y, p.y * 16);
        EXPECT_EQ(plus.z, p.z * 16);
        EXPECT_EQ(minus.z, p.z * 16);
        EXPECT_EQ(plus.w, 65536);
        EXPECT_EQ(plus.u, 128);
        EXPECT_EQ(minus.u, 192);
        // Each row moves 16 down the frame, giving 272, 288, 304 and 320. The step is a twelfth of
        // the frame's height, whatever the number of points.
        EXPECT_EQ(plus.v, 272 + 16 * row);
        EXPECT_EQ(minus.v, plus.v);
        // Five-bit channels are multiplied by 8: red 4 becomes 32 and green 31 becomes 248, so
        // full green does not reach 255.
        EXPECT_EQ(plus.r, 32);
        EXPECT_EQ(plus.g, 248);
        EXPECT_EQ(plus.b, 0);
        EXPECT_EQ(plus.a, 255);
        EXPECT_EQ(minus.g, 248);
        EXPECT_EQ(minus.a, 255);
    }
    // Drawing moves the origin to the owner's position, here point 5, in 1/8 scale. The stored
    // points have to be shifted by the same step or the ribbon would jump.
    ExpectVector(mTrails->Trail(index).origin,
                 {PointAt(5).x >> 3, PointAt(5).y >> 3, PointAt(5).z >> 3});
}

TEST_F(TrailsDrawTest, TaperHalvesTheWidthPerPointAndTheLimitCutsTheTail) {
    const int32_t index = TrailWithPoints(6, 3);
    // Set after the points are in, which works because the width is worked out from the flag at
    // each draw and not stored with the points.
    mTrails->Trail(index).taper = 1;
    mTrails->DrawAll();
    const std::vector<sVertex> v = Batch();
    ASSERT_EQ(v.size(), 6u);
    // Of the five points after the tail, the limit of 3 keeps the newest: 6, 5 and 4. Their half
    // widths are 1024, 512 and 256.
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const sFixedVector p = PointAt(6 - row);
        EXPECT_EQ(v[2 * row].x, (p.x + (kWidth >> row)) * 16);
        EXPECT_EQ(v[2 * row + 1].x, (p.x - (kWidth >> row)) * 16);
    }
}

TEST_F(TrailsDrawTest, TheTrailKeepsItsWorldPlaceAsTheOwnerMovesAway) {
    TrailWithPoints(4);
    mTrails->DrawAll();
    const std::vector<sVertex> before = Batch();
    ASSERT_EQ(before.size(), 6u);
    // Empties the batch so that the next Batch() holds only the vertices of the second draw.
    GetGlInterface().Flush();

    // The owner goes from (10, 24, 4) to (13, 31, 7). Whole units divide by 8 without a remainder,
    // so the moved points can be compared exactly.
    mOwners.back()->SetPosition({U(13), U(31), U(7)});
    mTrails->DrawAll();
    const std::vector<sVertex> after = Batch();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
        EXPECT_EQ(after[i].z, before[i].z);
    }
    // Points added now are relative to the moved origin and join the same ribbon.
    GetGlInterface().Flush();
    mTrails->AddPoint(0, {U(13), U(31), U(7)});
    mTrails->DrawAll();
    const std::vector<sVertex> extended = Batch();
    ASSERT_EQ(extended.size(), 8u);
    EXPECT_EQ(extended[0].y, U(31) * 16);
    // The new point forms the first row, and the point that was newest before follows as the
    // second, at an unchanged place.
    EXPECT_EQ(extended[2].y, before[0].y);
}

TEST_F(TrailsDrawTest, AnOwnerNearTheWorldOriginIsTakenAsTheOriginUnshifted) {
    // Within 0.1 units (409.6 in 4.12) the position itself becomes the origin.
    const struct {
        sFixedVector owner, origin;
    } cases[] = {
        {{100, -200, 50}, {100, -200, 50}},
        {{409, 0, 0}, {409, 0, 0}},
        {{410, 0, 0}, {51, 0, 0}},
        {{0, -289, 289}, {0, -289, 289}},
        {{0, -290, 290}, {0, -290 >> 3, 290 >> 3}},
    };
    // The test is on the length of the whole vector: (0, -289, 289) is about 408.7 long and is
    // kept as it is, (0, -290, 290) is about 410.1 and is shifted. The shift rounds down, so -290
    // becomes -37 but 290 becomes 36.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner.x << ", " << c.owner.y << ", " << c.owner.z);
        mTrails->ResetAll();
        const int32_t index = TrailWithPoints(3);
        mOwners.back()->SetPosition(c.owner);
        mTrails->DrawAll();
        ExpectVector(mTrails->Trail(index).origin, c.origin);
        GetGlInterface().Flush();
    }
}

TEST_F(TrailsDrawTest, OnlyTrailsWithALiveOwnerAreDrawn) {
    TrailWithPoints(4);
    const int32_t second = TrailWithPoints(4);
    // Started and filled but never owned.
    mTrails->Start(5, PointAt(0), kAcrossX, kColour, kWidth, false, false, 12, false);
    for (int32_t k = 1; k <= 4; ++k) mTrails->AddPoint(5, PointAt(k));
    mOwners[0].reset();
    mTrails->DrawAll();
    // Only the second trail counts: its points 4, 3 and 2 make three rows of two vertices. Trail 5
    // took its points without an owner, yet is not drawn.
    EXPECT_EQ(GetGlInterface().GetBatchCount(), 6);
    // The dead owner's trail keeps its points.
    EXPECT_EQ(mTrails->Trail(0).head, 4);
    EXPECT_EQ(second, 1);
}

// Notes blend-function changes and draws in the order GL sees them.
class cBlendLog {
public:
    // The real table is saved before the scope puts the logging one in its place. Members are
    // initialised in the order they are declared, so mNext and mTable must stay above mScope.
    cBlendLog() : mNext(Gl()), mTable(MakeTable()), mScope(mTable) { sActive = this; }
    ~cBlendLog() { sActive = nullptr; }
    cBlendLog(const cBlendLog&) = delete;
    cBlendLog& operator=(const cBlendLog&) = delete;

    std::vector<std::string> lines;

private:
    sGlDispatch MakeTable() {
        sGlDispatch table = Gl();
        // A lambda without captures can become a plain GL function pointer, so it reaches the log
        // through sActive; only one log can be active at a time. A source factor other than
        // GL_SRC_ALPHA adds a mark that makes the comparison fail. The call is then passed on, so
        // drawing still happens.
        table.glBlendFunc = [](GLenum src, GLenum dst) {
            sActive->lines.push_back(std::string("blend ") + (dst == GL_ONE ? "additive" : "alpha") +
                                     (src == GL_SRC_ALPHA ? "" : " ?"));
            sActive->mNext.glBlendFunc(src, dst);
        };
        table.glDrawArrays = [](GLenum mode, GLint first, GLsizei count) {
            sActive->lines.push_back("draw " + std::to_string(count));
            sActive->mNext.glDrawArrays(mode, first, count);
        };
        return table;
    }

    static inline cBlendLog* sActive = nullptr;
    sGlDispatch mNext;
    sGlDispatch mTable;
    cGlDispatchScope mScope;
};

TEST_F(TrailsDrawTest, AnAdditiveTrailIsDrawnWithAdditiveBlendingAndThenAlphaAgain) {
    TrailWithPoints(3);
    const int32_t additive = TrailWithPoints(4);
    mTrails->Trail(additive).additive = 1;
    cBlendLog log;
    mTrails->DrawAll();
    GetGlInterface().Flush();
    // SetUp has already chosen alpha blending, so no blend line comes before the first draw. The
    // first trail's 4 vertices must leave before the blend function changes, or they would be
    // drawn additively too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"draw 4", "blend additive", "draw 6", "blend alpha"}));
}

}  // namespace
