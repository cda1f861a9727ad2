/*
 * Keeps the places that peds reserve and use at attractors, and creates attractors by type from
 * one table. PlaceSectorAttractors reads a sector's block, has CreateAttractorOfType build each
 * record's object and then gives it type, heading and position. The movers' search asks
 * QueryAttractorCandidate, which turns down attractors that are full or closed to the mover's
 * category. A user then goes through ReservePlace, SetUserUsing and ReleaseUser, which keep the
 * user references and the reserved and using bits in step. A global count follows the attractors
 * of gathering types.
 */
#include "engine/peds/Attractors.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "engine/core/CheatEntry.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"

namespace {

struct sAttractorRegistration {
    sAttractorRegistration() { RegisterProcessClass(cAttractor::kTypeId, kAttractorsPool, 4, "cAttractor"); }
};
const sAttractorRegistration gRegistration;

// Bit c: category c may use the type; categories 7 and 8 already hold
// what rows 2 or 3 and rows 5 or 6 allow.
constexpr uint16_t Categories(std::initializer_list<int> categories) {
    uint16_t bits = 0;
    for (const int category : categories) bits = static_cast<uint16_t>(bits | 1u << category);
    return bits;
}
// Bits 1 to 8. Category 0 has no bit in the table, as MayCategoryUse lets it through before
// looking there.
constexpr uint16_t kAllCategories = Categories({1, 2, 3, 4, 5, 6, 7, 8});
constexpr uint16_t kGathering = Categories({3, 6, 7, 8});
constexpr uint16_t kBrief = Categories({2, 5, 7, 8});
constexpr uint16_t kLong = Categories({4, 5, 6, 8});
constexpr int32_t kLastCategory = 8;

// What each type builds, how long a user stays (seconds, both ends in) and
// who may use it.
struct sAttractorTypeInfo {
    enum eBuild : uint8_t { kNone, kQueue, kRing, kSingle, kDoor };
    eBuild build;
    // Queue mode, single kind, or ring radius (4.12).
    int32_t value;
    int16_t minStay;
    int16_t maxStay;
    uint16_t categories;
};
using eBuild = sAttractorTypeInfo::eBuild;
constexpr int32_t Radius(double units) { return static_cast<int32_t>(units * kFixedOne); }

// Indexed by type, so a row's place is its type number, and a row put in between would change what
// the types in the sector data mean. kNone rows still give a stay and categories, though
// CreateAttractorOfType builds nothing for them.
constexpr std::array<sAttractorTypeInfo, kAttractorTypeCount> kTypes = {{
    {eBuild::kQueue, 1, 15, 29, Categories({3, 6, 8})},            // 0
    {eBuild::kQueue, 1, 60, 119, kLong},                           // 1
    {eBuild::kQueue, 0, 20, 59, 0},                                // 2
    {eBuild::kSingle, 3, 5, 29, Categories({1, 2, 4, 5, 7, 8})},   // 3
    {eBuild::kSingle, 4, 25, 119, kGathering},                     // 4
    {eBuild::kQueue, 0, 10, 29, kGathering},                       // 5
    {eBuild::kRing, Radius(5.0), 15, 69, kGathering},              // 6
    {eBuild::kRing, Radius(10.0), 15, 69, kGathering},             // 7
    {eBuild::kRing, Radius(25.0), 15, 69, kGathering},             // 8
    {eBuild::kQueue, 0, 30, 99, kAllCategories},                   // 9
    {eBuild::kDoor, 10, 25, 119, kAllCategories},                  // 10
    {eBuild::kRing, Radius(30.0), 15, 69, kGathering},             // 11
    {eBuild::kRing, Radius(40.0), 15, 69, kGathering},             // 12
    {eBuild::kSingle, 13, 15, 69, kGathering},                     // 13
    {eBuild::kNone, 0, 5, 29, kGathering},                         // 14
    {eBuild::kNone, 0, 10, 29, kBrief},                            // 15
    {eBuild::kNone, 0, 5, 29, kBrief},                             // 16
    {eBuild::kNone, 0, 5, 29, kGathering},                         // 17
    {eBuild::kNone, 0, 60, 119, kLong},                            // 18
    {eBuild::kNone, 0, 1, 1, kBrief},                              // 19
    {eBuild::kNone, 0, 10, 29, Categories({2, 3, 5, 6, 7, 8})},    // 20
    {eBuild::kRing, Radius(2.5), 120, 120, 0},                     // 21
    {eBuild::kNone, 0, 0, 0, kGathering},                          // 22
    {eBuild::kNone, 0, 15, 69, kGathering},                        // 23
    {eBuild::kNone, 0, 15, 69, kGathering},                        // 24
    {eBuild::kRing, Radius(2.5), 120, 120, Categories({1, 3, 4, 6, 7, 8})},  // 25
    {eBuild::kNone, 0, 10, 10, Categories({6, 8})},                // 26
    {eBuild::kNone, 0, 5, 5, kAllCategories},                      // 27
}};
constexpr int32_t kDoorType = 10;
// The door's stay while the cheat state's mode flag is set.
constexpr int16_t kCheatDoorMinStay = 5;
constexpr int16_t kCheatDoorMaxStay = 9;
// Types without a row stay this long.
constexpr int32_t kUnknownTypeStay = 5;

// The run-time creators leave the last elements to the sector data.
constexpr uint16_t kCreateReserve = 3;

// SetType and the destructor keep this in step, using each attractor's mGathering to remember
// whether it has been counted.
int32_t gGatheringCount = 0;

const sAttractorTypeInfo* TypeInfo(int32_t type) {
    if (type < 0 || type >= kAttractorTypeCount) return nullptr;
    return &kTypes[static_cast<size_t>(type)];
}

}  // namespace

// --- cAttractor ---

// The class kind is the attractor record's: its makers pass it, nothing
// reads it back.
cAttractor::cAttractor(int32_t /*classKind*/, const sFixedVector& position) : cEntity(kAttractorList, 0) {
    SetPosition(position);
}

cAttractor::cAttractor(int32_t /*classKind*/) : cEntity(kAttractorList, 0) {}

cAttractor::~cAttractor() {
    ReleaseAllUsers();
    if (mGathering != 0) --gGatheringCount;
}

void cAttractor::Process() {
    cEntity::Process();
    if (mUsed != 0 && mUseTimer.HasExpired()) mUsed = 0;
}

bool cAttractor::IsPlaceFree(int32_t place) const {
    if (IsPlaceReserved(place)) return false;
    return User(place) == nullptr;
}

// A dead ped counts as no user here, though its reference stays until released. ReleaseUser and
// GetUserPlace compare the bare reference, so they do not depend on the ped being alive.
cEntity* cAttractor::User(int32_t place) const {
    cEntity* user = mUsers[static_cast<size_t>(place)].Get<cEntity>();
    return user != nullptr && user->IsAlive() ? user : nullptr;
}

bool cAttractor::HasFreePlace() const {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (IsPlaceFree(place)) return true;
    }
    return false;
}

// Goes through all places instead of stopping at the first hit, so a ped that holds several gives
// them all up. For a ped without a place nothing changes.
void cAttractor::ReleaseUser(cEntity& ped) {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (mUsers[static_cast<size_t>(place)].Target() != &ped) continue;
        mUsers[static_cast<size_t>(place)].Assign(nullptr);
        const auto keep = static_cast<uint8_t>(~(1u << place));
        mReservedBits &= keep;
        mUsingBits &= keep;
    }
}

void cAttractor::ReleaseAllUsers() {
    for (cWeakRef& user : mUsers) user.Assign(nullptr);
    mReservedBits = 0;
    mUsingBits = 0;
}

// Whoever held the place to is overwritten, and its reserved bit is replaced by that of from, not
// joined with it: moving 1 to 0 with reserved bits 10 gives 01. from and to must differ, since
// from is emptied after the copy.
void cAttractor::MovePlace(int32_t from, int32_t to) {
    mUsers[static_cast<size_t>(to)] = mUsers[static_cast<size_t>(from)];
    mUsers[static_cast<size_t>(from)].Assign(nullptr);
    const uint8_t fromBit = static_cast<uint8_t>(1u << from);
    const uint8_t toBit = static_cast<uint8_t>(1u << to);
    mReservedBits = static_cast<uint8_t>((mReservedBits & ~toBit) | ((mReservedBits & fromBit) != 0 ? toBit : 0));
    mReservedBits &= static_cast<uint8_t>(~fromBit);
    // A user moved up walks to its new place before it uses it.
    mUsingBits &= static_cast<uint8_t>(~(fromBit | toBit));
}

sFixedVector cAttractor::GetUsePosition(int32_t, const cEntity*) const { return {0, 0, 0}; }

bool cAttractor::IsUserUsing(int32_t place, const sFixedVector&) const { return IsPlaceUsing(place); }

void cAttractor::GetUseHeading(const cEntity*, sUseHeading& out) const {
    int32_t heading = GetHeading();
    if (IsType22()) heading -= kQuarterTurn;
    out.heading = static_cast<int16_t>(heading);
    out.valid = 1;
}

void cAttractor::SetType(int32_t type) {
    mType = type;
    // Counted once per attractor, however often its type changes.
    const uint8_t gathering = IsGatheringAttractorType(type) ? 1 : 0;
    // The difference is 1, 0 or -1: going from type 3 to 21 adds one, 21 to 25 changes nothing, 25
    // to 3 takes one off.
    gGatheringCount += gathering - mGathering;
    mGathering = gathering;
}

// Category 0 may use any type, even an unknown one. The range test must come before the shift,
// which is undefined for a negative category. Type 0 allows 3, 6 and 8, bits 328: category 6 (64)
// passes, 5 (32) does not.
bool cAttractor::MayCategoryUse(int32_t category) const {
    if (category == 0) return true;
    const sAttractorTypeInfo* info = TypeInfo(mType);
    if (info == nullptr || category < 0 || category > kLastCategory) return false;
    return (info->categories & 1u << category) != 0;
}

// Takes the lowest free place. When all are taken nothing happens and nothing is reported;
// GetUserPlace tells whether the ped holds one. Each call takes a further place, so ask that
// before calling again for the same ped.
void cAttractor::ReservePlace(cEntity& ped) {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (!IsPlaceFree(place)) continue;
        mUsers[static_cast<size_t>(place)].Assign(&ped);
        mReservedBits = static_cast<uint8_t>(mReservedBits | 1u << place);
        return;
    }
}

// The reservation stands whether the using bit goes on or off; a ped that holds no place is
// ignored.
void cAttractor::SetUserUsing(const cEntity& ped, bool on) {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (mUsers[static_cast<size_t>(place)].Target() != &ped) continue;
        const auto bit = static_cast<uint8_t>(1u << place);
        mUsingBits = on ? static_cast<uint8_t>(mUsingBits | bit) : static_cast<uint8_t>(mUsingBits & ~bit);
    }
}

int32_t cAttractor::GetUserPlace(const cEntity& ped) const {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (mUsers[static_cast<size_t>(place)].Target() == &ped) return place;
    }
    return kNoPlace;
}

// Stops at the first gap: with a living user in place 0 and none in place 1 the answer is 1,
// whoever stands further back.
int32_t cAttractor::CountLeadingUsers() const {
    int32_t count = 0;
    while (count < kPlaceCount && User(count) != nullptr) ++count;
    return count;
}

// While the mark is set the timer is not started again; Process takes the mark off once the timer
// has expired.
void cAttractor::MarkUsed() {
    if (mUsed != 0) return;
    mUseTimer.Start(0);
    mUsed = 1;
}

// --- types ---

bool IsGatheringAttractorType(int32_t type) { return type == 21 || type == 25 || type == 26; }

int32_t GatheringAttractorCount() { return gGatheringCount; }

int32_t GetUseDuration(int32_t type) {
    const sAttractorTypeInfo* info = TypeInfo(type);
    if (info == nullptr) return kUnknownTypeStay;
    int32_t low = info->minStay;
    int32_t high = info->maxStay;
    if (type == kDoorType && CheatImpactFlag(CheatEntry()) != 0) {
        low = kCheatDoorMinStay;
        high = kCheatDoorMaxStay;
    }
    // The added 1 lets the longest stay come up: type 0 picks among 29 - 15 + 1 = 15 values, type
    // 19 has just one.
    return low + Random16A(static_cast<uint32_t>(high - low + 1));
}

// Null for an unknown type, for a kNone type and while the pool has fewer than three free
// elements, so callers must test the result. The type number is not passed to the constructors;
// PlaceSectorAttractors sets it afterwards with SetType, which also updates the gathering count.
cAttractor* CreateAttractorOfType(int32_t type) {
    const sAttractorTypeInfo* info = TypeInfo(type);
    if (info == nullptr || info->build == eBuild::kNone) return nullptr;
    if (EntityPool(kAttractorsPool).FreeCount() < kCreateReserve) return nullptr;
    switch (info->build) {
        case eBuild::kQueue: return new cQueueAttractor(info->value);
        case eBuild::kRing: return new cRingAttractor(info->value);
        case eBuild::kSingle: return new cSingleAttractor(info->value);
        case eBuild::kDoor: return new cDoorAttractor();
        case eBuild::kNone: break;
    }
    return nullptr;
}

void ReleaseAttractorStorage(void* storage) { FreeEntityElement(kAttractorsPool, storage); }

// --- the sector data ---

namespace {

bool AttractorStandsAt(const sFixedVector& at) {
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(at, 0, 1u << cAttractor::kAttractorList); entity != nullptr;
         entity = entities.Next()) {
        const sFixedVector& there = entity->GetPosition();
        // Exact comparison is enough, since an attractor placed from a record took its position
        // from the same numbers.
        if (there.x == at.x && there.y == at.y && there.z == at.z) return true;
    }
    return false;
}

}  // namespace

// False only for a block whose size does not fit its contents, which is found before anything is
// placed. Skipped records do not change the answer, and bytes after the last record are ignored.
bool PlaceSectorAttractors(std::span<const uint8_t> block, uint8_t playerIndex) {
    if (block.empty()) return true;
    if (block.size() < kAttractorHeaderBytes) {
        Trace("world.bin: attractors: a block of %zu bytes holds no count; nothing placed", block.size());
        return false;
    }
    const uint32_t count = ReadLittleEndian32(block.data());
    // The product is taken in 64 bits so that a huge count cannot wrap round to a small size. The
    // subtraction cannot go below zero after the header test above.
    if (uint64_t{count} * kAttractorRecordBytes > block.size() - kAttractorHeaderBytes) {
        Trace("world.bin: attractors: %u records do not fit a block of %zu bytes; nothing placed", count,
              block.size());
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = block.data() + kAttractorHeaderBytes + size_t{i} * kAttractorRecordBytes;
        // A record holds x, y and z as 32-bit numbers at bytes 0, 4 and 8, the 16-bit heading at
        // 12 and the type in byte 14.
        const sFixedVector at = {static_cast<int32_t>(ReadLittleEndian32(record)),
                                 static_cast<int32_t>(ReadLittleEndian32(record + 4)),
                                 static_cast<int32_t>(ReadLittleEndian32(record + 8))};
        const auto heading = static_cast<int16_t>(ReadLittleEndian16(record + 12));
        const int32_t type = record[14];
        // A sector that streams in again finds its attractors still there.
        if (AttractorStandsAt(at)) continue;
        cAttractor* attractor = CreateAttractorOfType(type);
        // A type that builds nothing, or a pool short of elements, only skips this record; it is
        // tried again when the block is next placed.
        if (attractor == nullptr) continue;
        // The given index holds only while the attractor is being set up; it goes back to 0 below.
        attractor->SetPlayerIndex(playerIndex);
        attractor->SetType(type);
        attractor->SetHeading(heading);
        attractor->SetPosition(at);
        attractor->SetProofFlags(cAttractor::kProofSectorPlaced);
        attractor->SetPlayerIndex(0);
        attractor->MarkUsed();
    }
    return true;
}

// --- the movers' search ---

bool QueryAttractorCandidate(const cEntity& entity, const cSimpleMover&, int32_t category, sAttractorCandidate& out) {
    // An owner's attractor-disabled bit comes with the owners that carry one.
    const auto* attractor = dynamic_cast<const cAttractor*>(&entity);
    // The null test comes first, as the entity may be of another class. out is written only on
    // success, so a rejected entity leaves it as it was.
    if (attractor == nullptr || attractor->IsDying() || !attractor->IsEnabled() || !attractor->HasFreePlace() ||
        !attractor->MayCategoryUse(category)) {
        return false;
    }
    out = {};
    out.ownRadius = attractor->GetUseRadius();
    return true;
}

int32_t GetAttractorType(const cEntity& attractor) {
    const auto* as = dynamic_cast<const cAttractor*>(&attractor);
    return as != nullptr ? as->GetType() : kNoAttractorType;
}

// Only a ring has a centre entity to give; other attractors, and entities that are none, answer
// null.
cEntity* GetAttractorCurrentPed(const cEntity& attractor) {
    const auto* ring = dynamic_cast<const cRingAttractor*>(&attractor);
    return ring != nullptr ? ring->GetCentreEntity() : nullptr;
}
