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
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/ModelTestSupport.h"

// A test package whose resource 6 is a small model ready to load, installed
// as the game's, with the model pool the models are made in. Open after the
// entity world is made; Close once the entities that hold the model are
// gone, before the world goes.
class cModelPackageStandIn {
public:
    static constexpr uint32_t kModel = 6;

    void Open() {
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

    void Close() {
        if (mPackage == nullptr) return;
        cResourceManagerThread& manager = mPackage->Manager();
        manager.Flush();
        if (manager.Resource(kModel) != nullptr) {
            EXPECT_EQ(manager.Resource(kModel)->RefCount(), 0);
            manager.Destroy(kModel);
        }
        mPackage.reset();
    }

    // Completes the model's read.
    bool LoadModel() {
        mPackage->Flush();
        const cModel* model = ModelResource(kModel);
        return model != nullptr && model->IsReady();
    }

    cTestResourcePackage& Package() { return *mPackage; }

private:
    model_test::cTestTexture mTexture;
    std::unique_ptr<cTestResourcePackage> mPackage;
};

class cModelEntityTest : public cEntityWorldTest {
protected:
    static constexpr uint32_t kModel = cModelPackageStandIn::kModel;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        mPackage = &mModels.Package();
    }

    void TearDown() override {
        // The entities give their model references back before the models go.
        ProcessLists().ClearProcessLists();
        mModels.Close();
        EXPECT_TRUE(PropList().IsEmptyList());
        cEntityWorldTest::TearDown();
    }

    bool LoadModel() { return mModels.LoadModel(); }

    static cListLink<cRenderable>& PropList() {
        return RenderWorld().RenderList(cRenderWorld::kPropList).Children();
    }

    cModelPackageStandIn mModels;
    cTestResourcePackage* mPackage = nullptr;
};
