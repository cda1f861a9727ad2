#pragma once
// The vehicle information manager: vehicle models and their streaming. What
// exists so far is what the ambient spawners need: forced model requests,
// residency, and per model whether it carries a driver and who sits in
// seat 0 by default; what vehicle model instances read: the vehicle
// information records, the colour variants and their use counters; and
// what the game's reset asks: models kept loaded and references on models.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/ByteOrder.h"

class cPlayer;

// The facts of a vehicle model that spawning reads.
struct sVehicleModelInfo {
    bool carriesDriver = false;
    // The default occupant of seat 0.
    int32_t seat0PedType = 0;
    int32_t seat0PedVariant = 0;
    // The vehicle-info category (0 road, 1 bike, 2 boat, 3 jet ski, 4
    // helicopter, 5 tank), for models without an information record.
    uint16_t category = 0;
    // The vehicle-info flag word; bit 1 keeps the model out of the car
    // generators' random choice.
    uint16_t flags = 0;
    static constexpr uint16_t kFlagNotGenerated = 1u << 1;
    // The second seat is of a kind random passengers do not take.
    bool secondSeatExcluded = false;
};

// One vehicle information record as stored: 312 little-endian bytes, of
// which only the fields below are read so far.
struct sVehicleInfoRecord {
    static constexpr uint32_t kSize = 312;

    uint16_t Category() const { return Read16(0); }
    uint16_t ModelId() const { return Read16(2); }
    // Bits 0 to 24: the colour variants the vehicle may take.
    uint32_t AllowedVariants() const { return ReadLittleEndian32(bytes.data() + 4); }
    int16_t Length() const { return static_cast<int16_t>(Read16(40)); }
    int16_t Width() const { return static_cast<int16_t>(Read16(42)); }
    // Seat 0 to 3's place in body space: x and y (4.12), z is 0.
    static constexpr int32_t kSeatOffsetsAt = 152;
    int32_t SeatOffsetX(int32_t seat) const { return Read32(kSeatOffsetsAt + 8 * seat); }
    int32_t SeatOffsetY(int32_t seat) const { return Read32(kSeatOffsetsAt + 8 * seat + 4); }

    std::array<uint8_t, kSize> bytes{};

private:
    uint16_t Read16(uint32_t at) const { return ReadLittleEndian16(bytes.data() + at); }
    int32_t Read32(uint32_t at) const { return static_cast<int32_t>(ReadLittleEndian32(bytes.data() + at)); }
};

// A colour variant: one colour the vehicles' variant meshes can show.
struct sColourVariant {
    uint16_t colour = 0;  // 15-bit
};

class cVehicleInfoManager {
public:
    // One bit per model in the hot-wire record's 16 bytes, so 128 models.
    static constexpr int32_t kModelCount = 128;
    static constexpr int32_t kMaxResidentModels = 15;

    // Start-up. Loads nothing yet: the records arrive with the resource
    // package's vehicle data, and until then SetRecords fills the table.
    bool Init();
    bool IsInitialised() const { return mInitialised; }

    // Asks for the model to be streamed in. It becomes resident at the next
    // Update while fewer than kMaxResidentModels are resident; the request
    // stays until then. Models outside 0..kModelCount - 1 are ignored.
    void RequestModel(int32_t model, bool forced);
    bool IsModelResident(int32_t model) const;
    // Every running frame: completes the pending requests.
    void Update();
    // Shutdown: drops every request, resident model, keep mark, wanted mark
    // and model reference.
    void ReleaseModels();

    // Marks a model as kept loaded (or no longer). Models outside
    // 0..kModelCount - 1 are ignored.
    void KeepModel(int32_t model, bool keep);
    bool IsModelKept(int32_t model) const;
    // A reference on the model's second resource, so that it stays loaded;
    // counted per model until the resources are streamed.
    void AddModelReference(int32_t model);
    uint32_t ModelReferences(int32_t model) const;

    // Calls of RequestModel so far (also refused ones); ReleaseModels keeps it.
    uint32_t RequestCount() const { return mRequestCount; }
    bool IsModelRequested(int32_t model) const;
    bool WasRequestForced(int32_t model) const;
    // Stands in for the streamer finishing (or evicting) a model.
    void SetModelResident(int32_t model, bool resident);
    int32_t ResidentCount() const;
    // The population's mark on a model it wants kept while it is resident;
    // marking requests nothing. Models outside 0..kModelCount - 1 are
    // ignored and answer false.
    void MarkWanted(int32_t model, bool wanted);
    bool IsModelWanted(int32_t model) const;

    // --- what the traffic and the car generators choose by ---
    // 127 stands for no model.
    static constexpr int32_t kNoModel = 127;
    // Kinds of ChooseRandomModel and the resident mix.
    static constexpr int32_t kKindLand = 0;
    static constexpr int32_t kKindWater = 1;
    static constexpr int32_t kKindAny = 2;
    // A model the tables can name: 0 to 126, and below the record count
    // once the information records are loaded.
    bool IsVehicleModel(int32_t model) const;
    // The record's category when the model has a record, else its model
    // info's.
    uint16_t GetInfoCategory(int32_t model) const;
    // Categories 2 (boat) and 3 (jet ski) go on water.
    bool IsWaterModel(int32_t model) const;
    // A resident model of the kind (land, water, any) drawn with random
    // stream A; kNoModel when none is resident.
    int32_t ChooseRandomModel(int32_t kind) const;
    // kKindLand when only land models are resident (or none), kKindWater
    // when only water models, else kKindAny.
    int32_t ResidentMix() const;

    // A model outside the table answers an empty record.
    const sVehicleModelInfo& ModelInfo(int32_t model) const;
    void SetModelInfo(int32_t model, const sVehicleModelInfo& info);

    // --- information records, by vehicle index ---
    // Replaces the table with the records laid end to end in bytes; false
    // (and the table left as it was) when the length is not a whole number
    // of records.
    bool SetRecords(std::span<const uint8_t> bytes);
    int32_t RecordCount() const { return static_cast<int32_t>(mRecords.size()); }
    // Null for an index outside the table.
    const sVehicleInfoRecord* Record(int32_t index) const;

    // --- colour variants ---
    // Variants 0 to 25; 26 stands for none.
    static constexpr int32_t kVariantCount = 26;
    static constexpr int32_t kNoVariant = 26;
    // Only variants 0 to 24 can be allowed by a record.
    static constexpr int32_t kAllowableVariantCount = 25;

    // Among the record's allowed variants the most used (the later one of
    // equals); kNoVariant when none is allowed.
    int32_t PreferredColourVariant(const sVehicleInfoRecord& record) const;
    // Ignored outside 0 to 25.
    void ResetColourVariantUse(int32_t variant);
    uint32_t ColourVariantUse(int32_t variant) const;
    void SetColourVariantUse(int32_t variant, uint32_t count);
    // Null when the variant has no entry or lies outside 0 to 25.
    const sColourVariant* GetColourVariant(int32_t variant) const;
    void SetColourVariant(int32_t variant, uint16_t colour);
    void ClearColourVariant(int32_t variant);

    // --- what others see ---
    // The model a vehicle of this model passes for in the eyes of the player
    // whose index the vehicle carries (null: nobody wanted). Model 18 is
    // seen as 13 while that player is wanted below level 2.
    static int32_t MapObservedModel(int32_t model, const cPlayer* player);
    // The same for a known wanted level; every index outside the 103-row
    // table is seen as 13.
    static int32_t ObservedModelAt(int32_t model, int32_t wantedLevel);

private:
    struct sModelState {
        sVehicleModelInfo info;
        bool requested = false;
        bool forced = false;
        bool resident = false;
        bool kept = false;
        bool wanted = false;
        uint32_t references = 0;
    };

    static bool IsValidModel(int32_t model) { return model >= 0 && model < kModelCount; }

    static bool IsValidVariant(int32_t variant) { return variant >= 0 && variant < kVariantCount; }

    bool mInitialised = false;
    std::array<sModelState, kModelCount> mModels{};
    uint32_t mRequestCount = 0;
    std::vector<sVehicleInfoRecord> mRecords;
    std::array<uint32_t, kVariantCount> mVariantUse{};
    std::array<sColourVariant, kVariantCount> mVariants{};
    std::array<bool, kVariantCount> mVariantPresent{};
};

cVehicleInfoManager& VehicleInfoManager();

// The render step, before the world is drawn; vehicles have nothing to
// prepare yet, so the calls are counted.
void PrepareVehicleDrawing();
uint32_t VehicleDrawingPreparations();
// Shutdown: the vehicle tables of the last level; counted likewise.
void ResetVehicleTables();
uint32_t VehicleTableResets();
