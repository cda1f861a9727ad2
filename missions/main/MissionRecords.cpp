/*
 * Copies the director's per-mission state to and from the saved progress, prepares the world for a
 * replay, and keeps the player's weapons in a loadout. Saving and loading walk the records by
 * index, so both need tables built in the same order, and loading writes into records that must
 * already exist. A replay takes two steps with the same record index: the setup resets the tables,
 * equips and places the player and sets the active record, then the start call launches the
 * module. The loadout functions use neither the director nor the saved progress.
 */
#include "missions/main/MissionRecords.h"

#include "engine/core/ProgressRecord.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr uint32_t kDone = 3;
constexpr uint32_t kEndGameMission = 991;
constexpr int32_t kFullArmour = 255;
// Weapon types a loadout never gives back.
constexpr int32_t kUnreturnedA = 24;
constexpr int32_t kUnreturnedB = 25;
constexpr int32_t kBareHandsSlot = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// One row serves all missions that share a weapon set. The array always has three entries, so
// count says how many are real; the rest stay 0, 0 and must not be given out.
struct sStartingWeapons {
    std::span<const uint32_t> missions;
    std::array<sReplayWeapon, 3> weapons;
    uint32_t count;
};

constexpr uint32_t kPistolMissions[] = {947, 949, 951, 959, 961, 963, 964, 966, 968,
                                        969, 972, 975, 978, 979, 988, 989, 1000, 1004};
// From here on each list is named after its first mission, and further ids in it share the
// weapons. The lists are static objects because the table's spans only point at them.
constexpr uint32_t k948[] = {948, 986};
constexpr uint32_t k950[] = {950};
constexpr uint32_t k952[] = {952};
constexpr uint32_t k953[] = {953, 987, 997};
constexpr uint32_t k955[] = {955};
constexpr uint32_t k957[] = {957};
constexpr uint32_t k958[] = {958};
constexpr uint32_t k960[] = {960};
constexpr uint32_t k962[] = {962};
constexpr uint32_t k967[] = {967};
constexpr uint32_t k970[] = {970};
constexpr uint32_t k973[] = {973};
constexpr uint32_t k974[] = {974};
constexpr uint32_t k976[] = {976};
constexpr uint32_t k977[] = {977};
constexpr uint32_t k980[] = {980};
constexpr uint32_t k981[] = {981};
constexpr uint32_t k982[] = {982, 983};
constexpr uint32_t k984[] = {984};
constexpr uint32_t k985[] = {985};
constexpr uint32_t k990[] = {990};
constexpr uint32_t k992[] = {992};
constexpr uint32_t k993[] = {993};
constexpr uint32_t k994[] = {994};
constexpr uint32_t k995[] = {995};
constexpr uint32_t k996[] = {996};
constexpr uint32_t k998[] = {998};
constexpr uint32_t k999[] = {999};
constexpr uint32_t k1001[] = {1001};
constexpr uint32_t k1002[] = {1002};
constexpr uint32_t k1003[] = {1003};

// A mission belongs in one row only, as the lookup stops at the first match. The count has to
// agree with the entries written: 950 has two, so its span holds {5, 34} and {21, 5} and leaves
// out the zeroed third.
constexpr sStartingWeapons kStartingWeapons[] = {
    {kPistolMissions, {{{5, 34}}}, 1},
    {k948, {{{8, 150}}}, 1},
    {k950, {{{5, 34}, {21, 5}}}, 2},
    {k952, {{{10, 30}}}, 1},
    {k953, {{{9, 150}}}, 1},
    {k955, {{{5, 32}}}, 1},
    {k957, {{{5, 34}, {9, 30}}}, 2},
    {k958, {{{8, 90}}}, 1},
    {k960, {{{8, 300}}}, 1},
    {k962, {{{10, 100}, {13, 150}, {21, 5}}}, 3},
    {k967, {{{6, 68}, {22, 10}}}, 2},
    {k970, {{{15, 300}, {12, 40}, {20, 5}}}, 3},
    {k973, {{{8, 200}, {13, 100}, {21, 2}}}, 3},
    {k974, {{{7, 50}}}, 1},
    {k976, {{{9, 100}}}, 1},
    {k977, {{{9, 100}, {20, 5}}}, 2},
    {k980, {{{13, 200}, {12, 24}, {23, 5}}}, 3},
    {k981, {{{8, 200}, {10, 30}, {21, 5}}}, 3},
    {k982, {{{5, 64}, {10, 10}, {20, 5}}}, 3},
    {k984, {{{13, 200}, {12, 20}}}, 2},
    {k985, {{{14, 200}, {20, 5}}}, 2},
    {k990, {{{6, 128}, {14, 150}}}, 2},
    {k992, {{{9, 200}, {12, 20}, {14, 200}}}, 3},
    {k993, {{{6, 250}, {14, 150}}}, 2},
    {k994, {{{9, 200}}}, 1},
    {k995, {{{14, 250}}}, 1},
    {k996, {{{9, 300}, {21, 7}}}, 2},
    {k998, {{{6, 68}, {9, 150}}}, 2},
    {k999, {{{6, 90}}}, 1},
    {k1001, {{{14, 150}, {6, 68}}}, 2},
    {k1002, {{{9, 250}, {14, 200}}}, 2},
    {k1003, {{{6, 200}, {12, 24}, {20, 10}}}, 3},
};

// Out of a vehicle when seated in one, else moved.
void PlacePlayer(const sFixedVector& point) {
    const ScriptPlayer& player = Player();
    Vehicle vehicle;
    int32_t seat = 0;
    if (player.GetVehicleAndSeat(vehicle, seat)) {
        player.WarpOutOfVehicleTo(point, 1, 1);
    } else {
        player.SetPosition(point, 1);
    }
}

}  // namespace

// The span looks into the static table, so it stays valid and nothing is copied. 962 yields three
// weapons: 10 with 100, 13 with 150 and 21 with 5. 945 is in no list and yields an empty span, so
// a loop over it gives nothing.
std::span<const sReplayWeapon> ReplayStartingWeapons(uint32_t missionId) {
    for (const sStartingWeapons& row : kStartingWeapons) {
        for (const uint32_t id : row.missions) {
            if (id == missionId) return std::span<const sReplayWeapon>(row.weapons.data(), row.count);
        }
    }
    return {};
}

void SaveMissionRecords(const cMissionDirector& director) {
    for (uint32_t i = 0; i < director.RecordCount(); ++i) {
        const MissionRecord& record = *director.Record(static_cast<int32_t>(i));
        // Storage is narrower than the record: status and count are cut to 8 bits and ids to 16,
        // so a mission id must stay below 65536 to be found again on loading.
        cProgressRecord::SetMissionStatus(i, static_cast<uint8_t>(record.status));
        cProgressRecord::SetMissionByte(i, static_cast<uint8_t>(record.prerequisiteCount));
        for (uint32_t k = 0; k < cMissionDirector::kMaxPrerequisites; ++k) {
            cProgressRecord::SetMissionText(i, k, static_cast<uint16_t>(record.prerequisites[k]));
        }
    }
}

void LoadMissionRecords(cMissionDirector& director) {
    const uint32_t count = director.RecordCount();
    for (uint32_t i = 0; i < count; ++i) {
        MissionRecord& record = *director.MutableRecord(static_cast<int32_t>(i));
        record.status = cProgressRecord::GetMissionStatus(i);
        // The ids that name records are kept in their slots and counted; the
        // saved count only ever matched them, and one above three (or a
        // stray id) would keep the mission locked for good.
        record.prerequisiteCount = 0;
        for (uint32_t k = 0; k < cMissionDirector::kMaxPrerequisites; ++k) {
            const uint32_t id = cProgressRecord::GetMissionText(i, k);
            // With saved ids 947, an unknown one and 959, the slots end as 947, kNoMissionId and
            // 959 and the count as 2; the gap is not closed up.
            const bool known = id != kNoMissionId && director.FindRecord(id) >= 0;
            record.prerequisites[k] = known ? id : kNoMissionId;
            if (known) ++record.prerequisiteCount;
        }
    }
    // The lasting effects once every status is in: a done mission moves its
    // contacts on, and only a done end-game mission means the end game was
    // started (its record exists in every game).
    for (uint32_t i = 0; i < count; ++i) {
        const MissionRecord& record = *director.Record(static_cast<int32_t>(i));
        if (record.status != kDone) continue;
        director.AdvanceContacts(record.missionId);
        director.Effects().ApplySavedEffects(record.missionId);
        if (record.missionId == kEndGameMission) director.MarkEndGameStarted();
    }
}

// The first lookup only tests the index, before SetupContacts rebuilds the tables, so a bad index
// leaves the world untouched. Its pointer is not kept.
void SetupReplay(cMissionDirector& director, int32_t recordIndex) {
    if (director.Record(recordIndex) == nullptr) return;
    director.SetupContacts(true);
    // The rebuilt tables hold the record at the same index; a table builder
    // swapped meanwhile for a shorter one leaves nothing to replay.
    const MissionRecord* rebuilt = director.Record(recordIndex);
    if (rebuilt == nullptr) return;
    // A copy, so the mission and contact ids used below hold whatever the following calls do to
    // the director's table.
    const MissionRecord record = *rebuilt;
    director.CompletePrerequisites(record.missionId);
    director.RefreshWorld();
    director.RefreshLaunchers(false);
    director.RefreshLaunchers(false);
    director.SuspendWorld(false);
    const ScriptPlayer& player = Player();
    if (record.missionId == kFullArmourReplay) player.SetArmour(kFullArmour);
    for (const sReplayWeapon& weapon : ReplayStartingWeapons(record.missionId)) {
        player.GiveWeapon(weapon.type, weapon.ammo, false);
    }
    // Read from the table again, because the copy shows the record as it was before the
    // prerequisites were completed and the world refreshed.
    director.SetActiveRecord(*director.Record(recordIndex));
    PlacePlayer(director.GetContactPoint(record.contactId, 0));
    RestoreGameCamera(GetPlayer(0), 0, 1, director.GetContactHeading(record.contactId, 0), 0);
}

void StartReplayMission(cMissionDirector& director, int32_t recordIndex) {
    const MissionRecord* record = director.Record(recordIndex);
    if (record == nullptr) return;
    const MissionRecord copy = *record;
    director.StartMissionOverlay(copy);
    constexpr int32_t kTitleFrames = 15;
    director.Titler().ScheduleTitle(static_cast<int32_t>(copy.missionId), kTitleFrames);
}

// Fills every field, so what the record held before does not matter. It only reads the player;
// taking his weapons away is left to the caller.
void StorePlayerWeapons(sPlayerLoadout& record) {
    const ScriptPlayer& player = Player();
    record.health = player.GetHealth();
    record.armour = player.GetArmour();
    for (uint32_t slot = 0; slot < sPlayerLoadout::kSlots; ++slot) {
        record.types[slot] = player.GetWeaponInSlot(static_cast<int32_t>(slot));
        record.ammo[slot] = player.GetWeaponAmmo(static_cast<int32_t>(slot));
    }
    record.current = player.GetCurrentWeaponSlot();
}

// Expects a record filled by StorePlayerWeapons. One just constructed has health 0 and type 0 in
// each slot, which is not the empty mark 29, so weapon 0 would be handed out for it.
void RestorePlayerWeapons(const sPlayerLoadout& record, bool full) {
    const ScriptPlayer& player = Player();
    if (full) {
        player.SetHealth(record.health);
        player.SetArmour(record.armour);
    }
    // Cleared first, so weapons gathered since the record was taken are lost and do not mix with
    // the ones given back.
    player.RemoveAllWeapons();
    for (uint32_t slot = 0; slot < sPlayerLoadout::kSlots; ++slot) {
        const int32_t type = record.types[slot];
        if (type == kUnreturnedA || type == kUnreturnedB || type == sPlayerLoadout::kEmptySlot) continue;
        player.GiveWeapon(type, record.ammo[slot], true);
    }
    // None in hand means the bare hands (slot 0): the script's slot 12 would
    // keep whatever the gifts above put in his hand.
    player.SelectWeaponSlot(record.current == sPlayerLoadout::kNoCurrentWeapon ? kBareHandsSlot : record.current);
}
