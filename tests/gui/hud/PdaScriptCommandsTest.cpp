// The PDA's script commands: the HUD modes, the patient held weakly, the
// dance state and panel queries, the sonar ring and its tap handle, the
// crane's tilt callbacks and the lucky-charm byte.

#include "script/runtime/PdaScriptCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/world/Pickups.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/DragonDanceElement.h"
#include "gui/hud/HudAnswers.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/pda/Pda.h"
#include "script/runtime/PedHandle.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

// A ped that is alive from construction and draws nothing. Tests make it with new, hand it to a
// Ped and keep the raw pointer where they need to read or set its health.
class cPatient : public cPed {
public:
    cPatient() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// A stand-in HUD screen the tests put up with the element they give it.
class cTestHud : public Gui::cHudApp {
public:
    cTestHud() = default;
};

// The commands work on state that outlives a test, in the PDA and in their own module, so it is
// reset both before and after each one. The HUD belongs to the fixture, while the element on it
// belongs to the test.
class PdaScriptCommandsTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        ResetPdaScriptCommands();
        Pda().SetHudElementMode(0);
    }
    void TearDown() override {
        // The PDA was given a bare pointer to the HUD, so it has to let go of it before the HUD is
        // destroyed.
        ShowNoApp();
        mHud.reset();
        ResetPdaScriptCommands();
        Pda().SetHudElementMode(0);
        // Peds waiting for deletion are freed while the world of the base fixture still stands.
        ProcessLists().RunDeferredDeletes();
        AppTaskWorldTest::TearDown();
    }
    // The HUD up with the element.
    void ShowHud(Gui::cHudAdditionalElement* element) {
        // The element is only borrowed. A test that passes a local one takes it off with
        // SetElement(nullptr) before it goes out of scope.
        mHud = std::make_unique<cTestHud>();
        mHud->SetElement(element);
        Pda().CreateAppNow();
        Pda().SetCurrentApp(mHud.get());
    }

    std::unique_ptr<cTestHud> mHud;
    // The HUD's panels the commands reach, as the shell wires them.
    Gui::cHudPanelsAnswers mPanels;
    // Declared after mPanels because it refers to it: it is built later and destroyed earlier.
    cSeamRegistration<iHudPanels> mPanelsWiring{mPanels};
};

TEST_F(PdaScriptCommandsTest, TheParamedicModeStartsTheFlatlineTimerAtZeroAndEndsOnlyItself) {
    // A counter other than zero, so that the check below shows the mode itself resets it.
    Pda().SetParamedicCounter(9);
    SetParamedicHudMode();
    EXPECT_EQ(Pda().HudElementMode(), 1);
    EXPECT_FALSE(IsFlatlining());
    Pda().SetParamedicCounter(3);
    EXPECT_TRUE(IsFlatlining());
    EndParamedicHudMode();
    EXPECT_EQ(Pda().HudElementMode(), 0);
    SetDanceHudMode();
    // Each end command checks for its own mode first: ending the paramedic mode while the dance
    // mode, 3, is on changes nothing.
    EndParamedicHudMode();
    EXPECT_EQ(Pda().HudElementMode(), 3) << "another mode is left";
    EndDanceHudMode();
    EXPECT_EQ(Pda().HudElementMode(), 0);
    EXPECT_FALSE(IsForceFlatline());
    ForceFlatline();
    EXPECT_TRUE(IsForceFlatline());
}

TEST_F(PdaScriptCommandsTest, TheHudLetsThePatientDieAt301UnlessTenTapsReviveIt) {
    SetParamedicHudMode();
    auto* engine = new cPatient;
    const Ped patient(engine);
    SetPatient(patient);
    Gui::cParamedicApp monitor;
    ShowHud(&monitor);
    // No taps, one too few, and just enough. The same ped serves all three runs, so its health is
    // put back to 100 after a death.
    for (const int32_t taps : {0, 9, 10}) {
        SCOPED_TRACE(taps);
        engine->SetHealth(100);
        mHud->Update();
        ASSERT_TRUE(monitor.HasPatient()) << "the HUD marks the patient aboard";
        monitor.SetArrest(true);
        int32_t given = 0;
        // Ends at death, at a revival, which returns the counter to 0, or after 320 frames, a
        // little beyond the deadline of 301. The arrest has to have set the counter above 0
        // already, or the loop would not run at all.
        for (int32_t frame = 0; frame < 320 && engine->GetHealth() > 0 && Pda().ParamedicCounter() != 0; ++frame) {
            AdvanceFrameCounter();
            // Taps fall on frames 10, 30, 50 and so on, so the tenth comes at frame 190, well
            // before the deadline.
            if (given < taps && frame % 20 == 10) {
                // A tap takes two calls for one point: the slot holds it in screen coordinates,
                // the press event relative to the monitor's corner.
                sTouchSlot slot;
                slot.isDown = 1;
                slot.latestX = static_cast<int16_t>(monitor.X() + 10);
                slot.latestY = static_cast<int16_t>(monitor.Y() + 10);
                monitor.OnTouchSlot(slot);
                Gui::GuiEvent press(Gui::kGuiEventPress, &monitor);
                press.touch = {10, 10, 0, 0};
                monitor.OnPress(press);
                ++given;
            }
            monitor.Update();
            mHud->Update();
        }
        if (taps == 10) {
            EXPECT_EQ(Pda().ParamedicCounter(), 0) << "revived";
            EXPECT_GT(engine->GetHealth(), 0);
        } else {
            EXPECT_EQ(engine->GetHealth(), 0) << "the patient dies at the deadline";
            EXPECT_GE(Pda().ParamedicCounter(), 301);
        }
        // Ends the arrest so that the next run starts a new one.
        monitor.SetArrest(false);
    }
    // The monitor is a local, so the HUD must drop it before the test returns.
    mHud->SetElement(nullptr);
    monitor.DeInit();
    ClearPatient();
}

TEST_F(PdaScriptCommandsTest, APatientThatDiesAndGoesLeavesNoPatient) {
    auto* engine = new cPatient;
    {
        Ped patient(engine);
        SetPatient(patient);
        EXPECT_TRUE(HasPatient());
        // The delete is deferred: the ped is freed by RunDeferredDeletes, after the handle here
        // has gone out of scope.
        patient.Delete(0);
    }
    ProcessLists().RunDeferredDeletes();
    EXPECT_FALSE(HasPatient()) << "held weakly: nothing points at the freed ped";
    // This ped stays alive to the end, so it is ClearPatient, not a death, that leaves no patient.
    const Ped again(new cPatient);
    SetPatient(again);
    ClearPatient();
    EXPECT_FALSE(HasPatient());
}

TEST_F(PdaScriptCommandsTest, TheHeartMonitorsFlatlineStartAndEndReachTheScript) {
    ASSERT_TRUE(OnPatientFlatlined(mHandler->Handle(1)));
    ASSERT_TRUE(OnPatientRevived(mHandler->Handle(2)));
    Gui::cParamedicApp monitor;
    monitor.SetPatientState(true);
    monitor.SetArrest(true);
    // Dispatched after each change, so that the start and the end are delivered separately and in
    // order.
    DispatchEvents();
    monitor.SetArrest(false);
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{1, 2}));
    // The events live in the PDA and would otherwise keep handles to this test's handler.
    ClearEvent(Pda().ParamedicArrestStartedEvent());
    ClearEvent(Pda().ParamedicArrestEndedEvent());
}

TEST_F(PdaScriptCommandsTest, TheDanceStateFollowsTheMovesAndACompletedMoveIsAnsweredOnce) {
    struct sStep {
        const char* name;
        void (*action)();
        int32_t state;
    };
    // The steps build on each other, so their order matters: setting move 0 gives state 0 before
    // any move but 1 after one. State 2 means a move is set.
    const sStep steps[] = {
        {"a clear before any move keeps 0", [] { SetDanceMove(0); }, 0},
        {"a move", [] { SetDanceMove(5); }, 2},
        {"move 0 after one", [] { SetDanceMove(0); }, 1},
        {"another move", [] { SetDanceMove(7); }, 2},
        {"cleared", [] { ClearDanceMove(); }, 1},
    };
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(GetDanceState(), step.state);
    }
    EXPECT_EQ(GetDanceMove(), 0);
}

TEST_F(PdaScriptCommandsTest, ThePanelsQueriesNeedTheHudUpInDanceMode) {
    Gui::cDragonDanceApp panel;
    panel.rating = 2048;
    panel.moveDone = 1;
    panel.score = 77;
    // The script's command stores the handle the element calls.
    SetDanceMoveCallback(mHandler->Handle(6));
    ASSERT_NE(Pda().DanceCallback(), nullptr);

    // 4096 is the answer whenever the panel cannot be reached. It takes both the HUD on screen and
    // the dance mode to get the panel's own 2048.
    EXPECT_EQ(GetDanceRating(), 4096) << "no HUD";
    EXPECT_EQ(FinishDanceMove(), 4096);
    ShowHud(&panel);
    EXPECT_EQ(GetDanceRating(), 4096) << "HUD up, not in dance mode";
    // Hit before the mode is on: the query says no now, and yes once the mode is set, with no
    // second hit.
    panel.HitDrum();
    EXPECT_FALSE(IsDanceBeatActive());
    SetDanceHudMode();
    EXPECT_EQ(GetDanceRating(), 2048);
    EXPECT_TRUE(IsDanceMoveDone());
    EXPECT_TRUE(IsDanceBeatActive()) << "the drum was just hit";
    SetDanceMove(3);
    ClearDanceMove();
    EXPECT_EQ(panel.score, 0) << "the clear empties the panel's score";

    SetDanceMove(1);
    // A few updates let the drum bar grow, since an empty bar would make the product below zero
    // and prove little.
    for (int32_t frame = 0; frame < 3; ++frame) panel.Update();
    ASSERT_GT(panel.BarScale(), 0);
    mHandler->calls.clear();
    // The factor 16 turns the bar's scale into 4.12 fixed point: a scale of 256 would give 4096,
    // which is 1.0.
    EXPECT_EQ(FinishDanceMove(), panel.BarScale() * 16) << "the drum bar, 4.12";
    EXPECT_EQ(GetDanceMove(), 0);
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{6});
    // Reading the state uses up the 3, so code that asks twice sees the completed move only the
    // first time.
    EXPECT_EQ(GetDanceState(), 3);
    EXPECT_EQ(GetDanceState(), 1) << "3 once, then 1";
    Pda().ClearDragonDanceCallback();
    mHud->SetElement(nullptr);
}

TEST_F(PdaScriptCommandsTest, TheSonarRingComesOnlyOnTheHudAndItsClearAlwaysEmptiesTheTap) {
    SetHudSonarTapCallback(mHandler->Handle(1));
    SetHudSonarMode();
    EXPECT_EQ(Pda().HudElementMode(), 0) << "no HUD up";
    // The mode was never entered, yet the tap handle stored above must still go.
    ClearHudSonarMode();
    EXPECT_FALSE(HasHudSonarTapCallback()) << "emptied in every case";

    class cSonar final : public Gui::cHudAdditionalElement {
    public:
        cSonar() : cHudAdditionalElement(0, nullptr, 0, 0, 1024, 768) {}
        // Marks the element as the sonar ring by its kind.
        int32_t Kind() const override { return kSonarPing; }
    } sonar;
    ShowHud(&sonar);
    SetHudSonarMode();
    EXPECT_EQ(Pda().HudElementMode(), 2);
    SetHudSonarTapCallback(mHandler->Handle(1));
    ClearHudSonarMode();
    EXPECT_EQ(Pda().HudElementMode(), 0);
    EXPECT_FALSE(HasHudSonarTapCallback());
    mHud->SetElement(nullptr);
}

TEST_F(PdaScriptCommandsTest, TheCraneCallsOneHandleByTiltAndSkipsAnEndedProcess) {
    SetCraneLeftCallback(mHandler->Handle(1));
    SetCraneCentreCallback(mHandler->Handle(2));
    SetCraneRightCallback(mHandler->Handle(3));
    SetCraneMagnetOnCallback(mHandler->Handle(4));
    SetCraneMagnetOffCallback(mHandler->Handle(5));
    // The limits at 0.88 belong to the sides: -0.95 and -0.88 call the left handle, -0.5, 0 and
    // 0.87 the centre, 0.88 and 1 the right.
    for (const float tilt : {-0.95f, -0.88f, -0.5f, 0.0f, 0.87f, 0.88f, 1.0f}) FireCraneTiltCallback(tilt);
    FireCraneMagnetCallback(true);
    FireCraneMagnetCallback(false);
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{1, 1, 2, 2, 2, 3, 3, 4, 5}));
    SetHudActionCallback(mHandler->Handle(8));
    // The handler goes while the slots still hold handles to it. Firing them must call nothing,
    // and the fixture gets a new handler before its tear-down.
    mHandler.reset();
    FireHudActionCallback();
    FireCraneTiltCallback(0.0f);
    mHandler = std::make_unique<cRecordingHandler>();
}

// An empty handle takes the offer back: the slot holds nothing, and the
// tilt that would have called it calls nobody.
TEST_F(PdaScriptCommandsTest, AnEmptyHandleEmptiesACraneSlot) {
    const std::array<void (*)(const sCallbackHandle&), 5> setters{
        SetCraneLeftCallback, SetCraneCentreCallback, SetCraneRightCallback, SetCraneMagnetOnCallback,
        SetCraneMagnetOffCallback};
    // Paired with the setters by index, so both arrays must keep the same order.
    const std::array<ePdaCallbackSlot, 5> slots{ePdaCallbackSlot::kCraneLeft, ePdaCallbackSlot::kCraneCentre,
                                                ePdaCallbackSlot::kCraneRight, ePdaCallbackSlot::kCraneMagnetOn,
                                                ePdaCallbackSlot::kCraneMagnetOff};
    for (size_t i = 0; i < setters.size(); ++i) {
        // Filled first, because an empty slot would pass the null check without the setter doing
        // anything.
        setters[i](mHandler->Handle(static_cast<uint32_t>(i + 1)));
        EXPECT_NE(PdaCallbackSlot(slots[i]), nullptr) << i;
        setters[i](sCallbackHandle{});
        EXPECT_EQ(PdaCallbackSlot(slots[i]), nullptr) << i;
    }
    // One tilt for each of the three zones, then both magnet states, so that all five emptied
    // slots are tried.
    FireCraneTiltCallback(-1.0f);
    FireCraneTiltCallback(0.0f);
    FireCraneTiltCallback(1.0f);
    FireCraneMagnetCallback(true);
    FireCraneMagnetCallback(false);
    EXPECT_TRUE(mHandler->calls.empty());
}

TEST_F(PdaScriptCommandsTest, TheCraneAppOpensAndClosesOnlyItself) {
    ShowNoApp();
    OpenCraneApp();
    EXPECT_EQ(Pda().RequestedAppId(), 74);
    ShowNoApp();
    CloseCraneApp();
    // The request stays at none, as closing acts only when the crane app is the current one.
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "not the current app: nothing";
}

TEST_F(PdaScriptCommandsTest, TheHotwireBytesAndTheLuckyCharmByte) {
    SetHotwireSkipCheck(true);
    SetHotwireByteB(300);
    EXPECT_TRUE(IsHotwireSkipCheck());
    // Only the low eight bits are kept: 300 - 256 = 44.
    EXPECT_EQ(HotwireByteB(), 44) << "a byte";
    // Set to something other than 8, so that the value read below can only come from the reset.
    PickupManager().SetLuckyCharmState(0);
    ResetLuckyCharmState();
    EXPECT_EQ(PickupManager().LuckyCharmState(), 8);
    ResetPdaScriptCommands();
    EXPECT_FALSE(IsHotwireSkipCheck());
}

}  // namespace
