// The save record of the documents folder: the input is slot 0 beside a
// good older save in slot 1; the game's autoload picks the newer valid one
// and hands it to the game. A slot that is refused must be reported by
// name and must leave the live record as it was.

#include <cstring>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// The save of a new game, as the game writes it; year is the first field
// of its save time.
std::vector<uint8_t> NewGameSave(uint32_t year) {
    cSaveGameMgr& saves = SaveGameMgr();
    saves.Init();
    if (!saves.Write(2, false, true)) FuzzFailure("the new game does not save");
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(FuzzDocumentsFolder() / "savegame2", bytes) || bytes.size() != cSaveGameMgr::kFileSize) {
        FuzzFailure("the new game's save does not read back");
    }
    for (uint32_t i = 0; i < 4; ++i) bytes[cSaveGameMgr::kFileRecordOffset + 40 + i] = static_cast<uint8_t>(year >> (8 * i));
    return bytes;
}

void Run(tFuzzInput input) {
    static const std::vector<uint8_t> older = NewGameSave(1);
    EnsurePlayer(0);
    WriteFuzzFile(FuzzDocumentsFolder() / "savegame0", input);
    WriteFuzzFile(FuzzDocumentsFolder() / "savegame1", older);
    cSaveGameMgr& saves = SaveGameMgr();
    saves.Init();
    {
        const cFuzzTrace trace;
        saves.AutoLoad(-1);
        if (!saves.IsGameLoaded()) FuzzFailure("the good save of slot 1 did not load");
    }
    // Slot 1 is live; a refused slot 0 must leave it so.
    const sSaveGame before = SaveGameRecord();
    const cFuzzTrace trace;
    if (saves.LoadSlot(0) == nullptr) {
        if (!input.empty()) trace.ExpectNamed("savegame0", "cSaveGameMgr::LoadSlot");
        if (std::memcmp(before.bytes, SaveGameRecord().bytes, kSaveRecordSize) != 0) {
            FuzzFailure("a refused save changed the live record");
        }
    }
    saves.FixUpTextIds(SaveGameRecord(), 0);
    saves.ApplyToGame();
    DestroyPlayers();
}

bool Seeds(cFuzzSeeds& seeds) {
    const std::vector<uint8_t> save = NewGameSave(2015);
    seeds.Add("save_game", "new-game", save);
    return true;
}

const sFuzzTarget kTarget = {"save_game", "the save slots (savegame0, savegame1)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
