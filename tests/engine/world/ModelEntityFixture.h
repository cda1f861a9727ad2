#pragma once
// The entity world with a test package whose resource 6 is a small model
// ready to load, for the world objects that own a model instance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/renderer/Model.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderWorld.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/TestResourcePackage.h"

class cModelEntityTest : public cEntityWorldTest {
protected:
    static constexpr uint32_t kModel = 6;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateModelPool();
        ResetLastModelTextureId();
        model_test::sModel model;
        model.meshes = {{}};
        // Resource 0 a zeroed id table, 1 the stand-in texture, 2 to 5 filler.
        const std::vector<std::vector<uint8_t>> all = {std::vector<uint8_t>(56, 0), {1}, {2}, {3}, {4}, {5},
                                                       model.Bytes()};
        mPackage = std::make_unique<cTestResourcePackage>(all);
        ASSERT_TRUE(mPackage->IsOpen());
        mTexture.SetState(kResourceLoaded);
        mPackage->Manager().RegisterResource(model_test::kTextureA, &mTexture);
    }

    void TearDown() override {
        // The entities give their model references back before the models go.
        ProcessLists().ClearProcessLists();
        cResourceManagerThread& manager = mPackage->Manager();
        manager.Flush();
        if (manager.Resource(kModel) != nullptr) {
            EXPECT_EQ(manager.Resource(kModel)->RefCount(), 0);
            manager.Destroy(kModel);
        }
        mPackage.reset();
        EXPECT_TRUE(PropList().IsEmptyList());
        cEntityWorldTest::TearDown();
    }

    // Completes the model's read.
    bool LoadModel() {
        mPackage->Flush();
        const cModel* model = ModelResource(kModel);
        return model != nullptr && model->IsReady();
    }

    static cListLink<cRenderable>& PropList() {
        return RenderWorld().RenderList(cRenderWorld::kPropList).Children();
    }

    model_test::cTestTexture mTexture;
    std::unique_ptr<cTestResourcePackage> mPackage;
};
