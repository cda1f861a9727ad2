// The world screens in the game run by the shell's headless frame on the
// sample data: every screen opens with its title and leaves by its quit
// button, the back key and the task bar's back button; the mail screen
// reads mails and fires the store's callbacks; the weapon shop takes the
// opened mail; the safehouse ends the laptop mode; the trade statistics
// screen sweeps its turf map in and out.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/EventHandler.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/Pads.h"
#include "gui/map/TurfMap.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/WidgetBar.h"
#include "gui/worldapps/EmailStore.h"
#include "gui/worldapps/WorldApps.h"
#include "tests/gui/frontend/MenuScreenSession.h"

namespace {

using Gui::cPdaApp;
using Gui::cWidgetBar;

constexpr uint32_t kRead = 3;
constexpr uint32_t kClosed = 4;

class WorldScreensTest : public cMenuScreenSession {
protected:
    void TearDown() override {
        while (cProgressRecord::GetEmailCount() > 0) cProgressRecord::RemoveEmailAt(0);
        GetEmailStore().SetReadCallback({});
        GetEmailStore().SetClosedCallback({});
        Gui::cSafehouseApp::SetLaptopMode(false);
        Pda().SetOpenedEmailId(Gui::cPda::kNoOpenedEmail);
    }

    // Two mails, both unread: the stock mail and one from contact 931.
    static void SendMails() {
        ASSERT_TRUE(GetEmailStore().SendNewWeaponMail(3));
        ASSERT_TRUE(GetEmailStore().Send(kContact, 1383, 1334, 0, false, false));
    }
    static constexpr uint16_t kContact = 931;

    // The gangs the player knows, for a test that changes them.
    static std::array<bool, 9> KnownGangs() {
        std::array<bool, 9> known{};
        for (uint32_t g = 0; g < known.size(); ++g) known[g] = IsGangKnown(g);
        return known;
    }
    static void SetKnownGangs(const std::array<bool, 9>& known) {
        for (uint32_t g = 0; g < known.size(); ++g) SetGangKnown(g, known[g]);
    }

    // The turf tab of a freshly opened statistics screen, its switch and
    // sweep over.
    Gui::cTradeStatsApp* OpenTurfTab() {
        if (OpenFromDesktop(Gui::cTradeStatsApp::kAppId) == nullptr) return nullptr;
        auto* stats = Current<Gui::cTradeStatsApp>();
        if (stats == nullptr || stats->TurfMap() == nullptr) return nullptr;
        stats->SelectTab(Gui::cTradeStatsApp::kTurfTab);
        Settle(*stats);
        return stats;
    }
    void Settle(Gui::cTradeStatsApp& stats) {
        for (int32_t frame = 0; frame < 100 && (stats.IsSwitching() || stats.TurfMap()->Animation() != 0); ++frame) {
            mShell.RunFrames(1);
        }
    }
    // One update of the screen with the pad action just pressed.
    static void Press(Gui::cPdaApp& screen, int32_t action) {
        cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        const uint16_t mask = pad->ControlMap().Mask(action);
        ASSERT_NE(mask, cPadControlMap::kUnassigned) << action;
        pad->State().justPressed = mask;
        pad->State().activeHeld = mask;
        screen.Update();
        pad->State().justPressed = 0;
        pad->State().activeHeld = 0;
    }

    template <typename tScreen>
    tScreen* Current() {
        return dynamic_cast<tScreen*>(Pda().GetCurrentApp());
    }
};

// Every screen shows its title and leaves by each way back.
class WorldScreenWayBackTest : public WorldScreensTest, public testing::WithParamInterface<tMenuWayCase> {};

TEST_P(WorldScreenWayBackTest, TheScreenShowsItsTitleAndLeavesByTheWay) { ExpectWayBack(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryScreen, WorldScreenWayBackTest,
                         testing::Combine(testing::Values(sMenuWayBack{32, 0}, sMenuWayBack{33, 0},
                                                          sMenuWayBack{34, 0}, sMenuWayBack{36, 0},
                                                          sMenuWayBack{52, 0}, sMenuWayBack{54, 0},
                                                          sMenuWayBack{55, 0}),
                                          testing::Range(0, 3)),
                         MenuWayCaseName);

TEST_F(WorldScreensTest, TheMailScreenListsSendersAndSubjectsAndShowsTheOpenedMail) {
    SendMails();
    ASSERT_NE(OpenFromDesktop(Gui::cEmailApp::kAppId), nullptr);
    auto* mail = Current<Gui::cEmailApp>();
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(mail->MailCount(), 2);
    const cTextTable* table = GetEmailTextTable();
    ASSERT_NE(table, nullptr) << "the screen brings the e-mail table along";
    std::array<uint16_t, 64> expected{};
    // Senders are named by the main table: the contact's name, the shop's.
    const cTextTable* main = GetMainTextTable();
    ASSERT_NE(main, nullptr);
    for (const auto& [line, sender, subject] : {std::tuple{0, 98, 1480}, std::tuple{1, 931, 1383}}) {
        SCOPED_TRACE(line);
        std::vector<uint16_t> text;
        for (const uint16_t* unit = cTextTable::GetEntry(main, sender); unit != nullptr && *unit != 0; ++unit) {
            text.push_back(*unit);
        }
        ASSERT_FALSE(text.empty()) << "the sample names sender " << sender;
        text.insert(text.end(), {u':', u' '});
        for (const uint16_t* unit = cTextTable::GetEntry(table, subject); unit != nullptr && *unit != 0; ++unit) {
            text.push_back(*unit);
        }
        text.push_back(0);
        EXPECT_TRUE(SameText(mail->ListLine(line), text.data()));
    }
    WideFromAscii("Ms Heron: Tonight", expected);
    EXPECT_TRUE(SameText(mail->ListLine(1), expected.data()));
    EXPECT_EQ(mail->ListLine(2), nullptr);

    ASSERT_TRUE(mail->OpenMail(1));
    EXPECT_TRUE(SameText(mail->OpenedSubject(), cTextTable::GetEntry(table, 1383)));
    EXPECT_TRUE(SameText(mail->OpenedBody(), cTextTable::GetEntry(table, 1334)));
    EXPECT_EQ(mail->OpenedMission(), -1);
    EXPECT_FALSE(mail->OpenMail(2));
    EXPECT_FALSE(mail->OpenMail(-1));
    EXPECT_EQ(mail->OpenedMail(), 1);
}

TEST_F(WorldScreensTest, OpeningAnUnreadMailMarksItReadOnceAndClosingFiresTheClosedCallback) {
    SendMails();
    cReceiver receiver;
    GetEmailStore().SetReadCallback(receiver.Handle(kRead));
    GetEmailStore().SetClosedCallback(receiver.Handle(kClosed));
    ASSERT_NE(OpenFromDesktop(Gui::cEmailApp::kAppId), nullptr);
    auto* mail = Current<Gui::cEmailApp>();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(TaskBar().UnreadMail(), 2);

    // By the pad: down to the second mail, accept opens it.
    mail->MoveSelection(1);
    ASSERT_EQ(mail->Selection(), 1);
    Gui::cEmailApp::OnAccept(nullptr);
    EXPECT_EQ(cProgressRecord::GetEmail(1).flags & kEmailUnread, 0);
    EXPECT_NE(cProgressRecord::GetEmail(0).flags & kEmailUnread, 0) << "the other mail stays unread";
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
    EXPECT_EQ(receiver.events, std::vector<uint32_t>{kRead});

    // Read again: nothing more, though the script set a new callback.
    GetEmailStore().SetReadCallback(receiver.Handle(kRead));
    ASSERT_TRUE(mail->OpenMail(1));
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
    EXPECT_EQ(receiver.events, std::vector<uint32_t>{kRead});

    // A tap selects the first line, a second tap opens it.
    mail->TapLine(0);
    EXPECT_EQ(mail->OpenedMail(), 1);
    mail->TapLine(0);
    EXPECT_EQ(mail->OpenedMail(), 0);
    EXPECT_EQ(TaskBar().UnreadMail(), 0);
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{kRead, kRead}));

    Click(mail->GetChildById(mail->BackButtonId()));
    ASSERT_EQ(FollowRequest(), 0);
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{kRead, kRead, kClosed}));
}

TEST_F(WorldScreensTest, TheWeaponShopTakesTheOpenedMail) {
    SendMails();
    ASSERT_NE(OpenFromDesktop(Gui::cEmailApp::kAppId), nullptr);
    auto* mail = Current<Gui::cEmailApp>();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->OpenMail(0));
    EXPECT_EQ(Pda().OpenedEmailId(), 0);
    Pda().LoadApp(Gui::cAmmozoneApp::kAppId);
    ASSERT_TRUE(RunUntilApp(Gui::cAmmozoneApp::kAppId));
    auto* shop = Current<Gui::cAmmozoneApp>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->OpenedEmailId(), 0);
    EXPECT_EQ(Pda().OpenedEmailId(), Gui::cPda::kNoOpenedEmail);

    // From the desktop the shop comes from no mail.
    ASSERT_NE(OpenFromDesktop(Gui::cAmmozoneApp::kAppId), nullptr);
    shop = Current<Gui::cAmmozoneApp>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->OpenedEmailId(), Gui::cPda::kNoOpenedEmail);
}

TEST_F(WorldScreensTest, TheSafehouseScreenEndsTheLaptopMode) {
    Gui::cSafehouseApp::SetLaptopMode(true);
    Gui::cSafehouseApp::SetSafehouseMode(true);
    ASSERT_NE(OpenFromDesktop(Gui::cSafehouseApp::kAppId), nullptr);
    EXPECT_FALSE(Gui::cSafehouseApp::IsLaptopMode());
    EXPECT_TRUE(Gui::cSafehouseApp::IsSafehouseMode()) << "the player still uses the safehouse";
    Gui::cSafehouseApp::SetSafehouseMode(false);
}

TEST_F(WorldScreensTest, TheTurfTabSweepsTheMapInAndOutAndTakesItDown) {
    ASSERT_NE(OpenFromDesktop(Gui::cTradeStatsApp::kAppId), nullptr);
    auto* stats = Current<Gui::cTradeStatsApp>();
    ASSERT_NE(stats, nullptr);
    Gui::cTurfMap* map = stats->TurfMap();
    ASSERT_NE(map, nullptr) << "loaded at Init";
    EXPECT_FALSE(stats->IsMapShown());

    // By a tap on the third tab: built at once, swept in when the switch ends.
    ASSERT_NE(stats->TabWindowId(Gui::cTradeStatsApp::kTurfTab), 0);
    Click(stats->GetChildById(stats->TabWindowId(Gui::cTradeStatsApp::kTurfTab)));
    ASSERT_EQ(stats->Tab(), Gui::cTradeStatsApp::kTurfTab);
    EXPECT_TRUE(stats->IsMapShown());
    EXPECT_GT(map->UsedCount(), 0) << "the map's windows are built";
    EXPECT_NE(map->SpriteOf(map->WindowId(Gui::cTurfMap::kTitle)), nullptr)
        << "the title comes from the screen's own sprite set";
    EXPECT_EQ(map->Animation(), Gui::cTurfMap::kNoAnimation) << "no sweep before the switch has ended";
    bool sweptIn = false;
    for (int32_t frame = 0; frame < 100 && (stats->IsSwitching() || map->Animation() != 0); ++frame) {
        mShell.RunFrames(1);
        if (map->Animation() == Gui::cTurfMap::kSweepIn) sweptIn = true;
        if (stats->IsSwitching()) {
            EXPECT_LT(map->Fade(), 1.0f);
        }
    }
    EXPECT_TRUE(sweptIn);
    EXPECT_FLOAT_EQ(map->Fade(), 1.0f);

    // A switch while one runs is refused; then away to the first tab.
    stats->SelectTab(0);
    EXPECT_EQ(map->Animation(), Gui::cTurfMap::kSweepOut);
    stats->SelectTab(1);
    EXPECT_EQ(stats->Tab(), 0);
    for (int32_t frame = 0; frame < 100 && stats->IsMapShown(); ++frame) mShell.RunFrames(1);
    EXPECT_FALSE(stats->IsMapShown());
    EXPECT_EQ(map->UsedCount(), 0) << "the map's windows are destroyed";
    EXPECT_FALSE(map->IsZoomed());
    for (int32_t turf = 0; turf < Gui::cTurfMap::kTurfCount; ++turf) EXPECT_EQ(map->Turf(turf).brightness, 0u);
    EXPECT_FLOAT_EQ(Pda().ZoomFactor(), 1.0f);

    // Back in, then out of the screen from the turf tab.
    stats->SelectTab(Gui::cTradeStatsApp::kTurfTab);
    EXPECT_TRUE(stats->IsMapShown());
    Click(stats->GetChildById(stats->BackButtonId()));
    EXPECT_EQ(FollowRequest(), 0);
}

// Back to the turf tab the moment the switch away ends, with every gang
// known so that the sweep out outlasts the switch: the map went down with
// the switch and is built afresh, not over its old windows.
TEST_F(WorldScreensTest, AQuickWayBackToTheTurfTabBuildsTheMapAfresh) {
    const std::array<bool, 9> known = KnownGangs();
    SetKnownGangs({true, true, true, true, true, true, true, true, true});
    Gui::cTradeStatsApp* stats = OpenTurfTab();
    ASSERT_NE(stats, nullptr);
    Gui::cTurfMap* map = stats->TurfMap();
    ASSERT_EQ(map->KnownTurfCount(), Gui::cTurfMap::kTurfCount);
    ASSERT_TRUE(stats->IsMapShown());
    const int32_t windows = map->UsedCount();
    ASSERT_GT(windows, 0);

    stats->SelectTab(0);
    for (int32_t frame = 0; frame < 100 && stats->IsSwitching(); ++frame) mShell.RunFrames(1);
    ASSERT_FALSE(stats->IsSwitching());
    EXPECT_FALSE(stats->IsMapShown()) << "down once the switch away has ended";
    EXPECT_EQ(map->UsedCount(), 0);
    EXPECT_EQ(map->Animation(), Gui::cTurfMap::kSweepOut) << "the sweep out still runs";

    stats->SelectTab(Gui::cTradeStatsApp::kTurfTab);
    EXPECT_TRUE(stats->IsMapShown());
    EXPECT_EQ(map->UsedCount(), windows) << "one set of windows";
    Settle(*stats);
    mShell.RunFrames(1);
    for (int32_t turf = 0; turf < Gui::cTurfMap::kTurfCount; ++turf) {
        if (turf != map->SelectedTurf()) {
            EXPECT_EQ(map->Turf(turf).brightness, 180u) << turf;
        }
    }
    Click(stats->GetChildById(stats->BackButtonId()));
    EXPECT_EQ(FollowRequest(), 0);
    SetKnownGangs(known);
}

// The map's zoom key waits while the screen's widget bar is open; its turf
// keys still work.
TEST_F(WorldScreensTest, TheTurfMapHoldsItsZoomWhileTheScreensWidgetBarIsOpen) {
    const std::array<bool, 9> known = KnownGangs();
    SetKnownGangs({true, true, true, true, true, true, true, true, true});
    Gui::cTradeStatsApp* stats = OpenTurfTab();
    ASSERT_NE(stats, nullptr);
    Gui::cTurfMap* map = stats->TurfMap();
    ASSERT_EQ(map->Animation(), Gui::cTurfMap::kNoAnimation);
    cWidgetBar* bar = stats->CreateWidgetBar(4);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(stats->AddChild(bar));
    for (int32_t i = 0; i < 4; ++i) bar->AddTab(nullptr, nullptr, true);
    bar->StartOpen();
    for (int32_t frame = 0; frame < 4; ++frame) {
        AdvanceFrameCounter();
        bar->Update();
    }
    ASSERT_EQ(bar->State(), cWidgetBar::kOpen);

    const int32_t turf = map->SelectedTurf();
    Press(*stats, 41);
    EXPECT_NE(map->SelectedTurf(), turf) << "the turf keys work";
    Press(*stats, 42);
    EXPECT_FALSE(map->IsZoomed()) << "no zoom under the open bar";
    ASSERT_EQ(bar->State(), cWidgetBar::kOpen);

    bar->Close();
    for (int32_t frame = 0; frame < 20 && (bar->State() != cWidgetBar::kClosed || bar->Animation() != 0); ++frame) {
        AdvanceFrameCounter();
        bar->Update();
    }
    ASSERT_EQ(bar->State(), cWidgetBar::kClosed);
    Press(*stats, 42);
    EXPECT_TRUE(map->IsZoomed());
    EXPECT_EQ(map->Animation(), Gui::cTurfMap::kZoomIn);
    Click(stats->GetChildById(stats->BackButtonId()));
    EXPECT_EQ(FollowRequest(), 0);
    EXPECT_FLOAT_EQ(Pda().ZoomFactor(), 1.0f) << "leaving mid-zoom leaves the PDA unzoomed";
    SetKnownGangs(known);
}

}  // namespace
