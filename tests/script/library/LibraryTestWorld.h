#pragma once
// The world that the shared script classes are tested in: the ped world
// with groups, the player standing at the origin with the script's player
// handle bound, script peds and cars the tests place by hand, and whole
// frames of the world as the game runs them, attached entities included.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/TaskManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

class cLibraryPed : public cPed {
public:
    explicit cLibraryPed(const sFixedVector& at = {}) : cPed(0, 0) {
        SetAlive();
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

class cLibraryCar : public cVehicle {
public:
    explicit cLibraryCar(int32_t seats = 4, int32_t typeId = 47) : cVehicle(4, 0, typeId) {
        SetAlive();
        SetModel(12);
        Seats().SetCount(seats);
    }
    void Render(const cBaseCam&) override {}
};

class cLibraryWorldTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        CreateCollectivePool();
        // The tests walk their peds up to 150 units from the origin.
        for (int32_t x = -150; x <= 150; x += 10) {
            for (int32_t y = -150; y <= 150; y += 10) SectorGrid().MakeResident(WorldToSector(Units(x), Units(y)));
        }
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetAlive();
        mPlayer->SetPosition({0, 0, 0});
        mPlayer->GetTaskList()->AbortAll();
        BindScriptPlayerHandles();
    }
    void TearDown() override {
        ResetScriptPlayerHandles();
        mPlayer->GetTaskList()->AbortAll();
        ProcessLists().ClearProcessLists();
        cPedWorldTest::TearDown();
    }

    static sFixedVector At(double x, double y, double z = 0.0) { return {Units(x), Units(y), Units(z)}; }
    // One process step of the world as the game's frame runs it: the
    // process lists skip attached entities, which the attachments step
    // after them runs and moves with their partners.
    static void RunFrame() {
        ProcessLists().RunProcesses();
        EntityAttachments().Update();
        ProcessLists().RunDeferredDeletes();
        DispatchEvents();
        AdvanceScriptFrameCounter();
    }
    static void RunFrames(int32_t frames) {
        for (int32_t frame = 0; frame < frames; ++frame) RunFrame();
    }

    cPlayer* mPlayer = nullptr;
};
