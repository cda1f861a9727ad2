// The HUD's weapon wheel on a 1024 x 768 phone screen with one player and
// no GL: no sprite set is loaded, so the wheel's windows exist without
// pictures and the tests read the windows, the wheel's state and what it
// asks of the PDA, the game and the sound effects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/WavStream.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/hud/WeaponSelectAsks.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/MessageBox.h"
#include "gui/window/SpriteWindow.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using W = Gui::cHudWeaponSelect;

// Weapon types, not wheel positions. A position comes from the weapon table through SlotOf, and
// the tests check the slots they rely on before using them.
constexpr int32_t kPistol = 5;
constexpr int32_t kShotgun = 10;
constexpr int32_t kAk47 = 13;
constexpr int32_t kBat = 2;

// Where the player sits when a test puts it "in a vehicle": any entity
// will do, the wheel asks only whether there is one.
class cSeat final : public cPed {
public:
    // Render must be overridden for the class to be created; nothing is drawn here, so it stays
    // empty.
    cSeat() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A car with a radio: its station byte is a dial position, 32 none.
class cRadioCar final : public cVehicle {
public:
    cRadioCar() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

// The centres of the wheel's positions.
constexpr int32_t kCentres[9][2] = {{512, 152}, {647, 208}, {704, 344}, {647, 479}, {512, 536},
                                    {376, 479}, {320, 344}, {376, 208}, {512, 344}};

// The games above the HUD in place of the rampages' and the director's: the
// block on picks and the button beside the wheel, as a test sets them.
class cWeaponSelectAsksDouble final : public iWeaponSelectAsks {
public:
    bool IsWeaponSelectBlocked() const override { return blocked; }
    uint32_t HudButtonMode() const override { return buttonMode; }
    bool QuitButton() const override { return quit; }

    // The defaults leave picks free and show neither button. GoogleTest makes a new fixture for
    // each test, so a value set in one does not reach the next.
    bool blocked = false;
    uint32_t buttonMode = 0;
    bool quit = false;

private:
    // Registers the double for as long as it lives. Being the last member, it is made after the
    // answers have their values and goes before them.
    cSeamRegistration<iWeaponSelectAsks> mRegistration{*this};
};

// Builds the shared state the wheel needs (view, pools, 2D heap, player, PDA) and hangs the wheel
// under a HUD app of its own. TearDown takes it apart in reverse and checks that no window memory
// and no sprite was left behind.
class HudWeaponSelectTest : public ::testing::Test {
protected:
    // The order matters: the pools come before the player is placed, the 2D heap before any window
    // is made, and the HUD app before the wheel, which gets it as its owner.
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
        // The task bar's shared message box lives for the run once made.
        TaskBar().MessageBox();
        // Taken after the message box exists and before the HUD app is made. Otherwise the box,
        // which stays for the whole run, would be counted as a window not given back.
        mGuiUsed = GuiMemory().UsedBytes();
        mHud = std::make_unique<Gui::cPdaApp>(Gui::cPda::kHudAppId, kHudChildren);
        ASSERT_TRUE(mHud->Init());
        mWheel = std::make_unique<W>(1, mHud.get(), 0, 0, 1024, 768);
        // The deferred action belongs to the PDA, which outlives the test, so one left by an
        // earlier test would look like a pick made here.
        Pda().SetDeferredPlayerAction(0, 0);
    }

    // The wheel goes first, because its windows are children of the HUD app. Close and DeInit may
    // run here for a second time after a test has called them, so both have to stand being
    // repeated.
    void TearDown() override {
        mWheel->Close();
        mWheel->DeInit();
        mWheel.reset();
        mHud->DeInit();
        mHud.reset();
        // Opening the wheel pauses the game, and a test may end with the wheel still open, so the
        // pause is lifted here for the next one.
        if (Game().IsPaused()) Game().SetPaused(false, true);
        // The player holds only a pointer to the seat, so it is taken away before the seat is
        // deleted.
        mPlayer->SetVehicle(nullptr, false);
        mSeat.reset();
        DestroyPlayers();
        // Both counts are read after the windows, the HUD app and the players are gone, and before
        // the 2D heap is shut down.
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "every window given back";
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every sprite given back";
        Shutdown2DHeap();
        ResetGameControllerState();
        ClearView();
    }

    cWeaponInventory& Weapons() { return mPlayer->GetWeaponInventory(); }
    // The slot is the low byte of the table's field; the mask drops whatever stands above it, so
    // the result can be used as an index.
    static int32_t SlotOf(int32_t type) { return GetWeaponInfo(type).inventorySlot & 0xFF; }

    // Through the wheel's own path: the request, the fade-out, the build.
    void Open() {
        // Opening takes nine Updates: eight until the wheel is built and one more until it is
        // open. The limit of 16 leaves room and still ends the loop if the wheel never opens.
        W::RequestOpen();
        for (int32_t frame = 0; frame < 16 && mWheel->State() != W::kOpen; ++frame) mWheel->Update();
        ASSERT_EQ(mWheel->State(), W::kOpen);
    }

    // Hands the event straight to the wheel's own handler, without the touch state or the PDA's
    // search for a window. A test can therefore send a press without a release, or release
    // somewhere else.
    void Tap(int32_t x, int32_t y, bool released) {
        Gui::GuiEvent event(released ? Gui::kGuiEventRelease : Gui::kGuiEventPress, mWheel.get());
        event.touch = {x, y, 0, 0};
        released ? mWheel->OnRelease(event) : mWheel->OnPress(event);
    }
    void TapPosition(int32_t position, bool released) { Tap(kCentres[position][0], kCentres[position][1], released); }

    // Gifts select the better weapon; the tests start from the fist.
    void Give(int32_t type, int32_t ammo) {
        ASSERT_EQ(Weapons().GiveWeapon(type, ammo), 1);
        Weapons().SelectWeapon(cWeaponInventory::kFist);
    }

    // The fixture owns the seat and the player only points to it. Called before Open in the
    // vehicle test, so that the wheel is built with the player already seated.
    void SitInVehicle() {
        mSeat = std::make_unique<cSeat>();
        mPlayer->SetVehicle(mSeat.get(), false);
    }

    // Room for the windows the wheel adds to the HUD app, which are counted against this app when
    // it closes.
    static constexpr uint8_t kHudChildren = 96;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cSeat> mSeat;
    std::unique_ptr<Gui::cPdaApp> mHud;
    std::unique_ptr<W> mWheel;
    int32_t mGuiUsed = 0;
    // Made with the fixture, so the double is registered before SetUp runs and stays so until
    // after TearDown.
    cWeaponSelectAsksDouble mAsks;
};

// The first Update takes the request, pauses the game and plays the sound. Seven more fade the HUD
// to 0 and the dimming to 0.35, which makes eight, and the ninth leaves kShowing for kOpen.
TEST_F(HudWeaponSelectTest, OpeningPausesFadesTheHudAndShowsATilePerArmedSlot) {
    ASSERT_EQ(Weapons().GiveWeapon(kPistol, 30), 1);
    // The count is kept as well as the last sound, because an equal sound from before the opening
    // could not be told apart by its id alone.
    const uint32_t sounds = SoundEffectCount();
    W::RequestOpen();
    mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kOpening);
    EXPECT_FALSE(W::IsOpenRequested());
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_GT(SoundEffectCount(), sounds);
    EXPECT_EQ(LastSoundEffect().soundId, W::kOpenSound);
    for (int32_t frame = 0; frame < 7; ++frame) mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kShowing) << "built at the eighth frame";
    EXPECT_FLOAT_EQ(mHud->Alpha(), 0.0f);
    EXPECT_NEAR(mWheel->Dim(), 0.35f, 1e-5f);
    mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kOpen);

    // The fist (slot 0) and the pistol have tiles, and the current weapon is
    // shown again in the centre; every position has its highlight.
    EXPECT_NE(mWheel->TileId(0), 0);
    EXPECT_NE(mWheel->TileId(SlotOf(kPistol)), 0);
    EXPECT_NE(mWheel->TileId(W::kCentrePosition), 0);
    EXPECT_NE(mWheel->AmmoId(SlotOf(kPistol)), 0) << "a gun counts its ammunition";
    EXPECT_EQ(mWheel->AmmoId(0), 0) << "the fist counts none";
    // Position 7 is left out of the list: it belongs to the special item, which has tile and count
    // ids of its own.
    for (int32_t position : {0, 1, 2, 3, 4, 5, 6, 8}) EXPECT_NE(mWheel->HighlightId(position), 0) << position;
    EXPECT_NE(mWheel->CloseId(), 0);
    EXPECT_NE(mWheel->MoneyId(), 0);
}

// Owning a weapon is not enough for a tile; a gun needs ammunition too. The position then has no
// slot behind it (-1), and a touch on its centre finds no tile, although the highlight for that
// position is still made.
TEST_F(HudWeaponSelectTest, AGunWithoutAmmunitionGetsItsHighlightButNoTile) {
    ASSERT_EQ(Weapons().GiveWeapon(kShotgun, 0), 1);
    const int32_t slot = SlotOf(kShotgun);
    // Makes sure that the slot is also a normal wheel position, since it is used below as an index
    // into the centres.
    ASSERT_LT(slot, W::kSpecialPosition);
    ASSERT_EQ(Weapons().GetWeaponInSlot(slot)->GetAmmo(), 0);
    Open();
    EXPECT_EQ(mWheel->TileId(slot), 0);
    EXPECT_EQ(mWheel->PositionSlot(slot), -1);
    EXPECT_NE(mWheel->HighlightId(slot), 0);
    EXPECT_EQ(mWheel->FindTile(kCentres[slot][0], kCentres[slot][1]), W::kNoTile);
}

// The press only moves the highlight; the release makes the pick. It closes the wheel, lifts the
// pause and leaves the weapon's type as a deferred action, so the inventory does not change inside
// the touch handler.
TEST_F(HudWeaponSelectTest, PickingATileDefersTheSelectionToTheNextProcessStep) {
    Give(kAk47, 60);
    const int32_t position = SlotOf(kAk47);
    ASSERT_LT(position, W::kSpecialPosition);
    Open();

    TapPosition(position, false);
    EXPECT_EQ(LastSoundEffect().soundId, W::kPickSound);
    EXPECT_EQ(mWheel->HighlightedPosition(), position) << "the current weapon's highlight drops";
    EXPECT_EQ(mWheel->State(), W::kOpen);

    TapPosition(position, true);
    EXPECT_EQ(mWheel->State(), W::kClosing);
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(Pda().DeferredActionKind(), W::kSelectWeaponAction);
    EXPECT_EQ(Pda().DeferredActionArgument(), kAk47);
    EXPECT_EQ(mWheel->TilePriority(position), 7);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist) << "nothing selected yet";

    // The test plays the process step itself, with the very kind and argument the wheel left in
    // the PDA.
    Pda().RunDeferredPlayerAction(0, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47);

    // Two frames later the wheel goes, then the HUD fades back in.
    mWheel->Update();
    mWheel->Update();
    // The picked tile is still there after two frames of closing. The third removes the tiles and
    // starts the fade, and eight more bring the HUD's alpha back to 1 and the dimming to 0.
    EXPECT_NE(mWheel->TileId(position), 0);
    mWheel->Update();
    EXPECT_EQ(mWheel->TileId(position), 0);
    EXPECT_EQ(mWheel->State(), W::kFadingBack);
    for (int32_t frame = 0; frame < 8; ++frame) mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kClosed);
    EXPECT_FLOAT_EQ(mHud->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(mWheel->Dim(), 0.0f);
}

// In a vehicle a refused weapon plays its own sound on the press and moves no highlight, and the
// release does nothing. The wheel stays open and the fist in slot 0 stays highlighted.
TEST_F(HudWeaponSelectTest, AWeaponUnusableInTheVehicleIsRefusedWithItsSound) {
    Give(kBat, 1);
    Give(kShotgun, 5);
    Give(kPistol, 30);
    SitInVehicle();
    Open();
    int32_t refused = 0;
    for (int32_t type : {kBat, kShotgun}) {
        SCOPED_TRACE(type);
        const int32_t position = SlotOf(type);
        // Slots 2 and 4 are not expected to be refused, and a position without a tile cannot be
        // touched, so such weapons are passed over instead of failing the test.
        if (position == 2 || position == 4 || mWheel->TileId(position) == 0) continue;
        TapPosition(position, false);
        EXPECT_EQ(LastSoundEffect().soundId, W::kRefusedSound);
        TapPosition(position, true);
        EXPECT_EQ(mWheel->State(), W::kOpen);
        EXPECT_EQ(Pda().DeferredActionKind(), 0) << "nothing selected";
        EXPECT_EQ(mWheel->HighlightedPosition(), 0) << "the highlight stays on the current weapon";
        ++refused;
    }
    // Without this check the loop could pass over both weapons and the test would succeed without
    // having seen a refusal.
    EXPECT_GT(refused, 0) << "the table must hold a weapon a driver cannot use";

    // A weapon of inventory slot 2 may be used from the seat.
    ASSERT_EQ(SlotOf(kPistol), 2);
    TapPosition(SlotOf(kPistol), false);
    TapPosition(SlotOf(kPistol), true);
    EXPECT_EQ(Pda().DeferredActionArgument(), kPistol);
    EXPECT_EQ(mWheel->State(), W::kClosing);
}

TEST_F(HudWeaponSelectTest, TheRampageBlockTakesNoPick) {
    ASSERT_EQ(Weapons().GiveWeapon(kPistol, 30), 1);
    Open();
    // Set after the wheel is open, so the block has to be asked for at the time of the pick and
    // not just when the wheel is built.
    mAsks.blocked = true;
    TapPosition(SlotOf(kPistol), false);
    TapPosition(SlotOf(kPistol), true);
    EXPECT_EQ(mWheel->State(), W::kOpen);
    EXPECT_EQ(Pda().DeferredActionKind(), 0);
}

// Sliding off before letting go is how a pick is called off: the press moves the highlight to the
// pistol, and the release at (900, 700), away from the wheel, puts it back on the fist at position
// 0.
TEST_F(HudWeaponSelectTest, AReleaseOffEveryTileTakesTheHighlightBackToTheCurrentWeapon) {
    Give(kPistol, 30);
    Open();
    TapPosition(SlotOf(kPistol), false);
    ASSERT_EQ(mWheel->HighlightedPosition(), SlotOf(kPistol));
    Tap(900, 700, true);
    EXPECT_EQ(mWheel->HighlightedPosition(), 0);
    EXPECT_EQ(mWheel->State(), W::kOpen);
}

// The centre tile is made when the wheel is built, so a new current weapon needs a rebuild. The
// wheel closes with a reopening pending, and the third frame, which after a pick would start the
// fade back, builds it again instead.
TEST_F(HudWeaponSelectTest, AWeaponChangedWhileOpenClosesAndRebuildsTheWheel) {
    Give(kPistol, 30);
    Open();
    ASSERT_EQ(mWheel->PositionSlot(W::kCentrePosition), 0);
    Weapons().SelectWeapon(kPistol);
    // The inventory is changed directly, so the test passes the news on to the wheel itself.
    mWheel->OnWeaponChanged();
    EXPECT_EQ(mWheel->State(), W::kClosing);
    EXPECT_TRUE(mWheel->IsReopenPending());
    for (int32_t frame = 0; frame < 3; ++frame) mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kShowing);
    EXPECT_FALSE(mWheel->IsReopenPending());
    EXPECT_EQ(mWheel->PositionSlot(W::kCentrePosition), SlotOf(kPistol)) << "the centre shows the new weapon";
    mWheel->Update();
    EXPECT_EQ(mWheel->State(), W::kOpen);
    EXPECT_TRUE(Game().IsPaused()) << "the game stays paused through the rebuild";

    // Closed or fading, a change leaves the wheel alone.
    mWheel->Close();
    mWheel->OnWeaponChanged();
    EXPECT_EQ(mWheel->State(), W::kClosed);
    EXPECT_FALSE(mWheel->IsReopenPending());
}

// An angle goes to the nearest multiple of 45 degrees, counted from position 2 on the right
// backwards to 0 at the top. So 44 and 46 both give 1, 100 is nearest to 90 and gives 0, 135 wraps
// round to 7, and 359 is again 2.
TEST_F(HudWeaponSelectTest, TheStickPicksByFortyFiveDegreeSectors) {
    const struct {
        double degrees;
        int32_t position;
    } cases[] = {{0, 2}, {44, 1}, {46, 1}, {100, 0}, {135, 7}, {180, 6}, {225, 5}, {270, 4}, {315, 3}, {359, 2}};
    for (const auto& c : cases) {
        const double radians = c.degrees * 3.14159265358979 / 180.0;
        // Counter-clockwise with y downwards on the screen.
        const auto x = static_cast<int32_t>(std::cos(radians) * 4096.0);
        // The sine is negated because y grows downwards: 90 degrees, straight up, has to give a
        // negative y.
        const auto y = static_cast<int32_t>(-std::sin(radians) * 4096.0);
        EXPECT_EQ(W::StickPosition(x, y), c.position) << c.degrees;
    }
}

TEST_F(HudWeaponSelectTest, TheStickAtAHundredDegreesSelectsTheTopWeapon) {
    // Slot 0 (the top) holds the fist; make another weapon current so that
    // picking the top shows in the inventory.
    ASSERT_EQ(Weapons().GiveWeapon(kPistol, 30), 1);
    // Selected by hand so that the start does not depend on what a gift selects; the assertion
    // after it guards the comparison with the fist.
    Weapons().SelectWeapon(kPistol);
    ASSERT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
    Open();
    GameControllerState& pad = GetGameControllerState();
    pad.inUse = 1;
    // At 100 degrees the stick stands at about (-711, -4033), which lies in the sector of the top
    // position. Unlike a touch, the stick changes the weapon within one Update, with no deferred
    // action between.
    pad.leftStickX = static_cast<int32_t>(std::cos(100.0 * 3.14159265358979 / 180.0) * 4096.0);
    pad.leftStickY = static_cast<int32_t>(-std::sin(100.0 * 3.14159265358979 / 180.0) * 4096.0);
    mWheel->Update();
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    EXPECT_EQ(mWheel->HighlightedPosition(), 0);

    // Within the dead zone nothing is picked.
    Weapons().SelectWeapon(kPistol);
    // The direction would be a valid one, 45 degrees up to the right, so it is the short push
    // alone that keeps the pistol selected.
    pad.leftStickX = 2000;
    pad.leftStickY = -2000;
    mWheel->Update();
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
}

// Around the centre (512, 152) a touch counts from 465 to 559 across and from 113 to 197 down. The
// area is even to the sides but reaches 6 further down than up, and each edge is tried with the
// last point inside and the first one outside.
TEST_F(HudWeaponSelectTest, TheFindAreaIsTheTileWidenedForTheFinger) {
    ASSERT_EQ(Weapons().GiveWeapon(kPistol, 30), 1);
    Open();
    const int32_t cx = kCentres[0][0];
    const int32_t cy = kCentres[0][1];
    const struct {
        int32_t x, y;
        int32_t found;
    } cases[] = {{cx, cy, 0},          {cx - 47, cy, 0},     {cx - 48, cy, W::kNoTile}, {cx + 47, cy, 0},
                 {cx + 48, cy, W::kNoTile}, {cx, cy - 39, 0}, {cx, cy - 40, W::kNoTile}, {cx, cy + 45, 0},
                 {cx, cy + 46, W::kNoTile}};
    for (const auto& c : cases) EXPECT_EQ(mWheel->FindTile(c.x, c.y), c.found) << c.x << "," << c.y;
}

// DeInit alone has to empty the HUD app, even with the wheel still open and no Close before it.
// The Close afterwards then finds no windows and must cope with that.
TEST_F(HudWeaponSelectTest, DeInitOfAnOpenWheelGivesItsWindowsBackToTheOwner) {
    Give(kPistol, 30);
    Open();
    ASSERT_GT(mHud->UsedCount(), 0);
    mWheel->DeInit();
    EXPECT_EQ(mHud->UsedCount(), 0);
    EXPECT_EQ(mWheel->TileId(0), 0);
    mWheel->Close();
}

// Close skips the closing frames and the fade: state, dimming, windows and the e-mail marker are
// all back within the call, with no Update after it.
TEST_F(HudWeaponSelectTest, CloseShutsAtOnceAndGivesEverythingBack) {
    ASSERT_EQ(Weapons().GiveWeapon(kPistol, 30), 1);
    Open();
    const uint8_t used = mHud->UsedCount();
    ASSERT_GT(used, 0);
    // Confirms that the screen was really darkened, so the exact 0 after Close means something.
    ASSERT_GT(mWheel->Dim(), 0.3f);
    mWheel->Close();
    EXPECT_EQ(mWheel->State(), W::kClosed);
    EXPECT_EQ(mWheel->Dim(), 0.0f) << "the next opening darkens from nothing";
    EXPECT_EQ(mHud->UsedCount(), 0);
    EXPECT_EQ(mWheel->TileId(0), 0);
    EXPECT_EQ(GetEmailStore().MarkerDisplay(), EmailStore::kMarkerDisplayShown);
}

TEST_F(HudWeaponSelectTest, TheControllersCloseButtonClosesAndUnpauses) {
    Open();
    GetGameControllerState().inUse = 1;
    cMainPad* pad = cMainPad::Get(0);
    ASSERT_NE(pad, nullptr);
    // Publishing the flag takes an Update with the controller in use. It goes back to 0 only in
    // the frame after the close button, as the last check shows.
    mWheel->Update();
    EXPECT_EQ(GetGameControllerState().weaponWheelOpen, 1) << "the shell keeps the controls as they are";
    // Button presses are bits of one word. The bit is set for a single Update and cleared by hand,
    // since no pad is read in the tests and it would count as a new press in the next frame.
    pad->State().justPressed = 1u << 10;
    mWheel->Update();
    pad->State().justPressed = 0;
    EXPECT_EQ(mWheel->State(), W::kClosing);
    EXPECT_FALSE(Game().IsPaused());
    mWheel->Update();
    EXPECT_EQ(GetGameControllerState().weaponWheelOpen, 0);
}

// Starting from the fist in slot 0, next goes to the pistol in slot 2, then to the AK, then round
// to slot 0, and previous goes round the other way. The wheel itself stays closed throughout.
TEST_F(HudWeaponSelectTest, ClosedTheControllerWalksToTheNextUsableSlotAndWraps) {
    Give(kPistol, 30);  // slot 2
    Give(kAk47, 60);
    const int32_t akSlot = SlotOf(kAk47);
    ASSERT_GT(akSlot, 2);
    ASSERT_LT(akSlot, 8);
    cMainPad* pad = cMainPad::Get(0);
    ASSERT_NE(pad, nullptr);
    // The buttons are asked of the control map by action (41 next, 40 previous) instead of fixed
    // bits. A mask of 0 would make release() do nothing, so that is ruled out first.
    const uint16_t next = pad->ControlMap().Mask(41);
    const uint16_t previous = pad->ControlMap().Mask(40);
    ASSERT_NE(next, 0);
    ASSERT_NE(previous, 0);
    GetGameControllerState().inUse = 1;
    // The walk reacts to a button let go, not to one pressed. The bit is taken away after the
    // Update so that one call makes one step.
    const auto release = [&](uint16_t mask) {
        pad->State().justReleased = mask;
        mWheel->Update();
        pad->State().justReleased = 0;
    };
    release(next);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol) << "the empty slot 1 is skipped";
    release(next);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47);
    release(next);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist) << "past slot 7 the walk wraps";
    release(previous);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47);

    // With switching locked no slot is usable: the walk ends where it began.
    Weapons().SetSelectionLocked(true);
    release(next);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47);
    Weapons().SetSelectionLocked(false);
    EXPECT_EQ(mWheel->State(), W::kClosed);
}

// The button is shown in both cases and plays its sound in both. With a callback set, the wheel
// also closes, the callback fires once with its value 6, and the PDA's input delay becomes 20;
// without one, the wheel stays open and the delay stays 0.
TEST_F(HudWeaponSelectTest, TheActivityButtonFiresTheScriptsCallbackOnlyWhenSet) {
    const struct {
        const char* what;
        bool callbackSet;
        uint32_t nextState;
    } cases[] = {{"no callback", false, W::kOpen}, {"a callback", true, W::kClosing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The script's callbacks are shared state. They are cleared before each case, so the first
        // really has none, and again at its end, while the handler is still alive.
        ResetPdaScriptCommands();
        mAsks.buttonMode = 1;
        cRecordingHandler handler;
        if (c.callbackSet) SetHudActionCallback(handler.Handle(6));
        // Set to 0 so that the 20 read below can only come from this press.
        Pda().SetInputDelay(0);
        Open();
        ASSERT_NE(mWheel->ActivityId(), 0);
        EXPECT_EQ(mWheel->QuitId(), 0);
        // Button 11 of the controller acts as a touch of the button.
        GetGameControllerState().inUse = 1;
        cMainPad::Get(0)->State().justPressed = 1u << 11;
        mWheel->Update();
        cMainPad::Get(0)->State().justPressed = 0;
        GetGameControllerState().inUse = 0;
        EXPECT_EQ(LastSoundEffect().soundId, W::kPickSound);
        EXPECT_EQ(mWheel->State(), c.nextState);
        EXPECT_EQ(handler.calls, c.callbackSet ? std::vector<uint32_t>{6} : std::vector<uint32_t>{});
        EXPECT_EQ(Pda().InputDelay(), c.callbackSet ? 20u : 0u);
        // Without a callback the wheel is still open, and with one it is still closing; Close
        // brings both back to the start for the next Open.
        mWheel->Close();
        ResetPdaScriptCommands();
    }
    if (Game().IsPaused()) Game().SetPaused(false, true);
}

// The item does not use the wheel's tile ids: TileId stays 0 at its position, while the tile and
// the count have ids of their own that Close clears as well.
TEST_F(HudWeaponSelectTest, TheSpecialItemTakesTheSeventhPositionWithItsCount) {
    ASSERT_EQ(Weapons().GiveObjectThrower(4), 1);
    ASSERT_NE(Weapons().CurrentExtraSlot(), 0);
    Open();
    EXPECT_NE(mWheel->SpecialTileId(), 0);
    EXPECT_NE(mWheel->SpecialAmmoId(), 0);
    EXPECT_EQ(mWheel->TileId(W::kSpecialPosition), 0) << "the special item is no wheel tile";
    mWheel->Close();
    EXPECT_EQ(mWheel->SpecialTileId(), 0);
}

// The quit button differs from the activity button in asking first: a press shows the message box
// and fires nothing. Without a quit callback there is nothing to ask, so no box appears and the
// wheel just stays open.
TEST_F(HudWeaponSelectTest, TheQuitButtonAsksOnlyWhenTheScriptsQuitCallbackIsSet) {
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set);
        ResetPdaScriptCommands();
        mAsks.quit = true;
        cRecordingHandler handler;
        if (set) SetHudQuitCallback(handler.Handle(3));
        Open();
        ASSERT_NE(mWheel->QuitId(), 0);
        EXPECT_EQ(mWheel->ActivityId(), 0);
        GetGameControllerState().inUse = 1;
        cMainPad::Get(0)->State().justPressed = 1u << 11;
        mWheel->Update();
        cMainPad::Get(0)->State().justPressed = 0;
        GetGameControllerState().inUse = 0;
        EXPECT_EQ(Pda().IsMessageBoxShown(), set) << "the question comes first";
        EXPECT_EQ(mWheel->State(), W::kOpen);
        EXPECT_TRUE(handler.calls.empty()) << "nothing fires before a yes";
        // The message box is shared and outlives the wheel, so it is hidden here; otherwise a
        // later check for it could see this question.
        if (TaskBar().MessageBox() != nullptr) TaskBar().MessageBox()->Hide(true);
        mWheel->Close();
        ResetPdaScriptCommands();
    }
    if (Game().IsPaused()) Game().SetPaused(false, true);
}

// The wheel answers a question through the HUD, which must be current with
// the wheel as its element.
class HudWeaponSelectInHudTest : public HudWeaponSelectTest {
protected:
    // The base class makes the wheel, so it has to run first; the HUD app gets the wheel as its
    // element before the PDA makes that app current.
    void SetUp() override {
        HudWeaponSelectTest::SetUp();
        mHudApp.SetElement(mWheel.get());
        Pda().SetCurrentApp(&mHudApp);
    }
    // The PDA and the HUD app let go of the wheel before the base class deletes it. The replay
    // mode, the input and the suspend setting are put back because a yes changes shared state; it
    // turns the PDA's input off, for one.
    void TearDown() override {
        if (TaskBar().MessageBox() != nullptr) TaskBar().MessageBox()->Hide(true);
        Pda().SetCurrentApp(nullptr);
        mHudApp.SetElement(nullptr);
        ReplayMgr().SetReplayMode(false);
        Pda().SetInputEnabled(true);
        Game().SetNoPdaOnSuspend(false);
        HudWeaponSelectTest::TearDown();
    }
    // Button 11 of the controller asks the mission quit question.
    void PressButton(int32_t button) {
        // The controller is in use only for this one Update, so the wheel does not read the stick
        // or other buttons in the frames around it.
        GetGameControllerState().inUse = 1;
        cMainPad::Get(0)->State().justPressed = static_cast<uint16_t>(1u << button);
        mWheel->Update();
        cMainPad::Get(0)->State().justPressed = 0;
        GetGameControllerState().inUse = 0;
    }
    static void Answer(int32_t result) {
        Gui::cMessageBox* box = TaskBar().MessageBox();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->ResultCallback(), nullptr);
        // Stands in for a touch on the box's buttons: the result is stored first, so that it is
        // there when the callback runs.
        box->mResult = result;
        box->ResultCallback()(box->ResultUser());
    }
    Gui::cHudApp mHudApp;
};

TEST_F(HudWeaponSelectInHudTest, AYesToTheMissionQuitQuestionFailsTheMissionAndShutsTheWheel) {
    // Set before the wheel opens, because the mission quit picture is made when the wheel is built
    // and only a mission replay brings it.
    ReplayMgr().SetReplayMode(true);
    Give(kPistol, 30);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // After a no the wheel is still open, so the second pass goes on with the same wheel and
        // asks the question again.
        if (mWheel->State() != W::kOpen) Open();
        ASSERT_TRUE(TaskBar().IsWeaponSelectLockActive()) << "a mission replay";
        ASSERT_TRUE(mWheel->HasMissionQuitSprite());
        const uint32_t ends = MissionEndCount();
        // The wheel's opening faded the HUD out.
        mHudApp.SetAlpha(0.0f);
        PressButton(11);
        ASSERT_TRUE(Pda().IsMessageBoxShown());
        // Only the left button's result means yes; the value next to it stands for a no.
        Answer(yes ? Gui::cMessageBox::kResultLeft : Gui::cMessageBox::kResultLeft + 1);
        if (!yes) {
            EXPECT_EQ(MissionEndCount(), ends);
            EXPECT_EQ(mWheel->State(), W::kOpen);
            EXPECT_TRUE(Game().IsPaused());
            TaskBar().MessageBox()->Hide(true);
            continue;
        }
        // The count is compared with the one taken at the start of this pass, so exactly one
        // mission end came from this answer.
        EXPECT_EQ(MissionEndCount(), ends + 1);
        EXPECT_FALSE(LastMissionEnd().passed);
        EXPECT_EQ(LastMissionEnd().failKind, 1);
        EXPECT_EQ(mWheel->State(), W::kClosed) << "at once, without the fade";
        EXPECT_FALSE(mWheel->HasMissionQuitSprite());
        EXPECT_EQ(mHud->UsedCount(), 0);
        EXPECT_FALSE(Game().IsPaused());
        EXPECT_FLOAT_EQ(mHudApp.HudAlpha(), 1.0f) << "the HUD it faded out is back";
        EXPECT_FALSE(Pda().IsInputEnabled()) << "as from the pause menu";
    }
}

// The radio panel in a car: the touch areas and the controller's buttons
// step the car radio's dial, and only the dial's indicator shows.
class HudWeaponSelectRadioTest : public HudWeaponSelectTest {
protected:
    // The car, the player and the radio all start at station 3 and have to agree. A player without
    // a vehicle, or a dial at another position, would give the panel nothing to step or the wrong
    // starting point.
    void SetUp() override {
        HudWeaponSelectTest::SetUp();
        SoundManager().Reset();
        mCar = std::make_unique<cRadioCar>();
        mCar->SetRadioStation(3);
        mPlayer->SetVehicle(mCar.get(), false);
        SoundManager().MarkPlayerInVehicle();
        SoundManager().Radio().SetSelectedPosition(3);
    }
    // The player leaves the car before anything is taken down, and the car itself is deleted last,
    // after the base class has destroyed the players.
    void TearDown() override {
        mPlayer->SetVehicle(nullptr, false);
        SoundManager().Reset();
        HudWeaponSelectTest::TearDown();
        mCar.reset();
    }
    // The one indicator shown; -1 when none or more than one.
    int32_t ShownStation() const {
        // Looks through the indicator windows for visible ones. With 3 and 4 both visible, shown
        // is 3 when 4 is reached and the answer is -1, so a forgotten old indicator cannot pass
        // for the right one.
        int32_t shown = -1;
        for (int32_t station = 0; station < W::kStations; ++station) {
            auto* indicator = dynamic_cast<Gui::cSpriteWindow*>(mHud->GetChildById(mWheel->StationId(station)));
            if (indicator == nullptr || !indicator->IsVisible()) continue;
            if (shown != -1) return -1;
            shown = station;
        }
        return shown;
    }
    std::unique_ptr<cRadioCar> mCar;
};

// The cases build on each other, so their order matters: the dial goes from 3 to 4, back to 3,
// down to 2 and up to 3 again.
TEST_F(HudWeaponSelectRadioTest, ThePanelStepsTheCarRadioAndShowsOnlyItsStation) {
    Open();
    for (int32_t station = 0; station < W::kStations; ++station) ASSERT_NE(mWheel->StationId(station), 0);
    EXPECT_EQ(ShownStation(), 3);

    const struct {
        const char* what;
        int32_t x;
        bool controller;
        int32_t button;
        int32_t station;
    } cases[] = {
        {"the right half of the panel: next", 470, false, 0, 4},
        {"the left half: previous", 380, false, 0, 3},
        {"the controller's button 9: previous", 0, true, 9, 2},
        {"the controller's button 8: next", 0, true, 8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t sounds = SoundEffectCount();
        if (c.controller) {
            GetGameControllerState().inUse = 1;
            cMainPad::Get(0)->State().justPressed = static_cast<uint16_t>(1u << c.button);
            mWheel->Update();
            cMainPad::Get(0)->State().justPressed = 0;
            GetGameControllerState().inUse = 0;
        } else {
            // The press alone steps the dial; unlike picking a weapon, no release is needed.
            Tap(c.x, 700, false);
        }
        EXPECT_EQ(SoundManager().Radio().SelectedPosition(), c.station);
        EXPECT_EQ(SoundManager().PlayerVehicle().PendingStation(), c.station) << "the car keeps it";
        EXPECT_EQ(ShownStation(), c.station);
        EXPECT_GT(SoundEffectCount(), sounds);
        EXPECT_EQ(LastSoundEffect().soundId, W::kPickSound);
        // The car has the new station only as pending at this point. If the panel copied the car's
        // present station in this frame, the dial would jump back.
        mWheel->Update();
        EXPECT_EQ(ShownStation(), c.station) << "no step back before the car takes it";
        EXPECT_EQ(mWheel->State(), W::kOpen);
    }

    // Below the dial's top edge the panel takes no touch.
    Tap(470, 630, false);
    // The touch at x = 470 is the one that stepped to the next station at y = 700; at y = 630 it
    // must leave the dial at 3.
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 3);

    // Stepping down from 0 wraps to 12, the radio off.
    SoundManager().Radio().SetSelectedPosition(0);
    // The position was set behind the panel's back, so it takes an Update for the indicator to
    // follow before the wrap is tried.
    mWheel->Update();
    ASSERT_EQ(ShownStation(), 0);
    Tap(380, 700, false);
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), cWavStream::kOffPosition);
    // Radio off has an indicator like any station, so after the wrap exactly one is still shown.
    EXPECT_EQ(ShownStation(), cWavStream::kOffPosition);

    // Closed, the pad's right and left step the dial without the click.
    mWheel->Close();
    SoundManager().Radio().SetSelectedPosition(5);
    GetGameControllerState().inUse = 1;
    // Counted again after Close, so that the check at the end covers only the two steps made while
    // the wheel is shut.
    const uint32_t sounds = SoundEffectCount();
    // With the wheel closed the dial reacts to a release: bit 4 goes from 5 to 6 and bit 5 back to
    // 5. The second assignment replaces the first, so only one of the two is set in each Update.
    cMainPad::Get(0)->State().justReleased = 1u << 4;
    mWheel->Update();
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 6);
    cMainPad::Get(0)->State().justReleased = 1u << 5;
    mWheel->Update();
    cMainPad::Get(0)->State().justReleased = 0;
    GetGameControllerState().inUse = 0;
    EXPECT_EQ(SoundManager().Radio().SelectedPosition(), 5);
    EXPECT_EQ(SoundEffectCount(), sounds);
}

}  // namespace
