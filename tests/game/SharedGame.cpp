#include "tests/game/SharedGame.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Game.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "missions/main/MainScript.h"
#include "script/runtime/MissionControlState.h"
#include "platform/host/HostFolders.h"
#include "tests/tools/SampleDataSet.h"

namespace fs = std::filesystem;

namespace {

// At exit, while the game's statics (all made before the first game was
// kept) still live.
void StopAtExit() {
    cSharedGame& game = cSharedGame::Get();
    game.Stop();
    std::error_code ignored;
    fs::remove_all(game.Documents().parent_path(), ignored);
}

}  // namespace

void ShutDownGameForRestart() {
    Pda().UnloadApp();
    Pda().DeleteHelpManager();
    TaskBar().DeInit();
    TaskBar().LoadPdaSprites(false);
    Game().Shutdown();
    // The next start makes fresh pools before it tears the old level down:
    // the dispatcher's subscriber nodes and timers go first.
    ReleaseDispatcher();
}

cSharedGame& cSharedGame::Get() {
    // Never destroyed: the game it holds is shut down at exit by StopAtExit.
    static cSharedGame* game = new cSharedGame();
    return *game;
}

void cSharedGame::cHolder::ShutDown() {
    if (!mRunning) return;
    mRunning = false;
    ShutDownGameForRestart();
}

cSharedGame::cHolder* cSharedGame::Find(const sKind& kind) {
    if (mHolder != nullptr && !(mKind == kind)) Stop();
    return mHolder.get();
}

void cSharedGame::Keep(const sKind& kind, std::unique_ptr<cHolder> holder) {
    static const bool registered = std::atexit(StopAtExit) == 0;
    (void)registered;
    mKind = kind;
    mHolder = std::move(holder);
    ++mStarts;
}

void cSharedGame::Stop() { mHolder.reset(); }

bool cSharedGame::Restart(std::string& error) {
    if (mHolder == nullptr) {
        error = "no game runs";
        return false;
    }
    mHolder->ShutDown();
    // A first launch: nobody has answered the services library's start-up
    // screen, the main script has made no world start yet (the first offers
    // the auto-save slot picker), and the documents folder holds no save.
    CScriptMain::ResetStartupSignIn();
    MissionControl().Clear();
    UseSampleDataSet();
    EmptyDocuments();
    if (!mHolder->Start(error)) {
        Stop();
        return false;
    }
    ++mRestarts;
    return true;
}

const fs::path& cSharedGame::Documents() {
    if (mFolder.empty()) {
        mFolder = fs::temp_directory_path() / ("mvk-game-" + std::to_string(getpid())) / "documents";
        EmptyDocuments();
    }
    return mFolder;
}

void cSharedGame::UseSampleDataSet() {
    SetBundleFolder(SampleDataSet().string());
    SetDocumentsFolder(Documents().string());
}

void cSharedGame::EmptyDocuments() {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
    fs::create_directories(mFolder, ignored);
}
