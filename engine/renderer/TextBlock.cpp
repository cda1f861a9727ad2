#include "engine/renderer/TextBlock.h"

void cTextBlock::SetAlignment(uint16_t bits) {
    widthWord = static_cast<uint16_t>((widthWord & kTextWidthMask) | (bits & kTextAlignMask));
}
