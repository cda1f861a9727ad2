// Wallet items pulled, let go and paid out update by update, with a player
// whose money they pay into.
#include "gui/window/WalletItem.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/minigames/MiniGameApps.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cWalletItem;
using Gui::GuiEvent;

constexpr int16_t kRestY = 200;
// An item resting at y 200 counts as out of the wallet once it has been pulled up 100 pixels, to y
// 100.
constexpr int16_t kPullHeight = 100;
constexpr sSpriteFrame kImage = {0, 0, 0, 0, 0, 0, 80, 120};

// The drop callback is a plain function and cannot reach the fixture, so its count lives here and
// SetUp clears it for each test.
int32_t gDrops = 0;
void OnDrop(GuiEvent* event) {
    EXPECT_EQ(event->code, Gui::kGuiEventDrop);
    ++gDrops;
}

class WalletItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        // The pools must exist before a player is placed, and the current index must name that
        // player, because the items pay into his cash.
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
        for (int32_t i = 0; i < 2; ++i) {
            auto* item = new cWalletItem(static_cast<uint8_t>(90 + i), mRoot.get(), static_cast<int16_t>(100 + 200 * i),
                                         kRestY, kPullHeight, 0);
            ASSERT_NE(mRoot->AddOwnedChild(item), 0);
            // The sprite comes from the shared pool and goes back with its item, which the free
            // count in TearDown relies on.
            item->SetImage(SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 6, nullptr,
                                                        nullptr),
                           true);
            item->SetPosition(100 + 200 * i, kRestY);
            item->SetCallback(Gui::kGuiEventDrop, &OnDrop);
            mItems[static_cast<size_t>(i)] = item;
        }
        // The siblings are set in a second loop because each item gets the whole array, which is
        // filled only once both exist. Through it an item can see that the other one is being
        // pulled.
        for (cWalletItem* item : mItems) item->SetSiblings(mItems.data(), 2);
        gDrops = 0;
        GetGameControllerState().inUse = 0;
    }
    void TearDown() override {
        // The apps made in the tests are locals, so the PDA must not go on pointing at one after a
        // test ends.
        Pda().SetCurrentApp(nullptr);
        mRoot.reset();
        DestroyPlayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }
    static void Frame(cWalletItem& item, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            // Only the given item is updated, so its sibling stands still. No events are
            // dispatched to the windows either, which is why the tests call Pull and OnRelease
            // themselves.
            AdvanceFrameCounter();
            TouchState().Update();
            item.Update();
        }
    }
    // Pulled from the rest position out of the wallet and let go.
    static void PullOutAndRelease(cWalletItem& item) {
        // The arguments are where the finger took hold and where it is now: 220 and 120. The
        // difference of -100 is exactly kPullHeight, just enough to reach kOut.
        item.Pull(kRestY + 20, kRestY + 20 - kPullHeight);
        ASSERT_EQ(item.State(), cWalletItem::kOut);
        GuiEvent release(Gui::kGuiEventRelease, &item);
        release.touch = {0, 0, 0, 0};
        item.OnRelease(release);
    }
    static int32_t RunUntilDone(cWalletItem& item) {
        int32_t frames = 0;
        // An item that never finishes stops the loop after 400 updates and then fails the state
        // check, rather than hanging the test.
        while (item.State() != cWalletItem::kDone && frames < 400) {
            Frame(item);
            ++frames;
        }
        EXPECT_EQ(item.State(), cWalletItem::kDone);
        return frames;
    }

    cWindowTestScope mScope;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
    std::array<cWalletItem*, 2> mItems{};
};

TEST_F(WalletItemTest, OfTwoItemsTouchedAtOnceOnlyTheFirstPulledMoves) {
    cWalletItem& first = *mItems[0];
    cWalletItem& second = *mItems[1];
    const uint32_t sounds = SoundEffectCount();
    // From 220 to 210 is 10 pixels up, so the first item goes from 200 to 190. The second asks for
    // 20 pixels but is refused while its sibling is pulled.
    first.Pull(kRestY + 30, kRestY + 20);
    second.Pull(kRestY + 30, kRestY + 10);
    EXPECT_EQ(first.State(), cWalletItem::kPulled);
    EXPECT_EQ(first.Y(), kRestY - 10) << "it follows the finger from where it was taken";
    EXPECT_EQ(second.State(), cWalletItem::kResting);
    EXPECT_EQ(second.Y(), kRestY);
    EXPECT_EQ(SoundEffectCount() - sounds, 1u);
    EXPECT_EQ(LastSoundEffect().soundId, cWalletItem::kGrabSound);

    // The finger is now 60 pixels below its start, which would put the item at 260; its y is held
    // at 200.
    first.Pull(kRestY + 30, kRestY + 90);
    EXPECT_EQ(first.Y(), kRestY) << "never below its rest";
    // Pull was called without a real touch, so the first update finds no finger on the item and
    // lets go of it.
    Frame(first);
    EXPECT_EQ(first.State(), cWalletItem::kSlidingBack) << "with no finger it slides back";
    Frame(first, 2);
    EXPECT_EQ(first.State(), cWalletItem::kResting);
    second.Pull(kRestY + 30, kRestY + 10);
    EXPECT_EQ(second.State(), cWalletItem::kPulled) << "once the first rests the second may go";
}

TEST_F(WalletItemTest, AWantedItemWithAnAmountFliesOffAndPaysIt) {
    cWalletItem& item = *mItems[0];
    item.SetValue(true, 250);
    // The cash is read before the pull so that the check after the flight sees exactly what this
    // item added.
    const int32_t cash = mPlayer->Cash();
    PullOutAndRelease(item);
    EXPECT_EQ(item.State(), cWalletItem::kFlyingOff);
    EXPECT_EQ(LastSoundEffect().soundId, cWalletItem::kPaySound);
    EXPECT_EQ(LastSoundEffect().volume, 127);
    EXPECT_EQ(gDrops, 1) << "callback 10 hears of it";
    EXPECT_EQ(item.GetSprite()->layer, 0);
    RunUntilDone(item);
    EXPECT_EQ(mPlayer->Cash(), cash + 250);
    EXPECT_FALSE(item.IsVisible());
    EXPECT_EQ(item.Enabled(), 0u);
    // The flight ends exactly at kFlyRight, not somewhere past it.
    EXPECT_EQ(item.X(), cWalletItem::kFlyRight);
}

TEST_F(WalletItemTest, AmountsPastSixteenBitsPayInFull) {
    // A body's wallet holds up to a million; one item of the pair each.
    const std::array<int32_t, 2> amounts{70000, 1000000};
    for (size_t i = 0; i < amounts.size(); ++i) {
        SCOPED_TRACE(amounts[i]);
        cWalletItem& item = *mItems[i];
        item.SetValue(true, amounts[i]);
        EXPECT_EQ(item.Amount(), amounts[i]);
        // The cash is read again for each item, as the first payment has already raised it. The
        // second item can be pulled although the first stays in kDone, so a finished item does not
        // hold up its sibling.
        const int32_t cash = mPlayer->Cash();
        PullOutAndRelease(item);
        RunUntilDone(item);
        EXPECT_EQ(mPlayer->Cash(), cash + amounts[i]);
    }
}

TEST_F(WalletItemTest, AWantedItemWithoutAnAmountPaysNothingAndInTheSearchScreenSetsItsFoundFlag) {
    struct sCase {
        const char* name;
        bool searchScreen;
    };
    for (const sCase& c : {sCase{"another screen", false}, sCase{"the search screen", true}}) {
        SCOPED_TRACE(c.name);
        Gui::cSearchingBodiesApp app;
        Gui::cPdaApp other(40);
        // The item finds the search screen through the PDA's current app. In the first round the
        // other app is current, so the search app's flag must stay clear.
        Pda().SetCurrentApp(c.searchScreen ? static_cast<Gui::cPdaApp*>(&app) : &other);
        cWalletItem& item = *mItems[c.searchScreen ? 1 : 0];
        item.SetValue(true, 0);
        const int32_t cash = mPlayer->Cash();
        PullOutAndRelease(item);
        // Without an amount the item plays another sound, and at volume 90 instead of the 127 of a
        // payment.
        EXPECT_EQ(LastSoundEffect().soundId, cWalletItem::kWantedSound);
        EXPECT_EQ(LastSoundEffect().volume, 90);
        RunUntilDone(item);
        EXPECT_EQ(mPlayer->Cash(), cash);
        EXPECT_EQ(app.IsFound(), c.searchScreen);
        // Both apps are destroyed at the end of this round, so the PDA has to let go of them
        // first.
        Pda().SetCurrentApp(nullptr);
    }
}

TEST_F(WalletItemTest, AnUnwantedItemFallsAndIsHiddenBelowY768) {
    cWalletItem& item = *mItems[0];
    // The item is given an amount although it is unwanted, to show that being unwanted alone
    // decides that nothing is paid.
    item.SetValue(false, 500);
    const int32_t cash = mPlayer->Cash();
    PullOutAndRelease(item);
    EXPECT_EQ(item.State(), cWalletItem::kRejected);
    EXPECT_EQ(gDrops, 0);
    // The release only marks the item as rejected. The next update plays the sound and sets kDone,
    // yet the item goes on falling in that state.
    Frame(item);
    EXPECT_EQ(item.State(), cWalletItem::kDone);
    EXPECT_EQ(LastSoundEffect().soundId, cWalletItem::kRejectSound);
    int32_t frames = 0;
    // The loop watches visibility and not the state, because kDone is reached long before the fall
    // is over.
    while (item.IsVisible() && frames < 100) {
        EXPECT_LE(item.Y(), 768 + cWalletItem::kFallStep);
        Frame(item);
        ++frames;
    }
    EXPECT_FALSE(item.IsVisible());
    EXPECT_GT(item.Y(), 768);
    // A visible item is at 768 or above before its last step, so the step that hides it can carry
    // it at most kFallStep further.
    EXPECT_LE(item.Y(), 768 + cWalletItem::kFallStep) << "hidden as soon as it passes 768";
    EXPECT_NE(item.GetSprite()->rotation, 0) << "it turns as it falls";
    EXPECT_EQ(mPlayer->Cash(), cash);
}

}  // namespace
