#pragma once
// What of the mission director's records survives a save game, and the
// mission replay. The records are rebuilt from code at every world start;
// each record's status and prerequisite list live in the progress record's
// mission section by record index, so the registration order is part of
// the save format. A replay rebuilds the tables as for a new story, marks
// the mission's prerequisites done, gives the mission's starting weapons
// and puts the player at its contact; the replay manager then starts it.
//
// The player loadout is the record that mission scripts use to take the
// player's weapons away for a while and give them back.

#include <array>
#include <cstdint>
#include <span>

class cMissionDirector;

// Every record's status, prerequisite count and three ids into the
// progress record.
void SaveMissionRecords(const cMissionDirector& director);
// The same back into the records. A done mission's lasting effects come
// back (its contacts move on; a done 991 means the end game was started);
// no reward, message, e-mail or PDA feature is given again, and no
// prerequisite is dragged along. A saved count above three, or an id
// without a record, does not survive: the list keeps the ids that name
// records and counts them.
void LoadMissionRecords(cMissionDirector& director);
// The world made ready for a replay of the record; an index outside the
// table does nothing.
void SetupReplay(cMissionDirector& director, int32_t recordIndex);
// The record's module started and its title shown 15 frames later; the
// record's status is left as it is. An index outside the table does
// nothing.
void StartReplayMission(cMissionDirector& director, int32_t recordIndex);

// One weapon a replay starts with.
struct sReplayWeapon {
    int32_t type = 0;
    int32_t ammo = 0;
};
// The weapons a replay of the mission gives, in the order given; empty for
// a mission that starts with none.
std::span<const sReplayWeapon> ReplayStartingWeapons(uint32_t missionId);
// The mission whose replay sets the player's armour to full first.
inline constexpr uint32_t kFullArmourReplay = 998;

// The player loadout record: 25 words in this order.
struct sPlayerLoadout {
    static constexpr uint32_t kSlots = 11;
    static constexpr int32_t kEmptySlot = 29;
    static constexpr int32_t kNoCurrentWeapon = 12;
    int32_t health = 0;
    // The player's second stored value: his armour.
    int32_t armour = 0;
    std::array<int32_t, kSlots> types{};
    std::array<int32_t, kSlots> ammo{};
    // The inventory slot of the weapon in hand; 12 for none.
    int32_t current = kNoCurrentWeapon;
};
static_assert(sizeof(sPlayerLoadout) == 25 * sizeof(int32_t), "the loadout is 25 words");

void StorePlayerWeapons(sPlayerLoadout& record);
// full: health and armour come back too. Weapon types 24 and 25 (and empty
// slots) are not given back.
void RestorePlayerWeapons(const sPlayerLoadout& record, bool full);
