#pragma once
// The turret rampage's rules, apart from the processes that run them: the
// five rampages' start points and tuning, which rampage a start plays, the
// score targets a best score gives, the medals and cash a score earns, the
// HUD's target line and the result scene's medal line. Kept free of the
// world so that the run and its tests read the same numbers.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

namespace turret {

inline constexpr uint32_t kMissionId = 837;
inline constexpr int32_t kDescriptor = 17;
inline constexpr int32_t kRampageCount = 5;
// A rampage's medal level lives in the progress record at this index plus
// the rampage's number.
inline constexpr uint32_t kFirstMedalActivity = 64;
inline constexpr int32_t kRunFrames = 3600;

inline constexpr int32_t kBronzeScore = 400;
inline constexpr int32_t kSilverScore = 750;
inline constexpr int32_t kGoldScore = 1250;
inline constexpr int32_t kBronzeCash = 80;
inline constexpr int32_t kSilverCash = 150;
inline constexpr int32_t kGoldCash = 250;

inline constexpr int32_t kCriticalPoints = 100;
inline constexpr int32_t kCriticalRepair = 25;
inline constexpr int32_t kAdditionalPoints = 25;
inline constexpr int32_t kAdditionalRepair = 5;
inline constexpr int32_t kFullHealth = 255;

// One rampage: where it starts and with what.
struct sTurretRecord {
    sFixedVector point{};
    int32_t heading = 0;
    int32_t buddyWeapon = 0;
    int32_t vehicleModel = 0;
    int32_t criticalModel = 0;
    int32_t additionalModel = 0;
    int32_t crewPedModel = 0;
    int32_t criticalA = 0;
    int32_t criticalB = 0;
    int32_t additionalA = 0;
    int32_t additionalB = 0;
};

const std::array<sTurretRecord, kRampageCount>& TurretRecords();

// The rampage a start plays: the launch word when the player starts in a
// vehicle and the word names one of the five; otherwise (on foot, or a
// stray word that would play no rampage's rules and award another
// activity's medal) the one whose start point is nearest, in whole units
// with the point's height taken as 0; a tie keeps the lower number.
int32_t ChooseRampage(bool inVehicle, int32_t launchParam, const sFixedVector& player);
int32_t NearestRampage(const sFixedVector& player);

// The next score to reach and the highest one, from the best score.
struct sScoreTargets {
    int32_t next = 0;
    int32_t top = 0;
};
sScoreTargets TargetsFromBest(int32_t best);

// What a kill's points do to the run's targets and medal: the medal level
// newly reached (0 when none) and the targets moved on.
struct sTargetStep {
    int32_t awarded = 0;
    bool reached = false;
};
sTargetStep StepTargets(int32_t score, int32_t medalLevel, sScoreTargets& targets);

// The HUD's target line: its text and the value it shows.
struct sCounterLine {
    int32_t textId = 0;
    int32_t value = 0;
};
sCounterLine TargetCounterLine(int32_t score, const sScoreTargets& targets);

// A completed run's result against the best score and the medal held at
// the start.
struct sTurretResult {
    int32_t cash = 0;
    int32_t medalAwarded = 0;
    bool medalAlreadyHeld = false;
    bool newRecord = false;
};
sTurretResult ComputeResult(int32_t score, int32_t best, int32_t medalAtStart);

// The result scene's medal line: its text and the value it is formatted
// with (0 and no value for the lines that take none).
struct sMedalLine {
    int32_t textId = 0;
    int32_t value = 0;
    bool hasValue = false;
};
sMedalLine OutroMedalLine(int32_t medalAwarded, bool medalAlreadyHeld, int32_t medalAtStart);

// Health after a kill's repair, never above full.
int32_t RepairedHealth(int32_t health, int32_t repair);

// The reversing direction of a burning target: 2 when the player lies
// behind it to one side, else 1. heading is the vehicle's in degrees.
int32_t BurningReverseDirection(int32_t heading, const sFixedVector& vehicle, const sFixedVector& player);

}  // namespace turret
