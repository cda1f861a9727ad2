/*
 * Draws a menu of text and medal lines that slides sideways between two pages. The pages are two
 * fixed banks reached through the current and previous pointers; a flip swaps the pointers, the
 * owner fills the emptied current page, and Update moves both pages together until the current one
 * stands at the centre. Update runs once a frame by re-arming itself, and it alone puts page lines
 * on the screen, so adding or swapping lines shows only at its next call. Help lines are separate
 * and drawn at once.
 */
#include "missions/rampages/ScrollMenu.h"

#include <cstdlib>
#include <span>
#include <utility>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/HUDText.h"

namespace scrollmenu {

namespace {

// Kept in tenths because the rows stand 22.5 apart. Dividing last gives steps of 22 and then 23,
// where a whole-number spacing would drift.
constexpr int32_t kHelpTopTenths = 6880;
constexpr int32_t kHelpRowTenths = 225;
constexpr int32_t kWideLift = 40;
constexpr int32_t kFramesPerMinute = 1800;
constexpr int32_t kFramesPerSecond = 30;
// 100 / 30 in 20-bit fixed point: the hundredths of a frame count's
// remainder.
constexpr int64_t kHundredthsPerFrame = 3495300;
constexpr int32_t kHundredthsShift = 20;
// Near the centre the fifth of the distance would round to nothing.
constexpr int32_t kCreepZone = 4;

}  // namespace

int32_t HelpLineY(int32_t row, bool wide) {
    return (kHelpTopTenths + kHelpRowTenths * row) / 10 - (wide ? kWideLift : 0);
}

// Moves a fifth of the remaining distance, so the slide starts fast and slows down. From 1536 the
// steps are -204, then -164 from 1332. Integer division gives 0 for a distance of 4 or less, so
// there the page creeps one unit a frame and lands exactly on the centre, which Update tests for
// equality.
int32_t SlideStep(int32_t currentX) {
    if (currentX == kCentreX) return 0;
    if (currentX >= kCentreX - kCreepZone && currentX < kCentreX) return 1;
    if (currentX > kCentreX && currentX <= kCentreX + kCreepZone) return -1;
    return (kCentreX - currentX) / 5;
}

// 5000 frames give 2 minutes, 46 seconds and a remainder of 20 frames, which is 66 hundredths:
// digits 2, 4, 6, 6, 6. The factor lies slightly above 100/30, so 3 frames give 10 hundredths and
// not 9 after the shift. Only the units of the minutes are kept, so 18000 frames, ten minutes,
// start again at 0.
std::array<int32_t, 5> TimeDigits(int64_t frames) {
    const int64_t minutes = frames / kFramesPerMinute;
    const int64_t seconds = (frames / kFramesPerSecond) % 60;
    const int64_t hundredths = ((frames % kFramesPerSecond) * kHundredthsPerFrame) >> kHundredthsShift;
    return {static_cast<int32_t>(minutes % 10), static_cast<int32_t>(seconds / 10), static_cast<int32_t>(seconds % 10),
            static_cast<int32_t>(hundredths / 10), static_cast<int32_t>(hundredths % 10)};
}

int32_t MedalFrame(int64_t level) {
    if (level == 3) return kMedalGoldFrame;
    if (level == 2) return kMedalSilverFrame;
    return kMedalBronzeFrame;
}

}  // namespace scrollmenu

using namespace scrollmenu;

namespace {

// Halving the width as an unsigned shift keeps odd widths where they were
// drawn before.
int32_t HalfWidth(int32_t width) { return static_cast<int32_t>(static_cast<uint32_t>(width) >> 1); }

ScriptTextRef ShowCentred(const uint16_t* string, int32_t x, int32_t y, int32_t font, int32_t& width) {
    width = 0;
    if (string == nullptr) return {};
    width = GetStringWidth(font, string);
    return ShowScriptText(string, x - HalfWidth(width), y, font, kWrapWidth);
}

}  // namespace

// Removes no graphics itself. With both counts at 0, the next Update takes away whatever the banks
// still show.
void cScrollMenu::Reset() {
    mCurrent = &mBankA;
    mPrevious = &mBankB;
    mCurrentCount = 0;
    mPreviousCount = 0;
    mCurrentX = kCentreX;
    mPreviousX = kCentreX;
    mSliding = false;
}

// The scale is set before the width is measured, since the line is centred by that width: 300 wide
// starts at 362. The old text of the row is removed first so that two lines never overlap.
void cScrollMenu::ShowHelpLine(int32_t row, uint32_t textId) {
    if (row < 0 || row >= kHelpRows) return;
    SetTextScaleByDevice(kHelpScale, kHelpScale);
    const auto id = static_cast<uint16_t>(textId);
    const int32_t width = GetTextWidth(kHelpFont, id);
    ScriptTextRef& slot = mHelp[static_cast<size_t>(row)];
    RemoveScriptText(slot);
    slot = ShowCountdownText(id, (kWrapWidth - width) / 2, HelpLineY(row, IsAspectOver190()), kHelpFont, kWrapWidth);
    SetTextScale(1.0f);
}

void cScrollMenu::Update() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cScrollMenu::Update)));
    if (mSliding) {
        // Arrival is tested before the step, so the frame that reaches the centre is still drawn
        // with both pages. The next call sets the previous count to 0 and the removal below takes
        // its lines away.
        if (mCurrentX == kCentreX) {
            mPreviousCount = 0;
            mSliding = false;
        } else {
            const int32_t step = SlideStep(mCurrentX);
            mCurrentX += step;
            mPreviousX += step;
        }
    }
    // Lines past a page's count go; the others follow their page's x. Each
    // frame shows the pages as they are now, as if every line were made
    // anew, without making the unchanged ones again.
    RemoveGraphics(*mCurrent, mCurrentCount);
    RemoveGraphics(*mPrevious, mPreviousCount);
    for (int32_t i = 0; i < mCurrentCount; ++i) DrawItem((*mCurrent)[static_cast<size_t>(i)], mCurrentX);
    for (int32_t i = 0; i < mPreviousCount; ++i) DrawItem((*mPrevious)[static_cast<size_t>(i)], mPreviousX);
}

// The slot keeps its old text, sprite and drawn fields; DrawItem compares them with the new fields
// and decides whether they can stay.
void cScrollMenu::AddItem(eScrollMenuItemKind kind, uint32_t textId, int32_t y, uint32_t font, int64_t value) {
    if (mCurrentCount >= kItemsPerPage) return;
    sScrollMenuItem& item = (*mCurrent)[static_cast<size_t>(mCurrentCount)];
    item.kind = static_cast<int32_t>(kind);
    item.textId = textId;
    item.y = y;
    item.font = font;
    item.value = value;
    item.string = nullptr;
    ++mCurrentCount;
}

// Tests for a full page itself: AddItem would drop the line silently, and the string would then
// land on the last existing line. Only the pointer is stored and compared, so the string must
// outlive the line, and new content at the same address is not noticed.
void cScrollMenu::AddStringItem(uint32_t textId, int32_t y, uint32_t font, const uint16_t* string) {
    if (mCurrentCount >= kItemsPerPage) return;
    AddItem(eScrollMenuItemKind::kTextWithString, textId, y, font, 0);
    (*mCurrent)[static_cast<size_t>(mCurrentCount - 1)].string = string;
}

// Leaves the current x to the caller. During a slide, the page that was on its way out becomes the
// new current one and loses its lines.
void cScrollMenu::SwapPages() {
    mPreviousCount = mCurrentCount;
    mCurrentCount = 0;
    std::swap(mCurrent, mPrevious);
    mPreviousX = mCurrentX;
}

// After a flip the distance runs 1024, 820, 656, 525, 420, so a new flip is accepted from the
// fourth step on. The new page is placed relative to the current x, not the centre; both pages
// thus stay 1024 apart even when a slide is cut short.
bool cScrollMenu::FlipPage(eDirection direction) {
    if (mSliding && std::abs(mCurrentX - kCentreX) >= kCentreX) return false;
    SwapPages();
    PlaySound(kFlipSound, 127, 3, false, 0, 63);
    mCurrentX += direction == eDirection::kLeft ? -kPageDistance : kPageDistance;
    mSliding = true;
    return true;
}

// Sets the sliding flag although the page is already at the centre, because Update drops the
// previous page's lines only in its arrival branch.
void cScrollMenu::ReplacePage() {
    SwapPages();
    mCurrentX = kCentreX;
    mSliding = true;
}

void cScrollMenu::Close() {
    ClearCallbacks();
    RemoveGraphics(mBankA, 0);
    RemoveGraphics(mBankB, 0);
    for (ScriptTextRef& line : mHelp) RemoveScriptText(line);
    mSliding = false;
    mCurrentCount = 0;
    mPreviousCount = 0;
}

void cScrollMenu::RemoveGraphics(tPage& page, int32_t from) {
    for (int32_t i = from; i < kItemsPerPage; ++i) RemoveItemGraphics(page[static_cast<size_t>(i)]);
}

void cScrollMenu::RemoveItemGraphics(sScrollMenuItem& item) {
    RemoveScriptText(item.text);
    DeleteSprite(item.sprite);
    item.drawn = {};
}

// Fields that are unchanged only need a move, with the stored width used to centre again. The
// width is not part of the comparison, so the 0 given here does no harm. When a line turns from
// text to medal or back, the kind differs and both graphics are removed before the new one is
// made.
void cScrollMenu::DrawItem(sScrollMenuItem& item, int32_t x) {
    const sScrollMenuItem::sDrawn fields{item.kind, item.textId, item.y, item.font, item.value, item.string, 0};
    const bool medal = static_cast<eScrollMenuItemKind>(item.kind) == eScrollMenuItemKind::kMedal;
    const bool shown = medal ? item.sprite.IsValid() : item.text.IsAlive();
    if (shown && item.drawn == fields) {
        if (medal) {
            item.sprite.Get()->SetPosition(x - kMedalHalfSize, item.y - kMedalHalfSize);
        } else {
            item.text.SetPosition(x - HalfWidth(item.drawn.width), item.y);
        }
        return;
    }
    RemoveItemGraphics(item);
    MakeItemGraphics(item, x);
}

void cScrollMenu::MakeItemGraphics(sScrollMenuItem& item, int32_t x) {
    const auto font = static_cast<int32_t>(item.font);
    // The scale has to be in force while ShowCentred measures and shows the string, and it is put
    // back to 1 below for other users of the text system.
    const float scale = item.font == kUnscaledFont ? 1.0f : kLineScale;
    SetTextScaleByDevice(scale, scale);
    const auto id = static_cast<uint16_t>(item.textId);
    int32_t width = 0;
    switch (static_cast<eScrollMenuItemKind>(item.kind)) {
    case eScrollMenuItemKind::kNumber: {
        const std::array<int32_t, 1> value{static_cast<int32_t>(item.value)};
        item.text = ShowCentred(FormatText(id, value), x, item.y, font, width);
        break;
    }
    case eScrollMenuItemKind::kTime: {
        const std::array<int32_t, 5> digits = TimeDigits(item.value);
        item.text = ShowCentred(FormatText(id, digits), x, item.y, font, width);
        break;
    }
    case eScrollMenuItemKind::kTextWithString: {
        const std::array<sTextArgument, 1> name{sTextArgument::Text(item.string)};
        item.text = ShowCentred(FormatTextWithArguments(id, name), x, item.y, font, width);
        break;
    }
    case eScrollMenuItemKind::kMedal:
        item.sprite = CreateSpriteFromSet(MedalFrame(item.value), x - kMedalHalfSize, item.y - kMedalHalfSize, 0);
        item.sprite.SetLayer(kMedalLayer);
        item.sprite.SetFlags(0);
        break;
    case eScrollMenuItemKind::kText:
    default:
        item.text = ShowCentred(GetText(id), x, item.y, font, width);
        break;
    }
    SetTextScale(1.0f);
    // Recorded after the graphic is made, so the next frame compares against what is really shown.
    // A medal keeps width 0, as it is centred by its fixed half size.
    item.drawn = {item.kind, item.textId, item.y, item.font, item.value, item.string, width};
}
