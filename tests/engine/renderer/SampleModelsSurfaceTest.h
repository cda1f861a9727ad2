#pragma once
// A GL surface with the renderer and the sample package's resources open:
// the tests of what the sample kiosk and billboard draw share it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/renderer/ModelCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/tools/SharedSamplePak.h"

class SampleModelsSurfaceTest : public GlSurfaceTest {
protected:
    // Resource ids as tools/sample/pak/resources.txt lists them.
    static constexpr uint32_t kKiosk = 6;
    static constexpr uint32_t kBillboard = 7;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreateTexturePool();
        CreateModelPool();
        TextureManager().Init();
        Renderer().Init();
        ASSERT_TRUE(SharedSamplePak().built) << SharedSamplePak().error;
        mPackage = std::make_unique<cTestResourcePackage>(SharedSamplePak().resources);
        ASSERT_TRUE(mPackage->IsOpen());
    }

    // Unreferenced models give their textures back; unreferenced model
    // textures stay resident until evicted. Every pool is whole again.
    void ReleaseAndCheckPools() {
        if (mPackage != nullptr && mPackage->IsOpen()) {
            ModelCache().ReleaseUnused();
            TextureManager().EvictAll();
            EXPECT_EQ(ModelPool().FreeCount(), ModelPool().Capacity());
            EXPECT_EQ(TexturePool().FreeCount(), TexturePool().Capacity());
        }
        mPackage.reset();
    }

    void TearDown() override {
        ReleaseAndCheckPools();
        GlSurfaceTest::TearDown();
    }

    // Requests both models, holding a reference for the instances, and runs
    // frames' worth of reads and waiting-list updates until they are ready.
    void RequestBothModels() {
        for (const uint32_t id : {kKiosk, kBillboard}) {
            RequestModel(id);
            mPackage->Manager().AddRef(id);
        }
        for (int frame = 0; frame < 4 && !(IsResourceReady(kKiosk) && IsResourceReady(kBillboard)); ++frame) {
            mPackage->Flush();
            ModelCache().UpdateWaiting();
        }
        ASSERT_TRUE(IsResourceReady(kKiosk));
        ASSERT_TRUE(IsResourceReady(kBillboard));
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
};
