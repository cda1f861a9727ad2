#pragma once
// The game started on the sample data set the way the platform starts it:
// the builder writes the data into a fresh folder, the platform's folders
// point there, a headless GL surface stands in for the view and a test clock
// for time. Frames are whole frames: the process step, the render step and
// a thirtieth of a second.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/MediaClock.h"
#include "platform/ios/FileStream.h"

// A fresh folder named after tag with the sample data set built into its
// "data" folder and an empty "documents" folder; false with the reason.
bool BuildSampleDataFolder(const std::string& tag, std::filesystem::path& folder, std::string& error);

class cSampleGameSession {
public:
    static constexpr double kFrameSeconds = 1.0 / 30.0;

    cSampleGameSession() = default;
    // Tears down a started game, leaves the view and removes the folder.
    ~cSampleGameSession();
    cSampleGameSession(const cSampleGameSession&) = delete;
    cSampleGameSession& operator=(const cSampleGameSession&) = delete;

    // Builds the sample data into a folder named after tag and sets up a
    // width x height view; false with the reason.
    bool Prepare(const std::string& tag, int32_t width, int32_t height, std::string& error);
    // The platform's first frame, in English.
    bool Start(std::string& error);
    void RunFrames(int32_t frames);

    const std::filesystem::path& Folder() const { return mFolder; }
    cHeadlessGlSurface& Surface() { return *mSurface; }
    cTestMediaClock& Clock() { return mClock; }

private:
    cTestMediaClock mClock{1000.0};
    std::filesystem::path mFolder;
    std::unique_ptr<cFileStreamThreadScope> mFileStream;
    std::unique_ptr<cHeadlessGlSurface> mSurface;
    bool mStarted = false;
};
