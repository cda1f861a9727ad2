#pragma once
// The game started on the sample data set the way the platform starts it:
// the platform's folders point at the set and at a documents folder, a
// headless GL surface stands in for the view and a test clock for time.
// Frames are whole frames: the process step, the render step and a
// thirtieth of a second.
//
// A session is the process's shared game (SharedGame.h): the first session
// of a process starts it, and later ones on a view of the same size get it
// restarted. A session with its own data stops the shared game and starts a
// game of its own on a copy of the set, which it may change first; that
// game ends with the session.
//
// Its frames run undrawn unless the test asks for drawing (FrameDrawing.h).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <vector>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/MediaClock.h"
#include "tests/game/FrameDrawing.h"

// A fresh folder named after tag with a copy of the sample data set in its
// "data" folder and an empty "documents" folder; false with the reason.
bool BuildSampleDataFolder(const std::string& tag, std::filesystem::path& folder, std::string& error);

class cOverlay;

// A row of the module table a test put a module of its own in (cRowModule):
// a game started or wired again keeps it there until the test lets go.
void HoldTestRow(int32_t row, cOverlay& module);
void ReleaseTestRow(int32_t row);

class cSampleGameSession {
public:
    static constexpr double kFrameSeconds = 1.0 / 30.0;

    explicit cSampleGameSession(eDrawing drawing = eDrawing::kUndrawn);
    // A session with its own data shuts its game down and removes its
    // folder; the shared game stays up for the next session.
    ~cSampleGameSession();
    cSampleGameSession(const cSampleGameSession&) = delete;
    cSampleGameSession& operator=(const cSampleGameSession&) = delete;

    // The shared game on a width x height view; false with the reason.
    bool Prepare(int32_t width, int32_t height, std::string& error);
    // A game of the session's own on a copy of the data set in a folder
    // named after tag (Folder() / "data"); false with the reason.
    bool PrepareOwnData(const std::string& tag, int32_t width, int32_t height, std::string& error);
    // The platform's first frame, in English; the shared game restarted.
    bool Start(std::string& error);
    // Settled (from the start), every read the resource manager has queued
    // is read and completed before each frame, so what a frame finds
    // resident does not hang on how fast the streaming thread ran meanwhile:
    // two runs of the same frames give the same world however busy the
    // machine is. Off, as in the game, a frame completes only what has
    // arrived within its budget: for a test of a read still out.
    void RunFrames(int32_t frames);
    void SetStreamingSettled(bool settled) { mStreamingSettled = settled; }
    // For the frames run from now on.
    void SetDrawing(eDrawing drawing) { mDrawing = drawing; }
    eDrawing Drawing() const { return mDrawing; }
    // What the last frame drew, RGBA rows from the top; the last frame must
    // have been drawn (ThrowUndrawnPixels).
    std::vector<uint8_t> ReadPixels();

    // The own-data session's folder; empty for the shared game.
    const std::filesystem::path& Folder() const { return mFolder; }
    cHeadlessGlSurface& Surface();
    cTestMediaClock& Clock();
    // A new game in the shipped wiring starts the story's first mission
    // at its world start. Sessions keep that mission's stand-in in its row
    // instead, so that the world roams free for the other missions' tests,
    // unless the next start is asked for the story (the first mission's own
    // tests).
    static void SetStoryStart(bool on);

    class cHolder;

private:
    bool PrepareHolder(int32_t width, int32_t height, std::string& error);

    std::filesystem::path mFolder;
    // The game this session starts: kept by the shared game once started,
    // unless the data is the session's own.
    std::unique_ptr<cHolder> mOwn;
    // The shared game's holder, to restart.
    cHolder* mShared = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    eDrawing mDrawing = eDrawing::kUndrawn;
    bool mLastFrameDrawn = false;
    bool mStreamingSettled = true;
};
