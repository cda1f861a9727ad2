// Script sprites: made from a frame or the PDA's shared set, moved between
// layers, and held by weak handles so that a sprite deleted through one
// copy (or with all of them when every module stops) is only forgotten by
// the others.

#include <gtest/gtest.h>

#include "engine/core/HudRequests.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptSprite.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

class ScriptSpriteTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        mLive = cScriptSprite::LiveCount();
        mFreeSprites = SpritePool().FreeCount();
    }
    void TearDown() override {
        EXPECT_EQ(cScriptSprite::LiveCount(), mLive) << "every script sprite deleted";
        EXPECT_EQ(SpritePool().FreeCount(), mFreeSprites) << "and its sprite given back";
        HudTextTest::TearDown();
    }

    // A solid frame: no texture to load.
    sSpriteFrame mFrame{0, 0, 0, 0, 4, 4, 8, 8};
    uint32_t mLive = 0;
    uint32_t mFreeSprites = 0;
};

TEST_F(ScriptSpriteTest, ASpriteIsMadeAtItsPlaceWithItsFlagsAndMovesToTheLayerAsked) {
    Sprite sprite = CreateScriptSprite(&mFrame, 120, 48, kSpriteAnchorGreyed);
    ASSERT_TRUE(sprite.IsValid());
    const cSprite* shown = sprite.Get();
    EXPECT_EQ(shown->x, 120);
    EXPECT_EQ(shown->y, 48);
    EXPECT_EQ(shown->frame, &mFrame);
    EXPECT_EQ(shown->anchorFlags, kSpriteAnchorGreyed);
    EXPECT_EQ(shown->layer, 0);
    const int32_t before = SpriteManager().CountLayer(4);
    sprite.SetLayer(4);
    EXPECT_EQ(shown->layer, 4);
    EXPECT_EQ(SpriteManager().CountLayer(4), before + 1) << "relinked into the layer's list";
    // The flag word is replaced whole, as a medal icon clears it.
    sprite.SetFlags(0);
    EXPECT_EQ(shown->anchorFlags, 0u);
    sprite.SetFlags(kSpriteAnchorGreyed);
    EXPECT_EQ(shown->anchorFlags, kSpriteAnchorGreyed);
    EXPECT_EQ(shown->layer, 4) << "the layer stays";
    DeleteSprite(sprite);
    EXPECT_FALSE(sprite.IsValid());
    EXPECT_EQ(SpriteManager().CountLayer(4), before);
}

TEST_F(ScriptSpriteTest, AnIndexWithoutAnImageGivesAnEmptyHandle) {
    // No shared set is loaded here: no index has an image.
    for (const int32_t index : {-1, 0, 82}) {
        Sprite sprite = CreateSpriteFromSet(index, 10, 10, 0);
        EXPECT_FALSE(sprite.IsValid()) << index;
        EXPECT_EQ(sprite.Get(), nullptr);
        sprite.SetLayer(3);  // an empty handle is left alone
        sprite.SetFlags(kSpriteAnchorGreyed);
        DeleteSprite(sprite);
    }
    EXPECT_FALSE(CreateScriptSprite(nullptr, 0, 0, 0).IsValid());
}

TEST_F(ScriptSpriteTest, ASpriteDeletedThroughOneHandleIsOnlyForgottenByItsCopies) {
    Sprite first = CreateScriptSprite(&mFrame, 0, 0, 0);
    Sprite copy = first;
    ASSERT_TRUE(copy.IsValid());
    DeleteSprite(first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(copy.IsValid()) << "the copy sees the sprite die";
    copy.SetLayer(2);
    copy.SetFlags(1);
    DeleteSprite(copy);  // nothing left to destroy: no second destruction
    EXPECT_EQ(cScriptSprite::LiveCount(), mLive);
}

TEST_F(ScriptSpriteTest, EveryScriptSpriteGoesWhenAllModulesStopAndItsHandlesGoEmpty) {
    Sprite a = CreateScriptSprite(&mFrame, 0, 0, 0);
    Sprite b = CreateScriptSprite(&mFrame, 30, 0, 0);
    ASSERT_EQ(cScriptSprite::LiveCount(), mLive + 2);
    HUDText::ResetAll();
    EXPECT_EQ(cScriptSprite::LiveCount(), mLive);
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(b.IsValid());
    DeleteSprite(a);
    // A sprite left at the game's shutdown goes with the layer too.
    Sprite left = CreateScriptSprite(&mFrame, 0, 0, 0);
    HUDText::Shutdown();
    EXPECT_FALSE(left.IsValid());
}

TEST_F(ScriptSpriteTest, TheWeaponNameAndTheSpecialWeaponIcon) {
    EXPECT_EQ(GetWeaponNameTextId(-1), 0);
    EXPECT_EQ(GetWeaponNameTextId(kWeaponTypeCount), 0) << "outside the table";
    struct cIconScreen final : iHudScreen {
        void SetSpecialWeaponIcon(int32_t frame) override { icon = frame; }
        int32_t icon = 0;
    } hudScreen;
    const cSeamRegistration<iHudScreen> registration(hudScreen);
    for (const int32_t frame : {-1, 61}) {
        SetHudSpecialWeaponIcon(frame);
        EXPECT_EQ(hudScreen.icon, frame);
    }
}

}  // namespace

namespace {

// A script's own sprite set that is not there leaves none, and the script
// goes on: its sprite and its release change nothing.
TEST_F(ScriptSpriteTest, AMissingScriptSpriteSetLeavesNoneAndItsReleasesChangeNothing) {
    cScriptSpriteSet set;
    EXPECT_FALSE(set.LoadScriptSpriteSet("SS_NoSuchSet.bin"));
    EXPECT_FALSE(set.IsLoaded());
    set.DeleteScriptSprite();
    set.FreeScriptSpriteSet();
    EXPECT_FALSE(set.IsLoaded());
}

}  // namespace
