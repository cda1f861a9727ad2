/*
 * Checks the world markers from creation to pixels. The fixture gives each test a GL surface,
 * fresh pools and frame 0; Make builds a marker by its type number, and Draw renders it and
 * returns the captured draw calls. Animation follows the global frame counter, so tests set the
 * frame and compare exact vertices, matrices or pixels. Tests of model markers call OpenModels
 * first; such a marker then holds a model reference and a link in the world list. TearDown deletes
 * the leftover markers and checks that pools, list and references are back where they began.
 */
#include "engine/core/Markers.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using namespace model_test;

// Raw fixed-point value of a distance, 4096 to the unit, rounded to nearest: U(0.25) is 1024.
// Halves round away from zero, so U(-v) is -U(v).
constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

constexpr uint16_t kRingTexture = 40;
constexpr uint16_t kArrowModel = kModelA;
constexpr uint16_t kDoorModel = kModelB;

// The colour table entry as the bytes of a ring vertex.
std::array<int, 3> Bytes(int32_t code) {
    // Table channels have five bits and are shifted, so 31 becomes 248 rather than 255. The code
    // is used as the index, so it must be one of the table's.
    const sMarkerColour& c = MarkerColourTable[static_cast<size_t>(code)];
    return {c.red << 3, c.green << 3, c.blue << 3};
}

// Alpha is scaled instead of shifted, so 31 gives a full 255; 1 gives 8 and 30 gives 246, both
// truncated.
int AlphaByte(int32_t alpha) { return alpha * 255 / 31; }

// The first renderable of the world list that markers link their models
// into; null when it is empty.
cRenderable* FirstInPropList() {
    cListLink<cRenderable>& list = RenderWorld().RenderList(cRenderWorld::kPropList).Children();
    return list.IsEmptyList() ? nullptr : list.mNext->Object();
}

// A GL surface whose model-view is the identity view, the "Areas", sprite
// and camera pools, frame 0, and the world pass's blending. Model markers
// need OpenModels first.
class MarkerTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CreatePositionPool();
        CreateSpritePool();
        CreateCameraPool();
        CreateModelPool();
        ResetLastModelTextureId();
        ResetPositionList();
        PlayerTable().SetCurrentIndex(0);
        SetFrameCounter(0);
        // Model ids stay 0 here, so tests that draw only rings or chevrons run without a resource
        // package.
        SetMarkerResources(kRingTexture, 0, 0);
        Iface().SetViewMatrix(kGlIdentity4);
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Iface().SetDepthMask(true);
        Iface().SetDepthTest(false);
        Iface().SetCullFace(0);
    }

    void TearDown() override {
        DestroyPlayers();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        // The loop above ends because deleting a marker takes it off the head of the list. After
        // it the pools must be full again; a lower count means a leaked marker or sprite.
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        EXPECT_EQ(FirstInPropList(), nullptr);
        // The models are destroyed only after the markers are gone, as each model marker holds a
        // reference that must have been dropped by now.
        if (mPackage != nullptr) {
            cResourceManagerThread& manager = mPackage->Manager();
            manager.Flush();
            for (uint32_t id : {kArrowModel, kDoorModel}) {
                if (manager.Resource(id) != nullptr) {
                    EXPECT_EQ(manager.Resource(id)->RefCount(), 0) << id;
                }
                manager.Destroy(id);
            }
            EXPECT_EQ(ModelCache().Unused().Count(), 0);
            mPackage.reset();
        }
        StaticAINodes().Clear();
        SetMarkerResources(0, 0, 0);
        SetFrameCounter(0);
        GlSurfaceTest::TearDown();
    }

    // A package with a one-mesh arrow model and door model; loads both
    // unless told not to.
    void OpenModels(bool load = true) {
        // One mesh in a box half a unit to each side of the origin is enough for a marker to link,
        // as the tests look at the model's matrix and mask and not at its triangles.
        sModel model;
        model.meshes = {{}};
        model.boxMin[0] = model.boxMin[1] = model.boxMin[2] = U(-0.5);
        model.boxMax[0] = model.boxMax[1] = model.boxMax[2] = U(0.5);
        const std::vector<std::vector<uint8_t>> all = {std::vector<uint8_t>(56, 0), {1}, {2}, model.Bytes(),
                                                       model.Bytes()};
        mPackage = std::make_unique<cTestResourcePackage>(all);
        ASSERT_TRUE(mPackage->IsOpen());
        mTexture.SetState(kResourceLoaded);
        mPackage->Manager().RegisterResource(kTextureA, &mTexture);
        SetMarkerResources(kRingTexture, kArrowModel, kDoorModel);
        if (load) LoadModels();
    }

    // An ASSERT_ here leaves only this function. The requests keep no reference of their own: a
    // test that then makes one marker expects a count of 1.
    void LoadModels() {
        RequestModel(kArrowModel);
        RequestModel(kDoorModel);
        mPackage->Flush();
        ASSERT_TRUE(ModelResource(kArrowModel)->IsReady());
        ASSERT_TRUE(ModelResource(kDoorModel)->IsReady());
    }

    cModel* ModelResource(uint32_t id) { return static_cast<cModel*>(mPackage->Manager().Resource(id)); }

    // World x and y from -8 to 8 across the 64 pixels, 4 to a unit.
    void UseWorldProjection() {
        // 64 pixels over 16 units: world 0 falls on the edge before pixel 32, whose centre is at
        // 0.125. Model-view is made current again because the markers place themselves through it.
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(-8.0f, 8.0f, -8.0f, 8.0f, -16.0f, 16.0f);
        Iface().MatrixMode(kGlModelView);
    }

    void MakeWhiteTexture(uint16_t name) {
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        MakeTexture(name, white);
    }

    template <class T>
    T& Make(int32_t type, const sFixedVector& at = {0, 0, 0}) {
        // The cast checks that the type number built the expected class. ASSERT_ returns without a
        // value and cannot be used in a function returning T&, hence the EXPECT_ checks. The
        // marker stays alive until a test or TearDown deletes it.
        sAITarget target;
        target.SetPosition(at);
        iPosition* marker = CreateMarker(type, target);
        EXPECT_NE(marker, nullptr);
        T* typed = dynamic_cast<T*>(marker);
        EXPECT_NE(typed, nullptr) << type;
        return *typed;
    }

    // Draws one marker with the capture on and flushes what it left pending.
    std::vector<sCapturedDraw> Draw(iPosition& marker) {
        // The capture has to outlive the Flush, since pending vertices are drawn only then.
        cGlDrawCapture capture;
        marker.Render();
        Iface().Flush();
        return capture.draws;
    }

    cTestTexture mTexture;
    std::unique_ptr<cTestResourcePackage> mPackage;
};

// --- creation ---

TEST_F(MarkerTest, TheHandleTypesMakeTheirClassesWithABlip) {
    const struct {
        int32_t type;
        double radius;
        bool show3D;
        bool pointer;
    } cases[] = {
        {0, 0.25, false, false}, {1, 3.0, true, true},   {2, 2.0, true, true},
        {3, 1.0, true, false},   {4, 1.0, false, false}, {5, 2.0, true, true},
    };
    // The markers are left alive on purpose: the list keeps them in creation order, and the walk
    // below relies on finding types 0 to 5 from its head.
    for (const auto& c : cases) {
        sAITarget target;
        target.SetPosition({U(1.0), U(2.0), U(3.0)});
        iPosition* marker = CreateMarker(c.type, target);
        ASSERT_NE(marker, nullptr) << c.type;
        EXPECT_TRUE(marker->IsBlipShown()) << c.type;
        EXPECT_EQ(marker->SpriteLayer(), 6) << c.type;
        int32_t radius = 0;
        marker->GetRadius(radius);
        EXPECT_EQ(radius, U(c.radius)) << c.type;
        EXPECT_EQ(marker->Shows3D(), c.show3D) << c.type;
        EXPECT_EQ(marker->ShowsPointer(), c.pointer) << c.type;
        sFixedVector at;
        marker->GetPosition(at);
        EXPECT_EQ(at.y, U(2.0)) << c.type;
    }
    const iPosition* made = PositionList().head;
    EXPECT_NE(dynamic_cast<const sPosPrimitive*>(made), nullptr);
    // The check also steps to the next marker; gtest evaluates an argument once, so the walk moves
    // one marker per check.
    EXPECT_NE(dynamic_cast<const sMarker3D*>(made = made->Next()), nullptr);
    const auto* race = dynamic_cast<const sRaceMarker3D*>(made = made->Next());
    ASSERT_NE(race, nullptr);
    // Having no colour of its own is kept as -1, while MainColour still answers 7.
    EXPECT_EQ(race->MainColour(), 7);
    EXPECT_EQ(race->colour, -1);
    EXPECT_NE(dynamic_cast<const sDoorMarker*>(made = made->Next()), nullptr);
    const auto* blip = dynamic_cast<const sBlipMarker*>(made = made->Next());
    ASSERT_NE(blip, nullptr);
    EXPECT_TRUE(blip->Retints());
    EXPECT_EQ(blip->hoverHeight, U(5.0));
    EXPECT_EQ(blip->modelScale, U(0.5));
    const auto* chevron = dynamic_cast<const sMarkerChevron*>(made->Next());
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->style, 1);
    EXPECT_EQ(chevron->heading, 0);

    sAITarget target;
    EXPECT_EQ(CreateMarker(6, target), nullptr);
    EXPECT_EQ(CreateMarker(-1, target), nullptr);
}

TEST_F(MarkerTest, AFullAreasPoolMakesNoMarker) {
    sAITarget target;
    target.SetPosition({0, 0, 0});
    while (PositionPool().FreeCount() > 0) ASSERT_NE(CreateMarker(kMarkerTypeRing, target), nullptr);
    // Rings used up the slots, yet it is a chevron that is refused: the marker classes share one
    // pool.
    EXPECT_EQ(CreateMarker(kMarkerTypeChevron, target), nullptr);
}

TEST_F(MarkerTest, ColourCodesOutsideTheTableAreIgnored) {
    auto& ring = Make<sMarker3D>(kMarkerTypeRing);
    auto& chevron = Make<sMarkerChevron>(kMarkerTypeChevron);
    auto& race = Make<sRaceMarker3D>(kMarkerTypeRace);
    // The cases run in order on the same markers, so an ignored code shows the one before it: 11
    // leaves 4. Codes 0, 4 and 10 are taken by all three. The checkpoint also takes -1, meaning no
    // colour of its own, and its arrow then gets mask 1024, the same as for code 10.
    const struct {
        int32_t code;
        uint32_t ring;        // the code kept by ring and chevron
        int32_t race;         // the checkpoint's code
        uint32_t arrowMask;
    } cases[] = {
        {4, 4, 4, 1u << 4}, {11, 4, 4, 1u << 4}, {10, 10, 10, 1u << 10}, {-1, 10, -1, 1024},
        {0, 0, 0, 1},       {-2, 0, 0, 1},       {14, 0, 0, 1},
    };
    for (const auto& c : cases) {
        ring.SetColour(c.code);
        chevron.SetColour(c.code);
        race.SetColour(c.code);
        EXPECT_EQ(ring.colour, c.ring) << c.code;
        EXPECT_EQ(chevron.colour, c.ring) << c.code;
        EXPECT_EQ(race.colour, c.race) << c.code;
        EXPECT_EQ(race.arrow.GetDefaultMask(), c.arrowMask) << c.code;
    }
}

// --- the ring pulse ---

TEST_F(MarkerTest, TheRingPulseShrinksTheInnerRingAndCrossFades) {
    // 0.8 is 3276 in 4096ths, hence 9828 and not 9830. Over 16 frames the inner ring goes from 2R
    // down by R/16 a frame: frame 8 gives 9828 + 4914, frame 15 gives 9828 + 614.25. The alphas
    // add up to 31 in each case, so as the inner ring nears R it takes over from the fading outer
    // one and the jump back at frame 16 hardly shows.
    auto& ring = Make<sMarker3D>(kMarkerTypeRing, {U(10.0), U(-20.0), U(1.0)});
    ring.SetColour(4);
    // Radius 3.0: the ring size R is 0.8 x 3.0 (9828).
    const struct {
        uint32_t frame;
        int32_t inner;
        int32_t innerAlpha;
        int32_t outerAlpha;
    } cases[] = {
        {0, 19656, 1, 30},     // 2 x 2.4
        {8, 14742, 16, 15},    // k = 15
        {15, 10443, 29, 2},    // R + 614.25 rounded up
        {16 + 8, 14742, 16, 15},
    };
    for (const auto& c : cases) {
        SetFrameCounter(c.frame);
        cGlRecorder recorder;
        const std::vector<sCapturedDraw> draws = Draw(ring);
        ASSERT_EQ(draws.size(), 1u) << c.frame;
        const sCapturedDraw& draw = draws[0];
        EXPECT_EQ(draw.mode, static_cast<uint32_t>(GL_TRIANGLE_STRIP));
        // Two strips of four joined by two repeated vertices.
        ASSERT_EQ(draw.count, 10);
        const std::array<int, 3> rgb = Bytes(4);
        // The second strip starts at vertex 6: four vertices, then the two repeated ones that join
        // the strips. The outer ring lies a little higher, 2867 against 2457.
        const struct {
            int32_t first;
            int32_t half;
            int32_t height;
            int32_t alpha;
        } quads[] = {{0, c.inner, 2457, c.innerAlpha}, {6, 9828, 2867, c.outerAlpha}};
        for (const auto& q : quads) {
            const int32_t signs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (int i = 0; i < 4; ++i) {
                const auto v = draw.Vertex<cGlVtx3dFixedPTC>(q.first + i);
                // The factor 16 turns 1/4096 units into GL's 16.16 fixed point, where 65536 is
                // 1.0.
                EXPECT_EQ(v.x, signs[i][0] * q.half * 16) << c.frame << " vertex " << q.first + i;
                EXPECT_EQ(v.y, signs[i][1] * q.half * 16) << c.frame << " vertex " << q.first + i;
                EXPECT_EQ(v.z, q.height * 16) << c.frame;
                EXPECT_EQ(v.w, 65536);
                EXPECT_EQ(v.r, rgb[0]);
                EXPECT_EQ(v.g, rgb[1]);
                EXPECT_EQ(v.b, rgb[2]);
                EXPECT_EQ(v.a, AlphaByte(q.alpha)) << c.frame;
            }
        }
        // Placed at the target.
        EXPECT_FLOAT_EQ(draw.modelView[12], 10.0f);
        EXPECT_FLOAT_EQ(draw.modelView[13], -20.0f);
        EXPECT_FLOAT_EQ(draw.modelView[14], 1.0f);

        // Additive and without depth writes around the draw, then restored.
        std::vector<std::string> names;
        for (const sGlCall& call : recorder.Calls()) {
            if (call.name == "glBlendFunc") {
                names.push_back(call.Int(1) == GL_ONE ? "additive" : "blend");
            } else if (call.name == "glDepthMask") {
                names.push_back(call.Int(0) != 0 ? "depth on" : "depth off");
            } else if (call.name == "glBindTexture") {
                EXPECT_EQ(call.Int(1), kRingTexture);
                names.push_back("texture");
            } else if (call.name == "glDrawArrays") {
                names.push_back("draw");
            }
        }
        // The texture stays bound after the first case, so the later ones must not bind it again.
        const std::vector<std::string> order =
            c.frame == 0 ? std::vector<std::string>{"additive", "depth off", "texture", "draw", "blend", "depth on"}
                         : std::vector<std::string>{"additive", "depth off", "draw", "blend", "depth on"};
        EXPECT_EQ(names, order) << c.frame;
    }
}

TEST_F(MarkerTest, TheRingsAddUpOnTheSurface) {
    UseWorldProjection();
    MakeWhiteTexture(kRingTexture);
    ClearTo(0, 0, 0, 0);
    auto& ring = Make<sMarker3D>(kMarkerTypeRing);
    ring.SetColour(2);
    Draw(ring);
    // Frame 0: the inner ring (alpha 1/31) reaches 4.8, the outer (30/31) 2.4.
    const std::array<int, 3> rgb = Bytes(2);
    // The draw is additive on black, so a pixel is the ring colour times the summed alphas. The
    // tolerance of 2 covers the rounding of two separate blends.
    auto expect = [&](int32_t x, int32_t y, int alphaSum) {
        const sRgba pixel = Pixel(x, y);
        const int want[3] = {rgb[0] * alphaSum / 255, rgb[1] * alphaSum / 255, rgb[2] * alphaSum / 255};
        EXPECT_NEAR(pixel.r, want[0], 2) << x << ", " << y;
        EXPECT_NEAR(pixel.g, want[1], 2) << x << ", " << y;
        EXPECT_NEAR(pixel.b, want[2], 2) << x << ", " << y;
    };
    expect(32, 32, AlphaByte(1) + AlphaByte(30));  // (0.125, 0.125)
    expect(44, 32, AlphaByte(1));                  // 3.125 out: the inner ring only
    expect(32, 20, AlphaByte(1));
    expect(54, 32, 0);                             // 5.625 out: nothing
}

// --- race checkpoints ---

TEST_F(MarkerTest, ACheckpointPointsItsArrowAtTheNextOne) {
    OpenModels();
    auto& race = Make<sRaceMarker3D>(kMarkerTypeRace, {U(4.0), U(6.0), U(1.0)});
    EXPECT_EQ(ModelResource(kArrowModel)->RefCount(), 1);
    EXPECT_TRUE(race.arrow.IsLinked()) << "shown at once";
    EXPECT_EQ(race.arrow.GetDefaultMask(), 1024u);

    // The last checkpoint: a red ring, the arrow left as it was.
    const sFixedMatrix before = race.arrow.GetNodeMatrix(0);
    std::vector<sCapturedDraw> draws = Draw(race);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Vertex<cGlVtx3dFixedPTC>(0).r, Bytes(0)[0]);
    EXPECT_EQ(draws[0].Vertex<cGlVtx3dFixedPTC>(0).g, Bytes(0)[1]);
    EXPECT_EQ(std::memcmp(&race.arrow.GetNodeMatrix(0), &before, sizeof before), 0);

    // The arrow's -y axis turns towards the next checkpoint.
    const struct {
        double dx, dy;
    } cases[] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {3, 4}, {-5, -5}};
    for (const auto& c : cases) {
        auto* next = new sPosPrimitive;
        next->target.SetPosition({U(4.0 + c.dx), U(6.0 + c.dy), U(1.0)});
        race.SetNext(next);
        EXPECT_EQ(race.hasNext, 1);
        const sFixedMatrix& m = race.arrow.GetNodeMatrix(0);
        const double length = std::hypot(c.dx, c.dy);
        // These cells are the arrow's y axis, so their negative is the unit direction. For 3, 4
        // the length is 5 and the values are about 2458 and 3277; 8 raw units allow for rounding
        // in the rotation.
        EXPECT_NEAR(-m.m[3], 4096 * c.dx / length, 8) << c.dx << ", " << c.dy;
        EXPECT_NEAR(-m.m[4], 4096 * c.dy / length, 8) << c.dx << ", " << c.dy;
        // The arrow stays upright and unscaled and floats 3276, about 0.8, above the checkpoint.
        EXPECT_EQ(m.m[8], 4096);
        EXPECT_EQ(m.t.x, U(4.0));
        EXPECT_EQ(m.t.y, U(6.0));
        EXPECT_EQ(m.t.z, U(1.0) + 3276);
        draws = Draw(race);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Vertex<cGlVtx3dFixedPTC>(0).g, Bytes(2)[1]) << "yellow while there is a next one";
        delete next;
    }
    // The next checkpoint went: red again, and the arrow keeps pointing.
    const sFixedMatrix last = race.arrow.GetNodeMatrix(0);
    draws = Draw(race);
    EXPECT_EQ(draws[0].Vertex<cGlVtx3dFixedPTC>(0).g, Bytes(0)[1]);
    EXPECT_EQ(std::memcmp(&race.arrow.GetNodeMatrix(0), &last, sizeof last), 0);

    // A colour of its own holds whatever the link says.
    race.SetColour(6);
    EXPECT_EQ(race.arrow.GetDefaultMask(), 1u << 6);
    draws = Draw(race);
    EXPECT_EQ(draws[0].Vertex<cGlVtx3dFixedPTC>(0).g, Bytes(6)[1]);
}

TEST_F(MarkerTest, TheArrowLeavesTheWorldListAndComesBack) {
    OpenModels();
    auto& race = Make<sRaceMarker3D>(kMarkerTypeRace, {0, U(10.0), 0});
    auto* next = new sPosPrimitive;
    next->target.SetPosition({0, U(20.0), 0});
    race.SetNext(next);
    ASSERT_TRUE(race.arrow.IsLinked());
    EXPECT_EQ(FirstInPropList(), &race.arrow);

    // Clearing the link takes the arrow off the world list, and the next draw puts it back even
    // without a next checkpoint.
    race.ClearNext();
    EXPECT_EQ(race.GetNext(), nullptr);
    EXPECT_FALSE(race.arrow.IsLinked());
    Draw(race);
    EXPECT_TRUE(race.arrow.IsLinked());

    race.SetShow3D(false);
    EXPECT_FALSE(race.arrow.IsLinked());
    race.SetShow3D(true);
    EXPECT_TRUE(race.arrow.IsLinked());

    // Out of view: culled and unlinked; back in view: drawn and relinked.
    auto* camera = new cStillCam;
    camera->PlaceAt({0, 0, 0});
    EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
    race.target.SetPosition({0, U(-10.0), 0});
    // RenderPositions tests visibility first, which a direct Render does not. The still camera at
    // the origin looks along +y, so y = -10 is behind it and 10 in front.
    RenderPositions();
    EXPECT_FALSE(race.arrow.IsLinked());
    race.target.SetPosition({0, U(10.0), 0});
    RenderPositions();
    EXPECT_TRUE(race.arrow.IsLinked());

    // Deleting the marker while its link is still set must release both the list entry and the
    // model reference.
    delete &race;
    EXPECT_EQ(FirstInPropList(), nullptr);
    EXPECT_EQ(ModelResource(kArrowModel)->RefCount(), 0);
    delete next;
}

// --- chevrons ---

TEST_F(MarkerTest, ChevronsScrollFadeAndRunTheirHighlight) {
    auto& chevron = Make<sMarkerChevron>(kMarkerTypeChevron, {U(3.0), U(-2.0), U(1.0)});
    chevron.SetColour(5);
    const sMarkerColour& base = MarkerColourTable[5];  // 5, 9, 18
    const float plain[3] = {5 / 31.0f, 9 / 31.0f, 18 / 31.0f};
    // The highlight adds 15 to each channel and stops at 31: 5 becomes 20, 9 becomes 24, and 18
    // would be 33. The check on blue keeps the capped case in the test if the table changes.
    const float lit[3] = {20 / 31.0f, 24 / 31.0f, 1.0f};
    ASSERT_EQ(base.blue, 18);

    // Style 2 has two chevrons and no highlight; with two there is a fading one at each end and
    // none at a steady 16 between.
    const struct {
        uint8_t style;
        int32_t count;
        double half;
        int32_t highlightFrom;  // the frame of the cycle that lights the rearmost; -1 none
    } styles[] = {{0, 4, 1.5, 0}, {1, 4, 1.0, 0}, {2, 2, 1.0, -1}};
    for (const auto& s : styles) {
        chevron.style = s.style;
        for (uint32_t frame : {0u, 3u, 4u, 12u, 15u, 16u + 5u}) {
            SetFrameCounter(frame);
            const std::vector<sCapturedDraw> draws = Draw(chevron);
            // Two arms per chevron.
            ASSERT_EQ(draws.size(), static_cast<size_t>(2 * s.count)) << int(s.style) << " frame " << frame;
            const auto f = static_cast<int32_t>(frame % 16);
            // The highlight moves one chevron forward every four frames: 0 at frame 3, 1 at frame
            // 4, 3 at frame 12.
            const int32_t highlighted = s.highlightFrom < 0 ? -1 : static_cast<int32_t>(frame % 16) / 4;
            for (int32_t i = 0; i < s.count; ++i) {
                // The rear one fades in from 1 to 16 while the front one fades out from 16 to 1,
                // so the strip can jump back by one chevron at frame 16 without a visible step.
                const int32_t alpha = i == 0 ? f + 1 : i == s.count - 1 ? 16 - f : 16;
                // In 1/64 units: half width, the rear start, thickness 64.
                const auto S = static_cast<int16_t>(s.half * 64);
                // Spacing is 128, two units, and eight per frame covers exactly that in 16 frames.
                // With four chevrons the strip starts at -256; in frame 3 chevron 1 starts at -256
                // + 24 + 128 = -104.
                const int32_t y = (-s.count * 2 * 64) / 2 + f * 8 + i * 128;
                // The outer end spans y to y + 64 and the centre y + 64 to y + 128, so the tip
                // leads by one thickness. The left arm is not the right one with signs changed:
                // its vertices are reordered to keep the same winding.
                const int16_t right[6][2] = {{S, int16_t(y + 64)}, {S, int16_t(y)},          {0, int16_t(y + 128)},
                                             {S, int16_t(y)},      {0, int16_t(y + 64)},     {0, int16_t(y + 128)}};
                const int16_t left[6][2] = {{0, int16_t(y + 128)},  {0, int16_t(y + 64)},   {int16_t(-S), int16_t(y + 64)},
                                            {0, int16_t(y + 64)},   {int16_t(-S), int16_t(y)}, {int16_t(-S), int16_t(y + 64)}};
                for (int arm = 0; arm < 2; ++arm) {
                    const sCapturedDraw& draw = draws[static_cast<size_t>(2 * i + arm)];
                    const std::string where = "style " + std::to_string(s.style) + " frame " + std::to_string(frame) +
                                              " chevron " + std::to_string(i) + " arm " + std::to_string(arm);
                    EXPECT_EQ(draw.mode, static_cast<uint32_t>(GL_TRIANGLES)) << where;
                    ASSERT_EQ(draw.count, 6) << where;
                    for (int k = 0; k < 6; ++k) {
                        const auto v = draw.Vertex<cGlVtx3dPT>(k);
                        const int16_t(*corners)[2] = arm == 0 ? right : left;
                        EXPECT_EQ(v.x, corners[k][0]) << where << " vertex " << k;
                        EXPECT_EQ(v.y, corners[k][1]) << where << " vertex " << k;
                        EXPECT_EQ(v.z, 0) << where;
                    }
                    const float* rgb = i == highlighted ? lit : plain;
                    EXPECT_FLOAT_EQ(draw.colour[0], rgb[0]) << where;
                    EXPECT_FLOAT_EQ(draw.colour[1], rgb[1]) << where;
                    EXPECT_FLOAT_EQ(draw.colour[2], rgb[2]) << where;
                    EXPECT_FLOAT_EQ(draw.colour[3], alpha / 31.0f) << where;
                    // Heading 0 turns the strip by half a turn; 1/64 units;
                    // raised by 0.16.
                    EXPECT_NEAR(draw.modelView[0], -1.0f / 64, 1e-6) << where;
                    EXPECT_NEAR(draw.modelView[5], -1.0f / 64, 1e-6) << where;
                    EXPECT_FLOAT_EQ(draw.modelView[12], 3.0f) << where;
                    EXPECT_FLOAT_EQ(draw.modelView[13], -2.0f) << where;
                    EXPECT_FLOAT_EQ(draw.modelView[14], 1.0f + 655 / 4096.0f) << where;
                }
            }
        }
    }
    // The fade goes through a shared alpha, which must be back at 31 for whatever is drawn next.
    EXPECT_EQ(GetWorldQuadAlpha(), 31);

    chevron.style = 3;
    EXPECT_TRUE(Draw(chevron).empty());
}

TEST_F(MarkerTest, ChevronsPointAlongTheirHeadingOnTheSurface) {
    UseWorldProjection();
    ClearTo(0, 0, 0, 1);
    auto& chevron = Make<sMarkerChevron>(kMarkerTypeChevron);
    chevron.SetColour(10);
    chevron.style = 2;
    // Heading half a turn: the strip's +y is the world's +y.
    chevron.SetHeading(0x8000);
    SetFrameCounter(15);
    Draw(chevron);
    // Frame 15: the rear chevron (alpha 16/31) starts at y = -2 + 1.875, the
    // front one (alpha 1/31) 2.0 further on; arms 1.0 wide and 1.0 thick.
    auto grey = [](int alpha) { return ToByte(alpha / 31.0); };
    // At x = 0.5 an arm covers 1.0 in y, starting half a unit past its outer end: 0.375 to 1.375
    // at the rear, 2.375 to 3.375 in front. At x = 0.9 the rear arm ends near 0.975 and the front
    // one starts near 1.975, so 1.5 is in the gap.
    const struct {
        double x, y;
        int level;
    } cases[] = {
        {0.5, 0.625, grey(16)},  // the rear right arm
        {-0.5, 0.625, grey(16)}, // the rear left arm
        {0.5, 2.625, grey(1)},   // the front one
        {0.9, 1.5, 0},           // past the arm's outer end
        {0.0, -0.5, 0},          // behind the strip
    };
    for (const auto& c : cases) {
        const auto px = static_cast<int32_t>((c.x + 8.0) * 4.0);
        const auto py = static_cast<int32_t>((c.y + 8.0) * 4.0);
        const sRgba pixel = Pixel(px, py);
        EXPECT_NEAR(pixel.r, c.level, 2) << c.x << ", " << c.y;
        EXPECT_NEAR(pixel.b, c.level, 2) << c.x << ", " << c.y;
    }
}

// --- spinning models ---

TEST_F(MarkerTest, ADoorMarkerSpinsAndBobsAboveItsTarget) {
    OpenModels();
    auto& door = Make<sDoorMarker>(kMarkerTypeDoor, {U(2.0), U(3.0), U(4.0)});
    EXPECT_EQ(ModelResource(kDoorModel)->RefCount(), 1);
    EXPECT_EQ(door.model.GetDefaultMask(), 1u << 2);
    EXPECT_TRUE(door.model.IsLinked());
    EXPECT_EQ(FirstInPropList(), &door.model);

    // One turn in 32 frames; 1.5 up, bobbing by sin; half size.
    const struct {
        // The matrix cells are 2048 times the cosine and minus the sine, the lift 4096 times the
        // sine. Frame 4 is 45 degrees: 2048 x 0.7071 = 1448 and 4096 x 0.7071 = 2896. At frame 24
        // the model is at its lowest, still 0.5 above the target.
        uint32_t frame;
        int16_t m0;
        int16_t m1;
        int32_t lift;
    } cases[] = {
        {0, 2048, 0, 0},
        {4, 1448, -1448, 2896},  // 45 degrees
        {8, 0, -2048, 4096},
        {24, 0, 2048, -4096},
        {32, 2048, 0, 0},
    };
    for (const auto& c : cases) {
        SetFrameCounter(c.frame);
        door.Render();
        const sFixedMatrix& m = door.model.GetNodeMatrix(0);
        EXPECT_NEAR(m.m[0], c.m0, 1) << c.frame;
        EXPECT_NEAR(m.m[1], c.m1, 1) << c.frame;
        EXPECT_NEAR(m.m[8], 2048, 1) << c.frame;
        EXPECT_EQ(m.t.x, U(2.0));
        EXPECT_EQ(m.t.y, U(3.0));
        EXPECT_NEAR(m.t.z, U(4.0) + U(1.5) + c.lift, 1) << c.frame;
    }
    // The colour is fixed; the scale halves into the model.
    door.SetColour(5);
    EXPECT_EQ(door.model.GetDefaultMask(), 1u << 2);
    door.SetScale(U(1.5));
    EXPECT_EQ(door.modelScale, U(0.75));
    EXPECT_EQ(door.Scale(), U(1.5));

    door.OnCulled();
    EXPECT_FALSE(door.model.IsLinked());
    door.Render();
    EXPECT_TRUE(door.model.IsLinked());
    delete &door;
    EXPECT_EQ(ModelResource(kDoorModel)->RefCount(), 0);
}

TEST_F(MarkerTest, ABlipMarkerHoversFiveAboveItsHeight) {
    OpenModels();
    auto& blip = Make<sBlipMarker>(kMarkerTypeBlip, {U(1.0), U(1.0), U(1.0)});
    EXPECT_FALSE(blip.model.IsLinked()) << "hidden at first";
    EXPECT_EQ(blip.model.GetDefaultMask(), 1u);

    SetFrameCounter(0);
    blip.SetShow3D(true);
    ASSERT_TRUE(blip.model.IsLinked());
    EXPECT_EQ(blip.model.GetNodeMatrix(0).t.z, U(1.0) + U(5.0));
    // Heights past 16 bits stay heights rather than wrapping below ground.
    for (double height : {2.0, 4.0}) {
        // The height comes on top of 5.0: with 4.0 the sum is 9.0 or 36864, past the 32767 that 16
        // signed bits can hold, while 2.0 gives 28672 and still fits.
        blip.SetHoverHeight(U(height));
        blip.Render();
        EXPECT_EQ(blip.model.GetNodeMatrix(0).t.z, U(1.0) + U(5.0 + height)) << height;
    }

    // Only 3 is taken here; 11 and -1 leave it in place, unlike the checkpoint, which accepts -1.
    for (int32_t code : {3, 11, -1}) blip.SetColour(code);
    EXPECT_EQ(blip.colour, 3);
    EXPECT_EQ(blip.model.GetDefaultMask(), 1u << 3);
    blip.SetScale(U(3.0));
    EXPECT_EQ(blip.modelScale, U(1.5));
    blip.Render();
    EXPECT_EQ(blip.model.GetNodeMatrix(0).m[0], U(1.5));

    blip.SetShow3D(false);
    EXPECT_FALSE(blip.model.IsLinked());
}

TEST_F(MarkerTest, AModelMarkerWaitsForItsModel) {
    // Creation asks for the model but cannot link it yet, and a draw before the load must leave it
    // out rather than fail. It is the draw after the load that links it.
    OpenModels(false);
    auto& door = Make<sDoorMarker>(kMarkerTypeDoor);
    // The marker asked for the model and holds its reference.
    ASSERT_NE(ModelResource(kDoorModel), nullptr);
    EXPECT_FALSE(door.model.IsLinked());
    door.Render();
    EXPECT_FALSE(door.model.IsLinked());
    mPackage->Flush();
    ASSERT_TRUE(ModelResource(kDoorModel)->IsReady());
    EXPECT_EQ(ModelResource(kDoorModel)->RefCount(), 1);
    door.Render();
    EXPECT_TRUE(door.model.IsLinked());
}

TEST_F(MarkerTest, AModelMarkerWhoseTargetIsGoneLeavesTheWorld) {
    OpenModels();
    const ai_file_bytes::sNode nodes[] = {{.y = 80, .links = {1}}, {.y = 160, .links = {0}}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    sAITarget target;
    int32_t fraction = U(0.5);
    // The target is a point halfway along a link between two nodes, so its position depends on the
    // node file staying loaded.
    target.SetOnLink(MakeNodeRef(kNodeSourceStatic, 0), MakeNodeRef(kNodeSourceStatic, 1), fraction);
    auto* marker = CreateMarker(kMarkerTypeDoor, target);
    auto& door = *dynamic_cast<sDoorMarker*>(marker);
    ASSERT_TRUE(door.model.IsLinked());
    // Clearing the nodes leaves the marker in place with a target that no longer resolves. The
    // next pass must take its model out of the world and report neither the 3D part nor the blip
    // as shown.
    StaticAINodes().Clear();
    RenderPositions();
    EXPECT_FALSE(door.model.IsLinked());
    EXPECT_FALSE(door.Shows3D());
    EXPECT_FALSE(door.IsBlipShown());
}

}  // namespace
