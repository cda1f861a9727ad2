#pragma once
// A map app opened through the PDA on a small world: the sprite and
// position pools, a player, and helpers that step the app's start and feed
// it touches frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

// What a map app needs of the world before it opens: the position and
// sprite pools, a still touch state and controller, PDA input on and the
// map's tutorial word finished (5), so its tabs are enabled.
inline void PrepareMapWorld() {
    CreatePositionPool();
    CreateSpritePool();
    ResetPositionList();
    SetFrameCounter(100);
    TouchState().Reset();
    GetGameControllerState() = {};
    Pda().SetSmallScreenMode(false);
    Pda().SetInputEnabled(true);
    Pda().SetMapHintState(5);
}

// The map opened through the PDA and stepped until it runs, for fixtures
// of their own (at most 100 start steps).
inline Gui::cMapApp& OpenRunningMapApp() {
    Pda().LoadApp(Gui::cMapApp::kAppId);
    Pda().CreateAppNow();
    auto& map = dynamic_cast<Gui::cMapApp&>(*Pda().GetCurrentApp());
    for (int32_t i = 0; i < 100 && map.State() != Gui::cPdaApp::kRunning; ++i) map.OnStart();
    return map;
}

class cMapAppTest : public cSystemPoolsTest {
protected:
    static constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

    void SetUp() override {
        TouchPlayerWorld();
        // The e-mail store's location target holds an empty reference from
        // its first use on.
        GetEmailStore();
        cSystemPoolsTest::SetUp();
        PrepareMapWorld();
        Open(Gui::cPda::kHudAppId);
    }

    void TearDown() override {
        Open(0);
        GetGameControllerState() = {};
        Pda().SetMapHintState(0);
        DestroyPlayers();
        Radar().SetFade(1.0f);
        cSystemPoolsTest::TearDown();
    }

    static Gui::cPdaApp& Open(int32_t app) {
        Pda().LoadApp(app);
        Pda().CreateAppNow();
        return *Pda().GetCurrentApp();
    }

    static Gui::cMapApp& OpenMap() { return dynamic_cast<Gui::cMapApp&>(Open(Gui::cMapApp::kAppId)); }

    // Start steps until the screen is built; answers the calls it took.
    static int32_t StartUntilBuilt(Gui::cMapApp& map, int32_t limit = 100) {
        for (int32_t calls = 1; calls <= limit; ++calls) {
            map.OnStart();
            if (map.IsScreenBuilt()) return calls;
        }
        return -1;
    }

    // The app started and running, its screen built.
    static Gui::cMapApp& OpenRunningMap() {
        Gui::cMapApp& map = OpenMap();
        StartUntilBuilt(map);
        while (map.State() != Gui::cPdaApp::kRunning) map.OnStart();
        return map;
    }

    // One frame: the touch state's update, then the app's.
    static void Frame(Gui::cMapApp& map) {
        AdvanceFrameCounter();
        TouchState().Update();
        map.Update();
    }
};
