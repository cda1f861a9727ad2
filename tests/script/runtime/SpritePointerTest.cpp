// The script's sprite pointer: it holds its sprite weakly, so once the
// sprite is deleted the pointer reads empty and its commands touch nothing;
// while the sprite lives they reach it.

#include "script/runtime/SpritePointer.h"

#include <gtest/gtest.h>

#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/ScriptSprite.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

// Each test runs between two readings of the sprite pool's free count, so a test that creates a
// sprite must also delete it or it fails in TearDown.
class SpritePointerTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        // Read after the base fixture is up, so sprites taken by the base are not counted against
        // the test.
        mFreeSprites = SpritePool().FreeCount();
    }
    void TearDown() override {
        // Checked before the base fixture goes down, while the pool is still as the test left it.
        EXPECT_EQ(SpritePool().FreeCount(), mFreeSprites) << "every sprite given back";
        HudTextTest::TearDown();
    }

    sSpriteFrame mFrame{0, 0, 0, 0, 4, 4, 8, 8};
    uint32_t mFreeSprites = 0;
};

TEST_F(SpritePointerTest, CommandsReachALiveSprite) {
    Sprite sprite = CreateScriptSprite(&mFrame, 10, 20, 0);
    ASSERT_TRUE(sprite.IsValid());
    SpritePointer pointer;
    EXPECT_FALSE(pointer.IsValid());
    pointer.Store(sprite);
    ASSERT_TRUE(pointer.IsValid());
    // The checks read the sprite's own fields, not the pointer under test, so a command that went
    // nowhere would show.
    const cSprite* shown = sprite.Get();

    pointer.SetVisible(false);
    EXPECT_EQ(shown->visible, 0);
    pointer.SetVisible(true);
    EXPECT_EQ(shown->visible, 1);
    pointer.SetPaletteByte(kSpriteStyleOutline);
    EXPECT_EQ(shown->style, kSpriteStyleOutline);
    pointer.SetSortValue(3);
    EXPECT_EQ(shown->layer, 3);
    // Layers run from 0 to kSpriteLayers - 1. The first value past them is ignored, not clamped,
    // so the 3 set before stays.
    pointer.SetSortValue(kSpriteLayers);
    EXPECT_EQ(shown->layer, 3) << "no such layer";

    pointer.Clear();
    EXPECT_FALSE(pointer.IsValid());
    EXPECT_TRUE(sprite.IsValid()) << "clearing the pointer leaves the sprite";
    DeleteSprite(sprite);
}

TEST_F(SpritePointerTest, ADeletedSpriteLeavesThePointerEmptyAndHarmless) {
    struct sCase {
        const char* name;
        // The second case ignores its argument: there the sprite goes without its handle being
        // touched.
        void (*remove)(Sprite& sprite);
    };
    const sCase cases[] = {
        {"deleted through the script's handle", [](Sprite& s) { DeleteSprite(s); }},
        {"deleted with every script sprite", [](Sprite&) { cScriptSprite::DeleteAll(); }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite = CreateScriptSprite(&mFrame, 10, 20, 0);
        ASSERT_TRUE(sprite.IsValid());
        SpritePointer pointer;
        pointer.Store(sprite);
        c.remove(sprite);
        EXPECT_FALSE(pointer.IsValid());
        EXPECT_EQ(pointer.Get().Get(), nullptr);
        // Nothing is written through a pointer to freed memory (the
        // sanitizers would see it).
        pointer.SetVisible(false);
        pointer.SetPaletteByte(3);
        pointer.SetSortValue(2);
    }
}

TEST(EmptyCtorStubTest, GivesItsFieldBack) {
    int32_t field = 41;
    // Compares addresses, not values: a copy that also held 41 would fail.
    EXPECT_EQ(&EmptyCtorStub(field), &field);
}

}  // namespace
