// The mvk program: sets up the shell the way the view controller does when
// it wakes, on a headless GL surface, and draws the first frame.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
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

// A sky channel of the time cycle as a GL clear level.
GLfloat SkyLevel(int32_t channel) {
    return std::min(TimeCycle().GetOutput(cTimeCycle::kOutputSkyColour + channel) / 65535.0f, 1.0f);
}

// The view's first frame through the render passes, in the order the game's
// render step runs them. Nothing is placed in the world yet, so the frame is
// the time cycle's sky colour.
void DrawFirstFrame() {
    cGlInterface& gl = GetGlInterface();
    gl.BindFramebuffer(GetDefaultFramebuffer());
    gl.Viewport(0, 0, static_cast<int32_t>(GetScreenWidth()), static_cast<int32_t>(GetScreenHeight()));
    gl.ClearColor(SkyLevel(0), SkyLevel(1), SkyLevel(2), 1.0f);
    cRenderer& renderer = Renderer();
    renderer.BeginFrame();
    renderer.BeginWorld();
    renderer.DrawChain();
    renderer.DrawBuckets(0, 1);
    renderer.DrawBuckets(2, 7);
    renderer.DrawBuckets(8, 11);
    renderer.EndWorld();
    renderer.Begin2D();
    glFinish();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "mvk: %s\n", message.c_str());
    return kExitFailure;
}

// The data part of the first frame that exists so far: the archive with the
// resource manager's thread, the package index, the zone tables and the
// time cycle.
bool StartGameData(std::string& error) {
    StartEngineServices();
    cGame::CreatePools();
    Init2DHeap(k2DHeapSize);
    MakeTextHeap();
    TextureManager().Init();
    std::printf("mvk: game-data archive holds %u files\n", RomArchive().EntryCount());
    if (!LoadPakIndex(ResourceManager(), kResourceHeapSize, &error)) return false;
    LoadFixedResourceIds(ResourceManager());
    std::printf("mvk: resource package holds %u resources\n", ResourceManager().ResourceCount());
    // Peds draw nothing without their table; the game runs on.
    if (PedSpriteAnimations().Load()) {
        std::printf("mvk: ped sprite animations: %zu bytes\n", PedSpriteAnimations().Size());
    }
    const std::pair<cZoneMgr*, const char*> zoneTables[] = {
        {&NavigationZones(), "navzones.bin"},
        {&IslandZones(), "islzones.bin"},
        {&PopulationZones(), "infozones.bin"},
    };
    for (const auto& [table, file] : zoneTables) {
        if (!table->Load(file)) {
            error = std::string("cannot load the zone file ") + file;
            return false;
        }
        std::printf("mvk: %s: %d zones\n", file, table->Count());
    }
    if (!SectorGrid().LoadWorld()) {
        error = "cannot load the world sector data world.bin";
        return false;
    }
    if (!TimeCycle().Load()) {
        error = "cannot load the time cycle timecycle.dat";
        return false;
    }
    std::printf("mvk: timecycle.dat: clock %.*s, weather %d\n",
                static_cast<int>(TimeCycle().GetClockText().size()), TimeCycle().GetClockText().data(),
                TimeCycle().GetCurrentWeather());
    // The game runs on without its texts; they show as nothing.
    if (LoadMainText("E_MAIN.wqt")) {
        std::printf("mvk: main text table: %u entries\n", GetMainTextTable()->mCount);
    } else {
        std::printf("mvk: no main text table\n");
    }
    // A new game until the world start loads a slot.
    SaveGameMgr().Init();
    return true;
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

    std::string error;
    if (!StartGameData(error)) {
        return Fail(error);
    }
    const auto surface = cHeadlessGlSurface::Create(kViewWidth, kViewHeight, error);
    if (surface == nullptr) {
        return Fail("no OpenGL ES 2 surface: " + error);
    }
    const cPublishedView view(*surface);
    std::printf("mvk: OpenGL ES on %s (%s), view %ux%u\n", GlText(GL_RENDERER), GlText(GL_VERSION),
                GetScreenWidth(), GetScreenHeight());

    // Textures upload as they arrive, so these wait for the GL surface.
    LoadSpriteTextureTable(FixedResourceId(kFixedIdSpriteTextures));
    LoadResidentResources(ResidentResources());
    std::printf("mvk: resident 2D resources: %u bytes\n", ResidentResources().totalBytes);
    // The fonts name their textures by resident slot.
    LoadGameFonts(Game().LanguageId());
    int32_t fonts = 0;
    for (int32_t font = 0; font < kFontCount; ++font) fonts += GetFont(font).data != nullptr;
    std::printf("mvk: fonts loaded: %d\n", fonts);
    SpriteManager().InitPalettes();
    Renderer().Init();
    DrawFirstFrame();
    const std::vector<uint8_t> pixels = surface->ReadPixels();
    if (pixels.empty()) {
        return Fail("cannot read the first frame back from the GL surface");
    }
    std::printf("mvk: drew the first frame\n");

    if (!options.screenshotPath.empty()) {
        if (!WritePng(options.screenshotPath, static_cast<uint32_t>(surface->Width()),
                      static_cast<uint32_t>(surface->Height()), pixels, eRowOrder::TopFirst,
                      error)) {
            return Fail(error);
        }
        std::printf("mvk: wrote the first frame to %s\n", options.screenshotPath.c_str());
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
