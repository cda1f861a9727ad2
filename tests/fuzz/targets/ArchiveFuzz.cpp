// The game-data archive itself: the input is "ROM.TOC" (its length in the
// first two bytes, little-endian) followed by "ROM.WAD". The game's archive
// opens over them, then every file the game opens by name at start-up is
// loaded whole and read in pieces.

#include <memory>
#include <string_view>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

// Names the start-up code opens, so an input's table is asked for entries it may or may not hold;
// a name it lacks has to pass through both loads and the open without harm.
constexpr std::string_view kNames[] = {"world.bin",     "navzones.bin", "islzones.bin",        "infozones.bin",
                                       "garages.dat",   "timecycle.dat", "helis.ltr",           "track.ltr",
                                       "gestures.tpl",  "E_MAIN.wqt",    "Osaka_30x30.bin",      "SS_Hud.bin",
                                       "SC_scratch_area.raw", "TopScreenPaletteBg.pal"};
constexpr size_t kLengthBytes = 2;
constexpr uint32_t kPiece = 1000;

// Reads in steps of 1000 bytes until the size the table claims is reached. A size of 2500 gives
// reads at 0, 1000 and 2000, the last asking for more than the 500 bytes left. The size comes from
// the input, so the loop also stops after 16 reads, however large the claim.
void ReadInPieces(cRomArchive& archive, std::string_view name) {
    const int32_t slot = archive.Open(name);
    if (slot == cRomArchive::kNoSlot) return;
    uint8_t piece[kPiece];
    for (uint32_t at = 0; at < archive.Slot(slot).size && at < 16 * kPiece; at += kPiece) {
        archive.Read(slot, piece, kPiece);
    }
    archive.Close(slot);
}

void Run(tFuzzInput input) {
    // The heap and its memory outlive each run, so a block left unfreed would shrink the room for
    // all later inputs.
    static std::byte memory[1 << 20];
    static cMemoryManager heap{std::span<std::byte>(memory)};
    // The claimed table length is cut to the bytes that follow it: a claim of 5 with 3 bytes left
    // gives a table of 3 and an empty "ROM.WAD". Inputs under two bytes give two empty files.
    const size_t tableBytes =
        input.size() < kLengthBytes ? 0 : std::min<size_t>(input[0] | input[1] << 8, input.size() - kLengthBytes);
    // A subspan may not start past the end, hence the clamped offset for inputs shorter than the
    // length field.
    WriteFuzzFile(FuzzBundleFolder() / "ROM.TOC", input.subspan(std::min(input.size(), kLengthBytes), tableBytes));
    WriteFuzzFile(FuzzBundleFolder() / "ROM.WAD", input.subspan(std::min(input.size(), kLengthBytes + tableBytes)));
    cRomArchive& archive = RomArchive();
    archive.InitWithoutResourceManager();
    for (const std::string_view name : kNames) {
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> file(archive.LoadFile(name, &size));
        if (void* block = archive.LoadFileToHeap(name, heap, &size)) heap.Free(block);
        ReadInPieces(archive, name);
    }
}

// The sample archive whole.
bool Seeds(cFuzzSeeds& seeds) {
    std::vector<uint8_t> table;
    std::vector<uint8_t> archive;
    if (!seeds.DataFile("ROM.TOC", table) || !seeds.DataFile("ROM.WAD", archive)) return false;
    // Low byte first, as Run reads it back: a table of 300 bytes is written as 44, 1. Two bytes
    // hold lengths up to 65535.
    std::vector<uint8_t> input = {static_cast<uint8_t>(table.size()), static_cast<uint8_t>(table.size() >> 8)};
    input.insert(input.end(), table.begin(), table.end());
    input.insert(input.end(), archive.begin(), archive.end());
    seeds.Add("archive", "sample-archive", input);
    return true;
}

const sFuzzTarget kTarget = {"archive", "the game-data archive (ROM.TOC and ROM.WAD)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
