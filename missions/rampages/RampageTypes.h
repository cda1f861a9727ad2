#pragma once
// What the rampage's processes share: one rampage's rules, the run's
// counters, and the tables the rules are filled from.

#include <array>
#include <cstdint>
#include <span>

namespace rampage {

inline constexpr uint32_t kMissionId = 836;
inline constexpr int32_t kDescriptor = 31;
inline constexpr int32_t kRampageCount = 30;
inline constexpr int32_t kFirstActivity = 34;
inline constexpr int32_t kWeaponTypes = 28;
inline constexpr int32_t kNoWeapon = 29;
inline constexpr int32_t kEmptySlot = 29;
inline constexpr int32_t kMaxScore = 65530;
inline constexpr int32_t kRunFrames = 2700;
inline constexpr int32_t kQuitArmFrames = 90;
// The player's group while the run is on; the gang hates it and group 13.
inline constexpr int32_t kPlayerGroup = 14;
inline constexpr int32_t kOtherHatedGroup = 13;
inline constexpr int32_t kBuddies = 2;

// One rampage's rules, in the order the table gives them.
struct sRampageDef {
    int32_t index = 0;
    int32_t activity = 0;
    int32_t weapon = 0;
    int32_t gangWeaponA = 0;
    int32_t gangWeaponB = 0;
    int32_t gang = 0;
    int32_t gangAngle = 0;
    int32_t gangSetting1 = 0;
    int32_t gangSetting2 = 0;
    int32_t buddies = 0;
    int32_t gangWeaponAShare = 0;
    // Half of it is the chance that a new gang vehicle's driver attacks.
    int32_t hostileDriverChance = 0;
    int32_t bronze = 0;
    int32_t silver = 0;
    int32_t gold = 0;
    int32_t scoreToBeat = 0;
};

// The run's counters and results.
struct sRampageScore {
    int32_t score = 0;
    int32_t pedKills = 0;
    int32_t vehicleKills = 0;
    int32_t longestChain = 0;
    // Chains that reached two kills.
    int32_t chains = 0;
    int32_t chainLength = 0;
    int32_t lastChainKillTime = 0;
    int32_t chainExpiry = 0;
    int32_t chainPoints = 0;
    int32_t multiKillWindowKills = 0;
    uint8_t medalWon = 0;
    uint8_t beating = 0;
    uint8_t newBest = 0;
    int32_t rewardCash = 0;
};

// A row of the rampage table: the rules (score to beat left 0) and whether
// the rampage makes inventory slot 6 current at set-up.
struct sRampageRow {
    sRampageDef def;
    bool slot6 = false;
};

std::span<const sRampageRow> RampageRows();
// The gang-vehicle rampages.
constexpr bool IsGangVehicleRampage(int32_t index) { return index == 9 || index == 23; }

// The global name text of each weapon type (0 where it has none).
std::span<const int32_t, kWeaponTypes> WeaponNameTexts();
// Frames allowed between two kills of a chain, by the later kill's weapon;
// a type outside the table uses the no-weapon window.
int32_t ChainWindow(int32_t weapon);
std::span<const int32_t, kWeaponTypes> ChainWindows();
// The inventory slot the rampage weapon goes into; -1 for the weapons that
// take no slot (19 and those above 21).
int32_t RampageWeaponSlot(int32_t weapon);

bool IsExcludedVehicleModel(int32_t model);
bool IsGangVehicleModel(int32_t gang, int32_t model);

// The chain's bonus at its end during the run: its points times its length,
// the length counted up to 32, the bonus capped at the score's limit.
int32_t ChainEndBonus(int32_t length, int32_t points);
int32_t AddScore(int32_t score, int32_t points);

// Medal cash by the level reached.
inline constexpr std::array<int32_t, 4> kMedalCash{0, 100, 150, 250};

}  // namespace rampage
