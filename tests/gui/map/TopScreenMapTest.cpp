// The map screen's icon register: the overview mapping, entries and their
// count, shared mode and the current icon.

#include "gui/map/TopScreenMap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/renderer/SpriteManager.h"
#include "gui/map/Radar.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using Gui::cTopScreenMap;

// Whole world units to 20.12 fixed point: Units(7) is 28672.
constexpr int32_t Units(int32_t u) { return u * 4096; }

class TopScreenMapTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreateSpritePool();
    }
    void TearDown() override {
        // A map local to a test body is destroyed before TearDown runs, so by now each sprite it
        // owned must be back. The count has to be read before the base class takes the pools down.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every sprite destroyed once";
        cSystemPoolsTest::TearDown();
    }

    // A zeroed frame is enough, as the tests look at the sprites' fields and draw nothing. The
    // fixture holds it, so it outlives the maps.
    sSpriteFrame mFrame{};
};

TEST(TopScreenMapOverview, TheCityCornersMapToTheOverviewEdges) {
    // An edge of -1 means that axis is not checked. In x, 7080 units span 256 pixels, so world 0
    // falls halfway, at 6 + 128 = 134. The y axis is turned round: the greater world y, 2520,
    // gives the smaller pixel, 14.
    const struct {
        int32_t world;
        int32_t x;
        int32_t y;
    } cases[] = {{-3540, 6, -1}, {3540, 262, -1}, {2520, -1, 14}, {-2520, -1, 191}};
    for (const auto& c : cases) {
        if (c.x >= 0) {
            EXPECT_EQ(cTopScreenMap::OverviewX(Units(c.world)), c.x) << c.world;
        }
        if (c.y >= 0) {
            EXPECT_EQ(cTopScreenMap::OverviewY(Units(c.world)), c.y) << c.world;
        }
    }
    EXPECT_EQ(cTopScreenMap::OverviewX(0), 134);
}

TEST_F(TopScreenMapTest, AnExplicitSlotStillCountsAndRemoveLastOnlyLowersTheCount) {
    cTopScreenMap map;
    map.SetLayer(3);
    ASSERT_TRUE(map.AddIcon(&mFrame, {Units(-3540), Units(2520), 0}, 5, cTopScreenMap::kAppend, false));
    // Slot 4 is named while one icon is registered: the count goes from 1 to 2, yet slot 1 stays
    // empty. An index below the count can therefore have no sprite.
    ASSERT_TRUE(map.AddIcon(&mFrame, {0, 0, Units(7)}, 6, 4, false));
    EXPECT_EQ(map.GetCount(), 2);
    const cTopScreenMap::sEntry first = map.GetEntry(0);
    ASSERT_NE(first.sprite, nullptr);
    EXPECT_EQ(first.sprite->x, 6);
    EXPECT_EQ(first.sprite->y, 14);
    EXPECT_EQ(first.sprite->visible, 0);
    EXPECT_EQ(first.sprite->drawWhenPaused, 1);
    EXPECT_EQ(first.sprite->layer, 3);
    EXPECT_EQ(first.sprite->style, 5);
    EXPECT_EQ(map.GetEntry(1).sprite, nullptr) << "the icon went to slot 4";
    EXPECT_EQ(map.GetEntry(2).sprite, nullptr) << "at the count: none";

    const uint32_t freeBefore = SpritePool().FreeCount();
    map.RemoveLast();
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore) << "the sprite stays";
    // The count is 1 here, but the sprite in slot 4 must go too, so clearing cannot stop at the
    // count.
    map.ClearEntries();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "cleared: destroyed";
}

TEST_F(TopScreenMapTest, SharedModeGivesTheSharedSpriteForEveryIndex) {
    cTopScreenMap map;
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(map.AddIcon(&mFrame, {Units(i), Units(-i), 0}, 2, -1, true));
    EXPECT_TRUE(map.IsSharedMode());
    EXPECT_EQ(map.GetCount(), 3);
    ASSERT_NE(map.SharedIcon(), nullptr);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(map.GetEntry(i).sprite, map.SharedIcon());
        // The icons share one sprite, but each entry keeps the position it was added with.
        EXPECT_EQ(map.GetEntry(i).position.x, Units(i));
    }
    map.SelectEntry(2);
    EXPECT_EQ(map.CurrentIcon(), map.SharedIcon());
    map.SelectEntry(0);
    EXPECT_EQ(map.CurrentIcon(), map.SharedIcon());
    // Clearing the list takes the current icon with it rather than leaving
    // it pointing at a destroyed sprite.
    map.ClearEntries();
    EXPECT_FALSE(map.IsSharedMode());
    EXPECT_EQ(map.CurrentIcon(), nullptr);
}

TEST_F(TopScreenMapTest, TheRegisterRefusesIconsBeyondItsCapacity) {
    cTopScreenMap map;
    for (int32_t i = 0; i < cTopScreenMap::kMaxEntries; ++i) {
        ASSERT_TRUE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, false)) << i;
    }
    EXPECT_FALSE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, false));
    // Naming a slot does not help once the register is full.
    EXPECT_FALSE(map.AddIcon(&mFrame, {0, 0, 0}, 0, 20, false));
    EXPECT_EQ(map.GetCount(), cTopScreenMap::kMaxEntries);
    // Emptied first, so that the next refusal is due to the slot number and not to a full
    // register.
    map.Clear();
    EXPECT_FALSE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -2, false)) << "no such slot";
    // Shared icons have a limit of their own, reached here from an empty register.
    for (int32_t i = 0; i < cTopScreenMap::kMaxShared; ++i) ASSERT_TRUE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, true));
    EXPECT_FALSE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, true));
    EXPECT_EQ(map.GetCount(), cTopScreenMap::kMaxShared);
}

TEST_F(TopScreenMapTest, ASpriteThatIsBothCurrentIconAndEntryIsDestroyedOnce) {
    {
        cTopScreenMap map;
        ASSERT_TRUE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, false));
        // Selecting makes the entry's own sprite the current icon, without a copy and without
        // showing it. One sprite is then reachable in two ways when the map is destroyed at the
        // end of this block.
        map.SelectEntry(0);
        EXPECT_EQ(map.CurrentIcon(), map.GetEntry(0).sprite);
        EXPECT_EQ(map.CurrentIcon()->visible, 0);
    }
    // The fixture's tear-down counts the pool: nothing leaked, nothing twice.
    cTopScreenMap map;
    ASSERT_TRUE(map.AddIcon(&mFrame, {0, 0, 0}, 0, -1, false));
    map.SelectEntry(0);
    // Dropping must also clear the entry, or the map's destructor would meet the destroyed sprite
    // again.
    map.DropCurrentIcon();
    EXPECT_EQ(map.CurrentIcon(), nullptr);
    EXPECT_EQ(map.GetEntry(0).sprite, nullptr) << "the entry no longer points at it";
}

TEST_F(TopScreenMapTest, TheDestinationGetsAnIconOnlyWhenTheRouteShowsOneOfItsOwn) {
    Gui::cGpsRoute& route = Radar().Route();
    // The position is the overview's corner at x 262, y 191. The 9 becomes the icon's style and
    // the 36 picks its frame from the radar.
    route.SetDestination({{Units(3540), Units(-2520), 0}, 9, 36, -1});
    route.SetShown(1);
    cTopScreenMap map;
    map.AddDestinationIcon();
    ASSERT_NE(map.CurrentIcon(), nullptr);
    EXPECT_EQ(map.CurrentIcon()->x, 262);
    EXPECT_EQ(map.CurrentIcon()->y, 191);
    EXPECT_EQ(map.CurrentIcon()->style, 9);
    EXPECT_EQ(map.CurrentIcon()->frame, Radar().GetIconFrame(36));
    cSprite* const first = map.CurrentIcon();
    map.AddDestinationIcon();
    EXPECT_EQ(map.CurrentIcon(), first) << "one current icon at a time";
    // An existing current icon is kept by AddDestinationIcon, so it has to go before the refusals
    // below can show as null.
    map.DropCurrentIcon();

    // A marked destination, a hidden route or a destination of no icon and
    // no colour get none.
    route.SetDestinationMarked(true);
    map.AddDestinationIcon();
    EXPECT_EQ(map.CurrentIcon(), nullptr);
    // Each refusal is tested with the other conditions met, so the mark is taken off again before
    // the next one.
    route.SetDestinationMarked(false);
    route.SetDestination({{0, 0, 0}, 0, 0, -1});
    map.AddDestinationIcon();
    EXPECT_EQ(map.CurrentIcon(), nullptr);
    route.SetDestination({{0, 0, 0}, 9, 36, -1});
    route.SetShown(0);
    map.AddDestinationIcon();
    EXPECT_EQ(map.CurrentIcon(), nullptr);
    // The route belongs to the shared radar and would carry this destination into later tests.
    route.SetDestination({});
}

}  // namespace
