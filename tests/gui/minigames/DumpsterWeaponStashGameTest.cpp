// The dumpster stash: its rules by table, and the weapon stash played
// through the mini-games' harness from a stash pickup in the sample city.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/MinigameCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/world/BinBag.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Button.h"
#include "gui/window/ThrowableItem.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudTextBoxes.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cDumpsterWeaponStashApp;

// Plays the dumpster stash from start to finish: table tests check the app's static rules, and the
// fixture's tests place a pickup, open it through the bridge, lift the lid by finger or stick,
// throw the bags and take the item. Touches are posted to the harness and take effect as frames
// run, so each step is followed by a few frames before a check. The stash record outlives a single
// opening: its counter holds the bags left, and tests that open several stashes set it back
// between cases. The end of a game is seen through the harness's recorded callbacks and the return
// to the HUD app.
constexpr uint32_t kSeed = 168;
// Fixed-point positions count 4096 to a unit, so half a unit is 2048.
constexpr int32_t kUnit = 4096;
// A pickup kind, not a weapon type; the tests convert it with PickupKindToWeaponType before asking
// the inventory.
constexpr int32_t kPistolKind = 7;

// A palette entry of the sample palettes, r | g << 5 | b << 10.
constexpr uint16_t Colour(uint16_t r, uint16_t g, uint16_t b) {
    // The arguments must be 0 to 31, as nothing masks them: a red of 32 would land in green's
    // lowest bit. Colour(6, 4, 2) is 6 + 128 + 2048 = 2182.
    return static_cast<uint16_t>(r | g << 5 | b << 10);
}

// PickItem is a pure lookup, so it is tested without a running game. Kinds other than
// kPickupRandomStuff choose by the kind itself and hand back the 10 passed in; kPickupRandomStuff
// chooses by its sub-kind.
TEST(DumpsterStashRules, TheItemsPicturesAndRewardsByKindAndSubKind) {
    struct sCase {
        const char* name;
        int32_t kind;
        int32_t subKind;
        bool goodsFull;
        cDumpsterWeaponStashApp::sItemPicture item;
    };
    // Goods on a full list take cash's 22, 37 and sub-kind 3 but keep the 2 of the goods row where
    // cash has 5. A sub-kind outside the table, whether -1, 10 or 200, comes back as 10 with zeros
    // for the rest.
    const sCase cases[] = {
        {"a pistol", kPistolKind, 10, false, {38, 32, 4, 10}},
        {"a grenade", 20, 10, false, {34, 35, 15, 10}},
        {"a kind without a picture", 9, 10, false, {0, 0, 0, 10}},
        {"no pickup", 8, 10, false, {31, 32, 4, 10}},
        {"cash", kPickupRandomStuff, 3, false, {22, 37, 5, 3}},
        {"health", kPickupRandomStuff, 5, false, {24, 30, 7, 5}},
        {"goods with room", kPickupRandomStuff, 9, false, {28, 30, 2, 9}},
        {"goods on a full list give cash", kPickupRandomStuff, 9, true, {22, 37, 2, 3}},
        {"a sub-kind above the table", kPickupRandomStuff, 10, false, {0, 0, 0, 10}},
        {"a sub-kind far above the table", kPickupRandomStuff, 200, false, {0, 0, 0, 10}},
        {"a negative sub-kind", kPickupRandomStuff, -1, false, {0, 0, 0, 10}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cDumpsterWeaponStashApp::sItemPicture item = cDumpsterWeaponStashApp::PickItem(c.kind, c.subKind, c.goodsFull);
        EXPECT_EQ(item.frame, c.item.frame);
        EXPECT_EQ(item.glow, c.item.glow);
        EXPECT_EQ(item.paletteRow, c.item.paletteRow);
        EXPECT_EQ(item.subKind, c.item.subKind);
    }
}

// The room is capacity less total, held at 0: 100 less 130 gives 0, not -30. A list counts as full
// from total equal to capacity on, so one with capacity 0 is full while empty.
TEST(DumpsterStashRules, TheGoodsRoomIsNeverNegativeAndAnOverFullListIsFull) {
    struct sCase {
        int32_t capacity;
        int32_t total;
        int32_t room;
        bool full;
    };
    const sCase cases[] = {{100, 0, 100, false}, {100, 99, 1, false}, {100, 100, 0, true}, {100, 130, 0, true}, {0, 0, 0, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " / " << c.total);
        EXPECT_EQ(cDumpsterWeaponStashApp::GoodsRoom(c.capacity, c.total), c.room);
        EXPECT_EQ(cDumpsterWeaponStashApp::IsGoodsFull(c.capacity, c.total), c.full);
    }
}

// Ids are 16 bits with the low byte first, so 0x34 at 142 and 0x12 at 143 read as 0x1234. Index 0
// reads from byte 142 and index 1 from byte 154.
TEST(DumpsterStashRules, TheTextureIdIsReadOnlyWithinTheList) {
    std::vector<uint8_t> list(156, 0);
    list[142] = 0x34;
    list[143] = 0x12;
    list[154] = 0x78;
    list[155] = 0x56;
    EXPECT_EQ(cDumpsterWeaponStashApp::TextureIdAt(list, 0), 0x1234);
    EXPECT_EQ(cDumpsterWeaponStashApp::TextureIdAt(list, 1), 0x5678);
    // With 155 bytes the last index is 154, so the second id has its low byte but not its high one
    // at 155. Half an id must give kNoTexture, while the first id still reads.
    const std::span<const uint8_t> shortList(list.data(), 155);
    EXPECT_EQ(cDumpsterWeaponStashApp::TextureIdAt(shortList, 0), 0x1234);
    EXPECT_EQ(cDumpsterWeaponStashApp::TextureIdAt(shortList, 1), cDumpsterWeaponStashApp::kNoTexture);
    EXPECT_EQ(cDumpsterWeaponStashApp::TextureIdAt({}, 0), cDumpsterWeaponStashApp::kNoTexture);
}

// The limit is a distance of two units, with exactly two still near: 8192 stays and 8193 is away.
// At 1.5 units on both axes neither axis passes 2, but the squares sum to 4.5, more than 4, so it
// counts as away.
TEST(DumpsterStashRules, WalkingAwayIsMoreThanTwoUnitsSquaredWithoutOverflow) {
    struct sCase {
        int32_t x;
        int32_t y;
        bool away;
    };
    // This is 819200, and the cases use a hundred times that, 81920000. The square of that number
    // has 32 zero bits at its low end, so a product cut to 32 bits would read as no distance at
    // all; the sum of squares has to be made in a wider type.
    const int32_t far = 200000 * kUnit / 1000;
    const sCase cases[] = {{2 * kUnit, 0, false}, {2 * kUnit + 1, 0, true}, {kUnit * 3 / 2, kUnit * 3 / 2, true},
                           {far * 100, far * 100, true}, {-far * 100, 0, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(cDumpsterWeaponStashApp::IsWalkedAway(0, 0, c.x, c.y), c.away);
    }
}

// The sum is capped at 127: 94 + 32 is 126, 95 + 32 reaches 127 exactly, and 127 stays where it
// is.
TEST(DumpsterStashRules, AHealthFindAdds32AndFillsFrom95) {
    const std::array<std::array<int32_t, 2>, 4> cases{{{0, 32}, {94, 126}, {95, 127}, {127, 127}}};
    for (const auto& [before, after] : cases) EXPECT_EQ(cDumpsterWeaponStashApp::HealthAfterFind(before), after) << before;
}

// Each test gets a new harness with the player on foot. The touch helpers remember the last point
// and run frames themselves, while the helpers that open, throw or close report failure by null or
// false, or leave the check to the caller.
class DumpsterWeaponStashGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed assertion here keeps the test body from running, so the tests can use mPlayer
        // without a null check.
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPlayer = PlayerTable().Current();
        ASSERT_NE(mPlayer, nullptr);
    }
    // A failed ASSERT can leave a test between Down and Up. Lifting here ends that touch before
    // the harness goes; a touch posted straight through mGame is not tracked by mDown and has to
    // be lifted by the test.
    void TearDown() override {
        if (mDown) Up();
    }

    // A stash pickup placed in the city out of the player's reach (so that
    // walking does not collect it), opened through the bridge. It stands
    // back from the start avenue's kerb, a unit from the start, so the
    // bags in the bin lie on level pavement rather than half on the road.
    cDumpsterWeaponStashApp* Open(int32_t kind) {
        // Ten units along x and three along y put the pickup far beyond the two units at which
        // walking away ends the game; what the game measures is therefore the player's own
        // movement, not the distance to the pickup.
        sFixedVector at = mPlayer->GetPosition();
        at.x += 10 * kUnit;
        at.y += 3 * kUnit;
        // Each failing step from here on returns null, so a caller's ASSERT_NE on the app covers
        // the pickup, the bridge and the start of the app together.
        cBasePickup* pickup = CreatePickupByKind(kind, at, 0, cBasePickup::kNoTimer, 0);
        if (pickup == nullptr) return nullptr;
        // The callback is set under index 0 before Open is called with that same index, so the end
        // of the game is recorded in mGame.Calls().
        DumpsterStash::SetHandle(0, mGame.Callback());
        if (!DumpsterStash::Open(0, pickup, pickup->GetPosition())) return nullptr;
        // The app does not come up within the Open call itself, so frames run until it is current,
        // 120 at most.
        if (!mGame.RunUntilApp(cDumpsterWeaponStashApp::kAppId, 120)) return nullptr;
        return dynamic_cast<cDumpsterWeaponStashApp*>(Pda().GetCurrentApp());
    }

    // The point is kept because Up takes no position and lifts at the last one. The frames give
    // the app time to read the posted touch before the test looks at its state.
    void Down(int32_t x, int32_t y) {
        mGame.TouchDown(x, y);
        mDown = true;
        mX = x;
        mY = y;
        mGame.RunFrames(2);
    }
    // The finger jumps to the new point in one step, so the whole distance counts as a single
    // quick movement; the flicks of 14 pixels depend on that.
    void Move(int32_t x, int32_t y) {
        mGame.TouchMove(x, y);
        mX = x;
        mY = y;
        mGame.RunFrames(2);
    }
    // Clearing mDown keeps TearDown from lifting a second time.
    void Up() {
        mGame.TouchUp(mX, mY);
        mDown = false;
        mGame.RunFrames(3);
    }

    // Gives up without a failure after 90 frames, so a test that needs the HUD must check the
    // current app afterwards.
    void CloseToHud() {
        for (int32_t frame = 0; frame < 90 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) {
            mGame.RunFrames(1);
        }
    }

    // A drag of 60 pixels upwards on the weapon stash's dumpster. The item stash has its dumpster
    // on the right, so its tests make the same drag at x 700. Nothing is checked here; callers
    // look for kDigging.
    void OpenLid() {
        Down(300, 500);
        Move(300, 440);
        Up();
    }

    // Flicks one bag still in the dumpster to the right.
    bool ThrowABag(cDumpsterWeaponStashApp& app) {
        // Bag(0) is the next bag to throw, because a thrown one moves to the end of the order.
        // That lets the tests call this once per bag without keeping an index.
        const int32_t before = app.BagsLeft();
        const Gui::cThrowableItem* bag = app.Bag(0);
        if (bag == nullptr) return false;
        // Twenty pixels in from the corner is inside the bag but off its centre; a bag placed at
        // (300, 300) has its centre at (332, 332).
        const int32_t x = bag->X() + 20;
        const int32_t y = bag->Y() + 20;
        Down(x, y);
        // The move of 14 pixels sets the direction of the flick, and lifting lets the bag go.
        Move(x + 14, y);
        Up();
        // True means exactly one bag went; a press that caught nothing leaves the count and gives
        // false.
        return app.BagsLeft() == before - 1;
    }

    cMiniGameHarness mGame;
    // Borrowed from the player table in SetUp and not freed by the fixture.
    cPlayer* mPlayer = nullptr;
    // The stash pickup while it is in the world; null once collected.
    static cBasePickup* Pickup() {
        // Null comes about in two ways: the record holds no reference, or it holds one whose
        // pickup has gone from the world. The result is looked up afresh at each call and should
        // not be kept over frames.
        const auto& pickup = DumpsterStash::Record().pickup;
        return pickup ? pickup->Get<cBasePickup>() : nullptr;
    }
    static int32_t PickupState() {
        const cBasePickup* pickup = Pickup();
        // With -1 for a missing pickup, a comparison with an expected state fails as a normal test
        // failure and no null pointer is followed.
        return pickup != nullptr ? pickup->GetState() : -1;
    }
    // These three describe the finger for Down, Move, Up and TearDown; mX and mY have a meaning
    // only while mDown is set.
    bool mDown = false;
    int32_t mX = 0;
    int32_t mY = 0;
};

// Follows one find from closed lid to HUD. The weapon is handed over at the press, but the
// callback waits for the item's flight, so the two are checked at different moments.
TEST_F(DumpsterWeaponStashGameTest, TheWeaponStashOpensIsDugOutAndGivesItsWeaponWithOneCallback) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    // Variant 0 is the weapon stash; opening kPickupRandomStuff gives 1.
    EXPECT_EQ(app->Variant(), 0);
    EXPECT_EQ(app->BagsLeft(), cDumpsterWeaponStashApp::kBagCount);
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kLidClosed);

    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    ASSERT_NE(Pickup(), nullptr);
    mGame.RunFrames(10);
    EXPECT_EQ(PickupState(), cDumpsterWeaponStashApp::kPickupHeld) << "held while the stash is open";

    std::vector<const Gui::cThrowableItem*> thrown;
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) {
        SCOPED_TRACE(i);
        // Taken before the throw, as Bag(0) names another bag afterwards.
        const Gui::cThrowableItem* first = app->Bag(0);
        ASSERT_TRUE(ThrowABag(*app));
        thrown.push_back(first);
        EXPECT_EQ(app->Bag(cDumpsterWeaponStashApp::kBagCount - 1), first) << "a thrown bag goes to the end";
    }
    EXPECT_EQ(app->BagsLeft(), 0);
    // This counter is what a reopened stash starts from, so it has to follow BagsLeft down to 0.
    EXPECT_EQ(DumpsterStash::Record().counter, 0) << "the stash remembers the bags left";

    int32_t weaponType = 0;
    ASSERT_TRUE(PickupKindToWeaponType(kPistolKind, weaponType));
    // Without this the later check for the weapon could pass on one the player already had.
    ASSERT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(weaponType));
    const Gui::cButton* item = app->ItemWindow();
    ASSERT_NE(item, nullptr);
    // Anywhere inside the window once no bag covers it.
    Down(item->X() + 90, item->Y() + 5);
    Up();
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kTaken);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(weaponType));
    EXPECT_TRUE(mGame.Calls().empty()) << "not before the item has flown";

    // Stops on the frame the callback arrives, so the position below is the item's place at the
    // end of its flight.
    for (int32_t frame = 0; frame < 120 && mGame.Calls().empty(); ++frame) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().appId, cDumpsterWeaponStashApp::kAppId);
    EXPECT_EQ(item->X(), 95);
    EXPECT_EQ(item->Y(), 53);
    for (int32_t frame = 0; frame < 90 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    // Counted again after the app has closed, since a second callback could come from the closing
    // itself.
    EXPECT_EQ(mGame.Calls().size(), 1u) << "one callback";
}

// Closing by the button differs from taking the item or walking away, which both report to the
// callback. Here the pickup only goes from kPickupHeld back to kPickupWaiting, so the stash can be
// opened again.
TEST_F(DumpsterWeaponStashGameTest, TheCloseButtonEndsWithoutACallbackAndRestoresThePickup) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    // The close button of the weapon stash; the item stash has its own at (976, 720).
    mGame.Tap(364, 360);
    for (int32_t frame = 0; frame < 90 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_TRUE(mGame.Calls().empty());
    EXPECT_EQ(PickupState(), cDumpsterWeaponStashApp::kPickupWaiting) << "the stash stays in the world";
}

TEST_F(DumpsterWeaponStashGameTest, WalkingAwayEndsTheGameWithTheCallback) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    sFixedVector at = mPlayer->GetPosition();
    // Two and a half units is 10240, beyond the limit of 8192.
    at.x += 2 * kUnit + kUnit / 2;
    mPlayer->SetPosition(at);
    for (int32_t frame = 0; frame < 10 && mGame.Calls().empty(); ++frame) mGame.RunFrames(1);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    // The app can still be asked here because the loop ends as soon as the callback is in, before
    // the app has given way to the HUD.
    EXPECT_TRUE(app->IsFinished());
}

// Cover is judged at the pressed point, not for the item as a whole: one corner is blocked while
// the opposite corner takes the item with no bag thrown.
TEST_F(DumpsterWeaponStashGameTest, APressOnTheItemWhereAVisibleBagCoversItDoesNothing) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    const Gui::cButton* item = app->ItemWindow();
    Gui::cThrowableItem* bag = app->Bag(0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(bag, nullptr);
    // The fixture: one bag lies over the item's top-left corner, the others
    // out of the way.
    for (int32_t i = 1; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(900, 700);
    // The press at 5 pixels into the item is 15 pixels into the bag, so both lie under the finger.
    bag->SetPosition(item->X() - 10, item->Y() - 10);
    mGame.RunFrames(1);
    Down(item->X() + 5, item->Y() + 5);
    Up();
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging) << "covered";
    // Five pixels in from the lower right corner, out of the bag's reach.
    Down(item->X() + item->Width() - 5, item->Y() + item->Height() - 5);
    Up();
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kTaken) << "a part no bag covers takes it with bags left";
}

// The press is at y 320, 12 pixels from both centres' 332, so x alone decides. With the second bag
// at 310 its centre is 342: a press at 330 is 2 from the first and 12 from the second, one at 342
// is 10 and 0. In the tie both centres are 332.
TEST_F(DumpsterWeaponStashGameTest, OfTwoBagsUnderOnePressTheNearestCentreIsPickedTheLowerIndexOnATie) {
    struct sCase {
        const char* name;
        int32_t secondX;
        int32_t pressX;
        int32_t picked;
    };
    // The first bag's centre is at (332, 332).
    const sCase cases[] = {
        {"the first is nearer", 310, 330, 0},
        {"the second is nearer", 310, 342, 1},
        {"a tie", 300, 332, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cDumpsterWeaponStashApp* app = Open(kPistolKind);
        ASSERT_NE(app, nullptr);
        OpenLid();
        // Both pointers are kept from before the throw, which changes what Bag(0) and Bag(1)
        // return.
        Gui::cThrowableItem* bags[2] = {app->Bag(0), app->Bag(1)};
        ASSERT_NE(bags[0], nullptr);
        ASSERT_NE(bags[1], nullptr);
        // The others go out of the way.
        for (int32_t i = 2; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(900, 700);
        bags[0]->SetPosition(300, 300);
        bags[1]->SetPosition(c.secondX, 300);
        mGame.RunFrames(1);
        Down(c.pressX, 320);
        // Selection shows while the finger is still down, so it is checked before the flick moves
        // a bag to the end of the order.
        EXPECT_EQ(bags[c.picked]->mSelected, 1);
        EXPECT_EQ(bags[1 - c.picked]->mSelected, 0);
        Move(c.pressX + 14, 320);
        Up();
        EXPECT_EQ(app->Bag(cDumpsterWeaponStashApp::kBagCount - 1), bags[c.picked]) << "the picked one flew";
        EXPECT_EQ(app->BagsLeft(), cDumpsterWeaponStashApp::kBagCount - 1);
        // Closed by the button with four bags left, so the counter has to be set back for the next
        // case to find all the bags.
        mGame.Tap(364, 360);
        for (int32_t frame = 0; frame < 90 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) {
            mGame.RunFrames(1);
        }
        // A fresh stash for the next case.
        DumpsterStash::Record().counter = sDumpsterStashRecord::kStartCounter;
    }
}

// Checks two things the record keeps between openings: whether the long help was shown, and how
// many bags are left. The same pickup is used for both openings, since a new stash would not show
// either.
TEST_F(DumpsterWeaponStashGameTest, TheItemStashShowsItsLongLidHelpOnceAndKeepsItsBagsWhenReopened) {
    // The long help comes once, so the flag is cleared to make this opening count as the first
    // whatever ran before.
    DumpsterStash::Record().lidHelpShown = 0;
    cDumpsterWeaponStashApp* app = Open(kPickupRandomStuff);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Variant(), 1);
    // The item stash's dumpster is on the right.
    Down(700, 500);
    Move(700, 440);
    Up();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    EXPECT_EQ(GetCurrentHelpText(), 423);
    const Gui::cThrowableItem* bag = app->Bag(0);
    const int32_t x = bag->X() + 20;
    const int32_t y = bag->Y() + 20;
    Down(x, y);
    // Flicked to the left here, unlike ThrowABag.
    Move(x - 14, y);
    Up();
    ASSERT_EQ(app->BagsLeft(), cDumpsterWeaponStashApp::kBagCount - 1);
    // Walked away and back.
    const sFixedVector start = mPlayer->GetPosition();
    // Three units is past the walking limit and ends the game without taking the item, so the
    // pickup stays.
    mPlayer->SetPosition({start.x + 3 * kUnit, start.y, start.z});
    for (int32_t frame = 0; frame < 90 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) mGame.RunFrames(1);
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    // Put back before reopening, so the second game starts from the same place as the first.
    mPlayer->SetPosition(start);

    // The same stash again, well within 3600 frames.
    cBasePickup* pickup = Pickup();
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(DumpsterStash::Open(0, pickup, pickup->GetPosition()));
    ASSERT_TRUE(mGame.RunUntilApp(cDumpsterWeaponStashApp::kAppId, 120));
    app = dynamic_cast<cDumpsterWeaponStashApp*>(Pda().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->BagsLeft(), cDumpsterWeaponStashApp::kBagCount - 1) << "the bags thrown stay thrown";
    Down(700, 500);
    Move(700, 440);
    Up();
    EXPECT_EQ(GetCurrentHelpText(), 424) << "the short help the second time";
}

TEST_F(DumpsterWeaponStashGameTest, StashKind5AlwaysTakesLayout6) {
    cDumpsterWeaponStashApp* app = Open(5);
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->StashKind(), 5);
    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    EXPECT_EQ(app->LayoutIndex(), 6);
    // The layout decides the item window's x, so x is read from the layout table while y is
    // compared with a fixed number.
    EXPECT_EQ(app->ItemWindow()->X(), cDumpsterWeaponStashApp::Layout(6).itemX);
    EXPECT_EQ(app->ItemWindow()->Y(), 146);
}

// Each case makes a crate with the wanted contents, sets the trade list's room and the player's
// health, then takes the item and compares differences. Differences are needed because units and
// cash carry over from one case to the next.
TEST_F(DumpsterWeaponStashGameTest, TheItemStashsFindsGiveHealthGoodsOrCashOnAFullList) {
    struct sCase {
        const char* name;
        int32_t contents;
        int32_t health;
        int32_t goodsRoom;  // -1 over full
        int32_t healthAfter;
        int32_t unitsGiven;
        int32_t cashGiven;
        const char* line;  // how the find's line starts
    };
    // Health of 100 in the goods rows would rise to 127 if a health find were given by mistake.
    // One free unit gives one unit however much was found, and a list with no room turns the goods
    // into 10 in cash.
    const sCase cases[] = {
        {"health from 94", 5, 94, 10, 126, 0, 0, "You found a first-aid kit."},
        {"health from 95", 6, 95, 10, 127, 0, 0, "You found some painkillers."},
        {"goods with one free unit", 9, 100, 1, 100, 1, 0, "You found 1 units of "},
        {"goods on a full list", 9, 100, 0, 100, 0, 10, "You found some cash."},
        {"goods on an over-full list", 9, 100, -1, 100, 0, 10, "You found some cash."},
    };
    // The test does not fix which goods are found, so the units of all four ids are summed.
    constexpr std::array<uint32_t, 4> kGoods{1100, 1102, 1096, 1098};
    const auto carried = [&] {
        int32_t units = 0;
        for (uint32_t goods : kGoods) units += TradeMgr().GetCarried(goods);
        return units;
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A crate holding that find: crates choose their contents as made.
        sFixedVector at = mPlayer->GetPosition();
        at.x += 10 * kUnit;
        cBasePickup* crate = nullptr;
        // Goods come only once their mission is done.
        cMissionStateDouble missions;
        // The double is declared before its registration and so is destroyed after it; the
        // registered object stays valid for as long as it is in use. Both last for one case.
        missions.complete = {cPickupRandomStuff::kLateContentsMission};
        const cSeamRegistration<iMissionState> done(missions);
        // Contents are drawn when a crate is made, so crates are made and deleted until one fits.
        // The limit of 200 turns a find that never comes up into a failed assertion instead of an
        // endless loop.
        for (int32_t tries = 0; tries < 200 && crate == nullptr; ++tries) {
            cBasePickup* made = CreatePickupByKind(kPickupRandomStuff, at, 0, cBasePickup::kNoTimer, 0);
            ASSERT_NE(made, nullptr);
            // The cast is unchecked and holds because the kind asked for is kPickupRandomStuff.
            if (static_cast<const cPickupRandomStuff*>(made)->GetContents() == c.contents) {
                crate = made;
            } else {
                made->Delete(true);
            }
        }
        ASSERT_NE(crate, nullptr);
        sTradeList& list = TradeMgr().GetTradeListA();
        // A room of 1 makes capacity one more than the used space. For -1 the capacity is first
        // set equal to the used space, say 40, and the next line then raises the used space to 41,
        // one over.
        list.capacity = static_cast<uint16_t>(list.usedSpace + std::max(c.goodsRoom, 0));
        if (c.goodsRoom < 0) list.usedSpace = static_cast<uint16_t>(list.capacity + 1);
        mPlayer->SetHealth(c.health);
        // Read after the list is set up and before the stash opens, so the differences hold just
        // what the find gave.
        const int32_t unitsBefore = carried();
        const int32_t cashBefore = mPlayer->Cash();

        DumpsterStash::SetHandle(0, mGame.Callback());
        ASSERT_TRUE(DumpsterStash::Open(0, crate, crate->GetPosition()));
        ASSERT_TRUE(mGame.RunUntilApp(cDumpsterWeaponStashApp::kAppId, 120));
        auto* app = dynamic_cast<cDumpsterWeaponStashApp*>(Pda().GetCurrentApp());
        ASSERT_NE(app, nullptr);
        Down(700, 500);
        Move(700, 440);
        Up();
        ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
        // The bags go to the far left, clear of this variant's item, which can then be pressed
        // without digging.
        for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(100, 100);
        const Gui::cButton* item = app->ItemWindow();
        Down(item->X() + 40, item->Y() + 40);
        Up();
        EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kTaken);
        EXPECT_EQ(mPlayer->GetHealth(), c.healthAfter);
        EXPECT_EQ(carried() - unitsBefore, c.unitsGiven);
        EXPECT_EQ(mPlayer->Cash() - cashBefore, c.cashGiven);
        EXPECT_NE(app->RewardLine(), nullptr);
        std::string line;
        // The text is 16-bit units ended by a zero. Narrowing each to a char is enough for the
        // plain letters compared here.
        for (const uint16_t* unit = app->RewardText(); *unit != 0; ++unit) line.push_back(static_cast<char>(*unit));
        // Only the start is compared, because the name of the goods found follows it.
        EXPECT_EQ(line.substr(0, std::string(c.line).size()), c.line);
        for (int32_t frame = 0; frame < 150 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) {
            mGame.RunFrames(1);
        }
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
        DumpsterStash::Record().counter = sDumpsterStashRecord::kStartCounter;
    }
}

// Draws the same row of pixels three times: with the bag clipped, with the clipping off, and with
// the bag hidden. A pixel that differs from the third picture belongs to the bag, so the clipped
// and whole extents can be compared with the opening's edge.
TEST_F(DumpsterWeaponStashGameTest, ABagStraddlingTheOpeningShowsOnlyInsideIt) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    for (int32_t i = 1; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(900, 700);
    // The item is moved away as well, so that the bag alone makes a difference between the
    // pictures.
    app->ItemWindow()->SetPosition(900, 700);
    cSprite* bag = app->Bag(0)->GetSprite();
    ASSERT_NE(bag, nullptr);
    // The opening's right edge runs from (368, 0) to (409, 395) in the
    // layout: near x 378 at y 100.
    app->Bag(0)->SetPosition(330, 80);
    constexpr int32_t kRow = 100;
    constexpr int32_t kEdge = 378;
    // Frames run first so that a change to the mask or the bag is drawn before the 360 pixels from
    // x 200 are read.
    const auto row = [&] {
        mGame.RunFrames(2);
        std::vector<std::array<uint8_t, 4>> pixels;
        for (int32_t x = 200; x < 560; ++x) pixels.push_back(mGame.PixelAt(x, kRow));
        return pixels;
    };
    const std::vector<std::array<uint8_t, 4>> clipped = row();
    // Kept so that clipping can be put back after the whole bag has been read; the third picture
    // is drawn under the same mask as the first.
    const uint32_t mask = Pda().DrawPostMask();
    Pda().SetDrawPostMask(0);
    const std::vector<std::array<uint8_t, 4>> whole = row();
    Pda().SetDrawPostMask(mask);
    bag->SetVisible(false);
    const std::vector<std::array<uint8_t, 4>> none = row();
    bag->SetVisible(true);

    // The lit street behind the bin's panel may shift a shade from frame to
    // frame; the bag differs by far more.
    const auto differs = [](const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
        // Red, green and blue are compared and the fourth channel is left out. A difference of 8
        // still counts as the same colour.
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int32_t{a[c]} - int32_t{b[c]}) > 8) return true;
        }
        return false;
    };
    // Stays -1 when no pixel of the bag is found. That alone would satisfy the last check below,
    // which is why the clipped pixels are counted too.
    int32_t clippedRight = -1;
    int32_t wholeRight = -1;
    int32_t clippedCount = 0;
    for (size_t i = 0; i < none.size(); ++i) {
        const int32_t x = 200 + static_cast<int32_t>(i);
        if (differs(clipped[i], none[i])) {
            clippedRight = x;
            ++clippedCount;
        }
        if (differs(whole[i], none[i])) wholeRight = x;
    }
    // Shows that the unclipped bag does reach past the edge; otherwise the check on the clipped
    // one would prove nothing.
    ASSERT_GT(wholeRight, kEdge + 4) << "the fixture straddles the edge";
    EXPECT_GT(clippedCount, 0) << "inside the opening the bag shows";
    // Two pixels of slack allow for the slanting edge, about x 378.4 at this row: 368 + 41 * 100 /
    // 395.
    EXPECT_LE(clippedRight, kEdge + 2) << "outside it, not";
}

// The camera in use is told by its class: a cMinigameCam while the stash is open and a
// cFollowPedCam once the HUD is back.
TEST_F(DumpsterWeaponStashGameTest, TheStashGlidesTheCameraAndPutsItBackBehindThePlayerWhenItCloses) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    EXPECT_NE(dynamic_cast<const cMinigameCam*>(mPlayer->CamManager().GetCamera()), nullptr);
    OpenLid();
    mGame.Tap(364, 360);
    CloseToHud();
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_NE(dynamic_cast<const cFollowPedCam*>(mPlayer->CamManager().GetCamera()), nullptr);
}

// Follows the texture from the list entry to the id the app holds and then to a pixel on the
// screen, and the palette from its change on opening to its return on closing.
TEST_F(DumpsterWeaponStashGameTest, EachDumpsterIsDrawnFromItsTextureInTheListWithItsBackgroundPalette) {
    mGame.SetDrawing(eDrawing::kDrawn);
    struct sCase {
        const char* name;
        int32_t kind;
        uint32_t listEntry;  // bytes 142 and 154 of the list
        int32_t x, y;        // inside the dumpster's body and front
        std::array<int32_t, 3> colour;
        uint16_t paletteEntry;
    };
    const sCase cases[] = {
        {"the weapon stash", kPistolKind, 71, 300, 420, {255, 255, 0}, Colour(6, 4, 2)},
        {"the item stash", kPickupRandomStuff, 77, 800, 650, {0, 96, 255}, Colour(0, 6, 2)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cDumpsterWeaponStashApp* app = Open(c.kind);
        ASSERT_NE(app, nullptr);
        // The list holds 16-bit ids, so entry 71 is at byte 142 and entry 77 at byte 154, the two
        // places TextureIdAt reads.
        const uint16_t texture = GetBackgroundTextureId(c.listEntry);
        ASSERT_NE(texture, kNoResourceId) << "the sample list names the dumpster";
        EXPECT_EQ(app->DumpsterTexture(), texture);
        EXPECT_EQ(Gfx2d::BgManager().Palette(Gfx2d::kScreenBottom).Entry(1), c.paletteEntry);
        // Slid in, with its texture loaded.
        for (int32_t frame = 0; frame < 60 && app->SlideX() != 0; ++frame) mGame.RunFrames(1);
        mGame.RunFrames(2);
        const std::array<uint8_t, 4> pixel = mGame.PixelAt(c.x, c.y);
        for (size_t channel = 0; channel < 3; ++channel) {
            // The drawn colour is allowed to be 24 away from the sample texture's, per channel.
            EXPECT_NEAR(pixel[channel], c.colour[channel], 24) << "channel " << channel;
        }
        // Each variant has its close button beside its own dumpster, so the point depends on the
        // kind.
        mGame.Tap(c.kind == kPistolKind ? 364 : 976, c.kind == kPistolKind ? 360 : 720);
        CloseToHud();
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
        EXPECT_EQ(Gfx2d::BgManager().Palette(Gfx2d::kScreenBottom).Entry(1), Colour(2, 8, 2)) << "the default back";
        DumpsterStash::Record().counter = sDumpsterStashRecord::kStartCounter;
    }
}

// Reads the palette entry once a frame from the press on and looks at where it changes.
TEST_F(DumpsterWeaponStashGameTest, ATakenFindFlashesBrightAndDarkEveryFiveFrames) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(900, 700);
    const Gui::cButton* item = app->ItemWindow();
    ASSERT_NE(item, nullptr);
    const uint16_t bright = Colour(31, 31, 24);
    const uint16_t dark = Colour(8, 8, 6);
    const auto entry = [] { return SpriteManager().GetBottomPalette()->Entry(66); };
    // Posted directly, because Down would run two frames before the first reading and could miss
    // the bright start.
    mGame.TouchDown(item->X() + 40, item->Y() + 40);
    std::vector<uint16_t> seen;
    for (int32_t frame = 0; frame < 24; ++frame) {
        mGame.RunFrames(1);
        // Frames before the item is taken are left out, so the first value is from the first frame
        // seen in kTaken.
        if (app->GameState() == cDumpsterWeaponStashApp::kTaken) seen.push_back(entry());
    }
    mGame.TouchUp(item->X() + 40, item->Y() + 40);
    // Sixteen readings leave room for at least one full run of five between two changes.
    ASSERT_GE(seen.size(), 16u);
    EXPECT_EQ(seen.front(), bright) << "bright as it is taken";
    // Runs of five frames, bright and dark in turn.
    std::vector<size_t> changes;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == bright || seen[i] == dark) << i;
        if (seen[i] != seen[i - 1]) changes.push_back(i);
    }
    // The first run is not measured, as the reading may not begin at its start. The run between
    // the first two changes is complete, and it is the dark one.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1] - changes[0], 5u);
    EXPECT_EQ(seen[changes[0]], dark);
}

// Each bag on the screen has a twin in the world. The twins are launched in index order, one for
// each throw, whichever screen bag was flicked.
TEST_F(DumpsterWeaponStashGameTest, EachFlickedBagFliesOutOfTheDumpsterAsABinBagProp) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    // Read before the lid opens, as the centre the twins' places are measured from.
    const sFixedVector stash = DumpsterStash::GetPickupPosition();
    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) {
        SCOPED_TRACE(i);
        const cBinBag* bag = app->WorldBag(i);
        ASSERT_NE(bag, nullptr);
        // All twins lie still until a flick; the lid alone launches none.
        EXPECT_FALSE(app->IsWorldBagLaunched(i));
        EXPECT_EQ(bag->GetMass(), cDumpsterWeaponStashApp::kWorldBagMass);
        // In the bin, within reach of the stash.
        EXPECT_LT(std::abs(bag->GetPosition().x - stash.x), 8 * kUnit);
        EXPECT_LT(std::abs(bag->GetPosition().y - stash.y), 8 * kUnit);
    }
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) {
        SCOPED_TRACE(i);
        // Fallen to the bin's floor by now.
        const sFixedVector before = app->WorldBag(i)->GetPosition();
        ASSERT_TRUE(ThrowABag(*app));
        EXPECT_TRUE(app->IsWorldBagLaunched(i)) << "the first twin not yet thrown goes";
        if (i + 1 < cDumpsterWeaponStashApp::kBagCount) {
            // The next twin must still be in the bin, so one throw cannot have launched two.
            EXPECT_FALSE(app->IsWorldBagLaunched(i + 1));
        }
        // A few frames into its flight: up and off.
        const cBinBag* bag = app->WorldBag(i);
        ASSERT_NE(bag, nullptr);
        const sFixedVector& at = bag->GetPosition();
        // The twin has to be more than a whole unit higher than it lay, which a bag only settling
        // or being pushed would not reach.
        EXPECT_GT(at.z, before.z + kUnit) << "it rose";
        // The distance along x and along y is summed, and more than 1024 is asked for.
        EXPECT_GT(std::abs(at.x - before.x) + std::abs(at.y - before.y), kUnit / 4) << "and flew off";
    }
}

// The app owns the twins still in the bin and removes them when it closes; a launched one is left
// to the world.
TEST_F(DumpsterWeaponStashGameTest, ClosingTakesTheBagsStillInTheBinAndLeavesTheThrownOnes) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    // The first throw launches twin 0, which is why bags[0] is expected to last and the others are
    // not.
    ASSERT_TRUE(ThrowABag(*app));
    // The bags left go out of the close button's way, the thrown one off
    // the screen.
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount - 1; ++i) app->Bag(i)->SetPosition(900, 700);
    mGame.RunFrames(30);
    // Weak references, because closing deletes some of the twins: a plain pointer would dangle,
    // and the app cannot be asked for them once it is gone.
    std::array<cWeakRef, cDumpsterWeaponStashApp::kBagCount> bags{};
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) bags[static_cast<size_t>(i)].Assign(app->WorldBag(i));
    mGame.Tap(364, 360);
    CloseToHud();
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_NE(bags[0].Get<cBinBag>(), nullptr) << "thrown, it stays";
    for (size_t i = 1; i < bags.size(); ++i) EXPECT_EQ(bags[i].Get<cBinBag>(), nullptr) << i;
}

// The twins are made after Open has returned, so filling the pool between Open and OpenLid leaves
// no room for them. The game on the screen must not depend on them.
TEST_F(DumpsterWeaponStashGameTest, WithThePropsPoolFullTheBagsHaveNoTwinsAndStillFly) {
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    std::vector<cDynamicProp*> filler;
    for (int32_t i = 0; i < 4096; ++i) {
        auto* prop = new cDynamicProp(-1, 0, 0, 0);
        // A null from new is taken as the pool being full; the loop's 4096 is an upper bound.
        if (prop == nullptr) break;
        filler.push_back(prop);
    }
    OpenLid();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) EXPECT_EQ(app->WorldBag(i), nullptr) << i;
    EXPECT_TRUE(ThrowABag(*app));
    // The throw counts as usual, but with no twin there is nothing to mark as launched.
    EXPECT_FALSE(app->IsWorldBagLaunched(0));
    for (cDynamicProp* prop : filler) prop->Delete(false);
    mGame.RunFrames(1);
}

TEST_F(DumpsterWeaponStashGameTest, AWeaponForATakenSlotAsksFirstNamingBothAndATapSwapsThem) {
    // The sample table's weapon names, by text id.
    const std::map<int32_t, std::string> names{{1303, "Pistol"}, {1304, "Shotgun"}, {1305, "Silenced pistol"}};
    // A greater weapon of the slot held with ammunition would just take the
    // find's rounds: the player holds a lesser one and finds a greater.
    int32_t found = -1;
    int32_t held = -1;
    // Looks through pairs with low below high for two weapons that share a slot, the low byte of
    // inventorySlot, and that both have a sample name for the prompt. Both loops stop at the first
    // pair.
    for (int32_t low = 0; low < kWeaponTypeCount && found < 0; ++low) {
        for (int32_t high = low + 1; high < kWeaponTypeCount && found < 0; ++high) {
            const sWeaponInfo& a = GetWeaponInfo(low);
            const sWeaponInfo& b = GetWeaponInfo(high);
            if ((a.inventorySlot & 0xFF) == (b.inventorySlot & 0xFF) && names.contains(a.textId) &&
                names.contains(b.textId)) {
                held = low;
                found = high;
            }
        }
    }
    ASSERT_GE(found, 0) << "two named weapons of one slot";
    // Open takes a pickup kind, so the weapon type is converted, the reverse of
    // PickupKindToWeaponType.
    const int32_t stashKind = WeaponTypeToPickupKind(found);
    mPlayer->GiveWeapon(held, 10, true);
    ASSERT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(held));

    cDumpsterWeaponStashApp* app = Open(stashKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    for (int32_t i = 0; i < cDumpsterWeaponStashApp::kBagCount; ++i) app->Bag(i)->SetPosition(900, 700);
    const Gui::cButton* item = app->ItemWindow();
    Down(item->X() + 40, item->Y() + 40);
    // The press on the item brings up the question, so it is checked with the finger still down;
    // the lift that follows must not be taken as the answering tap.
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kSwapPrompt);
    Up();
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kSwapPrompt) << "the lift of the press that took it is no answer";
    const std::string expected = "Take the " + names.at(GetWeaponInfo(found).textId) + " in place of your " +
                                 names.at(GetWeaponInfo(held).textId) + "? Tap to swap.";
    // ShowsHelp is given 16-bit units ended by a zero, so the expected sentence is widened letter
    // by letter.
    std::vector<uint16_t> units(expected.begin(), expected.end());
    units.push_back(0);
    EXPECT_TRUE(HudTextBoxes().ShowsHelp(units.data())) << "the help box asks, naming both";
    // Nothing changes hands while the question is open.
    EXPECT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(found));
    mGame.RunFrames(10);
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kSwapPrompt) << "it waits";
    // The middle of the screen: the answer does not have to be on the item.
    mGame.Tap(512, 384);
    mGame.RunFrames(3);
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kTaken);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(found));
    EXPECT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(held)) << "swapped";
    const int32_t slot = GetWeaponInfo(found).inventorySlot & 0xFF;
    // Twice the clip, as the stash holds none, and the swapped weapon's 10
    // rounds carried over.
    EXPECT_EQ(mPlayer->GetWeaponInventory().GetAmmoInSlot(slot), 2 * (GetWeaponInfo(found).clipSize & 0xFF) + 10);
}

// Steps each critter from its start back to idle and records states, sounds and positions. Mode 1
// goes peek, rest, run, and mode 0 goes through the same states in reverse.
TEST_F(DumpsterWeaponStashGameTest, ARatPeeksRestsAndRunsItsWayByItsMode) {
    using eState = Gui::cDumpsterCritter::eState;
    using eSprite = Gui::cDumpsterCritter::eSprite;
    struct sCase {
        const char* name;
        int32_t critter;  // modes 0, 1, 0, 1
        eState start;
        std::vector<eState> states;
    };
    const sCase cases[] = {
        {"down out of the bin", 1, eState::kPeeking, {eState::kPeeking, eState::kResting, eState::kRunning, eState::kIdle}},
        {"up into it", 0, eState::kRunning,
         {eState::kRunning, eState::kResting, eState::kPeeking, eState::kIdle}},
    };
    // Lists the sprites visible now, so a check can show that the right one appears and also that
    // no other does.
    const auto shown = [](const Gui::cDumpsterCritter& critter) {
        std::vector<eSprite> visible;
        for (eSprite sprite : {eSprite::kRunA, eSprite::kRunB, eSprite::kPeek, eSprite::kRest}) {
            if (critter.Sprite(sprite) != nullptr && critter.Sprite(sprite)->visible != 0) visible.push_back(sprite);
        }
        return visible;
    };
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    OpenLid();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::cDumpsterCritter& critter = app->Critter(c.critter);
        ASSERT_EQ(critter.State(), eState::kIdle);
        ASSERT_TRUE(shown(critter).empty()) << "hidden while idle";
        // Starts at x 300 with a speed of 0x2000, which the running check below finds again as the
        // change in y from one frame to the next.
        critter.Start(c.start, 300, 0x2000);
        std::vector<eState> states{critter.State()};
        std::vector<int32_t> sounds;
        std::vector<int32_t> runningY;
        uint32_t soundCount = SoundEffectCount();
        for (int32_t frame = 0; frame < 400 && critter.State() != eState::kIdle; ++frame) {
            mGame.RunFrames(1);
            // The count tells a new sound from the same one read twice. At most one sound is noted
            // per frame, the last.
            if (SoundEffectCount() != soundCount) {
                sounds.push_back(LastSoundEffect().soundId);
                soundCount = SoundEffectCount();
            }
            // A new state shows itself from its first step on, the frame
            // after the change.
            if (critter.State() != states.back()) {
                states.push_back(critter.State());
                continue;
            }
            const std::vector<eSprite> visible = shown(critter);
            switch (critter.State()) {
                case eState::kPeeking: EXPECT_EQ(visible, std::vector<eSprite>{eSprite::kPeek}); break;
                case eState::kResting: EXPECT_EQ(visible, std::vector<eSprite>{eSprite::kRest}); break;
                case eState::kRunning:
                    // Running uses two sprites, kRunA and kRunB, so the check is that one is
                    // visible, not which.
                    ASSERT_EQ(visible.size(), 1u);
                    runningY.push_back(critter.Y());
                    break;
                case eState::kIdle: break;
            }
        }
        EXPECT_EQ(states, c.states);
        EXPECT_TRUE(shown(critter).empty());
        ASSERT_GE(runningY.size(), 2u);
        // Down grows y, up shrinks it, by the speed a frame.
        const int32_t way = c.critter == 1 ? 1 : -1;
        EXPECT_EQ(runningY[1] - runningY[0], way * 0x2000);
        // A squeak every third frame of its run.
        const auto squeaks = std::count_if(sounds.begin(), sounds.end(), [](int32_t id) { return id == 353 || id == 354; });
        // One squeak fewer than a third of the running frames is allowed, for where the run starts
        // and stops: 30 frames ask for at least 9.
        EXPECT_GE(squeaks, static_cast<std::ptrdiff_t>(runningY.size() / 3) - 1);
    }
}

// StartCritters may start none, one or two critters, so each case calls it until something starts
// and then checks whichever number came.
TEST_F(DumpsterWeaponStashGameTest, AThrowSendsAtMostOneRatOfEachModeFromBesideTheBag) {
    using eState = Gui::cDumpsterCritter::eState;
    struct sCase {
        int32_t x;
        std::array<int32_t, 2> places;  // the first and the second started
    };
    // Away from the nearer edge, 16 apart, kept on the screen.
    const sCase cases[] = {{1015, {1015, 999}}, {100, {100, 116}}, {3, {5, 19}}};
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.x);
        int32_t calls = 0;
        std::vector<int32_t> started;
        // The call is repeated because one can start nothing; stopping at the first start keeps a
        // later call from adding more critters.
        for (; calls < 200 && started.empty(); ++calls) {
            app->StartCritters(c.x);
            for (int32_t i = 0; i < cDumpsterWeaponStashApp::kCritterCount; ++i) {
                if (app->Critter(i).State() != eState::kIdle) started.push_back(i);
            }
        }
        ASSERT_FALSE(started.empty());
        EXPECT_GT(calls, 0);
        ASSERT_LE(started.size(), 2u);
        std::vector<int32_t> places;
        for (int32_t i : started) {
            const Gui::cDumpsterCritter& critter = app->Critter(i);
            // Mode decides the first state: a critter of mode 1 peeks before it runs, one of mode
            // 0 comes in running.
            EXPECT_EQ(critter.State(), critter.Mode() != 0 ? eState::kPeeking : eState::kRunning);
            places.push_back(critter.X());
        }
        if (started.size() == 2) {
            EXPECT_NE(app->Critter(started[0]).Mode(), app->Critter(started[1]).Mode()) << "one of each mode";
            // The critters are gathered in index order, so the lower index is expected at the
            // first place.
            EXPECT_EQ(places, (std::vector<int32_t>{c.places[0], c.places[1]}));
        } else {
            EXPECT_EQ(places.front(), c.places[0]);
        }
        // Idle again for the next case.
        for (int32_t i : started) app->Critter(i).Start(eState::kIdle, 0, 0);
    }
}

TEST_F(DumpsterWeaponStashGameTest, WithAControllerTheStickLiftsTheLidTheShouldersInTurnThrowAndAPressTakes) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    cDumpsterWeaponStashApp* app = Open(kPistolKind);
    ASSERT_NE(app, nullptr);
    // The button is released and frames run afterwards, so that the next call is seen as a new
    // press and not as one held down.
    const auto press = [&](eControllerButton button) {
        pad.buttons[button] = 1.0f;
        mGame.RunFrames(2);
        pad.buttons[button] = 0.0f;
        mGame.RunFrames(2);
    };
    // Up is negative here. Half way must leave the lid shut and full deflection must open it, so
    // the limit lies between the two.
    pad.axes[kControllerLeftY] = -0.5f;
    mGame.RunFrames(2);
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kLidClosed) << "not far enough up";
    pad.axes[kControllerLeftY] = -1.0f;
    mGame.RunFrames(2);
    pad.axes[kControllerLeftY] = 0.0f;
    ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
    EXPECT_EQ(PickupState(), cDumpsterWeaponStashApp::kPickupHeld);

    struct sPress {
        eControllerButton button;
        int32_t bagsLeft;
    };
    // The same shoulder twice throws once.
    const sPress presses[] = {{kControllerLeftShoulder, 4}, {kControllerLeftShoulder, 4}, {kControllerRightShoulder, 3},
                              {kControllerLeftShoulder, 2}, {kControllerRightShoulder, 1}, {kControllerLeftShoulder, 0}};
    for (const sPress& p : presses) {
        const Gui::cThrowableItem* first = app->Bag(0);
        ASSERT_NE(first->GetSprite(), nullptr);
        // The sprite's place before the press, to tell which way the bag went; the pointer stays
        // good although the bag moves to the end of the order.
        const int32_t x = first->GetSprite()->x;
        const int32_t before = app->BagsLeft();
        press(p.button);
        EXPECT_EQ(app->BagsLeft(), p.bagsLeft);
        // The second press of the left shoulder throws nothing and leaves 4 bags, so there is no
        // direction to check for it.
        if (app->BagsLeft() < before) {
            EXPECT_EQ(app->Bag(cDumpsterWeaponStashApp::kBagCount - 1), first);
            // The left shoulder throws to the left, the right one to the right.
            if (p.button == kControllerLeftShoulder) {
                EXPECT_LT(first->GetSprite()->x, x);
            } else {
                EXPECT_GT(first->GetSprite()->x, x);
            }
        }
    }
    EXPECT_TRUE(app->IsWorldBagLaunched(0));
    int32_t weaponType = 0;
    ASSERT_TRUE(PickupKindToWeaponType(kPistolKind, weaponType));
    // With no bags left the A button takes the item without any pointing at it.
    press(kControllerA);
    EXPECT_EQ(app->GameState(), cDumpsterWeaponStashApp::kTaken);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(weaponType));
}

// The hint's place depends on the variant, so both are opened and the lid is lifted where each has
// its dumpster.
TEST_F(DumpsterWeaponStashGameTest, TheLidHintPulsesUntilTheLidOpens) {
    struct sCase {
        int32_t kind;
        int32_t x, y;
    };
    const sCase cases[] = {{kPistolKind, 120, 120}, {kPickupRandomStuff, 825, 430}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.kind);
        cDumpsterWeaponStashApp* app = Open(c.kind);
        ASSERT_NE(app, nullptr);
        const cSprite* hint = app->Hint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->x, c.x);
        EXPECT_EQ(hint->y, c.y);
        std::vector<float> alphas;
        for (int32_t frame = 0; frame < 20; ++frame) {
            mGame.RunFrames(1);
            alphas.push_back(hint->alpha);
        }
        // A steady hint would have equal lowest and highest alpha over the 20 frames; neither the
        // range nor the rate is checked.
        EXPECT_NE(*std::min_element(alphas.begin(), alphas.end()), *std::max_element(alphas.begin(), alphas.end()))
            << "it pulses";
        // Pulsing changes alpha alone; the sprite itself stays visible until the lid opens.
        EXPECT_NE(hint->visible, 0);
        if (c.kind == kPistolKind) {
            OpenLid();
        } else {
            Down(700, 500);
            Move(700, 440);
            Up();
        }
        ASSERT_EQ(app->GameState(), cDumpsterWeaponStashApp::kDigging);
        EXPECT_EQ(hint->visible, 0) << "gone with the lid";
        mGame.Tap(c.kind == kPistolKind ? 364 : 976, c.kind == kPistolKind ? 360 : 720);
        CloseToHud();
        DumpsterStash::Record().counter = sDumpsterStashRecord::kStartCounter;
    }
}

}  // namespace
