#pragma once
// The world the safehouse manager and handler are tested in: the main
// script's test world with the door and sign props loaded, the safehouse
// screen's first-visit switch set, no lock-up switched and no kept car; the
// manager is made at its first use and released after each test.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/SectorGrid.h"
#include "engine/core/TradeMgr.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/PropCreation.h"
#include "tests/engine/world/PropTestSupport.h"
#include "missions/main/MainScript.h"
#include "script/runtime/OverlayManager.h"
#include "tests/missions/main/FlowTestWorld.h"

class cSafehouseWorldTest : public cFlowWorldTest {
protected:
    void SetUp() override {
        cFlowWorldTest::SetUp();
        ASSERT_TRUE(mProps.loaded);
        MissionControl().safehouseMenu = 1;
        // The garage table, whose lock-ups the safehouses switch.
        GetGarageManager().Begin();
        ResetMissionWorldCalls();
    }
    void TearDown() override {
        // A purchase starts the sale module on the main script's side handle.
        StopSaleModule();
        ReleaseSafehouseManager();
        // The safehouse screen's visit holds the handler's handle.
        TradeMgr().Clear();
        // The garage manager is a script process of the test's pools.
        ReleaseGarageManager();
        MissionControl().safehouseMenu = 0;
        MissionDirector().SetActiveRecord(MissionRecord{});
        MissionDirector().SetMissionActive(false);
        ResetMissionWorldCalls();
        cFlowWorldTest::TearDown();
    }

    static void StopSaleModule() {
        gScriptMain.ToggleSafehouseSaleOverlay(false);
        GetOverlayManager().ReapStopped();
    }

    // The player at a point with the sectors within `reach` units of it
    // loaded.
    void PlacePlayer(const sFixedVector& at, int32_t reach = 30) {
        for (int32_t dx = -reach; dx <= reach; dx += 10) {
            for (int32_t dy = -reach; dy <= reach; dy += 10) {
                SectorGrid().MakeResident(WorldToSector(at.x + Units(dx), at.y + Units(dy)));
            }
        }
        mPlayer->SetPosition(at);
    }

    // Whole frames: the world's processes (where the player's distance
    // triggers fire), the faders and the script waits.
    void Step(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            mPlayer->ScreenFade(0).Step();
            mPlayer->ScreenFade(1).Step();
            RunFrame();
        }
    }

    static cSafehouseManager& Manager() { return SafehouseManager(); }
    static cSafehouseHandler& Handler() { return SafehouseManager().Handler(); }
    static const sSafehouse& Record(int32_t index) { return *SafehouseManager().Safehouse(index); }

    proptest::cScopedPropData mProps{creation::kDoorPropClass + 1};
};
