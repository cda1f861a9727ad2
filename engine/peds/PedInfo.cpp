/*
 * Turns the ped type file into two record tables, one that edits change and one that keeps the
 * loaded values, and answers lookups, random picks and kind-set operations from them. LoadPedInfo
 * fills the single global object through Build, which checks the file before the tables count as
 * loaded. After that GetKindNumber turns a (type, model) pair into a kind number, which indexes
 * the records as well as the bits of a kind set. Type-wide edits go through EditType, which hands
 * each chosen current record to a change together with its default. Until a load succeeds the
 * lookups refuse pairs, so loading has to come first.
 */
#include "engine/peds/PedInfo.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"

namespace {

// File layout.
constexpr size_t kEntryTableOffsetAt = 4;
constexpr size_t kTypeTableAt = 8;
// 8 + 4 * 53 = 220 bytes: each type takes two 16-bit numbers, its first kind and its model count.
constexpr size_t kHeaderBytes = kTypeTableAt + 4 * kPedTypeCount;
constexpr size_t kEntryBytes = 32;
// 8 bytes are read of each kind set; the eighth is not used.
constexpr size_t kKindSetReadBytes = 8;
constexpr size_t kResponseItemBytes = 3;
// The highest weapon type a kind may carry; kNoWeaponType (28) is none.
constexpr uint8_t kLastWeaponByte = kNoWeaponType;
// Bits 53..55 of a kind set name no kind.
constexpr uint8_t kLastKindByteMask = 0x1F;
// 65536 / 360 is about 182.04, so whole degrees land slightly short: 90 degrees give 16380, not
// 16384.
constexpr int32_t kAimSpreadPerDegree = 182;
constexpr int32_t kPercent = 100;

cPedInfo gPedInfo;

// The wide unsigned parameter matters to SetTypeWeapons: a weapon of -1 arrives as 4294967295 and
// is refused, where a byte would have wrapped to 255 and passed as none.
bool IsWeaponByte(uint32_t value) { return value <= kLastWeaponByte || value == kPedInfoNone; }

// Answers false so that a check can log its text and leave in one return statement; a null reason
// just discards the text.
bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// The 7 used bytes of the 8-byte set at offset, bits 53..55 dropped.
tKindSet ReadFileKindSet(const uint8_t* at) {
    tKindSet set{};
    std::copy_n(at, set.size(), set.begin());
    set.back() &= kLastKindByteMask;
    return set;
}

bool KindBit(tKindSet& buffer, int32_t type, int32_t model, bool on, const char* caller) {
    const int32_t kind = PedInfo().GetKindNumber(type, model);
    if (kind < 0) {
        Trace("%s: ped type %d model %d is not in the ped type table", caller, type, model);
        return false;
    }
    // Kind 13, for example, is byte 13 >> 3 = 1 and bit 13 & 7 = 5, so the mask is 0x20.
    const auto bit = static_cast<uint8_t>(1u << (kind & 7));
    uint8_t& byte = buffer[static_cast<size_t>(kind >> 3)];
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
    return true;
}

bool TypeKindBits(tKindSet& buffer, int32_t type, bool on, const char* caller) {
    const int32_t models = PedInfo().ModelCount(type);
    // ModelCount answers 0 for an unknown type, for an unloaded table and for a listed type
    // without models. Only the first two are refused; the last succeeds and changes no bit.
    if (models == 0 && (type < 0 || type >= kPedTypeCount || !PedInfo().IsLoaded())) {
        Trace("%s: ped type %d is not in the ped type table", caller, type);
        return false;
    }
    for (int32_t m = 0; m < models; ++m) KindBit(buffer, type, m, on, caller);
    return true;
}

}  // namespace

cPedInfo& PedInfo() { return gPedInfo; }

// --- loading ---

bool cPedInfo::Build(std::span<const uint8_t> file, std::string* reason) {
    // The old tables go before the first check, so a failed Build leaves nothing loaded rather
    // than the previous data.
    mLoaded = false;
    mFile.clear();
    mCurrent = sSet{};
    mDefault = sSet{};
    const size_t size = file.size();
    if (size < kHeaderBytes) return Fail(reason, "shorter than its header");
    const size_t entriesAt = ReadLittleEndian32(&file[kEntryTableOffsetAt]);
    // The first test keeps size - entriesAt from wrapping below zero, so the order of the two
    // matters. The table needs 32 * 53 = 1696 bytes.
    if (entriesAt > size || size - entriesAt < kEntryBytes * kPedKindCount) {
        return Fail(reason, "the kind entry table at " + std::to_string(entriesAt) + " runs past the end");
    }

    sSet set;
    for (int32_t t = 0; t < kPedTypeCount; ++t) {
        const uint8_t* at = &file[kTypeTableAt + 4 * static_cast<size_t>(t)];
        sPedTypeEntry& type = set.types[static_cast<size_t>(t)];
        type.firstKind = ReadLittleEndian16(at);
        type.models = ReadLittleEndian16(at + 2);
        // The 16-bit numbers are added as int, so the sum cannot wrap. A first kind of 50 with 3
        // models ends at kind 52 and passes; 4 models would be refused.
        if (type.firstKind + type.models > kPedKindCount) {
            return Fail(reason, "ped type " + std::to_string(t) + " has kinds past kind " +
                                    std::to_string(kPedKindCount - 1));
        }
    }

    // Kept before the records point into it.
    mFile.assign(file.begin(), file.end());
    for (int32_t k = 0; k < kPedKindCount; ++k) {
        const uint8_t* entry = &mFile[entriesAt + kEntryBytes * static_cast<size_t>(k)];
        const std::string which = "kind " + std::to_string(k);
        const size_t hostileAt = ReadLittleEndian32(entry);
        const size_t friendlyAt = ReadLittleEndian32(entry + 4);
        const size_t responsesAt = ReadLittleEndian32(entry + 8);
        const size_t responseBytes = kResponseItemBytes * entry[12];
        // Eight bytes must be there although seven are kept, so a set whose seventh byte is the
        // file's last is refused.
        if (hostileAt > size || size - hostileAt < kKindSetReadBytes || friendlyAt > size ||
            size - friendlyAt < kKindSetReadBytes) {
            mFile.clear();
            return Fail(reason, which + ": a kind set lies past the end");
        }
        if (responsesAt > size || size - responsesAt < responseBytes) {
            mFile.clear();
            return Fail(reason, which + ": the response list runs past the end");
        }
        // The type is bounded before it indexes the type table. The last test ties a record to its
        // slot: with a first kind of 10, model 2 must be found in entry 12. GetKindNumber of a
        // record's own pair therefore leads back to that record.
        const int32_t type = entry[13];
        const int32_t model = entry[14];
        if (type >= kPedTypeCount || model >= set.types[static_cast<size_t>(type)].models ||
            set.types[static_cast<size_t>(type)].firstKind + model != k) {
            mFile.clear();
            return Fail(reason, which + " says it is ped type " + std::to_string(type) + " model " +
                                    std::to_string(model) + ", which the type table does not put there");
        }
        if (!IsWeaponByte(entry[20]) || !IsWeaponByte(entry[21])) {
            mFile.clear();
            return Fail(reason, which + ": weapon " + std::to_string(IsWeaponByte(entry[20]) ? entry[21] : entry[20]) +
                                    " is no weapon type");
        }

        sPedInfoRecord& record = set.records[static_cast<size_t>(k)];
        // The sets are copied by value, so entries that share one set in the file still get
        // separate ones, and editing one kind leaves the other alone.
        record.hostile = ReadFileKindSet(&mFile[hostileAt]);
        record.friendly = ReadFileKindSet(&mFile[friendlyAt]);
        // This is a view and not a copy: mFile must not be resized or reassigned while records
        // exist.
        record.responses = std::span<const uint8_t>(mFile).subspan(responsesAt, responseBytes);
        record.responseCount = entry[12];
        record.pedType = entry[13];
        record.model = entry[14];
        record.vehicleModel1 = entry[15];
        record.vehicleModel2 = entry[16];
        record.unused17 = entry[17];
        record.aimSpread = ReadLittleEndian16(entry + 18);
        record.weaponA = entry[20];
        record.weaponB = entry[21];
        record.chanceA = entry[22];
        record.chanceB = entry[23];
        record.fireDelay = entry[24];
        record.look1 = entry[25];
        record.look0 = entry[26];
        record.palette2 = entry[27];
        record.palette1 = entry[28];
        record.dropsWeapons = entry[29];
        record.hitChance = entry[30];
    }
    // Both tables are filled only after the last entry has passed. Copying a record copies its
    // response view too, so the two sets read the same bytes of mFile.
    mCurrent = set;
    mDefault = set;
    mLoaded = true;
    return true;
}

// The records lose their response views before the bytes behind them go. A record copied elsewhere
// would keep a view of released memory, so copies must not outlive this call.
void cPedInfo::Drop() {
    mLoaded = false;
    mCurrent = sSet{};
    mDefault = sSet{};
    mFile.clear();
    mFile.shrink_to_fit();
    mColours.Clear();
}

std::string_view LoadPedInfo() {
    cPedInfo& info = PedInfo();
    info.Drop();

    const uint16_t id = FixedResourceId(kFixedIdPedColours);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> colours;
    // An id of 0 is taken as no resource and skips the load; the null pointer then takes the
    // failure path below.
    if (id != 0) colours = ResourceManager().LoadResourceData(id, &size);
    if (!colours || !info.Colours().SetBytes({colours.get(), size})) {
        Trace("Ped types: %s (resource %u) is missing or not whole rows of 16 colours", kPedColourTableName, id);
        return kPedColourTableName;
    }

    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(kPedInfoFile, &size));
    // This text stands when the file could not be read, since Build is then not run and gives no
    // reason of its own.
    std::string reason = "cannot be read";
    if (!file || !info.Build({file.get(), size}, &reason)) {
        Trace("Ped types: \"%s\": %s", kPedInfoFile, reason.c_str());
        // Also drops the colour table loaded just above, so the two are kept together or not at
        // all.
        info.Drop();
        return kPedInfoFile;
    }
    return {};
}

// The name LoadPedInfo returns is not passed on; a failed reload shows in the trace and in
// IsLoaded.
void ReloadPedInfo() {
    PedInfo().Drop();
    LoadPedInfo();
}

// --- lookups ---

bool cPedInfo::IsKind(int32_t type, int32_t model) const { return GetKindNumber(type, model) >= 0; }

// With a first kind of 10 and 3 models, model 2 gives 12 and model 3 gives -1. Negative models,
// kAllModels among them, are refused too. The number fits both sets, because edits change records
// and never the type entries.
int32_t cPedInfo::GetKindNumber(int32_t type, int32_t model) const {
    if (!mLoaded || type < 0 || type >= kPedTypeCount) return -1;
    const sPedTypeEntry& entry = mCurrent.types[static_cast<size_t>(type)];
    if (model < 0 || model >= entry.models) return -1;
    return entry.firstKind + model;
}

bool cPedInfo::GetTypeAndModel(int32_t kind, int32_t& type, int32_t& model) const {
    if (!mLoaded || kind < 0 || kind >= kPedKindCount) return false;
    const sPedInfoRecord& record = mCurrent.records[static_cast<size_t>(kind)];
    type = record.pedType;
    model = record.model;
    return true;
}

int32_t cPedInfo::ModelCount(int32_t type) const {
    if (!mLoaded || type < 0 || type >= kPedTypeCount) return 0;
    return mCurrent.types[static_cast<size_t>(type)].models;
}

// The pointer leads into the set's own array, so a holder sees later edits, and an empty record
// after Drop. Callers must check for null.
const sPedInfoRecord* cPedInfo::Record(const sSet& set, int32_t type, int32_t model, const char* caller) const {
    const int32_t kind = GetKindNumber(type, model);
    if (kind < 0) {
        Trace("%s: ped type %d model %d is not in the ped type table", caller, type, model);
        return nullptr;
    }
    return &set.records[static_cast<size_t>(kind)];
}

const sPedInfoRecord* cPedInfo::GetPedInfoRecord(int32_t type, int32_t model) const {
    return Record(mCurrent, type, model, "GetPedInfoRecord");
}

const sPedInfoRecord* cPedInfo::GetDefaultRecord(int32_t type, int32_t model) const {
    return Record(mDefault, type, model, "GetDefaultRecord");
}

// Hands out a copy: changing the buffer has no effect on the kind until WriteKindSet stores it.
bool cPedInfo::ReadKindSet(tKindSet& buffer, int32_t type, int32_t model, bool hostile) const {
    const sPedInfoRecord* record = Record(mCurrent, type, model, "ReadKindSet");
    if (!record) return false;
    buffer = hostile ? record->hostile : record->friendly;
    return true;
}

bool cPedInfo::WriteKindSet(const tKindSet& buffer, int32_t type, int32_t model, bool hostile) {
    const int32_t kind = GetKindNumber(type, model);
    if (kind < 0) {
        Trace("WriteKindSet: ped type %d model %d is not in the ped type table", type, model);
        return false;
    }
    sPedInfoRecord& record = mCurrent.records[static_cast<size_t>(kind)];
    (hostile ? record.hostile : record.friendly) = buffer;
    // A buffer from outside may carry bits that name no kind.
    (hostile ? record.hostile : record.friendly).back() &= kLastKindByteMask;
    return true;
}

// --- edits ---

bool cPedInfo::ChooseKinds(const char* edit, int32_t type, int32_t model, int32_t& first, int32_t& count) const {
    if (!mLoaded || type < 0 || type >= kPedTypeCount) {
        Trace("%s: ped type %d is not in the ped type table", edit, type);
        return false;
    }
    const sPedTypeEntry& entry = mCurrent.types[static_cast<size_t>(type)];
    // Must come before the range check, which would refuse -2 as negative. A type's kinds are
    // consecutive, so a start and a count describe them all.
    if (model == kAllModels) {
        first = entry.firstKind;
        count = entry.models;
        return true;
    }
    if (model < 0 || model >= entry.models) {
        Trace("%s: ped type %d has no model %d", edit, type, model);
        return false;
    }
    first = entry.firstKind + model;
    count = 1;
    return true;
}

// The choice is checked before the first change, so an edit reaches all chosen records or none. A
// type without models succeeds with nothing changed.
template <typename Edit>
bool cPedInfo::EditType(const char* edit, int32_t type, int32_t model, Edit change) {
    int32_t first = 0;
    int32_t count = 0;
    if (!ChooseKinds(edit, type, model, first, count)) return false;
    for (int32_t k = first; k < first + count; ++k) {
        change(mCurrent.records[static_cast<size_t>(k)], mDefault.records[static_cast<size_t>(k)]);
    }
    return true;
}

bool cPedInfo::SetTypeHostileBits(int32_t typeA, int32_t typeB, int32_t modelA, int32_t modelB) {
    int32_t first = 0;
    int32_t count = 0;
    // For a modelB of -1 the count stays 0 and typeB is not checked, yet typeA still is, so the
    // answer can be false. The edit is one-way: typeB's own sets stay as they are.
    if (modelB != -1 && !ChooseKinds("MakeTypeHostile", typeB, modelB, first, count)) return false;
    return EditType("MakeTypeHostile", typeA, modelA, [&](sPedInfoRecord& record, const sPedInfoRecord&) {
        for (int32_t k = first; k < first + count; ++k) {
            record.hostile[static_cast<size_t>(k >> 3)] |= static_cast<uint8_t>(1u << (k & 7));
        }
    });
}

bool cPedInfo::ClearTypeFriendlyBits(int32_t typeA, int32_t typeB, int32_t modelA, int32_t modelB) {
    int32_t first = 0;
    int32_t count = 0;
    if (modelB != -1 && !ChooseKinds("ClearTypeFriendly", typeB, modelB, first, count)) return false;
    return EditType("ClearTypeFriendly", typeA, modelA, [&](sPedInfoRecord& record, const sPedInfoRecord&) {
        for (int32_t k = first; k < first + count; ++k) {
            // Kind 10 gives the mask 1 << 2 = 0x04, and its inverse 0xFB keeps the other seven
            // bits of byte 1.
            record.friendly[static_cast<size_t>(k >> 3)] &= static_cast<uint8_t>(~(1u << (k & 7)));
        }
    });
}

// Undoes hostile edits only; friendly bits that ClearTypeFriendlyBits removed stay removed.
bool cPedInfo::ResetTypeHostileSets(int32_t type, int32_t model) {
    return EditType("ResetTypeHostility", type, model,
                    [](sPedInfoRecord& record, const sPedInfoRecord& defaults) { record.hostile = defaults.hostile; });
}

bool cPedInfo::SetTypeWeapons(int32_t type, int32_t weaponA, int32_t weaponB, int32_t chanceA, int32_t model) {
    // The 0..100 limit also keeps chance B within a byte: a chance A of 30 stores 70 for B.
    if (!IsWeaponByte(static_cast<uint32_t>(weaponA)) || !IsWeaponByte(static_cast<uint32_t>(weaponB)) ||
        chanceA < 0 || chanceA > kPercent) {
        Trace("SetTypeWeapons: weapons %d and %d at chance %d are refused", weaponA, weaponB, chanceA);
        return false;
    }
    return EditType("SetTypeWeapons", type, model, [&](sPedInfoRecord& record, const sPedInfoRecord&) {
        record.weaponA = static_cast<uint8_t>(weaponA);
        record.weaponB = static_cast<uint8_t>(weaponB);
        record.chanceA = static_cast<uint8_t>(chanceA);
        record.chanceB = static_cast<uint8_t>(kPercent - chanceA);
    });
}

bool cPedInfo::SetTypeAimSpread(int32_t type, int32_t degrees) {
    return EditType("SetTypeAimSpread", type, kAllModels, [&](sPedInfoRecord& record, const sPedInfoRecord&) {
        record.aimSpread = static_cast<uint16_t>(degrees * kAimSpreadPerDegree);
    });
}

bool cPedInfo::SetTypeFireDelay(int32_t type, uint8_t value) {
    return EditType("SetTypeFireDelay", type, kAllModels,
                    [&](sPedInfoRecord& record, const sPedInfoRecord&) { record.fireDelay = value; });
}

bool cPedInfo::SetTypeDropsWeapons(int32_t type, uint8_t value) {
    return EditType("SetTypeDropsWeapons", type, kAllModels,
                    [&](sPedInfoRecord& record, const sPedInfoRecord&) { record.dropsWeapons = value; });
}

bool cPedInfo::SetTypeFireRestraint(int32_t type, uint8_t value) {
    return EditType("SetTypeFireRestraint", type, kAllModels,
                    [&](sPedInfoRecord& record, const sPedInfoRecord&) { record.hitChance = value; });
}

// Copies field by field, because assigning the whole record would also undo the kind-set edits and
// the fire restraint. A new field that should be reset has to be added here.
bool cPedInfo::ResetTypeAttributes(int32_t type) {
    return EditType("ResetTypeAttributes", type, kAllModels,
                    [](sPedInfoRecord& record, const sPedInfoRecord& defaults) {
                        record.aimSpread = defaults.aimSpread;
                        record.weaponA = defaults.weaponA;
                        record.weaponB = defaults.weaponB;
                        record.chanceA = defaults.chanceA;
                        record.chanceB = defaults.chanceB;
                        record.fireDelay = defaults.fireDelay;
                        record.look1 = defaults.look1;
                        record.look0 = defaults.look0;
                        record.palette2 = defaults.palette2;
                        record.palette1 = defaults.palette1;
                        record.dropsWeapons = defaults.dropsWeapons;
                    });
}

// --- queries ---

sResponseItem GetResponseItem(const sPedInfoRecord& record, int32_t i) {
    // Build sized the view as 3 bytes per counted item, so this check covers all three reads: item
    // 2 uses bytes 6 to 8. The zero item cannot be told from a stored one of three zero bytes, so
    // loops should stop at responseCount.
    if (i < 0 || i >= record.responseCount) return {};
    const size_t at = kResponseItemBytes * static_cast<size_t>(i);
    return {record.responses[at], record.responses[at + 1], record.responses[at + 2]};
}

uint8_t PickVehicleModel(const sPedInfoRecord& record) {
    if (record.vehicleModel1 == kPedInfoNone) return kNoPreferredVehicle;
    if (record.vehicleModel2 == kPedInfoNone) return record.vehicleModel1;
    // Only this case draws a random number; the two returns above leave the stream where it was.
    return Random16A(2) == 0 ? record.vehicleModel1 : record.vehicleModel2;
}

uint8_t PickWeapon(const sPedInfoRecord& record) {
    // Weapon A decides alone: when it is none, a weapon B is not considered.
    if (record.weaponA == kPedInfoNone) return kNoWeaponType;
    if (Random16A(kPercent) <= record.chanceA) return record.weaponA;
    // A roll of 0 passes any chance, so the walk ends.
    const bool hasB = record.weaponB != kPedInfoNone;
    // The turns alternate, starting with B, and each takes a fresh roll. With chances 30 and 70, a
    // first roll of 45 misses A, and a second roll of 45 then picks B. Without a B, its turns go
    // to A as well.
    for (bool tryB = true;; tryB = !tryB) {
        const bool b = tryB && hasB;
        if (Random16A(kPercent) <= (b ? record.chanceB : record.chanceA)) return b ? record.weaponB : record.weaponA;
    }
}

uint8_t RandomPalette() { return static_cast<uint8_t>(Random16A(5)); }

bool IsCivilianType(const sPedInfoRecord& record) { return record.pedType == kCivilianPedType; }

bool IsNotPoliceType(const sPedInfoRecord& record) { return record.pedType != kPolicePedType; }

// --- kind sets ---

void ClearKindSet(tKindSet& buffer) { buffer.fill(0); }

bool HasAnyKind(const tKindSet& buffer) {
    return std::any_of(buffer.begin(), buffer.end(), [](uint8_t byte) { return byte != 0; });
}

bool IsCivilianKind(int32_t type, int32_t model) {
    const cPedInfo& info = PedInfo();
    if (!info.IsLoaded()) return type == kCivilianPedType;
    // The IsKind test comes first because the record pointer is null for an unknown pair; it also
    // avoids the trace line.
    return info.IsKind(type, model) && IsCivilianType(*info.GetPedInfoRecord(type, model));
}

bool SetKindBit(tKindSet& buffer, int32_t type, int32_t model) {
    return KindBit(buffer, type, model, true, "SetKindBit");
}

bool ClearKindBit(tKindSet& buffer, int32_t type, int32_t model) {
    return KindBit(buffer, type, model, false, "ClearKindBit");
}

// Unlike the setters, this answers an unknown pair with a plain false and logs nothing, so false
// does not prove that the pair exists.
bool TestKindBit(const tKindSet& buffer, int32_t type, int32_t model) {
    const int32_t kind = PedInfo().GetKindNumber(type, model);
    return kind >= 0 && (buffer[static_cast<size_t>(kind >> 3)] >> (kind & 7) & 1) != 0;
}

bool SetTypeKindBits(tKindSet& buffer, int32_t type) { return TypeKindBits(buffer, type, true, "SetTypeKindBits"); }

bool ClearTypeKindBits(tKindSet& buffer, int32_t type) {
    return TypeKindBits(buffer, type, false, "ClearTypeKindBits");
}
