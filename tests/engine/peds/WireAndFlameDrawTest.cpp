// The tazer's wire and the flame thrower's ribbon on a headless GL surface:
// the wire drawn only in the frames whose update drew it, a wired victim's
// line and crackling arc costing a point of charge, a flying cartridge's
// plain line; the ribbon one textured strip of five sections from the
// nozzle, cut at a wall.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ai/AITaskPool.h"
#include "engine/peds/FlameThrower.h"
#include "engine/peds/Tazer.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/SpriteSets.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "tests/engine/peds/LaunchTestSupport.h"
#include "tests/engine/renderer/GlDrawCapture.h"

namespace {

constexpr int32_t kSurfaceSize = 64;

// Gives the launch-weapon world a GL context. The derived fixtures arm the shooter, and the tests
// judge the vertices handed to GL instead of reading pixels back.
class WeaponDrawTest : public LaunchWeaponTest {
protected:
    void SetUp() override {
        LaunchWeaponTest::SetUp();
        AITaskPool().Init();
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kSurfaceSize, kSurfaceSize, error);
        ASSERT_NE(mSurface, nullptr) << error;
        SetViewSize(kSurfaceSize, kSurfaceSize);
        GetGlInterface().Init();
        GetGlInterface().SetArrayEnabled(kGlArrayPosition, true);
        GetGlInterface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Each Use in these tests is passed this same control, so all of them see held at 1.
        mShooter->GetWeaponControl().held = 1;
    }
    // The order matters: queued geometry and shader programs need a current context, so both go
    // before the surface does, and the base fixture deletes the entities last.
    void TearDown() override {
        GetGlInterface().Flush();
        DestroyShaderPrograms();
        mSurface.reset();
        ClearView();
        LaunchWeaponTest::TearDown();
    }

    // The capture exists before DrawEffect runs, and the flush falls inside its lifetime. Geometry
    // still queued at the return would reach GL too late to be recorded, and the list would come
    // back short.
    std::vector<sCapturedDraw> Draw(cWeapon& weapon) {
        cGlDrawCapture capture;
        weapon.DrawEffect(*mShooter);
        GetGlInterface().Flush();
        return capture.draws;
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

class TazerDrawTest : public WeaponDrawTest {
protected:
    void SetUp() override {
        WeaponDrawTest::SetUp();
        // Placed 4.0 straight ahead, which is where the wire's far end is expected.
        mVictim = Place<cTargetPed>({0, Units(4.0), 0});
        mTazer = Arm<cTazer>(*mShooter, 19, 1);
        ASSERT_NE(mTazer, nullptr);
    }

    // This overload hides the base class's Draw(cWeapon&), so the call inside has to be qualified.
    std::vector<sCapturedDraw> Draw() { return WeaponDrawTest::Draw(*mTazer); }

    // Owned by the fixture's entity list through Place; not to be deleted here.
    cTargetPed* mVictim = nullptr;
    cTazer* mTazer = nullptr;
};

TEST_F(TazerDrawTest, AWiredVictimsLineAndArcCostAPointOfChargeEachFrameTheyAreDrawn) {
    mTazer->Use(*mShooter, Inventory(), mShooter->GetWeaponControl());
    // The victim is attached by hand, so the test does not depend on the cartridge flying the
    // distance and hitting.
    mTazer->SetVictim(*mTazer->GetCartridge(), mVictim);
    mTazer->Update(*mShooter);
    ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseWired);
    mTazer->Update(*mShooter);
    ASSERT_TRUE(mTazer->IsWireDrawn());

    // Read before drawing, because it is the draw and not the update that spends the point.
    const int8_t charge = mTazer->Charge();
    const std::vector<sCapturedDraw> draws = Draw();
    ASSERT_EQ(draws.size(), 2u) << "the wire, then its arc";
    EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(draws[0].count, 2);
    // From the hand, 2.0 up, to the victim, each end shifted sideways only.
    const auto from = draws[0].Vertex<cGlVtx3dP>(0);
    const auto to = draws[0].Vertex<cGlVtx3dP>(1);
    EXPECT_FLOAT_EQ(from.z, 2.0f);
    EXPECT_FLOAT_EQ(from.y, 0.0f);
    EXPECT_LE(std::abs(from.x), 0.2f);
    EXPECT_NEAR(to.y, 4.0f, 1e-3);
    EXPECT_LE(std::abs(to.x), 0.4f);
    // The arc: 10 to 29 points joined by segments, between the wire's ends.
    EXPECT_GE(draws[1].count, 2 * 9);
    // A line list joining n points has n - 1 segments of two vertices each: 10 points give 18
    // vertices and 29 give 56. An odd count would mean a segment missing an end.
    EXPECT_LE(draws[1].count, 2 * 28);
    EXPECT_EQ(draws[1].count % 2, 0);
    EXPECT_EQ(mTazer->Charge(), charge - 1);
    EXPECT_FALSE(mTazer->IsWireDrawn());

    // Not drawn again until an update draws it.
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(mTazer->Charge(), charge - 1);
}

// No victim is attached here, so one update leaves the cartridge in flight.
TEST_F(TazerDrawTest, AFlyingCartridgeTrailsAPlainLineAndCostsNoCharge) {
    mTazer->Use(*mShooter, Inventory(), mShooter->GetWeaponControl());
    mTazer->Update(*mShooter);
    ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseFlying);
    ASSERT_TRUE(mTazer->IsWireDrawn());
    const int8_t charge = mTazer->Charge();
    const std::vector<sCapturedDraw> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 2);
    const auto to = draws[0].Vertex<cGlVtx3dP>(1);
    const sFixedVector& cartridge = mTazer->GetCartridge()->GetPosition();
    // The cartridge's position is fixed point with 4096 to the unit, while the vertex is a float.
    // The tolerance of 0.001 is about four fixed-point steps.
    EXPECT_NEAR(to.y, cartridge.y / 4096.0f, 1e-3);
    EXPECT_EQ(mTazer->Charge(), charge);
}

class FlameRibbonDrawTest : public WeaponDrawTest {
protected:
    static constexpr uint16_t kSheetTexture = 40;
    static constexpr int32_t kFlameFrame = 11;

    void SetUp() override {
        WeaponDrawTest::SetUp();
        // The frames before the flame's hold a dummy rectangle, so taking the wrong frame would
        // show up in the u and v checks below.
        std::vector<sEffectSpriteFrame> frames(kFlameFrame + 1, sEffectSpriteFrame{0, 0, 1, 1});
        frames[kFlameFrame] = {16, 32, 8, 24};
        SetEffectSpriteSheet(false, kSheetTexture, frames);
    }
    void TearDown() override {
        // The sheet outlives the fixture, so it is emptied before the context goes.
        SetEffectSpriteSheet(false, 0, {});
        WeaponDrawTest::TearDown();
    }
};

TEST_F(FlameRibbonDrawTest, TheRibbonIsOneTexturedStripFromTheNozzleCutAtAWall) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall 5.0 ahead" : "open");
        mWorld.wall = wall;
        mWorld.wallPoint = {0, Units(5.0), Units(2.0)};
        auto* flamer = Arm<cFlameThrower>(*mShooter, 16, 10);
        ASSERT_NE(flamer, nullptr);
        flamer->Use(*mShooter, Inventory(), mShooter->GetWeaponControl());
        const std::vector<sCapturedDraw> draws = Draw(*flamer);
        ASSERT_EQ(draws.size(), 1u);
        const sCapturedDraw& strip = draws[0];
        EXPECT_EQ(strip.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
        ASSERT_EQ(strip.count, 2 * cFlameThrower::kRibbonSections);
        EXPECT_EQ(GetGlInterface().GetBoundTexture(), kSheetTexture);
        // Facing +y: the nozzle 3.5 ahead and 1.0 up; sections every 0.625,
        // each across x, up to the wall 5.0 from the hand (1.5 past the
        // nozzle).
        const int32_t cut = Units(1.5);
        for (int32_t i = 0; i < cFlameThrower::kRibbonSections; ++i) {
            SCOPED_TRACE(i);
            // A strip's vertices alternate between its two edges, so section i owns the pair 2i
            // and 2i + 1.
            const auto left = strip.Vertex<cGlVtx3dFixedPTC>(2 * i);
            const auto right = strip.Vertex<cGlVtx3dFixedPTC>(2 * i + 1);
            // 2560 is 0.625 in 4096ths. In the open the sections lie at 0, 2560, 5120, 7680 and
            // 10240; with the cut at 6144 the last two both fall on 6144, so the count stays at
            // five and the strip's end collapses onto the wall.
            int32_t along = i * 2560;
            if (wall) along = std::min(along, cut);
            // Multiplying by 16 turns 4096 to the unit into the 65536 to the unit of GL's
            // fixed-point vertices.
            EXPECT_EQ(left.y, (Units(3.5) + along) * 16);
            EXPECT_EQ(right.y, left.y);
            EXPECT_EQ(left.z, Units(1.0) * 16);
            EXPECT_EQ(left.x, -right.x);
            // The half width grows from 410 at the nozzle through 1229, 2048 and 2867 to 3686,
            // about 0.1 to 0.9.
            int32_t half = 410 + i * 819;
            // The nozzle's section does not wobble, so the wobble of section i is stored at i - 1.
            if (i > 0) half += flamer->Wobble()[static_cast<size_t>(i - 1)] / 2;
            // A strong negative wobble could push the half width below zero and swap the edges; it
            // stops at 0.
            EXPECT_EQ(left.x, std::max(half, 0) * 16);
            EXPECT_EQ(left.u, 16 * 8);
            EXPECT_EQ(right.u, 24 * 8);
            // The frame is 24 texels high, 192 in eighths, and four steps of 48 cover it from the
            // first section to the last.
            EXPECT_EQ(left.v, 32 * 8 + i * 48);
            // The AND of the four bytes is 0xFF only when each of them is: opaque white.
            EXPECT_EQ(left.r & left.g & left.b & left.a, 0xFF);
        }
        // Clears the inventory so that the second round arms a new flame thrower.
        Inventory().RemoveAllWeapons();
    }
}

}  // namespace
