#include "tests/engine/core/SampleGameSession.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Game.h"
#include "engine/renderer/ShaderProgram.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "platform/host/HostFolders.h"
#include "platform/ios/Clock.h"
#include "platform/ios/EnginePlatform.h"
#include "platform/ios/Threads.h"
#include "tests/tools/SampleDataBuilderRun.h"

namespace fs = std::filesystem;

cSampleGameSession::~cSampleGameSession() {
    // The next start in this process builds its pools anew; nothing of this
    // game may still point into the old ones.
    if (mStarted) {
        // The screen still up (the HUD, mostly) ends the way a switch ends
        // it, giving back what it loaded while the resources it holds live.
        Pda().UnloadApp();
        // The task bar's sprite sets live for a whole run and hold
        // references into this session's resources.
        TaskBar().DeInit();
        TaskBar().LoadPdaSprites(false);
        Game().Shutdown();
    }
    if (mSurface != nullptr) {
        // The programs belong to this session's context.
        if (mSurface->MakeCurrent()) DestroyShaderPrograms();
        SetGameStepObserver(nullptr);
        SetDefaultFramebuffer(0, 0);
        ClearView();
    }
    std::error_code ignored;
    if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

bool BuildSampleDataFolder(const std::string& tag, fs::path& folder, std::string& error) {
    folder = fs::temp_directory_path() / ("mvk-game-" + std::to_string(getpid()) + "-" + tag);
    std::error_code failed;
    fs::remove_all(folder, failed);
    fs::create_directories(folder / "documents", failed);
    if (failed) {
        error = "cannot make " + folder.string() + ": " + failed.message();
        return false;
    }
    if (!RunSampleDataBuilder(folder / "data")) {
        error = "failed: " + SampleDataBuilderCommand(folder / "data");
        return false;
    }
    return true;
}

bool cSampleGameSession::Prepare(const std::string& tag, int32_t width, int32_t height, std::string& error) {
    if (!BuildSampleDataFolder(tag, mFolder, error)) return false;

    InitMainThreadData();
    ResetClock();
    SetBundleFolder((mFolder / "data").string());
    SetDocumentsFolder((mFolder / "documents").string());
    mFileStream = std::make_unique<cFileStreamThreadScope>();
    mSurface = cHeadlessGlSurface::Create(width, height, error);
    if (mSurface == nullptr) return false;
    SetViewSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    SetDefaultFramebuffer(mSurface->Framebuffer(), mSurface->ColorRenderbuffer());
    return true;
}

bool cSampleGameSession::Start(std::string& error) {
    Game().SetLanguage("en");
    mStarted = true;
    return StartGame(error);
}

void cSampleGameSession::RunFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        RunProcessStep();
        RunRenderStep();
        mClock.Advance(kFrameSeconds);
    }
}
