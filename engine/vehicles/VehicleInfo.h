#pragma once
// The vehicle information manager: vehicle models and their streaming. What
// exists so far is what the ambient spawners need: forced model requests,
// residency, and per model whether it carries a driver and who sits in
// seat 0 by default.

#include <array>
#include <cstdint>

// The facts of a vehicle model that spawning reads.
struct sVehicleModelInfo {
    bool carriesDriver = false;
    // The default occupant of seat 0.
    int32_t seat0PedType = 0;
    int32_t seat0PedVariant = 0;
};

class cVehicleInfoManager {
public:
    // One bit per model in the hot-wire record's 16 bytes, so 128 models.
    static constexpr int32_t kModelCount = 128;
    static constexpr int32_t kMaxResidentModels = 15;

    // Asks for the model to be streamed in. It becomes resident at the next
    // Update while fewer than kMaxResidentModels are resident; the request
    // stays until then. Models outside 0..kModelCount - 1 are ignored.
    void RequestModel(int32_t model, bool forced);
    bool IsModelResident(int32_t model) const;
    // Every running frame: completes the pending requests.
    void Update();
    // Shutdown: drops every request and resident model.
    void ReleaseModels();

    // Calls of RequestModel so far (also refused ones); ReleaseModels keeps it.
    uint32_t RequestCount() const { return mRequestCount; }
    bool IsModelRequested(int32_t model) const;
    bool WasRequestForced(int32_t model) const;
    // Stands in for the streamer finishing (or evicting) a model.
    void SetModelResident(int32_t model, bool resident);
    int32_t ResidentCount() const;

    // A model outside the table answers an empty record.
    const sVehicleModelInfo& ModelInfo(int32_t model) const;
    void SetModelInfo(int32_t model, const sVehicleModelInfo& info);

private:
    struct sModelState {
        sVehicleModelInfo info;
        bool requested = false;
        bool forced = false;
        bool resident = false;
    };

    static bool IsValidModel(int32_t model) { return model >= 0 && model < kModelCount; }

    std::array<sModelState, kModelCount> mModels{};
    uint32_t mRequestCount = 0;
};

cVehicleInfoManager& VehicleInfoManager();
