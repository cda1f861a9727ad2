/*
 * Shows the details of the safehouse closest to the player and lets a finger draw on a signature
 * bitmap. Init picks the house, adds the text lines and sets up the bitmap; the touch handlers
 * turn positions into bitmap pixels through TouchOnSignature and draw from mLast to mCurrent.
 * Accepted input goes through Restart, which sets mStarted and refills the countdown. Update
 * counts down once started, and Report passes on a pass or, if the cancel corner came first, a
 * quit.
 */
#include "gui/minigames/DeedApp.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/SoundEffects.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MapQueries.h"

namespace Gui {

namespace {

constexpr int32_t kPictureX = 504;
constexpr int32_t kPictureY = 211;
constexpr int32_t kPictureWidth = 247;
constexpr int32_t kPictureHeight = 204;
constexpr uint32_t kPictureEntry = 69;
constexpr uint32_t kPictureSlot = 2;
constexpr int32_t kCancelWindowX = 963;
constexpr int32_t kCancelWindowY = 689;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kLineFont = 0;
constexpr int32_t kLineX = 678;
constexpr int32_t kFirstLineY = 348;
constexpr int32_t kLineDrawType = 1;
constexpr int32_t kLineWidth = 1024;
constexpr int32_t kLineHeight = 10;
constexpr int32_t kHelpTextLine = 211;
constexpr int32_t kCancelVolume = 110;
constexpr int32_t kCancelPriority = 2;
constexpr int32_t kCancelMode = 2;
// 99999.0 in 4.12: farther than any point of the city.
constexpr uint32_t kFarAway = 409595904;
constexpr uint16_t kEmptyText[] = {0};
constexpr int16_t kSlideFromX = 512;

// Goes through unsigned char so that a value above 127 is not sign-extended: 0xE9 becomes 0x00E9,
// not 0xFFE9.
uint16_t NarrowUnit(char c) { return static_cast<uint16_t>(static_cast<unsigned char>(c)); }

}  // namespace

cDeedApp::cDeedApp() : cMiniGameApp(kAppId, kChildCapacity) { SetProjectionFlags(2); }

// Compares distances cut to whole 4.12 units. From the origin, entry 11 wins at about 838762 (some
// 205 world units) against 1549603 for entry 0. If no point is closer than kFarAway the answer is
// 0.
int32_t cDeedApp::FindNearestPoint(const sFixedVector& p) {
    uint32_t best = kFarAway;
    int32_t nearest = 0;
    for (int32_t i = 0; i < kPointCount; ++i) {
        const sFixedVector& point = kPoints[static_cast<size_t>(i)];
        // Widened before subtracting, because the squares do not fit 32 bits: a gap of 1000 world
        // units is 4096000 here, and its square is about 1.7e13.
        const int64_t dx = int64_t{p.x} - point.x;
        const int64_t dy = int64_t{p.y} - point.y;
        const int64_t dz = int64_t{p.z} - point.z;
        const auto squared = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy) +
                             static_cast<uint64_t>(dz * dz);
        const auto distance = static_cast<uint32_t>(std::sqrt(static_cast<double>(squared)));
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

bool cDeedApp::Init() {
    SetTextScaleByDevice(1.5f, 2.0f);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    if (cPlayer* player = PlayerTable().Get(0)) player->CamManager().SetLetterbox(0, -1);
    TaskBar().SetBackButtonVisible(false);
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    Pda().SetInputEnabled(true);

    LoadSpriteFrames(mSprites, kSpriteSetName, 0);

    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    mSignWidth = kBitmapWidth;
    mBitmapWindowId =
        AddBgBmpWindow(kSignX, kSignY, kBitmapWidth, kBitmapHeight, kScreen, kBitmapSlot, kBitmapName);
    backgrounds.SetBmpPosition(kBitmapSlot, kSignX, kSignY);
    backgrounds.ShowBmpBg(kScreen, kBitmapSlot);
    // Only the patch's columns count for strokes.
    mSignWidth = kSignWidth;

    AddBgWindow(kPictureX, kPictureY, kPictureWidth, kPictureHeight, kPictureEntry, kScreen, kPictureSlot);

    // An empty set has no frame 0 to point at. The cancel id then stays 0, but cancelling still
    // works, as Update tests a fixed corner and not this window.
    if (mSprites.Count() > 0) {
        mCancelWindowId = AddSpriteWindow(&mSprites.Frames()[0], kCancelWindowX, kCancelWindowY, kDrawAlways, 0, 0, 0);
        if (cWnd* cancel = GetChildById(mCancelWindowId)) cancel->SetVisible(false);
    }
    mCountdown = kCountdownFrames;

    const cPlayer* player = PlayerTable().Current();
    const sFixedVector at = player != nullptr ? player->GetPosition() : sFixedVector{0, 0, 0};
    // Has to precede AddLines, which reads the deed of mSafehouse.
    mSafehouse = FindNearestPoint(at);
    AddLines();

    SetHelpTextLine(kHelpTextLine);
    ShowHelpTextWithCallback(kHelpText, 0, false, true, 2, 3);
    SetTextScale(1.0f);
    return made;
}

void cDeedApp::AddLines() {
    // A quarter of the line height is added between lines: a height of 16 gives a step of 20, so
    // the lines sit at 348, 368, 388 and 408.
    const int32_t spacing = static_cast<int32_t>(static_cast<float>(GetFontLineHeight(kLineFont)) * 1.25f);
    sSafehouseDeed deed;
    OwnedSafehouses().GetDeed(mSafehouse, deed);
    const cPlayer* player = PlayerTable().Current();
    const int32_t cash = player != nullptr ? player->Cash() : 0;
    const cTextTable* table = GetMainTextTable();

    // A zone past the table's end has no name: an empty one, not a missing
    // argument.
    const cPlayer* current = PlayerTable().Current();
    const int32_t zone = GetNavigationZone(current != nullptr ? current->GetPosition() : sFixedVector{0, 0, 0});
    // A negative zone is caught before the cast, which would turn -1 into 4294967295.
    const uint16_t* zoneName = zone >= 0 ? cTextTable::GetEntry(table, static_cast<uint32_t>(zone)) : nullptr;
    if (zoneName == nullptr) zoneName = kEmptyText;

    // Prices pass beyond the 16 bits a number argument carries, so the
    // figure goes in as a text.
    char digits[16];
    // Sixteen characters are enough for any 32-bit value: the longest, -2147483648, takes 11 and
    // the terminator.
    std::snprintf(digits, sizeof(digits), "%d", deed.price);
    uint16_t price[16] = {};
    for (size_t i = 0; digits[i] != '\0' && i + 1 < std::size(price); ++i) price[i] = NarrowUnit(digits[i]);

    // A lock-up point with all three coordinates zero stands for no garage.
    const bool hasGarage = deed.lockupPoint.x != 0 || deed.lockupPoint.y != 0 || deed.lockupPoint.z != 0;
    const auto answer = [table](bool yes) {
        const uint16_t* text = cTextTable::GetEntry(table, yes ? kYesText : kNoText);
        return text != nullptr ? text : kEmptyText;
    };

    // Each row pairs a format text with the one argument put into it. With a price of 50000, cash
    // of 49999 picks kPriceTooHighText, while exactly 50000 picks kPriceText.
    const struct {
        uint16_t textId;
        const uint16_t* argument;
    } lines[kLineCount] = {
        {kZoneText, zoneName},
        {cash < deed.price ? kPriceTooHighText : kPriceText, price},
        {kGarageText, answer(hasGarage)},
        {kFlagText, answer(deed.flag != 0)},
    };
    for (int32_t i = 0; i < kLineCount; ++i) {
        const uint16_t* formatted =
            cTextTable::Format(table, lines[i].textId, {sTextArgument::Text(lines[i].argument)});
        const uint16_t* text = formatted != nullptr ? formatted : kEmptyText;
        std::u16string& line = mLines[static_cast<size_t>(i)];
        line.clear();
        for (const uint16_t* unit = text; *unit != 0; ++unit) line.push_back(static_cast<char16_t>(*unit));
        mLineIds[static_cast<size_t>(i)] = AddTextWindow(text, kLineFont, kLineX,
                                                         kFirstLineY + i * spacing, kLineDrawType, kLineWidth,
                                                         kLineHeight, 0, 0);
    }
}

void cDeedApp::DeInit() {
    cMiniGameApp::DeInit();
    LeaveFrame();
    mSprites.Release();
    // Zero makes a later PlaceBitmap return without touching the bitmap.
    mBitmapWindowId = 0;
    mCancelWindowId = 0;
}

bool cDeedApp::TouchOnSignature(sPoint& at) const {
    const cTouchState& touch = TouchState();
    const auto px = static_cast<uint16_t>(touch.X());
    const auto py = static_cast<uint16_t>(touch.Y());
    // Filled in before the bounds test, so callers get the position even when the answer is false;
    // OnDrag and OnDragEnd rely on this. A touch at (700, 650) becomes (58, 60).
    at = {px - kSignX, py - kSignY};
    if (px < kSignX || px > kSignX + mSignWidth || py < kSignY || py > kSignY + kBitmapHeight) return false;
    // The bitmap read is bounded: the rectangle's far edges lie past the
    // bitmap's last row and read as transparent.
    return Gfx2d::BgManager().GetBmpAlpha(kBitmapSlot, at.x, at.y) != 0;
}

void cDeedApp::DrawStroke() {
    Gfx2d::BgManager().DrawBmpLine(kBitmapSlot, mLast.x, mLast.y, mCurrent.x, mCurrent.y, 0, 0, 0, 255, kBrushSize);
}

// Called for each accepted touch, so the countdown measures the time since the last one. Setting
// mStarted also closes the cancel corner.
void cDeedApp::Restart() {
    mCountdown = kCountdownFrames;
    mStarted = 1;
}

void cDeedApp::OnClick(GuiEvent& event) {
    cMiniGameApp::OnClick(event);
    sPoint at{};
    if (!TouchOnSignature(at)) return;
    mCurrent = at;
    // A tap has no length to draw as a line, so it leaves a square of kBrushSize, starting one
    // pixel up and left of the touch.
    Gfx2d::BgManager().FillBmpRect(kBitmapSlot, at.x - 1, at.y - 1, kBrushSize, kBrushSize, 0, 0, 0, 255);
    mLast = at;
    Restart();
}

// Puts no ink down. It moves mLast to the finger, so the first drag does not draw a line from the
// end of the previous stroke.
void cDeedApp::OnTouchBegin(GuiEvent& event) {
    cMiniGameApp::OnTouchBegin(event);
    sPoint at{};
    if (!TouchOnSignature(at)) return;
    mCurrent = at;
    mLast = at;
    Restart();
}

void cDeedApp::OnDragEnd(GuiEvent& event) {
    cMiniGameApp::OnDragEnd(event);
    sPoint at{};
    const bool on = TouchOnSignature(at);
    mCurrent = at;
    // Draws just the piece not yet covered by OnDrag; a finger lifted where it last drew adds
    // nothing and leaves the countdown running.
    if (on && (mCurrent.x != mLast.x || mCurrent.y != mLast.y)) {
        DrawStroke();
        Restart();
    }
    mLast = mCurrent;
}

void cDeedApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    sPoint at{};
    if (TouchOnSignature(at)) {
        mCurrent = at;
        if (mCurrent.x != mLast.x || mCurrent.y != mLast.y) DrawStroke();
        mLast = mCurrent;
        // Refilled even when the point did not change, as long as the drag event lies on the
        // painted part.
        Restart();
        return;
    }
    // Off the patch the stroke's end follows the finger, so coming back
    // draws no line across the gap.
    mCurrent = at;
    mLast = at;
}

void cDeedApp::OnStart() {
    SlideIn();
    PlaceBitmap();
}

void cDeedApp::OnClosed() {
    SlideOut();
    PlaceBitmap();
}

void cDeedApp::PlaceBitmap() {
    if (mBitmapWindowId == 0) return;
    // The bitmap is positioned separately, so the slide's offset is added by hand: at an offset of
    // 512 it lies at 1154 instead of 642.
    Gfx2d::BgManager().SetBmpPosition(kBitmapSlot, SlideCurrent().x + kSignX, kSignY);
}

bool cDeedApp::OnSwipeRight(GuiEvent& /*event*/) { return true; }

void cDeedApp::Update() {
    cPdaApp::Update();
    if (mStarted == 0) {
        // Looked at only until something has started the countdown, so a signature once begun
        // cannot be cancelled here.
        if (TouchState().ClaimNewTouchIn(kCancelX, kCancelY, kCancelSize, kCancelSize, 0, 0) != nullptr) {
            if (cWnd* cancel = GetChildById(mCancelWindowId)) cancel->SetVisible(true);
            mCancelled = 1;
            // Sets mStarted, so this same update falls through to the countdown below and takes it
            // from 30 to 29.
            Restart();
            PlaySoundEffectScaled(kCancelSound, kCancelVolume, kCancelPriority, kCancelMode, 0, 0);
        }
        if (mStarted == 0) return;
    }
    mCountdown -= 1;
    // Tested for exactly 0: later updates count on below zero without reporting again, until
    // Restart refills the count.
    if (mCountdown == 0) Report();
}

void cDeedApp::Report() {
    // mCancelled is not cleared by strokes, so drawing after a cancel delays the report but it
    // remains a quit.
    const int32_t result = mCancelled != 0 ? kResultQuit : kResultPass;
    // A stroke after the report runs the countdown again and the task hears
    // the same result once more; a one-shot task's script hears it once.
    if (!IsFinished()) {
        Finish(result);
    } else if (cGenericPlayerMiniGameTask* task = Task()) {
        task->OnScreenEnded(result);
    }
}

}  // namespace Gui
