#pragma once
// Model bytes laid out by hand from the model data table, stand-in texture
// resources, and a fixture that loads models from a test resource package.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"

namespace model_test {

using record_bytes::Put16;
using record_bytes::Put32;

struct sNode {
    int16_t m[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
    int32_t t[3] = {0, 0, 0};
    int8_t parent = 0;  // node number + 1
    int8_t tag = 0;
};

inline sNode Node(int32_t x, int32_t y, int32_t z, int8_t parent = 0, int8_t tag = 0) {
    sNode node;
    node.t[0] = x;
    node.t[1] = y;
    node.t[2] = z;
    node.parent = parent;
    node.tag = tag;
    return node;
}

struct sMesh {
    uint16_t texture = 1;
    uint16_t vertexCount = 3;
    uint8_t flags = 0;
    uint8_t node = 0;
    uint8_t alpha = 255;
    uint32_t mask = 0xFFFFFFFFu;
};

struct sTrack {
    std::array<uint32_t, 32> masks{};
    std::array<int16_t, 32> durations;
    sTrack() { durations.fill(-1); }
};

// Vertex k of the model (counting over all meshes) carries x = k + 1, so a
// vertex pointer tells which vertex it points at.
struct sModel {
    std::vector<sNode> nodes{Node(0, 0, 0)};
    std::vector<sMesh> meshes;
    std::vector<sTrack> tracks;
    int32_t boxMin[3] = {0, 0, 0};
    int32_t boxMax[3] = {0, 0, 0};
    uint32_t spareUnits = 0;  // geometry beyond the box and the vertices

    uint32_t VertexCount() const {
        uint32_t count = 0;
        for (const sMesh& mesh : meshes) count += mesh.vertexCount;
        return count;
    }
    uint32_t Units() const { return 2 + VertexCount() + spareUnits; }
    uint32_t Size() const {
        return 16 + 16 * Units() + 32 * static_cast<uint32_t>(nodes.size()) +
               12 * static_cast<uint32_t>(meshes.size()) + 192 * static_cast<uint32_t>(tracks.size());
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes(Size(), 0);
        const uint32_t units = Units();
        Put16(bytes, 0, 0xA5A5);  // non-zero as stored
        Put16(bytes, 2, static_cast<uint32_t>(tracks.size()));
        bytes[4] = static_cast<uint8_t>(nodes.size());
        bytes[5] = static_cast<uint8_t>(meshes.size());
        Put16(bytes, 6, units);
        for (int i = 0; i < 3; ++i) {
            Put32(bytes, 16 + 4 * i, static_cast<uint32_t>(boxMin[i]));
            Put32(bytes, 28 + 4 * i, static_cast<uint32_t>(boxMax[i]));
        }
        for (uint32_t k = 0; k < VertexCount(); ++k) Put16(bytes, 48 + 16 * k, k + 1);
        size_t at = 16 + 16 * units;
        for (const sNode& node : nodes) {
            for (int i = 0; i < 9; ++i) Put16(bytes, at + 2 * i, static_cast<uint16_t>(node.m[i]));
            bytes[at + 18] = static_cast<uint8_t>(node.parent);
            bytes[at + 19] = static_cast<uint8_t>(node.tag);
            for (int i = 0; i < 3; ++i) Put32(bytes, at + 20 + 4 * i, static_cast<uint32_t>(node.t[i]));
            at += 32;
        }
        for (const sMesh& mesh : meshes) {
            Put16(bytes, at, mesh.texture);
            Put16(bytes, at + 2, mesh.vertexCount);
            bytes[at + 4] = mesh.flags;
            bytes[at + 5] = mesh.node;
            bytes[at + 6] = mesh.alpha;
            bytes[at + 7] = 0x5A;  // not read
            Put32(bytes, at + 8, mesh.mask);
            at += 12;
        }
        for (const sTrack& track : tracks) {
            for (uint32_t mask : track.masks) {
                Put32(bytes, at, mask);
                at += 4;
            }
            for (int16_t duration : track.durations) {
                Put16(bytes, at, static_cast<uint16_t>(duration));
                at += 2;
            }
        }
        return bytes;
    }
};

// Stands in for a texture (a texture resource whose state the test sets; it
// is never read or uploaded): counts its first and last references.
class cTestTexture : public cTexture {
public:
    void OnFirstReference(uint32_t) override { ++firstReferences; }
    void OnLastReference(uint32_t) override { ++lastReferences; }

    int firstReferences = 0;
    int lastReferences = 0;
};

// Resource ids of the test packages.
constexpr uint32_t kTextureA = 1;
constexpr uint32_t kTextureB = 2;
constexpr uint32_t kModelA = 3;
constexpr uint32_t kModelB = 4;
constexpr uint32_t kFirstFreeId = 5;

class cModelPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateModelPool();
        ResetLastModelTextureId();
        mTextureA.SetState(kResourceLoaded);
        mTextureB.SetState(kResourceLoaded);
    }

    void TearDown() override {
        if (mPackage != nullptr && mPackage->IsOpen()) {
            cResourceManagerThread& manager = mPackage->Manager();
            manager.Flush();
            for (uint32_t id = 0; id < manager.ResourceCount(); ++id) {
                if (dynamic_cast<cModel*>(manager.Resource(id)) != nullptr) manager.Destroy(id);
            }
            EXPECT_EQ(mTextureA.RefCount(), 0);
            EXPECT_EQ(mTextureB.RefCount(), 0);
        }
        EXPECT_EQ(ModelCache().Waiting().Count(), 0);
        EXPECT_EQ(ModelCache().Unused().Count(), 0);
        EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount);
        mPackage.reset();
    }

    // Resource 0 is a zeroed id table, 1 and 2 the stand-in textures, then
    // the given resources from id 3.
    void OpenPackage(const std::vector<std::vector<uint8_t>>& resources,
                     uint32_t heapSize = cTestResourcePackage::kDefaultHeapSize) {
        std::vector<std::vector<uint8_t>> all = {std::vector<uint8_t>(56, 0), {1}, {2}};
        all.insert(all.end(), resources.begin(), resources.end());
        mPackage = std::make_unique<cTestResourcePackage>(all, heapSize);
        ASSERT_TRUE(mPackage->IsOpen());
        Manager().RegisterResource(kTextureA, &mTextureA);
        Manager().RegisterResource(kTextureB, &mTextureB);
    }

    cResourceManagerThread& Manager() { return mPackage->Manager(); }

    cModel* Model(uint32_t id) { return static_cast<cModel*>(Manager().Resource(id)); }

    // Requests the model and completes its read.
    cModel* Load(uint32_t id) {
        RequestModel(id);
        mPackage->Flush();
        return Model(id);
    }

    // The manager's purge reaches the model cache as in the wired game.
    cInstalledModelCache mModelCacheUse;
    const cSeamRegistration<iUnusedModels> mModelCacheRegistration{mModelCacheUse};
    cTestTexture mTextureA;
    cTestTexture mTextureB;
    std::unique_ptr<cTestResourcePackage> mPackage;
};

}  // namespace model_test
