#pragma once
// Sprite-set files and a GL test with the package their frames' textures
// come from: resource 1 is the sprite texture table, each texture a 2x2
// grey texture file, the 2D heap ready and the PNG registry empty.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/TextureWriter.h"

// One 16-byte record of a set file, width and height stored minus one.
struct sSpriteFileFrame {
    uint16_t unused, number, u, v, pivotX, pivotY, width, height;
};

inline void PutLittle16(std::vector<uint8_t>& out, uint16_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

// A set file: the 32-bit frame count (which may disagree with the records
// that follow), then the records.
inline std::vector<uint8_t> SpriteSetFileBytes(int32_t count, const std::vector<sSpriteFileFrame>& frames) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i)));
    for (const sSpriteFileFrame& f : frames) {
        for (uint16_t value : {f.unused, f.number, f.u, f.v, f.pivotX, f.pivotY, f.width, f.height}) {
            PutLittle16(out, value);
        }
    }
    return out;
}

class SpriteSetPackageTest : public GlSurfaceTest {
protected:
    // table lists the texture table's entries; textures the resource ids
    // given a texture file.
    void SetUpPackage(const std::vector<uint16_t>& table, const std::vector<uint16_t>& textures) {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        TextureManager().Init();
        PngRegistry().Clear();
        Init2DHeap(k2DHeapSize);

        uint16_t last = 1;
        for (uint16_t id : textures) last = std::max(last, id);
        std::vector<std::vector<uint8_t>> resources(size_t{last} + 1);
        resources[0] = std::vector<uint8_t>(56, 0);
        for (uint16_t id : table) PutLittle16(resources[1], id);
        const std::vector<uint8_t> texture = TextureFileBytes(2, 2, GL_LUMINANCE, std::vector<uint8_t>(4, 200));
        for (uint16_t id : textures) resources[id] = texture;
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadSpriteTextureTable(1));
    }

    // Derived tests release what they hold on the package first.
    void TearDown() override {
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        Shutdown2DHeap();
        PngRegistry().Clear();
        GlSurfaceTest::TearDown();
    }

    // Archive files go to the package's bundle folder.
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mPackage->Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
};
