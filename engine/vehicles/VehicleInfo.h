#pragma once
// The vehicle information manager: the information record of every vehicle
// model and the vehicle colour table, both read from the resource package
// at start-up and kept for the life of the process, and the streaming of
// the vehicles' render models, of which at most 16 are held at once. It
// also picks a resident model for the ambient traffic and the car
// generators, picks paint colours so that the city does not repeat one, and
// tells its subscribers when every requested model has arrived.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/EventWord.h"

class cPlayer;

// The facts of a vehicle model that spawning reads, until the vehicle base
// reads them from the information record.
struct sVehicleModelInfo {
    bool carriesDriver = false;
    // The default occupant of seat 0.
    int32_t seat0PedType = 0;
    int32_t seat0PedVariant = 0;
    // The category (0 road, 1 bike, 2 boat, 3 jet ski, 4 helicopter, 5
    // tank), for models without an information record.
    uint16_t category = 0;
    // The model flag word; bit 1 keeps the model out of the car generators'
    // random choice.
    uint16_t flags = 0;
    static constexpr uint16_t kFlagNotGenerated = 1u << 1;
    // The second seat is of a kind random passengers do not take.
    bool secondSeatExcluded = false;
};

// One vehicle information record as stored: 312 little-endian bytes, read
// in place.
struct sVehicleInfo {
    static constexpr uint32_t kSize = 312;
    static constexpr int32_t kSeatCount = 4;

    // 0-5 are streamed; 2 and 3 go on water; 6 and above are never loaded.
    uint16_t Category() const { return U16(0); }
    // kNoResourceId for none.
    uint16_t ModelId() const { return U16(2); }
    // Bit i: colour i (0-24) of the colour table may be given.
    uint32_t ColourSet() const { return U32(4); }
    // Half-sizes x (across), y (along) and z (up), 4.12.
    int16_t HalfSizeX() const { return S16(40); }
    int16_t HalfSizeY() const { return S16(42); }
    int16_t HalfSizeZ() const { return S16(44); }
    // The shadow reads the first two as its length and width.
    int16_t Length() const { return HalfSizeX(); }
    int16_t Width() const { return HalfSizeY(); }
    // Body space, 4.12; all three 0 means unset.
    int16_t CentreOfMassX() const { return S16(46); }
    int16_t CentreOfMassY() const { return S16(48); }
    int16_t CentreOfMassZ() const { return S16(50); }
    void SetCentreOfMass(int16_t x, int16_t y, int16_t z) {
        Put16(46, x);
        Put16(48, y);
        Put16(50, z);
    }
    uint8_t GearCount() const { return bytes[76]; }
    uint16_t RatedTopSpeed() const { return U16(78); }
    int32_t Mass() const { return S32(80); }
    uint8_t SoundSet() const { return bytes[140]; }
    uint8_t RadioGroup() const { return bytes[141]; }
    uint16_t ModelFlags() const { return U16(142); }
    uint32_t RuntimeWord() const { return U32(144); }
    void ClearRuntimeWord() { std::fill_n(bytes.begin() + 144, 4, uint8_t{0}); }
    // The model part of seat s's door; -1 for none.
    int8_t DoorPart(int32_t seat) const { return static_cast<int8_t>(bytes[148 + seat]); }
    // Seat 0 to 3's place in body space: x and y (4.12), z is 0.
    static constexpr int32_t kSeatOffsetsAt = 152;
    int32_t SeatOffsetX(int32_t seat) const { return S32(kSeatOffsetsAt + 8 * seat); }
    int32_t SeatOffsetY(int32_t seat) const { return S32(kSeatOffsetsAt + 8 * seat + 4); }
    // The body's size vector, axis 0-2 (4.12).
    int32_t SizeVector(int32_t axis) const { return S32(208 + 4 * axis); }
    // Where the occupant of seat s stands after leaving, body space.
    int32_t ExitPosition(int32_t seat, int32_t axis) const { return S32(220 + 12 * seat + 4 * axis); }
    // As stored; its readers clamp it to the seats there are.
    int32_t SeatCount() const { return S32(268); }
    int8_t BootPart() const { return static_cast<int8_t>(bytes[272]); }
    int8_t BootContentsPart() const { return static_cast<int8_t>(bytes[274]); }

    // A field at a byte offset, for the readers whose fields are their own.
    int32_t Field16(uint32_t at) const { return S16(at); }
    int32_t Field32(uint32_t at) const { return S32(at); }

    std::array<uint8_t, kSize> bytes{};

private:
    uint16_t U16(uint32_t at) const { return ReadLittleEndian16(bytes.data() + at); }
    int16_t S16(uint32_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint32_t at) const { return ReadLittleEndian32(bytes.data() + at); }
    int32_t S32(uint32_t at) const { return static_cast<int32_t>(U32(at)); }
    void Put16(uint32_t at, int16_t value) {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    }
};

// The colour table's entries: 32 bytes each, of which the 15-bit display
// value at +12 is read.
struct sVehicleColour {
    static constexpr uint32_t kSize = 32;
    static constexpr uint32_t kDisplayAt = 12;
    // What a colour without an entry shows.
    static constexpr uint16_t kMissing = 31775;

    uint16_t display = kMissing;
};

class cVehicleInfoManager {
public:
    // One bit per model in the hot-wire record's 16 bytes, so 128 models;
    // the observed-model and gear tables have 103 rows, so no more records.
    static constexpr int32_t kModelCount = 128;
    static constexpr uint32_t kMaxRecords = 103;
    // Pending and resident models together.
    static constexpr int32_t kMaxHeldModels = 16;
    static constexpr uint32_t kRoomRetryFrames = 300;

    // 127 stands for no model.
    static constexpr int32_t kNoModel = 127;
    // Kinds of ChooseResidentModel.
    static constexpr int32_t kKindLand = 0;
    static constexpr int32_t kKindWater = 1;
    static constexpr int32_t kKindAny = 2;

    // Colour numbers 0 to 25; 26 stands for none. Records allow 0 to 24.
    static constexpr int32_t kColourCount = 26;
    static constexpr int32_t kNoColour = 26;
    static constexpr int32_t kAllowableColourCount = 25;

    cVehicleInfoManager() = default;
    ~cVehicleInfoManager();
    cVehicleInfoManager(const cVehicleInfoManager&) = delete;
    cVehicleInfoManager& operator=(const cVehicleInfoManager&) = delete;

    // Start-up, once: loads the information resource and the colour table
    // (the package's well-known entries 4 and 5), loads every model once
    // for the model loader and gives it back. False, with a message naming
    // the resource, when the information is missing or malformed; a
    // missing colour table only leaves the colours at their default.
    bool Init(std::string* error);
    // The tables from their bytes: the information resource (a count, then
    // the records) and the colour table (may be empty). False, with the
    // tables left empty, when the information does not hold its count of
    // records or holds more than kMaxRecords.
    bool LoadTables(std::span<const uint8_t> info, std::span<const uint8_t> colours, std::string* error);
    // The state of a manager never started: no tables, nothing held, no
    // subscriber; what was held is forgotten, not given back (ReleaseAll
    // first). For tools and tests between runs.
    void Reset();

    // Waits for every model on its way, then gives back every model held
    // and every reference the reset took.
    void ReleaseAll();

    // True when the model is referenced or now on its way; false when it
    // cannot be loaded now (callers try again on a later frame). Making
    // room frees the oldest model nobody else uses, at most once in
    // kRoomRetryFrames frames unless forced; forced also has the population
    // remove an ambient vehicle when every held model is in use.
    bool RequestModel(int32_t model, bool forced);
    // The model's resource exists, is loaded and is referenced.
    bool IsModelResident(int32_t model) const;
    // Requested and not yet in.
    bool IsModelPending(int32_t model) const;
    // Sets or clears the ambient mark of the model's resident entry; false
    // when the model is not resident.
    bool SetAmbientRequest(int32_t model, bool mark);
    bool HasAmbientRequest(int32_t model) const;
    // The models-loaded event: posted every frame in which subscribers wait
    // and nothing is loading.
    bool SubscribeModelsLoaded(const sCallbackHandle& handle);
    // The event's subscribers are nodes of the callback pool, which a game's
    // next start lays anew: its shutdown lets them go, keeping the tables.
    void ForgetModelsLoadedSubscribers();
    // Its subscribers, for readers that only look.
    const sEvent& ModelsLoadedEvent() const { return mModelsLoaded; }
    // Something is still on its way: the event waits for it.
    bool IsLoading() const;
    // Once per frame.
    void Update();
    // The model loader has the model and its textures in.
    void OnLoaded(uint32_t resourceId);

    // The reset's hold on a requested model: one more reference on its
    // resource, so that room is never made by freeing it; ReleaseAll gives
    // it back. Ignored for a model whose resource does not exist.
    void KeepModel(int32_t model, bool keep);
    void AddModelReference(int32_t model);
    bool IsModelKept(int32_t model) const;
    // The reset's references on the model.
    uint32_t ModelReferences(int32_t model) const;

    // A script's model request: the model requested and, once it is on its
    // way, held by one reference of the script's until the script gives it
    // back (or ReleaseAll), so that room is never made by freeing it before
    // the script has used it. False, holding nothing, for an index without a
    // record or a request refused now.
    bool RequestScriptModel(int32_t model);
    // Gives back one of the script's holds; ignored without one.
    void ReleaseScriptModel(int32_t model);
    // Gives back every resident model that only the manager references,
    // making room for what a script asks for next; answers how many went.
    int32_t FreeUnusedModels();
    uint32_t ScriptHolds(int32_t model) const;

    // kKindLand when no water craft is resident, kKindWater when only
    // water craft are, kKindAny when both are; the police and emergency
    // models do not count.
    int32_t GetResidentKinds() const;
    // A resident model of the kind, drawn with random stream A, preferring
    // the ambient population's models and taking the police and emergency
    // models only as 18; kNoModel when none is resident.
    int32_t ChooseResidentModel(int32_t kind) const;

    // The colour of the record's set that was given out longest ago (the
    // higher of equals); kNoColour when the set is empty.
    int32_t ChooseColour(const sVehicleInfo& record) const;
    // Ignored outside 0 to 25.
    void MarkColourUsed(int32_t colour);
    // The default colour for a number without an entry.
    sVehicleColour GetColour(int32_t colour) const;
    uint32_t ColourAge(int32_t colour) const;
    void SetColourAge(int32_t colour, uint32_t age);

    // The model passes for another in the eyes of the player whose index
    // the vehicle carries (null: nobody wanted). Model 18 is seen as 13
    // while that player is wanted below level 2.
    static int32_t MapObservedModel(int32_t model, const cPlayer* player);
    // The same for a known wanted level; every index outside the 103-row
    // table is seen as 13.
    static int32_t ObservedModelAt(int32_t model, int32_t wantedLevel);

    // The boat's handling set-up reads these fields of its record, each
    // widened; 0 for a model without a record.
    int32_t GetDriveShare(int32_t model) const { return Read16(model, 52); }
    int32_t GetBrakeShare(int32_t model) const { return Read16(model, 54); }
    int32_t GetWheelRadius(int32_t model) const { return Read16(model, 56); }
    int32_t GetDrag(int32_t model) const { return Read16(model, 62); }
    int32_t GetFrontSkidGrip(int32_t model) const { return Read16(model, 64); }
    int32_t GetFrontSkidSideGrip(int32_t model) const { return Read16(model, 66); }
    int32_t GetRearSkidGrip(int32_t model) const { return Read16(model, 68); }
    int32_t GetRearSkidSideGrip(int32_t model) const { return Read16(model, 70); }
    int32_t GetGrip(int32_t model) const { return Read16(model, 72); }
    int32_t GetBrakeForce(int32_t model) const { return Read32(model, 84); }
    int32_t GetFrontRampGrip(int32_t model) const { return Read32(model, 88); }
    int32_t GetRearRampGrip(int32_t model) const { return Read32(model, 92); }
    int32_t GetEngineTorque(int32_t model) const { return Read32(model, 108); }

    // --- records ---
    int32_t RecordCount() const { return static_cast<int32_t>(mRecords.size()); }
    // Null for an index outside the table.
    const sVehicleInfo* Record(int32_t index) const;
    // The record is shared: the vehicles that set themselves up write
    // defaults back into it.
    sVehicleInfo* Record(int32_t index);
    // A model the tables can name: 0 to 126, and below the record count
    // once the records are loaded.
    bool IsVehicleModel(int32_t model) const;
    // The record's category when the model has a record, else its model
    // info's.
    uint16_t GetInfoCategory(int32_t model) const;
    // Categories 2 (boat) and 3 (jet ski) go on water.
    bool IsWaterModel(int32_t model) const;

    // A model outside the table answers an empty one.
    const sVehicleModelInfo& ModelInfo(int32_t model) const;
    void SetModelInfo(int32_t model, const sVehicleModelInfo& info);

    // --- what is held ---
    int32_t PendingCount() const { return mPendingCount; }
    int32_t ResidentCount() const { return mResidentCount; }
    // Entry i of the resident list: the model in bits 0-6, the ambient mark
    // in bit 7; 0 beyond the count.
    uint8_t ResidentEntry(int32_t i) const { return mResident[static_cast<size_t>(i)]; }
    // Calls of RequestModel so far, refused ones included.
    uint32_t RequestCount() const { return mRequestCount; }

private:
    static constexpr uint8_t kModelBits = 0x7F;
    static constexpr uint8_t kAmbientMark = 0x80;

    static bool IsValidModel(int32_t model) { return model >= 0 && model < kModelCount; }
    static bool IsValidColour(int32_t colour) { return colour >= 0 && colour < kColourCount; }

    int32_t Read16(int32_t model, uint32_t at) const;
    int32_t Read32(int32_t model, uint32_t at) const;
    // The record's model resource id, or kNoResourceId.
    uint16_t ModelResourceId(int32_t model) const;
    int32_t ResidentIndexOf(int32_t model) const;
    void AddResident(int32_t model);
    void RemoveResidentAt(int32_t index);
    // Frees the first resident model that only the manager references.
    bool FreeUnusedModel();
    void DumpHeld() const;
    // Gives back the pending models whose load can no longer complete.
    void DropFailedLoads();
    void SetPending(int32_t model, bool pending);

    sEvent mModelsLoaded;
    std::vector<uint8_t> mColours;
    std::vector<sVehicleInfo> mRecords;
    uint8_t mPendingCount = 0;
    uint8_t mResidentCount = 0;
    std::array<uint32_t, kColourCount> mColourAges{};
    std::array<uint8_t, kMaxHeldModels> mResident{};
    uint32_t mLastRoomAttempt = 0;
    bool mRoomAttempted = false;

    // Which models a request made pending, so that only those enter the
    // resident list when they arrive.
    std::array<bool, kModelCount> mPending{};
    // The reset's and the scripts' own references, given back by ReleaseAll.
    std::array<uint8_t, kModelCount> mResetReferences{};
    std::array<uint8_t, kModelCount> mScriptHolds{};
    std::array<bool, kModelCount> mKept{};
    std::array<sVehicleModelInfo, kModelCount> mModelInfo{};
    uint32_t mRequestCount = 0;
};

cVehicleInfoManager& VehicleInfoManager();

// Shutdown: the vehicle tables of the last level, with the loose parts
// still flying, and the vehicles' switches back at their defaults.
void ResetVehicleTables();
