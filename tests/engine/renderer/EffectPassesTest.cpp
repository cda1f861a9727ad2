// The world passes as GL receives them: the water pass's state around the
// sea and lake strips, the effect pass's state, the bullet tracers, and the
// order trails, streams, tracers, additive, alpha and late effects.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/peds/WeaponEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/EffectPasses.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/renderer/WaterRenderBlock.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// The state calls of the passes, in order, as text.
std::vector<std::string> StateCalls(const cGlRecorder& recorder) {
    std::vector<std::string> out;
    for (const sGlCall& call : recorder.Calls()) {
        if (call.name == "glEnable" || call.name == "glDisable") {
            const int64_t cap = call.Int(0);
            const char* name = cap == GL_BLEND ? "blend" : cap == GL_CULL_FACE ? "cull" : cap == GL_DEPTH_TEST ? "depth test" : nullptr;
            if (name != nullptr) out.push_back(std::string(name) + (call.name == "glEnable" ? " on" : " off"));
        } else if (call.name == "glDepthMask") {
            out.push_back(call.Int(0) != 0 ? "depth mask on" : "depth mask off");
        } else if (call.name == "glBlendFunc") {
            out.push_back("func " + call.args[0] + " " + call.args[1]);
        } else if (call.name == "glDrawArrays" && call.Int(0) != GL_LINES) {
            out.push_back("draw " + call.args[2]);
        } else if (call.name == "glLineWidth" && call.Float(0) != 0.5) {
            // Lines reset the width to 0.5 after each draw.
            out.push_back("line " + call.args[0]);
        }
    }
    return out;
}

const std::string kAdditiveFunc = "func 770 1";
const std::string kAlphaFunc = "func 770 771";

// Puts the GL state opposite to what the passes ask for, so that every
// request of a pass reaches GL past the interface's caches.
void InvertPassState() {
    cGlInterface& gl = GetGlInterface();
    gl.SetBlend(false, false);
    gl.SetDepthMask(true);
    gl.SetDepthTest(false);
    gl.SetCullFace(1);
    gl.SetBlendFunc(GL_ONE, GL_ZERO);
}

// Draws a line whose width names it.
void DrawNamedLine(float width) {
    const cGlVtx3dP points[2] = {{0, 0, 0}, {1, 1, 0}};
    GetGlInterface().DrawLines3D(points, 2, width);
}

class cLineRenderable final : public cEffectRenderable {
public:
    cLineRenderable(float width, uint8_t part, bool additive = false) : cEffectRenderable(part), mWidth(width) {
        SetAdditive(additive);
    }
    void Render() override { DrawNamedLine(mWidth); }
    const sFixedVector* GetPosition() const override { return nullptr; }

private:
    float mWidth;
};

// Draws through the renderables the tests give it, its own left disabled.
class cLineMover final : public cSimpleMover {
public:
    explicit cLineMover(float width) : cSimpleMover(0, 0), mWidth(width) { EffectRenderable().SetEnabled(false); }
    void Render(const cBaseCam&) override {}
    void RenderEffects() override { DrawNamedLine(mWidth); }

private:
    float mWidth;
};

class EffectPassesTest : public GlSurfaceTest {
protected:
    static constexpr int32_t kSheetFrame = 21;  // trails and streams
    static constexpr uint16_t kSheetTexture = 9;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        WeakProxyPool().Create("WeakProxy", 100, sizeof(sWeakProxy));
        for (int32_t i = 0; i < cEffectRenderableTable::kCount; ++i) {
            ASSERT_EQ(EffectRenderableTable().Entry(i), nullptr) << "entry " << i << " left by an earlier test";
        }
        ResetWeaponEffects();
        Trails().ResetAll();
        WaterCannons().ResetAll();
    }

    void TearDown() override {
        Trails().ResetAll();
        WaterCannons().ResetAll();
        ResetWeaponEffects();
        DestroyPlayers();
        ResetCameraView();
        GlSurfaceTest::TearDown();
    }

    // The effect sheet and the current player's camera that trails and
    // streams draw with.
    void UseSheetAndCamera() {
        CreateCameraPool();
        PlayerTable().SetCurrentIndex(0);
        std::vector<sEffectSpriteFrame> frames(kSheetFrame + 1, sEffectSpriteFrame{0, 0, 1, 1});
        frames[kSheetFrame] = {16, 32, 8, 26};
        SetEffectSpriteSheet(false, kSheetTexture, frames);
        auto* camera = new cStillCam;
        camera->PlaceAt({0, 0, 0});
        EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
    }

    // A vertical jet with three live points: six vertices.
    static void StartStream() {
        sWaterStream& stream = WaterCannons().Stream(0);
        stream.ownerId = 0x1000;
        stream.flags = 0;
        stream.head = 2;
        for (int32_t step = 0; step < 3; ++step) {
            const int32_t index = 2 - step;
            stream.ages[index] = static_cast<uint8_t>(1 + 3 * step);
            stream.positions[index] = {U(step), U(20), U(2 * step)};
            stream.velocities[index] = {0, 0, U(1)};
        }
    }
};

TEST_F(EffectPassesTest, WaterPassStepsBothSurfacesAndDrawsSeaThenLakeWithoutDepthWrites) {
    const int16_t seaPhase = WaterBlock().Phase();
    const int16_t lakePhase = LakeBlock().Phase();
    // One sea tile and two lake tiles: strips of 16 and 32 vertices.
    WaterBlock().AddPoint({0, 0, 0});
    LakeBlock().AddPoint({U(20), 0, 0});
    LakeBlock().AddPoint({U(40), 0, 0});
    InvertPassState();
    Iface().SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    const GlMatrix4 modelView = Iface().GetModelViewMatrix();

    cGlRecorder recorder;
    DrawWaterPass();

    EXPECT_EQ(WaterBlock().Phase(), static_cast<int16_t>(seaPhase + cWaterRenderBlock::kPhaseStep));
    EXPECT_EQ(LakeBlock().Phase(), static_cast<int16_t>(lakePhase + cWaterRenderBlock::kPhaseStep));
    EXPECT_EQ(StateCalls(recorder), (std::vector<std::string>{"blend on", "depth mask off", "cull off", "draw 16",
                                                              "draw 32", "depth test on", "depth mask on"}));
    EXPECT_EQ(WaterBlock().PointCount(), 0);
    EXPECT_EQ(LakeBlock().PointCount(), 0);
    // The zero translation leaves the view as it was.
    EXPECT_EQ(Iface().GetModelViewMatrix(), modelView);
    EXPECT_EQ(Iface().GetColor(), (GlVec4{1, 1, 1, 1}));
    EXPECT_EQ(GetWorldQuadAlpha(), 31);
}

TEST_F(EffectPassesTest, EmptyEffectPassSetsItsStateAndRestoresIt) {
    InvertPassState();
    Iface().SetDepthMask(false);
    Iface().SetColor(0.0f, 1.0f, 0.0f, 0.25f);
    cGlRecorder recorder;
    DrawEffectPass();
    EXPECT_EQ(StateCalls(recorder),
              (std::vector<std::string>{"depth mask on", "depth test on", "cull off", "blend on", "depth mask off",
                                        kAdditiveFunc, kAlphaFunc, "depth mask on", "cull on"}));
    EXPECT_EQ(Iface().GetColor(), (GlVec4{1, 1, 1, 1}));
}

TEST_F(EffectPassesTest, EffectPassDrawsTrailsStreamsMuzzleFlashesThenAdditiveAlphaAndLateEffects) {
    UseSheetAndCamera();

    // An additive trail of five points: the tail's is not drawn, eight
    // vertices between its own blend switches.
    cTestEntity trailOwner;
    trailOwner.SetPosition({U(2), U(30), 0});
    const int32_t trail = Trails().Allocate(trailOwner);
    ASSERT_NE(trail, cTrails::kNoTrail);
    Trails().Start(trail, {U(2), U(10), 0}, {0, U(1), 0}, 0x7FFF, static_cast<int16_t>(U(0.5)), false, false, 12,
                   true);
    for (int32_t i = 0; i < 5; ++i) Trails().AddPoint(trail, {U(2), U(10 + 4 * i), 0});
    StartStream();
    AddMuzzleFlash({U(1), U(1), 0}, 0, 2, static_cast<int16_t>(U(1)));

    // A late effect (a pickup's) registered first still draws last; an
    // additive effect between two alpha ones draws before both.
    const cLineRenderable late(20, cEffectRenderable::kLatePart);
    const cLineRenderable alphaA(11, cEffectRenderable::kMainPart);
    const cLineRenderable additive(12, cEffectRenderable::kMainPart, true);
    const cLineRenderable alphaB(13, cEffectRenderable::kMainPart);
    cLineMover moverOwner(14);
    cSimpleMoverEffectRenderable mover;
    mover.SetOwner(&moverOwner);

    // Blending starts as the alpha blending the pass leaves.
    InvertPassState();
    Iface().SetDepthMask(false);
    Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    cGlRecorder recorder;
    DrawEffectPass();

    std::vector<std::string> calls = StateCalls(recorder);
    // Only the drawing after the pass's opening state matters here.
    const std::vector<std::string> opening = {"depth mask on", "depth test on", "cull off", "blend on", "depth mask off"};
    ASSERT_GE(calls.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5), opening);
    calls.erase(calls.begin(), calls.begin() + 5);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         kAdditiveFunc, "draw 8", kAlphaFunc,  // the trail
                         "draw 6",                             // the stream
                         kAdditiveFunc, "draw 4",              // the muzzle flash
                         "line 12",                            // additive effects
                         kAlphaFunc, "line 11", "line 13", "line 14",  // alpha effects
                         "line 20",                                    // late effects
                         "depth mask on", "cull on"}));
    EXPECT_EQ(MuzzleFlashCount(), 0);
}

TEST_F(EffectPassesTest, EffectsOfDeadOwnersDrawNothing) {
    auto owner = std::make_unique<cLineMover>(15);
    cSimpleMoverEffectRenderable renderable;
    renderable.SetOwner(owner.get());
    cLineMover ownerAlive(16);
    cSimpleMoverEffectRenderable alive;
    alive.SetOwner(&ownerAlive);
    owner.reset();

    cGlRecorder recorder;
    DrawEffectPass();
    const std::vector<std::string> calls = StateCalls(recorder);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "line 15"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "line 16"), 1);
    EXPECT_EQ(renderable.GetPosition(), nullptr);
}

}  // namespace
