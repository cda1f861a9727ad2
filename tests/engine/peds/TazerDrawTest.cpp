// The tazer's wire on a headless GL surface: drawn only in the frames whose
// update drew it, a wired victim's line and crackling arc costing a point of
// charge, a flying cartridge's plain line.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ai/AITaskPool.h"
#include "engine/peds/Tazer.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/ios/EnginePlatform.h"
#include "tests/engine/peds/LaunchTestSupport.h"
#include "tests/engine/renderer/GlDrawCapture.h"

namespace {

// The fixture readies a GL surface of this size, places a victim 4.0 units in front of the shooter
// and arms the shooter with a tazer. Each test steps the weapon with Use and Update until its wire
// is marked as drawn. Draw then runs the effect inside a capture, and the test reads back the
// mode, count and vertices of what reached GL.
constexpr int32_t kSurfaceSize = 64;

class TazerDrawTest : public LaunchWeaponTest {
protected:
    void SetUp() override {
        LaunchWeaponTest::SetUp();
        TaskMemory().Init();
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kSurfaceSize, kSurfaceSize, error);
        ASSERT_NE(mSurface, nullptr) << error;
        SetViewSize(kSurfaceSize, kSurfaceSize);
        GetGlInterface().Init();
        GetGlInterface().SetArrayEnabled(kGlArrayPosition, true);
        mVictim = Place<cTargetPed>({0, Units(4.0), 0});
        mTazer = Arm<cTazer>(*mShooter, 19, 1);
        ASSERT_NE(mTazer, nullptr);
        // With the trigger not held, the next Update would release the wire and leave nothing to
        // draw.
        mShooter->GetWeaponControl().held = 1;
    }
    void TearDown() override {
        GetGlInterface().Flush();
        // Shader programs are GL objects, so they go while the surface still exists.
        DestroyShaderPrograms();
        mSurface.reset();
        ClearView();
        LaunchWeaponTest::TearDown();
    }

    std::vector<sCapturedDraw> Draw() {
        cGlDrawCapture capture;
        mTazer->DrawEffect(*mShooter);
        // Flushed while the capture is still in scope, so that batched lines count towards this
        // call.
        GetGlInterface().Flush();
        return capture.draws;
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
    cTargetPed* mVictim = nullptr;
    cTazer* mTazer = nullptr;
};

TEST_F(TazerDrawTest, AWiredVictimsLineAndArcCostAPointOfChargeEachFrameTheyAreDrawn) {
    mTazer->Use(*mShooter, Inventory(), mShooter->GetWeaponControl());
    // Stands in for the cartridge's contact with the victim; the next Update turns the catch into
    // the wired phase.
    mTazer->SetVictim(*mTazer->GetCartridge(), mVictim);
    mTazer->Update(*mShooter);
    ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseWired);
    mTazer->Update(*mShooter);
    ASSERT_TRUE(mTazer->IsWireDrawn());

    // Read after the last Update, so the difference checked below comes from drawing alone.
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
    // Separate segments take two vertices each: 10 points make 9 segments and 18 vertices, 29
    // points make 28 and 56.
    EXPECT_LE(draws[1].count, 2 * 28);
    EXPECT_EQ(draws[1].count % 2, 0);
    EXPECT_EQ(mTazer->Charge(), charge - 1);
    EXPECT_FALSE(mTazer->IsWireDrawn());

    // Not drawn again until an update draws it.
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(mTazer->Charge(), charge - 1);
}

TEST_F(TazerDrawTest, AFlyingCartridgeTrailsAPlainLineAndCostsNoCharge) {
    mTazer->Use(*mShooter, Inventory(), mShooter->GetWeaponControl());
    // No victim is set before this update, so the cartridge stays in flight.
    mTazer->Update(*mShooter);
    ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseFlying);
    ASSERT_TRUE(mTazer->IsWireDrawn());
    const int8_t charge = mTazer->Charge();
    const std::vector<sCapturedDraw> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 2);
    const auto to = draws[0].Vertex<cGlVtx3dP>(1);
    const sFixedVector& cartridge = mTazer->GetCartridge()->GetPosition();
    // Positions are fixed point with 4096 to the unit, so 10240 would be 2.5. No update runs after
    // the draw, so the cartridge is still where the line ended.
    EXPECT_NEAR(to.y, cartridge.y / 4096.0f, 1e-3);
    EXPECT_EQ(mTazer->Charge(), charge);
}

}  // namespace
