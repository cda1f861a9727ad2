#pragma once
// The ped types ("pedinfo.bin"): every ped has a ped type and a model within
// it; each (type, model) pair, a kind, says which kinds it treats as hostile
// or as friends, how it responds to situations, which vehicles and weapons
// it prefers, and its aim, restraint and look. The file is loaded at
// start-up into two identical sets of tables: the current set, which
// scripts edit, and the default set, from which edits are undone. The ped
// colour table of the package comes with it. Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/PedColourTable.h"

inline constexpr int32_t kPedTypeCount = 53;
inline constexpr int32_t kPedKindCount = 53;
inline constexpr int32_t kCivilianPedType = 1;
inline constexpr int32_t kPolicePedType = 10;
// What the picks answer when the kind prefers nothing.
inline constexpr uint8_t kNoPreferredVehicle = 103;
inline constexpr uint8_t kNoWeaponType = 28;
// The file's "none" for a vehicle model or a weapon.
inline constexpr uint8_t kPedInfoNone = 255;
// The edits' model argument for every model of the type; -1, a model that
// names none, is a different thing.
inline constexpr int32_t kAllModels = -2;

inline constexpr const char* kPedInfoFile = "pedinfo.bin";
inline constexpr const char* kPedColourTableName = "the ped colour table of game.pak";

// One bit per kind: kind k is bit k & 7 of byte k >> 3. Only bits 0..52
// are ever set.
using tKindSet = std::array<uint8_t, 7>;

struct sPedTypeEntry {
    uint16_t firstKind = 0;
    uint16_t models = 0;
};

// A 3-byte response item: the item applies when a roll 0..99 is at most
// the chance and the situation matches (9 = any).
struct sResponseItem {
    uint8_t chance = 0;
    uint8_t response = 0;
    uint8_t situation = 0;
};

// A kind's record: its own copies of the two kind sets, its response list
// (inside the loaded file image, shared by both sets), then the entry's
// bytes 12..30 in file order.
struct sPedInfoRecord {
    tKindSet hostile{};
    tKindSet friendly{};
    std::span<const uint8_t> responses;
    uint8_t responseCount = 0;
    uint8_t pedType = 0;
    uint8_t model = 0;
    uint8_t vehicleModel1 = kPedInfoNone;
    uint8_t vehicleModel2 = kPedInfoNone;
    uint8_t unused17 = 0;  // read with the rest; nothing uses it
    uint16_t aimSpread = 0;  // 65536 per turn
    uint8_t weaponA = kPedInfoNone;
    uint8_t weaponB = kPedInfoNone;
    uint8_t chanceA = 0;
    uint8_t chanceB = 0;
    uint8_t fireDelay = 0;  // frames
    uint8_t look1 = 0;  // always wears variant 1
    uint8_t look0 = 0;  // wears variant 0 with random palettes
    uint8_t palette2 = 0;  // used when palette1 is not 0
    uint8_t palette1 = 0;  // 0 keeps the palettes
    uint8_t dropsWeapons = 0;
    uint8_t hitChance = 0;  // the fire restraint, percent
};

class cPedInfo {
public:
    // Checks the whole file image before anything of it is used and builds
    // both sets from it; false, with the reason, for a file that does not
    // hold together (the tables are then empty).
    bool Build(std::span<const uint8_t> file, std::string* reason);
    // Drops both sets, the file image and the colour table.
    void Drop();
    bool IsLoaded() const { return mLoaded; }

    cPedColourTable& Colours() { return mColours; }
    const cPedColourTable& Colours() const { return mColours; }

    // False for a pair outside the type table (or while none is loaded).
    bool IsKind(int32_t type, int32_t model) const;
    // The kind number of the pair; -1 outside the table.
    int32_t GetKindNumber(int32_t type, int32_t model) const;
    // False, with nothing written, for a kind number outside 0..52.
    bool GetTypeAndModel(int32_t kind, int32_t& type, int32_t& model) const;
    // The number of models of the type; 0 outside the table.
    int32_t ModelCount(int32_t type) const;

    // The current set's record; null, logged, for a pair outside the table.
    const sPedInfoRecord* GetPedInfoRecord(int32_t type, int32_t model) const;
    const sPedInfoRecord* GetDefaultRecord(int32_t type, int32_t model) const;

    // The hostile (hostile = true) or friendly set of the current set's kind
    // into buffer, or back from it. False, logged, outside the table.
    bool ReadKindSet(tKindSet& buffer, int32_t type, int32_t model, bool hostile) const;
    bool WriteKindSet(const tKindSet& buffer, int32_t type, int32_t model, bool hostile);

    // The table half of the script edits. model (or modelA) is one model or
    // kAllModels. A type or model outside the table is refused and logged:
    // false, nothing changed.
    //
    // For each chosen model of typeA, the bits of the chosen models of typeB
    // are set in (hostile) or cleared from (friendly) its set; a modelB of
    // -1 changes none.
    bool SetTypeHostileBits(int32_t typeA, int32_t typeB, int32_t modelA, int32_t modelB);
    bool ClearTypeFriendlyBits(int32_t typeA, int32_t typeB, int32_t modelA, int32_t modelB);
    // The chosen models' hostile sets take the default set's values.
    bool ResetTypeHostileSets(int32_t type, int32_t model);
    // A weapon is 0..28 or kPedInfoNone (missing); chance B is 100 - chanceA.
    bool SetTypeWeapons(int32_t type, int32_t weaponA, int32_t weaponB, int32_t chanceA, int32_t model = kAllModels);
    bool SetTypeAimSpread(int32_t type, int32_t degrees);
    bool SetTypeFireDelay(int32_t type, uint8_t value);
    bool SetTypeDropsWeapons(int32_t type, uint8_t value);
    bool SetTypeFireRestraint(int32_t type, uint8_t value);
    // Aim spread, weapons, chances, fire delay, look flags, palettes and
    // drops-weapons take the default values again; the fire restraint stays.
    bool ResetTypeAttributes(int32_t type);

private:
    struct sSet {
        std::array<sPedTypeEntry, kPedTypeCount> types{};
        std::array<sPedInfoRecord, kPedKindCount> records{};
    };

    // The kinds an edit touches: [first, first + count) of the current set;
    // false, logged, when the type or model is outside the table.
    bool ChooseKinds(const char* edit, int32_t type, int32_t model, int32_t& first, int32_t& count) const;
    template <typename Edit>
    bool EditType(const char* edit, int32_t type, int32_t model, Edit change);
    const sPedInfoRecord* Record(const sSet& set, int32_t type, int32_t model, const char* caller) const;

    cPedColourTable mColours;
    std::vector<uint8_t> mFile;
    sSet mCurrent;
    sSet mDefault;
    bool mLoaded = false;
};

cPedInfo& PedInfo();

// Start-up: drops the previous tables, loads the colour table (fixed-id
// entry kFixedIdPedColours) and "pedinfo.bin" and builds both sets. Empty
// when both loaded; else the name of the one missing or bad (the reason is
// logged), and the tables stay empty.
std::string_view LoadPedInfo();
// Shutdown: the tables are dropped and loaded again, which undoes every
// script edit.
void ReloadPedInfo();

// The i-th item of the record's response list; all zero for an i outside it.
sResponseItem GetResponseItem(const sPedInfoRecord& record, int32_t i);
// kNoPreferredVehicle when vehicle model 1 is none; else model 1, or model 1
// or 2 with equal chance (random stream C) when model 2 is there too.
uint8_t PickVehicleModel(const sPedInfoRecord& record);
// kNoWeaponType when weapon A is none; else weapon A or B by their chances,
// rolling (random stream C) until a roll is at most the weapon's chance.
uint8_t PickWeapon(const sPedInfoRecord& record);
// A palette number 0..4 from random stream C.
uint8_t RandomPalette();
bool IsCivilianType(const sPedInfoRecord& record);
// IsCivilianType of the kind's record; false for a pair outside the loaded
// table. While no table is loaded, type 1 is the civilian type.
bool IsCivilianKind(int32_t type, int32_t model);
bool IsNotPoliceType(const sPedInfoRecord& record);

// Kind sets. The bit operations take a (type, model) pair of the loaded
// table and refuse (false, logged) any other.
void ClearKindSet(tKindSet& buffer);
bool HasAnyKind(const tKindSet& buffer);
bool SetKindBit(tKindSet& buffer, int32_t type, int32_t model);
bool ClearKindBit(tKindSet& buffer, int32_t type, int32_t model);
bool TestKindBit(const tKindSet& buffer, int32_t type, int32_t model);
bool SetTypeKindBits(tKindSet& buffer, int32_t type);
bool ClearTypeKindBits(tKindSet& buffer, int32_t type);
