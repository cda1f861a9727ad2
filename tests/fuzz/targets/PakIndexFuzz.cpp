// The resource package's file itself ("game.pak"): its index is loaded as
// start-up loads it, then the fixed ids and every resource's pages are
// read, directly and through the manager's thread.

#include <algorithm>
#include <memory>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/sampledata/PakWriter.h"

namespace {

// Reading every resource of a large index would take long; these many
// stand for the rest.
constexpr uint32_t kReadResources = 48;
constexpr uint32_t kHeapSize = 1u << 20;

// A resource that only keeps whether its data came.
class cProbe : public cResource {
public:
    void OnDataReady(uint32_t, void*) override { SetState(kResourceLoaded); }
};

void Run(tFuzzInput input) {
    WriteFuzzFile(FuzzBundleFolder() / "game.pak", input);
    cRomArchive archive;
    archive.InitWithoutResourceManager();
    cResourceManagerThread manager(&archive);
    cResourceManagerThread* previous = SetResourceManager(&manager);
    std::string error;
    if (!manager.LoadPakIndex(kHeapSize, &error)) {
        if (error.find("game.pak") == std::string::npos) FuzzFailure("refused without naming game.pak: %s", error.c_str());
        SetResourceManager(previous);
        return;
    }
    manager.StartThread();
    LoadFixedResourceIds(manager);
    const uint32_t count = std::min(manager.ResourceCount(), kReadResources);
    for (uint32_t id = 0; id < count; ++id) {
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> data = manager.LoadResourceData(id, &size);
        if (data && size != manager.GetResourceSize(id)) FuzzFailure("resource %u read %u bytes", id, size);
    }
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    for (uint32_t id = 0; id < count; ++id) {
        const uint32_t size = manager.GetResourceSize(id);
        buffers.emplace_back(new uint8_t[std::max<uint32_t>(size, 1)]);
        auto* probe = new cProbe;
        if (!manager.QueueLoad(id, probe, buffers.back().get(), size, 0)) delete probe;
    }
    manager.Flush();
    for (uint32_t id = 0; id < count; ++id) manager.Destroy(id);
    manager.StopThread();
    ClearFixedResourceIds();
    SetResourceManager(previous);
}

// Packages of the sample's first resources: one page each, and with the
// font textures, which span many pages.
bool Seeds(cFuzzSeeds& seeds) {
    std::span<const std::vector<uint8_t>> resources;
    std::span<const ePakResourceKind> kinds;
    if (!seeds.PakResources(resources, kinds)) return false;
    const std::pair<const char*, size_t> packages[] = {{"first-resources", 12}, {"with-fonts", 20}};
    for (const auto& [name, count] : packages) {
        const auto path = FuzzBundleFolder() / "seed.pak";
        std::string error;
        std::vector<uint8_t> bytes;
        if (!WritePak(path, resources.first(count), &error) || !ReadFileBytes(path, bytes)) {
            std::fprintf(stderr, "fuzz seeds: %s\n", error.c_str());
            return false;
        }
        seeds.Add("pak_index", name, bytes);
    }
    return true;
}

const sFuzzTarget kTarget = {"pak_index", "the resource package file (game.pak) and its index", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
