// The 2D screens' palettes (".pal") and bitmaps (".raw"): the input is
// loaded as a palette of each screen and as the bitmap background of a
// scratch card, which is then painted on, read back and drawn.

#include "engine/renderer/BgManager.h"
#include "engine/renderer/Palette.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kPalette = "TopScreenPaletteBg.pal";
constexpr const char* kBitmap = "SC_scratch_area.raw";
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kSlot = 2;

void Run(tFuzzInput input) {
    static const bool made = [] {
        Gfx2d::CreateBgPool();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    InstallArchive(std::vector<sArchiveFile>{{kPalette, Bytes(input)}, {kBitmap, Bytes(input)}});
    {
        const cFuzzTrace trace;
        Gfx2d::cPalette palette(Gfx2d::kPaletteTopBackgrounds);
        if (!palette.Load(kPalette)) trace.ExpectNamed(kPalette, "cPalette::Load");
        for (uint32_t row = 0; row < Gfx2d::cPalette::kRowCount; ++row) palette.GetRow(row);
    }
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    for (const auto& [width, height] : {std::pair<uint16_t, uint16_t>{16, 8}, {64, 32}}) {
        const cFuzzTrace trace;
        Gfx2d::cBmpBg* bitmap = backgrounds.LoadBmpBg(kBottomScreen, kSlot, kBitmap, width, height);
        if (bitmap == nullptr) continue;
        backgrounds.FillBmpRect(kSlot, 2, 2, 4, 4, 0, 0, 0, 0);
        backgrounds.GetBmpPixel(kSlot, 3, 3);
        backgrounds.GetBmpAlpha(kSlot, width - 1, height - 1);
        bitmap->Draw();
        backgrounds.UnloadBmpBg(kBottomScreen, kSlot);
    }
}

bool Seeds(cFuzzSeeds& seeds) {
    return seeds.AddArchiveFiles("bitmap_2d", {kPalette, "BottomScreenPaletteSprites.pal", kBitmap});
}

const sFuzzTarget kTarget = {"bitmap_2d", "the 2D palettes and bitmaps (.pal, .raw)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
