// The front-end screens in the game run by the shell's headless frame on
// the sample data: every screen opens with its title and leaves by its
// quit button, the back key and the task bar's back button; the pause
// menu's carousel; loading and saving; the race selection and vigilante
// answers; the auto-save slot picker's choice and its decline; the
// settings' switches; the laptop's skin and the death screen's uncover.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/frontend/FrontendApps.h"
#include "gui/frontend/Settings.h"
#include "gui/map/Radar.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/SpriteWindow.h"
#include "platform/host/HostFolders.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptText.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/core/SaveSlotFile.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/gui/frontend/AutoSavePickerSession.h"

namespace {

using Gui::cPda;
using Gui::cPdaApp;

// The fixture adds no members of its own. What it looks after is the menu state these tests write
// through free functions, such as the race list, the vigilante offers and the keyboard pad
// setting, which no member holds and which would otherwise pass from one test to the next.
class FrontendScreensTest : public cAutoSavePickerSession {
protected:
    // The order counts for the vigilante computer: closing it can leave a callback waiting for a
    // later frame, so the callback and its pending mark are dropped after the close. The handles
    // come from a receiver that lives on the test's stack, and by this time it is gone.
    void TearDown() override {
        ResetRaceSelectMenu(0, 0);
        CloseVigilanteComputer(-1);
        VigilanteComputer().callback.reset();
        VigilanteComputer().callbackPending = 0;
        SetKeyboardPadSetting(true);
    }
};

// Every screen shows its title and leaves by each way back. The auto-save
// slot picker (31) has its own test: its way back ends under the cover that
// the world start lifts.
class FrontendScreenWayBackTest : public FrontendScreensTest, public testing::WithParamInterface<tMenuWayCase> {};

// The parameter pairs one screen with one way of leaving it, so a failure names both in the test's
// name.
TEST_P(FrontendScreenWayBackTest, TheScreenShowsItsTitleAndLeavesByTheWay) { ExpectWayBack(GetParam()); }

// Eleven screens times three ways make 33 tests; Range(0, 3) gives 0, 1 and 2 and leaves out 3.
// The second number of a pair differs just for 43 and 51, the race selection and the vigilante
// computer, which the tests below also see asking for 16, while the save screen opened from the
// desktop goes back to 0.
INSTANTIATE_TEST_SUITE_P(EveryScreen, FrontendScreenWayBackTest,
                         testing::Combine(testing::Values(sMenuWayBack{17, 0}, sMenuWayBack{26, 0},
                                                          sMenuWayBack{27, 0}, sMenuWayBack{28, 0},
                                                          sMenuWayBack{29, 0}, sMenuWayBack{35, 0},
                                                          sMenuWayBack{41, 0}, sMenuWayBack{42, 0},
                                                          sMenuWayBack{43, 16}, sMenuWayBack{51, 16},
                                                          sMenuWayBack{53, 0}),
                                          testing::Range(0, 3)),
                         MenuWayCaseName);

TEST_F(FrontendScreensTest, ThePauseMenuPopsItsCarouselInOnceAndOutWhenClosed) {
    ASSERT_NE(OpenDesktop(), nullptr);
    Pda().LoadApp(27);
    // This stops on the first frame where app 27 is current, which can still be under the fade's
    // cover. RunUntilApp would run on past that moment, and the check that nothing pops in under
    // the cover would have nothing to look at.
    for (int32_t frame = 0; frame < kFrameLimit && Pda().GetCurrentAppId() != 27; ++frame) mShell.RunFrames(1);
    auto* menu = dynamic_cast<Gui::cPauseGameApp*>(Pda().GetCurrentApp());
    ASSERT_NE(menu, nullptr);
    const cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    // Whether the cover is still down on this frame depends on the transition's timing, so the
    // count is checked just when it is.
    if (player->ScreenFade(0).IsCovering()) {
        EXPECT_EQ(menu->PopInCount(), 0u) << "not under the cover";
    }
    ASSERT_TRUE(RunUntilApp(27));
    EXPECT_EQ(menu->PopInCount(), 1u);
    EXPECT_EQ(menu->PopOutCount(), 0u);
    EXPECT_EQ(menu->Carousel().ButtonCount(), 5);
    EXPECT_EQ(menu->Carousel().Dots().size(), 5u) << "one page dot per button";
    // Five more frames on the running menu would raise the count if the pop-in were started per
    // frame and not once per opening.
    mShell.RunFrames(5);
    EXPECT_EQ(menu->PopInCount(), 1u) << "once only";
    ASSERT_NE(TaskBar().ShortcutBar(), nullptr);
    EXPECT_NE(TaskBar().ShortcutBar()->SlideState(), Gui::cShortcutBar::kHidden);

    // The load button writes mode 0 before the screen is asked for.
    Gui::cPauseLoadSaveDelApp::SetScreenMode(Gui::cPauseLoadSaveDelApp::kSave);
    // The mode was set to kSave just before, so the kLoad read back can come from nothing but the
    // handler. The handler is called directly, with the carousel's button 1 as the sender of the
    // click.
    Gui::GuiEvent event(Gui::kGuiEventClick, menu->Carousel().Button(1));
    Gui::cPauseGameApp::OnLoad(&event);
    EXPECT_EQ(Gui::cPauseLoadSaveDelApp::ScreenMode(), Gui::cPauseLoadSaveDelApp::kLoad);
    EXPECT_EQ(Pda().RequestedAppId(), 28);
    // OnLoad just places the request; the menu hears that it must close on the next frame. The
    // count is read here, while the menu is still the current app, and the pointer is not used
    // once app 28 has taken over.
    mShell.RunFrames(1);
    EXPECT_EQ(menu->PopOutCount(), 1u) << "asked to close";
    ASSERT_TRUE(RunUntilApp(28));
    // Mode 0 is kLoad: the new screen took over the static mode that the button wrote before
    // asking for it.
    EXPECT_EQ(dynamic_cast<Gui::cPauseLoadSaveDelApp*>(Pda().GetCurrentApp())->Mode(), 0);
}

TEST_F(FrontendScreensTest, SavingInModeOneWritesSlotZeroAndLoadingItGoesThroughTheLoadingAnimation) {
    // Slot 0 starts out empty, so finding it used after the click proves that the click saved.
    SaveGameMgr().DeleteSlot(0);
    ASSERT_FALSE(Gui::cPauseLoadSaveDelApp::IsSlotUsed(0));
    // The mode is static and is written before the screen opens, as at each opening in this test.
    // The title checked below shows that the screen came up for saving.
    Gui::cPauseLoadSaveDelApp::SetScreenMode(Gui::cPauseLoadSaveDelApp::kSave);
    auto* save = dynamic_cast<Gui::cPauseLoadSaveDelApp*>(OpenFromDesktop(28));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->TitleTextId(), Gui::cPauseLoadSaveDelApp::kSaveTitle);
    EXPECT_FALSE(save->ChooseSlot(2)) << "only slots 0 and 1";
    Gui::cWnd* slotZero = save->GetChildById(save->SlotWindowId(0));
    ASSERT_NE(slotZero, nullptr);
    // The click goes through the slot's window and not through ChooseSlot, which covers the way
    // from the tap to the written slot.
    Click(slotZero);
    EXPECT_TRUE(Gui::cPauseLoadSaveDelApp::IsSlotUsed(0));
    EXPECT_EQ(FollowRequest(), 0) << "back to where the screen was opened from";

    Gui::cPauseLoadSaveDelApp::SetScreenMode(Gui::cPauseLoadSaveDelApp::kLoad);
    Pda().LoadApp(28);
    ASSERT_TRUE(RunUntilApp(28));
    auto* load = dynamic_cast<Gui::cPauseLoadSaveDelApp*>(Pda().GetCurrentApp());
    ASSERT_NE(load, nullptr);
    // Slot 1 is emptied with the load screen already open, so if it held a save, the refusal
    // cannot rest on what the screen found when it started.
    SaveGameMgr().DeleteSlot(1);
    EXPECT_FALSE(load->ChooseSlot(1)) << "an empty slot is not loaded";
    EXPECT_FALSE(Pda().IsSwitchPending());
    ASSERT_TRUE(load->ChooseSlot(0));
    EXPECT_EQ(Pda().RequestedAppId(), 16);
    // ChooseSlot just asks for app 16. The loading animation exists after the next frame, and it
    // has to be read now, before the run to app 16 finishes it.
    mShell.RunFrames(1);
    auto* loading = dynamic_cast<Gui::cPdaTransLoadingAnimation*>(Pda().Transition());
    ASSERT_NE(loading, nullptr);
    // The return mode carries the chosen slot through the animation: slot 0 gives
    // kAppReturnLoadSlot0.
    EXPECT_EQ(loading->ReturnMode(), Gui::kAppReturnLoadSlot0);
    EXPECT_TRUE(RunUntilApp(16));

    // Deleting empties the slot.
    Gui::cPauseLoadSaveDelApp::SetScreenMode(Gui::cPauseLoadSaveDelApp::kDelete);
    auto* erase = dynamic_cast<Gui::cPauseLoadSaveDelApp*>(OpenFromDesktop(28));
    ASSERT_NE(erase, nullptr);
    // What ChooseSlot does follows from the mode: the same call that loaded slot 0 under kLoad
    // empties it under kDelete.
    ASSERT_TRUE(erase->ChooseSlot(0));
    EXPECT_FALSE(Gui::cPauseLoadSaveDelApp::IsSlotUsed(0));
}

TEST_F(FrontendScreensTest, TheAutoSavePickerShowsEachSlotAndAChosenSlotSwitchesAutoSaveOnForAFreshGame) {
    SaveGameMgr().DeleteSlot(0);
    // One empty and one used slot are needed to see both kinds of label. The used one is slot 1,
    // so the test can also show that choosing a slot with a save in it does not load that save.
    WriteValidSaveSlot(std::filesystem::path(GetDocumentsFolder()), 1);
    FreshLaunchRecord();
    // Both bits must start clear, or finding them set after the choice would prove nothing.
    ASSERT_EQ(SavedSettingsWord() & kAutoSaveBits, 0u);
    Pda().LoadApp(Gui::cAutoSaveSelectApp::kAppId);
    ASSERT_TRUE(RunUntilApp(Gui::cAutoSaveSelectApp::kAppId)) << Where();
    auto* picker = dynamic_cast<Gui::cAutoSaveSelectApp*>(Pda().GetCurrentApp());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(Game().IsPaused()) << "the game waits behind the picker";
    EXPECT_EQ(picker->TitleTextId(), 74u);
    EXPECT_EQ(picker->SlotLabelId(0), Gui::cSaveSlotScreen::kEmptySlotLabel);
    EXPECT_EQ(picker->SlotLabelId(1), Gui::cSaveSlotScreen::kSlotLabels[1]) << "slot 1 holds a save";
    EXPECT_FALSE(picker->ChooseSlot(2)) << "only slots 0 and 1";
    // A refused slot leaves no request behind, so the picker stays up for the click that follows.
    EXPECT_FALSE(Pda().IsSwitchPending());

    Gui::cWnd* slotOne = picker->GetChildById(picker->SlotWindowId(1));
    ASSERT_NE(slotOne, nullptr);
    Click(slotOne);
    // The mask joins the auto-save switch and the slot bit. Slot 1 sets both, so the masked word
    // equals the whole mask; slot 0, further down, leaves just the switch.
    EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, kAutoSaveBits) << "auto-save on, into slot 1";
    EXPECT_TRUE(SaveGameMgr().IsAutoSaveOn());
    // FreshLaunchRecord set this flag. The choice has to clear it, or the world start would be
    // free to load a save where a new game was asked for.
    EXPECT_FALSE(SaveGameMgr().IsAutoloadPending()) << "a new game was chosen";
    EXPECT_TRUE(BackToTheHudThroughTheWorldStartFade()) << Where();
    EXPECT_FALSE(Game().IsPaused()) << "the game goes on on the HUD";
    EXPECT_FALSE(SaveGameMgr().IsGameLoaded()) << "the slot's save is not loaded";

    // The world start that follows: a fresh record that keeps the choice;
    // slot 1's save (with its package) stays on disk, unloaded.
    SaveGameMgr().StartOrLoadGame();
    EXPECT_FALSE(SaveGameMgr().IsGameLoaded());
    // A clear package bit, next to IsGameLoaded, shows that the content of slot 1's save did not
    // reach the running record either.
    EXPECT_FALSE(cProgressRecord::GetPackageBit(7));
    EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, kAutoSaveBits);
    EXPECT_TRUE(Gui::cSaveSlotScreen::IsSlotUsed(1));

    // Slot 0 switches auto-save on into slot 0.
    FreshLaunchRecord();
    // The record was put back first because the choice of slot 1 left both bits set and the
    // autoload flag clear; slot 0 is then judged from the same start.
    Pda().LoadApp(Gui::cAutoSaveSelectApp::kAppId);
    ASSERT_TRUE(RunUntilApp(Gui::cAutoSaveSelectApp::kAppId)) << Where();
    // The picker is fetched anew, since the earlier pointer belongs to a screen that has been left
    // for the HUD.
    picker = dynamic_cast<Gui::cAutoSaveSelectApp*>(Pda().GetCurrentApp());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->ChooseSlot(0));
    // Comparing with the switch alone also proves that the slot bit is clear, which is how slot 0
    // is stored.
    EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, savegame::kSettingAutoSaveOn);
    EXPECT_TRUE(BackToTheHudThroughTheWorldStartFade()) << Where();
    // The slot is a file in the documents folder and would outlast this test, so the one written
    // at the start is removed.
    SaveGameMgr().DeleteSlot(1);
}

TEST_F(FrontendScreensTest, TheAutoSavePickerStandsInTheDesignScreenWithItsTitleOnItsBarAndEachLabelOnAPlate) {
    FreshLaunchRecord();
    Pda().LoadApp(Gui::cAutoSaveSelectApp::kAppId);
    ASSERT_TRUE(RunUntilApp(Gui::cAutoSaveSelectApp::kAppId)) << Where();
    auto* picker = dynamic_cast<Gui::cAutoSaveSelectApp*>(Pda().GetCurrentApp());
    ASSERT_NE(picker, nullptr);
    // The header can come up some frames after the app does. The limit of 30 turns a header that
    // never shows into a failed assertion instead of an endless loop.
    for (int32_t frame = 0; frame < 30 && !picker->IsHeaderShown(); ++frame) mShell.RunFrames(1);
    ASSERT_TRUE(picker->IsHeaderShown()) << Where();
    ASSERT_FALSE(Pda().IsSmallScreenMode()) << "the menus own the whole screen";

    // The title stands on its bar, inside the screen, and is drawn after
    // it: a layer draws its newest link first, so the bar is the newer.
    const cSprite* bar = picker->HeaderBar();
    const cSprite* title = picker->TitleSprite();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(bar->frame, nullptr);
    // Together with the next check this keeps the title between the bar's top and bottom edges;
    // touching an edge is allowed.
    EXPECT_GE(title->y, bar->y);
    EXPECT_LE(title->y + title->height, bar->y + bar->frame->height) << "the title fits on its bar";
    EXPECT_GE(title->y, 0);
    // barAfterTitle takes the value titleMet has when the bar is reached. Title first and bar
    // later gives true; bar first gives false, and so does a title on another layer, because just
    // the bar's layer is walked.
    bool titleMet = false;
    bool barAfterTitle = false;
    const cSprite* first = SpriteManager().FirstInLayer(bar->layer);
    // The links of a layer form a ring, so the walk ends when next leads back to the first one;
    // without that test it would go round for ever. The walk meets older links before newer ones,
    // the reverse of the drawing order.
    for (const cSprite* s = first; s != nullptr; s = s->next != first ? s->next : nullptr) {
        if (s == title) titleMet = true;
        if (s == bar) barAfterTitle = titleMet;
    }
    EXPECT_TRUE(barAfterTitle) << "the bar would cover the title";

    // The hint of what a slot is for stands between the header and the
    // plates, as wide as they are, and reads its own text.
    const Gui::cWnd* hint = picker->GetChildById(picker->HintWindowId());
    ASSERT_NE(hint, nullptr);
    const Gui::cWnd* firstPlate = picker->GetChildById(picker->SlotPlateId(0));
    ASSERT_NE(firstPlate, nullptr);
    EXPECT_GT(hint->Y(), bar->y + static_cast<int32_t>(bar->frame->height));
    EXPECT_LE(hint->Y() + hint->Height(), firstPlate->Y());
    EXPECT_EQ(hint->X(), firstPlate->X());
    // The windows' places say nothing about the words, so the text table is asked whether it has
    // an entry for the hint at all.
    EXPECT_NE(cTextTable::GetEntry(GetMainTextTable(), Gui::cAutoSaveSelectApp::kHint), nullptr);

    // Each label lies on its plate, both in the middle of the design
    // screen, the plates clear of the header and of each other.
    int32_t previousBottom = hint->Y() + hint->Height();
    for (int32_t slot = 0; slot < Gui::cSaveSlotScreen::kSlotCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const Gui::cWnd* plate = picker->GetChildById(picker->SlotPlateId(slot));
        const Gui::cWnd* label = picker->GetChildById(picker->SlotWindowId(slot));
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(plate->Y(), previousBottom);
        // Both halves are whole-number divisions, so a plate 201 wide counts 100 from its left
        // edge to its middle.
        EXPECT_EQ(plate->X() + plate->Width() / 2, Gui::cPda::kDesignWidth / 2);
        EXPECT_LE(plate->Y() + plate->Height(), Gui::cPda::kDesignHeight);
        // These four checks keep the label's rectangle within the plate's; shared edges pass.
        EXPECT_GE(label->X(), plate->X());
        EXPECT_GE(label->Y(), plate->Y());
        EXPECT_LE(label->X() + label->Width(), plate->X() + plate->Width());
        EXPECT_LE(label->Y() + label->Height(), plate->Y() + plate->Height());
        previousBottom = plate->Y() + plate->Height();
    }

    // The quit button shows though the game waits paused behind the picker.
    ASSERT_TRUE(Game().IsPaused());
    const auto* quit = dynamic_cast<const Gui::cSpriteWindow*>(picker->GetChildById(picker->BackButtonId()));
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(quit->GetSprite(), nullptr);
    EXPECT_NE(quit->GetSprite()->drawMode & kSpriteDrawAlways, 0) << "drawn while paused";
    EXPECT_GE(quit->X(), 0);
    EXPECT_LE(quit->Y() + quit->Height(), Gui::cPda::kDesignHeight);

    // A tap on a plate beside its label chooses the slot too.
    Click(picker->GetChildById(picker->SlotPlateId(0)));
    // The record was fresh when the picker opened, so the switch without the slot bit means that
    // the plate of slot 0 was taken.
    EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, savegame::kSettingAutoSaveOn);
    EXPECT_TRUE(BackToTheHudThroughTheWorldStartFade()) << Where();
}

TEST_F(FrontendScreensTest, DecliningTheAutoSavePickerLeavesAutoSaveOffAndReturnsToTheHud) {
    // Each turn ends on the HUD, so the record is made fresh and the picker opened again for the
    // next way.
    for (const eWay way : kWaysBack) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        FreshLaunchRecord();
        Pda().LoadApp(Gui::cAutoSaveSelectApp::kAppId);
        ASSERT_TRUE(RunUntilApp(Gui::cAutoSaveSelectApp::kAppId)) << Where();
        auto* picker = dynamic_cast<Gui::cAutoSaveSelectApp*>(Pda().GetCurrentApp());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->HasHeader());
        EXPECT_NE(picker->TitleSprite(), nullptr) << "the title is on the header";
        // The texts behind the two ids are compared, so the test holds as long as the player reads
        // the right title, whichever id is used.
        EXPECT_TRUE(SameText(cTextTable::GetEntry(GetMainTextTable(), picker->TitleTextId()),
                             cTextTable::GetEntry(GetMainTextTable(), Gui::cAutoSaveSelectApp::kTitleText)));
        ASSERT_NE(picker->BackButtonId(), 0);
        TakeWayBack(*picker, way);
        EXPECT_TRUE(BackToTheHudThroughTheWorldStartFade()) << Where();
        EXPECT_FALSE(Game().IsPaused());
        EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, 0u) << "auto-save stays off";
        // Here declining differs from choosing: a chosen slot clears the flag, a declined picker
        // leaves it as the launch set it.
        EXPECT_TRUE(SaveGameMgr().IsAutoloadPending()) << "the world start decides as without the picker";
    }
}

TEST_F(FrontendScreensTest, RaceSelectionPreselectsTheStoredIndexAndFiresTheSelectHandleOnce) {
    // The receiver notes the number of each handle that fires, so 5 in its events means selected
    // and 6 means cancelled.
    cReceiver receiver;
    const std::array<sFixedVector, 2> preview = {sFixedVector{0, 0, 0}, sFixedVector{4096, 0, 0}};
    ResetRaceSelectMenu(7, 2);
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(AddRaceSelectEntry(100 + i, 62 + i, 2 + i, preview.data(), 2));
    // The list holds three entries; the refused one leaves the count at 3, which the wrap-round
    // below depends on.
    EXPECT_FALSE(AddRaceSelectEntry(103, 66, 1, preview.data(), 2)) << "a fourth entry is refused";
    EXPECT_EQ(RaceSelectMenu().entryCount, 3);
    OpenRaceSelectMenu(1, receiver.Handle(5), receiver.Handle(6));
    ASSERT_TRUE(RunUntilApp(43)) << Where();
    auto* screen = dynamic_cast<Gui::cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->EntryCount(), 3);
    EXPECT_EQ(screen->Selection(), 1);
    EXPECT_EQ(screen->PreviewPointCount(), 2);
    ASSERT_NE(screen->EntryLine(1), nullptr);
    // With three entries the selection goes from 1 to 2, and the next step would be 3, which wraps
    // to 0. That 0 is the index Confirm stores.
    screen->MoveSelection(1);
    EXPECT_EQ(screen->Selection(), 2);
    screen->MoveSelection(1);
    EXPECT_EQ(screen->Selection(), 0) << "wraps round";
    EXPECT_TRUE(screen->Confirm());
    EXPECT_FALSE(screen->Confirm()) << "answered once";
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{5}));
    EXPECT_EQ(RaceSelectMenu().selectedIndex, 0);
    EXPECT_EQ(FollowRequest(), 16);
    // Leaving the screen after a confirmed choice must not fire the cancel handle on top, so the
    // single event is counted again once the request has been followed.
    EXPECT_EQ(receiver.events.size(), 1u);
}

TEST_F(FrontendScreensTest, RaceSelectionCancelAndOutOfRangeIndexes) {
    cReceiver receiver;
    ResetRaceSelectMenu(7, 2);
    // No preview points at all is a valid entry: a null pointer goes with a count of 0. A count of
    // -1 is refused, so the list holds one entry and 0 is its sole index.
    ASSERT_TRUE(AddRaceSelectEntry(100, 62, 3, nullptr, 0));
    EXPECT_FALSE(AddRaceSelectEntry(101, 63, 3, nullptr, -1)) << "a negative point count";
    // An index that names no entry preselects the first.
    OpenRaceSelectMenu(5, receiver.Handle(5), receiver.Handle(6));
    EXPECT_EQ(RaceSelectMenu().selectedIndex, 0);
    // With one entry, 1 is the first index past the end and -1 lies before the start. Both are
    // refused without firing a handle, as the empty event list shows.
    EXPECT_FALSE(SelectRaceSelectEntry(1));
    EXPECT_FALSE(SelectRaceSelectEntry(-1));
    EXPECT_TRUE(receiver.events.empty());
    ASSERT_TRUE(RunUntilApp(43)) << Where();
    cPdaApp* screen = Pda().GetCurrentApp();
    // The cancel handle fires with the click itself, before the request is followed; the vigilante
    // computer, in contrast, calls back after the PDA has closed.
    Click(screen->GetChildById(screen->BackButtonId()));
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{6})) << "the cancel handle";
    EXPECT_EQ(FollowRequest(), 16);
}

TEST_F(FrontendScreensTest, VigilanteClosedWithoutAChoiceLeavesMinusOneAndAnEmptyListAndCallsBackOnce) {
    cReceiver receiver;
    // Offer 0 in a vehicle with 5 criminals, offer 1 on foot with 7.
    EXPECT_TRUE(AddVigilanteOffer(1335, 16, 1346, (5u << 26) | 100u));
    // The last argument packs two values, with the criminals from bit 26 upwards: (7u << 26) |
    // 200u shows as 7 criminals. The on-foot model in the second argument is what turns the
    // vehicle text into a dash.
    EXPECT_TRUE(AddVigilanteOffer(1342, kVigilanteOnFootModel, 1347, (7u << 26) | 200u));
    EXPECT_TRUE(AddVigilanteOffer(1338, 1, 1345, 3u << 26));
    EXPECT_FALSE(AddVigilanteOffer(1339, 1, 1347, 0)) << "a fourth offer is refused";
    OpenVigilanteComputer(receiver.Handle(9));
    ASSERT_TRUE(RunUntilApp(51)) << Where();
    auto* screen = dynamic_cast<Gui::cVigilanteApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->OfferCount(), 3);
    EXPECT_EQ(screen->Selection(), 0);
    // The PDA's texts are 16-bit characters ended by a zero, so the expected digit is spelled out
    // with its terminator.
    const std::array<uint16_t, 2> five = {'5', 0};
    EXPECT_TRUE(SameText(screen->CriminalsText(), five.data()));
    EXPECT_GT(WideStrLength(screen->DistanceText()), 0u);
    screen->MoveSelection(1);
    const std::array<uint16_t, 2> seven = {'7', 0};
    const std::array<uint16_t, 2> dash = {'-', 0};
    EXPECT_TRUE(SameText(screen->CriminalsText(), seven.data()));
    EXPECT_TRUE(SameText(screen->VehicleText(), dash.data())) << "on foot";
    // Two steps back from 1 give -1, which wraps to 2 in a list of three.
    screen->MoveSelection(-2);
    EXPECT_EQ(screen->Selection(), 2) << "wraps round";

    Click(screen->GetChildById(screen->BackButtonId()));
    EXPECT_TRUE(receiver.events.empty()) << "not before the PDA has closed";
    ASSERT_EQ(FollowRequest(), 16);
    // The callback comes on a frame after the switch to app 16 is done, so two frames are run for
    // it. The three frames further down show that it does not come again.
    mShell.RunFrames(2);
    EXPECT_EQ(GetVigilanteChoice(), -1);
    EXPECT_EQ(VigilanteComputer().offerCount, 0);
    EXPECT_TRUE(IsVigilanteComputerDone());
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{9}));
    mShell.RunFrames(3);
    EXPECT_EQ(receiver.events.size(), 1u) << "once";
}

TEST_F(FrontendScreensTest, VigilanteConfirmedOfferIsTheChoiceAndChoicesAreAlwaysListedIndexes) {
    cReceiver receiver;
    ASSERT_TRUE(AddVigilanteOffer(1335, 16, 1346, 2u << 26));
    ASSERT_TRUE(AddVigilanteOffer(1336, 57, 1347, 4u << 26));
    OpenVigilanteComputer(receiver.Handle(3));
    // The choice reads -1 before the screen is up, so the 1 found at the end can come from nothing
    // but Confirm.
    EXPECT_EQ(GetVigilanteChoice(), -1) << "opening forgets the last choice";
    ASSERT_TRUE(RunUntilApp(51)) << Where();
    auto* screen = dynamic_cast<Gui::cVigilanteApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    screen->MoveSelection(1);
    ASSERT_TRUE(screen->Confirm());
    ASSERT_EQ(FollowRequest(), 16);
    mShell.RunFrames(2);
    EXPECT_EQ(GetVigilanteChoice(), 1);
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{3}));

    // The close takes only -1 or a listed index.
    for (const int32_t choice : {3, -5, 0}) {
        SCOPED_TRACE(choice);
        // The list is cut back to nothing before one offer is added, so index 0 is the sole listed
        // one in each turn: 3 and -5 become -1, and 0 stays 0.
        VigilanteComputer().offerCount = 0;
        ASSERT_TRUE(AddVigilanteOffer(1335, 16, 1346, 0));
        CloseVigilanteComputer(choice);
        EXPECT_EQ(GetVigilanteChoice(), choice == 0 ? 0 : -1);
    }
}

TEST_F(FrontendScreensTest, SettingsSwitchTheSavedWordTheOpacityAndTheThemeAtOnce) {
    using Gui::cSettingsApp;
    ASSERT_NE(OpenFromDesktop(41), nullptr);
    // The word is read from the save data's own bytes, little-endian, and not through the
    // settings' getters, so the test sees what a save would hold. Offset 80, with the data
    // starting at 68, is byte 12.
    const auto word = [] { return ReadLittleEndian32(GetSaveCodeData() + (80 - 68)); };
    struct sCase {
        uint32_t bit;
    };
    // Each bit is switched on and then off again, so the result does not depend on how the record
    // started.
    for (const uint32_t bit : {1u << 19, 1u << 22, 1u << 23, 1u << 24, 1u << 27}) {
        SCOPED_TRACE(bit);
        ASSERT_TRUE(cSettingsApp::SetSwitch(bit, true));
        EXPECT_EQ(word() & bit, bit);
        ASSERT_TRUE(cSettingsApp::SetSwitch(bit, false));
        EXPECT_EQ(word() & bit, 0u);
    }
    // The whole word is kept, so a refused switch that touched some other bit would show as well.
    const uint32_t before = word();
    EXPECT_FALSE(cSettingsApp::SetSwitch(1u << 3, true)) << "a volume bit is not a switch";
    // Bits 22 and 24 are each accepted alone above; it is the mask with both of them that is
    // refused.
    EXPECT_FALSE(cSettingsApp::SetSwitch((1u << 22) | (1u << 24), true)) << "one bit at a time";
    EXPECT_EQ(word(), before);

    // The layout lives in the two bits from 14 up, so index 3 fills both and 4 would not fit. The
    // refused 4 leaves 3 in place.
    ASSERT_TRUE(cSettingsApp::SetLayoutIndex(3));
    EXPECT_EQ((word() >> 14) & 3u, 3u);
    EXPECT_FALSE(cSettingsApp::SetLayoutIndex(4));
    EXPECT_EQ(cSettingsApp::LayoutIndex(), 3);

    // The opacity has a word of its own at byte 20 of the data (88 - 68). Its range is 0 to 5, and
    // both ends are tried along with the values just outside them.
    const auto opacity = [] { return ReadLittleEndian32(GetSaveCodeData() + (88 - 68)); };
    for (const int32_t value : {0, 5}) {
        ASSERT_TRUE(cSettingsApp::SetOpacity(value));
        EXPECT_EQ(opacity(), static_cast<uint32_t>(value));
    }
    EXPECT_FALSE(cSettingsApp::SetOpacity(6));
    EXPECT_FALSE(cSettingsApp::SetOpacity(-1));
    EXPECT_EQ(opacity(), 5u);

    // The setting is written through the settings screen and read once by each getter, so both
    // must look at the same value.
    cSettingsApp::SetKeyboardPad(false);
    EXPECT_FALSE(IsKeyboardPadSettingOn());
    cSettingsApp::SetKeyboardPad(true);
    EXPECT_TRUE(cSettingsApp::IsKeyboardPad());

    // No frame runs between the call and the check, so the theme object has to be replaced within
    // SetThemeType itself.
    ASSERT_TRUE(cSettingsApp::SetThemeType(1));
    EXPECT_NE(dynamic_cast<Gui::cThemeFizzo*>(Pda().Theme()), nullptr) << "created at once";
    EXPECT_EQ(SavedPdaTheme(), 1);
    // The pointer is compared as well as the saved number: a refused type must not even build the
    // same theme anew. The laptop's skin is a valid theme but not one the player can choose.
    const Gui::cPdaTheme* kept = Pda().Theme();
    EXPECT_FALSE(cSettingsApp::SetThemeType(3));
    EXPECT_FALSE(cSettingsApp::SetThemeType(Gui::cPdaTheme::kLaptop));
    EXPECT_EQ(Pda().Theme(), kept);
    EXPECT_EQ(SavedPdaTheme(), 1);
    // The saved theme is put back by hand, since TearDown does not touch it.
    ASSERT_TRUE(cSettingsApp::SetThemeType(0));
}

TEST_F(FrontendScreensTest, TappingTheSettingsLinesSwitchesAndStepsThem) {
    using Gui::cSettingsApp;
    auto* settings = dynamic_cast<cSettingsApp*>(OpenFromDesktop(41));
    ASSERT_NE(settings, nullptr);
    // The radar and the opacity are set to known values first, so the result of each tap can be
    // foretold: off from on, and 0 from 5.
    ASSERT_TRUE(cSettingsApp::SetSwitch(cSettingsApp::kRadarOff, false));
    ASSERT_TRUE(cSettingsApp::SetOpacity(5));
    const auto tap = [&](int32_t option) {
        // An assertion that fails in here leaves just the lambda; the failure is recorded, but the
        // test goes on with its next step.
        Gui::cWnd* line = settings->GetChildById(settings->OptionWindowId(option));
        ASSERT_NE(line, nullptr);
        Click(line);
    };
    tap(1);
    EXPECT_NE(SavedSettingsWord() & (1u << 22), 0u) << "radar off";
    tap(1);
    EXPECT_EQ(SavedSettingsWord() & (1u << 22), 0u);
    tap(6);
    EXPECT_EQ(cSettingsApp::Opacity(), 0) << "past 5 the opacity starts again at 0";
    // The starting state of the pad setting is not fixed here, so the tap is checked against
    // whatever was read before it.
    const bool pad = IsKeyboardPadSettingOn();
    tap(8);
    EXPECT_NE(IsKeyboardPadSettingOn(), pad);
    // Theme 2 is the last one the setting takes, 3 being refused, so one step from it has to wrap
    // to 0.
    ASSERT_TRUE(cSettingsApp::SetThemeType(2));
    tap(7);
    EXPECT_EQ(SavedPdaTheme(), 0) << "the colours in turn";
    EXPECT_NE(dynamic_cast<Gui::cThemeOtter*>(Pda().Theme()), nullptr);
}

TEST_F(FrontendScreensTest, TheAboutBoxShowsTheVersionText) {
    ASSERT_NE(OpenFromDesktop(41), nullptr);
    Gui::cTaskBar::About_OnClick(nullptr);
    // The expected body is put together the way the box shows it: text 82, then the build string.
    // The copy and the append are both given the full buffer size, and the build text of 24
    // characters and its terminator fit in 32.
    std::array<uint16_t, 64> expected{};
    WideStrCopy(expected, cTextTable::GetEntry(GetMainTextTable(), 82), expected.size());
    std::array<uint16_t, 32> build{};
    WideFromAscii(" 3.0 (11:11:11 02/10/15)", build);
    WideStrAppend(expected, build.data(), expected.size());
    EXPECT_TRUE(SameText(TaskBar().AboutBody(), expected.data()));
    HideMessage();
}

TEST_F(FrontendScreensTest, TheLaptopWearsTheLaptopThemeAndTheReplayScreenReloadsOnExit) {
    // Green is saved first so that the laptop has a choice to cover up and the next screen has one
    // to bring back; cThemeFizzo, checked below, is green's class.
    ASSERT_TRUE(Gui::cSettingsApp::SetThemeType(Gui::cPdaTheme::kGreen));
    ASSERT_NE(OpenFromDesktop(53), nullptr);
    EXPECT_NE(dynamic_cast<Gui::cThemeLaptop*>(Pda().Theme()), nullptr);

    // The flag is raised by hand so that finding it down once the replay screen runs shows that
    // the screen's start cleared it.
    Pda().SetReloadOnExit(true);
    Pda().LoadApp(35);
    ASSERT_TRUE(RunUntilApp(35));
    EXPECT_EQ(dynamic_cast<Gui::cThemeLaptop*>(Pda().Theme()), nullptr) << "the laptop's skin stays on the laptop";
    EXPECT_NE(dynamic_cast<Gui::cThemeFizzo*>(Pda().Theme()), nullptr) << "the saved choice is back";
    auto* replay = dynamic_cast<Gui::cReplayLevelApp*>(Pda().GetCurrentApp());
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(Pda().IsReloadOnExit()) << "cleared by the screen's start";
    // Position 0 of 3 is the first but not the last entry, which is what the gate must report.
    replay->SetEntries(0, 3);
    Gui::cScrollableButtonSetReplay::sGate gate = Gui::cReplayLevelApp::Gate(replay);
    EXPECT_TRUE(gate.atFirst);
    EXPECT_FALSE(gate.atLast);
    replay->SetBusy(true, false);
    EXPECT_TRUE(Gui::cReplayLevelApp::Gate(replay).busy);
    // Back is called directly while the screen is busy, and the missing request shows that it was
    // ignored.
    Gui::cReplayLevelApp::Back(replay);
    EXPECT_FALSE(Pda().IsSwitchPending()) << "no way back while busy";
    replay->SetBusy(false, false);
    // The choice names the launcher's record of the mission to replay.
    cMissionRecordTableDouble records;
    // Two records make 0 and 1 the valid choices. Index 2 is refused although SetEntries was given
    // 3, so the record table sets the limit.
    records.missions = {930, cReplayMgr::kFirstStoryMission};
    EXPECT_FALSE(replay->ChooseReplay(-1));
    EXPECT_FALSE(replay->ChooseReplay(2));
    EXPECT_FALSE(Pda().IsReloadOnExit()) << "a refused choice changes nothing";
    EXPECT_FALSE(Pda().IsSwitchPending());
    const int32_t record = 1;
    ASSERT_TRUE(replay->ChooseReplay(record));
    EXPECT_EQ(ReplayMgr().MissionIndex(), record);
    EXPECT_TRUE(Pda().IsReloadOnExit());
    EXPECT_EQ(Pda().RequestedAppId(), 16);
    // As with loading a slot, the animation appears one frame after the request; its return mode
    // tells the game to start a replay and not to load a save.
    mShell.RunFrames(1);
    auto* loading = dynamic_cast<Gui::cPdaTransLoadingAnimation*>(Pda().Transition());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->ReturnMode(), Gui::kAppReturnReplay);
}

TEST_F(FrontendScreensTest, TheDeathScreenLiftsTheCoverItsTransitionLeft) {
    Pda().LoadApp(Gui::cDeathArrestApp::kAppId);
    ASSERT_TRUE(RunUntilApp(Gui::cDeathArrestApp::kAppId)) << Where();
    auto* screen = dynamic_cast<Gui::cDeathArrestApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->HasUncovered());
    ASSERT_NE(screen->TitleSprite(), nullptr);
    // The screen reports its uncover as done or begun; the ten frames give the fade time to lift
    // before the cover is checked.
    mShell.RunFrames(10);
    const cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->ScreenFade(1).IsCovering());
}

// A replay that ends in a death or an arrest brings the replay screen up
// over the death and arrest screen: each way back from it leads to the
// game, never onto that screen again.
TEST_F(FrontendScreensTest, TheReplayScreenOverTheDeathScreenLeadsBackToTheHud) {
    for (const eWay way : kWaysBack) {
        SCOPED_TRACE(testing::Message() << "way " << static_cast<int32_t>(way));
        Pda().LoadApp(Gui::cDeathArrestApp::kAppId);
        ASSERT_TRUE(RunUntilApp(Gui::cDeathArrestApp::kAppId)) << Where();
        // The replay screen is asked for while the death screen is up, so a way back that simply
        // returned to the previous screen would land on the death screen.
        Pda().LoadApp(Gui::cReplayLevelApp::kAppId);
        ASSERT_TRUE(RunUntilApp(Gui::cReplayLevelApp::kAppId)) << Where();
        TakeWayBack(*Pda().GetCurrentApp(), way);
        EXPECT_EQ(FollowRequest(), cPda::kHudAppId) << Where();
        EXPECT_EQ(Pda().GetCurrentAppId(), cPda::kHudAppId);
    }
}

TEST_F(FrontendScreensTest, TheBriefListsTheScriptLogWhichIsEmpty) {
    EXPECT_EQ(GetBriefLog().Root(), nullptr);
    auto* brief = dynamic_cast<Gui::cPauseBriefApp*>(OpenFromDesktop(26));
    ASSERT_NE(brief, nullptr);
    EXPECT_EQ(brief->LineCount(), 0);
}

TEST_F(FrontendScreensTest, TheBriefListsTheLinesTheScriptLayerLogged) {
    const uint16_t first[] = {'G', 'o', ' ', 'n', 'o', 'r', 't', 'h', 0};
    const uint16_t second[] = {'F', 'i', 'n', 'd', ' ', 'i', 't', 0};
    PrintObjectiveText(first, 0, false, true);
    PrintObjectiveText(second, 0, false, true);
    int32_t logged = 0;
    // The expected count is taken from the log and not fixed at 2, because a heading may be logged
    // too: two objectives under one heading make 3. Nodes without a string are left out, so the
    // brief has to leave them out as well.
    for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr; node = MessageLog::Next(node, true)) {
        if (node->Text() != nullptr && node->Text()->GetString() != nullptr) ++logged;
    }
    ASSERT_GE(logged, 2) << "both objectives, under the heading when its text exists";
    auto* brief = dynamic_cast<Gui::cPauseBriefApp*>(OpenFromDesktop(26));
    ASSERT_NE(brief, nullptr);
    EXPECT_EQ(brief->LineCount(), logged);
    // The log is not part of the fixture, and the test of the empty brief expects it to have no
    // root, so the logged lines are cleared here.
    HUDText::ResetAll();
}

TEST_F(FrontendScreensTest, ANewGamePressOnTheShortcutBarGetsItsQuestionOnThePauseMenuWhoseButtonsThenWork) {
    ASSERT_NE(OpenDesktop(), nullptr);
    Gui::cShortcutBar* bar = TaskBar().ShortcutBar();
    ASSERT_NE(bar, nullptr);
    // The sender decides what OnNewGame does. From the shortcut bar's button it marks the press as
    // pending and goes to the pause menu, which then asks; from the menu's own carousel button,
    // further down, it asks at once.
    Gui::GuiEvent press(Gui::kGuiEventClick, &bar->Button(0));
    Gui::cPauseGameApp::OnNewGame(&press);
    EXPECT_TRUE(Gui::cPauseGameApp::IsShortcutPending());
    ASSERT_TRUE(RunUntilApp(27)) << Where();
    auto* menu = dynamic_cast<Gui::cPauseGameApp*>(Pda().GetCurrentApp());
    ASSERT_NE(menu, nullptr);
    // Being the current app is not yet running: the question waits for kRunning, so the frames go
    // on until that state is reached.
    for (int32_t frame = 0; frame < kFrameLimit && menu->State() != cPdaApp::kRunning; ++frame) mShell.RunFrames(1);
    ASSERT_EQ(menu->State(), cPdaApp::kRunning);
    EXPECT_FALSE(Gui::cPauseGameApp::IsShortcutPending());
    ASSERT_TRUE(Pda().IsMessageBoxShown()) << "the question the press asked for";
    EXPECT_EQ(TaskBar().MessageBox()->Mode(), 1);
    HideMessage();
    // The box gets 30 frames to go away, so that one seen after the next press belongs to that
    // press.
    mShell.RunFrames(30);

    // The menu's own new-game and delete buttons are no longer dead.
    Gui::GuiEvent newGame(Gui::kGuiEventClick, menu->Carousel().Button(Gui::cPauseGameApp::kNewGameButton));
    Gui::cPauseGameApp::OnNewGame(&newGame);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    HideMessage();
    mShell.RunFrames(30);
    Gui::GuiEvent erase(Gui::kGuiEventClick, menu->Carousel().Button(3));
    Gui::cPauseGameApp::OnDelete(&erase);
    EXPECT_EQ(Gui::cPauseLoadSaveDelApp::ScreenMode(), Gui::cPauseLoadSaveDelApp::kDelete);
    EXPECT_EQ(Pda().RequestedAppId(), 28);
    ASSERT_TRUE(RunUntilApp(28));

    // A press whose menu is left before it could ask leaves nothing waiting.
    Gui::cPauseGameApp::SetShortcutPending(true);
    // The menu is opened with a press waiting and then left for the HUD. Leaving has to drop the
    // flag, or the next visit to the menu would ask a question nobody asked for.
    Pda().LoadApp(27);
    ASSERT_TRUE(RunUntilApp(27));
    Pda().LoadApp(16);
    ASSERT_TRUE(RunUntilApp(16));
    EXPECT_FALSE(Gui::cPauseGameApp::IsShortcutPending());
    // The menu may have had time to put its question before it was left, so a box that is still up
    // is taken down.
    HideMessage();
}

TEST_F(FrontendScreensTest, OpenedFromTheHudTheRaceSelectionLeavesByTheBackKeyThroughTheCancelHandle) {
    cReceiver receiver;
    ResetRaceSelectMenu(7, 2);
    ASSERT_TRUE(AddRaceSelectEntry(100, 62, 3, nullptr, 0));
    ASSERT_TRUE(AddRaceSelectEntry(101, 63, 2, nullptr, 0));
    OpenRaceSelectMenu(0, receiver.Handle(5), receiver.Handle(6));
    ASSERT_TRUE(RunUntilApp(43)) << Where();
    // The key goes down and up before a frame runs, and the two frames after it let the screen
    // take the press.
    mShell.KeyDown(0);
    mShell.KeyUp(0);
    mShell.RunFrames(2);
    EXPECT_EQ(receiver.events, (std::vector<uint32_t>{6})) << Where();
    EXPECT_EQ(FollowRequest(), 16);
}

TEST_F(FrontendScreensTest, TappingALineSelectsItAndTappingItAgainTakesIt) {
    {
        // The two screens share one test, each in a block with its own receiver. The first block
        // ends on app 16, so the second starts from there.
        SCOPED_TRACE("race selection");
        cReceiver receiver;
        ResetRaceSelectMenu(7, 2);
        for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(AddRaceSelectEntry(100 + i, 62 + i, 2, nullptr, 0));
        OpenRaceSelectMenu(0, receiver.Handle(5), receiver.Handle(6));
        ASSERT_TRUE(RunUntilApp(43)) << Where();
        auto* screen = dynamic_cast<Gui::cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp());
        ASSERT_NE(screen, nullptr);
        Gui::cWnd* line = screen->GetChildById(screen->LineWindowId(2));
        ASSERT_NE(line, nullptr);
        Click(line);
        EXPECT_EQ(screen->Selection(), 2);
        EXPECT_TRUE(receiver.events.empty()) << "the first tap only selects";
        // The line is already selected by now, so the same tap counts as confirming it, and the
        // select handle 5 fires.
        Click(line);
        EXPECT_EQ(receiver.events, (std::vector<uint32_t>{5}));
        EXPECT_EQ(RaceSelectMenu().selectedIndex, 2);
        EXPECT_EQ(FollowRequest(), 16);
    }
    {
        SCOPED_TRACE("vigilante");
        cReceiver receiver;
        ASSERT_TRUE(AddVigilanteOffer(1335, 16, 1346, 2u << 26));
        ASSERT_TRUE(AddVigilanteOffer(1336, kVigilanteOnFootModel, 1347, 4u << 26));
        OpenVigilanteComputer(receiver.Handle(3));
        ASSERT_TRUE(RunUntilApp(51)) << Where();
        auto* screen = dynamic_cast<Gui::cVigilanteApp*>(Pda().GetCurrentApp());
        ASSERT_NE(screen, nullptr);
        Gui::cWnd* line = screen->GetChildById(screen->LineWindowId(1));
        ASSERT_NE(line, nullptr);
        Click(line);
        EXPECT_EQ(screen->Selection(), 1);
        // Offer 0 has 2 criminals and offer 1 has 4, so a 4 in the text proves that the details
        // followed the tap.
        const std::array<uint16_t, 2> four = {'4', 0};
        EXPECT_TRUE(SameText(screen->CriminalsText(), four.data())) << "its details show";
        EXPECT_FALSE(Pda().IsSwitchPending());
        Click(line);
        ASSERT_EQ(FollowRequest(), 16);
        mShell.RunFrames(2);
        EXPECT_EQ(GetVigilanteChoice(), 1);
        EXPECT_EQ(receiver.events, (std::vector<uint32_t>{3}));
    }
}

// The sprites of the HUD's windows that stand on the radar's edge-arrow
// layer and show.
int32_t ShownEdgeArrows() {
    const cPdaApp* hud = Pda().GetCurrentApp();
    if (hud == nullptr) return 0;
    int32_t shown = 0;
    // Every child place up to the capacity is looked at. An empty one gives a null pointer, which
    // the cast passes on as null, so it is skipped like a window that is not a sprite window.
    for (int32_t i = 0; i < hud->Capacity(); ++i) {
        const auto* window = dynamic_cast<const Gui::cSpriteWindow*>(hud->ChildAt(i));
        const cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr;
        // The alpha is tested besides the visible mark, because an arrow faded to 0 is not on the
        // screen even when it is marked visible.
        if (sprite != nullptr && sprite->layer == Gui::cRadar::kEdgeArrowLayer && sprite->visible != 0 &&
            sprite->alpha > 0.0f) {
            ++shown;
        }
    }
    return shown;
}

// The player looks south over the sample city, so north, 200 units behind
// him, is out of view: with the radar off its edge arrow shows.
void LookSouth() {
    cPlayer* player = PlayerTable().Current();
    // An assertion that fails in this helper returns from the helper alone, and the calling test
    // goes on. That is why the caller checks for a player camera after it.
    ASSERT_NE(player, nullptr);
    auto* camera = new cStillCam;
    ASSERT_NE(camera, nullptr);
    const sFixedVector at = player->GetPosition();
    // The place is worked out from where the player stands at the time of the call, and the camera
    // is raised above him.
    camera->PlaceAt({at.x, at.y, at.z + 2 * 4096}, 0x8000);
    player->CamManager().SetCamera(nullptr, camera, 0, true);
}

TEST_F(FrontendScreensTest, TheRadarSwitchedOffOnTheSettingsScreenLeavesEdgeArrowsOnTheHud) {
    LookSouth();
    mShell.RunFrames(30);
    ASSERT_NE(GetPlayerCamera(PlayerTable().CurrentIndex()), nullptr);
    // Bit 22 set means the radar is off, so a clear bit makes the first count the one with the
    // radar on.
    ASSERT_EQ(SavedSettingsWord() & (1u << 22), 0u);
    EXPECT_EQ(ShownEdgeArrows(), 0) << "with the radar on";
    EXPECT_GT(Radar().Fade(), 0.0f);
    auto* settings = dynamic_cast<Gui::cSettingsApp*>(OpenFromDesktop(41));
    ASSERT_NE(settings, nullptr);
    Click(settings->GetChildById(settings->OptionWindowId(1)));
    EXPECT_NE(SavedSettingsWord() & (1u << 22), 0u) << "bit 22";
    Pda().LoadApp(16);
    ASSERT_TRUE(RunUntilApp(16));
    // The view is set up again after the trip through the settings screen, and the 30 frames give
    // the radar's fade time to reach exactly 0.
    LookSouth();
    mShell.RunFrames(30);
    ASSERT_NE(GetPlayerCamera(PlayerTable().CurrentIndex()), nullptr);
    EXPECT_EQ(Radar().Fade(), 0.0f) << "the radar itself fades away";
    EXPECT_GT(ShownEdgeArrows(), 0) << "and the screen's edges point the way";
    // The switch is put back by hand, since TearDown does not reset it.
    ASSERT_TRUE(Gui::cSettingsApp::SetSwitch(Gui::cSettingsApp::kRadarOff, false));
}

TEST_F(FrontendScreensTest, OpacityZeroOnTheSettingsScreenMakesTheIdleControlsInvisible) {
    using L = TouchControlLayer;
    // Starting from the highest opacity gives a clearly visible button to compare with, and it
    // makes the single tap below lead to 0, as the step past 5 wraps.
    ASSERT_TRUE(Gui::cSettingsApp::SetOpacity(5));
    // The 60 frames give the control's alpha time to settle at its idle value before it is
    // measured.
    mShell.RunFrames(60);
    ASSERT_EQ(L::Mode(), L::kOnFoot);
    const sTouchControl& button = L::Control(L::kAction1);
    ASSERT_NE(button.sprite, nullptr);
    EXPECT_GT(button.sprite->GetAlpha(), 0.5f) << "idle at the highest opacity";
    auto* settings = dynamic_cast<Gui::cSettingsApp*>(OpenFromDesktop(41));
    ASSERT_NE(settings, nullptr);
    Click(settings->GetChildById(settings->OptionWindowId(6)));
    ASSERT_EQ(Gui::cSettingsApp::Opacity(), 0);
    Pda().LoadApp(16);
    ASSERT_TRUE(RunUntilApp(16));
    mShell.RunFrames(60);
    ASSERT_EQ(L::Mode(), L::kOnFoot);
    // The sprite is looked up again and not taken from the reference above, since the HUD was left
    // and opened anew in between.
    ASSERT_NE(L::Control(L::kAction1).sprite, nullptr);
    EXPECT_EQ(L::Control(L::kAction1).sprite->GetAlpha(), 0.0f);
}

}  // namespace
