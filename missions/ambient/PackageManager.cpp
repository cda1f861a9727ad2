/*
 * Turns a table of a hundred places into proximity triggers and runs a loop of states that shows
 * one package at a time. WaitUntilUnlocked polls until packages may appear, Update scans the
 * triggers, SetupProp builds the prop for the one that fired, and WatchProp and Animate keep it
 * watched and turned until it dies or the player moves off. Both ways out go through CleanupProp,
 * which leads back to WaitUntilUnlocked. The states share mCurrent, mProp and the trigger list,
 * and the record's bit tells CleanupProp whether to delete the prop or leave it.
 */
#include "missions/ambient/PackageManager.h"

#include <array>
#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;
// A full turn is 65536 angle units, and 65536 / 360 is 182.04, cut to a whole number.
constexpr int32_t kAngleUnitsPerDegree = 182;

// A place before conversion: the position is in hundredths, but the heading is already in whole
// degrees and passes through unchanged.
struct sPackageRow {
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t heading;
};

// Hundredths of a unit. Rows 0, 1, 2, 24, 54 and 99 are the city map's;
// the others are this city's own places, each written on the sample
// city's plan as "package-<n>".
// clang-format off
constexpr std::array<sPackageRow, cPackageManager::kPackageCount> kRows{{
    {11501, 179573, 300, 0},  // 0
    {39944, 185952, 500, 0},  // 1
    {-58719, 138238, 400, 0},  // 2
    {31160, 211073, 0, 0},  // 3
    {180000, -36000, 0, 0},  // 4
    {210000, -6000, 0, 0},  // 5
    {162000, 54000, 0, 0},  // 6
    {-14030, 22254, 0, 0},  // 7
    {6697, 13765, 0, 0},  // 8
    {-146336, 99732, 0, 0},  // 9
    {-192981, -119444, 0, 0},  // 10
    {-132125, -95730, 0, 0},  // 11
    {-25579, -82575, 0, 0},  // 12
    {-14016, 164391, 0, 0},  // 13
    {-195754, 119779, 0, 0},  // 14
    {-116048, 91433, 0, 0},  // 15
    {-127704, -37449, 0, 0},  // 16
    {-118031, 27827, 0, 0},  // 17
    {-186622, 14480, 0, 0},  // 18
    {-15048, 48611, 0, 0},  // 19
    {-108715, -87482, 0, 0},  // 20
    {-81634, -88253, 0, 0},  // 21
    {-111009, -159404, 0, 0},  // 22
    {93220, -27597, 0, 0},  // 23
    {36061, 33926, 800, 145},  // 24
    {-5530, 71487, 0, 0},  // 25
    {-153509, 118723, 0, 0},  // 26
    {-136521, 33047, 0, 0},  // 27
    {-178009, 122479, 0, 0},  // 28
    {-28490, 146463, 0, 0},  // 29
    {-50549, 44573, 0, 0},  // 30
    {7023, 162337, 0, 0},  // 31
    {38290, -27649, 0, 0},  // 32
    {-22500, -146300, 0, 0},  // 33
    {-63539, 154757, 0, 0},  // 34
    {-163871, 74848, 0, 0},  // 35
    {67451, 23026, 0, 0},  // 36
    {163300, -21100, 0, 0},  // 37
    {-72000, -12355, 0, 0},  // 38
    {-121195, -173355, 0, 0},  // 39
    {-186491, -66867, 0, 0},  // 40
    {-116175, 116185, 0, 0},  // 41
    {46601, -151335, 0, 0},  // 42
    {9288, -61544, 0, 0},  // 43
    {-196230, -10353, 0, 0},  // 44
    {-27624, 128963, 0, 0},  // 45
    {-22662, 8618, 0, 0},  // 46
    {-220240, -148924, 0, 0},  // 47
    {-154310, -175402, 0, 0},  // 48
    {-181491, 165610, 0, 0},  // 49
    {-134311, 154279, 0, 0},  // 50
    {-161075, 135943, 0, 0},  // 51
    {-133141, 12298, 0, 0},  // 52
    {-185441, -27148, 0, 0},  // 53
    {-207008, 132002, 570, -90},  // 54
    {-162003, 40491, 0, 0},  // 55
    {70887, 6344, 0, 0},  // 56
    {89860, 34690, 0, 0},  // 57
    {76595, -49077, 0, 0},  // 58
    {29809, -123294, 0, 0},  // 59
    {-7318, -130842, 0, 0},  // 60
    {-70856, -45227, 0, 0},  // 61
    {56841, -53743, 0, 0},  // 62
    {-222145, -84750, 0, 0},  // 63
    {-153693, 3273, 0, 0},  // 64
    {-46345, 127202, 0, 0},  // 65
    {-100727, -110644, 0, 0},  // 66
    {113817, 7777, 0, 0},  // 67
    {-209330, 20656, 0, 0},  // 68
    {-188339, -93550, 0, 0},  // 69
    {29700, -11600, 0, 0},  // 70
    {-31900, -59000, 0, 0},  // 71
    {120749, -36950, 0, 0},  // 72
    {48700, -114100, 0, 0},  // 73
    {109400, 43800, 0, 0},  // 74
    {18200, 49200, 0, 0},  // 75
    {-151900, -89800, 0, 0},  // 76
    {29800, 167700, 0, 0},  // 77
    {-11938, -99956, 0, 0},  // 78
    {32361, -66882, 0, 0},  // 79
    {133644, -4024, 0, 0},  // 80
    {-5407, 188801, 0, 0},  // 81
    {-186742, 87723, 0, 0},  // 82
    {41215, -87742, 0, 0},  // 83
    {-121000, 69250, 0, 0},  // 84
    {-16500, -15000, 0, 0},  // 85
    {4750, -101500, 0, 0},  // 86
    {-196000, -43500, 0, 0},  // 87
    {47500, 164750, 0, 0},  // 88
    {-173690, 150092, 0, 0},  // 89
    {110550, -15250, 0, 0},  // 90
    {-66287, 123757, 0, 0},  // 91
    {-203154, 88123, 0, 0},  // 92
    {-14055, -35477, 0, 0},  // 93
    {14017, -120068, 0, 0},  // 94
    {-24378, -128268, 0, 0},  // 95
    {-181959, 45505, 0, 0},  // 96
    {-148000, -68000, 0, 0},  // 97
    {-43750, 64713, 0, 0},  // 98
    {-207370, 103709, 800, 0},  // 99
}};
// clang-format on

// To the nearest raw unit, as the map's two decimals are read.
constexpr int32_t FromHundredths(int32_t h) {
    // Division truncates toward zero, so a negative value is rounded as its positive mirror: -1
    // gives -((4096 + 50) / 100) = -41, where adding 50 directly would give -40. The product fits
    // 32 bits while h stays within 524287 either way; 11501 becomes 471081.
    return h >= 0 ? (h * kUnit + 50) / 100 : -((-h * kUnit + 50) / 100);
}

constexpr std::array<sPackagePlace, cPackageManager::kPackageCount> BuildPlaces() {
    std::array<sPackagePlace, cPackageManager::kPackageCount> places{};
    for (size_t n = 0; n < places.size(); ++n) {
        const sPackageRow& row = kRows[n];
        places[n] = {{FromHundredths(row.x), FromHundredths(row.y), FromHundredths(row.z)}, row.heading};
    }
    return places;
}

// Worked out at compile time and kept for the whole run, which lets Package and PackagePoint hand
// out references into it.
constexpr std::array<sPackagePlace, cPackageManager::kPackageCount> kPlaces = BuildPlaces();

// The trigger list is set up from bare positions, copied here in row order. The order must match
// kPlaces, because SetupProp uses a fired trigger's id as the index of its place.
constexpr std::array<sFixedVector, cPackageManager::kPackageCount> BuildPoints() {
    std::array<sFixedVector, cPackageManager::kPackageCount> points{};
    for (size_t n = 0; n < points.size(); ++n) points[n] = kPlaces[n].position;
    return points;
}

constexpr std::array<sFixedVector, cPackageManager::kPackageCount> kPackagePoints = BuildPoints();

const uint16_t* CountText(int32_t count) {
    const std::array<int32_t, 1> values{count};
    return FormatText(cPackageManager::kCountText, values);
}

}  // namespace

const sPackagePlace& cPackageManager::Package(int32_t n) {
    if (n < 0 || n >= kPackageCount) n = 0;
    return kPlaces[static_cast<size_t>(n)];
}

const sFixedVector& cPackageManager::PackagePoint(int32_t n) { return Package(n).position; }

void cPackageManager::BeginWorld() {
    // The list has to be filled before the loop below takes the collected packages out of it
    // again. Ids are passed as uint8_t, which holds 0 to 99 with room to spare, but would wrap
    // past 255.
    mTriggers.Setup(kPackagePoints, kTriggerRadius, kPackageCount);
    mCurrent = kNoPackage;
    // Rebuilt from the record's bits, which are all that is saved.
    mCollected = 0;
    for (int32_t n = 0; n < kPackageCount; ++n) {
        if (!cProgressRecord::GetPackageBit(static_cast<uint32_t>(n))) continue;
        ++mCollected;
        mTriggers.Remove(static_cast<uint8_t>(n));
    }
    SetState(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked));
}

void cPackageManager::ResetForNewGame() {
    for (int32_t n = 0; n < kPackageCount; ++n) {
        cProgressRecord::SetPackageBit(static_cast<uint32_t>(n), false);
        mTriggers.Restore(static_cast<uint8_t>(n));
    }
    mCollected = 0;
}

void cPackageManager::WaitUntilUnlocked() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked).name);
    // The poll goes on while mission 947 is being played, even if it already counts as reached.
    const bool playing947 = IsMissionRunning() && GetCurrentMissionId() == kUnlockMission;
    if (HasMission947BeenReached() && !playing947) {
        // The scan resumes at its own pace: a package that fires again at
        // once must not re-enter the scan that fired it.
        WaitFrames(kScanFrames, MakeCallback(MVK_SCRIPT_FN(cPackageManager::Update)));
        return;
    }
    WaitFrames(kLockedPollFrames, MakeCallback(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked)));
}

void cPackageManager::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cPackageManager::Update).name);
    // The next scan is booked before this one runs, so the loop goes on when nothing fires or
    // SetupProp returns early. When a package is shown, WatchProp's ClearCallbacks drops the
    // booking, and scanning rests until CleanupProp.
    WaitFrames(kScanFrames, MakeCallback(MVK_SCRIPT_FN(cPackageManager::Update)));
    mTriggers.SetSectorCheck(true);
    mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cPackageManager::SetupProp)));
    mTriggers.Update();
}

void cPackageManager::SetupProp() {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr) return;
    const int32_t package = point->id;
    // Handled: it fires again when the scan resumes with the player still
    // inside.
    mTriggers.Restore(point->id);
    // The id is checked against the table size before it is used as an index; the package already
    // on show is not built a second time.
    if (package == mCurrent || package >= kPackageCount) return;
    const sPackagePlace& place = kPlaces[static_cast<size_t>(package)];
    mProp = creation::CreateDynamicProp(kPackagePropClass, 0);
    if (!mProp.IsValid()) {
        // Nothing to watch: the scan must not stop for good, so the manager
        // starts over with no package shown.
        mCurrent = kNoPackage;
        SetState(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked));
        return;
    }
    mProp.SetPosition(place.position);
    mProp.SetHeading(place.heading);
    mProp.SetMass(0);
    mProp.SetProofs(true, false, false, false, false, true, false, false, false);
    mProp.SetHealth(kPackageHealth);
    // Set once the prop exists, since DestroyedPackage and CleanupProp read it to know whose bit
    // and trigger they deal with.
    mCurrent = package;
    SetState(MVK_SCRIPT_FN(cPackageManager::WatchProp));
}

void cPackageManager::WatchProp() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cPackageManager::WatchProp).name);
    // A prop that has gone without its death being reported ends here as not collected, so its
    // trigger stays and it can be shown again.
    if (!mProp.IsValid()) {
        CleanupProp();
        return;
    }
    const ScriptPlayer& player = GetScriptPlayer(0);
    // Leaving takes 65 units while appearing takes 40, so a player moving about near the trigger's
    // edge does not make the prop come and go.
    player.OnFarFromEntity(mProp, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cPackageManager::CleanupProp)));
    mProp.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPackageManager::DestroyedPackage)));
    // On screen, Animate runs after two frames and calls this state again, which makes the turning
    // loop. Off screen, the turning waits until the prop is seen.
    if (mProp.IsOnScreen()) {
        WaitFrames(kAnimateDelayFrames, MakeCallback(MVK_SCRIPT_FN(cPackageManager::Animate)));
    } else {
        mProp.OnVisible(MakeCallback(MVK_SCRIPT_FN(cPackageManager::Animate)));
    }
}

void cPackageManager::Animate() {
    // Renews the leave, death and animation callbacks for the next round. It may end in
    // CleanupProp, which empties mProp, hence the check that follows.
    WatchProp();
    if (!mProp.IsValid()) return;
    const sFixedVector prop = mProp.GetPosition();
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    int32_t angle = FixedAtan2(prop.x - player.x, player.y - prop.y);
    // The signed 16-bit angle in degrees, -180 to 180.
    angle = static_cast<int16_t>(angle) / kAngleUnitsPerDegree;
    // Gives 0 to 360. An angle of 16384 is 90 degrees and gives heading 90; 49152 wraps to -16384,
    // which is -90 degrees, and gives 270.
    mProp.SetHeading(180 - angle);
}

void cPackageManager::DestroyedPackage() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cPackageManager::DestroyedPackage).name);
    if (mCurrent == kNoPackage) {
        CleanupProp();
        return;
    }
    // Read before the prop is deleted, as the debris and effects go where it stood, which may no
    // longer be its table place. The table serves when the handle is already empty.
    const sFixedVector at = mProp.IsValid() ? mProp.GetPosition() : kPlaces[static_cast<size_t>(mCurrent)].position;
    if (mProp.IsValid()) mProp.Delete(0);
    // The debris takes over mProp. If it cannot be made, the package still counts as collected.
    mProp = creation::CreateDynamicProp(kDebrisPropClass, 0);
    if (mProp.IsValid()) mProp.SetPosition(at);
    creation::CreateParticleBurst(at, 5, 5, 5, 7, 7, 7, {0, 0, 40});
    // The sparks start one and a half units (6144 raw) above the prop's position.
    creation::CreateSparks({at.x, at.y, at.z + kUnit * 3 / 2}, {0, 0, kUnit / 20}, 90, 2);
    // The bit must be set before CleanupProp below, which would otherwise delete the debris.
    // mCurrent is also needed up to here, since CleanupProp clears it.
    cProgressRecord::SetPackageBit(static_cast<uint32_t>(mCurrent), true);
    mTriggers.Remove(static_cast<uint8_t>(mCurrent));
    ++mCollected;
    if (HasContextHelp()) ContextHelp().ShowDynamicHelp(CountText(mCollected), kCountFrames, true);
    CleanupProp();
}

void cPackageManager::CleanupProp() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cPackageManager::CleanupProp).name);
    // The bit separates the two ways in: set after DestroyedPackage, clear when the player just
    // left. The mCurrent test comes first so that -1 is never cast to a bit number.
    const bool collected = mCurrent != kNoPackage && cProgressRecord::GetPackageBit(static_cast<uint32_t>(mCurrent));
    if (collected) {
        // The debris stays in the world.
        mProp.Reset();
    } else if (mProp.IsValid()) {
        mProp.Delete(0);
    }
    mProp.Reset();
    mCurrent = kNoPackage;
    SetState(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked));
}
