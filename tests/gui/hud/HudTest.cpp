/*
 * Checks the HUD's smaller parts through the state they leave behind: the paramedic monitor, the
 * lookup of the current HUD element, the feat display switch, and the stored message and player
 * requests. The monitor reports through events and a counter on the PDA, so its fixture subscribes
 * a log to both events and reads back their order. The PDA, the sound effect count and the HUD
 * flags are shared between tests. For that reason the tests clear or restore what they change, or
 * compare against a value read beforehand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "gui/hud/Hud.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/pda/Pda.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// Records which of the PDA's paramedic events fired, in order.
class cArrestLog : public cEventHandler {
public:
    // Each subscription carries one of these numbers, and it comes back as the index in
    // HandleEvent, so a single handler can tell the two events apart.
    static constexpr uint32_t kStarted = 1;
    static constexpr uint32_t kEnded = 2;
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    std::vector<uint32_t> calls;
};

class ParamedicTest : public cSystemPoolsTest {
protected:
    // The log is created after the base class has set up the pools, and TearDown releases it
    // before they go.
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        mLog = std::make_unique<cArrestLog>();
        ASSERT_TRUE(SubscribeEvent(Pda().ParamedicArrestStartedEvent(),
                                   sCallbackHandle(mLog->WeakProxy(), cArrestLog::kStarted)));
        ASSERT_TRUE(SubscribeEvent(Pda().ParamedicArrestEndedEvent(),
                                   sCallbackHandle(mLog->WeakProxy(), cArrestLog::kEnded)));
    }
    void TearDown() override {
        // The PDA outlives the test's pools.
        ClearEvent(Pda().ParamedicArrestStartedEvent());
        ClearEvent(Pda().ParamedicArrestEndedEvent());
        Pda().SetParamedicCounter(0);
        Pda().SetCurrentApp(nullptr);
        SetFeatDisplayEnabled(true);
        mLog.reset();
        cSystemPoolsTest::TearDown();
    }

    const std::vector<uint32_t>& Calls() const { return mLog->calls; }
    void ForgetCalls() { mLog->calls.clear(); }

private:
    std::unique_ptr<cArrestLog> mLog;
};

TEST_F(ParamedicTest, AnArrestWithAPatientAboardRaisesTheEventAndLoopsTheAlarm) {
    Gui::cParamedicApp monitor;
    EXPECT_EQ(monitor.Kind(), Gui::cHudAdditionalElement::kParamedic);
    monitor.SetPatientState(true);
    // The count runs on across tests, so the alarm is recognised by a rise of one from here.
    const uint32_t plays = SoundEffectCount();

    monitor.SetArrest(true);
    EXPECT_EQ(Calls(), std::vector<uint32_t>{cArrestLog::kStarted});
    EXPECT_EQ(Pda().ParamedicCounter(), 1);
    EXPECT_EQ(monitor.Presses(), 0);
    ASSERT_EQ(SoundEffectCount(), plays + 1);
    EXPECT_EQ(LastSoundEffect().soundId, Gui::cParamedicApp::kAlarmSound);
    EXPECT_EQ(LastSoundEffect().volume, 80);
    EXPECT_EQ(LastSoundEffect().loop, 1) << "the alarm loops";

    // Losing the patient ends the arrest.
    monitor.SetPatientState(false);
    // The extra brackets keep the macro from splitting the list at its comma.
    EXPECT_EQ(Calls(), (std::vector<uint32_t>{cArrestLog::kStarted, cArrestLog::kEnded}));
    EXPECT_EQ(Pda().ParamedicCounter(), 0);
    EXPECT_EQ(monitor.AlarmVoice(), Gui::cParamedicApp::kNoVoice);
    monitor.SetPatientState(false);
    EXPECT_EQ(Calls().size(), 2u) << "no patient, nothing more to end";
}

// With no patient aboard, SetArrest raises the ended event and clears the counter whether it is
// asked to start or to stop. SetPatientState(false) differs: repeated without a patient, it raises
// nothing.
TEST_F(ParamedicTest, WithoutAPatientTheArrestStepOnlyEndsOne) {
    for (const bool on : {true, false}) {
        ForgetCalls();
        Gui::cParamedicApp monitor;
        // A counter that isn't 0 beforehand makes the reset visible.
        Pda().SetParamedicCounter(120);
        const uint32_t plays = SoundEffectCount();
        monitor.SetArrest(on);
        EXPECT_EQ(Calls(), std::vector<uint32_t>{cArrestLog::kEnded}) << on;
        EXPECT_EQ(Pda().ParamedicCounter(), 0) << on;
        EXPECT_EQ(SoundEffectCount(), plays) << "no alarm without a patient";
    }
}

// The lookup needs a current app that really is a HUD app and that has been given an element.
// Matching the HUD's app id is not enough, as the plain app below shows.
TEST_F(ParamedicTest, TheHudsElementIsFoundOnlyWhileTheHudScreenIsCurrent) {
    Gui::cParamedicApp monitor;
    Gui::cHudApp hud;
    EXPECT_EQ(Gui::CurrentHudElement(), nullptr) << "the HUD is not current";
    Pda().SetCurrentApp(&hud);
    EXPECT_EQ(Gui::CurrentHudElement(), nullptr) << "a HUD without an element";
    hud.SetElement(&monitor);
    // This one stops the test on failure, because the next line reads through the pointer.
    ASSERT_EQ(Gui::CurrentHudElement(), &monitor);
    EXPECT_EQ(Gui::CurrentHudElement()->Kind(), Gui::cHudAdditionalElement::kParamedic);

    // Another screen with the HUD's id is no HUD with an element.
    Gui::cPdaApp other(Gui::cPda::kHudAppId);
    Pda().SetCurrentApp(&other);
    EXPECT_EQ(Gui::CurrentHudElement(), nullptr);
    Gui::cPdaApp map(18);
    Pda().SetCurrentApp(&map);
    EXPECT_EQ(Gui::CurrentHudElement(), nullptr);
}

// The HUD app's constructor switches the display on and its destructor switches it off, so the
// inner block marks its lifetime. The display starts off, which pins the change on the
// constructor.
TEST(HudAppTest, TheFeatDisplayIsOnWhileTheHudScreenIsUp) {
    SetFeatDisplayEnabled(false);
    {
        Gui::cHudApp hud;
        EXPECT_EQ(hud.AppId(), Gui::cPda::kHudAppId);
        EXPECT_TRUE(IsFeatDisplayEnabled());
    }
    EXPECT_FALSE(IsFeatDisplayEnabled());
    SetFeatDisplayEnabled(true);
}

TEST(HudTest, TheMessageRecordKeepsItsRemovalFlagUntilTheDisplayTakesItDown) {
    ClearHudMessageRemovalFlag();
    EXPECT_FALSE(IsHudMessageFlaggedForRemoval());
    FlagHudMessageForRemoval();
    // Flagging twice still takes a single clear to undo: it is a flag and not a count.
    FlagHudMessageForRemoval();
    EXPECT_TRUE(IsHudMessageFlaggedForRemoval());
    // An overlay update, here without a player, must leave the flag alone.
    HudOverlay::Update(nullptr);
    EXPECT_TRUE(IsHudMessageFlaggedForRemoval());
    ClearHudMessageRemovalFlag();
    EXPECT_FALSE(IsHudMessageFlaggedForRemoval());
}

TEST(HudTest, ThePlayersRequestsAreKept) {
    // The notices are a running total, so the test looks for one more than before.
    const uint32_t notices = VehicleTheftNotices();
    ShowVehicleTheftNotice();
    EXPECT_EQ(VehicleTheftNotices(), notices + 1);

    SetHudMarkerFlag(true);
    EXPECT_TRUE(IsHudMarkerFlagUp());
    SetHudMarkerFlag(false);
    EXPECT_FALSE(IsHudMarkerFlagUp());
}

}  // namespace
