#pragma once
// A resource package of a benchmark's own, written to a fresh folder, with
// its resource manager started and installed as the game's for as long as
// the package lives.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchFolder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/PakWriter.h"

class cBenchPackage {
public:
    // resources[0] is the fixed-id table; the others are the package's
    // resources by id.
    cBenchPackage(std::string_view prefix, const std::vector<std::vector<uint8_t>>& resources) : mFolder(prefix) {
        SetBundleFolder(mFolder.Path().string());
        std::string error;
        if (!WritePak(mFolder.Path() / "game.pak", resources, &error)) return;
        mArchive.InitWithoutResourceManager();
        mManager = std::make_unique<cResourceManagerThread>(&mArchive);
        if (!mManager->LoadPakIndex(4u << 20, &error)) {
            mManager.reset();
            return;
        }
        mPrevious = SetResourceManager(mManager.get());
        mManager->StartThread();
    }
    ~cBenchPackage() {
        if (mManager == nullptr) return;
        mManager->Flush();
        mManager->StopThread();
        SetResourceManager(mPrevious);
    }
    cBenchPackage(const cBenchPackage&) = delete;
    cBenchPackage& operator=(const cBenchPackage&) = delete;

    bool IsOpen() const { return mManager != nullptr; }
    cResourceManagerThread& Manager() { return *mManager; }
    void Flush() { mManager->Flush(); }

private:
    cBenchFolder mFolder;
    cRomArchive mArchive;
    std::unique_ptr<cResourceManagerThread> mManager;
    cResourceManagerThread* mPrevious = nullptr;
};
