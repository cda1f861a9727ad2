/*
 * Writes a small pak into a bench folder, points the resource system at it and loads vehicle
 * models from it on request. The constructor does the whole start-up in a fixed order, and a step
 * that fails there ends the program. After that, callers go through VehicleModels() and
 * MakeResident(), and the record bytes they get are zero but for the model id.
 */
#pragma once
// A resource package of its own holding 103 vehicle information records,
// each naming a small model, with the vehicle information manager started
// over it, for the benchmarks that need vehicle models streamed in. Made
// once per program.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Model.h"
#include "engine/vehicles/VehicleInfo.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/ModelWriter.h"
#include "tools/sampledata/PakWriter.h"

class cVehicleModelsPackage {
public:
    static constexpr uint16_t kInfoId = 1;
    // Record i names resource 2 + i, so model 10 is resource 12. MakeResident() takes the record
    // index, not the resource id.
    static constexpr uint16_t kFirstModelId = 2;
    static constexpr uint32_t kRecords = 103;

    cVehicleModelsPackage() : mFolder("mvk-vehicle-models") {
        // The position in this list has to agree with the ids above: a 56-byte filler at 0, the
        // records at kInfoId, the models from kFirstModelId on, 105 entries in all.
        std::vector<std::vector<uint8_t>> resources = {std::vector<uint8_t>(56, 0), Info()};
        const std::vector<uint8_t> model = Model();
        for (uint32_t i = 0; i < kRecords; ++i) resources.push_back(model);
        std::string error;
        if (!WritePak(mFolder.Path() / "game.pak", resources, &error)) Fail(error);
        SetBundleFolder(mFolder.Path().string());
        mArchive.InitWithoutResourceManager();
        mManager = std::make_unique<cResourceManagerThread>(&mArchive);
        if (!mManager->LoadPakIndex(4u << 20, &error)) Fail(error);
        SetResourceManager(mManager.get());
        mManager->StartThread();
        CreateModelPool();
        SetFixedResourceId(4, kInfoId);
        // Comes last: the records are a resource too, found through fixed id 4, so the manager and
        // that id must be in place.
        if (!VehicleInfoManager().Init(&error)) Fail(error);
    }

    // A forced request, completed at once.
    bool MakeResident(int32_t model) {
        VehicleInfoManager().RequestModel(model, true);
        // Without the flush the residence check could run before the request is done. False means
        // the model did not come in.
        mManager->Flush();
        return VehicleInfoManager().IsModelResident(model);
    }

private:
    [[noreturn]] static void Fail(const std::string& error) {
        std::fprintf(stderr, "vehicle models package: %s\n", error.c_str());
        std::abort();
    }

    static std::vector<uint8_t> Info() {
        std::vector<uint8_t> bytes(4 + kRecords * sVehicleInfo::kSize, 0);
        WriteLittleEndian32(bytes.data(), kRecords);
        for (uint32_t i = 0; i < kRecords; ++i) {
            // After the 4-byte count, each record holds its model id at byte 2.
            WriteLittleEndian16(bytes.data() + 4 + i * sVehicleInfo::kSize + 2, static_cast<uint16_t>(kFirstModelId + i));
        }
        return bytes;
    }

    // One node and one untextured triangle.
    static std::vector<uint8_t> Model() {
        sModelSource source;
        source.nodes.emplace_back();
        sModelSourceMesh mesh;
        mesh.texture = 0;
        for (int16_t k = 0; k < 3; ++k) {
            sModelSourceVertex vertex;
            // The bits of k give the corners (0, 0), (64, 0) and (0, 64).
            vertex.values = {static_cast<int16_t>(64 * (k & 1)), static_cast<int16_t>(64 * (k >> 1)), 0, 0, 0, 32767, 0, 0};
            mesh.vertices.push_back(vertex);
        }
        source.meshes.push_back(mesh);
        std::vector<uint8_t> bytes;
        std::string error;
        if (!EncodeModel(source, bytes, &error)) Fail(error);
        return bytes;
    }

    cBenchFolder mFolder;
    cRomArchive mArchive;
    // Declared after the archive it points to, so it is destroyed first.
    std::unique_ptr<cResourceManagerThread> mManager;
};

inline cVehicleModelsPackage& VehicleModels() {
    static cVehicleModelsPackage package;
    return package;
}
