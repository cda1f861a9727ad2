/*
 * Decodes zone files into rectangle tables and looks up the rectangle around a point or a player.
 * Loading empties the table, decodes the records and then lets the derived table size its own data
 * through OnRecordsLoaded, so data set by name has to be filled in again after each load. Lookups
 * try a small cache of record indices before scanning the records in file order. The first cache
 * entries double as the players' remembered zones, and a change there triggers OnZoneChanged.
 * Derived tables turn the zone index into an island, a text or a population record.
 */
#include "engine/core/Zones.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/renderer/TimeCycle.h"

namespace {

constexpr size_t kZoneRecordBytes = 16;
constexpr uint32_t kDayStart = 7 * kGameClockHour;
// 13 hours, 07:00 to 20:00, less one unit.
constexpr uint32_t kLastDayUnit = 13 * kGameClockHour - 1;
static_assert(kLastDayUnit == 0xCFFF);

// Low byte first; the step through uint16_t restores the sign, so FF FF reads as -1.
int16_t ReadInt16(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

sZoneRecord DecodeZoneRecord(const uint8_t* bytes) {
    sZoneRecord record;
    std::memcpy(record.name, bytes, sizeof(record.name));
    record.minX = ReadInt16(bytes + 8);
    record.minY = ReadInt16(bytes + 10);
    record.maxX = ReadInt16(bytes + 12);
    record.maxY = ReadInt16(bytes + 14);
    return record;
}

// Cells of 5 units; the division rounds toward zero, so -4.0 is cell 0.
int32_t CellOf(int32_t coordinate) { return (coordinate >> 12) / kZoneCellUnits; }

}  // namespace

// The length stops at 8, so a name that fills the field needs no terminator. The view points into
// the record and lives no longer than it does.
std::string_view sZoneRecord::Name() const { return std::string_view(name, strnlen(name, sizeof(name))); }

// With the minimum excluded, rectangles that share an edge do not both claim the cells on it: 10
// to 12 holds cells 11 and 12, and 12 to 15 starts at 13. Equal minimum and maximum hold nothing.
bool sZoneRecord::Contains(int32_t cellX, int32_t cellY) const {
    return minX < cellX && cellX <= maxX && minY < cellY && cellY <= maxY;
}

eZonePeriod ZonePeriodForClock(uint32_t clock) {
    // One unsigned comparison covers both ends of the day. 06:00 is 24576, and less 28672 it wraps
    // to a huge number, so it is night; 20:00 gives 53248, one past the last day unit, and is
    // night too.
    return clock - kDayStart > kLastDayUnit ? ZONE_PERIOD_NIGHT : ZONE_PERIOD_DAY;
}

eZonePeriod CurrentZonePeriod() { return ZonePeriodForClock(static_cast<uint32_t>(TimeCycle().GetClock())); }

// ---------------------------------------------------------------------------

cZoneMgr::cZoneMgr() { std::fill(std::begin(mCache), std::end(mCache), static_cast<int16_t>(kNoZone)); }

cZoneMgr::~cZoneMgr() = default;

bool cZoneMgr::Load(std::string_view fileName) {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes(RomArchive().LoadFile(fileName, &size));
    if (!bytes) {
        Clear();
        Trace("Zones: cannot read zone file \"%.*s\"", static_cast<int>(fileName.size()), fileName.data());
        return false;
    }
    return LoadFromBytes(std::span<const uint8_t>(bytes.get(), size), fileName);
}

bool cZoneMgr::LoadFromBytes(std::span<const uint8_t> bytes, std::string_view source) {
    // The virtual call drops the derived table's data as well. It comes before the count check, so
    // a refused file leaves the table empty instead of keeping the previous zones.
    Clear();
    const size_t count = bytes.size() / kZoneRecordBytes;
    // The count is kept in 16 bits by the rest of the game.
    if (count > static_cast<size_t>(kMaxRecords)) {
        Trace("Zones: \"%.*s\" holds %zu records, more than %d", static_cast<int>(source.size()), source.data(),
              count, kMaxRecords);
        return false;
    }
    mRecords.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        mRecords.push_back(DecodeZoneRecord(bytes.data() + i * kZoneRecordBytes));
    }
    // Must follow the loop: the derived tables size their data by Count() and read the names of
    // the finished records.
    OnRecordsLoaded();
    return true;
}

void cZoneMgr::Clear() {
    mRecords.clear();
    mRecords.shrink_to_fit();
    // Cached values are indices into the records, so any left over would point past the emptied
    // vector. The players' remembered zones go with them, and the next zone found for a player
    // counts as a change.
    std::fill(std::begin(mCache), std::end(mCache), static_cast<int16_t>(kNoZone));
    mCacheCursor = kFirstRotatingEntry;
}

// A negative start searches from 0. Callers step through duplicate names by passing the last hit
// plus one.
int32_t cZoneMgr::FindByName(std::string_view name, int32_t start) const {
    for (int32_t i = std::max(start, 0); i < Count(); ++i) {
        if (Record(i).Name() == name) {
            return i;
        }
    }
    return kNoZone;
}

void cZoneMgr::OnZoneChanged(int32_t /*player*/) {}

bool cZoneMgr::RecordContains(int32_t index, int32_t cellX, int32_t cellY) const {
    // The test for -1 has to come first, because Record() does not check its index.
    return index != kNoZone && Record(index).Contains(cellX, cellY);
}

int32_t cZoneMgr::CachePass(int32_t cellX, int32_t cellY) const {
    // Newest hits first: down from the entry before the cursor, wrapping.
    for (int32_t step = 1; step < kCacheSize; ++step) {
        // Adding the cache size keeps the index from going negative: cursor 2 visits 1, 0, 7, 6,
        // 5, 4, 3. The entry under the cursor, next to be overwritten, is not looked at.
        const int32_t entry = (mCacheCursor - step + kCacheSize) % kCacheSize;
        if (RecordContains(mCache[entry], cellX, cellY)) {
            return mCache[entry];
        }
    }
    return kNoZone;
}

// Where rectangles overlap, the one earlier in the file wins.
int32_t cZoneMgr::LinearPass(int32_t cellX, int32_t cellY) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (Record(i).Contains(cellX, cellY)) {
            return i;
        }
    }
    return kNoZone;
}

// A cached zone that holds the point is answered before the scan, so among overlapping zones a
// recent hit wins over file order. The players' remembered zones are read but not changed.
int32_t cZoneMgr::FindAtPoint(const sFixedVector& point) {
    const int32_t cellX = CellOf(point.x);
    const int32_t cellY = CellOf(point.y);
    if (const int32_t cached = CachePass(cellX, cellY); cached != kNoZone) {
        return cached;
    }
    const int32_t found = LinearPass(cellX, cellY);
    if (found != kNoZone) {
        mCache[mCacheCursor] = static_cast<int16_t>(found);
        // The cursor runs from 2 to 7 and back to 2, which keeps entries 0 and 1 for the players.
        mCacheCursor = mCacheCursor == kCacheSize - 1 ? kFirstRotatingEntry : static_cast<int16_t>(mCacheCursor + 1);
    }
    return found;
}

// The player number indexes the cache directly, so a player with a position must be 0 or 1; higher
// entries belong to the recent hits.
int32_t cZoneMgr::FindForPlayer(int32_t player) {
    const sFixedVector* position = GetPlayerPosition(player);
    if (position == nullptr) {
        return kNoZone;
    }
    const int32_t cellX = CellOf(position->x);
    const int32_t cellY = CellOf(position->y);
    const int32_t remembered = mCache[player];
    // While the player stays inside the remembered rectangle it remains the answer, even where
    // another zone overlaps it.
    if (RecordContains(remembered, cellX, cellY)) {
        return remembered;
    }
    int32_t found = CachePass(cellX, cellY);
    if (found == kNoZone) {
        found = LinearPass(cellX, cellY);
    }
    // Stored before the callback, since the population table's OnZoneChanged asks FindForPlayer
    // again; that inner call then sees no change and the recursion ends. Leaving all zones stores
    // -1 and counts as a change too.
    mCache[player] = static_cast<int16_t>(found);
    if (found != remembered) {
        OnZoneChanged(player);
    }
    return found;
}

// ---------------------------------------------------------------------------

void cIslandZones::Clear() {
    mIslands.clear();
    cZoneMgr::Clear();
}

// One entry per record, at the same index. Island 0 means not yet set, which differs from the -1
// for no zone.
void cIslandZones::OnRecordsLoaded() { mIslands.assign(static_cast<size_t>(Count()), 0); }

void cIslandZones::SetByName(std::string_view name, uint8_t island) {
    // Visits every record of the name: with matches at 3 and 7 the searches start at 0, 4 and 8,
    // and the last one ends the loop. An unknown name changes nothing.
    for (int32_t i = FindByName(name, 0); i != kNoZone; i = FindByName(name, i + 1)) {
        mIslands[static_cast<size_t>(i)] = island;
    }
}

// Takes -1 or a valid index only; GetForZone checks the range for outside callers.
int32_t cIslandZones::IslandOf(int32_t zone) const {
    return zone == kNoZone ? -1 : mIslands[static_cast<size_t>(zone)];
}

int32_t cIslandZones::GetForPlayer(int32_t player) { return IslandOf(FindForPlayer(player)); }

int32_t cIslandZones::GetAtPoint(const sFixedVector& point) { return IslandOf(FindAtPoint(point)); }

int32_t cIslandZones::GetForZone(int32_t zone) const {
    // A script may pass any number as a zone id.
    return zone >= 0 && zone < Count() ? IslandOf(zone) : -1;
}

// ---------------------------------------------------------------------------

void cNavigationZones::Clear() {
    mData.clear();
    // These are record indices as well and must not outlive the records they index.
    std::fill(std::begin(mTextZone), std::end(mTextZone), static_cast<int16_t>(kNoZone));
    cZoneMgr::Clear();
}

void cNavigationZones::OnRecordsLoaded() {
    // Value and flag of a record no set-up names stay 0.
    mData.assign(static_cast<size_t>(Count()), sNavigationZoneData{kNoZoneText, 0, 0});
}

void cNavigationZones::SetByName(std::string_view name, uint16_t textId, uint8_t value, uint8_t flag) {
    for (int32_t i = FindByName(name, 0); i != kNoZone; i = FindByName(name, i + 1)) {
        mData[static_cast<size_t>(i)] = sNavigationZoneData{textId, value, flag};
    }
}

uint16_t cNavigationZones::GetTextAtPoint(const sFixedVector& point) {
    const int32_t zone = FindAtPoint(point);
    return zone == kNoZone ? 0 : mData[static_cast<size_t>(zone)].textId;
}

uint16_t cNavigationZones::GetTextForPlayer(int32_t player) {
    const int32_t zone = FindForPlayer(player);
    return zone == kNoZone ? kNoZoneText : mData[static_cast<size_t>(zone)].textId;
}

uint8_t cNavigationZones::GetValueForPlayer(int32_t player) {
    const int32_t zone = FindForPlayer(player);
    return zone == kNoZone ? 1 : mData[static_cast<size_t>(zone)].value;
}

bool cNavigationZones::GetFlagForPlayer(int32_t player) {
    const int32_t zone = FindForPlayer(player);
    return zone == kNoZone || mData[static_cast<size_t>(zone)].flag != 0;
}

bool cNavigationZones::HasTextChanged(int32_t player) {
    if (player < 0 || player >= kTextPlayers || GetPlayerPosition(player) == nullptr) {
        return false;
    }
    const int32_t before = mTextZone[player];
    const int32_t now = FindForPlayer(player);
    // Stored even when it is -1, so a player who leaves all zones and comes back to the same one
    // gets true if asked in between.
    mTextZone[player] = static_cast<int16_t>(now);
    if (now == kNoZone) {
        return false;
    }
    if (before == kNoZone) {
        return true;
    }
    // Compares texts, not indices: crossing between two rectangles with the same text id is no
    // change.
    return mData[static_cast<size_t>(before)].textId != mData[static_cast<size_t>(now)].textId;
}

// ---------------------------------------------------------------------------

namespace {

constexpr sPopulationRecord kDefaultPopulationRecord = sPopulationRecord::Default();

}  // namespace

// The override is not touched, so it stays in force across a reload.
void cPopulationZones::Clear() {
    mNameIndex.clear();
    mRecords.clear();
    mDistinctNameCount = 0;
    cZoneMgr::Clear();
}

// Numbers the distinct names in order of first appearance and keeps one day and night pair for
// each. Records named A, B, A get indices 0, 1, 0 and share two pairs. The map's keys are views
// into the records, which do not move while it is in use.
void cPopulationZones::OnRecordsLoaded() {
    std::unordered_map<std::string_view, int16_t> indexByName;
    mNameIndex.resize(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        const auto [it, added] =
            indexByName.try_emplace(Record(i).Name(), static_cast<int16_t>(indexByName.size()));
        mNameIndex[static_cast<size_t>(i)] = it->second;
    }
    mDistinctNameCount = static_cast<int32_t>(indexByName.size());
    mRecords.assign(static_cast<size_t>(mDistinctNameCount),
                    sDayNight{{kDefaultPopulationRecord, kDefaultPopulationRecord}});
}

void cPopulationZones::SetByName(std::string_view name, eZonePeriod period, const sPopulationSetup& setup) {
    sPopulationRecord record;
    std::memcpy(record.weights, setup.weights.data(), sizeof(record.weights));
    record.value = setup.value;
    record.group = setup.group;
    record.pedDensity = setup.pedDensity > kMaxDensity ? kMaxDensity : static_cast<uint8_t>(setup.pedDensity);
    const uint8_t vehicleDensity = static_cast<uint8_t>(setup.vehicleDensity);
    record.vehicleDensity = std::min(vehicleDensity, kMaxDensity);
    record.firstFlag = setup.firstFlag;
    record.secondFlag = setup.secondFlag;
    for (int32_t i = FindByName(name, 0); i != kNoZone; i = FindByName(name, i + 1)) {
        // Rectangles of one name share this pair, and only the given period is replaced; the other
        // keeps its values.
        mRecords[static_cast<size_t>(NameIndex(i))].period[period] = record;
    }
}

// The override comes first, even where there is no zone. The reference points into the table's own
// storage, so it must not be kept across a load.
const sPopulationRecord& cPopulationZones::GetRecord(int32_t zone, eZonePeriod period) const {
    if (mOverrideOn) {
        return mOverride;
    }
    if (zone == kNoZone) {
        return kDefaultPopulationRecord;
    }
    return mRecords[static_cast<size_t>(NameIndex(zone))].period[period];
}

const sPopulationRecord& cPopulationZones::GetRecordForPlayer(int32_t player, eZonePeriod period) {
    return GetRecord(FindForPlayer(player), period);
}

bool cPopulationZones::IsNamedAt(const sFixedVector& point, std::string_view name) {
    const int32_t zone = FindAtPoint(point);
    return zone != kNoZone && Record(zone).Name() == name;
}

bool cPopulationZones::SameZoneName(int32_t a, int32_t b) const {
    // Also makes two missing zones count as the same; after this, a single -1 has to be caught
    // before Record() is called.
    if (a == b) {
        return true;
    }
    if (a == kNoZone || b == kNoZone) {
        return false;
    }
    return Record(a).Name() == Record(b).Name();
}

void cPopulationZones::SetOverride(int32_t slot) {
    // Only 20 slots exist; a larger one would write into the value field.
    if (slot < 0 || slot >= sPopulationRecord::kWeightSlots) {
        return;
    }
    mOverrideOn = true;
    // SetWeight changes only its own seven bits, so the slot of an earlier override has to be
    // cleared here.
    std::fill(std::begin(mOverride.weights), std::end(mOverride.weights), 0u);
    mOverride.SetWeight(slot, 28);
    mOverride.SetWeight(10, 2);
    mOverride.value = 0;
    mOverride.group = kDefaultPopulationGroup;
    mOverride.pedDensity = kMaxDensity;
    mOverride.vehicleDensity = kMaxDensity;
    mOverride.secondFlag = 0;
}

// Records and name indices stay, so set-ups can be applied again by name without reloading the
// file.
void cPopulationZones::ResetPopulation() {
    mOverrideOn = false;
    for (sDayNight& records : mRecords) {
        records = sDayNight{{kDefaultPopulationRecord, kDefaultPopulationRecord}};
    }
}

void cPopulationZones::OnZoneChanged(int32_t player) {
    const sPopulationRecord& record =
        mOverrideOn ? mOverride : GetRecord(FindForPlayer(player), CurrentZonePeriod());
    PopulationInfo().MarkWantedModels(record.group);
}

// ---------------------------------------------------------------------------

cNavigationZones& NavigationZones() {
    // Built on the first call and shared by all later ones, as are the two tables below.
    static cNavigationZones table;
    return table;
}

cIslandZones& IslandZones() {
    static cIslandZones table;
    return table;
}

cPopulationZones& PopulationZones() {
    static cPopulationZones table;
    return table;
}
