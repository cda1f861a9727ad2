#pragma once
// A resource package holding vehicle information records, each naming a
// small model of its own, loaded into the game's vehicle information
// manager through its start-up, so that tests stream real models in and
// out. The manager and the package are given back when the rig goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

class cVehicleModelRig {
public:
    static constexpr uint16_t kInfoId = 1;
    static constexpr uint16_t kColourId = 2;
    static constexpr uint16_t kFirstModelId = 3;

    // count land vehicles, record i naming model resource kFirstModelId + i.
    static std::vector<vehicle_record_bytes::sRecordFields> Records(uint32_t count = 103) {
        std::vector<vehicle_record_bytes::sRecordFields> records(count);
        for (uint32_t i = 0; i < count; ++i) records[i].model = static_cast<uint16_t>(kFirstModelId + i);
        return records;
    }

    // The meshes of a body painted in every colour variant, one a variant:
    // a vehicle of the model keeps the colour it is given.
    static void AddPaintMeshes(model_test::sModel& model) {
        for (int32_t variant = 0; variant < cVehicleInfoManager::kColourCount; ++variant) {
            model_test::sMesh mesh;
            mesh.mask = 1u << variant;
            model.meshes.push_back(mesh);
        }
    }
    static std::vector<uint8_t> PaintedModel() {
        model_test::sModel model;
        AddPaintMeshes(model);
        return model.Bytes();
    }

    // One model per record, by default a single node with nothing to draw.
    explicit cVehicleModelRig(const std::vector<vehicle_record_bytes::sRecordFields>& records = Records(),
                              const std::vector<uint16_t>& colours = {},
                              const std::vector<uint8_t>& model = model_test::sModel{}.Bytes()) {
        CreateModelPool();
        std::vector<std::vector<uint8_t>> resources = {std::vector<uint8_t>(56, 0),
                                                       vehicle_record_bytes::InfoBytes(records),
                                                       vehicle_record_bytes::ColourBytes(colours)};
        for (size_t i = 0; i < records.size(); ++i) resources.push_back(model);
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        if (!mPackage->IsOpen()) return;
        SetFixedResourceId(4, kInfoId);
        SetFixedResourceId(5, colours.empty() ? 0 : kColourId);
        Manager().Reset();
        std::string error;
        mStarted = Manager().Init(&error);
        EXPECT_TRUE(mStarted) << error;
    }

    ~cVehicleModelRig() {
        if (mPackage == nullptr || !mPackage->IsOpen()) return;
        Manager().ReleaseAll();
        Manager().Reset();
        mPackage->DestroyResources();
        SetFixedResourceId(4, 0);
        SetFixedResourceId(5, 0);
    }

    cVehicleModelRig(const cVehicleModelRig&) = delete;
    cVehicleModelRig& operator=(const cVehicleModelRig&) = delete;

    bool IsStarted() const { return mStarted; }
    static cVehicleInfoManager& Manager() { return VehicleInfoManager(); }
    cResourceManagerThread& Resources() { return mPackage->Manager(); }
    static uint16_t ModelId(int32_t model) { return static_cast<uint16_t>(kFirstModelId + model); }

    // Completes every load on its way.
    void Flush() { mPackage->Flush(); }
    // A forced request, completed at once.
    bool MakeResident(int32_t model) {
        Manager().RequestModel(model, true);
        Flush();
        return Manager().IsModelResident(model);
    }
    void MakeResident(std::initializer_list<int32_t> models) {
        for (const int32_t model : models) EXPECT_TRUE(MakeResident(model)) << model;
    }
    // Every model given back and unloaded: the next request streams again.
    void Evict() {
        Manager().ReleaseAll();
        Resources().PurgeUnused();
    }
    // The loaded record is shared and may be written, as the vehicles
    // that set themselves up do.
    static void SetCategory(int32_t model, uint16_t category) {
        record_bytes::Put16(Manager().Record(model)->bytes.data(), 0, category);
    }
    // A reference of the model's own, as a vehicle's model instance holds.
    void Use(int32_t model) { Resources().AddRef(ModelId(model)); }
    void StopUsing(int32_t model) { Resources().Release(ModelId(model)); }
    uint16_t References(int32_t model) {
        const cResource* resource = Resources().Resource(ModelId(model));
        return resource != nullptr ? resource->RefCount() : 0;
    }

private:
    // The manager's purge reaches the model cache as in the wired game.
    cInstalledModelCache mModelCacheUse;
    const cSeamRegistration<iUnusedModels> mModelCacheRegistration{mModelCacheUse};
    std::unique_ptr<cTestResourcePackage> mPackage;
    bool mStarted = false;
};
