/*
 * Rolls the player's shown money toward the real amount and rebuilds the sprite that shows the
 * change still to come. Update reads both amounts from the current player, starts a new roll when
 * the real amount moves, steps the shown amount and then calls BuildChangeText, so that the text
 * measures what is left after the step. Init must run first, since it sets the place, font and
 * mode. The sprite lives until the next rebuild, Release, or the update that finds both amounts
 * equal.
 */
#include "gui/window/MoneyChangeDisplay.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"

namespace Gui {

namespace {

// Above this a gain speeds up by a flat 1000 units per update. The two rates meet at the limit, as
// a five-hundredth of 500000 is also 1000.
constexpr int64_t kLargeGain = 500000;
constexpr int64_t kLargeGainStep = int64_t{1000} * 4096;
// Below this a change rolls at a hundredth of itself per update, above it
// at a five-hundredth.
constexpr int64_t kSmallChange = 5;
constexpr int32_t kMeasureWidth = 1016;
constexpr int32_t kBoxWidth = 1008;
constexpr int32_t kTextDrop = 4;
// Always drawn, so that the change shows on a paused screen too.
constexpr int32_t kDrawAlways = 1;
constexpr int32_t kPaletteRow = 16;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;

// Rounds toward minus infinity where plain division rounds toward zero: -1024 / 25 gives -40, and
// this gives -41. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The entry with the number as its text; a table without the entry shows
// the number alone, signed as given, rather than nothing.
const uint16_t* Entry(uint32_t id, const uint16_t* number, const uint16_t* bare) {
    const cTextTable* table = GetMainTextTable();
    if (cTextTable::GetEntry(table, id) == nullptr) return bare;
    return cTextTable::Format(table, id, {sTextArgument::Text(number)});
}

int32_t TextWidth(const uint16_t* text, int32_t font) {
    if (text == nullptr) return 0;
    return static_cast<int32_t>(MeasureText(text, kMeasureWidth, font, 0, 0xFFFF) & kTextWidthMask);
}

}  // namespace

// The longest 64-bit number takes 20 characters with its sign, so 24 hold it. The span is one
// short of the array to keep room for the terminator.
const uint16_t* FormatMoneyNumber(int64_t amount, uint16_t (&out)[24]) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(amount));
    const size_t n = WideFromAscii(digits, std::span<uint16_t>(out, std::size(out) - 1));
    out[n] = 0;
    return out;
}

const uint16_t* MoneyFigureText(int64_t amount, uint16_t (&digits)[24]) {
    FormatMoneyNumber(amount, digits);
    return Entry(MoneyChangeDisplay::kMoneyText, digits, digits);
}

void MoneyChangeDisplay::Init(int32_t font, int32_t x, int32_t y, int32_t mode) {
    Release();
    mFont = font;
    mX = x;
    mY = y;
    mMode = mode;
    mStart = 0;
    mProgress = 0;
    const cPlayer* player = PlayerTable().Current();
    // With the shown amount as target, a different real amount looks new to the next advancing
    // Update, which then starts a roll.
    mTarget = player != nullptr ? player->ShownCash() : 0;
}

void MoneyChangeDisplay::Release() {
    if (mChangeText == nullptr) return;
    SpriteManager().DestroySprite(mChangeText, true);
    mChangeText = nullptr;
}

void MoneyChangeDisplay::Update(bool draw, bool advance) {
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const int32_t real = player->Cash();
    const int32_t shown = player->ShownCash();
    if (real == shown) {
        Release();
        return;
    }
    if (advance && real != mTarget) {
        mTarget = real;
        mStart = shown;
        mProgress = 0;
    }
    // mProgress is a speed, so the first update of a roll moves nothing: a gain of 1000 adds 8192
    // per update, and the money moves by 0, 2, 4, 6 until the clamp below stops it at the real
    // amount.
    int64_t next = int64_t{shown} + (mProgress >> 12);
    if (real > shown ? next > real : next < real) next = real;

    const int64_t total = int64_t{mTarget} - mStart;
    if (total > kLargeGain) {
        mProgress += kLargeGainStep;
    } else if (total < kSmallChange) {
        // Losses of whatever size come here, being below the limit: a loss of 1000 adds -40960,
        // which is 10 units more per update.
        mProgress += FloorDiv(total * 1024, 25);
    } else {
        mProgress += FloorDiv(total * 1024, 125);
    }

    const auto nextAmount = static_cast<int32_t>(next);
    if (advance) {
        if (nextAmount != shown) PlaySoundEffect(kTickSound, kTickVolume);
        player->SetShownCash(nextAmount);
    }
    if (draw) BuildChangeText(*player, real, nextAmount, real > shown);
}

void MoneyChangeDisplay::BuildChangeText(const cPlayer& player, int32_t real, int32_t next, bool rising) {
    uint16_t figure[24];
    uint16_t change[24];
    uint16_t signedChange[26];
    FormatMoneyNumber(next, figure);
    // The change is printed whole rather than through the table's 16-bit
    // number mark, which would cut amounts above 65535.
    FormatMoneyNumber(std::llabs(int64_t{real} - player.ShownCash()), change);
    signedChange[0] = rising ? '+' : '-';
    for (size_t i = 0; i < std::size(change); ++i) {
        signedChange[i + 1] = change[i];
        if (change[i] == 0) break;
    }

    int32_t x = mX + kGap;
    const uint32_t changeId = rising ? kGainText : kLossText;
    if (mMode == kModeLeftOfFigure) {
        const int32_t figureWidth = TextWidth(Entry(kMoneyText, figure, figure), kFigureFont);
        const int32_t changeWidth = TextWidth(Entry(changeId, change, signedChange), 3);
        x = mX - (figureWidth + changeWidth) - kGap;
    }
    // Formatted again after the measuring, because the table's answers may share one buffer and
    // the figure's text would have replaced this one.
    const uint16_t* text = Entry(changeId, change, signedChange);
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mChangeText, true);
    mChangeText = sprites.CreateTextSprite(text, mFont, x, mY + kTextDrop, kDrawAlways, kPaletteRow, kBoxWidth,
                                           kWholeText, nullptr, nullptr, 0);
    if (mChangeText != nullptr) sprites.MoveToLayer(*mChangeText, kChangeLayer);
}

}  // namespace Gui
