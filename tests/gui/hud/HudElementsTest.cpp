// The HUD's paramedic monitor, sonar ping and dragon dance on a 1024 x 768
// phone screen with one player and no GL: no sprite set is loaded, so the
// elements' sprites exist without pictures and the tests read the sprites,
// the elements' state and what they ask of the PDA and the sound effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/Palette.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/DragonDanceElement.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/hud/SonarPingElement.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// Records the indexes of the calls it receives, in order.
class cCallLog : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    std::vector<uint32_t> calls;
};

// One log receives three callbacks, so each subscription carries its own index and the tests tell
// the calls apart by it. The values need only differ from one another.
constexpr uint32_t kArrestStarted = 1;
constexpr uint32_t kArrestEnded = 2;
constexpr uint32_t kDanceCall = 7;

// Shared ground for the element tests: SetUp builds the pools, one player and a fresh call log,
// and TearDown demands that GUI memory and sprites are back where they were. A test must therefore
// call DeInit on each element it makes, or it fails in TearDown even when its own checks pass.
class HudElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetViewSize(1024, 768);
        SetDeviceIdiom(eHostIdiom::Phone);
        CreatePlayerPools();
        CreateSpritePool();
        Init2DHeap(k2DHeapSize);
        GetEmailStore();
        TouchState().Reset();
        ResetGameControllerState();
        mPlayer = &PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
        // Called for its effect, with the result dropped. It stands before the memory reading
        // below, so whatever it takes belongs to the baseline and is not mistaken for a leak in
        // TearDown.
        TaskBar().MessageBox();
        mGuiUsed = GuiMemory().UsedBytes();
        SetFrameCounter(1);
        mLog = std::make_unique<cCallLog>();
        Gui::cPda& pda = Pda();
        // The events get a weak proxy of the log, not the log itself. They belong to the PDA,
        // which outlives the test, so TearDown clears them before it resets mLog.
        ASSERT_TRUE(SubscribeEvent(pda.ParamedicArrestStartedEvent(),
                                   sCallbackHandle(mLog->WeakProxy(), kArrestStarted)));
        ASSERT_TRUE(SubscribeEvent(pda.ParamedicArrestEndedEvent(), sCallbackHandle(mLog->WeakProxy(), kArrestEnded)));
        pda.SetDragonDanceCallback(sCallbackHandle(mLog->WeakProxy(), kDanceCall));
        pda.SetDragonDanceState(0);
        pda.SetDragonDanceValue(0);
        pda.SetParamedicCounter(0);
        pda.SetParamedicRequest(false);
    }

    void TearDown() override {
        Gui::cPda& pda = Pda();
        ClearEvent(pda.ParamedicArrestStartedEvent());
        ClearEvent(pda.ParamedicArrestEndedEvent());
        pda.ClearDragonDanceCallback();
        pda.SetDragonDanceState(0);
        pda.SetDragonDanceValue(0);
        pda.SetParamedicCounter(0);
        pda.SetParamedicRequest(false);
        pda.SetCurrentApp(nullptr);
        // A pause left by one test would reach the next through the shared game object, so it is
        // lifted here while the player still exists.
        if (Game().IsPaused()) Game().SetPaused(false, true);
        mLog.reset();
        DestroyPlayers();
        // Both counts are read after the players are destroyed and before the 2D heap is shut
        // down, so nothing the fixture itself made is still held. A failure here points to a
        // window or sprite the test's element kept.
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "every window given back";
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every sprite given back";
        Shutdown2DHeap();
        ResetGameControllerState();
        ClearView();
    }

    // One frame of the game for the element: the counter, the update.
    static void Step(Gui::cWnd& element) {
        // The counter moves first, so the element's update sees a frame number it has not seen
        // before. Code that compares frame numbers would otherwise take two steps for one frame.
        AdvanceFrameCounter();
        element.Update();
    }

    std::vector<uint32_t>& Calls() { return mLog->calls; }
    size_t CountCalls(uint32_t index) const {
        size_t n = 0;
        for (const uint32_t call : mLog->calls) n += call == index ? 1 : 0;
        return n;
    }

    cPlayer* mPlayer = nullptr;
    int32_t mGuiUsed = 0;
    std::unique_ptr<cCallLog> mLog;
};

// --- the paramedic monitor ---

class ParamedicAppTest : public HudElementsTest {
protected:
    // A tap as the HUD delivers it: the input hook on the frame the touch
    // goes down, the press of that frame's dispatch, and the click when it
    // is lifted in a later frame.
    void Tap(Gui::cParamedicApp& monitor) {
        // The middle of the monitor in screen coordinates. The touch slot takes the point as it
        // is, while the press and click events take it relative to the monitor's corner, hence the
        // subtraction below.
        const int32_t x = monitor.X() + monitor.Width() / 2;
        const int32_t y = monitor.Y() + monitor.Height() / 2;
        AdvanceFrameCounter();
        sTouchSlot slot;
        slot.inUse = 1;
        slot.isDown = 1;
        slot.latestX = slot.startX = static_cast<int16_t>(x);
        slot.latestY = slot.startY = static_cast<int16_t>(y);
        // Hook and press run without advancing the counter between them, because they are two
        // reports of one touch-down and must count as one press. The click follows only after the
        // counter has moved, as a lift in a later frame would.
        monitor.OnTouchSlot(slot);
        Gui::GuiEvent press(Gui::kGuiEventPress, &monitor);
        press.touch = {x - monitor.X(), y - monitor.Y(), 0, 0};
        monitor.OnPress(press);
        monitor.Update();
        AdvanceFrameCounter();
        Gui::GuiEvent click(Gui::kGuiEventClick, &monitor);
        click.touch = press.touch;
        monitor.OnClick(click);
        monitor.Update();
    }
};

TEST_F(ParamedicAppTest, TenTapsDuringAnArrestReviveThePatientOnceAndNineDoNot) {
    // The two counts stand on either side of the threshold. Each Tap runs two updates, so even ten
    // taps make only twenty, far from the deadline of 301, and the arrest can end only through the
    // presses.
    for (const int32_t taps : {9, 10}) {
        SCOPED_TRACE(taps);
        Calls().clear();
        Gui::cParamedicApp monitor;
        monitor.SetPatientState(true);
        monitor.SetArrest(true);
        for (int32_t t = 0; t < taps; ++t) Tap(monitor);
        EXPECT_LT(Pda().ParamedicCounter(), 301) << "well within the deadline";
        if (taps == 10) {
            EXPECT_EQ(CountCalls(kArrestEnded), 1u);
            EXPECT_EQ(Pda().ParamedicCounter(), 0);
            EXPECT_EQ(monitor.AlarmVoice(), Gui::cParamedicApp::kNoVoice) << "the alarm stopped";
            // Reviving the patient also clears the press count, so it reads 0 here and not 10. The
            // next arrest starts from nothing.
            EXPECT_EQ(monitor.Presses(), 0);
        } else {
            EXPECT_EQ(CountCalls(kArrestEnded), 0u);
            EXPECT_GT(Pda().ParamedicCounter(), 0) << "still in arrest";
            EXPECT_EQ(monitor.Presses(), 9) << "a tap is one press, not three";
        }
        monitor.DeInit();
    }
}

TEST_F(ParamedicAppTest, APressWithoutTheHookCountsAndTheActionButtonShocksToo) {
    Gui::cParamedicApp monitor;
    monitor.SetPatientState(true);
    monitor.SetArrest(true);
    Gui::GuiEvent press(Gui::kGuiEventPress, &monitor);
    press.touch = {10, 10, 0, 0};
    AdvanceFrameCounter();
    // OnTouchSlot is not called in this frame, so the press has to be counted by OnPress alone.
    monitor.OnPress(press);
    EXPECT_EQ(monitor.Presses(), 1) << "a press the hook did not see";
    EXPECT_TRUE(monitor.IsShockBlinking());
    EXPECT_EQ(LastSoundEffect().soundId, Gui::cParamedicApp::kShockSound);

    cMainPad* pad = cMainPad::Get(0);
    ASSERT_NE(pad, nullptr);
    const uint16_t mask = pad->ControlMap().Mask(Gui::cParamedicApp::kShockAction);
    // A zero mask would make the pad writes below press nothing, and the failure would then look
    // like the monitor's.
    ASSERT_NE(mask, 0);
    pad->State().justPressed = mask;
    pad->State().activeHeld = mask;
    // The button is down for this one update and released straight after, so it adds one press to
    // the one already counted: 1 becomes 2.
    Step(monitor);
    pad->State().justPressed = 0;
    pad->State().activeHeld = 0;
    EXPECT_EQ(monitor.Presses(), 2);

    // Outside an arrest a press only blinks.
    monitor.SetArrest(false);
    // Twelve presses are more than the ten that end an arrest. The count still stays 0, and the
    // single ended call in the log comes from SetArrest(false) above.
    for (int32_t i = 0; i < 12; ++i) monitor.OnPress(press);
    EXPECT_EQ(monitor.Presses(), 0);
    EXPECT_EQ(CountCalls(kArrestEnded), 1u) << "only the arrest's own end";
    monitor.DeInit();
}

TEST_F(ParamedicAppTest, TheRequestStartsTheArrestAndTheCounterRunsEveryFrame) {
    Gui::cParamedicApp monitor;
    monitor.SetPatientState(true);
    Pda().SetParamedicRequest(true);
    Step(monitor);
    EXPECT_FALSE(Pda().IsParamedicRequested()) << "taken down";
    EXPECT_EQ(CountCalls(kArrestStarted), 1u);
    EXPECT_EQ(Pda().ParamedicCounter(), 2) << "1 at the start, +1 that frame";
    // The first update left the counter at 2, so 299 more bring it to 301. This also shows that it
    // rises by one in each update, with no press needed.
    for (int32_t i = 0; i < 299; ++i) Step(monitor);
    EXPECT_EQ(Pda().ParamedicCounter(), 301) << "the HUD's deadline";
    for (int32_t c = 0; c < Gui::cParamedicApp::kColumns; ++c) {
        ASSERT_NE(monitor.Baseline(c), nullptr);
        EXPECT_EQ(monitor.Baseline(c)->colour, 0xFF0000FFu) << "red during an arrest";
        EXPECT_EQ(monitor.Spike(c)->visible, 0) << "flat during an arrest";
    }
    monitor.DeInit();
}

TEST_F(ParamedicAppTest, WithBeatRateFourEveryFourthWrapIsABeat) {
    Gui::cParamedicApp monitor;
    monitor.SetPatientState(true);
    ASSERT_TRUE(monitor.SetBeatRate(4));
    // A rate of 5 is refused and must leave the accepted 4 in force; the pattern checked at the
    // end would not hold if the refused value had been stored.
    EXPECT_FALSE(monitor.SetBeatRate(5));
    std::vector<bool> beats;
    int32_t column = monitor.CurrentColumn();
    // Start off a multiple of 128 so that the rate keeps still.
    SetFrameCounter(1);
    // From 1, the 120 steps take the frame counter to 121, so it never reaches 128. A frame
    // matters to the test only when the current column has changed, which is what counts as a
    // wrap.
    for (int32_t frame = 0; frame < 120; ++frame) {
        Step(monitor);
        if (monitor.CurrentColumn() == column) continue;
        column = monitor.CurrentColumn();
        EXPECT_EQ(monitor.TrailStep(), 1) << "the trail restarts at a wrap";
        beats.push_back(monitor.Spike(column)->visible != 0);
        // A column shows either its spike or its baseline, never both and never neither.
        EXPECT_NE(monitor.Spike(column)->visible, monitor.Baseline(column)->visible);
    }
    ASSERT_GE(beats.size(), 8u);
    // Counting from 0, wraps 3 and 7 are beats and the three before each are flat. At least eight
    // wraps are required above, so the pattern is seen twice.
    for (size_t i = 0; i < beats.size(); ++i) EXPECT_EQ(beats[i], i % 4 == 3) << "wrap " << i;
    monitor.DeInit();
}

TEST_F(ParamedicAppTest, ItSitsBesideTheFireControlAndGivesItBackAtDeInit) {
    // Whether a control is enabled is state of the touch layer, not of the monitor, so it outlasts
    // the test. The old value is kept here and put back at the end.
    const bool before = TouchControlLayer::IsControlEnabled(Gui::cParamedicApp::kFireControl);
    {
        Gui::cParamedicApp monitor;
        EXPECT_EQ(monitor.X(), TouchControlLayer::GetElementButtonX() - 52);
        EXPECT_EQ(monitor.Y(), TouchControlLayer::GetElementButtonY() - 18);
        EXPECT_EQ(monitor.Width(), 100);
        EXPECT_EQ(monitor.Height(), 50);
        EXPECT_FALSE(TouchControlLayer::IsControlEnabled(Gui::cParamedicApp::kFireControl));
        monitor.SetPatientState(true);
        monitor.SetArrest(true);
        // DeInit comes in the middle of an arrest, with the alarm called for, so it has to stop
        // the sound as well as return the sprites and the fire control.
        monitor.DeInit();
        EXPECT_EQ(monitor.AlarmVoice(), Gui::cParamedicApp::kNoVoice);
        EXPECT_TRUE(TouchControlLayer::IsControlEnabled(Gui::cParamedicApp::kFireControl));
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
    }
    TouchControlLayer::SetControlEnabled(Gui::cParamedicApp::kFireControl, before);
}

TEST_F(ParamedicAppTest, TheHudCallsTheHookBeforeItsDispatch) {
    Gui::cHudApp hud;
    Pda().SetCurrentApp(&hud);
    auto* monitor = new Gui::cParamedicApp(hud.GetFreeChildId(), &hud, 100, 50);
    hud.SetElement(monitor);
    monitor->SetPatientState(true);
    monitor->SetArrest(true);
    // A touch that went down this frame inside the monitor.
    TouchState().Reset();
    TouchState().OnTouchBegin(1, monitor->X() + 5, monitor->Y() + 5);
    AdvanceFrameCounter();
    // OnTouchBegin only reports the touch; the slot is read after this update. The assertion below
    // makes sure that a touch is really down in slot 0 before the HUD is asked to handle that
    // slot.
    TouchState().Update();
    ASSERT_EQ(TouchState().Slot(0).isDown, 1);
    hud.InputUpdate(0);
    EXPECT_EQ(monitor->Presses(), 1);
    TouchState().Reset();
    // The HUD and the PDA let go of their pointers before the monitor is deleted. The monitor was
    // made with new, and this test deletes it itself.
    hud.SetElement(nullptr);
    Pda().SetCurrentApp(nullptr);
    monitor->DeInit();
    delete monitor;
}

// Taps as the player makes them: the touch state sees the finger go down
// and come up, and the HUD runs its input hook and its dispatch each frame.
TEST_F(ParamedicAppTest, TenRealTapsOnTheHudReviveThePatientAndNineDoNot) {
    for (const int32_t taps : {9, 10}) {
        SCOPED_TRACE(taps);
        Calls().clear();
        Gui::cHudApp hud;
        Pda().SetCurrentApp(&hud);
        auto* monitor = new Gui::cParamedicApp(hud.GetFreeChildId(), &hud, 100, 50);
        hud.SetElement(monitor);
        // Only the child array of the HUD's Init, with none of its screen.
        ASSERT_TRUE(hud.Gui::cContainerWnd::Init());
        ASSERT_TRUE(hud.AddChild(monitor)) << "in the HUD's dispatch, as the HUD builds it";
        // Without a touch layout its place would lie off the screen, where
        // the HUD's dispatch sends no press.
        monitor->SetPosition(400, 300);
        monitor->SetPatientState(true);
        monitor->SetArrest(true);
        TouchState().Reset();
        // The order matters: the counter marks a new frame, the touch state turns reported touches
        // into slots, the HUD handles the slots, and the monitor updates last with the presses
        // already counted.
        const auto frame = [&] {
            AdvanceFrameCounter();
            TouchState().Update();
            // As the PDA routes them: every slot in use.
            for (int32_t slot = 0; slot < cTouchState::kSlotCount; ++slot) {
                if (TouchState().Slot(slot).inUse != 0) hud.InputUpdate(slot);
            }
            monitor->Update();
        };
        const int32_t x = monitor->X() + monitor->Width() / 2;
        const int32_t y = monitor->Y() + monitor->Height() / 2;
        // A touch elsewhere on the screen is no tap on the monitor.
        const int32_t elsewhere = y > 384 ? y - 300 : y + 300;
        TouchState().OnTouchBegin(99, x, elsewhere);
        frame();
        TouchState().OnTouchEnd(99, x, elsewhere);
        frame();
        frame();
        EXPECT_EQ(monitor->Presses(), 0);
        for (int32_t t = 0; t < taps; ++t) {
            // Each tap is a new finger with an id of its own, 100 to 109, apart from the 99 of the
            // touch elsewhere.
            const uint64_t id = 100 + static_cast<uint64_t>(t);
            TouchState().OnTouchBegin(id, x, y);
            frame();
            const uint8_t pressed = monitor->Presses();
            TouchState().OnTouchEnd(id, x, y);
            frame();
            // The tenth press is left out because it ends the arrest and sets the count back to 0,
            // so it would not read 10. The checks after the loop cover that tap.
            if (t < 9) {
                EXPECT_EQ(pressed, t + 1) << "hook and press of the touch-down count once";
                EXPECT_EQ(monitor->Presses(), pressed) << "the click that ends it counts nothing";
            }
            // An empty frame separates the lift from the next touch-down. A tap thus costs three
            // frames, thirty for ten taps, which keeps the whole run well under the deadline.
            frame();
        }
        EXPECT_LT(Pda().ParamedicCounter(), 301);
        EXPECT_EQ(CountCalls(kArrestEnded), taps == 10 ? 1u : 0u);
        EXPECT_EQ(Pda().ParamedicCounter() == 0, taps == 10);
        TouchState().Reset();
        // The monitor leaves the child list and the element slot before it is deleted, so the
        // HUD's destructor finds no pointer to it.
        hud.RemoveChild(monitor);
        hud.SetElement(nullptr);
        Pda().SetCurrentApp(nullptr);
        monitor->DeInit();
        delete monitor;
    }
}

TEST_F(ParamedicAppTest, TheTraceColumnsStaySixteenApartThroughTheirWraps) {
    Gui::cParamedicApp monitor;
    monitor.SetPatientState(true);
    SetFrameCounter(1);
    for (int32_t frame = 0; frame < 200; ++frame) {
        Step(monitor);
        std::vector<int32_t> phases;
        for (int32_t c = 0; c < Gui::cParamedicApp::kColumns; ++c) {
            const int32_t x = monitor.Baseline(c)->x - monitor.X();
            ASSERT_GE(x, 4) << "frame " << frame << " column " << c;
            ASSERT_LE(x, 100) << "frame " << frame << " column " << c;
            // Modulo 80 puts the columns on one ring whether or not they have wrapped: x 84 and x
            // 4 both give phase 4. After sorting, neighbours must differ by exactly 16, so two
            // columns on the same spot would show up as a difference of 0.
            phases.push_back(x % 80);
        }
        std::sort(phases.begin(), phases.end());
        for (size_t i = 0; i + 1 < phases.size(); ++i) {
            ASSERT_EQ(phases[i + 1] - phases[i], 16) << "frame " << frame;
        }
    }
    monitor.DeInit();
}

TEST_F(ParamedicAppTest, TheGreenRampComesBackWhenTheAboutBoxCloses) {
    const uint16_t ramp[] = {22517, 15342, 8071, 832, 768, 704, 640, 576, 512};
    Gui::cHudApp hud;
    Pda().SetCurrentApp(&hud);
    ASSERT_TRUE(Pda().SetHudElementMode(Gui::cHudAdditionalElement::kParamedic));
    Gui::cParamedicApp monitor;
    hud.SetElement(&monitor);
    Gfx2d::cPalette* palette = SpriteManager().GetBottomPalette();
    ASSERT_NE(palette, nullptr);
    // Entry takes one flat index, row times 16 plus the place in the row, so row 13 is read at 209
    // to 217. SetEntry takes the row and the place separately.
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(palette->Entry(13 * 16 + i), ramp[i - 1]) << i;
    // The ramp is wiped so that the second comparison can pass only if closing the box writes the
    // colours again.
    for (uint32_t i = 1; i <= 9; ++i) palette->SetEntry(13, i, 0);
    Gui::cTaskBar::About_OnClosed(0);
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(palette->Entry(13 * 16 + i), ramp[i - 1]) << i;
    hud.SetElement(nullptr);
    Pda().SetHudElementMode(0);
    Pda().SetCurrentApp(nullptr);
    monitor.DeInit();
}

// --- the sonar ping ---

TEST_F(HudElementsTest, TheSonarRingScalesWithTheRadiusAndHidesAtOne) {
    Gui::cSonarPingApp ping(1, nullptr, 148, 96, 96, 40);
    EXPECT_EQ(ping.Kind(), Gui::cHudAdditionalElement::kSonarPing);
    ASSERT_NE(ping.Ring(), nullptr);
    EXPECT_FALSE(ping.IsRingShown()) << "hidden at start";
    struct sCase {
        int32_t radius;
        int32_t scale;
        bool shown;
    };
    // The expected scale is radius * 4096 / 190 with the fraction dropped: 95 gives 2048, 2 gives
    // 43 and 1 gives 21. The sprite takes a sixteenth of it, so 4096 becomes 256. Radius 1 is
    // hidden although its scale is not zero.
    for (const sCase c : {sCase{190, 4096, true}, sCase{95, 2048, true}, sCase{1, 21, false}, sCase{2, 43, true},
                          sCase{0, 0, false}}) {
        ping.SetRadius(c.radius);
        EXPECT_EQ(ping.RingScale(), c.scale) << c.radius;
        EXPECT_EQ(ping.Ring()->scaleX, c.scale / 16) << c.radius;
        EXPECT_EQ(ping.IsRingShown(), c.shown) << c.radius;
    }
    ping.DeInit();
}

TEST_F(HudElementsTest, WhileTheSonarRunsTheTaskBarMarkerAndMolotovStationsAreOff) {
    cMolotovManager stations;
    Gui::cTaskBar& taskBar = TaskBar();
    // Task bar and marker are both put on show first; otherwise finding them shown after DeInit
    // would prove nothing about their being restored.
    taskBar.SetVisible(true);
    EmailStore& mail = GetEmailStore();
    mail.ShowMarker();
    {
        Gui::cSonarPingApp ping(1, nullptr, 148, 96, 96, 40);
        EXPECT_FALSE(taskBar.IsVisible());
        EXPECT_TRUE(mail.IsMarkerHidden());
        EXPECT_FALSE(stations.IsActive());
        EXPECT_FALSE(stations.AreStationMarkersShown());
        ping.DeInit();
        EXPECT_TRUE(taskBar.IsVisible());
        EXPECT_FALSE(mail.IsMarkerHidden());
        EXPECT_EQ(mail.MarkerDisplay(), EmailStore::kMarkerDisplayShown);
        EXPECT_TRUE(stations.IsActive()) << "switched on again";
    }
    // The ping's destructor has run by now as well, after DeInit. The stations must still be
    // active, so the destructor may not upset what DeInit restored.
    EXPECT_TRUE(stations.IsActive()) << "DeInit gave it back once";
}

// --- the dragon dance ---

class DragonDanceAppTest : public HudElementsTest {
protected:
    // The script's move with the dance running.
    static void AskFor(int32_t move) {
        // The move is written before the state, so the dance cannot be running with an old move.
        Pda().SetDragonDanceValue(move);
        Pda().SetDragonDanceState(Gui::cPda::kDanceRunning);
    }
    // A point at the distance from the centre and the angle (in turns) that
    // the dance measures there: growing turns grow its touch angle.
    static void TouchAt(Gui::cDragonDanceApp& dance, double turn, double distance, bool begin) {
        const double a = turn * 2.0 * 3.14159265358979;
        // Turn 0 lies on the side of growing y and a quarter turn on the side of growing x. At
        // distance 80 that is (512, 464) and then (592, 384), about the screen's centre at (512,
        // 384).
        const auto x = static_cast<int32_t>(std::lround(512.0 + distance * std::sin(a)));
        const auto y = static_cast<int32_t>(std::lround(384.0 + distance * std::cos(a)));
        begin ? dance.StartTracking(x, y) : dance.TrackTouch(x, y);
    }
    // Round the centre in steps of 1/64 turn, one step a frame.
    static void Circle(Gui::cDragonDanceApp& dance, double from, double turns) {
        TouchAt(dance, from, 80.0, true);
        // The step count drops its fraction, so 0.2 turns make 12 steps and not 12.8. The loop
        // also stops once the dance leaves the running state, so no touch is sent after a move is
        // done.
        const int32_t steps = static_cast<int32_t>(std::abs(turns) * 64.0);
        for (int32_t i = 1; i <= steps && Pda().DragonDanceState() == Gui::cPda::kDanceRunning; ++i) {
            TouchAt(dance, from + (turns < 0 ? -i : i) / 64.0, 80.0, false);
            Step(dance);
        }
    }
};

TEST_F(DragonDanceAppTest, ItsInitStartsTheDanceOnceWithTheCallback) {
    Gui::cDragonDanceApp dance;
    EXPECT_EQ(dance.Kind(), Gui::cHudAdditionalElement::kDragonDance);
    EXPECT_EQ(Pda().DragonDanceState(), Gui::cPda::kDanceStarted);
    EXPECT_EQ(Calls(), std::vector<uint32_t>{kDanceCall});
    EXPECT_EQ(dance.X(), -Gui::HudMargin());
    EXPECT_EQ(dance.Width(), 1024 + 2 * Gui::HudMargin());
    dance.Init();
    EXPECT_EQ(Calls().size(), 1u) << "only from state 0";
    dance.DeInit();
}

TEST_F(DragonDanceAppTest, InitAgainDuringAMoveKeepsNoSpriteOfTheOldFrames) {
    Gui::cDragonDanceApp dance;
    AskFor(Gui::cDragonDanceApp::kMoveTurn);
    Step(dance);
    ASSERT_NE(dance.Indicator(), nullptr);
    // Read while the indicator is alive. Init replaces the other sprites one for one, so the free
    // count may rise by exactly the indicator's one.
    const auto freeBefore = SpritePool().FreeCount();
    dance.Init();
    EXPECT_EQ(dance.Indicator(), nullptr) << "it showed a frame of the set Init loads anew";
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore + 1);
    Step(dance);
    EXPECT_NE(dance.Indicator(), nullptr) << "the move's indicator is made again";
    EXPECT_EQ(Pda().DragonDanceState(), Gui::cPda::kDanceRunning);
    dance.DeInit();
}

TEST_F(DragonDanceAppTest, MoveTwoNeedsOneUpwardCrossingAndMoveOneTwoDownward) {
    struct sCase {
        int32_t move;
        double turns;
        int32_t turnsAtEnd;  // the crossings counted when the move is done
    };
    for (const sCase c : {sCase{2, 1.5, 1}, sCase{1, -2.5, -2}}) {
        SCOPED_TRACE(c.move);
        Calls().clear();
        // A dance made in state 0 calls back at once. Starting from this state avoids that call,
        // so the single call counted at the end is the one for the finished move.
        Pda().SetDragonDanceState(Gui::cPda::kDanceStarted);
        Gui::cDragonDanceApp dance;
        AskFor(c.move);
        Step(dance);
        ASSERT_EQ(dance.ShownMove(), c.move);
        EXPECT_NE(dance.Indicator(), nullptr);
        // Around the other way first: it does not count for this move.
        Circle(dance, 0.0, c.turns < 0 ? 0.2 : -0.2);
        EXPECT_EQ(Pda().DragonDanceState(), Gui::cPda::kDanceRunning);
        // Letting go sets the accumulator back to 1, so the circling the wrong way does not weigh
        // on the real attempt below.
        dance.StopTracking();
        EXPECT_EQ(dance.Accumulator(), 1);

        int32_t frames = 0;
        TouchAt(dance, 0.0, 80.0, true);
        ASSERT_TRUE(dance.IsTracking());
        int32_t lastTurns = 0;
        const int32_t steps = static_cast<int32_t>(std::abs(c.turns) * 64.0);
        for (int32_t i = 1; i <= steps && Pda().DragonDanceState() == Gui::cPda::kDanceRunning; ++i) {
            TouchAt(dance, (c.turns < 0 ? -i : i) / 64.0, 80.0, false);
            // Read after the touch has moved but before the update that may finish the move. When
            // the loop ends it holds the count just before the last crossing: 0 for move 2, which
            // needs one, and -1 for move 1, which needs two.
            lastTurns = dance.Turns();
            Step(dance);
            ++frames;
        }
        EXPECT_EQ(Pda().DragonDanceState(), Gui::cPda::kDanceMoveDone);
        EXPECT_EQ(lastTurns, c.move == 2 ? 0 : -1) << "done at the crossing that was missing";
        EXPECT_EQ(Pda().DragonDanceValue(), 0);
        EXPECT_EQ(dance.Indicator(), nullptr);
        EXPECT_EQ(LastSoundEffect().soundId, Gui::cDragonDanceApp::kMoveDoneSound);
        EXPECT_EQ(CountCalls(kDanceCall), 1u);
        EXPECT_LT(frames, steps) << "ended before the whole circle";
        dance.DeInit();
    }
}

TEST_F(DragonDanceAppTest, ATouchBeginningOutsideTheCentreCircleIsNotTracked) {
    Gui::cDragonDanceApp dance;
    // The limit is inclusive: 115 is tracked and 116 is not. At a quarter turn the whole distance
    // lies along x, 628 for 116, so rounding to pixels cannot shift a case across the limit.
    for (const auto& [distance, tracked] : {std::pair{116.0, false}, std::pair{115.0, true}, std::pair{0.0, true}}) {
        dance.StopTracking();
        TouchAt(dance, 0.25, distance, true);
        EXPECT_EQ(dance.IsTracking(), tracked) << distance;
    }
    dance.DeInit();
}

TEST_F(DragonDanceAppTest, TheFirstDrumHitOfAMoveCallsBackAndSoundsOnce) {
    Gui::cDragonDanceApp dance;
    // The bar fills between moves; the drum move drains it.
    for (int32_t i = 0; i < 40; ++i) Step(dance);
    AskFor(Gui::cDragonDanceApp::kMoveDrum);
    Step(dance);
    ASSERT_EQ(dance.ShownMove(), Gui::cDragonDanceApp::kMoveDrum);
    EXPECT_EQ(dance.Indicator(), nullptr) << "the drum move has no indicator";
    // Making the dance already logged its start call, so the log is emptied to leave only what the
    // drum causes.
    Calls().clear();
    const uint32_t sounds = SoundEffectCount();
    dance.HitDrum();
    EXPECT_EQ(Calls(), std::vector<uint32_t>{kDanceCall});
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, Gui::cDragonDanceApp::kDrumSound);
    EXPECT_EQ(dance.DrumSpeed(), -819);
    EXPECT_EQ(dance.HitTimer(), 12);
    Step(dance);
    dance.HitDrum();
    dance.HitDrum();
    EXPECT_EQ(Calls().size(), 1u) << "later hits call nothing";
    EXPECT_EQ(SoundEffectCount(), sounds + 1) << "and sound nothing";

    // A tap on the drum hits it as well.
    Gui::GuiEvent click(Gui::kGuiEventClick, nullptr);
    click.touch = {dance.Drum()->x, dance.Drum()->y, 0, 0};
    dance.OnClick(click);
    EXPECT_EQ(dance.HitTimer(), 12);
    dance.DeInit();
}

TEST_F(DragonDanceAppTest, DrummingDrainsTheBarAndFinishesTheMove) {
    Gui::cDragonDanceApp dance;
    for (int32_t i = 0; i < 40; ++i) Step(dance);
    EXPECT_EQ(dance.BarScale(), 256) << "full before the drum move";
    AskFor(Gui::cDragonDanceApp::kMoveDrum);
    int32_t frames = 0;
    // The cap of 400 frames keeps a move that never finishes from hanging the test; the state
    // check after the loop then fails instead.
    while (Pda().DragonDanceState() == Gui::cPda::kDanceRunning && frames < 400) {
        dance.HitDrum();
        Step(dance);
        ++frames;
    }
    EXPECT_EQ(Pda().DragonDanceState(), Gui::cPda::kDanceMoveDone);
    EXPECT_EQ(dance.BarScale(), 0);
    EXPECT_FALSE(dance.IsDrumHit());
    EXPECT_GT(frames, 50);
    dance.DeInit();
}

TEST_F(DragonDanceAppTest, TheDrumPulseSettlesBackOnOne) {
    Gui::cDragonDanceApp dance;
    dance.HitDrum();
    int32_t frames = 0;
    // Scale and speed are both tested, since a swinging pulse can pass through 4096 while still
    // moving. It is at rest only when the speed is 0 too.
    while ((dance.DrumScale() != 4096 || dance.DrumSpeed() != 0) && frames < 300) {
        Step(dance);
        ++frames;
        ASSERT_GE(dance.DrumScale(), 0);
        // 6144 is one and a half times the resting scale of 4096, and the pulse must stay between
        // 0 and that in every frame on its way back.
        ASSERT_LE(dance.DrumScale(), 6144);
    }
    EXPECT_EQ(dance.DrumScale(), 4096);
    EXPECT_EQ(dance.DrumSpeed(), 0);
    EXPECT_GT(frames, 1);
    dance.DeInit();
}

}  // namespace
