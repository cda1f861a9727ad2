// A text table (".wqt"): loaded into the main slot as start-up loads
// "E_MAIN.wqt" and into the mission slot as a mission loads its table, then
// every entry is formatted with arguments and shown in every font of the
// sample data.

#include <algorithm>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzText.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// Showing costs a layout per font; the first entries stand for the rest.
constexpr uint32_t kShownEntries = 24;
constexpr size_t kMaxShownUnits = 512;

void ShowEntries(const cTextTable* table) {
    if (table == nullptr) return;
    const uint16_t number = 42;
    const uint16_t argument[] = {'A', 'B', kTextEnd};
    for (uint32_t index = 0; index < table->mCount; ++index) {
        cTextTable::Format(table, index,
                           {sTextArgument::Number(&number), sTextArgument::Text(argument), sTextArgument{}});
        if (index >= kShownEntries) continue;
        if (const uint16_t* entry = cTextTable::GetEntry(table, index)) ShowTextInEveryFont(entry, kMaxShownUnits);
    }
}

void Run(tFuzzInput input) {
    static const bool made = [] {
        MakeTextHeap();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    std::vector<sArchiveFile> files = SampleFontFiles();
    files.push_back({"E_MAIN.wqt", Bytes(input)});
    files.push_back({"E_TT_01.wqt", Bytes(input)});
    InstallArchive(files);
    LoadGameFonts(Game().LanguageId());
    {
        const cFuzzTrace trace;
        if (!LoadMainText("E_MAIN.wqt")) trace.ExpectNamed("E_MAIN.wqt", "LoadMainText");
        if (!LoadMissionText("TT_01")) trace.ExpectNamed("E_TT_01.wqt", "LoadMissionText");
    }
    ShowEntries(GetMainTextTable());
    ShowEntries(GetMissionTextTable());
    UnloadMissionText();
    UnloadMainText();
    for (int32_t font = 0; font < kFontCount; ++font) UnloadFont(font);
}

bool Seeds(cFuzzSeeds& seeds) {
    return seeds.AddArchiveFiles("text_table",
                                 {"E_MAIN.wqt", "E_PDA.wqt", "E_STATS.wqt", "E_TT_01.wqt", "F_MAIN.wqt"});
}

const sFuzzTarget kTarget = {"text_table", "a text table (E_MAIN.wqt and the other .wqt files)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
