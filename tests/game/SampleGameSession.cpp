/*
 * Runs the whole game for a test on an off-screen GL surface, with a clock that the test advances.
 * Prepare attaches to a kept holder of the same size, or else builds one on the shared sample
 * data; PrepareOwnData builds one over a data folder of its own. Start then restarts the kept game
 * or starts the new one, and a new one on the shared data is handed to cSharedGame for later
 * sessions. One of the two prepare calls must therefore come before Start, and Start before
 * RunFrames. The held rows and the story-start flag are process-wide.
 */
#include "tests/game/SampleGameSession.h"

#include <unistd.h>

#include <system_error>

#include "engine/core/Game.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"
#include "platform/base/Threads.h"
#include "platform/host/HostFolders.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "shell/GameWiring.h"
#include "tests/game/FirstMissionStandIn.h"
#include "tests/game/SharedGame.h"
#include "tests/tools/SampleDataSet.h"

namespace fs = std::filesystem;

namespace {

// The module is borrowed: whoever holds a row keeps the module alive until the row is released.
struct sHeldRow {
    int32_t row;
    cOverlay* module;
};

std::vector<sHeldRow>& HeldRows() {
    static std::vector<sHeldRow> rows;
    return rows;
}

// The wiring puts the shipped modules in their rows; the rows a test holds
// keep the test's.
void RestoreHeldRows() {
    for (const sHeldRow& held : HeldRows()) RegisterOverlayModule(held.row, *held.module);
}

// Read only while a game starts, so a change takes effect at the next start and lasts into later
// sessions until set back.
bool gStoryStart = false;

}  // namespace

void cSampleGameSession::SetStoryStart(bool on) { gStoryStart = on; }

// The session's surface, clock and file-stream thread, from its platform
// set-up until its game is shut down.
class cSampleGameSession::cHolder final : public cSharedGame::cHolder {
public:
    cHolder() = default;
    ~cHolder() override {
        // The next start in this process builds its pools anew; nothing of
        // this game may still point into the old ones.
        ShutDown();
        if (surface != nullptr) {
            // The programs belong to this session's context.
            if (surface->MakeCurrent()) DestroyShaderPrograms();
            // These settings outlive the holder and would otherwise still refer to the surface,
            // which is destroyed right after this body.
            SetGameStepObserver(nullptr);
            SetDefaultFramebuffer(0, 0);
            ClearView();
        }
    }

    // The platform's view on this holder's surface, its context current:
    // a test before may have made a context of its own current, or set
    // another view.
    bool Attach(std::string& error) {
        if (!surface->MakeCurrent()) {
            error = "cannot make the session's GL context current";
            return false;
        }
        SetViewSize(static_cast<uint32_t>(surface->Width()), static_cast<uint32_t>(surface->Height()));
        SetDefaultFramebuffer(surface->Framebuffer(), surface->ColorRenderbuffer());
        return true;
    }

    // Members are destroyed in reverse order: the surface first, then the file-stream thread, and
    // the clock last.
    cTestMediaClock clock{1000.0};
    std::unique_ptr<cFileStreamThreadScope> fileStream;
    std::unique_ptr<cHeadlessGlSurface> surface;

private:
    bool StartGame(std::string& error) override {
        ResetClock();
        WireGameLayers();
        if (!gStoryStart) KeepFirstMissionStandIn();
        // Has to follow WireGameLayers, which would otherwise put the shipped modules back over
        // the test's.
        RestoreHeldRows();
        Game().SetLanguage("en");
        // The qualifier picks the global function; without it this member would call itself.
        return ::StartGame(error);
    }
};

// Releasing first keeps one entry per row: holding row 5 twice leaves only the second module.
// Nothing is registered here; that happens at the next start.
void HoldTestRow(int32_t row, cOverlay& module) {
    ReleaseTestRow(row);
    HeldRows().push_back({row, &module});
}

void ReleaseTestRow(int32_t row) {
    std::erase_if(HeldRows(), [row](const sHeldRow& held) { return held.row == row; });
}

cSampleGameSession::cSampleGameSession(eDrawing drawing) : mDrawing(drawing) {}

cSampleGameSession::~cSampleGameSession() {
    // The shared game ends while what this test made still lives; its
    // holder stays for the next session.
    if (mShared != nullptr) mShared->ShutDown();
    // A holder that was never shared shuts its game down here, before the folder with its data is
    // deleted.
    mOwn.reset();
    std::error_code ignored;
    if (!mFolder.empty()) fs::remove_all(mFolder, ignored);
}

bool BuildSampleDataFolder(const std::string& tag, fs::path& folder, std::string& error) {
    // The process id keeps parallel test processes apart; the same tag used again in one process
    // wipes the earlier folder.
    folder = fs::temp_directory_path() / ("mvk-game-" + std::to_string(getpid()) + "-" + tag);
    std::error_code failed;
    fs::remove_all(folder, failed);
    fs::create_directories(folder / "documents", failed);
    if (failed) {
        error = "cannot make " + folder.string() + ": " + failed.message();
        return false;
    }
    return CopySampleDataSet(folder / "data", error);
}

bool cSampleGameSession::Prepare(int32_t width, int32_t height, std::string& error) {
    mWidth = width;
    mHeight = height;
    cSharedGame& shared = cSharedGame::Get();
    // The size is part of the key, so a session never gets a surface of other dimensions. The cast
    // holds because Start keeps a cHolder under kSession.
    mShared = static_cast<cHolder*>(shared.Find({cSharedGame::eWay::kSession, width, height}));
    if (mShared != nullptr) return mShared->Attach(error);
    shared.UseSampleDataSet();
    return PrepareHolder(width, height, error);
}

bool cSampleGameSession::PrepareOwnData(const std::string& tag, int32_t width, int32_t height, std::string& error) {
    mShared = nullptr;
    mOwn.reset();
    cSharedGame::Get().Stop();
    mWidth = width;
    mHeight = height;
    if (!BuildSampleDataFolder(tag, mFolder, error)) return false;
    SetBundleFolder((mFolder / "data").string());
    SetDocumentsFolder((mFolder / "documents").string());
    return PrepareHolder(width, height, error);
}

bool cSampleGameSession::PrepareHolder(int32_t width, int32_t height, std::string& error) {
    mOwn = std::make_unique<cHolder>();
    InitMainThreadData();
    mOwn->fileStream = std::make_unique<cFileStreamThreadScope>();
    mOwn->surface = cHeadlessGlSurface::Create(width, height, error);
    return mOwn->surface != nullptr && mOwn->Attach(error);
}

bool cSampleGameSession::Start(std::string& error) {
    const cFrameDrawingScope drawing(mDrawing);
    mLastFrameDrawn = drawing.Draws();
    cSharedGame& shared = cSharedGame::Get();
    if (mShared != nullptr) return shared.Restart(error);
    if (mOwn == nullptr) {
        error = "the session was not prepared";
        return false;
    }
    const bool started = mOwn->Start(error);
    // A game that failed to start stays with this session. So does one with its own folder, since
    // the destructor deletes that data.
    if (started && mFolder.empty()) {
        // The pointer is taken before the move empties mOwn; the holder itself stays at the same
        // address.
        mShared = mOwn.get();
        shared.Keep({cSharedGame::eWay::kSession, mWidth, mHeight}, std::move(mOwn));
    }
    return started;
}

cHeadlessGlSurface& cSampleGameSession::Surface() { return *(mShared != nullptr ? mShared : mOwn.get())->surface; }

cTestMediaClock& cSampleGameSession::Clock() { return (mShared != nullptr ? mShared : mOwn.get())->clock; }

void cSampleGameSession::RunFrames(int32_t frames) {
    const cFrameDrawingScope drawing(mDrawing);
    // Zero frames leave the flag as it was, since no new picture could have been drawn.
    if (frames > 0) mLastFrameDrawn = drawing.Draws();
    cTestMediaClock& clock = Clock();
    for (int32_t i = 0; i < frames; ++i) {
        if (mStreamingSettled) ResourceManager().Flush();
        RunProcessStep();
        RunRenderStep();
        clock.Advance(kFrameSeconds);
    }
}

std::vector<uint8_t> cSampleGameSession::ReadPixels() {
    if (!mLastFrameDrawn) ThrowUndrawnPixels("cSampleGameSession::ReadPixels");
    return Surface().ReadPixels();
}
