#pragma once
// Named rectangles of the map, read from the zone files: the district names
// (navigation), the islands and the population mix. A table answers the zone
// at a point and the zone a player is in, and notices when a player crosses
// into another zone. The per-zone data is filled by name after loading.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"

// One 16-byte record of a zone file; little-endian on disk. Bounds are in
// cells of 5 world units, minimum exclusive and maximum inclusive.
struct sZoneRecord {
    char name[8];  // zero-terminated unless all 8 bytes are used
    int16_t minX;
    int16_t minY;
    int16_t maxX;
    int16_t maxY;

    std::string_view Name() const;
    bool Contains(int32_t cellX, int32_t cellY) const;
};
static_assert(sizeof(sZoneRecord) == 16);

inline constexpr int32_t kZoneCellUnits = 5;
inline constexpr int32_t kNoZone = -1;

enum eZonePeriod : int32_t {
    ZONE_PERIOD_DAY = 0,
    ZONE_PERIOD_NIGHT = 1,
};

// Night from 20:00 until 07:00 of the game clock (1/4096 hour units).
eZonePeriod ZonePeriodForClock(uint32_t clock);
// The period of the running game clock.
eZonePeriod CurrentZonePeriod();

class cZoneMgr {
public:
    static constexpr int32_t kMaxRecords = 32767;
    static constexpr int32_t kCacheSize = 8;
    static constexpr int16_t kFirstRotatingEntry = 2;

    cZoneMgr();
    cZoneMgr(const cZoneMgr&) = delete;
    cZoneMgr& operator=(const cZoneMgr&) = delete;

    // Reads the zone file through the game-data archive; false (and a trace
    // line naming the file) when it is missing or holds too many records,
    // and the table is then empty.
    virtual bool Load(std::string_view fileName);
    virtual void Clear();
    // The first record at or after start with exactly that name, or -1.
    virtual int32_t FindByName(std::string_view name, int32_t start) const;
    virtual void OnZoneChanged(int32_t player);
    virtual ~cZoneMgr();

    // The records of a zone file's bytes; bytes after the last whole record
    // are ignored. The source names the data in trace lines.
    bool LoadFromBytes(std::span<const uint8_t> bytes, std::string_view source = "zone data");

    int32_t FindAtPoint(const sFixedVector& point);
    // Remembers the player's zone and calls OnZoneChanged when it differs
    // from the one remembered before. -1, with nothing remembered or
    // called, for a player not in play.
    int32_t FindForPlayer(int32_t player);
    // The zone FindForPlayer last found for the player.
    int32_t RememberedZone(int32_t player) const { return mCache[player]; }

    int32_t Count() const { return static_cast<int32_t>(mRecords.size()); }
    const sZoneRecord& Record(int32_t index) const { return mRecords[static_cast<size_t>(index)]; }

protected:
    // Lets a table size its per-record data once the records are read.
    virtual void OnRecordsLoaded() {}

private:
    int32_t CachePass(int32_t cellX, int32_t cellY) const;
    int32_t LinearPass(int32_t cellX, int32_t cellY) const;
    bool RecordContains(int32_t index, int32_t cellX, int32_t cellY) const;

    std::vector<sZoneRecord> mRecords;
    // Entries 0 and 1: the zones of players 0 and 1; 2 to 7: recent hits.
    int16_t mCache[kCacheSize];
    int16_t mCacheCursor = kFirstRotatingEntry;
};

class cIslandZones : public cZoneMgr {
public:
    void Clear() override;
    // Sets the island of every record with that name.
    void SetByName(std::string_view name, uint8_t island);
    // The island, or -1 when there is no zone.
    int32_t GetForPlayer(int32_t player);
    int32_t GetAtPoint(const sFixedVector& point);
    // The island of a record; -1 for -1 or an index the table does not
    // hold.
    int32_t GetForZone(int32_t zone) const;

protected:
    void OnRecordsLoaded() override;

private:
    int32_t IslandOf(int32_t zone) const;

    std::vector<uint8_t> mIslands;
};

struct sNavigationZoneData {
    uint16_t textId;
    uint8_t value;
    uint8_t flag;
};
static_assert(sizeof(sNavigationZoneData) == 4);

class cNavigationZones : public cZoneMgr {
public:
    // The text shown where there is no zone.
    static constexpr uint16_t kNoZoneText = 143;

    void Clear() override;
    void SetByName(std::string_view name, uint16_t textId, uint8_t value, uint8_t flag);

    // 0 when there is no zone.
    uint16_t GetTextAtPoint(const sFixedVector& point);
    // kNoZoneText when there is no zone.
    uint16_t GetTextForPlayer(int32_t player);
    // 1 when there is no zone.
    uint8_t GetValueForPlayer(int32_t player);
    // True when there is no zone or its flag is set.
    bool GetFlagForPlayer(int32_t player);
    // Whether the player has moved into a district of another name since
    // the last time this was asked for the player. It keeps its own memory
    // of the zone: every other question about the player's zone moves the
    // table's.
    bool HasTextChanged(int32_t player);

protected:
    void OnRecordsLoaded() override;

private:
    static constexpr int32_t kTextPlayers = 2;

    std::vector<sNavigationZoneData> mData;
    // The zone HasTextChanged last saw for players 0 and 1.
    int16_t mTextZone[kTextPlayers] = {kNoZone, kNoZone};
};

inline constexpr uint16_t kDefaultPopulationGroup = 5;

// 28 bytes, laid out as the population code reads it.
struct sPopulationRecord {
    static constexpr int32_t kWeightSlots = 20;
    static constexpr int32_t kWeightBits = 7;

    // Four 7-bit slots to each little-endian word: slot s in bits
    // 7 * (s % 4) to 7 * (s % 4) + 6 of word s / 4.
    uint32_t weights[5];
    uint16_t value;
    uint16_t group;
    uint8_t pedDensity;  // percent
    uint8_t vehicleDensity;  // percent
    uint8_t firstFlag;
    uint8_t secondFlag;

    constexpr uint8_t Weight(int32_t slot) const {
        return static_cast<uint8_t>((weights[slot / 4] >> Shift(slot)) & 0x7Fu);
    }
    constexpr void SetWeight(int32_t slot, uint8_t weight) {
        uint32_t& word = weights[slot / 4];
        word = (word & ~(0x7Fu << Shift(slot))) | ((weight & 0x7Fu) << Shift(slot));
    }

    // Every record before its set-up, and the answer where there is no zone.
    static constexpr sPopulationRecord Default() {
        sPopulationRecord record{};
        record.SetWeight(1, 10);
        record.group = kDefaultPopulationGroup;
        record.pedDensity = 25;
        record.vehicleDensity = 25;
        return record;
    }

private:
    static constexpr int32_t Shift(int32_t slot) { return kWeightBits * (slot % 4); }
};
static_assert(sizeof(sPopulationRecord) == 28);
static_assert(offsetof(sPopulationRecord, value) == 20);
static_assert(offsetof(sPopulationRecord, group) == 22);
static_assert(offsetof(sPopulationRecord, pedDensity) == 24);
static_assert(offsetof(sPopulationRecord, vehicleDensity) == 25);
static_assert(offsetof(sPopulationRecord, firstFlag) == 26);
static_assert(offsetof(sPopulationRecord, secondFlag) == 27);
// The weight bytes are copied as they are, so words are in host order.
static_assert(std::endian::native == std::endian::little);

// What a zone set-up gives for one name and period.
struct sPopulationSetup {
    std::span<const uint8_t, 20> weights;  // the record's weight bytes
    uint16_t value;
    uint16_t group;
    int32_t pedDensity;
    int32_t vehicleDensity;
    uint8_t firstFlag;
    uint8_t secondFlag;
};

class cPopulationZones : public cZoneMgr {
public:
    static constexpr uint8_t kMaxDensity = 100;

    void Clear() override;
    void OnZoneChanged(int32_t player) override;

    void SetByName(std::string_view name, eZonePeriod period, const sPopulationSetup& setup);

    const sPopulationRecord& GetRecordForPlayer(int32_t player, eZonePeriod period);
    const sPopulationRecord& GetRecord(int32_t zone, eZonePeriod period) const;

    bool IsNamedAt(const sFixedVector& point, std::string_view name);
    bool SameZoneName(int32_t a, int32_t b) const;

    // Every query answers a record weighted to one ped-mix slot; a slot of
    // 20 or more is ignored.
    void SetOverride(int32_t slot);
    void ClearOverride() { mOverrideOn = false; }
    bool IsOverrideOn() const { return mOverrideOn; }
    const sPopulationRecord& OverrideRecord() const { return mOverride; }
    // Override off and every record back to the default.
    void ResetPopulation();

    int32_t DistinctNameCount() const { return mDistinctNameCount; }
    int32_t NameIndex(int32_t zone) const { return mNameIndex[static_cast<size_t>(zone)]; }

protected:
    void OnRecordsLoaded() override;

private:
    struct sDayNight {
        sPopulationRecord period[2];
    };

    int32_t mDistinctNameCount = 0;
    std::vector<int16_t> mNameIndex;
    bool mOverrideOn = false;
    std::vector<sDayNight> mRecords;
    sPopulationRecord mOverride = sPopulationRecord::Default();
};

// The game's three tables.
cNavigationZones& NavigationZones();
cIslandZones& IslandZones();
cPopulationZones& PopulationZones();
