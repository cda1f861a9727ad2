/*
 * Works out a turret rampage's numbers from plain values: which rampage a start plays, how targets
 * and medals follow the score, and which way a burning vehicle reverses. The functions keep no
 * state of their own; the caller gets its targets from TargetsFromBest and passes them to
 * StepTargets as the score grows. ComputeResult judges a run against the medal held at its start,
 * and OutroMedalLine picks the line that tells of it.
 */
#include "missions/rampages/TurretRules.h"

#include <algorithm>

namespace turret {

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kBehindFrom = 179;

constexpr sFixedVector Raw(int32_t x, int32_t y) { return {x, y, 0}; }

// The start points in their raw fixed-point form, so that the nearest
// point is measured exactly as the table gives it.
constexpr std::array<sTurretRecord, kRampageCount> kRecords{{
    {Raw(-1353359, 5820743), 265, 8, 25, 82, 84, 11, 20, 200, 40, 200},
    {Raw(4661944, 318545), 24, 9, 25, 79, 85, 8, 15, 150, 50, 200},
    {Raw(2364989, -2469273), 4, 14, 24, 69, 94, 0, 20, 100, 35, 125},
    {Raw(-8574156, 846069), -28, 13, 24, 78, 86, 3, 15, 100, 25, 100},
    {Raw(-7714365, -3831808), 196, 10, 24, 73, 72, 7, 15, 90, 30, 125},
}};

// Whole units between the player and a start point laid on the ground.
int64_t UnitsTo(const sFixedVector& player, const sFixedVector& point) {
    const sFixedVector d{player.x - point.x, player.y - point.y, player.z};
    // The shift drops the fraction of a unit, so distances of 40.2 and 40.9 units both count as 40
    // and tie.
    return static_cast<int64_t>(IntegerSqrt(UnsignedLengthSquared(d)) >> kFixedShift);
}

}  // namespace

const std::array<sTurretRecord, kRampageCount>& TurretRecords() { return kRecords; }

int32_t NearestRampage(const sFixedVector& player) {
    int32_t nearest = 0;
    int64_t best = UnitsTo(player, kRecords[0].point);
    for (int32_t i = 1; i < kRampageCount; ++i) {
        const int64_t units = UnitsTo(player, kRecords[static_cast<size_t>(i)].point);
        if (units < best) {
            best = units;
            nearest = i;
        }
    }
    return nearest;
}

int32_t ChooseRampage(bool inVehicle, int32_t launchParam, const sFixedVector& player) {
    if (inVehicle && launchParam >= 0 && launchParam < kRampageCount) return launchParam;
    return NearestRampage(player);
}

sScoreTargets TargetsFromBest(int32_t best) {
    if (best >= kGoldScore) return {best, best};
    if (best < kBronzeScore) return {kBronzeScore, kGoldScore};
    if (best < kSilverScore) return {kSilverScore, kGoldScore};
    return {kGoldScore, kGoldScore};
}

// Moves the targets at most one step a call. From targets {400, 1250} and medal level 0, a score
// of 480 awards 1 and makes 750 the next; a second call with 480 then returns an empty step.
sTargetStep StepTargets(int32_t score, int32_t medalLevel, sScoreTargets& targets) {
    sTargetStep step;
    if (score < targets.next) return step;
    step.reached = true;
    if (targets.next >= kGoldScore) {
        if (medalLevel != 3) step.awarded = 3;
        // From here on next equals top, so later calls with a score that high report reached
        // again, but award nothing once the level is 3.
        targets.next = targets.top;
    } else if (targets.next >= kSilverScore) {
        if (medalLevel < 2) step.awarded = 2;
        targets.next = kGoldScore;
    } else if (targets.next >= kBronzeScore) {
        if (medalLevel < 1) step.awarded = 1;
        targets.next = kSilverScore;
    }
    return step;
}

sCounterLine TargetCounterLine(int32_t score, const sScoreTargets& targets) {
    if (targets.next <= kBronzeScore) return {1354, targets.next};
    if (targets.next <= kSilverScore) return {1353, targets.next};
    if (targets.next <= kGoldScore) return {1352, targets.next};
    return {1351, score < targets.top ? targets.top : score};
}

// Cash is paid for the highest band alone: 1300 pays 250, not 80 + 150 + 250. At most one of
// medalAwarded and medalAlreadyHeld is set, and neither below 400. An equal score is no new
// record.
sTurretResult ComputeResult(int32_t score, int32_t best, int32_t medalAtStart) {
    sTurretResult result;
    result.newRecord = score > best;
    if (score >= kGoldScore) {
        result.cash = kGoldCash;
        if (medalAtStart == 3) {
            result.medalAlreadyHeld = true;
        } else {
            result.medalAwarded = 3;
        }
    } else if (score >= kSilverScore) {
        result.cash = kSilverCash;
        if (medalAtStart < 2) {
            result.medalAwarded = 2;
        } else {
            result.medalAlreadyHeld = true;
        }
    } else if (score >= kBronzeScore) {
        result.cash = kBronzeCash;
        if (medalAtStart == 0) {
            result.medalAwarded = 1;
        } else {
            result.medalAlreadyHeld = true;
        }
    }
    return result;
}

sMedalLine OutroMedalLine(int32_t medalAwarded, bool medalAlreadyHeld, int32_t medalAtStart) {
    switch (medalAwarded) {
        case 1:
            return {medalAlreadyHeld ? 1340 : 1337, kSilverScore, true};
        case 2:
            return {medalAlreadyHeld ? 1341 : 1338, kGoldScore, true};
        case 3:
            return {medalAlreadyHeld ? 1342 : 1339, 0, false};
        default:
            break;
    }
    // No medal was won in this run, so the line follows the one held at the start: with medal 1 it
    // is 1340 and the 750 needed for silver.
    switch (medalAtStart) {
        case 0:
            return {1336, kBronzeScore, true};
        case 1:
            return {1340, kSilverScore, true};
        case 2:
            return {1341, kGoldScore, true};
        default:
            return {1342, 0, false};
    }
}

int32_t RepairedHealth(int32_t health, int32_t repair) { return std::min(health + repair, kFullHealth); }

int32_t BurningReverseDirection(int32_t heading, const sFixedVector& vehicle, const sFixedVector& player) {
    const int32_t h = heading <= 0 ? heading : kFullTurn - heading;
    const int32_t angle = FixedAtan2(vehicle.x - player.x, player.y - vehicle.y);
    // Turns the angle's low sixteen bits into whole degrees: 16384 is halved to 8192, and 8192 *
    // 11523 >> 20 gives 90. The unsigned cast makes a negative angle positive first, so -16384
    // becomes 49152 and gives 270.
    const int32_t a =
        static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(angle)) >> 1) * 11523u >> 20);
    int32_t d = h - a;
    if (d < 0) d += kFullTurn;
    return d > kBehindFrom ? 2 : 1;
}

}  // namespace turret
