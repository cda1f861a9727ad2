// A touch control layout "buttonConfig" of the read-only resources: read as
// the touch control layer's start-up reads it, on a phone of 1366 x 768, then
// every control moved to the entries that name it, as a new layout is
// applied.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/ButtonConfig.h"
#include "gui/controls/TouchLayer.h"
#include "platform/base/EnginePlatform.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kFile = "buttonConfig";

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateSpritePool();
        return true;
    }();
    (void)made;
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    SetViewSize(1366, 768);
    WriteFuzzFile(FuzzBundleFolder() / kFile, input);
    {
        const cFuzzTrace trace;
        cButtonConfig table;
        const bool read = LoadButtonConfig(table);
        if (!read) trace.ExpectNamed(kFile, "LoadButtonConfig");
        if (read != (input.size() >= cButtonConfig::kMinFileSize)) {
            FuzzFailure("LoadButtonConfig answered %d for %zu bytes", read ? 1 : 0, input.size());
        }
    }
    {
        const cFuzzTrace trace;
        TouchControlLayer::Init();
        TouchControlLayer::ReplaceControls();
        TouchControlLayer::Shutdown();
    }
    ClearView();
}

bool Seeds(cFuzzSeeds& seeds) {
    for (const char* name : {"buttonConfig", "buttonConfig2", "buttonConfig3", "buttonConfig4"}) {
        std::vector<uint8_t> bytes;
        if (!seeds.DataFile(name, bytes)) return false;
        seeds.Add("button_config", name, bytes);
    }
    return true;
}

const sFuzzTarget kTarget = {"button_config", "a touch control layout (buttonConfig)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
