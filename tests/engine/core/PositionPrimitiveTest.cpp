/*
 * Checks how position primitives join and leave one global list, answer containment and clamping
 * queries around a fixed point, an entity or a road link, and get updated, drawn or culled by the
 * render pass. The list, its pop-in stagger and the pools are shared global state, so a fixture
 * creates the pools and resets the list before its test makes a primitive, and teardown checks
 * that nothing stays behind. Ownership differs by fixture: the list tests keep primitives in a
 * vector, the point tests in local pointers, and the render tests leave them on the list so that a
 * point may delete itself mid-pass.
 */
#include "engine/core/PositionPrimitive.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PosPrimitive.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

// Converts to fixed point with 4096 to the unit, rounding to the nearest step: U(0.25) is exactly
// 1024, while 2.1 gives 8601.6 and becomes 8602.
constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

// A radar that shows every blip where it is asked to, with one frame for
// every icon: the blips on the real radar are the map's tests.
class cPlacingRadar : public iBlipRadar {
public:
    // Icons 0 to 128 share the one frame, and anything else gets null. Icon 255, the overlay a new
    // primitive starts with, therefore has no frame.
    const sSpriteFrame* GetIconFrame(int32_t icon) const override {
        return icon >= 0 && icon <= kLastIcon ? &mFrame : nullptr;
    }
    // Ignores the position and both flags, so a blip's visibility in these tests never depends on
    // where its point lies.
    uint32_t PlaceIcon(cSprite* sprite, const sFixedVector&, bool, bool) override {
        sprite->visible = 1;
        return kPlaced;
    }

private:
    static constexpr int32_t kLastIcon = 128;
    sSpriteFrame mFrame{};
};
// Fresh "Areas", sprite and proxy pools and an empty position list.
class PositionListTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreatePositionPool();
        CreateSpritePool();
        ResetPositionList();
    }

    void TearDown() override {
        // The primitives go first, while their pool still exists; only then can the empty list and
        // the full free count hold.
        mOwned.clear();
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        cSystemPoolsTest::TearDown();
    }

    // The caller gets a reference while mOwned keeps ownership, so it stays good until Destroy or
    // TearDown.
    sPosPrimitive& Make(const sFixedVector& at = {U(1.0), U(2.0), U(3.0)}) {
        auto* primitive = new sPosPrimitive;
        primitive->target.SetPosition(at);
        mOwned.emplace_back(primitive);
        return *primitive;
    }

    // Matches by address and deletes through the owning pointer. The reference passed in dangles
    // afterwards; only its address may still be compared.
    void Destroy(iPosition& primitive) {
        std::erase_if(mOwned, [&](const std::unique_ptr<iPosition>& p) { return p.get() == &primitive; });
    }

    std::vector<std::unique_ptr<iPosition>> mOwned;
};

// --- the list ---

TEST_F(PositionListTest, PrimitivesJoinTheListInOrderWithStaggeredPopIn) {
    sPosPrimitive& a = Make();
    sPosPrimitive& b = Make();
    sPosPrimitive& c = Make();
    EXPECT_EQ(PositionList().head, &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &c);
    EXPECT_EQ(c.Next(), nullptr);

    EXPECT_EQ(a.RefCount(), 0);
    EXPECT_FALSE(a.ShowsPointer());
    EXPECT_FALSE(a.IsBlipShown());
    EXPECT_FALSE(a.Shows3D());
    EXPECT_EQ(a.BlipRetryCountdown(), 0);
    EXPECT_EQ(a.MainIcon(), 106);
    EXPECT_EQ(a.OverlayIcon(), 255);
    EXPECT_EQ(a.MainColour(), 0);
    EXPECT_EQ(a.OverlayColour(), 0);
    EXPECT_EQ(a.BlipFlags(), 0);
    EXPECT_EQ(a.SpriteLayer(), 6);
    EXPECT_FALSE(a.Retints());
    EXPECT_EQ(a.Scale(), 4096);
    EXPECT_EQ(a.RadarSprite(), nullptr);
    EXPECT_EQ(a.radius, 1024);
    // GetNext is a separate link that the user sets, not the list order: a has b after it in the
    // list, yet its own next position is empty.
    EXPECT_EQ(a.GetNext(), nullptr);

    const iPosition* burst[] = {&a, &b, &c};
    const int16_t phases[] = {-8192, -8602, -9012};
    // Each new primitive starts 410 further back than the one before: -8192, then -8602, then
    // -9012. Three of them leave the shared stagger at 3 * 410 = 1230.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(burst[i]->RadarPopInPhase(), phases[i]) << i;
        EXPECT_EQ(burst[i]->PointerPopInPhase(), phases[i]) << i;
    }
    EXPECT_EQ(PositionList().popInStagger, 1230);

    // Leaving the list; weak references read empty.
    cWeakRef ref;
    ref.Assign(&b);
    Destroy(b);
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(a.Next(), &c);
    Destroy(a);
    EXPECT_EQ(PositionList().head, &c);

    // Destroying two primitives did not lower the stagger, as the first decay still starts from
    // 1230. Each step takes off 410, and at zero it stays there instead of going negative.
    for (int16_t expected : {820, 410, 0, 0}) {
        DecayPopInStagger();
        EXPECT_EQ(PositionList().popInStagger, expected);
    }
}

TEST_F(PositionListTest, StaggerStopsAt12288) {
    // At 410 apiece, 30 primitives would reach 12300, just over the limit, so with 32 the last one
    // is sure to start from the capped value.
    for (int i = 0; i < 32; ++i) Make();
    EXPECT_EQ(PositionList().popInStagger, 12288);
    const iPosition* last = PositionList().head;
    while (last->Next() != nullptr) last = last->Next();
    EXPECT_EQ(last->RadarPopInPhase(), -8192 - 12288);
}
// --- point primitives ---

class PointTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        CreateSpritePool();
        ResetPositionList();
    }

    // The tests' local pointers are gone by now, so a list head or a sprite still in use here
    // means a point did not clean up after itself.
    void TearDown() override {
        StaticAINodes().Clear();
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        cEntityWorldTest::TearDown();
    }

    // Places the points' blips.
    cPlacingRadar mRadar;
};

TEST_F(PointTest, AFixedPointIsASphereOfItsRadius) {
    auto point = std::make_unique<sPosPrimitive>();
    point->target.SetPosition({U(1.0), U(2.0), U(3.0)});
    sFixedVector at;
    point->GetPosition(at);
    EXPECT_EQ(at.x, U(1.0));
    EXPECT_EQ(at.z, U(3.0));
    int32_t radius = 0;
    point->GetRadius(radius);
    EXPECT_EQ(radius, U(0.25));
    int32_t x = 0;
    int32_t y = 0;
    point->GetHalfSizes(x, y);
    EXPECT_EQ(x, U(0.25));
    EXPECT_EQ(y, U(0.25));

    const struct {
        double dz;
        int32_t scale;
        bool inside;
    } cases[] = {
        {0.25, U(1.0), true}, {0.26, U(1.0), false}, {-0.26, U(1.0), false},
        {0.35, U(2.0), true}, {0.36, U(2.0), false},  // the squared radius doubles
    };
    // The edge counts as inside: 0.25 squared equals the squared radius, 0.0625. Scale 2 makes
    // that 0.125, which lets in 0.35 (0.1225) but not 0.36 (0.1296); a doubled radius would have
    // let in both.
    for (const auto& c : cases) {
        EXPECT_EQ(point->ContainsPoint({U(1.0), U(2.0), U(3.0 + c.dz)}, c.scale), c.inside) << c.dz;
    }

    sFixedVector far = {U(1.0), U(12.0), U(3.0)};
    // Pulled back along y to the sphere's surface, 2 + 0.25; the tolerance of two steps allows for
    // fixed-point rounding. A point already inside is reported as not clamped and keeps its value.
    EXPECT_TRUE(point->ClampPoint(far));
    EXPECT_NEAR(far.y, U(2.25), 2);
    EXPECT_EQ(far.x, U(1.0));
    sFixedVector near = {U(1.0), U(2.1), U(3.0)};
    EXPECT_FALSE(point->ClampPoint(near));
    EXPECT_EQ(near.y, U(2.1));
}

TEST_F(PointTest, APointFollowsItsEntityAndLetsGoWhenItDies) {
    auto* ped = new cTestEntity();
    ped->SetPosition({U(5.0), 0, 0});
    auto point = std::make_unique<sPosPrimitive>();
    point->target.SetEntityOffset(ped, 0, 0, U(1.0));
    sFixedVector at;
    point->GetPosition(at);
    EXPECT_EQ(at.x, U(5.0));
    EXPECT_EQ(at.z, U(1.0));
    // The point sits one unit above the entity, beyond the default radius of 0.25. With a radius
    // of 1 the entity is exactly on the edge, which counts as inside.
    EXPECT_FALSE(point->IsEntityInside(*ped));
    EXPECT_TRUE(point->IsEntityOutside(*ped));
    point->radius = U(1.0);
    EXPECT_TRUE(point->IsEntityInside(*ped));
    EXPECT_FALSE(point->IsEntityOutside(*ped));

    point->ShowBlip(6);
    point->SetShow3D(true);
    point->SetShowPointer(true);
    UpdatePositionBlips(mRadar, true);
    // Asserted so that the null sprite after the entity's death proves a release, not a blip that
    // never had one.
    ASSERT_NE(point->RadarSprite(), nullptr);
    point->Update();
    EXPECT_TRUE(point->IsBlipShown()) << "the target lives";

    auto* other = new cTestEntity();
    ped->Delete(true);
    EXPECT_FALSE(point->target.IsValid());
    point->GetPosition(at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.z, 0);
    // A dead target reads as position zero, so asking at zero shows that the point holds nothing
    // at all, rather than having become a sphere at the origin.
    EXPECT_FALSE(point->ContainsPoint({0, 0, 0}, U(1.0)));
    EXPECT_FALSE(point->IsEntityInside(*other));
    EXPECT_TRUE(point->IsEntityOutside(*other));
    sFixedVector far = {U(50.0), 0, 0};
    EXPECT_FALSE(point->ClampPoint(far));
    EXPECT_EQ(far.x, U(50.0));

    // The blip, 3D marker and pointer are checked after this update, the step by which a point
    // with a dead target has dropped them.
    point->Update();
    EXPECT_FALSE(point->IsBlipShown());
    EXPECT_EQ(point->RadarSprite(), nullptr);
    EXPECT_FALSE(point->Shows3D());
    EXPECT_FALSE(point->ShowsPointer());
}

TEST_F(PointTest, ARoadPointLiesOnItsLinkWhileTheNodesAreResident) {
    // Node 1 at (10, -4, 2): coarse x and y in eighths, z in halves.
    const ai_file_bytes::sNode nodes[] = {{.links = {1}}, {.x = 80, .y = -32, .z = 4, .links = {0}}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    auto point = std::make_unique<sPosPrimitive>();
    int32_t fraction = U(0.25);
    point->target.SetOnLink(MakeNodeRef(kNodeSourceStatic, 0), MakeNodeRef(kNodeSourceStatic, 1), fraction);
    ASSERT_TRUE(point->target.IsValid());
    sFixedVector at;
    point->GetPosition(at);
    // A quarter of the way from node 0 at the origin to node 1 at (10, -4, 2) gives (2.5, -1,
    // 0.5).
    EXPECT_EQ(at.x, U(2.5));
    EXPECT_EQ(at.y, U(-1.0));
    EXPECT_EQ(at.z, U(0.5));
    StaticAINodes().Clear();
    EXPECT_FALSE(point->target.IsValid());
}

TEST_F(PointTest, NextPositionIsAWeakLink) {
    auto first = std::make_unique<sPosPrimitive>();
    auto second = std::make_unique<sPosPrimitive>();
    first->SetNext(second.get());
    EXPECT_EQ(first->GetNext(), second.get());
    first->ClearNext();
    EXPECT_EQ(first->GetNext(), nullptr);
    first->SetNext(second.get());
    second.reset();
    EXPECT_EQ(first->GetNext(), nullptr);
}

// --- the render pass ---

class cLoggingPoint : public sPosPrimitive {
public:
    cLoggingPoint(std::vector<std::string>& log, std::string name, const sFixedVector& at)
        : mLog(log), mName(std::move(name)) {
        target.SetPosition(at);
    }
    void Update() override {
        mLog.push_back(mName + " update");
        // Must stay the last step, after the log entry, since no member may be touched once the
        // object is gone. It also requires points made with new, as Add does.
        if (deleteOnUpdate) delete this;
    }
    void Render() override { mLog.push_back(mName + " render"); }
    void OnCulled() override { mLog.push_back(mName + " culled"); }

    bool deleteOnUpdate = false;

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

class RenderPassTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CreatePositionPool();
        CreateSpritePool();
        CreateCameraPool();
        ResetPositionList();
        PlayerTable().SetCurrentIndex(0);
    }

    // Whatever is still on the list is deleted here. The loop rereads the head each time and ends
    // only because a deleted primitive takes itself off the list.
    void TearDown() override {
        DestroyPlayers();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        GlSurfaceTest::TearDown();
    }

    cLoggingPoint& Add(const std::string& name, const sFixedVector& at, bool show3D) {
        auto* point = new cLoggingPoint(mLog, name, at);
        point->SetShow3D(show3D);
        return *point;
    }

    std::vector<std::string> mLog;
};

TEST_F(RenderPassTest, DrawsWhatTheCurrentCameraSeesAndSurvivesDeletion) {
    Add("ahead", {0, U(10.0), 0}, true);
    Add("behind", {0, U(-10.0), 0}, true);
    Add("hidden", {0, U(10.0), 0}, false);
    // The returned reference is used only in this statement, because the first render pass deletes
    // the point.
    Add("gone", {0, U(10.0), 0}, true).deleteOnUpdate = true;
    Add("last", {U(1.0), U(20.0), 0}, true);

    // No camera: nothing counts as in view.
    Iface().SetCullFace(1);
    // Culling was switched on just before, so finding it off afterwards shows that the pass itself
    // disabled it.
    RenderPositions();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    const std::vector<std::string> withoutCamera = {"ahead update",  "ahead culled", "behind update", "behind culled",
                                                    "hidden update", "gone update",  "last update",   "last culled"};
    // A hidden point is updated but neither drawn nor culled. The deleted one logs only its
    // update, and the pass still reaches the point after it.
    EXPECT_EQ(mLog, withoutCamera);

    auto* camera = new cStillCam;
    ASSERT_NE(camera, nullptr);
    camera->PlaceAt({0, 0, 0});
    EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
    ASSERT_EQ(GetPlayerCamera(0), camera);
    // Drops the first pass's entries, so the next comparison covers only the pass with a camera;
    // the deleted point must no longer appear in it.
    mLog.clear();
    RenderPositions();
    const std::vector<std::string> withCamera = {"ahead update", "ahead render", "behind update", "behind culled",
                                                 "hidden update", "last update", "last render"};
    EXPECT_EQ(mLog, withCamera);
}

}  // namespace
