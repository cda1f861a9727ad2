#pragma once
// The world the main script's watchers are tested in: the library test
// world (the player at the origin, cars placed by hand, whole frames) with
// the mission director on its real tables, the script waits dispatched
// each frame, the progress record cleared and no fade running.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/SaveGame.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/library/LibraryTestWorld.h"

class cFlowWorldTest : public cLibraryWorldTest {
protected:
    static constexpr uint32_t kDone = 3;

    void SetUp() override {
        cLibraryWorldTest::SetUp();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        HUDText::Init();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        ReplayMgr().SetReplayMode(false);
        ScriptProbe().ClearMissionEnds();
        SetLaunchParam(0);
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
        MissionDirector().SetupContacts(false);
    }
    void TearDown() override {
        DestroyContextHelp();
        // The help's partners are processes of this world's pools too.
        ReleaseMissionRestarter();
        ReleaseTripSkip();
        MissionDirector().OnMissionEnd(false, 5, 0);
        MissionDirector().Reset();
        GetOverlayManager().ReapStopped();
        ReleaseDispatcher();
        ClearFrameCounters();
        HUDText::ResetAll();
        HUDText::Shutdown();
        ReplayMgr().SetReplayMode(false);
        // The HUD buttons' handles an activity left, before their pool goes.
        ResetPdaScriptCommands();
        cLibraryWorldTest::TearDown();
    }

    // One frame of the script runtime: the faders, then the waits.
    void Frame() {
        mPlayer->ScreenFade(0).Step();
        mPlayer->ScreenFade(1).Step();
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }

    static void SetDone(uint32_t id) { MissionDirector().SetMissionStatus(id, kDone); }

    // The player at the wheel of a car of the model class; the car lets go
    // of him at the end of the test.
    void Drive(cLibraryCar& car, int32_t model, const sFixedVector& at) {
        car.SetModel(model);
        car.SetPosition(at);
        car.Seats().Occupy(mPlayer, 0);
        car.WarpIntoSeat(*mPlayer, 0, 0);
    }
    static void Leave(cLibraryCar& car) { car.Seats().ReleaseAll(); }

    void SetWasted(bool wasted) { mPlayer->RespawnSequence().timer = wasted ? 0 : -1; }
};
