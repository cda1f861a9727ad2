// The player's own control layout "Adjustable.cfg" of the documents folder:
// applied to the touch control layer's layout table as the layer's start-up
// applies it, on a wide phone of 2436 x 1125, then read back as the layout
// editor reads it. Whatever the bytes, no control may land outside the
// area the editor keeps free of the texts and the edges.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/SaveGame.h"
#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/TouchLayer.h"
#include "platform/base/EnginePlatform.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

void ExpectInside(int32_t x, int32_t y, int32_t size, const sAdjustableScreen& screen) {
    const float a = GetAdjustableButtonSize(size, true, screen);
    const float margin = screen.over190 ? 0.04f * screen.width : 0.0f;
    // The file keeps whole pixels and the layout whole virtual units, both
    // truncated: within one unit and two pixels of the area.
    const float slack = screen.Scale() + 2.0f;
    const bool inside = x >= 0.8f * a + margin - slack && x <= screen.width - 0.8f * a - margin + slack &&
                        y >= 0.8f * a + 0.2f * screen.height - slack &&
                        y <= screen.height - 0.8f * a - 0.03f * screen.height + slack;
    if (!inside) FuzzFailure("a control of size %d landed at %d, %d", size, x, y);
}

void Run(tFuzzInput input) {
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    SetViewSize(2436, 1125);
    WriteFuzzFile(FuzzDocumentsFolder() / adjustable::kFileName, input);
    {
        const cFuzzTrace trace;
        TouchControlLayer::ReloadLayout();
        const bool applied = TouchControlLayer::ApplyAdjustableLayout();
        if (applied != (input.size() == adjustable::kFileSize)) {
            FuzzFailure("ApplyAdjustableLayout answered %d for %zu bytes", applied ? 1 : 0, input.size());
        }
        adjustable::tRecords records{};
        if (ReadAdjustableConfig(records) != applied) FuzzFailure("the editor and the layer read differently");
        const sAdjustableScreen screen = CurrentAdjustableScreen();
        std::array<int32_t, adjustable::kButtonCount> x{};
        std::array<int32_t, adjustable::kButtonCount> y{};
        TouchControlLayer::GetAdjustablePositions(x, y);
        for (size_t i = 0; applied && i < records.size(); ++i) {
            if (records[i].size < 0 || records[i].size >= adjustable::kSizeCount) {
                FuzzFailure("size index %d read", records[i].size);
            }
            ExpectInside(records[i].x, records[i].y, records[i].size, screen);
            ExpectInside(x[i], y[i], records[i].size, screen);
        }
    }
    ClearView();
}

bool Seeds(cFuzzSeeds& seeds) {
    adjustable::tRecords records{};
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = {300 + 150 * static_cast<int32_t>(i), 600, static_cast<int32_t>(i % 6)};
    }
    const adjustable::tBytes bytes = EncodeAdjustableConfig(records);
    seeds.Add("adjustable_config", "spread", bytes);
    return true;
}

const sFuzzTarget kTarget = {"adjustable_config", "the player's control layout (Adjustable.cfg)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
