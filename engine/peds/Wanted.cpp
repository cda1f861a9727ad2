#include "engine/peds/Wanted.h"

#include <algorithm>

#include "engine/core/HudRequests.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/RoadTraps.h"

namespace {

// Points below the next threshold that a level cut back to the maximum
// keeps, by maximum level. A maximum of 0 keeps one point below the first
// threshold: exactly at it the level would stay 1.
constexpr std::array<uint32_t, cWanted::kMaxLevel + 1> kMaxLevelMargins = {1, 50, 130, 370, 650, 1200, 2400};

// Road trap chances in percent, by level; a stinger when the roll lies
// between the two.
constexpr std::array<uint32_t, cWanted::kTopLevel + 1> kRoadblockChance = {0, 0, 0, 12, 18, 24, 30, 30};
constexpr std::array<uint32_t, cWanted::kTopLevel + 1> kStingerChance = {0, 0, 0, 20, 35, 45, 60, 80};
constexpr int32_t kRoadTrapLevel = 3;
constexpr uint32_t kRoadTrapFrameMask = 127;

// The crime table: base points in the low 13 bits, the floor class in bits
// 14-15.
constexpr uint16_t kCrimePointsMask = 0x1FFF;
constexpr int32_t kFloorClassShift = 14;
constexpr uint16_t Crime(uint16_t points, uint16_t floorClass) {
    return static_cast<uint16_t>(points | (floorClass << kFloorClassShift));
}
constexpr std::array<uint16_t, cWanted::kCrimeKinds> kCrimeTable = {
    Crime(0, 0),  Crime(5, 0),  Crime(45, 1), Crime(5, 0),  Crime(20, 1), Crime(20, 0), Crime(60, 2),
    Crime(15, 0), Crime(40, 2), Crime(15, 0), Crime(40, 2), Crime(25, 0), Crime(1, 1),  Crime(15, 0),
    Crime(20, 1), Crime(30, 1), Crime(5, 1),  Crime(7, 1),  Crime(1, 0),  Crime(1, 1),  Crime(20, 1),
    Crime(80, 1), Crime(20, 1), Crime(1, 0),  Crime(20, 1), Crime(25, 1), Crime(6862, 3),
};

// Crimes the police see only from a car that is theirs or a vehicle theft:
// they bring a suspended record back only while the police watch.
constexpr int32_t kCrimeFlaggedVehicle = 12;
constexpr int32_t kCrimeVehicleTheft = 13;
// Crimes that count only while the player is not wanted.
constexpr bool CountsOnlyUnwanted(int32_t kind) { return kind == 16 || kind == 23 || kind == 24; }
// Script crimes that lift a small score to the first level.
constexpr bool IsScriptedRaise(int32_t kind) { return kind == 25 || kind == 26; }
// Killing or hacking at police: the low floor of the second level.
constexpr bool HasSecondLevelFloor(int32_t kind) { return kind == 6 || kind == 8 || kind == 10; }

constexpr uint32_t kFirstLevelPoints = 80;
constexpr uint32_t kSecondLevelFloor = 210;
constexpr uint32_t kHighFloorBelow = 550;
constexpr uint32_t kHighFloor = 580;
constexpr uint16_t kHighFloorClass = 3;
// Above this much evasion a crime while fully evaded takes a point back.
constexpr uint8_t kEvasionKeptOnCrime = 2;
constexpr uint32_t kEvadedToOneLevelMargin = 30;

// A sighting "just now" lies at most this many frames back; "recently"
// less than kRecentFrames back.
constexpr uint32_t kJustNowFrames = 4;
constexpr uint32_t kRecentFrames = 5;
constexpr int32_t kActiveEffectiveLevel = 2;

// Decay runs on one of the player's frames in eight.
constexpr uint32_t kDecayFrameMask = 7;
constexpr uint32_t kTimeDecayFramesPerPoint = 256;
constexpr uint32_t kMaxTimeDecay = 5;
constexpr int64_t kDistanceDecayUnit = int64_t{200} * kFixedOne;
constexpr uint32_t kMaxDistanceDecay = 6;

uint32_t Lowered(uint32_t points, uint32_t amount, uint32_t floor) {
    return points > floor + amount ? points - amount : std::min(points, floor);
}

}  // namespace

// --- queries ---

int32_t cWanted::EvadedLevels(int32_t level, uint32_t evasion) {
    int32_t evaded = 0;
    for (int32_t l = level; l >= 1; --l) {
        const uint32_t cost = l == kTopLevel ? 0 : static_cast<uint32_t>(l);
        if (evasion < cost) break;
        evasion -= cost;
        ++evaded;
    }
    return evaded;
}

uint32_t cWanted::EvasionCost(int32_t level) {
    const auto paid = static_cast<uint32_t>(std::clamp(level, 0, kMaxLevel));
    return paid * (paid + 1) / 2;
}

bool cWanted::IsPoliceActive() const {
    if (mState == kStateSuspended || mLevel <= 0) return false;
    return GetEffectiveLevel() >= kActiveEffectiveLevel || SeenInPursuitJustNow();
}

bool cWanted::WasSeenRecently() const { return FramesSince(mLastSeen) < kRecentFrames; }

bool cWanted::SeenInPursuitJustNow() const { return FramesSince(mLastSeenInPursuit) <= kJustNowFrames; }

cPlayer* cWanted::Owner() const { return PlayerTable().Get(mPlayerIndex); }

bool cWanted::IsCurrentPlayers() const {
    const cPlayer* owner = Owner();
    return owner != nullptr && owner == PlayerTable().Current();
}

// The owner's own frame counter starts far from 0, so that the zeroed
// sighting stamps of a new record lie long past.
uint32_t cWanted::CurrentFrame() const {
    const cPlayer* owner = Owner();
    return owner != nullptr ? owner->FrameCounter() : 0;
}

// --- changes ---

void cWanted::MarkSeen(bool inPursuit) {
    mLastSeen = static_cast<int32_t>(CurrentFrame());
    if (inPursuit) mLastSeenInPursuit = mLastSeen;
}

void cWanted::NoteDirectChange(bool) { ++mDirectChanges; }

void cWanted::SetMinLevel(int32_t level) { mMinLevel = std::clamp(level, 0, kMaxLevel); }

void cWanted::ReportCrime(int32_t kind, const sFixedVector&) {
    if (kind < 0 || kind >= kCrimeKinds) return;
    PostEvent(kPlayerEventCrimeReported);
    if (mState == kStateSuspended) {
        const bool watchedOnly = kind == kCrimeFlaggedVehicle || kind == kCrimeVehicleTheft;
        if (!watchedOnly || FramesSince(mLastSeen) <= kJustNowFrames) Reactivate();
    }
    const bool counts = mState != kStateIgnoring && !(mLevel >= 1 && CountsOnlyUnwanted(kind));
    if (counts) {
        const uint16_t entry = kCrimeTable[static_cast<size_t>(kind)];
        const uint32_t before = mPoints;
        mPoints += (entry & kCrimePointsMask) * uint32_t{mMultiplier} / kFullMultiplier;
        if (mPoints < kThresholds[1] && (IsScriptedRaise(kind) || SeenInPursuitJustNow())) mPoints = kFirstLevelPoints;
        const uint16_t floorClass = entry >> kFloorClassShift;
        if (floorClass == kHighFloorClass) {
            if (mPoints < kHighFloorBelow) mPoints = kHighFloor;
        } else if (floorClass != 0) {
            if (HasSecondLevelFloor(kind)) {
                if (mPoints < kThresholds[2]) mPoints = kSecondLevelFloor;
            } else if (mPoints < kThresholds[1]) {
                mPoints = kFirstLevelPoints;
            }
        }
        const bool changed = mMaxLevel == 0 ? before != 0 : mPoints != before;
        if (mMaxLevel == 0) mPoints = 0;
        if (changed && mLevel > 1 && EvadedLevels(mLevel, mEvasion) == mLevel) {
            if (mEvasion > kEvasionKeptOnCrime) --mEvasion;
            RedrawStars();
        }
    }
    if (mLevel == 1) {
        mEvasion = 0;
        if (!HudOverlayRequests().IsFirstStarShown() && mMinLevel != 1) RedrawStars();
    }
}

void cWanted::Reactivate() {
    if (mState != kStateSuspended) return;
    if (mLevel > 0 && mLevel != mMinLevel) RedrawStars();
    PostEvent(kPlayerEventWantedReactivated);
    mState = kStateActive;
    mDecayMode = kDecayTime;
    mEvasion = 0;
    mPoints = kLevelPoints[static_cast<size_t>(mLevel)];
    RecomputeLevel();
    mChanged = 1;
}

void cWanted::SetLevel(int32_t level, bool onlyUpwards, bool reset) {
    if (ApplyLevel(level, onlyUpwards, reset)) PostEvent(kPlayerEventCrimeReported);
}

bool cWanted::ApplyLevel(int32_t level, bool onlyUpwards, bool reset) {
    level = std::clamp(level, 0, kTopLevel);
    if (level == mLevel || (onlyUpwards && mLevel >= level)) return false;
    mChanged = 1;
    ChangeLevel(mLevel, level, mLevel > 0 && GetEffectiveLevel() < kActiveEffectiveLevel, reset, false);
    mEvasion = 0;
    return true;
}

void cWanted::SetMaxLevel(int32_t level) {
    mMaxLevel = std::clamp(level, 0, kMaxLevel);
    // A suspended record keeps its stored level: only a maximum below 0
    // would lower it, and none is.
    if (mState != kStateSuspended && mLevel > mMaxLevel) ApplyLevel(mMaxLevel, false, false);
}

void cWanted::LowerLevel(bool reset) {
    if (mLevel > 0) ApplyLevel(mLevel - 1, false, reset);
}

void cWanted::AddEvasionPoint() {
    if (mLevel == 0) {
        if (mMinLevel > 0) mEvasion = 0;
        return;
    }
    const int32_t evadedBefore = EvadedLevels(mLevel, mEvasion);
    if (mEvasion < EvasionCost(mLevel)) ++mEvasion;
    if (GetEffectiveLevel() < mMinLevel) {
        while (mEvasion > 0 && GetEffectiveLevel() < mMinLevel) --mEvasion;
        return;
    }
    const int32_t evaded = EvadedLevels(mLevel, mEvasion);
    if (evaded == mLevel) {
        mPoints = kThresholds[static_cast<size_t>(mLevel)] + 1;
        if (mState != kStateActive) {
            mState = kStateActive;
            mDecayMode = kDecayTime;
        }
    } else if (evaded != evadedBefore) {
        if (GetEffectiveLevel() == 1) mPoints = kThresholds[static_cast<size_t>(mLevel)] + kEvadedToOneLevelMargin;
        if (GetEffectiveLevel() > mMinLevel) RedrawStars();
    }
}

void cWanted::DropToBandBottom() {
    if (mState == kStateSuspended || GetEffectiveLevel() != 1) return;
    if (FramesSince(mLastSeenInPursuit) <= kJustNowFrames) return;
    mPoints = kThresholds[static_cast<size_t>(mLevel)] + 1;
}

// --- the level from the points ---

void cWanted::RecomputeLevel() {
    while (mLevel < kTopLevel && mPoints >= kThresholds[static_cast<size_t>(mLevel) + 1]) {
        if (mLevel == 0 && mPoints < kFirstLevelPoints) mPoints = kFirstLevelPoints;
        ++mLevel;
        mFlashCountdown = kFlashFrames;
    }
    if (mPoints < kThresholds[static_cast<size_t>(mLevel)]) {
        while (mLevel > 0 && mPoints < kThresholds[static_cast<size_t>(mLevel)]) --mLevel;
        mFlashCountdown = kFlashFrames;
    }
}

bool cWanted::ChangeLevel(int32_t oldLevel, int32_t newLevel, bool low, bool reset, bool keepPoints) {
    mEvasion = 0;
    if (low && newLevel > oldLevel) mDecayMode = kDecayNone;
    const bool fell = newLevel <= 0 || (low && newLevel < oldLevel);
    if (!fell) {
        if (!keepPoints) {
            mPoints = kLevelPoints[static_cast<size_t>(newLevel)];
            RecomputeLevel();
        }
    } else if (reset) {
        mPoints = 0;
        RecomputeLevel();
        if (mState != kStateActive) {
            mState = kStateActive;
            mDecayMode = kDecayTime;
        }
    } else {
        // The old level stays stored behind the suspension.
        mPoints = kLevelPoints[static_cast<size_t>(oldLevel)];
        RecomputeLevel();
        if (mState != kStateSuspended) {
            mState = kStateSuspended;
            mDecayMode = kDecayNone;
        }
        mSuspensionTimer = kSuspensionFrames;
        mEvasion = 0;
    }
    if (newLevel > 0 && newLevel > mMinLevel && mState != kStateSuspended) RedrawStars();
    return fell;
}

// --- the frame's update ---

bool cWanted::Update() {
    cPlayer* owner = Owner();
    const uint32_t step = owner != nullptr ? 1u << owner->UpdateShift() : 1u;
    const int32_t startLevel = mLevel;
    const int32_t startShown = GetLevel();
    const bool startLow = startLevel > 0 && GetEffectiveLevel() < kActiveEffectiveLevel;

    if (mState != kStateSuspended) {
        mDecayMode = GetEffectiveLevel() < kActiveEffectiveLevel ? kDecayTime : kDecayNone;
    }
    mFlashCountdown = static_cast<uint8_t>(mFlashCountdown > step ? mFlashCountdown - step : 0);
    if (owner != nullptr) DecayPoints(*owner, step);
    RecomputeLevel();
    if (mLevel > mMaxLevel) CutToMaxLevel();
    if (mLevel < mMinLevel) {
        mPoints = kThresholds[static_cast<size_t>(mMinLevel)];
        RecomputeLevel();
    }
    if (mLevel != startLevel) ChangeLevel(startLevel, mLevel, startLow, false, true);
    RunSuspension(step);
    if (owner != nullptr) LayRoadTraps(*owner);

    if (mChanged != 0) {
        mChanged = 0;
        return true;
    }
    return GetLevel() != startShown;
}

void cWanted::DecayPoints(const cPlayer& owner, uint32_t step) {
    if (mPoints == 0 || owner.IsInputLocked() || WasSeenRecently()) return;
    if (((owner.FrameCounter() + owner.UpdatePhase()) & kDecayFrameMask) != 0) return;
    const uint32_t shift = owner.UpdateShift();
    if (mDecayMode == kDecayTime) {
        const uint32_t since = FramesSince(mLastSeenInPursuit);
        if (since >= 1 && mPoints > kFirstLevelPoints) {
            const uint32_t amount = std::min(since / kTimeDecayFramesPerPoint, kMaxTimeDecay) << shift;
            mPoints = Lowered(mPoints, amount, kFirstLevelPoints);
        }
    }
    if (mDecayMode >= kDecayDistance && mPoints > kFirstLevelPoints) {
        const std::array<int32_t, 2>& seenAt = owner.CrimePosition();
        const int64_t dx = int64_t{owner.GetPosition().x} - seenAt[0];
        const int64_t dy = int64_t{owner.GetPosition().y} - seenAt[1];
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
        const auto units = static_cast<uint32_t>(std::min<int64_t>(distance / kDistanceDecayUnit, kMaxDistanceDecay));
        mPoints = Lowered(mPoints, units << shift, kFirstLevelPoints);
    }
    if (mDecayMode >= kDecayBase) mPoints = Lowered(mPoints, step, 0);
}

// The levels the evasion paid stay paid as far as the maximum allows: the
// effective level after the cut is the lower of the maximum and the
// unpaid levels before it (level 7's free level counted back in).
void cWanted::CutToMaxLevel() {
    const int32_t evaded = EvadedLevels(mLevel, mEvasion);
    const auto cap = static_cast<size_t>(mMaxLevel);
    mPoints = kThresholds[cap + 1] - kMaxLevelMargins[cap];
    RecomputeLevel();
    int32_t kept = std::min(mMaxLevel, mLevel - evaded + 1);
    if (mLevel == 0) kept = std::min(kept, 1);
    const uint32_t all = EvasionCost(mLevel);
    const uint32_t unpaid = EvasionCost(kept);
    mEvasion = static_cast<uint8_t>(all > unpaid ? all - unpaid : 0);
    if (mLevel > 0 && EvadedLevels(mLevel, mEvasion) != mLevel && mLevel != mMinLevel) RedrawStars();
}

void cWanted::RunSuspension(uint32_t step) {
    if (mSuspensionTimer == 0) return;
    mSuspensionTimer = static_cast<uint16_t>(mSuspensionTimer > step ? mSuspensionTimer - step : 0);
    if (mSuspensionTimer != 0 || mState != kStateSuspended || mMinLevel != 0) return;
    PostEvent(kPlayerEventWantedCleared);
    mPoints = 0;
    RecomputeLevel();
    if (mState != kStateActive) {
        mState = kStateActive;
        mDecayMode = kDecayTime;
    }
}

void cWanted::LayRoadTraps(cPlayer& owner) {
    const cEntity* vehicle = owner.GetVehicle();
    if (vehicle == nullptr || vehicle->IsInWater() || mState == kStateSuspended || mLevel < kRoadTrapLevel) return;
    if (((owner.FrameCounter() + owner.UpdatePhase()) & kRoadTrapFrameMask) != 0) return;
    const uint32_t roll = Random16A(100);
    const auto level = static_cast<size_t>(mLevel);
    if (roll < kRoadblockChance[level]) {
        PlaceRoadblock(owner);
    } else if (roll < kStingerChance[level]) {
        PlaceStinger(owner);
    }
}

// Only the current player's stars are on the HUD. A redraw makes them
// flash again and starts the takedown display's next tally.
void cWanted::RedrawStars() {
    if (!IsCurrentPlayers()) return;
    mFlashCountdown = kFlashFrames;
    HudOverlayRequests().OnWantedChanged();
}

int32_t cWanted::GetTakedownsNeeded() const {
    const int32_t unpaid = GetEffectiveLevel();
    if (unpaid <= 0) return 0;
    return kTakedownsPerStar[static_cast<size_t>(std::min(unpaid, kTopLevel))];
}

bool cWanted::IsLastStarLeft() const { return mLevel > 0 && GetEffectiveLevel() <= 1; }

void cWanted::PostEvent(uint8_t word) const {
    if (cPlayer* owner = Owner()) owner->PostPlayerEvent(word);
}

// t = amount / 20 in 4.12 blends the amount itself with a square-root curve
// that rises steeply from 0.
int32_t BoostSmallDamage(int32_t amount) {
    constexpr int32_t kBoostedBelow = 20;
    if (amount >= kBoostedBelow || amount <= 0) return amount;
    const int64_t t = int64_t{amount} * kFixedOne / kBoostedBelow;
    const auto root = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(t * 1638)));
    const int64_t curve = root * 88473 / 1638;
    return static_cast<int32_t>((t * amount * kFixedOne + (kFixedOne - t) * curve) >> 24);
}
