/*
 * Prints a text into a text block a little at a time. Each Step counts down a wait or takes units
 * up to the next timed letter, pause or line end, and lays out just that piece where the block's
 * pen stands. The record carries the reading position, line end, speed and colours from one step
 * to the next. Complete instead gives the whole text to the block in one go.
 */
#include "engine/renderer/PrintingText.h"

#include <algorithm>
#include <new>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"

namespace {

cPool gPrintingTextPool;

constexpr float kPrintingScale = 1.5f;
constexpr int32_t kAllLines = 0xFFFF;
// Texts reach printing through the 512-unit creation buffer.
constexpr uint16_t kStepBufferUnits = 512;

bool IsSpeedCode(uint16_t unit) { return unit >= kTextPrintSpeed && unit < kTextPrintPause; }

// Six codes, for pauses of 0 to 5 times 8 steps, so 40 at most.
bool IsPauseCode(uint16_t unit) { return unit >= kTextPrintPause && unit <= kTextPrintPause + 5; }

// Letters that a reader pauses after when a space or the end follows.
bool IsStop(uint16_t unit) {
    return unit == '!' || unit == '-' || unit == '.' || unit == ':' || unit == '?';
}

// Runs a layout of the printed text in the record's own colours, leaving the
// text state as the callers of the moment set it.
class cPrintColours {
public:
    // Members are initialised in declaration order, so mState must stay declared ahead of the
    // saved colours that are read through it.
    cPrintColours(uint8_t top, uint8_t bottom)
        : mState(TextState()),
          mTop(mState.topColour),
          mBottom(mState.bottomColour),
          mKeep(mState.keepColour) {
        mState.topColour = top;
        mState.bottomColour = bottom;
        mState.keepColour = 1;
    }
    ~cPrintColours() {
        mState.topColour = mTop;
        mState.bottomColour = mBottom;
        mState.keepColour = mKeep;
    }
    cPrintColours(const cPrintColours&) = delete;
    cPrintColours& operator=(const cPrintColours&) = delete;

    uint8_t Top() const { return mState.topColour; }
    uint8_t Bottom() const { return mState.bottomColour; }

private:
    sTextState& mState;
    uint8_t mTop, mBottom, mKeep;
};

}  // namespace

void CreatePrintingTextPool() {
    gPrintingTextPool.Create("cPrintingText", kPrintingTextPoolSize, sizeof(cPrintingText));
}

cPool& PrintingTextPool() { return gPrintingTextPool; }

// On success the record owns the text and later frees it with Free2D; on null the text remains the
// caller's. The block is only pointed to and must outlive the record's use.
cPrintingText* NewPrintingText(cTextBlock& block, uint16_t* text) {
    void* element = gPrintingTextPool.Alloc();
    if (element == nullptr) {
        Trace("NewPrintingText: no printed-text record free");
        return nullptr;
    }
    auto* printing = new (element) cPrintingText;
    printing->text = text;
    printing->block = &block;
    printing->alignment = block.Alignment();
    printing->topColour = block.topColour;
    printing->bottomColour = block.bottomColour;
    // StartLine positions whole lines itself. If the block kept its alignment, each small piece
    // would be aligned as if it were a line; Complete puts it back.
    block.SetAlignment(0);
    return printing;
}

void ReleasePrintingText(cPrintingText* printing) {
    if (printing == nullptr) return;
    Free2D(printing->text);
    printing->~cPrintingText();
    gPrintingTextPool.Free(printing);
}

void cPrintingText::StartLine() {
    const sLineBreak found = FindLineBreak(text + nextUnit, block->Width(), block->font);
    int32_t x = 0;
    if (alignment == kTextAlignCentre) x = (block->Width() - found.width) / 2;
    if (alignment == kTextAlignRight) x = block->Width() - found.width;
    block->penX = static_cast<int16_t>(x);
    lineEndUnit = static_cast<uint16_t>(found.nextLine - text);
    lineMarker = static_cast<uint8_t>(block->penY);
}

void cPrintingText::LayOut(uint16_t begin, uint16_t end) {
    uint16_t units[kStepBufferUnits];
    const auto count = static_cast<uint16_t>(std::min<int32_t>(end - begin, kStepBufferUnits - 1));
    std::copy(text + begin, text + begin + count, units);
    units[count] = kTextEnd;
    const cPrintColours colours(topColour, bottomColour);
    block->Layout(units, 0, kAllLines, true);
    // Must be read while the guard lives, since its destructor restores the callers' colours.
    topColour = colours.Top();
    bottomColour = colours.Bottom();
    // Colour codes hold for the letters of later steps, even when this step
    // laid nothing out that would have applied them.
    for (uint16_t i = 0; i < count; ++i) {
        if (const int32_t colour = ColourOfCode(units[i]); colour >= 0) {
            topColour = bottomColour = static_cast<uint8_t>(colour);
        }
    }
}

bool cPrintingText::Step() {
    if (wait != 0) {
        --wait;
        return false;
    }
    if (block->penY >= block->height) return true;
    const float oldScale = SetTextScale(kPrintingScale);
    // A pen height that differs from the marker means the pen has moved to another line, which
    // needs its own break and start position.
    if (static_cast<uint8_t>(block->penY) != lineMarker) StartLine();

    const uint16_t begin = nextUnit;
    uint16_t p = begin;
    bool happened = false;
    bool taken = false;
    bool complete = false;
    for (;;) {
        const uint16_t unit = text[p];
        if (unit == kTextEnd) {
            // The end counts only in a step that took no letter or code, so the step printing the
            // last letter still returns false and a later one reports completion.
            complete = !happened && !taken;
            break;
        }
        if (p >= lineEndUnit) break;
        if (IsSpeedCode(unit) || IsPauseCode(unit)) {
            if (IsSpeedCode(unit)) {
                speed = static_cast<uint8_t>(unit - kTextPrintSpeed);
            } else {
                wait = static_cast<uint8_t>(8 * (unit - kTextPrintPause));
            }
            happened = true;
            ++p;
            continue;
        }
        const bool glyph = unit > kTextSpace && (unit < kTextFirstControl || unit >= kTextFirstIcon);
        if (unit == kTextSpace || glyph) {
            // A letter or code has already set the timing, so the next letter waits for a later
            // step; codes directly after it are still consumed now.
            if (happened) break;
            // Spaces go out with the letter that follows them.
            if (glyph) {
                if (speed != 0) {
                    const bool pause = IsStop(unit) && text[p + 1] <= kTextSpace;
                    // The printing step itself counts, hence the minus 1: at speed 3 the wait is 2
                    // and a letter comes every 3 steps, or 15 after a stop. The point in "3.14"
                    // causes no long pause. At speed 0 no wait is set and letters run on to the
                    // line end.
                    wait = static_cast<uint8_t>(pause ? 5 * speed - 1 : speed - 1);
                    happened = true;
                }
                taken = true;
            }
            ++p;
            continue;
        }
        ++p;
    }

    if (p > begin) LayOut(begin, p);
    if (p >= lineEndUnit && text[p] != kTextEnd) {
        // The layout may have moved to the next line already; the marker test avoids a second line
        // feed. Spaces at the break and one control unit below a space are then skipped.
        if (static_cast<uint8_t>(block->penY) == lineMarker) block->NewLine();
        while (text[p] == kTextSpace) ++p;
        if (text[p] != kTextEnd && text[p] < kTextSpace) ++p;
    }
    nextUnit = p;
    SetTextScale(oldScale);
    return complete;
}

void cPrintingText::Complete() {
    block->SetAlignment(alignment);
    const float oldScale = SetTextScale(kPrintingScale);
    {
        const cPrintColours colours(block->topColour, block->bottomColour);
        block->SetText(text, 0, kAllLines);
    }
    SetTextScale(oldScale);
}
