// The drug van in the game on the sample data, through the mini-games'
// harness: the four cuts by finger and by stick, the panel's fall, the
// goods taken into the trade lists and the result overlay's hand-back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/TradeMgr.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cDrugVanSlashApp;

constexpr uint32_t kSeed = 173;
constexpr int32_t kAppId = cDrugVanSlashApp::kAppId;
constexpr uint16_t kDowners = 1096;
constexpr uint16_t kAmount = 12;

// A point on the goods picture of the kind (variant 0).
Gui::sPointF kGoodsPicturePoint(int32_t kind) {
    const cDrugVanSlashApp::sGoodsPicture& picture = cDrugVanSlashApp::kGoodsPictures[static_cast<size_t>(kind)][0];
    return {static_cast<float>(picture.x + 20), static_cast<float>(picture.y + 20)};
}

class DrugVanSlashGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        // No controller from an earlier game stands in for the finger.
        mGame.Controllers();
        GetGameControllerState().inUse = 0;
    }

    // The game opened for the goods with list A's free room; the slide in
    // is over when it returns.
    cDrugVanSlashApp* Open(int32_t goods, int32_t freeRoom) {
        sTradeList& carried = TradeMgr().GetTradeListA();
        if (freeRoom >= 0) {
            carried.capacity = static_cast<uint16_t>(carried.usedSpace + freeRoom);
        } else {
            carried.capacity = 10;
            carried.usedSpace = static_cast<uint16_t>(10 - freeRoom);
        }
        mUsedA = carried.usedSpace;
        if (!mGame.GiveTask(kAppId, cGenericPlayerMiniGameTask::kAnyState, true, {goods, kAmount, 0, 0})) {
            return nullptr;
        }
        if (!mGame.RunUntilApp(kAppId, 60)) return nullptr;
        mGame.RunFrames(20);
        mApp = dynamic_cast<cDrugVanSlashApp*>(Pda().GetCurrentApp());
        return mApp;
    }

    // One frame; while the panel falls its place each frame is noted, and
    // (-1, -1) once it is hidden.
    void Frame() {
        mGame.RunFrames(1);
        if (mApp == nullptr || mApp->State() < cDrugVanSlashApp::kPanelFalling || mPanelHidden) return;
        Gui::cWnd* panel = mApp->Window(0);
        const cSprite* sprite = Gui::WindowSprite(panel);
        if (sprite == nullptr || sprite->visible == 0) {
            mPanelHidden = true;
            mPanelTrack.push_back({-1, -1});
            return;
        }
        mPanelTrack.push_back({panel->X(), panel->Y()});
    }

    // A finger down at from, moved in steps of 8 pixels towards to (one
    // frame each), then lifted unless kept.
    void Drag(Gui::sPointF from, Gui::sPointF to, bool lift = true) {
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        const int32_t steps = static_cast<int32_t>(std::ceil(length / 8.0f));
        mGame.TouchDown(static_cast<int32_t>(from.x), static_cast<int32_t>(from.y));
        Frame();
        for (int32_t i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            mGame.TouchMove(static_cast<int32_t>(std::lround(from.x + f * (to.x - from.x))),
                            static_cast<int32_t>(std::lround(from.y + f * (to.y - from.y))));
            Frame();
        }
        // The region reads the move on the frame after it is posted.
        Frame();
        if (lift) {
            mGame.TouchUp(static_cast<int32_t>(to.x), static_cast<int32_t>(to.y));
            Frame();
        }
    }
    // A cut dragged from 10 pixels behind its start to 10 beyond its end.
    void Cut(int32_t index) {
        const cDrugVanSlashApp::sCutRow& row = cDrugVanSlashApp::kCuts[static_cast<size_t>(index)];
        const float dx = row.to.x - row.from.x;
        const float dy = row.to.y - row.from.y;
        const float length = std::hypot(dx, dy);
        Drag({row.from.x - 10.0f * dx / length, row.from.y - 10.0f * dy / length},
             {row.to.x + 10.0f * dx / length, row.to.y + 10.0f * dy / length});
    }

    struct sAt {
        int32_t x;
        int32_t y;
        friend bool operator==(const sAt&, const sAt&) = default;
    };

    cMiniGameHarness mGame;
    cDrugVanSlashApp* mApp = nullptr;
    uint16_t mUsedA = 0;
    std::vector<sAt> mPanelTrack;
    bool mPanelHidden = false;
};

TEST_F(DrugVanSlashGameTest, FourCutsDropThePanelAndATapStoresTheGoodsAcrossBothLists) {
    mGame.SetDrawing(eDrawing::kDrawn);
    const uint16_t carriedBefore = TradeMgr().GetCarried(kDowners);
    const auto storedSlot = static_cast<uint32_t>(TradeMgr().FindGoodsSlot(kDowners));
    const uint16_t storedBefore = TradeMgr().GetTradeListB().entries[storedSlot].units;
    cDrugVanSlashApp* app = Open(kDowners, 5);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GoodsKind(), 0);
    // A tap away from the bands first takes the opening help away.
    mGame.Tap(100, 700);
    mGame.RunFrames(3);

    // Cut 0 half way, upwards: its picture grows from the bottom.
    const cDrugVanSlashApp::sCutRow& first = cDrugVanSlashApp::kCuts[0];
    const float middle = (first.from.y + first.to.y) / 2.0f;
    Drag(first.from, {first.from.x, middle}, false);
    const float half = app->Slash(0).Amount().GetValue();
    EXPECT_NEAR(half, app->Slash(0).Length() / 2.0f, 8.0f);
    const std::array<uint8_t, 4> lower = mGame.PixelAt(700, 330);
    const std::array<uint8_t, 4> upper = mGame.PixelAt(700, 130);
    EXPECT_NE(lower, upper) << "the lower half of cut 0's picture shows, the upper not yet";

    // Back down the band, then off it: nothing added, and the arrow fades
    // back to fully opaque.
    mGame.TouchMove(701, static_cast<int32_t>(middle) + 40);
    Frame();
    Frame();
    EXPECT_EQ(app->Slash(0).Amount().GetValue(), half);
    mGame.TouchMove(760, static_cast<int32_t>(middle) + 40);
    for (int32_t i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(app->Slash(0).Amount().GetValue(), half);
    EXPECT_FLOAT_EQ(app->Slash(0).Amount().level, 1.0f);
    const cSprite* arrow = Gui::WindowSprite(app->Slash(0).Arrow());
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->alpha, 1.0f);
    mGame.TouchUp(760, static_cast<int32_t>(middle) + 40);
    mGame.RunFrames(1);

    // A cut out of order adds nothing.
    Cut(2);
    EXPECT_EQ(app->CurrentSlash(), 0);
    EXPECT_EQ(app->Slash(2).Amount().GetValue(), 0.0f);

    for (int32_t i = 0; i < cDrugVanSlashApp::kCutCount; ++i) {
        Cut(i);
        EXPECT_EQ(app->Slash(i).Amount().GetValue(), app->Slash(i).Length()) << "cut " << i;
        if (app->CurrentSlash() == i + 1) continue;
        ADD_FAILURE() << "cut " << i << " did not complete";
        return;
    }
    EXPECT_EQ(app->State(), cDrugVanSlashApp::kPanelFalling);
    EXPECT_EQ(app->CutSound(), cDrugVanSlashApp::kNoSound) << "the cut sound stops with the last cut";

    // The panel: 3.3 to the right a frame for 10 frames, then it drops
    // with y = 83 + 0.5 t^2 and is hidden after t = 29.
    while (!mPanelHidden && mPanelTrack.size() < 60) Frame();
    std::vector<sAt> expected;
    for (int32_t t = 1; t <= 9; ++t) expected.push_back({static_cast<int32_t>(694.0f + 3.3f * t), 83});
    for (int32_t t = 0; t <= 29; ++t) expected.push_back({727, static_cast<int32_t>(83.0f + 0.5f * t * t)});
    expected.push_back({-1, -1});
    ASSERT_GE(mPanelTrack.size(), expected.size());
    const std::vector<sAt> tail(mPanelTrack.end() - static_cast<std::ptrdiff_t>(expected.size()), mPanelTrack.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(app->State(), cDrugVanSlashApp::kWaitingForTap);

    const cDrugVanSlashApp::sGoodsPicture& picture = cDrugVanSlashApp::kGoodsPictures[0][0];
    mGame.Tap(picture.x + 20, picture.y + 20);
    mGame.RunFrames(2);
    EXPECT_EQ(app->State(), cDrugVanSlashApp::kResultText);
    EXPECT_EQ(TradeMgr().GetCarried(kDowners), carriedBefore + 5);
    EXPECT_EQ(TradeMgr().GetTradeListB().entries[storedSlot].units, storedBefore + 7);

    for (int32_t i = 0; i < 200 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
    mGame.RunFrames(10);
    ASSERT_EQ(mGame.Calls().size(), 1u) << "a one-shot task hears the end once";
    EXPECT_TRUE(mGame.Calls().front().passed);
}

// Every cut by the stick alone: beyond 0.88 in the cut's direction (the
// vertical stick for a vertical cut, else the horizontal one while the
// vertical stays within 0.3) adds 5.0 a frame.
TEST_F(DrugVanSlashGameTest, TheStickCutsAtFiveAFrameInTheCutsDirectionOnly) {
    cDrugVanSlashApp* app = Open(kDowners, 50);
    ASSERT_NE(app, nullptr);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    // Which way the game reads the axes.
    pad.axes[kControllerLeftY] = -1.0f;
    pad.axes[kControllerLeftX] = -1.0f;
    mGame.RunFrames(1);
    const float ySign = GetGameControllerState().leftStickY < 0 ? 1.0f : -1.0f;
    const float xSign = GetGameControllerState().leftStickX < 0 ? 1.0f : -1.0f;
    pad.axes = {};
    mGame.RunFrames(2);
    const float before = app->Slash(0).Amount().GetValue();

    struct sPush {
        float x;
        float y;
        bool cuts;
    };
    // Cut 0 runs up: only the stick pushed up past 0.88 cuts it.
    const sPush pushes[] = {
        {0.0f, -0.95f, true},
        {0.0f, -0.85f, false},
        {0.0f, 0.95f, false},
        {0.95f, 0.0f, false},
        {-0.95f, 0.0f, false},
    };
    float expected = before;
    for (const sPush& push : pushes) {
        pad.axes[kControllerLeftX] = push.x * xSign;
        pad.axes[kControllerLeftY] = push.y * ySign;
        mGame.RunFrames(3);
        const float after = app->Slash(0).Amount().GetValue();
        // The first of the frames may still see the previous stick.
        if (push.cuts) {
            EXPECT_GE(after - expected, 10.0f) << push.x << ", " << push.y;
            EXPECT_EQ(std::fmod(after - before, 5.0f), 0.0f);
        } else {
            EXPECT_LE(after - expected, 5.0f) << push.x << ", " << push.y;
        }
        pad.axes = {};
        mGame.RunFrames(2);
        expected = app->Slash(0).Amount().GetValue();
    }

    // The rest of the outline by the stick: cut 0 up, 1 right, 2 down, 3 left.
    const sPush drive[] = {{0.0f, -0.95f, true}, {0.95f, 0.1f, true}, {0.0f, 0.95f, true}, {-0.95f, -0.1f, true}};
    for (int32_t i = 0; i < cDrugVanSlashApp::kCutCount; ++i) {
        pad.axes[kControllerLeftX] = drive[i].x * xSign;
        pad.axes[kControllerLeftY] = drive[i].y * ySign;
        for (int32_t f = 0; f < 80 && app->CurrentSlash() == i; ++f) mGame.RunFrames(1);
        EXPECT_EQ(app->CurrentSlash(), i + 1) << "cut " << i;
    }
    pad.axes = {};
    EXPECT_EQ(app->State(), cDrugVanSlashApp::kPanelFalling);
}

// The goods id decides the picture, the texts and what is stored.
TEST_F(DrugVanSlashGameTest, TheGoodsIdDecidesWhatIsShownAndStored) {
    struct sCase {
        const char* name;
        int32_t goods;
        int32_t freeRoom;
        int32_t kind;
        uint16_t toA;
        uint16_t toB;
    };
    const sCase cases[] = {
        {"the special find", cDrugVanSlashApp::kSpecialGoods, 5, 3, 0, 0},
        {"an unknown id", 1097, 5, cDrugVanSlashApp::kKindNone, 0, 0},
        {"list A over-full", kDowners, -4, 0, 0, kAmount},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t slot = static_cast<uint32_t>(std::max(TradeMgr().FindGoodsSlot(kDowners), 0));
        const uint16_t carried = TradeMgr().GetCarried(kDowners);
        const uint16_t stored = TradeMgr().GetTradeListB().entries[slot].units;
        cDrugVanSlashApp* app = Open(c.goods, c.freeRoom);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->GoodsKind(), c.kind);
        for (int32_t i = 0; i < cDrugVanSlashApp::kCutCount; ++i) Cut(i);
        for (int32_t i = 0; i < 60 && app->State() == cDrugVanSlashApp::kPanelFalling; ++i) Frame();
        if (c.kind != cDrugVanSlashApp::kKindNone) {
            ASSERT_EQ(app->State(), cDrugVanSlashApp::kWaitingForTap);
            mGame.Tap(kGoodsPicturePoint(c.kind).x, kGoodsPicturePoint(c.kind).y);
            mGame.RunFrames(2);
        }
        EXPECT_EQ(app->State(), cDrugVanSlashApp::kResultText) << "the result text follows";
        EXPECT_EQ(TradeMgr().GetCarried(kDowners), carried + c.toA);
        EXPECT_EQ(TradeMgr().GetTradeListB().entries[slot].units, stored + c.toB);
        for (int32_t i = 0; i < 400 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls().front().passed);
        for (int32_t i = 0; i < 120 && mGame.Task() != nullptr; ++i) mGame.RunFrames(1);
        ASSERT_EQ(mGame.Task(), nullptr) << "the task ends with the game";
        mGame.RunFrames(20);
        mGame.ClearCalls();
        mApp = nullptr;
        mPanelTrack.clear();
        mPanelHidden = false;
    }
}

// The arrows' layer shows only inside the mask quad (361, 768), (639, 372),
// (768, 768), (768, 343) of the y-up space, whose right edge is x = 768:
// cut 1's arrow runs from x 701 to 984 and shows only left of it.
TEST_F(DrugVanSlashGameTest, TheArrowsShowOnlyInsideTheMaskQuad) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cDrugVanSlashApp* app = Open(kDowners, 50);
    ASSERT_NE(app, nullptr);
    mGame.Tap(100, 700);
    mGame.RunFrames(3);
    Cut(0);
    ASSERT_EQ(app->CurrentSlash(), 1);
    const Gui::cWnd* arrow = app->Slash(1).Arrow();
    ASSERT_NE(arrow, nullptr);
    int32_t shownInside = 0;
    int32_t hiddenOutside = 0;
    for (int32_t i = 0; i < 60; ++i) {
        mGame.RunFrames(1);
        const int32_t x = arrow->X();
        const int32_t y = arrow->Y();
        // The arrow's frame is 24 pixels square; the panel behind it shows
        // alone at (740, 300).
        const std::array<uint8_t, 4> at = mGame.PixelAt(x + 12, y + 12);
        const std::array<uint8_t, 4> below = mGame.PixelAt(740, 300);
        if (x + 24 < 765) {
            EXPECT_NE(at, below) << "at x " << x;
            ++shownInside;
        } else if (x > 771 && x + 24 < 960) {  // still over the panel
            EXPECT_EQ(at, below) << "at x " << x;
            ++hiddenOutside;
        }
    }
    EXPECT_GT(shownInside, 0);
    EXPECT_GT(hiddenOutside, 0);
}

// The special find opens with its own help and holds its result longer.
TEST_F(DrugVanSlashGameTest, TheSpecialFindOpensWithItsOwnHelpAndHoldsItsResult) {
    cDrugVanSlashApp* app = Open(cDrugVanSlashApp::kSpecialGoods, 50);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GetCurrentHelpText(), cDrugVanSlashApp::kTextOpeningSpecial);
    mGame.Tap(100, 700);
    mGame.RunFrames(3);
    for (int32_t i = 0; i < cDrugVanSlashApp::kCutCount; ++i) Cut(i);
    for (int32_t i = 0; i < 60 && app->State() == cDrugVanSlashApp::kPanelFalling; ++i) Frame();
    ASSERT_EQ(app->State(), cDrugVanSlashApp::kWaitingForTap);
    mGame.Tap(static_cast<int32_t>(kGoodsPicturePoint(3).x), static_cast<int32_t>(kGoodsPicturePoint(3).y));
    int32_t frames = 0;
    while (frames < 400 && mGame.Calls().empty()) {
        mGame.RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_GT(frames, 180) << "the result is held 180 frames";
}

// How the goods split between the lists by list A's free room, which an
// over-full list makes negative.
TEST(DrugVanSlashSplit, FreeRoomInListAIsSignedAndAtLeastNothing) {
    struct sCase {
        int32_t free;
        uint16_t amount;
        uint16_t toA;
        uint16_t toB;
    };
    const sCase cases[] = {
        {5, 12, 5, 7},    // part room: the rest to list B
        {20, 12, 12, 0},  // room for all
        {12, 12, 12, 0},  // exactly enough
        {0, 12, 0, 12},   // no room
        {-3, 12, 0, 12},  // over-full: all to list B, none past capacity
        {5, 0, 0, 0},     // nothing found
    };
    for (const sCase& c : cases) {
        const cDrugVanSlashApp::sSplit split = cDrugVanSlashApp::SplitGoods(c.free, c.amount);
        EXPECT_EQ(split.toA, c.toA) << c.free << " free, " << c.amount;
        EXPECT_EQ(split.toB, c.toB) << c.free << " free, " << c.amount;
    }
}

}  // namespace
