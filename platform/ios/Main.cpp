// The mvk program: sets up the shell the way the view controller does when
// it wakes, on a headless GL surface, then runs the game's frames the way
// the frame callback does and keeps the last frame as a picture.

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/HostFolders.h"
#include "platform/host/HostOptions.h"
#include "platform/host/PngWriter.h"
#include "platform/ios/Clock.h"
#include "platform/ios/EnginePlatform.h"
#include "platform/ios/FileStream.h"
#include "platform/ios/Threads.h"

namespace {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Publishes the surface as the view's framebuffer for as long as it lives.
class cPublishedView {
public:
    explicit cPublishedView(const cHeadlessGlSurface& surface) {
        SetViewSize(static_cast<uint32_t>(surface.Width()),
                    static_cast<uint32_t>(surface.Height()));
        SetDefaultFramebuffer(surface.Framebuffer(), surface.ColorRenderbuffer());
    }
    ~cPublishedView() {
        SetDefaultFramebuffer(0, 0);
        ClearView();
    }
    cPublishedView(const cPublishedView&) = delete;
    cPublishedView& operator=(const cPublishedView&) = delete;
};

const char* IdiomName(eHostIdiom idiom) { return idiom == eHostIdiom::Pad ? "pad" : "phone"; }

const char* GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "?";
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "mvk: %s\n", message.c_str());
    return kExitFailure;
}

int Run(const sHostOptions& options) {
    InitMainThreadData();
    ResetClock();
    if (!options.dataFolder.empty()) {
        SetBundleFolder(options.dataFolder);
    }
    if (!options.documentsFolder.empty()) {
        SetDocumentsFolder(options.documentsFolder);
    }
    if (!EnsureDocumentsFolder()) {
        return Fail("cannot create the documents folder " + GetDocumentsFolder());
    }
    SetDeviceIdiom(options.idiom);
    std::printf("mvk: data folder %s, documents folder %s, %s idiom\n", GetBundleFolder().c_str(),
                GetDocumentsFolder().c_str(), IdiomName(options.idiom));

    cFileStreamThreadScope fileStreamThread;

    // The view exists before the first frame: start-up uploads textures.
    std::string error;
    const std::unique_ptr<cHeadlessGlSurface> surface =
        cHeadlessGlSurface::Create(kViewWidth, kViewHeight, error);
    if (surface == nullptr) {
        return Fail("no OpenGL ES 2 surface: " + error);
    }
    const cPublishedView view(*surface);
    std::printf("mvk: OpenGL ES on %s (%s), view %ux%u\n", GlText(GL_RENDERER), GlText(GL_VERSION),
                GetScreenWidth(), GetScreenHeight());

    // The device language comes from the host's preferred languages once
    // there is a way to ask; English until then, so runs compare alike.
    Game().SetLanguage("en");

    if (!StartGame(error)) {
        return Fail(error);
    }
    std::printf("mvk: game started\n");

    // Headless, there is no display link to pace frames to a thirtieth of a
    // second and nothing to present to, so frames run back to back.
    for (int32_t frame = 0; frame < options.frames; ++frame) {
        RunProcessStep();
        RunRenderStep();
    }
    std::printf("mvk: ran %d frames\n", options.frames);

    if (!options.screenshotPath.empty()) {
        const std::vector<uint8_t> pixels = surface->ReadPixels();
        if (pixels.empty()) {
            return Fail("cannot read the last frame back from the GL surface");
        }
        if (!WritePng(options.screenshotPath, static_cast<uint32_t>(surface->Width()),
                      static_cast<uint32_t>(surface->Height()), pixels, eRowOrder::TopFirst,
                      error)) {
            return Fail(error);
        }
        std::printf("mvk: wrote the last frame to %s\n", options.screenshotPath.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    sHostOptions options;
    std::string error;
    // argv[0] is the program name, when the caller gave one at all.
    const std::span<const char* const> arguments =
        argc > 0 ? std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1))
                 : std::span<const char* const>();
    if (!ParseHostOptions(arguments, options, error)) {
        std::fprintf(stderr, "mvk: %s\n%s", error.c_str(), HostUsage("mvk").c_str());
        return kExitUsage;
    }
    return Run(options);
}
