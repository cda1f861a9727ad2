/*
 * Loads the vehicle records and colours into tables and keeps account of the render models that
 * are requested, loaded and held. RequestModel takes one reference and marks the model pending;
 * when its textures are in, OnTexturesReady leads to OnLoaded, which moves it to the resident list
 * on that same reference. FreeUnusedModel, DropFailedLoads and ReleaseAll give the reference back.
 * The random choice of a model reads the resident list, and the choice of a colour reads ages that
 * Update raises on each call. Resource ids come from the records, so LoadTables has to succeed
 * before a request can, and ReleaseAll has to run while the records are still loaded.
 */
#include "engine/vehicles/VehicleInfo.h"

#include <algorithm>
#include <cstring>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The well-known entries of the package that hold the two tables.
constexpr int32_t kFixedIdVehicleInfo = 4;
constexpr int32_t kFixedIdVehicleColours = 5;

constexpr uint32_t kCountSize = 4;
// Start-up flushes the loads every this many models.
constexpr uint32_t kInitFlushEvery = 32;
constexpr int32_t kInitPurges = 3;
// RequestModel refuses a record with a higher category before it tries to make room.
constexpr uint16_t kLastStreamedCategory = 5;

// The 103 rows of the observed-model table: most models pass for the
// generic car 13; the listed ones are seen as themselves, the unmarked
// police models as 57 and the special-service models as 102.
constexpr int32_t kObservedRows = 103;
constexpr int32_t kGenericCar = 13;
constexpr int32_t kUnmarkedPolice = 18;

// Rows not named below keep the generic car, so the fill has to come first. For example row 5
// stays 13, row 7 becomes 7 and row 52 becomes 102.
constexpr std::array<uint8_t, kObservedRows> MakeObservedTable() {
    std::array<uint8_t, kObservedRows> table{};
    for (uint8_t& row : table) row = kGenericCar;
    constexpr uint8_t kSelf[] = {1,  2,  3,  7,  8,  11, 12, 14, 16, 17, 20, 27, 28, 29, 30, 31, 32, 34,
                                 35, 36, 37, 38, 39, 41, 43, 44, 45, 51, 59, 61, 67, 68, 83, 84, 86, 87,
                                 89, 91, 92, 93, 95, 96, 97, 98, 99, 102};
    for (const uint8_t model : kSelf) table[model] = model;
    table[18] = 57;
    table[57] = 57;
    for (const uint8_t model : {19, 52, 53, 54, 55, 56}) table[model] = 102;
    return table;
}

// Being constexpr, the table is built during compilation, where a listed model of 103 or more is
// an error instead of a stray write.
constexpr std::array<uint8_t, kObservedRows> kObservedTable = MakeObservedTable();

// The police and emergency models, taken by the random choice only as the
// last resort, and 127 for none.
bool IsSpecialPick(int32_t model) {
    // Counting kNoModel here lets ChooseResidentModel treat "nothing picked yet" like a
    // last-resort pick, which the next candidate may replace.
    return model == 4 || model == 7 || model == 18 || model == 34 || model == 37 || model == cVehicleInfoManager::kNoModel;
}

}  // namespace

// A vehicle render model, from the same pool as every model: once it and
// its textures are in, the manager takes it into its resident list.
class cVehicleModel : public cModel {
public:
    void OnTexturesReady(uint32_t id) override;
};

void cVehicleModel::OnTexturesReady(uint32_t id) {
    cModel::OnTexturesReady(id);
    // OnLoaded acts only on an id that a pending model carries; for other ids the call changes
    // nothing.
    VehicleInfoManager().OnLoaded(id);
}

// Only the event is torn down here. Model references still held are not given back; that takes a
// ReleaseAll beforehand.
cVehicleInfoManager::~cVehicleInfoManager() { DestroyEvent(mModelsLoaded); }

// --- start-up and shutdown ---

bool cVehicleInfoManager::LoadTables(std::span<const uint8_t> info, std::span<const uint8_t> colours,
                                     std::string* error) {
    // Both tables are emptied before the first check, so each failing return leaves them empty.
    mRecords.clear();
    mColours.clear();
    // The texts continue the sentence that Init begins with "it is malformed: it", hence their
    // missing subject.
    const auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (info.size() < kCountSize) return fail("shorter than its record count");
    const uint32_t count = ReadLittleEndian32(info.data());
    if (count > kMaxRecords) {
        return fail("holds " + std::to_string(count) + " records, more than " + std::to_string(kMaxRecords));
    }
    // The product is taken in 64 bits so that it cannot wrap. 103 records need 4 + 103 * 312 =
    // 32140 bytes; a longer resource is accepted and its tail ignored.
    if (kCountSize + uint64_t{count} * sVehicleInfo::kSize > info.size()) {
        return fail("holds " + std::to_string(info.size()) + " bytes, too few for " + std::to_string(count) +
                    " records");
    }
    mRecords.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(mRecords[i].bytes.data(), info.data() + kCountSize + i * sVehicleInfo::kSize, sVehicleInfo::kSize);
    }
    // The colour bytes are copied without a size check, because GetColour tests the bounds of each
    // entry it reads.
    mColours.assign(colours.begin(), colours.end());
    return true;
}

bool cVehicleInfoManager::Init(std::string* error) {
    mColourAges.fill(0);
    mRecords.clear();
    mColours.clear();
    mPendingCount = 0;
    mResidentCount = 0;

    cResourceManagerThread& manager = ResourceManager();
    const uint16_t colourId = FixedResourceId(kFixedIdVehicleColours);
    uint32_t colourSize = 0;
    std::unique_ptr<uint8_t[]> colours;
    if (colourId != 0) colours = manager.LoadResourceData(colourId, &colourSize);
    if (colours == nullptr) {
        Trace("No vehicle colour table: every vehicle shows colour %u", sVehicleColour::kMissing);
        // With a null pointer the size must be 0, so that LoadTables receives an empty span.
        colourSize = 0;
    }

    const uint16_t infoId = FixedResourceId(kFixedIdVehicleInfo);
    uint32_t infoSize = 0;
    std::unique_ptr<uint8_t[]> info;
    if (infoId != 0) info = manager.LoadResourceData(infoId, &infoSize);
    std::string why;
    if (info == nullptr) {
        why = "it is missing";
    } else if (!LoadTables({info.get(), infoSize}, {colours.get(), colourSize}, &why)) {
        why = "it is malformed: it " + why;
    }
    // An empty text stands for success: each failing return of LoadTables fills it.
    if (!why.empty()) {
        if (error != nullptr) {
            *error = "the vehicle information of game.pak (fixed-id entry 4, resource " + std::to_string(infoId) +
                     "): " + why;
        }
        return false;
    }

    // Every model is loaded once, so that the model loader has seen it,
    // and given back again.
    std::vector<uint16_t> referenced;
    // Records may share a model. Its id is then listed once per reference taken, so the releases
    // below match the references exactly.
    referenced.reserve(mRecords.size());
    for (uint32_t i = 0; i < mRecords.size(); ++i) {
        const uint16_t id = mRecords[i].ModelId();
        // Resource 0 is the fixed-id table, never a model.
        if (id != kNoResourceId && id != 0) {
            if (RequestAndReferenceModel(id)) referenced.push_back(id);
        }
        // With 103 records this flushes after records 0, 32, 64 and 96; the flush behind the loop
        // completes records 97 to 102.
        if (i % kInitFlushEvery == 0) manager.Flush();
    }
    manager.Flush();
    for (const uint16_t id : referenced) manager.Release(id);
    for (int32_t purge = 0; purge < kInitPurges; ++purge) manager.PurgeUnused();

    // Also zeroes the runtime word of every freshly loaded record.
    ReleaseAll();
    return true;
}

void cVehicleInfoManager::Reset() {
    ClearEvent(mModelsLoaded);
    mColours.clear();
    mRecords.clear();
    mPendingCount = 0;
    mResidentCount = 0;
    mColourAges.fill(0);
    mResident.fill(0);
    mLastRoomAttempt = 0;
    // With no attempt on record, the next request that meets a full list may make room at once,
    // whatever the frame counter says.
    mRoomAttempted = false;
    mPending.fill(false);
    mResetReferences.fill(0);
    mScriptHolds.fill(0);
    mKept.fill(false);
    mModelInfo.fill(sVehicleModelInfo{});
    mRequestCount = 0;
}

void cVehicleInfoManager::ReleaseAll() {
    cResourceManagerThread& manager = ResourceManager();
    // Every read on its way completes, and then every model whose textures
    // it waited for; the ones that came in move to the resident list.
    // Whatever is still on its way after that can never arrive (a read
    // that failed, a texture that will not come): it is not waited for.
    manager.Flush();
    // The flush before this brings in the reads, and the one after it completes whatever the
    // update of the waiting models asked for. Only then does an idle pending model count as
    // failed.
    ModelCache().UpdateWaiting();
    manager.Flush();
    DropFailedLoads();
    // Still pending now means stuck on its way, or loaded but kept out of
    // a full list: given back like the failed ones.
    for (int32_t model = 0; model < kModelCount; ++model) {
        if (!mPending[model]) continue;
        // One release matches the one reference RequestModel took when it marked the model
        // pending. The resident entries below carry that same single reference.
        manager.Release(ModelResourceId(model));
        SetPending(model, false);
    }
    for (int32_t i = 0; i < mResidentCount; ++i) {
        manager.Release(ModelResourceId(mResident[static_cast<size_t>(i)] & kModelBits));
        mResident[static_cast<size_t>(i)] = 0;
    }
    for (int32_t model = 0; model < kModelCount; ++model) {
        // These references come on top of the manager's own, so each counter is worked down to 0
        // separately.
        for (; mResetReferences[model] != 0; --mResetReferences[model]) manager.Release(ModelResourceId(model));
        for (; mScriptHolds[model] != 0; --mScriptHolds[model]) manager.Release(ModelResourceId(model));
        mKept[model] = false;
    }
    mPendingCount = 0;
    mResidentCount = 0;
    for (sVehicleInfo& record : mRecords) record.ClearRuntimeWord();
}

// --- streaming ---

bool cVehicleInfoManager::RequestModel(int32_t model, bool forced) {
    ++mRequestCount;
    const uint16_t id = ModelResourceId(model);
    // An index outside the table yields kNoResourceId too, so the direct access to mRecords below
    // stays in range.
    if (id == kNoResourceId) return false;
    cResourceManagerThread& manager = ResourceManager();
    // Somebody already references the resource, so the request succeeds without a reference, a
    // pending mark or a list entry of its own. The model may still be loading at this point.
    if (const cResource* resource = manager.Resource(id); resource != nullptr && resource->RefCount() != 0) {
        return true;
    }
    // What can never load now is refused before room is made for it: a
    // refusal changes nothing but the room bookkeeping.
    if (mRecords[static_cast<size_t>(model)].Category() > kLastStreamedCategory) return false;
    // The resource exists but is unreferenced and not loaded. A resource that does not exist yet
    // passes, as it is registered further down.
    if (const cResource* resource = manager.Resource(id);
        resource != nullptr && resource->State() != kResourceLoaded) {
        return false;
    }

    // Pending models count as well, so a place is reserved from the request on and the move from
    // pending to resident leaves the sum unchanged.
    while (mPendingCount + mResidentCount >= kMaxHeldModels) {
        const uint32_t now = FrameCounter();
        // The unsigned difference stays right when the frame counter wraps: a last attempt at
        // 0xFFFFFFF0 and a current frame of 0x10 give 32, which is below 300 and refused.
        if (!forced && mRoomAttempted && now - mLastRoomAttempt < kRoomRetryFrames) return false;
        Trace("Max vehicles reached, trying to free room");
        mLastRoomAttempt = now;
        mRoomAttempted = true;
        // Freeing one of 16 brings the sum to 15 and ends the loop. Only when nothing could be
        // freed does a forced request go on to remove a vehicle, after which the loop looks for an
        // unused model again.
        if (FreeUnusedModel()) continue;
        if (!forced) return false;
        // Each removal deletes a vehicle at once, so this ends when the
        // population has none left to give.
        if (RemoveLowestScoredVehicle(RandomVehicleList(), false, false)) continue;
        DumpHeld();
        return false;
    }

    // The removals may have destroyed the resource.
    const cResource* resource = manager.Resource(id);
    if (resource == nullptr) {
        // The model is registered as a cVehicleModel because its OnTexturesReady is what reports
        // the arrival to OnLoaded.
        if (!RegisterModel(id, new cVehicleModel)) return false;
        SetPending(model, true);
        manager.AddRef(id);
        return true;
    }
    if (resource->State() != kResourceLoaded) return false;
    // The model is already loaded, so its arrival is reported by hand. The pending mark has to be
    // set first, since OnLoaded passes over models without one.
    SetPending(model, true);
    manager.AddRef(id);
    OnLoaded(id);
    return true;
}

void cVehicleInfoManager::OnLoaded(uint32_t resourceId) {
    // Of the records that share the model, the one a request is waiting for.
    for (int32_t model = 0; model < RecordCount(); ++model) {
        if (!mPending[model] || ModelResourceId(model) != resourceId) continue;
        // A full list (the start-up's loads, for one) takes nothing more.
        if (mResidentCount >= kMaxHeldModels) return;
        SetPending(model, false);
        AddResident(model);
        return;
    }
}

bool cVehicleInfoManager::IsModelResident(int32_t model) const {
    const uint16_t id = ModelResourceId(model);
    if (id == kNoResourceId) return false;
    const cResource* resource = ResourceManager().Resource(id);
    // This goes by the resource and not by the resident list, so a model that only others
    // reference also answers true, while SetAmbientRequest finds no entry for it.
    return resource != nullptr && resource->State() == kResourceLoaded && resource->RefCount() != 0;
}

bool cVehicleInfoManager::IsModelPending(int32_t model) const { return IsValidModel(model) && mPending[model]; }

bool cVehicleInfoManager::SetAmbientRequest(int32_t model, bool mark) {
    const int32_t index = ResidentIndexOf(model);
    if (index < 0) return false;
    uint8_t& entry = mResident[static_cast<size_t>(index)];
    // The mark shares the byte with the model number: model 13 is 0x0D unmarked and 0x8D marked.
    entry = static_cast<uint8_t>(mark ? entry | kAmbientMark : entry & kModelBits);
    return true;
}

bool cVehicleInfoManager::HasAmbientRequest(int32_t model) const {
    const int32_t index = ResidentIndexOf(model);
    return index >= 0 && (mResident[static_cast<size_t>(index)] & kAmbientMark) != 0;
}

bool cVehicleInfoManager::SubscribeModelsLoaded(const sCallbackHandle& handle) {
    return SubscribeEvent(mModelsLoaded, handle);
}

void cVehicleInfoManager::ForgetModelsLoadedSubscribers() { ClearEvent(mModelsLoaded); }

// Asks about the resource manager's work as a whole, not just the models in mPending.
bool cVehicleInfoManager::IsLoading() const { return ResourceManager().IsBusy() || AreModelTexturesPending(); }

void cVehicleInfoManager::Update() {
    // An age is the number of updates since MarkColourUsed last set it to 0; ChooseColour compares
    // these ages.
    for (uint32_t& age : mColourAges) ++age;
    DropFailedLoads();
    FireEvent(mModelsLoaded, kFirePurge);
    if (mModelsLoaded.Head() == 0) return;
    if (IsLoading()) return;
    PostEvent(mModelsLoaded);
}

void cVehicleInfoManager::DropFailedLoads() {
    if (mPendingCount == 0) return;
    cResourceManagerThread& manager = ResourceManager();
    for (int32_t model = 0; model < kModelCount; ++model) {
        if (!mPending[model]) continue;
        const uint16_t id = ModelResourceId(model);
        const cResource* resource = manager.Resource(id);
        // A read that failed leaves the model idle; it would hold its place
        // among the 16 for ever.
        if (resource != nullptr && resource->State() != kResourceIdle) continue;
        // A resource that no longer exists has no reference to give back, so only the pending mark
        // is cleared then.
        if (resource != nullptr) manager.Release(id);
        SetPending(model, false);
    }
}

void cVehicleInfoManager::SetPending(int32_t model, bool pending) {
    // The count changes only when the flag really flips. It therefore equals the number of set
    // flags, and clearing twice cannot take it below 0.
    if (mPending[model] == pending) return;
    mPending[model] = pending;
    if (pending) {
        ++mPendingCount;
    } else {
        --mPendingCount;
    }
}

int32_t cVehicleInfoManager::ResidentIndexOf(int32_t model) const {
    // 127 fits the seven model bits but means no model, so it is refused before the search.
    if (!IsValidModel(model) || model == kNoModel) return -1;
    for (int32_t i = 0; i < mResidentCount; ++i) {
        if ((mResident[static_cast<size_t>(i)] & kModelBits) == model) return i;
    }
    return -1;
}

// Entries are appended, which keeps the list in order of arrival; FreeUnusedModel relies on that
// to free the oldest first. The caller must have checked that a place is left, as OnLoaded does.
void cVehicleInfoManager::AddResident(int32_t model) {
    uint8_t& entry = mResident[mResidentCount];
    // The mark of an entry survives; a fresh entry has none.
    entry = static_cast<uint8_t>((entry & kAmbientMark) | (model & kModelBits));
    ++mResidentCount;
}

void cVehicleInfoManager::RemoveResidentAt(int32_t index) {
    // Later entries move down by one and keep their order. Of five entries, removing index 1 moves
    // 2, 3 and 4 to 1, 2 and 3, and slot 4 is cleared.
    std::copy(mResident.begin() + index + 1, mResident.begin() + mResidentCount, mResident.begin() + index);
    --mResidentCount;
    // The freed slot must go back to 0, because AddResident keeps an ambient mark it finds there
    // and would hand it to the next model.
    mResident[mResidentCount] = 0;
}

bool cVehicleInfoManager::FreeUnusedModel() {
    cResourceManagerThread& manager = ResourceManager();
    for (int32_t i = 0; i < mResidentCount; ++i) {
        const uint16_t id = ModelResourceId(mResident[static_cast<size_t>(i)] & kModelBits);
        const cResource* resource = manager.Resource(id);
        // A count of 1 is the manager's own reference. A script's or the reset's hold makes it at
        // least 2, which is how those holds protect a model.
        if (resource == nullptr || resource->RefCount() != 1) continue;
        manager.Release(id);
        RemoveResidentAt(i);
        return true;
    }
    return false;
}

void cVehicleInfoManager::DumpHeld() const {
    Trace("cVehicleInfoManager Dump");
    Trace("num requested %d", mPendingCount);
    Trace("num loaded %d", mResidentCount);
    for (int32_t i = 0; i < mResidentCount; ++i) {
        const uint8_t entry = mResident[static_cast<size_t>(i)];
        Trace("\t %d vehicle id( %d ) requested by ambient( %d )", i, entry & kModelBits, entry >> 7);
    }
}

// --- the reset's holds ---

void cVehicleInfoManager::KeepModel(int32_t model, bool keep) {
    // Only a change of the flag counts, so keeping a model twice takes one reference.
    if (!IsValidModel(model) || mKept[model] == keep) return;
    const uint16_t id = ModelResourceId(model);
    cResourceManagerThread& manager = ResourceManager();
    if (id == kNoResourceId || manager.Resource(id) == nullptr) return;
    mKept[model] = keep;
    if (keep) {
        manager.AddRef(id);
        ++mResetReferences[model];
    } else if (mResetReferences[model] != 0) {
        // The counter is shared with AddModelReference. One keep and two added references make 3;
        // ending the keep leaves 2 for ReleaseAll to give back.
        manager.Release(id);
        --mResetReferences[model];
    }
}

void cVehicleInfoManager::AddModelReference(int32_t model) {
    // At 255 no more are taken: a wrapped counter would lose track of references that ReleaseAll
    // has to give back.
    if (!IsValidModel(model) || mResetReferences[model] == UINT8_MAX) return;
    const uint16_t id = ModelResourceId(model);
    cResourceManagerThread& manager = ResourceManager();
    if (id == kNoResourceId || manager.Resource(id) == nullptr) return;
    manager.AddRef(id);
    ++mResetReferences[model];
}

bool cVehicleInfoManager::RequestScriptModel(int32_t model) {
    // The record test comes first because it also rejects a negative index before mScriptHolds is
    // read.
    if (Record(model) == nullptr || model >= kNoModel || mScriptHolds[model] == UINT8_MAX) return false;
    // Unforced, so a script's request can free an unused model but does not remove vehicles from
    // the population.
    if (!RequestModel(model, false)) return false;
    // Each success adds one hold, even for a model already held, so each needs its own
    // ReleaseScriptModel.
    ResourceManager().AddRef(ModelResourceId(model));
    ++mScriptHolds[model];
    return true;
}

void cVehicleInfoManager::ReleaseScriptModel(int32_t model) {
    if (!IsValidModel(model) || mScriptHolds[model] == 0) return;
    ResourceManager().Release(ModelResourceId(model));
    --mScriptHolds[model];
}

// Each round removes one resident entry, so the loop ends after at most 16. Pending models are
// left alone.
int32_t cVehicleInfoManager::FreeUnusedModels() {
    int32_t freed = 0;
    while (FreeUnusedModel()) ++freed;
    return freed;
}

uint32_t cVehicleInfoManager::ScriptHolds(int32_t model) const { return IsValidModel(model) ? mScriptHolds[model] : 0; }

bool cVehicleInfoManager::IsModelKept(int32_t model) const { return IsValidModel(model) && mKept[model]; }

uint32_t cVehicleInfoManager::ModelReferences(int32_t model) const {
    return IsValidModel(model) ? mResetReferences[model] : 0;
}

// --- choices ---

int32_t cVehicleInfoManager::GetResidentKinds() const {
    bool land = false;
    bool water = false;
    for (int32_t i = 0; i < mResidentCount; ++i) {
        const int32_t model = mResident[static_cast<size_t>(i)] & kModelBits;
        if (IsSpecialPick(model)) continue;
        (IsWaterModel(model) ? water : land) = true;
    }
    // An empty list, or one with nothing but police and emergency models, also answers land.
    if (!water) return kKindLand;
    return land ? kKindAny : kKindWater;
}

int32_t cVehicleInfoManager::ChooseResidentModel(int32_t kind) const {
    // The early return also keeps a range of 0 away from the random draw below.
    if (mResidentCount == 0) return kNoModel;
    const auto passes = [this, kind](int32_t model) {
        const uint16_t category = GetInfoCategory(model);
        // Helicopters (4) and tanks (5) count as land here.
        if (kind == kKindLand) return category <= 1 || category == 4 || category == 5;
        if (kind == kKindWater) return category == 2 || category == 3;
        return true;
    };
    int32_t pick = kNoModel;
    // False when the entry settles the choice.
    const auto consider = [&](uint8_t entry) {
        const int32_t model = entry & kModelBits;
        if (!passes(model)) return true;
        // A marked entry ends the choice at once, even over an ordinary model picked earlier, and
        // is returned under its own number.
        if ((entry & kAmbientMark) != 0 && model != kNoModel) {
            pick = model;
            return false;
        }
        // The first ordinary model stays; only an empty or last-resort pick is replaced.
        if (IsSpecialPick(pick)) pick = model;
        return true;
    };
    // With 13, 4 and a marked 21 resident, draws that hit 13, 4 and 13 leave 13 as the pick; the
    // scan below then meets 21 and returns it. Without the mark 13 would stand.
    for (int32_t draw = 0; draw < 3; ++draw) {
        if (!consider(mResident[Random64A(mResidentCount)])) return pick;
    }
    for (int32_t i = 0; i < mResidentCount; ++i) {
        if (!consider(mResident[static_cast<size_t>(i)])) return pick;
    }
    // kNoModel counts as a special pick, so a list in which nothing passes the kind also answers
    // 18; 127 comes back only for an empty list.
    return IsSpecialPick(pick) ? kUnmarkedPolice : pick;
}

int32_t cVehicleInfoManager::ChooseColour(const sVehicleInfo& record) const {
    const uint32_t set = record.ColourSet();
    int32_t chosen = kNoColour;
    for (int32_t colour = 0; colour < kAllowableColourCount; ++colour) {
        if ((set & (1u << colour)) == 0) continue;
        // The test for kNoColour has to stand first, as 26 is no index into the ages. With colours
        // 2, 5 and 9 at ages 40, 90 and 90, the >= makes 9 win. The age is not reset here; that is
        // left to MarkColourUsed.
        if (chosen == kNoColour || mColourAges[colour] >= mColourAges[chosen]) chosen = colour;
    }
    return chosen;
}

void cVehicleInfoManager::MarkColourUsed(int32_t colour) {
    if (IsValidColour(colour)) mColourAges[colour] = 0;
}

sVehicleColour cVehicleInfoManager::GetColour(int32_t colour) const {
    sVehicleColour out;
    if (!IsValidColour(colour)) return out;
    const size_t at = static_cast<size_t>(colour) * sVehicleColour::kSize;
    // The whole entry must be present. Colour 3 starts at byte 96 and needs a table of at least
    // 128 bytes, else the default is returned.
    if (at + sVehicleColour::kSize > mColours.size()) return out;
    // The top bit is no part of the colour.
    out.display = ReadLittleEndian16(mColours.data() + at + sVehicleColour::kDisplayAt) & 0x7FFF;
    return out;
}

uint32_t cVehicleInfoManager::ColourAge(int32_t colour) const {
    return IsValidColour(colour) ? mColourAges[colour] : 0;
}

void cVehicleInfoManager::SetColourAge(int32_t colour, uint32_t age) {
    if (IsValidColour(colour)) mColourAges[colour] = age;
}

int32_t cVehicleInfoManager::ObservedModelAt(int32_t model, int32_t wantedLevel) {
    // Tested before the table, whose row 18 holds 57: at wanted level 1 model 18 is seen as 13, at
    // level 2 as 57.
    if (model == kUnmarkedPolice && wantedLevel < 2) return kGenericCar;
    if (model < 0 || model >= kObservedRows) return kGenericCar;
    return kObservedTable[static_cast<size_t>(model)];
}

int32_t cVehicleInfoManager::MapObservedModel(int32_t model, const cPlayer* player) {
    return ObservedModelAt(model, player != nullptr ? player->GetWantedLevel() : 0);
}

// --- records ---

int32_t cVehicleInfoManager::Read16(int32_t model, uint32_t at) const {
    // The field is read as signed, so a stored 0xFFFF comes back as -1. The offset is not checked
    // and must leave the field within the 312 bytes.
    const sVehicleInfo* record = Record(model);
    return record != nullptr ? record->Field16(at) : 0;
}

int32_t cVehicleInfoManager::Read32(int32_t model, uint32_t at) const {
    const sVehicleInfo* record = Record(model);
    return record != nullptr ? record->Field32(at) : 0;
}

uint16_t cVehicleInfoManager::ModelResourceId(int32_t model) const {
    const sVehicleInfo* record = Record(model);
    return record != nullptr ? record->ModelId() : kNoResourceId;
}

const sVehicleInfo* cVehicleInfoManager::Record(int32_t index) const {
    // The other lookups by model take their range check from here. The pointer points into
    // mRecords and is invalid once the tables are loaded again or reset.
    if (index < 0 || index >= RecordCount()) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

sVehicleInfo* cVehicleInfoManager::Record(int32_t index) {
    if (index < 0 || index >= RecordCount()) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

bool cVehicleInfoManager::IsVehicleModel(int32_t model) const {
    if (model < 0 || model >= kNoModel) return false;
    // Before the records are loaded there is no count to compare with, so 0 to 126 all pass.
    return mRecords.empty() || model < RecordCount();
}

uint16_t cVehicleInfoManager::GetInfoCategory(int32_t model) const {
    if (const sVehicleInfo* record = Record(model)) return record->Category();
    return ModelInfo(model).category;
}

bool cVehicleInfoManager::IsWaterModel(int32_t model) const {
    const uint16_t category = GetInfoCategory(model);
    return category == 2 || category == 3;
}

const sVehicleModelInfo& cVehicleInfoManager::ModelInfo(int32_t model) const {
    // Static, so that the returned reference outlives the call.
    static const sVehicleModelInfo kEmpty;
    return IsValidModel(model) ? mModelInfo[model] : kEmpty;
}

void cVehicleInfoManager::SetModelInfo(int32_t model, const sVehicleModelInfo& info) {
    if (IsValidModel(model)) mModelInfo[model] = info;
}

cVehicleInfoManager& VehicleInfoManager() {
    // Constructed on the first call; its destructor runs at the end of the process.
    static cVehicleInfoManager manager;
    return manager;
}

void ResetVehicleTables() {
    // The manager's records, colours and held models are not touched here.
    ClearLooseParts();
    ResetVehicleSwitches();
}

