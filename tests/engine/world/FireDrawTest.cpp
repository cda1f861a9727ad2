// The flames a fire draws: one billboard a flame, in the flame's colour,
// standing three quarters of the fire's height plus its rise above the
// fire and drawn upside down.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/world/Fire.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

constexpr int32_t kFrameTexels = 16;
constexpr uint16_t kSheetTexture = 21;

// One billboard as the batch holds it: its frame, centre, half sizes (for
// a camera whose right is along x and up along z) and colour bytes.
struct sBillboard {
    int32_t frame;
    sFixedVector centre;
    int32_t halfWidth;
    int32_t halfHeight;
    std::array<uint8_t, 4> colour;
};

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

    // The batch's strips: the first at vertex 0, each later one after two
    // joining vertices.
    static std::vector<sBillboard> Billboards() {
        const int32_t count = Iface().GetBatchCount();
        std::vector<cGlVtx3dFixedPTC> v(static_cast<size_t>(count));
        std::memcpy(v.data(), Iface().GetBatchBytes().data(), v.size() * sizeof(cGlVtx3dFixedPTC));
        std::vector<sBillboard> out;
        for (int32_t first = 0; first + 4 <= count; first += 6) {
            const cGlVtx3dFixedPTC& p0 = v[first];
            const cGlVtx3dFixedPTC& p1 = v[first + 1];
            const cGlVtx3dFixedPTC& p2 = v[first + 2];
            out.push_back({p0.u / (kFrameTexels * 8),
                           {(p0.x + p2.x) / 32, (p0.y + p2.y) / 32, (p0.z + p1.z) / 32},
                           std::abs(p0.x - p2.x) / 32,
                           (p1.z - p0.z) / 32,
                           {p0.r, p0.g, p0.b, p0.a}});
        }
        return out;
    }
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
        EXPECT_NEAR(drawn[i].halfWidth, flame.width / 2, 1);
        // Upside down: the sprite's tip points up.
        EXPECT_NEAR(drawn[i].halfHeight, -flame.height / 2, 1);
        EXPECT_EQ(drawn[i].colour, flame.colour);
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

}  // namespace
