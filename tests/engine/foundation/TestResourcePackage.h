#pragma once
// A resource package "game.pak" in a test's own bundle folder, with a
// resource manager over it installed as the game's and its thread running.
// Resource bytes are given by id; resource 0 is whatever the test passes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/PakWriter.h"

class cTestResourcePackage {
public:
    static constexpr uint32_t kDefaultHeapSize = 4u << 20;

    explicit cTestResourcePackage(const std::vector<std::vector<uint8_t>>& resources,
                                  uint32_t heapSize = kDefaultHeapSize) {
        std::string error;
        if (!WritePak(mFolders.Bundle() / "game.pak", resources, &error)) {
            ADD_FAILURE() << error;
            return;
        }
        mArchive.InitWithoutResourceManager();
        mManager = std::make_unique<cResourceManagerThread>(&mArchive);
        if (!mManager->LoadPakIndex(heapSize, &error)) {
            ADD_FAILURE() << error;
            mManager.reset();
            return;
        }
        mPrevious = SetResourceManager(mManager.get());
        mManager->StartThread();
    }

    ~cTestResourcePackage() {
        if (mManager == nullptr) return;
        mManager->StopThread();
        SetResourceManager(mPrevious);
    }

    cTestResourcePackage(const cTestResourcePackage&) = delete;
    cTestResourcePackage& operator=(const cTestResourcePackage&) = delete;

    bool IsOpen() const { return mManager != nullptr; }
    cResourceManagerThread& Manager() { return *mManager; }
    const cTestFolders& Folders() const { return mFolders; }

    // Waits for every queued read and completes it on this thread.
    void Flush() { mManager->Flush(); }

    // Completes what is queued, then destroys every package and loose-picture
    // resource, so their objects go back to their pools before the test ends.
    void DestroyResources() {
        if (!IsOpen()) return;
        Flush();
        for (uint32_t id = 1; id < mManager->ResourceCount(); ++id) mManager->Destroy(id);
        for (uint32_t id = kFirstSpecialResourceId;
             id < kFirstSpecialResourceId + kSpecialResourceCount; ++id) {
            mManager->Destroy(id);
        }
    }

private:
    cTestFolders mFolders;
    cRomArchive mArchive;
    std::unique_ptr<cResourceManagerThread> mManager;
    cResourceManagerThread* mPrevious = nullptr;
};
