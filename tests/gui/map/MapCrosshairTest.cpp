// The map's crosshair read back from a headless surface: drawn at the view
// centre in the draw pass 6 only with a game controller, once a second and
// a half has passed since the map opened.

#include <GLES2/gl2.h>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/Clock.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

// Runs the map app on a GL surface and reads single pixels back. It derives from the surface
// fixture, not from cMapAppTest, so it sets up the world, the pools and the projection itself and
// closes the app before the surface is torn down.
class MapCrosshairTest : public GlSurfaceTest {
protected:
    MapCrosshairTest() : GlSurfaceTest(1024, 768) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        TouchPlayerWorld();
        GetEmailStore();
        // The pools are created only when they have no capacity yet, since an earlier fixture may
        // already have made them.
        if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
        PrepareMapWorld();
        // Design units straight onto the surface's pixels.
        GlMatrix4 ortho = kGlIdentity4;
        // Scale and shift take x from 0..1024 and y from 0..768 to -1..1; x = 240 becomes 240 * 2
        // / 1024 - 1 = -0.53125.
        ortho[0] = 2.0f / 1024.0f;
        ortho[5] = 2.0f / 768.0f;
        ortho[10] = -1.0f;
        ortho[12] = -1.0f;
        ortho[13] = -1.0f;
        Iface().MatrixMode(kGlProjection);
        Iface().LoadMatrix(ortho);
        // The model view matrix is made current again, so that later matrix calls leave the
        // projection alone.
        Iface().MatrixMode(kGlModelView);
    }

    void TearDown() override {
        Pda().LoadApp(0);
        Pda().CreateAppNow();
        GetGameControllerState() = {};
        Pda().SetMapHintState(0);
        Game().SetPaused(false, false);
        GlSurfaceTest::TearDown();
    }
};

TEST_F(MapCrosshairTest, TheCrosshairIsDrawnAtTheViewCentreOnlyWithAControllerAfterTheDelay) {
    Pda().LoadApp(Gui::cMapApp::kAppId);
    Pda().CreateAppNow();
    // The start is never stepped: drawing the crosshair needs only the open time and the
    // controller flag, both set per case.
    auto& map = dynamic_cast<Gui::cMapApp&>(*Pda().GetCurrentApp());
    const struct {
        const char* what;
        bool controller;
        double openedAgo;
        bool drawn;
    } cases[] = {
        {"with a controller after 3 s", true, 3.0, true},
        {"with a controller just opened", true, 0.0, false},
        {"without a controller", false, 3.0, false},
    };
    // The view centre (240, 160) of the bottom screen lies at GL (240, 160).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetGameControllerState().inUse = c.controller ? 1 : 0;
        map.SetOpenTime(GetClockSeconds() - c.openedAgo);
        // Red appears nowhere in the black and white crosshair, so a pixel still red was not drawn
        // on.
        ClearTo(1.0f, 0.0f, 0.0f, 1.0f);
        map.Draw(6);
        // Flushed before the pixels are read, so that the drawing has reached the surface.
        Iface().Flush();
        const sRgba red{255, 0, 0, 255};
        if (c.drawn) {
            EXPECT_TRUE(RgbaNear(Pixel(240, 160), {255, 255, 255, 255})) << "white in the middle";
            EXPECT_TRUE(RgbaNear(Pixel(238, 165), {0, 0, 0, 255})) << "the black edge of the upright bar";
            EXPECT_TRUE(RgbaNear(Pixel(232, 160), {0, 0, 0, 255})) << "the black end of the cross bar";
            // The cross bar is still black 8 pixels left of the centre, and 10 pixels to the right
            // the background shows again, which bounds its length.
            EXPECT_TRUE(RgbaNear(Pixel(250, 160), red)) << "nothing beyond it";
        } else {
            // The centre alone is enough here, as a drawn crosshair would turn it white.
            EXPECT_TRUE(RgbaNear(Pixel(240, 160), red));
        }
    }
}

}  // namespace
