// Text sprites and printed texts: the sprite manager's side of the text layer.

#include <algorithm>
#include <cstring>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"

namespace {

constexpr int32_t kMaxBoxWidth = 1016;
constexpr size_t kTextBufferUnits = 512;
constexpr uint8_t kBlackColour = 7;

bool CastsDropShadow(int32_t font) { return font <= 3 || font == 5; }

}  // namespace

cSprite* cSpriteManager::CreateTextSprite(const uint16_t* text, int32_t font, int32_t x,
                                          int32_t y, int32_t drawType, int32_t style,
                                          int32_t boxWidth, uint64_t layoutWord,
                                          cSprite* inFrontOf, cSprite* behind,
                                          uint32_t anchorFlags) {
    // A box wider than 1016 keeps its centre: 1116 becomes 1016 and x moves right by 50.
    if (boxWidth > kMaxBoxWidth) {
        x += (boxWidth - kMaxBoxWidth) / 2;
        boxWidth = kMaxBoxWidth;
    }
    sTextState& state = TextState();
    if (text == nullptr) {
        cSprite* sprite = CreateSprite(nullptr, nullptr, nullptr, nullptr, x, y, drawType, style,
                                       inFrontOf, behind);
        if (sprite != nullptr) sprite->anchorFlags = anchorFlags;
        return sprite;
    }

    font = ChooseFont(text, font);
    // Longer texts are cut to the buffer.
    uint16_t buffer[kTextBufferUnits];
    // At most 511 units are taken, so the terminator written at buffer[length] still fits into the
    // 512.
    const size_t length = std::min(WideStrLength(text), kTextBufferUnits - 1);
    // The count is length + 1 because a copy cut by its count gives up its last unit to the
    // terminator; passing length would lose the last letter.
    if (font == 3) {
        // This font has capitals only.
        WideToUpper(buffer, text, length + 1, true);
    } else {
        std::copy(text, text + length, buffer);
    }
    buffer[length] = kTextEnd;
    const bool printing = SanitiseText(buffer, font);

    const auto alignment = static_cast<uint32_t>(layoutWord);
    const auto firstLine = static_cast<int32_t>((layoutWord >> 32) & 0xFFFF);
    const auto lastLine = static_cast<int32_t>((layoutWord >> 48) & 0xFFFF);
    const uint32_t boxWord = static_cast<uint32_t>(std::max(boxWidth, 0)) & kTextWidthMask;
    const uint32_t measured = MeasureText(buffer, boxWord, font, firstLine, lastLine);
    const auto height = static_cast<int32_t>(measured >> 16);
    // The height comes in the upper half of the measured word. Nothing has been allocated yet, so
    // a text without height can leave here with no cleanup.
    if (height == 0) return nullptr;

    // Values other than 1 and 2 keep the alignment already pending in the shared text state.
    if (alignment == 1) state.pendingAlignment = kTextAlignCentre;
    if (alignment == 2) state.pendingAlignment = kTextAlignRight;
    auto* block = new cTextBlock(boxWidth, height, font, static_cast<int32_t>(length), anchorFlags);
    block->SetAlignment(static_cast<uint16_t>(state.pendingAlignment));

    uint16_t* printBuffer = nullptr;
    if (printing) {
        if (PrintingTextPool().FreeCount() == 0) {
            Trace("CreateTextSprite: all printed texts in use; the text shows at once");
        } else {
            const auto bytes = static_cast<uint32_t>((length + 1) * sizeof(uint16_t));
            // The printed text outlives this call, so it needs its own copy of the stack buffer,
            // terminator included. If no printed text is free or this allocation fails,
            // printBuffer stays null and the whole text is laid out at once below.
            printBuffer = static_cast<uint16_t*>(Alloc2D(bytes));
            if (printBuffer != nullptr) std::memcpy(printBuffer, buffer, bytes);
        }
    }
    if (printBuffer == nullptr) block->SetText(buffer, firstLine, lastLine);
    cSprite* sprite = CreateSprite(nullptr, nullptr, block, printBuffer, x, y, drawType, style,
                                   inFrontOf, behind);
    if (sprite == nullptr) {
        Free2D(printBuffer);
        delete block;
        state.pendingAlignment = 0;
        return nullptr;
    }
    sprite->anchorFlags = anchorFlags;

    // Layout has reset the colour pair by now; the block remembers the one
    // it was made with.
    if (sprite->sourceKind == kSpriteSourceTextBlock && CastsDropShadow(block->font) &&
        block->topColour != kBlackColour) {
        // The shadow draws the same block one unit right and down, so no second layout is made. A
        // text still printing has another source kind and gets no shadow here.
        cSprite* shadow = CreateSprite(nullptr, nullptr, block, nullptr, x + 1, y + 1, drawType,
                                       kSpriteStyleShadow, nullptr, sprite);
        if (shadow != nullptr) {
            shadow->anchorFlags = anchorFlags;
            // The new shadow goes to the head of the sprite's shadow chain, keeping whatever was
            // linked before. If it cannot be created, the text is still returned without it.
            shadow->shadow = sprite->shadow;
            sprite->shadow = shadow;
        }
    }
    state.bottomColour = state.topColour;
    state.pendingAlignment = 0;
    return sprite;
}

void cSprite::AdvancePrinting() {
    if (sourceKind != kSpriteSourcePrintedText || source == nullptr) return;
    if (static_cast<cPrintingText*>(source)->Step()) FinishPrinting();
}

void cSprite::FinishPrinting() {
    if (sourceKind != kSpriteSourcePrintedText || source == nullptr) return;
    auto* printing = static_cast<cPrintingText*>(source);
    // The block must be fetched before the printed text is released, since the sprite goes on with
    // it as an ordinary text block. The changed source kind then makes further calls to either
    // printing method do nothing.
    cTextBlock* block = printing->block;
    printing->Complete();
    ReleasePrintingText(printing);
    source = block;
    sourceKind = kSpriteSourceTextBlock;
    height = block->height;
}
