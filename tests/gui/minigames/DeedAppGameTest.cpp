// The safehouse deed in the game on the sample data, started by its script
// command: the nearest deed point picks the lines, strokes on the painted
// patch of the signature bitmap turn it black and pass 30 frames after the
// last, and the cancel corner quits before the first stroke.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/core/Zones.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/DeedApp.h"
#include "gui/pda/Pda.h"
#include "script/runtime/MapQueries.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cDeedApp;

constexpr uint32_t kSeed = 172;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kSx = cDeedApp::kSignX;
constexpr int32_t kSy = cDeedApp::kSignY;

std::u16string Formatted(uint16_t id, const uint16_t* argument) {
    const uint16_t* text = cTextTable::Format(GetMainTextTable(), id, {sTextArgument::Text(argument)});
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

std::u16string Digits(int32_t value) {
    const std::string ascii = std::to_string(value);
    return {ascii.begin(), ascii.end()};
}

const uint16_t* Units(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.c_str()); }

uint32_t BitmapPixel(int32_t x, int32_t y) { return Gfx2d::BgManager().GetBmpPixel(cDeedApp::kBitmapSlot, x, y); }

constexpr int32_t kVoiceCount = 15;

bool IsSoundPlaying(int32_t sound) {
    for (int32_t voice = 0; voice < kVoiceCount; ++voice) {
        if (AudioEngine().IsVoicePlaying(sound, voice)) return true;
    }
    return false;
}

class DeedAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }

    cPlayer& Player() { return *PlayerTable().Current(); }

    // The deed opened by its command, the slide in done.
    cDeedApp& Open() {
        EXPECT_TRUE(mGame.StartGame(
            [](const ScriptPlayer& p, const sCallbackHandle& h) { return p.StartDeedGame(h); }));
        EXPECT_TRUE(mGame.RunUntilApp(cDeedApp::kAppId, 90));
        auto* deed = dynamic_cast<cDeedApp*>(Pda().GetCurrentApp());
        EXPECT_NE(deed, nullptr);
        mGame.RunFrames(2);
        return *deed;
    }

    // Frames until the HUD is back and settled.
    void RunToHud() {
        for (int32_t frame = 0; frame < 120; ++frame) {
            if (mGame.Task() == nullptr && Pda().GetCurrentAppId() == Gui::cPda::kHudAppId && !Pda().IsAppSwitching()) {
                return;
            }
            mGame.RunFrames(1);
        }
        ADD_FAILURE() << "the deed did not close";
    }

    // A finger pressed at the first point, moved through the others a frame
    // apart, lifted at the last.
    void Drag(std::initializer_list<std::array<int32_t, 2>> points) {
        const auto* at = points.begin();
        mGame.TouchDown((*at)[0], (*at)[1]);
        mGame.RunFrames(1);
        for (++at; at != points.end(); ++at) {
            mGame.TouchMove((*at)[0], (*at)[1]);
            mGame.RunFrames(1);
        }
        const auto& last = *(points.end() - 1);
        mGame.TouchUp(last[0], last[1]);
        mGame.RunFrames(1);
    }

    cMiniGameHarness mGame;
};

TEST(DeedAppPointTest, TheNearestPointCountsAndATieKeepsTheLowerIndex) {
    const struct {
        sFixedVector at;
        int32_t nearest;
    } cases[] = {
        {cDeedApp::kPoints[7], 7},
        {{cDeedApp::kPoints[20].x + 4096, cDeedApp::kPoints[20].y, 0}, 20},
        // Points 0 and 1 both 1039803 away, whole units truncated.
        {{2486700, 538299, 0}, 0},
        // Height counts too: far above point 3 is still nearest to it.
        {{cDeedApp::kPoints[3].x, cDeedApp::kPoints[3].y, 4096 * 200}, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(cDeedApp::FindNearestPoint(c.at), c.nearest);
}

TEST_F(DeedAppGameTest, TheLinesTellTheNearestSafehouseAndThePriceThePlayerCannotPay) {
    // Safehouses of the list with and without a lock-up and the flag, and
    // the player's cash at the price or one short of it. The player stands
    // 150 units from the point (still nearest to it), clear of the door,
    // whose sale would start a cut-scene.
    const struct {
        int32_t index;
        int32_t away;
        bool shortOfCash;
        uint16_t garage;
        uint16_t flag;
    } cases[] = {
        {4, 150, false, cDeedApp::kNoText, cDeedApp::kNoText},
        {5, 150, true, cDeedApp::kYesText, cDeedApp::kNoText},
        {3, 150, false, cDeedApp::kYesText, cDeedApp::kYesText},
        {17, -150, true, cDeedApp::kNoText, cDeedApp::kYesText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        sSafehouseDeed house;
        ASSERT_TRUE(OwnedSafehouses().GetDeed(c.index, house));
        ASSERT_GT(house.price, 0);
        const sFixedVector point = cDeedApp::kPoints[static_cast<size_t>(c.index)];
        Player().SetPosition({point.x, point.y + 4096 * c.away, 0});
        Player().SubtractMoney(Player().Cash());
        Player().AddMoney(c.shortOfCash ? house.price - 1 : house.price);

        mGame.ClearCalls();
        cDeedApp& deed = Open();
        EXPECT_EQ(deed.SafehouseIndex(), c.index);
        const uint16_t* zone = cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(GetNavigationZone(
                                                                            Player().GetPosition())));
        const uint16_t empty[] = {0};
        EXPECT_EQ(deed.LineText(0), Formatted(cDeedApp::kZoneText, zone != nullptr ? zone : empty));
        const uint16_t priceText = c.shortOfCash ? cDeedApp::kPriceTooHighText : cDeedApp::kPriceText;
        EXPECT_EQ(deed.LineText(1), Formatted(priceText, Units(Digits(house.price))));
        EXPECT_NE(deed.LineText(1).find(Digits(house.price)), std::u16string::npos) << "the whole price shows";
        const auto answer = [](uint16_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); };
        EXPECT_EQ(deed.LineText(2), Formatted(cDeedApp::kGarageText, answer(c.garage)));
        EXPECT_EQ(deed.LineText(3), Formatted(cDeedApp::kFlagText, answer(c.flag)));

        deed.Finish(cDeedApp::kResultQuit);
        RunToHud();
    }
}

TEST_F(DeedAppGameTest, AZoneWhoseNameIsPastTheMainTableGivesAnEmptyName) {
    // A district whose text id lies past the main table's end, where a deed
    // point stands in it.
    cNavigationZones& zones = NavigationZones();
    int32_t index = -1;
    int32_t zone = kNoZone;
    sFixedVector at{};
    for (int32_t i = 0; i < cDeedApp::kPointCount && zone == kNoZone; ++i) {
        const sFixedVector point = cDeedApp::kPoints[static_cast<size_t>(i)];
        at = {point.x, point.y + 4096 * 150, 0};
        if (cDeedApp::FindNearestPoint(at) != i) continue;
        zone = zones.FindAtPoint(at);
        index = i;
    }
    ASSERT_NE(zone, kNoZone) << "no deed point stands in a district";
    Player().SetPosition(at);
    const std::string name(zones.Record(zone).Name());
    const uint16_t before = zones.GetTextAtPoint(at);
    const uint8_t value = zones.GetValueForPlayer(0);
    const bool flag = zones.GetFlagForPlayer(0);
    constexpr uint16_t kPastTheTable = 2000;
    ASSERT_EQ(cTextTable::GetEntry(GetMainTextTable(), kPastTheTable), nullptr);
    zones.SetByName(name, kPastTheTable, value, flag ? 1 : 0);
    ASSERT_EQ(GetNavigationZone(Player().GetPosition()), kPastTheTable);

    cDeedApp& deed = Open();
    EXPECT_EQ(deed.SafehouseIndex(), index);
    const uint16_t empty[] = {0};
    EXPECT_EQ(deed.LineText(0), Formatted(cDeedApp::kZoneText, empty));
    EXPECT_FALSE(deed.LineText(0).empty()) << "the line's own text stands";
    deed.Finish(cDeedApp::kResultQuit);
    RunToHud();
    zones.SetByName(name, before, value, flag ? 1 : 0);
}

TEST_F(DeedAppGameTest, ASignatureOnThePatchTurnsItBlackAndPassesThirtyFramesAfterTheLastStroke) {
    mGame.SetDrawing(eDrawing::kDrawn);
    const int32_t cash = Player().Cash();
    cDeedApp& deed = Open();
    ASSERT_NE(BitmapPixel(20, 40), kBlack) << "the patch starts unsigned";
    const std::array<uint8_t, 4> patch = mGame.PixelAt(kSx + 60, kSy + 40);
    EXPECT_GT(patch[0], 200) << "the cream patch on the screen";
    Drag({{kSx + 20, kSy + 40}, {kSx + 60, kSy + 40}, {kSx + 100, kSy + 40}});
    EXPECT_TRUE(deed.HasStarted());
    for (const int32_t x : {20, 40, 60, 80, 100}) EXPECT_EQ(BitmapPixel(x, 40), kBlack) << x;
    EXPECT_NE(BitmapPixel(60, 50), kBlack) << "a five-pixel brush";
    mGame.RunFrames(1);
    const std::array<uint8_t, 4> line = mGame.PixelAt(kSx + 60, kSy + 40);
    EXPECT_LT(line[0], 40) << "the stroke shows where it was drawn";
    EXPECT_GT(mGame.PixelAt(kSx + 60, kSy + 50)[0], 200) << "and the patch beside it";

    // A second stroke starts the countdown again.
    mGame.RunFrames(20);
    Drag({{kSx + 20, kSy + 100}, {kSx + 80, kSy + 100}});
    mGame.RunFrames(20);
    EXPECT_TRUE(mGame.Calls().empty()) << "not yet 30 frames after the last stroke";
    mGame.RunFrames(15);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
    mGame.RunFrames(60);
    EXPECT_EQ(mGame.Calls().size(), 1u) << "heard once";
    EXPECT_EQ(Player().Cash(), cash);
}

TEST_F(DeedAppGameTest, OnlyThePaintedPatchSignsAndADragOffItDrawsNoLineAcrossTheGap) {
    cDeedApp& deed = Open();
    // The signature's rectangle takes its far column and row in: column 242
    // is the first transparent one, row 256 and column 512 lie past the
    // bitmap and read as transparent.
    const struct {
        int32_t x;
        int32_t y;
        bool painted;
    } edges[] = {
        {0, 0, true},
        {cDeedApp::kSignWidth - 1, 0, true},
        {cDeedApp::kSignWidth, 0, false},
        {0, 119, true},
        {0, 120, false},
        {0, cDeedApp::kBitmapHeight, false},
        {cDeedApp::kBitmapWidth, 0, false},
        {-1, 0, false},
    };
    for (const auto& e : edges) {
        const uint8_t alpha = Gfx2d::BgManager().GetBmpAlpha(cDeedApp::kBitmapSlot, e.x, e.y);
        EXPECT_EQ(alpha != 0, e.painted) << e.x << "," << e.y;
    }
    // Right of the patch's columns, on its first column past them and on
    // its transparent rows.
    const std::array<std::array<int32_t, 2>, 3> offPatch{{{kSx + 300, kSy + 40}, {kSx + 242, kSy + 40},
                                                          {kSx + 50, kSy + 150}}};
    for (const auto& at : offPatch) {
        Drag({at, {at[0] + 20, at[1]}});
        EXPECT_FALSE(deed.HasStarted()) << at[0] << "," << at[1];
        mGame.RunFrames(20);
    }
    for (int32_t y = 0; y < cDeedApp::kBitmapHeight; y += 5) {
        for (int32_t x = 0; x < cDeedApp::kBitmapWidth; x += 5) ASSERT_NE(BitmapPixel(x, y), kBlack) << x << "," << y;
    }

    // Down on the patch, out over the transparent rows and back.
    Drag({{kSx + 30, kSy + 60}, {kSx + 30, kSy + 100}, {kSx + 30, kSy + 150}, {kSx + 150, kSy + 150},
          {kSx + 150, kSy + 100}, {kSx + 150, kSy + 60}});
    EXPECT_TRUE(deed.HasStarted());
    EXPECT_EQ(BitmapPixel(30, 80), kBlack);
    EXPECT_EQ(BitmapPixel(150, 80), kBlack);
    for (int32_t x = 40; x < 140; x += 10) {
        EXPECT_NE(BitmapPixel(x, 100), kBlack) << "gap crossed at " << x;
        EXPECT_NE(BitmapPixel(x, 150), kBlack) << "drawn off the patch at " << x;
    }
}

TEST_F(DeedAppGameTest, TheCancelCornerQuitsBeforeTheFirstStrokeOnly) {
    {
        SCOPED_TRACE("before any stroke");
        const int32_t cash = Player().Cash();
        cDeedApp& deed = Open();
        mGame.Tap(960, 690);
        mGame.RunFrames(1);
        EXPECT_TRUE(deed.IsCancelled());
        EXPECT_EQ(LastSoundEffect().soundId, cDeedApp::kCancelSound);
        EXPECT_EQ(LastSoundEffect().volume, 110);
        const Gui::cWnd* cancel = deed.GetChildById(deed.CancelWindowId());
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->IsVisible());
        // The sample loads behind the play; it sounds within the countdown.
        bool heard = false;
        for (int32_t frame = 0; frame < 28; ++frame) {
            mGame.RunFrames(1);
            heard = heard || IsSoundPlaying(cDeedApp::kCancelSound);
        }
        EXPECT_TRUE(heard);
        EXPECT_TRUE(mGame.Calls().empty());
        mGame.RunFrames(3);
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls()[0].quit);
        EXPECT_EQ(Player().Cash(), cash);
        RunToHud();
        mGame.ClearCalls();
    }
    {
        SCOPED_TRACE("after a stroke");
        cDeedApp& deed = Open();
        Drag({{kSx + 20, kSy + 40}, {kSx + 60, kSy + 40}});
        const uint32_t sounds = SoundEffectCount();
        mGame.Tap(960, 690);
        mGame.RunFrames(40);
        EXPECT_EQ(SoundEffectCount(), sounds) << "nothing asked to play";
        EXPECT_FALSE(deed.IsCancelled());
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls()[0].passed);
    }
}

}  // namespace
