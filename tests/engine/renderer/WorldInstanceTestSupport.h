#pragma once
// What the world-instance and object-group tests share: a render block
// written byte by byte from its layout (matrix, quarter offsets, one
// quarter with one group and its instance records, mesh images), slots
// pointing at blocks, a camera, and a fixture that leaves the instance and
// reference pools, the object groups and the water model ids as it found
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderBlock.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/WorldModelInstance.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/RenderBucketCapture.h"
#include "tests/engine/renderer/StillCam.h"

namespace world_instance_test {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

struct sMeshLayout {
    uint16_t texture = 7;
    uint16_t vertices = 3;
    uint8_t flags = 0x08;  // translucent: the piece stays in the selected bucket
    uint8_t alpha = 0xFF;
    uint32_t mask = 0xFFFFFFFFu;
};

using sTrackLayout = model_test::sTrack;

struct sImageLayout {
    sFixedVector min{U(-2), U(-2), U(-2)};
    sFixedVector max{U(2), U(2), U(2)};
    std::vector<sMeshLayout> meshes{sMeshLayout{}};
    std::vector<sTrackLayout> tracks;
};

using record_bytes::Get16;
using record_bytes::Put16;
using record_bytes::Put32;

// Block: identity matrix translated to where, quarter 0 at 48 holding one
// group, room for 8 instance records, mesh images from 256.
class cBlockBytes {
public:
    static constexpr uint32_t kQuarter = 48;
    static constexpr uint32_t kGroup = kQuarter + 52;
    static constexpr uint32_t kRecords = kGroup + 16;
    static constexpr uint32_t kImages = 256;

    explicit cBlockBytes(const sFixedVector& where = {0, U(50), 0}) : bytes(kImages, 0) {
        for (uint32_t i : {0u, 4u, 8u}) Put16(bytes, 2 * i, 4096);
        Put32(bytes, 20, static_cast<uint32_t>(where.x));
        Put32(bytes, 24, static_cast<uint32_t>(where.y));
        Put32(bytes, 28, static_cast<uint32_t>(where.z));
        Put16(bytes, 32, kQuarter);
        Put16(bytes, kQuarter + 46, 1);  // G
    }

    // Returns the image's offset from the block start.
    uint32_t AddImage(const sImageLayout& layout) {
        model_test::sModel model;
        for (const sMeshLayout& m : layout.meshes) {
            model.meshes.push_back({m.texture, m.vertices, m.flags, 0, m.alpha, m.mask});
        }
        model.tracks = layout.tracks;
        const int32_t min[3] = {layout.min.x, layout.min.y, layout.min.z};
        const int32_t max[3] = {layout.max.x, layout.max.y, layout.max.z};
        std::copy_n(min, 3, model.boxMin);
        std::copy_n(max, 3, model.boxMax);
        const std::vector<uint8_t> image = model.Bytes();
        const size_t at = (bytes.size() + 15) & ~size_t{15};
        bytes.resize(at, 0);
        bytes.insert(bytes.end(), image.begin(), image.end());
        return static_cast<uint32_t>(at);
    }

    // Appends an instance record to the quarter's one group; returns its index.
    uint32_t AddRecord(uint16_t number, uint8_t kind, uint8_t group, uint16_t model, uint32_t meshOffset) {
        const uint16_t count = Get16(bytes, kQuarter + 42);
        const uint32_t at = kRecords + 16 * count;
        Put16(bytes, at + 0, number);
        bytes[at + 2] = kind;
        bytes[at + 3] = group;
        Put16(bytes, at + 4, model);
        Put32(bytes, at + 8, meshOffset);
        Put16(bytes, kQuarter + 42, static_cast<uint16_t>(count + 1));
        Put16(bytes, kGroup + 12, static_cast<uint16_t>(count + 1));
        return count;
    }

    const sRenderBlockInstance& Record(uint32_t index) const {
        return *reinterpret_cast<const sRenderBlockInstance*>(&bytes[kRecords + 16 * index]);
    }
    const uint8_t* VerticesOf(uint32_t imageOffset, uint32_t vertex = 0) const {
        return &bytes[imageOffset + 48 + 16 * vertex];
    }

    std::vector<uint8_t> bytes;
};

// A slot standing for a loaded cell of the block.
inline sRenderBlockSlot SlotOver(cBlockBytes& block, bool nearest = false) {
    sRenderBlockSlot slot;
    slot.state = sRenderBlockSlot::kInstanced;
    slot.data = block.bytes.data();
    slot.dataCopy = slot.data;
    slot.nearest = nearest ? 1 : 0;
    return slot;
}

class cWorldInstanceTest : public ::testing::Test {
protected:
    static constexpr int16_t kSea = 900;
    static constexpr int16_t kLake = 901;

    void SetUp() override {
        CreateWorldModelInstancePool(64);
        CreateWorldMeshRefPool();
        mInstancesFree = WorldModelInstancePool().FreeCount();
        mRefsFree = WorldMeshRefPool().FreeCount();
        mSeaWas = RenderWorld().SeaModelId();
        mLakeWas = RenderWorld().LakeModelId();
        RenderWorld().SetWaterModelIds(kSea, kLake);
        ResetGroups();
        ResetRenderBuckets();
    }

    void TearDown() override {
        ResetGroups();
        SetWorldViewTestBypass(false);
        RenderWorld().SetWaterModelIds(mSeaWas, mLakeWas);
        if (mCamera != nullptr) {
            delete mCamera;
            mCamera = nullptr;
            ResetCameraView();
        }
        ResetRenderBuckets();
        EXPECT_EQ(WorldModelInstancePool().FreeCount(), mInstancesFree) << "an instance was left alive";
        EXPECT_EQ(WorldMeshRefPool().FreeCount(), mRefsFree) << "a reference was left in its pool";
    }

    static void ResetGroups() {
        ObjectGroups().Clear();
        ObjectGroups().SetDefinition({});
        for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
    }

    // A level camera at the origin looking along +y.
    cStillCam& Camera() {
        CreateCameraPool();
        SetViewSize(1024, 768);
        mCamera = new cStillCam;
        mCamera->PlaceAt({0, 0, 0});
        mCamera->ApplyViewMatrix();
        return *mCamera;
    }

    static cWorldModelInstance* NewInstance() { return new cWorldModelInstance; }

    // Removes every use of every reference; the instance is then gone.
    static void RemoveAll(cWorldModelInstance* instance) {
        bool gone = false;
        while (!gone) {
            sWorldMeshRef* ref = const_cast<sWorldMeshRef*>(instance->References().mNext->Object());
            gone = instance->RemovePlacement(ref);
        }
    }

    static bool IsLastOf(const cWorldModelInstance& instance, int32_t list) {
        const cListLink<cRenderable>& children = RenderWorld().RenderList(list).Children();
        return children.mPrevious == static_cast<const cListLink<cRenderable>*>(&instance);
    }

    // One render into fresh buckets, as render list 5 would run it.
    static std::vector<sPushed> RenderOnce(cWorldModelInstance& instance) {
        ResetRenderBuckets();
        SelectRenderBucket(5);
        instance.Render();
        return PushedRenderItems();
    }

    cStillCam* mCamera = nullptr;
    uint16_t mInstancesFree = 0;
    uint16_t mRefsFree = 0;
    int16_t mSeaWas = -1;
    int16_t mLakeWas = -1;
};

}  // namespace world_instance_test
