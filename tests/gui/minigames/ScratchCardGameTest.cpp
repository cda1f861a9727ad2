// The scratch-card kiosk: its symbol draw on scripted random draws, and
// the kiosk in the game on the sample data through the mini-games'
// harness: the script's starter, touches, keys and a controller as the
// shell posts them, and the pixels the screens leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioBase.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/minigames/ScratchCardApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Button.h"
#include "platform/host/ControllerSource.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cScratchCardApp;
using tColour = std::array<uint8_t, 4>;

// Checks the scratch-card kiosk at two levels: the symbol draw alone, fed scripted random numbers,
// and the whole kiosk played by touch, key and controller in the running game. The fixture's Open
// starts the kiosk on four slot types. Buy, the scratching helpers, BackToShop and Close then
// carry a card from the shop through the fades and back. These helpers step time through Frames,
// which also collects the sounds that Heard reads and then clears. Results are read from the app's
// state, the player's cash and streak, the saved statistics, the scratch bitmap's alpha and drawn
// pixels.
constexpr uint32_t kSeed = 60;
constexpr int32_t kAppId = cScratchCardApp::kAppId;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
// The statistics section's scratch-card words: the winnings (uint32 at
// 100) and the spend (24 bits at 221).
constexpr uint32_t kWinningsOffset = 100;
constexpr uint32_t kSpendOffset = 221;

// The sample sprite pictures: one colour per frame (the shop's frame i
// red 200 - 6 i, green 20 + 7 i, blue 60 + 5 i; the card's red 30 + 15 i,
// green 220 - 12 i, blue 120 + 9 i).
tColour ShopColour(int32_t frame) {
    // Frame 17 gives 98, 139, 145 and frame 18 gives 92, 146, 150. The green step of 7 is more
    // than twice Near's tolerance of 3, so one pixel cannot match two neighbouring frames. Past
    // frame 33 the red would go below zero and wrap in the cast.
    return {static_cast<uint8_t>(200 - 6 * frame), static_cast<uint8_t>(20 + 7 * frame),
            static_cast<uint8_t>(60 + 5 * frame), 255};
}
// Stays within a byte for frames 0 to 15: red and blue both reach exactly 255 at 15. Symbol 4
// gives 90, 172, 156.
tColour CardColour(int32_t frame) {
    return {static_cast<uint8_t>(30 + 15 * frame), static_cast<uint8_t>(220 - 12 * frame),
            static_cast<uint8_t>(120 + 9 * frame), 255};
}
// The lottery card's scratch layer.
constexpr tColour kLottoMask{176, 184, 208, 255};

// Compares red, green and blue with a tolerance of 3 each and ignores the alpha, so the fourth
// element of the expected colours plays no part.
bool Near(const tColour& a, const tColour& b) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(int32_t{a[i]} - int32_t{b[i]}) > 3) return false;
    }
    return true;
}

// --- the symbol draw ---

// Answers the scripted draws in order, checking each range asked for;
// past the script the places cycle through the kinds.
class cScriptedDraws final : public cScratchCardApp::iCardDraws {
public:
    // The two scripts are separate queues, so a case need not say how the 16-bit and 64-bit draws
    // interleave, just the order within each.
    cScriptedDraws(std::vector<uint32_t> draws16, std::vector<uint32_t> draws64)
        : mDraws16(std::move(draws16)), mDraws64(std::move(draws64)) {}
    uint32_t Draw16(uint32_t n) override {
        // The range is logged before the answer is chosen, so asked16 also holds the draws made
        // after the script has run out.
        asked16.push_back(n);
        // Past the script a range of 3 is answered 0, 1, 2, 0, 1, 2, which deals six places
        // evenly. The cycle counter starts with the first unscripted draw, and n must not be zero.
        const uint32_t v = mNext16 < mDraws16.size() ? mDraws16[mNext16++] : mCycle++ % n;
        // A scripted value outside the range asked for means the script and the order of draws no
        // longer match, so it fails here rather than as a puzzling card later.
        EXPECT_LT(v, n);
        return v;
    }
    uint32_t Draw64(uint32_t n) override {
        asked64.push_back(n);
        // Past the script this one answers a plain 0, unlike Draw16.
        const uint32_t v = mNext64 < mDraws64.size() ? mDraws64[mNext64++] : 0;
        EXPECT_LT(v, n);
        return v;
    }
    std::vector<uint32_t> asked16;
    std::vector<uint32_t> asked64;

private:
    std::vector<uint32_t> mDraws16;
    std::vector<uint32_t> mDraws64;
    size_t mNext16 = 0;
    size_t mNext64 = 0;
    uint32_t mCycle = 0;
};

// Each case replays one scripted card and compares the winning kind, the symbol and the ranges
// asked for. The ranges identify the tests that ran and their order, which the result alone would
// not show.
TEST(ScratchCardDrawTest, TheTestsForceWinsAfterAStreakAndKeepTheRichCardsTopPrizeForBigSpenders) {
    struct sCase {
        const char* name;
        int32_t type;
        uint8_t streak;
        uint32_t spent;
        // Whether the top prize has been given before; with it set, the rich card's last test
        // loses even on a draw of 0.
        bool topTaken;
        std::vector<uint32_t> draws16;
        std::vector<uint32_t> draws64;
        int32_t wantKind;
        uint16_t wantSymbol;
        std::vector<uint32_t> wantAsked16;  // up to the places
    };
    // A test answered 0 wins. In the first case the coin (range 2) gives 0 and picks the middle
    // test; the tests of 5 and 10 draw 3 and 5, both misses, but the second is forced and gives
    // kind 1, symbol 4. With the coin at 1 the first test is forced instead, giving kind 2, symbol
    // 9. The tests thus run from kind 2 down to kind 0, and the draw of 100 after a win decides
    // how the other kinds fill up.
    const std::vector<sCase> cases = {
        // Streak 6 beats 2 + 3: the coin picks the middle test, which wins
        // although its own draw did not.
        {"forced middle", 1, 6, 0, false, {0, 3, 5, 10}, {2}, 1, 4, {2, 5, 10, 100}},
        {"forced first", 1, 6, 0, false, {1, 3, 80}, {2}, 2, 9, {2, 5, 100}},
        // Streak 5 does not beat 2 + 3.
        {"no force at the edge", 1, 5, 0, false, {1, 1, 1}, {2}, -1, 7, {5, 10, 30}},
        {"type 0's last test is one in twenty", 0, 0, 0, false, {1, 1, 0, 60}, {0}, 0, 4, {5, 10, 20, 100}},
        {"type 2 loses", 2, 0, 0, false, {4, 9, 19}, {0}, -1, 7, {5, 10, 20}},
        {"the rich card before 1000 dollars: kind 1", 4, 0, 999, false, {1, 1, 0, 0}, {0}, 1, 4, {5, 10, 30, 100}},
        {"the rich card after 1000 dollars: the safehouse", 4, 0, 1000, false, {1, 1, 0, 0}, {0}, 0, 13,
         {5, 10, 30, 100}},
        {"the safehouse given once", 4, 0, 5000, true, {1, 1, 0}, {0}, -1, 7, {5, 10, 30}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScriptedDraws draws(c.draws16, c.draws64);
        // The 7 is the previous winning symbol, which is why the losing cases want symbol 7
        // although no test produced it.
        const cScratchCardApp::sCardDraw draw = cScratchCardApp::DrawCard(c.type, c.streak, c.spent, c.topTaken, 7, draws);
        EXPECT_EQ(draw.winningKind, c.wantKind);
        EXPECT_EQ(draw.winningSymbol, c.wantSymbol) << "a losing card keeps the previous symbol";
        // Must stop the test here: the next check builds a range of that length from asked16 and
        // would run past its end if fewer draws were made.
        ASSERT_GE(draws.asked16.size(), c.wantAsked16.size());
        EXPECT_EQ(std::vector<uint32_t>(draws.asked16.begin(), draws.asked16.begin() + c.wantAsked16.size()),
                  c.wantAsked16);
        const auto& symbols = cScratchCardApp::CardType(c.type).symbols;
        // Counts by kind, that is by the symbol's position in the card type's own list, so the
        // winning kind can index it directly. The assertion in the loop keeps a foreign symbol
        // from indexing past the third counter.
        std::array<int32_t, 3> counts{};
        for (uint16_t symbol : draw.symbols) {
            const auto at = std::find(symbols.begin(), symbols.end(), symbol);
            ASSERT_NE(at, symbols.end());
            ++counts[static_cast<size_t>(at - symbols.begin())];
        }
        if (c.wantKind < 0) {
            // Two of each kind fill the six places without any three alike, so a losing card
            // cannot be mistaken for a win. The even split comes from the cycling draws.
            EXPECT_EQ(counts, (std::array<int32_t, 3>{2, 2, 2}));
        } else {
            EXPECT_EQ(counts[static_cast<size_t>(c.wantKind)], 3);
            for (int32_t place : draw.winningPlaces) {
                EXPECT_EQ(draw.symbols[static_cast<size_t>(place)], c.wantSymbol) << place;
            }
            EXPECT_TRUE(std::is_sorted(draw.winningPlaces.begin(), draw.winningPlaces.end()));
        }
    }
    // The drop after a win: below 50 the first named kind goes to one.
    cScriptedDraws low({0, 3, 5, 49}, {2});
    // Same script as the forced middle case apart from the last draw, now 49, the highest value
    // below the limit of 50. Kind 1 wins with three places and kind 2 gets one, which leaves two
    // for kind 0.
    const auto draw = cScratchCardApp::DrawCard(1, 6, 0, false, 0, low);
    EXPECT_EQ(std::count(draw.symbols.begin(), draw.symbols.end(), 9), 1) << "kind 2 dropped to one";
}

TEST(ScratchCardDrawTest, SlotTypesOutsideTheTableAreTheEmptySlot) {
    // Covers both sides of the table: -1 lies just below it and 5 just past type 4, the last real
    // one.
    for (const int32_t param : {-1, 5, 9, 1000}) {
        SCOPED_TRACE(param);
        EXPECT_EQ(cScratchCardApp::SlotTypeOf(param), cScratchCardApp::kEmptyType);
        // Looked up with the raw parameter, not with SlotTypeOf's result, so CardType has to cope
        // with a number out of range by itself.
        const cScratchCardApp::sCardType& empty = cScratchCardApp::CardType(param);
        EXPECT_EQ(empty.price, 0);
        EXPECT_EQ(empty.cardFrame, -1) << "no card to buy";
        EXPECT_EQ(empty.tagFrame, 16);
    }
    EXPECT_EQ(cScratchCardApp::CardType(4).price, 15);
}

// --- the kiosk in the game ---

class ScratchCardGameTest : public ::testing::Test {
protected:
    // The game has to run before the player can be placed, and the player has to exist before the
    // table is asked for him. A fatal failure here keeps the test body from running with a null
    // mPlayer.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPlayer = PlayerTable().Current();
        ASSERT_NE(mPlayer, nullptr);
    }

    // Starts the kiosk as a script would and waits up to 90 frames for it to become the current
    // app. Earlier callbacks are dropped first, so a later count of one belongs to this visit.
    // Returns null if another app is current; the checks inside do not stop the test, so callers
    // have to assert the pointer.
    cScratchCardApp* Open(std::array<int32_t, 4> slots) {
        mGame.ClearCalls();
        EXPECT_TRUE(mGame.StartGame([&](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartScratchCardGame(h, slots[0], slots[1], slots[2], slots[3]);
        }));
        EXPECT_TRUE(mGame.RunUntilApp(kAppId, 90));
        auto* app = dynamic_cast<cScratchCardApp*>(Pda().GetCurrentApp());
        if (app != nullptr) DismissHelp();
        return app;
    }
    // The help box takes the first tap; this one lands on nothing else.
    void DismissHelp() { Tap(1000, 100); }
    // A tap, and the frames the touch state takes to free the finger's
    // slot: the next touch then starts in the first slot again.
    void Tap(int32_t x, int32_t y) {
        mGame.Tap(x, y);
        Frames(kSettleFrames);
    }
    // Empties the purse before filling it, so the sum is exact whatever the player held; the tests
    // compare cash to the dollar.
    void SetCash(int32_t cash) {
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(cash);
    }
    // Presses, moves in equal steps of one frame each, and lifts. Multiplying before dividing
    // makes the last step land exactly on the target: from x 354 to 760 in four steps the finger
    // passes 455, 557, 658 and 760.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t steps = 4) {
        mGame.TouchDown(fromX, fromY);
        Frames(1);
        for (int32_t i = 1; i <= steps; ++i) {
            mGame.TouchMove(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
            Frames(1);
        }
        mGame.TouchUp(toX, toY);
        Frames(kSettleFrames);
    }
    static constexpr int32_t kSettleFrames = 3;
    // The middle of slot i's card.
    static int32_t CardX(int32_t slot) { return (slot % 2 == 0 ? 126 : 294) + 60; }
    // Even slots form the left column and odd ones the right. The heights come from a table
    // because the columns are not level: slot 1 has its middle at 354, 414. The slot must be 0 to
    // 3.
    static int32_t CardY(int32_t slot) { return std::array<int32_t, 4>{354, 364, 506, 519}[static_cast<size_t>(slot)] + 50; }
    // The card dragged onto the counter and the fades through to the card.
    void Buy(cScratchCardApp& app, int32_t slot) {
        // The drop at x 760 is well past the counter's edge at 540. The player needs the price in
        // cash beforehand, or the kiosk stays in the shop and the wait below runs out.
        Drag(CardX(slot), CardY(slot), 760, 400);
        for (int32_t frame = 0; frame < 30 && app.GameState() != cScratchCardApp::kCard; ++frame) Frames(1);
        // A failure here leaves just this helper, not the calling test, which then goes on with
        // the kiosk in the wrong state.
        ASSERT_EQ(app.GameState(), cScratchCardApp::kCard);
        DismissHelp();
    }
    // A horizontal stroke across the place's centre square at mask row y
    // (relative to the square's top, 16 below the symbol's corner).
    void Stroke(const cScratchCardApp& app, int32_t place, int32_t rowFromSquareTop) {
        // The centre square is 32 by 32, so a stroke from its left edge to 31 further right spans
        // its full width. A row may be negative: -16 runs along the top of the symbol itself,
        // above the square.
        const int32_t x = app.PlaceX(place) + 16;
        const int32_t y = app.PlaceY(place) + 16 + rowFromSquareTop;
        Drag(x, y, x + 31, y, 2);
    }
    void Uncover(const cScratchCardApp& app, int32_t place) { Stroke(app, place, 16); }
    // One finger across every place's centre square, lifted at the end.
    void ScratchAll(const cScratchCardApp& app) {
        // The same height as Uncover's stroke: 16 down to the square and 16 more to its middle
        // row.
        const int32_t y0 = app.PlaceY(0) + 32;
        mGame.TouchDown(app.PlaceX(0) + 16, y0);
        Frames(1);
        for (int32_t place = 0; place < cScratchCardApp::kPlaceCount; ++place) {
            // The left and right edges of the centre square, relative to the symbol's corner. The
            // finger stays down between places, so the whole card takes 12 moves and a single
            // lift.
            for (const int32_t dx : {16, 47}) {
                mGame.TouchMove(app.PlaceX(place) + dx, app.PlaceY(place) + 32);
                Frames(1);
            }
        }
        const int32_t last = cScratchCardApp::kPlaceCount - 1;
        mGame.TouchUp(app.PlaceX(last) + 47, app.PlaceY(last) + 32);
        Frames(kSettleFrames);
    }
    // Three or more of WinningSymbol is how the tests recognise a winning card. The symbol alone
    // does not tell, since a losing card keeps the one from the card before.
    int32_t CountSymbol(const cScratchCardApp& app, uint16_t symbol) const {
        int32_t n = 0;
        for (int32_t i = 0; i < cScratchCardApp::kPlaceCount; ++i) n += app.Symbol(i) == symbol ? 1 : 0;
        return n;
    }
    // Off the card by a tap and back through the fades to the shop.
    void BackToShop(cScratchCardApp& app) {
        Tap(100, 700);
        for (int32_t frame = 0; frame < 40 && app.GameState() != cScratchCardApp::kShop; ++frame) Frames(1);
        ASSERT_EQ(app.GameState(), cScratchCardApp::kShop);
        Frames(2);
    }
    void Close() {
        // Waits for three things: the HUD is the current app, the switch to it has ended and the
        // script's task is gone. Together they leave the game ready for another Open.
        for (int32_t frame = 0;
             frame < 60 && (Pda().GetCurrentAppId() != kHudId || Pda().IsAppSwitching() || mGame.Task() != nullptr);
             ++frame) {
            Frames(1);
        }
        EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
    }
    // Whole frames, noting the kiosk's sounds asked for or playing after
    // each: the last request, and the voices busy with one of them (a
    // frame may ask for more than one sound).
    void Frames(int32_t frames) {
        static constexpr std::array<int32_t, 7> kWatched{
            cScratchCardApp::kPickSound, cScratchCardApp::kDropSound, cScratchCardApp::kNoCashSound,
            cScratchCardApp::kBoughtSound, cScratchCardApp::kScratchSound, cScratchCardApp::kWinSound,
            cScratchCardApp::kLoseSound};
        for (int32_t frame = 0; frame < frames; ++frame) {
            mGame.RunFrames(1);
            // A changed counter shows that something was requested in this frame, but
            // LastSoundEffect names just the latest request. The voice scan below catches the ones
            // it hides.
            if (SoundEffectCount() != mSoundCount) {
                mSoundCount = SoundEffectCount();
                mHeard.push_back(LastSoundEffect().soundId);
            }
            for (const int32_t sound : kWatched) {
                for (int32_t voice = 0; voice < cAudioBase::kMaxVoices; ++voice) {
                    // A sound that plays for several frames is added in each of them. So after
                    // Heard has cleared the list, the next frame can add the same sound again
                    // without a new request.
                    if (AudioEngine().IsVoicePlaying(sound, voice)) mHeard.push_back(sound);
                }
            }
        }
    }
    // Heard since the last call.
    bool Heard(int32_t sound) {
        // Asking about one sound throws away all the others too, so two questions in a row about
        // the same stretch of frames would find nothing the second time.
        const bool heard = std::find(mHeard.begin(), mHeard.end(), sound) != mHeard.end();
        mHeard.clear();
        return heard;
    }
    // The clear part of the place's centre square in the scratch layer, in
    // whole percent.
    static int32_t ClearShare(const cScratchCardApp& app, int32_t place) {
        // Turns the place's screen position into a position in the scratch bitmap, whose corner
        // lies at ScratchX, ScratchY on the screen.
        const int32_t left = app.PlaceX(place) + 16 - app.ScratchX();
        const int32_t top = app.PlaceY(place) + 16 - app.ScratchY();
        int32_t clear = 0;
        for (int32_t y = top; y < top + 32; ++y) {
            for (int32_t x = left; x < left + 32; ++x) clear += Gfx2d::BgManager().GetBmpAlpha(1, x, y) == 0 ? 1 : 0;
        }
        // The square has 1024 pixels and the division rounds down: 409 clear ones read as 39
        // percent, 410 as 40.
        return clear * 100 / 1024;
    }
    static uint32_t Spend() {
        // Put together from three bytes, lowest first, because a 32-bit read would take in the
        // byte after the field. Bytes 0x10, 0x27, 0x00 read as 10000.
        const uint8_t* at = GetSaveStatsData() + kSpendOffset;
        return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16;
    }
    static uint32_t Winnings() { return ReadLittleEndian32(GetSaveStatsData() + kWinningsOffset); }

    cMiniGameHarness mGame;
    cPlayer* mPlayer = nullptr;
    uint32_t mSoundCount = 0;
    std::vector<int32_t> mHeard;
};

// Drags the same ten-dollar card three times: short of the counter, onto it with too little cash,
// and onto it with enough. The first two must leave the shop and the cash as they were.
TEST_F(ScratchCardGameTest, ACardDraggedOntoTheCounterIsBoughtAndOneDroppedBesideItGoesBackWithAFlash) {
    cScratchCardApp* app = Open({0, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(app->SlotType(slot), slot);
    SetCash(100);

    // Left of x 540: back to the slot, the tag flashing.
    Drag(CardX(1), CardY(1), 500, 400);
    EXPECT_TRUE(Heard(cScratchCardApp::kDropSound));
    EXPECT_EQ(app->GameState(), cScratchCardApp::kShop);
    EXPECT_EQ(app->SelectedSlot(), cScratchCardApp::kNoSlot);
    bool flashed = false;
    // Drawing is switched on just for the frames whose pixels are read. The flash is accepted in
    // any of the six, so its exact frame is left open.
    mGame.SetDrawing(eDrawing::kDrawn);
    for (int32_t frame = 0; frame < 6; ++frame) {
        Frames(1);
        flashed = flashed || Near(mGame.PixelAt(292 + 32, 268 + 16), ShopColour(18));
    }
    mGame.SetDrawing(eDrawing::kUndrawn);
    EXPECT_TRUE(flashed) << "the type-1 tag's flash frame showed";
    // No frame has run since the loop, so these pixels show the state after its sixth frame, by
    // which time the normal tag and the card have to be back.
    EXPECT_TRUE(Near(mGame.PixelAt(292 + 32, 268 + 16), ShopColour(17))) << "and the tag is back";
    EXPECT_TRUE(Near(mGame.PixelAt(CardX(1), CardY(1)), ShopColour(27))) << "the card is back in its slot";
    EXPECT_EQ(mPlayer->Cash(), 100);

    // Without the cash: the refusal, the card stays.
    SetCash(5);
    Drag(CardX(1), CardY(1), 760, 400);
    EXPECT_TRUE(app->IsNoCashShown());
    EXPECT_TRUE(Heard(cScratchCardApp::kNoCashSound));
    EXPECT_EQ(app->GameState(), cScratchCardApp::kShop);
    EXPECT_EQ(mPlayer->Cash(), 5);
    Frames(80);
    EXPECT_FALSE(app->IsNoCashShown()) << "gone after 75 frames";

    // On the counter with the cash: fade, pay, the card.
    SetCash(100);
    // Read beforehand because the statistics may already hold earlier spending; the check is on
    // the difference.
    const uint32_t spent = Spend();
    Drag(CardX(1), CardY(1), 760, 400);
    EXPECT_EQ(app->GameState(), cScratchCardApp::kBuying);
    EXPECT_EQ(mPlayer->Cash(), 100) << "paid once the screen is covered";
    bool boughtSound = false;
    bool covered = false;
    for (int32_t frame = 0; frame < 30 && app->GameState() != cScratchCardApp::kCard; ++frame) {
        Frames(1);
        // Heard clears its list with every call, so the answer has to be gathered over the frames.
        // The cover is gathered the same way, as it may have lifted again by the time the card is
        // up.
        boughtSound = boughtSound || Heard(cScratchCardApp::kBoughtSound);
        covered = covered || mPlayer->ScreenFade(0).IsCovering();
    }
    EXPECT_TRUE(covered) << "the player's screen fade covered the change of screens";
    ASSERT_EQ(app->GameState(), cScratchCardApp::kCard);
    EXPECT_TRUE(boughtSound);
    EXPECT_EQ(app->BoughtType(), 1);
    EXPECT_EQ(mPlayer->Cash(), 90);
    EXPECT_EQ(Spend(), spent + 10);
    EXPECT_EQ(app->ScratchX(), 478);
    EXPECT_EQ(app->ScratchY(), 270);
    Frames(1);
    mGame.SetDrawing(eDrawing::kDrawn);
    Frames(1);
    // Near the bottom edge of the 256 by 256 layer, where nothing has been scratched yet.
    EXPECT_TRUE(Near(mGame.PixelAt(478 + 128, 270 + 250), kLottoMask)) << "the lottery card's scratch layer";
    EXPECT_TRUE(mGame.Calls().empty());
}

TEST_F(ScratchCardGameTest, ThePriceDisplayReadsFifteenDollarsForARichCardAndNothingWithoutASelection) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cScratchCardApp* app = Open({4, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    // Reads a price back glyph by glyph. The text is right-aligned in cells 20 wide, each sampled
    // 8 in and 16 down, and the shop's frames 0 to 9 are the digits, 10 the point and 11 the
    // dollar sign.
    const auto glyphsRead = [&](const char* text) {
        const auto length = static_cast<int32_t>(std::string(text).size());
        for (int32_t i = 0; i < length; ++i) {
            const char c = text[i];
            const int32_t frame = c == '$' ? 11 : c == '.' ? 10 : c - '0';
            const int32_t x = cScratchCardApp::kPriceRight - 20 * length + 20 * i + 8;
            EXPECT_TRUE(Near(mGame.PixelAt(x, cScratchCardApp::kPriceY + 16), ShopColour(frame)))
                << text << " glyph " << i;
        }
        // Nothing before the text.
        const tColour before = mGame.PixelAt(cScratchCardApp::kPriceRight - 20 * length - 12, cScratchCardApp::kPriceY + 16);
        // The sample lies 8 into the cell before the text. For "$0.00" that is 112 left of the
        // right edge, exactly where the dollar sign of "$15.00" stood, so a price not wiped after
        // the release would be found here.
        for (int32_t frame = 0; frame <= 11; ++frame) EXPECT_FALSE(Near(before, ShopColour(frame))) << text;
    };
    EXPECT_EQ(app->ShownPrice(), 0);
    glyphsRead("$0.00");
    // The finger is held still on the card: the press alone selects the slot and shows its price,
    // and lifting in place gives the selection up without a purchase.
    mGame.TouchDown(CardX(0), CardY(0));
    Frames(2);
    EXPECT_EQ(app->SelectedSlot(), 0);
    EXPECT_EQ(app->ShownPrice(), 15);
    glyphsRead("$15.00");
    mGame.TouchUp(CardX(0), CardY(0));
    Frames(kSettleFrames);
    EXPECT_EQ(app->ShownPrice(), 0);
    glyphsRead("$0.00");
}

TEST_F(ScratchCardGameTest, AForcedWinRevealsPlaceByPlaceAndPaysAfterTheThirdWinningSymbol) {
    cScratchCardApp* app = Open({0, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    SetCash(100);
    // Has to be set before Buy, because the symbols are drawn and the streak updated during the
    // purchase.
    mPlayer->SetScratchCardLosingStreak(6);
    Buy(*app, 1);
    EXPECT_EQ(mPlayer->ScratchCardLosingStreak(), 0) << "a win puts the streak back";
    const uint16_t symbol = app->WinningSymbol();
    // A forced win on a type-1 card comes from the middle or the first test, which give symbols 4
    // and 9.
    ASSERT_TRUE(symbol == 4 || symbol == 9) << symbol;
    EXPECT_EQ(CountSymbol(*app, symbol), 3);

    // The first winning place, stroke by stroke a row further down its
    // centre square: revealed with the first stroke that leaves 40 % of
    // the square clear, not before.
    const int32_t first = app->WinningPlace(0);
    const int32_t cx = app->PlaceX(first) + 32;
    const int32_t cy = app->PlaceY(first) + 32;
    mGame.DrawFrames(1);
    EXPECT_TRUE(Near(mGame.PixelAt(cx, cy), kLottoMask)) << "covered";
    int32_t share = 0;
    int32_t shareBefore = 0;
    // Starts above the square and moves down one row at a time, so the clear share grows slowly
    // enough to catch the crossing. One full row is 32 of 1024 pixels, about 3 percent.
    for (int32_t row = -16; row < 16 && !app->IsRevealed(first); ++row) {
        shareBefore = share;
        Stroke(*app, first, row);
        share = ClearShare(*app, first);
    }
    EXPECT_TRUE(app->IsRevealed(first));
    EXPECT_GE(share, cScratchCardApp::kRevealPercent);
    EXPECT_LT(shareBefore, cScratchCardApp::kRevealPercent);
    // Guards the check above: had a single stroke jumped from nearly nothing to past the limit,
    // the test would say little about where the limit lies.
    EXPECT_GE(shareBefore, 30) << "a stroke adds a few rows";
    // The strokes came from above and stopped at about 13 of the 32 rows, which need not reach the
    // centre pixel sampled below. This one clears the middle row.
    Uncover(*app, first);
    mGame.SetDrawing(eDrawing::kDrawn);
    Frames(1);
    mGame.SetDrawing(eDrawing::kUndrawn);
    EXPECT_TRUE(Near(mGame.PixelAt(cx, cy), CardColour(symbol))) << "the symbol shows through";

    Uncover(*app, app->WinningPlace(1));
    EXPECT_FALSE(app->IsWon());
    // Taken while two of the three winning symbols are open, so whatever is paid after the third
    // shows up in full.
    const int32_t cash = mPlayer->Cash();
    const uint32_t winnings = Winnings();
    Uncover(*app, app->WinningPlace(2));
    EXPECT_TRUE(app->IsWon()) << "with three places still covered";
    EXPECT_TRUE(Heard(cScratchCardApp::kWinSound));
    int32_t covered = 0;
    for (int32_t place = 0; place < cScratchCardApp::kPlaceCount; ++place) covered += app->IsRevealed(place) ? 0 : 1;
    EXPECT_EQ(covered, 3);

    // Three highlights six frames apart, then the prize.
    Frames(12);
    EXPECT_EQ(mPlayer->Cash(), cash) << "not before the third highlight";
    for (int32_t frame = 0; frame < 20 && !app->IsResultShown(); ++frame) Frames(1);
    ASSERT_TRUE(app->IsResultShown());
    // Symbol 4 is the middle prize of 100 dollars, symbol 9 the small one of 10.
    const int32_t prize = symbol == 4 ? 100 : 10;
    EXPECT_EQ(mPlayer->Cash(), cash + prize);
    EXPECT_EQ(Winnings(), winnings + static_cast<uint32_t>(prize));
    BackToShop(*app);
    EXPECT_TRUE(mGame.Calls().empty());
}

TEST_F(ScratchCardGameTest, ALosingCardSaysSoOnlyOnceAllSixPlacesAreRevealedAndLengthensTheStreak) {
    cScratchCardApp* app = Open({0, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    SetCash(1000);
    mPlayer->SetScratchCardLosingStreak(0);
    bool lost = false;
    // The draw is left to chance here, so up to ten cards are bought until one loses. Winning
    // cards are collected on the way, and the cash covers all ten at 10 dollars each.
    for (int32_t card = 0; card < 10 && !lost; ++card) {
        SCOPED_TRACE(card);
        // Read before the purchase, since buying already moves the streak: up by one for a loser,
        // to zero for a winner.
        const uint8_t streak = mPlayer->ScratchCardLosingStreak();
        Buy(*app, 1);
        if (CountSymbol(*app, app->WinningSymbol()) >= 3) {
            EXPECT_EQ(mPlayer->ScratchCardLosingStreak(), 0);
            for (int32_t i = 0; i < cScratchCardApp::kWinCount; ++i) Uncover(*app, app->WinningPlace(i));
            for (int32_t frame = 0; frame < 40 && !app->IsResultShown(); ++frame) Frames(1);
            BackToShop(*app);
            continue;
        }
        lost = true;
        EXPECT_EQ(mPlayer->ScratchCardLosingStreak(), streak + 1);
        for (int32_t place = 0; place < 5; ++place) Uncover(*app, place);
        EXPECT_FALSE(app->IsResultShown()) << "five of six";
        Uncover(*app, 5);
        EXPECT_TRUE(app->IsResultShown());
        EXPECT_TRUE(Heard(cScratchCardApp::kLoseSound));
        EXPECT_FALSE(app->IsWon());
        BackToShop(*app);
    }
    EXPECT_TRUE(lost);
}

TEST_F(ScratchCardGameTest, AWeaponPrizeWhoseSlotIsTakenIsOfferedAndTheFirstAnswerSwapsItIn) {
    cScratchCardApp* app = Open({0, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    SetCash(100000);
    // The ammunition card's own weapon (20) shares slot 8 with the molotov,
    // which the player carries; slot 8 is no firearm slot, so the gift
    // without replacement is refused.
    ASSERT_EQ(GetWeaponInfo(20).inventorySlot & 0xFF, GetWeaponInfo(21).inventorySlot & 0xFF);
    ASSERT_NE(mPlayer->GiveWeapon(21, 3, true), 0);
    // Cards without forcing until one pays the weapon: a losing card is
    // scratched clean, another win is collected.
    bool offered = false;
    for (int32_t card = 0; card < 200 && !offered; ++card) {
        SCOPED_TRACE(card);
        // Each card starts from a streak of zero, so the losers before it cannot build up to a
        // forced win.
        mPlayer->SetScratchCardLosingStreak(0);
        Buy(*app, 3);
        ASSERT_EQ(app->BoughtType(), 3);
        // Decided from the symbols before scratching, because the offer must be told apart from
        // other results as soon as the card is played out.
        const bool won = CountSymbol(*app, app->WinningSymbol()) >= 3;
        ScratchAll(*app);
        for (int32_t frame = 0; frame < 40 && !app->IsResultShown(); ++frame) Frames(1);
        if (won && app->WinningSymbol() == 2) {
            offered = true;
            break;
        }
        ASSERT_TRUE(app->IsResultShown());
        // x 768 is the middle of the second button, which starts at 512. An offer met on the way
        // is answered with it, so that the kiosk can return to the shop.
        if (app->GameState() == cScratchCardApp::kWeaponOffer) Tap(768, 429 + 20);
        BackToShop(*app);
    }
    ASSERT_TRUE(offered);
    ASSERT_EQ(app->GameState(), cScratchCardApp::kWeaponOffer);
    EXPECT_EQ(app->PrizeWeapon(), 20);
    EXPECT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(20));
    ASSERT_NE(app->OfferButton(0), nullptr);
    ASSERT_NE(app->OfferButton(1), nullptr);
    EXPECT_EQ(app->OfferButton(0)->X(), 0);
    EXPECT_EQ(app->OfferButton(1)->X(), 512);
    EXPECT_NE(app->OfferButton(0)->TextSprite(), nullptr) << "main text 221";
    Frames(90);
    EXPECT_EQ(app->GameState(), cScratchCardApp::kWeaponOffer) << "the offer waits for an answer";
    // The middle of the first button, which starts at 0. Accepting puts weapon 20 into the slot it
    // shares with 21, so the next two checks have to hold together.
    Tap(256, 429 + 20);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(20)) << "given with replacement";
    EXPECT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(21));
    for (int32_t frame = 0; frame < 40 && app->GameState() != cScratchCardApp::kShop; ++frame) Frames(1);
    EXPECT_EQ(app->GameState(), cScratchCardApp::kShop);
}

TEST_F(ScratchCardGameTest, AControllerPicksSlotsWithTheStickBuysWithItsButtonAndScratchesBySwings) {
    cScratchCardApp* app = Open({0, 1, 2, 3});
    ASSERT_NE(app, nullptr);
    SetCash(100);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    // Tilts the stick for one frame and centres it for the next, so that each push is a separate
    // movement. Negative y is up.
    const auto push = [&](float x, float y) {
        pad.axes[kControllerLeftX] = x;
        pad.axes[kControllerLeftY] = y;
        Frames(1);
        pad.axes[kControllerLeftX] = 0.0f;
        pad.axes[kControllerLeftY] = 0.0f;
        Frames(1);
    };
    // A button the shop has no use for hands the game to the controller,
    // whose first use selects slot 0; the stick then walks the 2 x 2 slots.
    pad.buttons[kControllerX] = 1.0f;
    Frames(1);
    pad.buttons[kControllerX] = 0.0f;
    Frames(1);
    EXPECT_EQ(app->SelectedSlot(), 0);
    EXPECT_TRUE(Heard(cScratchCardApp::kPickSound));
    push(1.0f, 0.0f);
    EXPECT_EQ(app->SelectedSlot(), 1) << "right";
    push(0.0f, 1.0f);
    EXPECT_EQ(app->SelectedSlot(), 3) << "down";
    push(-1.0f, 0.0f);
    EXPECT_EQ(app->SelectedSlot(), 2) << "left";
    push(0.0f, -1.0f);
    EXPECT_EQ(app->SelectedSlot(), 0) << "up";
    // From slot 0, in the top row, there is nothing further up, so the diagonal moves the
    // selection to the right alone.
    push(0.7f, -0.7f);
    EXPECT_EQ(app->SelectedSlot(), 1) << "up and right";

    pad.buttons[kControllerA] = 1.0f;
    Frames(1);
    pad.buttons[kControllerA] = 0.0f;
    // Slot 1 is still selected from the last push, so the button buys the type-1 card and the cash
    // falls from 100 to 90.
    for (int32_t frame = 0; frame < 30 && app->GameState() != cScratchCardApp::kCard; ++frame) Frames(1);
    ASSERT_EQ(app->GameState(), cScratchCardApp::kCard);
    EXPECT_EQ(app->BoughtType(), 1);
    EXPECT_EQ(mPlayer->Cash(), 90);

    // Each swing of the stick scratches four segments of the card's path
    // from segment 13 on; the places are judged once the stick rests.
    EXPECT_EQ(app->PathSegment(), 13);
    // The stick goes from one side straight to the other, never resting between, so that the
    // places are not judged yet.
    for (int32_t swing = 0; swing < 8; ++swing) {
        pad.axes[kControllerLeftX] = swing % 2 == 0 ? -1.0f : 1.0f;
        Frames(1);
    }
    // Eight swings of four segments from 13 come to 45, or to the end of the path if that is
    // sooner.
    EXPECT_EQ(app->PathSegment(), std::min(13 + 8 * 4, app->PathEnd()));
    int32_t clear = 0;
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) clear += Gfx2d::BgManager().GetBmpAlpha(1, x, y) == 0 ? 1 : 0;
    }
    EXPECT_GT(clear, 0);
    pad.axes[kControllerLeftX] = 0.0f;
    // Time for the kiosk to notice that the stick rests and to judge the places.
    Frames(45);
    for (int32_t place = 0; place < cScratchCardApp::kPlaceCount; ++place) {
        // Checked in both directions: places cleared far enough are revealed and the others are
        // not, whatever the path happened to cross.
        EXPECT_EQ(app->IsRevealed(place), ClearShare(*app, place) >= cScratchCardApp::kRevealPercent) << place;
    }
}

// Leaves the shop in three ways on one running game, so each round has to close fully before the
// next one opens. The controller comes last because it stays connected once it has been used.
TEST_F(ScratchCardGameTest, TheQuitButtonKeyZeroOrPadButtonOneLeaveTheShopWithOneCallbackAndAPass) {
    struct sCase {
        const char* name;
        int32_t way;
    };
    const sCase cases[] = {{"the quit button", 0}, {"key 0", 1}, {"pad button 1", 2}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScratchCardApp* app = Open({0, 1, 2, 3});
        ASSERT_NE(app, nullptr);
        if (c.way == 0) {
            ASSERT_NE(app->QuitButton(), nullptr);
            Tap(app->QuitButton()->X() + 40, app->QuitButton()->Y() + 20);
        } else if (c.way == 1) {
            mGame.KeyDown(0);
            Frames(1);
            mGame.KeyUp(0);
        } else {
            sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
            Frames(2);
            pad.buttons[kControllerB] = 1.0f;
            Frames(1);
            pad.buttons[kControllerB] = 0.0f;
        }
        Frames(2);
        EXPECT_TRUE(app->IsFinished());
        // Open emptied the list, so the single call is this round's. It is counted again after
        // Close, because closing the kiosk could report a second time.
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls().front().passed);
        EXPECT_FALSE(mGame.Calls().front().quit);
        Close();
        EXPECT_EQ(mGame.Calls().size(), 1u) << "heard once";
    }
}

TEST_F(ScratchCardGameTest, SlotTypesOutOfRangeShowTheEmptyTagAndAnEmptySlotIsNeverBought) {
    mGame.SetDrawing(eDrawing::kDrawn);
    // The types 9, -1 and 5 lie outside the table, and the 1 in slot 2 shows that a valid type
    // beside them is kept.
    cScratchCardApp* app = Open({9, -1, 1, 5});
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->SlotType(0), cScratchCardApp::kEmptyType);
    EXPECT_EQ(app->SlotType(1), cScratchCardApp::kEmptyType);
    EXPECT_EQ(app->SlotType(2), 1);
    EXPECT_EQ(app->SlotType(3), cScratchCardApp::kEmptyType);
    // An empty slot has no card sprite at all, so there is nothing a finger could pick up.
    EXPECT_EQ(app->CardSprite(0), nullptr);
    EXPECT_TRUE(Near(mGame.PixelAt(124 + 32, 256 + 16), ShopColour(16))) << "the empty slot's tag";
    SetCash(100);
    // A touch on the empty slot picks nothing.
    Tap(CardX(0), CardY(0));
    EXPECT_EQ(app->ShownPrice(), 0);

    // The controller's first use selects slot 0, where its confirm does
    // nothing.
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    Frames(2);
    pad.buttons[kControllerA] = 1.0f;
    Frames(1);
    pad.buttons[kControllerA] = 0.0f;
    // Long enough for a purchase to show, had one begun: the state would have left the shop.
    Frames(10);
    EXPECT_EQ(app->SelectedSlot(), 0);
    EXPECT_EQ(app->GameState(), cScratchCardApp::kShop);
    EXPECT_EQ(mPlayer->Cash(), 100);
    EXPECT_EQ(app->ShownPrice(), 0);
}

}  // namespace
