// The script commands on the HUD's panels against doubles of the panels,
// the screen layer and the handheld's fields: the dance panel asked only in
// dance mode, the sonar ping's ring asked whether it is up, the layout's
// mode dropped as a mini-game ends, and the neutral answers while no HUD is
// wired.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"

namespace {

// These tests drive the script's HUD commands against four small doubles and then check what
// reached them. The fixture wires the doubles into the seams for one test at a time, and a test
// sets their public fields to choose the HUD's situation. The panels double logs the calls that
// act on a panel and answers the queries with fixed values or plain fields. The last test goes
// without the fixture, so it sees the answers given when nothing is wired.
class cPanelsDouble final : public iHudPanels {
public:
    void ResetLayoutMode() override { log.emplace_back("layout reset"); }
    int32_t ShownElementKind() const override { return kind; }
    bool IsSonarPingShown() const override { return sonarShown; }
    void SetSonarPingRadius(int32_t radius) override { log.push_back("radius " + std::to_string(radius)); }
    void ClearDanceScore() override { log.emplace_back("score cleared"); }
    int32_t DanceRating() const override { return 2048; }
    bool IsDanceMoveDone() const override { return true; }
    int32_t FinishDanceMove() override {
        log.emplace_back("move finished");
        return 1024;
    }
    int32_t DanceHitTimer() const override { return 3; }

    std::vector<std::string> log;
    int32_t kind = kNoElement;
    bool sonarShown = false;
};

class cLayerDouble final : public iScreenLayer {
public:
    int32_t HudElementMode() const override { return mode; }
    // Every mode is accepted and stored, so a test can read the mode a command left directly from
    // the field.
    bool SetHudElementMode(int32_t value) override {
        mode = value;
        return true;
    }
    int32_t mode = iHudPanels::kWeaponSelect;
};

class cScreenDouble final : public iCurrentScreen {
public:
    bool HasCurrentApp() const override { return appId >= 0; }
    int32_t GetCurrentAppId() const override { return appId; }
    // Any id from 0 up counts as a current app; the initial -1 means there is none.
    int32_t appId = -1;
};

class cFieldsDouble final : public iPdaScriptFields {
public:
    uint8_t MiniGameEndByte() const override { return endByte; }
    void SetMiniGameEndByte(uint8_t value) override { endByte = value; }
    // Handed out by reference, so a command stores or drops the handle in place; an empty optional
    // means that no handle is held.
    std::optional<sCallbackHandle>& HudElementCallback() override { return hudElement; }
    uint8_t endByte = 0;
    std::optional<sCallbackHandle> hudElement;
};

// Ignores its events: the tests need it only as a live target whose weak proxy can go into a
// callback handle.
class cNoReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t) override {}
};

class HudPanelCommandsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the reset still finds all four doubles
    // wired.
    void TearDown() override { ResetPdaScriptCommands(); }

    cPanelsDouble mPanels;
    cLayerDouble mLayer;
    cScreenDouble mScreen;
    cFieldsDouble mFields;
    // The registrations are declared after the doubles they refer to. Members are destroyed in
    // reverse order, so each registration is gone before its double.
    cSeamRegistration<iHudPanels> mPanelsWiring{mPanels};
    cSeamRegistration<iScreenLayer> mLayerWiring{mLayer};
    cSeamRegistration<iCurrentScreen> mScreenWiring{mScreen};
    cSeamRegistration<iPdaScriptFields> mFieldsWiring{mFields};
    cNoReceiver mReceiver;
};

using tLog = std::vector<std::string>;

TEST_F(HudPanelCommandsTest, TheDancePanelIsAskedOnlyWhileTheHudIsInDanceMode) {
    for (const int32_t mode : {iHudPanels::kWeaponSelect, iHudPanels::kParamedic, iHudPanels::kSonarPing}) {
        SCOPED_TRACE(mode);
        mLayer.mode = mode;
        EXPECT_EQ(GetDanceRating(), iHudPanels::kFullDanceMeter);
        EXPECT_FALSE(IsDanceMoveDone());
        EXPECT_FALSE(IsDanceBeatActive());
        EXPECT_EQ(FinishDanceMove(), iHudPanels::kFullDanceMeter);
        ClearDanceMove();
        // The log is not emptied between modes, so a call that got through in any pass fails here.
        EXPECT_TRUE(mPanels.log.empty());
    }
    // Only the mode changes from the loop above, so the panel's own answers below are due to it
    // alone.
    mLayer.mode = iHudPanels::kDragonDance;
    EXPECT_EQ(GetDanceRating(), 2048);
    EXPECT_TRUE(IsDanceMoveDone());
    EXPECT_TRUE(IsDanceBeatActive());
    EXPECT_EQ(FinishDanceMove(), 1024);
    ClearDanceMove();
    // The three queries leave no entry; only finishing and clearing do, in the order they were
    // called.
    EXPECT_EQ(mPanels.log, (tLog{"move finished", "score cleared"}));
}

// The sonar mode goes with the ring shown, and also while the ring is not
// built (a mini-game over the HUD, the HUD's update still to come);
// another element's mode stays.
TEST_F(HudPanelCommandsTest, TheSonarModeGoesWhetherOrNotTheRingIsBuiltAndNoOtherMode) {
    constexpr int32_t kWinchApp = 77;
    struct sCase {
        int32_t app;
        int32_t kind;
        int32_t mode;
        // The mode to expect afterwards. With app 77 and no element shown, the sonar mode falls
        // back to weapon select while the dance mode stays: the mode decides, not the app or the
        // element.
        int32_t after;
    } const cases[] = {
        {iCurrentScreen::kHudAppId, iHudPanels::kSonarPing, iHudPanels::kSonarPing, iHudPanels::kWeaponSelect},
        {iCurrentScreen::kHudAppId, iHudPanels::kNoElement, iHudPanels::kSonarPing, iHudPanels::kWeaponSelect},
        {kWinchApp, iHudPanels::kNoElement, iHudPanels::kSonarPing, iHudPanels::kWeaponSelect},
        {iCurrentScreen::kHudAppId, iHudPanels::kDragonDance, iHudPanels::kDragonDance, iHudPanels::kDragonDance},
        {kWinchApp, iHudPanels::kNoElement, iHudPanels::kDragonDance, iHudPanels::kDragonDance},
        {iCurrentScreen::kHudAppId, iHudPanels::kNoElement, iHudPanels::kWeaponSelect, iHudPanels::kWeaponSelect},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "app " << c.app << ", kind " << c.kind << ", mode " << c.mode);
        mScreen.appId = c.app;
        mPanels.kind = c.kind;
        mLayer.mode = c.mode;
        // Armed again for every case; otherwise the handle dropped in the first case would let the
        // later checks pass without testing anything.
        mFields.hudElement = sCallbackHandle();
        ClearHudSonarMode();
        EXPECT_EQ(mLayer.mode, c.after);
        EXPECT_FALSE(mFields.hudElement.has_value()) << "the tap handle goes every time";
    }
}

TEST_F(HudPanelCommandsTest, TheSonarPingsEventAndEndByteNeedItsRingUp) {
    // Starts at a value other than 0, so that a clear, which writes 0, can be told from no write.
    mFields.endByte = 2;
    EXPECT_FALSE(OnSonarPingEvent(sCallbackHandle(mReceiver.WeakProxy(), 4)));
    EXPECT_FALSE(mFields.hudElement.has_value());
    ClearHudElementEvent();
    EXPECT_EQ(mFields.endByte, 2) << "no ring: the end byte stays";

    // The same calls with the ring up: the handle is kept with its index 4, radius 30 reaches the
    // panel, and the clear drops the handle and takes the end byte from 2 to 0.
    mPanels.sonarShown = true;
    EXPECT_TRUE(OnSonarPingEvent(sCallbackHandle(mReceiver.WeakProxy(), 4)));
    ASSERT_TRUE(mFields.hudElement.has_value());
    EXPECT_EQ(mFields.hudElement->Index(), 4u);
    SetSonarPingValue(30);
    EXPECT_EQ(mPanels.log, (tLog{"radius 30"}));
    ClearHudElementEvent();
    EXPECT_FALSE(mFields.hudElement.has_value());
    EXPECT_EQ(mFields.endByte, 0);
}

TEST_F(HudPanelCommandsTest, EndingAMiniGameDropsTheLayoutsModeEvenWithNothingToEnd) {
    // The doubles are as constructed here: no current app, no element and no handle.
    EndPdaMiniGame();
    EXPECT_EQ(mPanels.log, (tLog{"layout reset"}));
}

TEST(HudPanelsUnwiredTest, WithoutTheHudNoElementIsUpAndTheDanceReadsAFullMeter) {
    // Stops the test if a registration is left over, since the answers below would then come from
    // that object instead of the unwired default.
    ASSERT_FALSE(cSeam<iHudPanels>::IsRegistered());
    iHudPanels& panels = HudPanels();
    EXPECT_EQ(panels.ShownElementKind(), iHudPanels::kNoElement);
    EXPECT_FALSE(panels.IsSonarPingShown());
    EXPECT_EQ(panels.DanceRating(), iHudPanels::kFullDanceMeter);
    EXPECT_EQ(panels.FinishDanceMove(), iHudPanels::kFullDanceMeter);
    EXPECT_FALSE(panels.IsDanceMoveDone());
    EXPECT_EQ(panels.DanceHitTimer(), 0);
}

}  // namespace
