/*
 * Takes a bounded copy of one text and runs it through choosing, cleaning, measuring, breaking,
 * laying out and drawing, once for each font index.
 */
#include "tests/fuzz/FuzzText.h"

#include <algorithm>
#include <vector>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"

namespace {

constexpr int32_t kBlockWidth = 300;
constexpr int32_t kBlockHeight = 200;

}  // namespace

void ShowTextInEveryFont(const uint16_t* text, size_t maxUnits) {
    std::vector<uint16_t> copy;
    // The limit is tested first, so text[maxUnits] is not read when no terminator turns up.
    for (size_t i = 0; i < maxUnits && text[i] != kTextEnd; ++i) copy.push_back(text[i]);
    copy.push_back(kTextEnd);
    const auto length = static_cast<int32_t>(copy.size());
    for (int32_t font = 0; font < kFontCount; ++font) {
        // Cleaning works in place, so each font starts from an unchanged copy.
        std::vector<uint16_t> shown = copy;
        const int32_t chosen = ChooseFont(shown.data(), font);
        SanitiseText(shown.data(), chosen);
        MeasureText(shown.data(), kBlockWidth | kTextAlignCentre, chosen, 0, 99);
        FindLineBreak(shown.data(), kBlockWidth, chosen);
        cTextBlock block(kBlockWidth, kBlockHeight, chosen, length, 0);
        block.SetText(shown.data(), 0, 99);
        block.Draw(false, 1.0f);
    }
}
