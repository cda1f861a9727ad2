// The flames a fire draws: one billboard a flame, in the flame's colour,
// standing three quarters of the fire's height plus its rise above the
// fire and drawn upside down.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/world/Fire.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/BatchBillboards.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

constexpr int32_t kFrameTexels = 16;
constexpr uint16_t kSheetTexture = 21;

class FireDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreatePlayerPools();
        PlayerTable().SetCurrentIndex(0);
        ResetFireCount();
        // Frame n of the first sheet starts at texel 16 n.
        std::vector<sEffectSpriteFrame> frames;
        for (int32_t i = 0; i < 16; ++i) {
            frames.push_back({static_cast<uint16_t>(i * kFrameTexels), 0, kFrameTexels, kFrameTexels});
        }
        SetEffectSpriteSheet(false, kSheetTexture, frames);
        auto* camera = new cStillCam;
        camera->PlaceAt({0, -20 * kFixedOne, kFixedOne});
        EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
    }

    void TearDown() override {
        ProcessLists().ClearProcessLists();
        DestroyPlayers();
        ResetCameraView();
        GlSurfaceTest::TearDown();
    }

    static std::vector<sBillboard> Billboards() { return BatchBillboards(kFrameTexels); }
};

TEST_F(FireDrawTest, EachFlameIsABillboardAboveTheFireInItsOwnColour) {
    const sFixedVector at{3 * kFixedOne, 2 * kFixedOne, kFixedOne};
    auto* fire = new cFire(at, nullptr, -1, cFire::kTypeProp, false, false, true);
    fire->Process();
    Iface().Flush();
    fire->RenderEffects();
    const std::vector<sBillboard> drawn = Billboards();
    ASSERT_EQ(drawn.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const sFlameChannel& flame = fire->FlameChannel(i);
        EXPECT_EQ(drawn[i].frame, 14);
        EXPECT_NEAR(drawn[i].centre.x, at.x + flame.offsetX, 1);
        EXPECT_NEAR(drawn[i].centre.y, at.y + flame.offsetY, 1);
        EXPECT_NEAR(drawn[i].centre.z, at.z + fire->GetHeight() * 3 / 4 + flame.rise, 1);
        EXPECT_NEAR(std::abs(drawn[i].halfWidth), flame.width / 2, 1);
        // Upside down: the sprite's tip points up.
        EXPECT_NEAR(drawn[i].halfHeight, -flame.height / 2, 1);
        EXPECT_EQ((std::array<uint8_t, 4>{drawn[i].r, drawn[i].g, drawn[i].b, drawn[i].a}), flame.colour);
    }
    Iface().Flush();

    // Not drawn: hidden, put out, or of type 7.
    fire->SetEnabled(false);
    fire->RenderEffects();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    fire->SetEnabled(true);
    auto* hidden = new cFire(at, nullptr, -1, cFire::kTypeHidden, false, false, true);
    hidden->Process();
    hidden->RenderEffects();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    fire->SetLifetime(0);
    fire->RenderEffects();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

TEST_F(FireDrawTest, FiresOfEveryUpdatePhaseAreDrawn) {
    // Made one after another, four fires take four phases in a row; only
    // one of them collides, and all of them draw.
    std::vector<cFire*> fires;
    for (int32_t i = 0; i < 4; ++i) {
        fires.push_back(new cFire({i * kFixedOne, 0, kFixedOne}, nullptr, -1, cFire::kTypeProp, false, false, false));
    }
    int32_t collidable = 0;
    for (cFire* fire : fires) {
        SCOPED_TRACE(int{fire->UpdatePhase()});
        collidable += fire->IsCollidable() ? 1 : 0;
        fire->Process();
        Iface().Flush();
        fire->RenderEffects();
        ASSERT_NE(Iface().GetBatchCount(), 0) << "not drawn";
        EXPECT_EQ(Billboards().size(), 3u);
        Iface().Flush();
    }
    EXPECT_EQ(collidable, 1);
}

}  // namespace
