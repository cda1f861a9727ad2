/*
 * Drives buttons and background-layer windows through a root container and checks what reaches the
 * event log, the sprites and the background slots. Press, Move and Lift set the touch, Step and
 * DispatchSlots carry it to the windows, and the callbacks installed by RecordOnly append to
 * Fired(), which the tests compare. Containers own the windows added with AddOwnedChild, so
 * removing an owned window destroys it together with its sprites or layer. The fixtures destroy
 * the root before they count free pool entries and compare the GUI heap, so a sprite, layer or
 * block left behind fails the test that left it.
 */
#include "gui/window/Button.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/window/BgWindow.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/gui/window/WindowTestSupport.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using namespace window_test;
using Gui::cButton;
using Gui::cContainerWnd;
using Gui::cWnd;
using Gui::sWndPoint;

constexpr uint32_t kClick = Gui::kGuiEventClick;
constexpr uint32_t kPress = Gui::kGuiEventPress;
constexpr uint32_t kRelease = Gui::kGuiEventRelease;
constexpr uint32_t kTouchBegin = Gui::kGuiEventTouchBegin;
constexpr uint32_t kRepeat = Gui::kGuiEventRepeat;
// The two sounds differ so that the id of the last sound played tells a click from a press.
constexpr int16_t kClickSound = 325;
constexpr int16_t kPressSound = 326;

// Solid frames (no texture): a sprite showing one is its frame's size.
constexpr sSpriteFrame kImage{0, 0, 0, 0, 0, 0, 40, 30};
constexpr sSpriteFrame kIcon{0, 0, 0, 0, 0, 0, 16, 16};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool has to exist before a test gives a button its image, icon or overlay sprite.
        // The root takes up to 8 children.
        CreateSpritePool();
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
    }
    void TearDown() override {
        // Destroying the root destroys the buttons still in it, which hand their sprites back.
        // Counting the pool or the heap before this would report live windows as leaks.
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    // A 100 x 100 button at (0, 0) of the root, with the click and press
    // sounds.
    cButton& AddPlainButton(uint8_t id) {
        // The root owns the button from here on, so the returned reference is good only until the
        // button is removed or the root is reset.
        auto* button = new cButton(id, mRoot.get(), {0, 0, 100, 100}, kClickSound, kPressSound);
        EXPECT_EQ(mRoot->AddOwnedChild(button), id);
        return *button;
    }

    // One game frame of a screen: the touch state, the dispatch of every
    // slot, then the screen's update.
    void Frame() {
        Step();
        DispatchSlots(*mRoot);
        mRoot->Update();
    }

    // Declared before mRoot, so it is constructed first and destroyed last, and still covers the
    // root when a test ends early.
    cWindowTestScope mScope;
    std::unique_ptr<cContainerWnd> mRoot;
};

// Follows one held touch through the four repeat stages, then checks the two ways a repeat ends
// (sliding off, lifting) and that a new press starts from the beginning.
TEST_F(ButtonTest, AHeldButtonRepeatsFasterAndFasterUntilTheFingerSlidesOff) {
    cButton& button = AddPlainButton(10);
    RecordOnly(button, {kRepeat});
    // Updates counted from the press's own: every 20 four times, every 10
    // four times, every 5 four times, then every 2.
    const std::vector<int32_t> expected{20, 40, 60, 80, 90, 100, 110, 120, 125, 130, 135, 140, 142, 144, 146, 148, 150};
    std::vector<int32_t> repeats;
    Press(1, 30, 40);
    for (int32_t update = 1; update <= 150; ++update) {
        // Comparing the log size around the frame turns events into update numbers. The intervals
        // add up as 4 x 20 = 80, 4 x 10 more = 120, 4 x 5 more = 140, then steps of 2 up to 150.
        const size_t before = Fired().size();
        Frame();
        if (Fired().size() != before) repeats.push_back(update);
    }
    EXPECT_EQ(repeats, expected);
    // The event carries the touch's start point, local to the button.
    ASSERT_FALSE(Fired().empty());
    EXPECT_EQ(Fired().front(), (sFired{10, kRepeat, 30, 40}));
    // Stages count from 0, so the interval of 2 updates is stage 3.
    EXPECT_EQ(button.RepeatStage(), 3u);

    // Sliding off stops it at once; coming back does not restart it.
    Fired().clear();
    // (300, 300) lies outside the 100 x 100 button, while the touch itself stays down.
    Move(1, 300, 300);
    Frame();
    EXPECT_FALSE(button.IsRepeatActive());
    Move(1, 30, 40);
    // 30 updates are more than the first interval of 20, so a repeat that had restarted would show
    // up in the log.
    for (int32_t update = 0; update < 30; ++update) Frame();
    EXPECT_TRUE(Fired().empty());
    Lift(1, 30, 40);
    for (int32_t update = 0; update < 20; ++update) Frame();

    // The next press starts again at stage 0.
    Fired().clear();
    Press(1, 30, 40);
    repeats.clear();
    // 40 updates give two repeats of the first interval. Four are needed to leave stage 0, so the
    // stage read below is still 0.
    for (int32_t update = 1; update <= 40; ++update) {
        const size_t before = Fired().size();
        Frame();
        if (Fired().size() != before) repeats.push_back(update);
    }
    EXPECT_EQ(repeats, (std::vector<int32_t>{20, 40}));
    EXPECT_EQ(button.RepeatStage(), 0u);
}

// Runs one press and release per case. With enabled 1 the press and the release play a sound each,
// callback or not, but the flash starts only if a callback is set for the event in question. With
// enabled 2 only the touch-begin event gets through, without sound or flash.
TEST_F(ButtonTest, OnlyEnabledOneTakesClicksAndAFlashNeedsTheCallbackOfItsEvent) {
    struct sCase {
        const char* name;
        uint32_t enabled;
        std::vector<uint32_t> callbacks;
        uint8_t flash;
        std::vector<uint32_t> fired;
        uint32_t sounds;
    };
    const sCase cases[] = {
        {"a click callback", 1, {kClick}, 20, {kClick}, 2},
        {"a press callback", 1, {kPress}, 20, {kPress}, 2},
        {"no callback", 1, {}, 0, {}, 2},
        {"enabled 2", 2, {kClick, kPress, kRelease, kTouchBegin}, 0, {kTouchBegin}, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fired().clear();
        cButton& button = AddPlainButton(10);
        button.mFlashOnPress = 1;
        button.SetEnabled(c.enabled, false);
        RecordOnly(button, c.callbacks);
        // The sound counter runs on from case to case, so only the difference belongs to this one.
        const uint32_t soundsBefore = SoundEffectCount();
        Press(1, 50, 50);
        // Leaves out the root update that Frame adds, so the flash timer is read before an update
        // can count it down and still shows its full 20.
        Step();
        DispatchSlots(*mRoot);
        Lift(1, 50, 50);
        Step();
        DispatchSlots(*mRoot);
        EXPECT_EQ(FiredBy(10), c.fired);
        EXPECT_EQ(button.FlashTimer(), c.flash);
        EXPECT_EQ(SoundEffectCount() - soundsBefore, c.sounds);
        if (c.sounds != 0) {
            EXPECT_EQ(LastSoundEffect().soundId, kClickSound);
        }
        // Frees id 10 and its child slot for the next case. The touch state is reset as well, so
        // touch 1 begins anew and nothing carries over from this button.
        mRoot->RemoveChildById(10);
        TouchState().Reset();
    }
}

// The timer starts at kFlashFrames and loses one per update, so kFlashFrames - 1 updates leave it
// at 1 and one more ends the flash.
TEST_F(ButtonTest, TheFlashCountsDownAndLeavesTheImageUntinted) {
    cButton& button = AddPlainButton(10);
    button.SetImage(SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 0, nullptr, nullptr),
                    false);
    // Any colour but white would do: the white read later then proves that the update wrote the
    // colour.
    button.GetSprite()->colour = 0xFF0000FFu;
    button.mFlashOnPress = 1;
    button.StartFlash();
    for (int32_t update = 1; update < cButton::kFlashFrames; ++update) button.Update();
    EXPECT_EQ(button.FlashTimer(), 1);
    // Without a theme and without a message box the flash is plain white.
    EXPECT_EQ(button.GetSprite()->colour, 0xFFFFFFFFu);
    // Tinted again so that the last update, the one that brings the timer to 0, is seen to write
    // white itself and not just to leave it from the update before.
    button.GetSprite()->colour = 0xFF0000FFu;
    button.Update();
    EXPECT_EQ(button.FlashTimer(), 0);
    EXPECT_EQ(button.GetSprite()->colour, 0xFFFFFFFFu);
}

// The flash colour is looked up on each update and not fixed when the flash starts: the theme is
// destroyed while the timer is still running, and the very next update shows white.
TEST_F(ButtonTest, ARunningFlashTakesTheThemesButtonColour) {
    cButton& button = AddPlainButton(10);
    button.SetImage(SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 0, nullptr, nullptr),
                    false);
    Pda().CreateTheme(1);
    ASSERT_NE(Pda().Theme(), nullptr);
    button.mFlashOnPress = 1;
    button.StartFlash();
    button.Update();
    EXPECT_EQ(button.GetSprite()->colour, 0xFF8EBC6Fu);
    Pda().DestroyTheme();
    button.Update();
    EXPECT_EQ(button.GetSprite()->colour, 0xFFFFFFFFu) << "without a theme, white again";
}

// The callback receives nothing but the event, so the root it has to act on is passed through this
// pointer. The test sets it before the click and clears it at the end.
cContainerWnd* gRoot = nullptr;

void RemoveClickedButton(Gui::GuiEvent* event) {
    // Logged before the removal, because removing the sender deletes it and event->sender then
    // points to a dead button.
    Fired().push_back({event->sender->Id(), kClick});
    gRoot->RemoveChildById(event->sender->Id());
}

// Logs its own destruction, which gives the tests the order of the delete relative to the
// callbacks. Id() can still be called here because the base part is destroyed only after this
// body.
class cLoggedButton : public cButton {
public:
    using cButton::cButton;
    ~cLoggedButton() override { Fired().push_back({Id(), kDestroyed}); }
};

// The button is deleted in the middle of its own release handling. What follows the callback must
// not touch the button any more, yet the click sound still has to play.
TEST_F(ButtonTest, AClickHandlerThatRemovesItsOwnButtonStillHearsTheClick) {
    gRoot = mRoot.get();
    auto* button = new cLoggedButton(10, mRoot.get(), Gui::sWndRect{0, 0, 100, 100}, kClickSound, kPressSound);
    mRoot->AddOwnedChild(button);
    button->SetImage(SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 0, nullptr, nullptr),
                     false);
    button->mFlashOnPress = 1;
    button->SetCallback(kClick, &RemoveClickedButton);
    // A release callback is installed only to show that it stays silent: the expected log holds
    // the click and the destruction, and no release after them.
    RecordOnly(*button, {kRelease});
    Press(1, 50, 50);
    Step();
    DispatchSlots(*mRoot);
    // Read after the press, whose sound is already counted, so the one sound left is the click's.
    const uint32_t soundsBefore = SoundEffectCount();
    Lift(1, 50, 50);
    Step();
    DispatchSlots(*mRoot);
    EXPECT_EQ(Fired(), (std::vector<sFired>{{10, kClick}, {10, kDestroyed}}));
    EXPECT_EQ(SoundEffectCount() - soundsBefore, 1u);
    EXPECT_EQ(LastSoundEffect().soundId, kClickSound);
    EXPECT_EQ(mRoot->UsedCount(), 0);
    // One more update checks that the root copes with the slot emptied during the dispatch.
    mRoot->Update();
    gRoot = nullptr;
}

// Positions are sums along the parent chain. Moving the panel alone must move the sprites of the
// button in it, without a call on the button.
TEST_F(ButtonTest, SpritesFollowTheButtonAndARestyleShowsTheEnabledState) {
    auto* panel = new cContainerWnd(2, mRoot.get(), 100, 50, 400, 400, 2, true);
    ASSERT_TRUE(panel->Init());
    mRoot->AddOwnedChild(panel);
    auto* button = new cButton(10, panel, 10, 10, nullptr, &kImage, nullptr, kClickSound, cButton::kNoSound, 4);
    panel->AddOwnedChild(button);
    // Sized by its image.
    EXPECT_EQ(button->Width(), 40);
    EXPECT_EQ(button->Height(), 30);
    ASSERT_NE(button->GetSprite(), nullptr);
    EXPECT_EQ(button->GetSprite()->style, cButton::kImagePaletteRow);
    button->SetIcon(&kIcon, 4, 5, false, 1);
    ASSERT_NE(button->GetIconSprite(), nullptr);
    EXPECT_EQ(button->GetIconSprite()->layer, button->GetSprite()->layer);

    auto at = [](const cSprite* sprite) { return sWndPoint{sprite->x, sprite->y}; };
    // 100 + 10 + 4 = 114 and 50 + 10 + 5 = 65: panel, button, and the offset given to SetIcon,
    // which the image sprite shares with the icon. With the panel at (200, 100) the same sums give
    // (214, 115).
    EXPECT_EQ(at(button->GetSprite()), (sWndPoint{114, 65}));
    EXPECT_EQ(at(button->GetIconSprite()), (sWndPoint{114, 65}));
    panel->SetPosition(200, 100);
    EXPECT_EQ(at(button->GetSprite()), (sWndPoint{214, 115}));
    EXPECT_EQ(at(button->GetIconSprite()), (sWndPoint{214, 115}));

    struct sCase {
        uint32_t enabled;
        bool restyleOnEnable;
        uint8_t iconRow;
    };
    // The order matters. The third case puts the icon row back to 1, and the last one disables the
    // button with restyling off, so the row has to stay at 1 and not go to 5.
    const sCase cases[] = {{0, true, 5}, {2, true, 5}, {1, true, 1}, {0, false, 1}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.enabled);
        button->mRestyleOnEnable = c.restyleOnEnable ? 1 : 0;
        // Cleared first, so that the image row found afterwards was either written by this
        // SetEnabled call or is still 0.
        button->GetSprite()->style = 0;
        button->SetEnabled(c.enabled, true);
        EXPECT_EQ(button->Enabled(), c.enabled);
        EXPECT_EQ(button->GetIconSprite()->style, c.iconRow);
        EXPECT_EQ(button->GetSprite()->style, c.restyleOnEnable ? cButton::kImagePaletteRow : 0);
    }
}

// Visibility passes to the overlay in one direction only. Code that wants the overlay back after
// showing the button has to show it itself.
TEST_F(ButtonTest, HidingTheButtonHidesAShownOverlayAndShowingItNeverShowsAHiddenOne) {
    cButton& button = AddPlainButton(10);
    button.SetImage(SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 0, nullptr, nullptr),
                    false);
    button.SetOverlay(&kIcon, 0, 0, false);
    cSprite* overlay = button.GetOverlaySprite();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->visible, 0);
    EXPECT_EQ(overlay->drawWhenPaused, 1);

    // The overlay is created hidden, so it must be shown on its own before hiding the button can
    // prove anything.
    overlay->SetVisible(true);
    button.SetVisible(false);
    EXPECT_EQ(overlay->visible, 0);
    EXPECT_EQ(button.GetSprite()->visible, 0);
    button.SetVisible(true);
    EXPECT_EQ(overlay->visible, 0);
    EXPECT_EQ(button.GetSprite()->visible, 1);
}

// Adds the background pool to the button fixture and keeps one layer slot for the tests.
class BgWindowTest : public ButtonTest {
protected:
    static constexpr uint32_t kScreen = 1;
    static constexpr uint32_t kSlot = 3;

    void SetUp() override {
        ButtonTest::SetUp();
        Gfx2d::CreateBgPool();
    }
    void TearDown() override {
        // Empties the slot even if a test stopped before its window took the layer along. In the
        // tests that run through, the slot is already empty here.
        Gfx2d::BgManager().UnloadBg(kScreen, kSlot);
        ButtonTest::TearDown();
        EXPECT_EQ(Gfx2d::BgPool().FreeCount(), Gfx2d::kBgPoolCount);
    }
    // Scrolls read back in 4096ths of a pixel.
    static Gfx2d::cBg* LoadLayer() { return Gfx2d::BgManager().LoadTileBg(kScreen, kSlot, "t", "m", 64, 64, 1); }
};

TEST_F(BgWindowTest, TheLayerScrollsSoItsOriginIsDrawnAtTheWindow) {
    Gfx2d::cBg* layer = LoadLayer();
    ASSERT_NE(layer, nullptr);
    auto* window = new Gui::cBgWindow(10, mRoot.get(), {100, 40, 64, 64}, layer, kScreen, kSlot);
    mRoot->AddOwnedChild(window);
    // The scroll is the window's screen position negated, since scrolling by -100 moves the
    // layer's origin 100 pixels to the right.
    EXPECT_EQ(layer->ScrollX() / 4096, -100);
    EXPECT_EQ(layer->ScrollY() / 4096, -40);

    auto* panel = new cContainerWnd(2, mRoot.get(), 5, 5, 400, 400, 2, true);
    ASSERT_TRUE(panel->Init());
    mRoot->AddOwnedChild(panel);
    // Moved into the panel the way owners move windows between containers.
    window->SetOwnedByParent(false);
    // An owned child is deleted when it is removed, so ownership is dropped beforehand. Without
    // that, the calls below would use a deleted window.
    mRoot->RemoveChild(window);
    window->SetParent(panel);
    // Makes the window an owned child again, which the removal of the panel at the end relies on
    // to destroy it and its layer.
    EXPECT_EQ(panel->AddOwnedChild(window), 10);
    window->SetPosition(30, 10);
    // Panel (5, 5) plus window (30, 10) is (35, 15), negated. Moving only the panel to (20, 20)
    // gives (50, 30).
    EXPECT_EQ(layer->ScrollX() / 4096, -35);
    EXPECT_EQ(layer->ScrollY() / 4096, -15);
    panel->SetPosition(20, 20);
    EXPECT_EQ(layer->ScrollX() / 4096, -50);
    EXPECT_EQ(layer->ScrollY() / 4096, -30);

    window->SetVisible(false);
    EXPECT_FALSE(layer->IsVisible());
    window->SetVisible(true);
    EXPECT_TRUE(layer->IsVisible());

    // The window takes its layer with it.
    mRoot->RemoveChild(panel);
    EXPECT_EQ(Gfx2d::BgManager().GetBg(kScreen, kSlot), nullptr);
}

TEST_F(BgWindowTest, AWindowWhoseLayerWasUnloadedElsewhereNoLongerTouchesIt) {
    auto* window = new Gui::cBgWindow(10, mRoot.get(), {0, 0, 64, 64}, LoadLayer(), kScreen, kSlot);
    mRoot->AddOwnedChild(window);
    ASSERT_NE(window->Layer(), nullptr);
    Gfx2d::BgManager().UnloadBg(kScreen, kSlot);
    // Layer() reports null once the slot has been unloaded, so code holding the window must test
    // it each time. Moving, hiding and destroying the window afterwards have to work without a
    // layer.
    EXPECT_EQ(window->Layer(), nullptr);
    window->SetPosition(10, 10);
    window->SetVisible(false);
    mRoot->RemoveChildById(10);
    EXPECT_EQ(Gfx2d::BgManager().GetBg(kScreen, kSlot), nullptr);
}

// The creators load their layers through the background manager: the
// tiled one from the background texture table of a package, the bitmap one
// into the resource heap, with a GL texture of its own.
class BgWindowCreatorTest : public GlSurfaceTest {
protected:
    static constexpr uint32_t kScreen = Gfx2d::kScreenBottom;
    static constexpr uint32_t kTiledSlot = 2;
    static constexpr uint32_t kBitmapSlot = 5;
    // Package: resource 1 the background texture table, whose entry 3
    // names resource 2, an 8 x 8 texture.
    static constexpr uint16_t kTableId = 1;
    static constexpr uint16_t kTextureId = 2;
    static constexpr uint32_t kEntry = 3;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        Gfx2d::CreateBgPool();
        CreateTexturePool();
        TextureManager().Init();
        std::vector<std::vector<uint8_t>> resources(3);
        resources[0] = std::vector<uint8_t>(56, 0);
        // Eight 16-bit entries, all 0xFFFF at first. Entry 3 sits at bytes 6 and 7, which become 2
        // and 0, the low byte first, giving resource id 2.
        resources[kTableId] = std::vector<uint8_t>(2 * 8, 0xFF);
        resources[kTableId][2 * kEntry] = kTextureId;
        resources[kTableId][2 * kEntry + 1] = 0;
        resources[kTextureId] = TextureFileBytes(8, 8, GL_RGBA, std::vector<uint8_t>(8 * 8 * 4, 0x80));
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        SetFixedResourceId(kFixedIdBackgroundTextures, kTableId);
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
    }
    void TearDown() override {
        // The windows go first and unload their own layers. The two unload calls then clear what a
        // failed test left in the slots, and the order table is reset because it outlives the
        // fixture.
        mRoot.reset();
        Gfx2d::BgManager().UnloadBg(kScreen, kTiledSlot);
        Gfx2d::BgManager().UnloadBmpBg(kScreen, kBitmapSlot);
        Gfx2d::BgManager().ResetOrderTable();
        EXPECT_EQ(Gfx2d::BgPool().FreeCount(), Gfx2d::kBgPoolCount);
        ClearFixedResourceIds();
        // SetUp can stop before the package is made, so the pointer may be null here.
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        GlSurfaceTest::TearDown();
        mScope.ExpectGuiHeapBack();
    }

    cWindowTestScope mScope;
    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cContainerWnd> mRoot;
};

TEST_F(BgWindowCreatorTest, TheCreatorsLoadTheLayersThatTheirWindowsScrollAndUnload) {
    auto* panel = new cContainerWnd(2, mRoot.get(), 10, 20, 400, 300, 4, true);
    ASSERT_TRUE(panel->Init());
    mRoot->AddOwnedChild(panel);
    // Panel (10, 20) plus window (100, 40) is (110, 60), hence the scroll of -110 and -60 below.
    // The bitmap window at (30, 10) gives -40 and -30 in the same way.
    const uint8_t tiledId = panel->AddBgWindow(100, 40, 200, 100, kEntry, kScreen, kTiledSlot);
    const uint8_t bitmapId = panel->AddBgBmpWindow(30, 10, 64, 32, kScreen, kBitmapSlot, nullptr);
    EXPECT_EQ(tiledId, 89);
    EXPECT_EQ(bitmapId, 90);
    EXPECT_EQ(panel->UsedCount(), 2);

    // The tiled layer: the table entry's texture, 32 x 32, in the slot.
    Gui::cBgWindow* tiled = panel->GetBgWindowById(tiledId);
    ASSERT_NE(tiled, nullptr);
    // The look-ups go by window type as well as by id: the id of a tiled window finds nothing
    // among the bitmap windows.
    EXPECT_EQ(panel->GetBgBmpWindowById(tiledId), nullptr);
    Gfx2d::cBg* tiledLayer = Gfx2d::BgManager().GetBg(kScreen, kTiledSlot);
    ASSERT_NE(tiledLayer, nullptr);
    EXPECT_EQ(tiled->Layer(), tiledLayer);
    EXPECT_EQ(tiledLayer->TextureId(), kTextureId);
    EXPECT_EQ(tiledLayer->Width(), 32);
    EXPECT_EQ(tiledLayer->Height(), 32);
    EXPECT_EQ(tiledLayer->ScrollX() / 4096, -110);
    EXPECT_EQ(tiledLayer->ScrollY() / 4096, -60);

    // The bitmap layer: the window's size, white without a file.
    Gui::cBgBmpWindow* bitmap = panel->GetBgBmpWindowById(bitmapId);
    ASSERT_NE(bitmap, nullptr);
    Gfx2d::cBmpBg* bitmapLayer = Gfx2d::BgManager().GetBmpBg(kScreen, kBitmapSlot);
    ASSERT_NE(bitmapLayer, nullptr);
    EXPECT_EQ(bitmap->Layer(), bitmapLayer);
    EXPECT_EQ(bitmapLayer->Width(), 64);
    EXPECT_EQ(bitmapLayer->Height(), 32);
    // The last pixel of a 64 x 32 bitmap, so the white fill is known to reach the end.
    EXPECT_EQ(bitmapLayer->Pixel(63, 31), (Gfx2d::sBmpColour{255, 255, 255, 255}));
    EXPECT_EQ(bitmapLayer->ScrollX() / 4096, -40);
    EXPECT_EQ(bitmapLayer->ScrollY() / 4096, -30);
    EXPECT_EQ(Gfx2d::BgPool().FreeCount(), Gfx2d::kBgPoolCount - 2);

    // Removed, each empties its slot; only the bitmap resets the order.
    Gfx2d::BgManager().SetLayerOrder(3, 2, 1, 0);
    panel->RemoveChildById(tiledId);
    EXPECT_EQ(Gfx2d::BgManager().GetBg(kScreen, kTiledSlot), nullptr);
    // The order was set to 3, 2, 1, 0 beforehand, so a 3 still at entry 0 shows that removing the
    // tiled window left it alone.
    EXPECT_EQ(Gfx2d::BgManager().OrderEntry(0), 3);
    panel->RemoveChildById(bitmapId);
    EXPECT_EQ(Gfx2d::BgManager().GetBmpBg(kScreen, kBitmapSlot), nullptr);
    for (uint32_t position = 0; position < Gfx2d::kBgSlotCount; ++position) {
        EXPECT_EQ(Gfx2d::BgManager().OrderEntry(position), position);
    }
    EXPECT_EQ(Gfx2d::BgPool().FreeCount(), Gfx2d::kBgPoolCount);
}

// Takes every block the GUI heap has left and gives them back when it goes.
class cGuiHeapHog {
public:
    cGuiHeapHog() {
        // Each pass asks for the largest free block, so small fragments are used up too. With
        // nothing left the size would be 0; raising it to 1 makes a real request that fails and
        // ends the loop.
        while (void* block = AllocGuiMemory(std::max<uint32_t>(GuiMemory().LargestFreeBlock(), 1))) {
            mBlocks.push_back(block);
        }
    }
    ~cGuiHeapHog() {
        for (void* block : mBlocks) FreeGuiMemory(block);
    }
    // A copy would free the same blocks a second time.
    cGuiHeapHog(const cGuiHeapHog&) = delete;
    cGuiHeapHog& operator=(const cGuiHeapHog&) = delete;

private:
    std::vector<void*> mBlocks;
};

// A creator loads a layer and makes a window for it, and either the window or its entry in the
// container can fail. In both cases it returns id 0 and the slot and the pool must be as they
// were.
TEST_F(BgWindowCreatorTest, ACreatorWhoseWindowCannotBeMadeOrEnteredLeavesNoLayerBehind) {
    struct sCase {
        const char* name;
        bool bitmap;
        bool heapFull;  // else the child array is
    };
    const sCase cases[] = {
        {"tiled, GUI heap full", false, true},
        {"bitmap, GUI heap full", true, true},
        {"tiled, child array full", false, false},
        {"bitmap, child array full", true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for a single child, so one plain window is enough to fill the array. The panel is
        // made before the heap is taken, because it needs memory itself.
        auto* panel = new cContainerWnd(2, mRoot.get(), 0, 0, 400, 300, 1, true);
        ASSERT_TRUE(panel->Init());
        mRoot->AddOwnedChild(panel);
        if (!c.heapFull) panel->AddOwnedChild(new cWnd(3, panel, 0, 0, 10, 10, true));
        uint8_t id = 0;
        {
            cTraceCapture quiet;  // the heap's out-of-memory lines
            // Declared after the trace capture, so it goes first at the closing brace: the heap is
            // free again before the checks and before the next case makes its panel.
            std::unique_ptr<cGuiHeapHog> hog = c.heapFull ? std::make_unique<cGuiHeapHog>() : nullptr;
            id = c.bitmap ? panel->AddBgBmpWindow(0, 0, 64, 32, kScreen, kBitmapSlot, nullptr)
                          : panel->AddBgWindow(0, 0, 64, 32, kEntry, kScreen, kTiledSlot);
        }
        EXPECT_EQ(id, 0);
        EXPECT_EQ(Gfx2d::BgManager().GetBg(kScreen, kTiledSlot), nullptr);
        EXPECT_EQ(Gfx2d::BgManager().GetBmpBg(kScreen, kBitmapSlot), nullptr);
        EXPECT_EQ(Gfx2d::BgPool().FreeCount(), Gfx2d::kBgPoolCount);
        // The one child in the full-array cases is the plain window added above.
        EXPECT_EQ(panel->UsedCount(), c.heapFull ? 0 : 1);
        mRoot->RemoveChild(panel);
    }
}

}  // namespace
