/*
 * Keeps the run-time record of each safehouse, filled from a constant table by Begin, and lends
 * one record at a time to the handler, which plays the scene at its door. Begin also starts
 * Update, which reschedules itself, hands over a safehouse near the player while the handler is
 * idle, and moves the marker highlight outside missions. After a load, Restore has to follow
 * Begin: it turns the ownership bits of the progress record into owned records and starts the
 * walk-out at the last-used door. Purchases go through Buy, which changes state, progress bit,
 * lock-up and markers together.
 */
#include "missions/main/SafehouseManager.h"

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "missions/main/GarageManager.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"

namespace {

// Positions are fixed-point with 4096 to the unit, so 830 * kUnit is 3399680.
constexpr int32_t kUnit = 4096;
constexpr int32_t kNoLockup = -1;
// The all-owned flag is the last of the progress record's eight trade
// flags (script-section byte 1973); setting it brings its help line.
constexpr uint32_t kAllOwnedFlag = 7;
// One bit per index: 21 safehouses give 0x1fffff. The shift holds only for counts below 32.
constexpr uint32_t kAllOwnedBits = (1u << cSafehouseManager::kCount) - 1;
constexpr uint8_t kNoLastUsed = 0xff;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kOwnedColour = 11;
constexpr int32_t kForSaleColour = 9;
constexpr int32_t kMarkerVariant = 1;

// Headings are whole degrees. The table writes the same direction as -90 in some rows and 270 in
// others, so compare them as angles and not with plain equality.
struct sSafehouseRow {
    sFixedVector door;
    int32_t doorHeading;
    sSafehouseDoorProp prop;
    sFixedVector start;
    int32_t startHeading;
    sFixedVector sign;
    int32_t signHeading;
    int32_t price;
    int32_t style;
    // The table holds only for sale or locked; the manager itself sets kOwned in Buy alone.
    uint32_t state;
    // Index into kLockupPoints, or kNoLockup. It follows the garage order and not the row order:
    // row 1 has 2, which gives the point (3399680, 1054720, 0).
    int32_t lockup;
    uint8_t preferred;
};

constexpr uint32_t kSale = sSafehouse::kForSale;
constexpr uint32_t kLock = sSafehouse::kLocked;

// clang-format off
constexpr std::array<sSafehouseRow, cSafehouseManager::kCount> kRows{{
    {{1546772, 93634, 0}, -90, {{1556029, 93798, 0}, -90}, {1496227, 57262, 0}, 0, {0, 0, 0}, 0, 10, 1, kLock, 0, 1},
    {{3426631, 982958, 0}, 90, {{3414302, 982835, 0}, 90}, {3429785, 1033175, 0}, 90, {3402997, 991559, 31129}, 0, 20000, 9, kLock, 2, 0},
    {{348323, 2300108, 0}, -90, {{368803, 2299904, 4096}, -90}, {353361, 2352660, 0}, -90, {369418, 2318008, 31129}, 180, 15000, 8, kSale, 13, 0},
    {{1548042, -3596902, 0}, -90, {{1577246, -3597189, 12288}, -90}, {1735434, -3649740, 0}, 0, {1575362, -3576545, 40960}, 180, 12000, 8, kSale, 1, 1},
    {{-2715115, 5069086, 0}, 180, {{-2716098, 5093498, 12288}, 180}, {-2705162, 5178613, 0}, 0, {-2695823, 5094236, 32768}, 90, 10, 5, kLock, kNoLockup, 0},
    {{2044805, 6732554, 0}, 90, {{2037555, 6732922, 0}, 90}, {2061271, 6787153, 0}, 90, {2036899, 6750330, 45056}, 0, 12000, 1, kSale, 10, 0},
    {{-4854210, -3809280, 0}, 180, {{-4855357, -3799613, 0}, 180}, {-4847616, -3821281, 0}, 180, {-4780605, -3839508, 32768}, 90, 10, 1, kLock, 5, 0},
    {{-4922613, 2927616, 0}, 270, {{-4905246, 2943672, 0}, 270}, {-4999208, 2980085, 0}, -90, {-4943626, 3112140, 40960}, 270, 10, 3, kLock, 4, 1},
    {{-6537461, 450396, 0}, 90, {{-6566748, 450314, 0}, 90}, {-6549831, 416112, 0}, 90, {-6553681, 453836, 43008}, 0, 10, 11, kLock, kNoLockup, 0},
    {{-6615040, 5818245, 0}, 180, {{-6616064, 5835489, 12288}, 180}, {-6563553, 5832826, 0}, 180, {-6604267, 5832949, 32768}, 90, 10, 6, kLock, 12, 0},
    {{-6714122, -3485818, 0}, 270, {{-6707691, -3486269, 0}, 270}, {-6721495, -3469926, 0}, 180, {-6706544, -3501793, 49152}, 180, 9000, 4, kSale, kNoLockup, 0},
    {{-611082, -574545, 0}, 0, {{-609935, -597032, 12288}, 0}, {-713113, -589946, 0}, 180, {-644259, -608256, 40960}, 180, 10000, 5, kSale, 6, 0},
    {{-8022794, -1745960, 0}, 90, {{-8027627, -1746288, 0}, 90}, {-7988387, -1755340, 0}, 0, {-8039792, -1720647, 26624}, -90, 9000, 10, kSale, 8, 0},
    {{-2951413, -2493562, 0}, 90, {{-2957516, -2493399, 0}, 90}, {-2942279, -2380267, 0}, 90, {-2971893, -2446991, 26624}, 90, 11000, 2, kSale, 9, 1},
    {{-8446279, 5603860, 0}, 270, {{-8437432, 5603164, 0}, 270}, {-8462417, 5571379, 0}, 0, {-8435302, 5635645, 26624}, 180, 9000, 10, kSale, 11, 1},
    {{-8321187, 3609518, 0}, 180, {{-8322211, 3625697, 4096}, 180}, {-8306155, 3624591, 0}, 180, {-8342241, 3623116, 34816}, 90, 8000, 7, kSale, 3, 0},
    {{80977, -4156334, 0}, -90, {{91422, -4156948, 0}, -90}, {82329, -4124876, 0}, -90, {107233, -4167106, 25804}, 90, 8000, 1, kSale, 7, 0},
    {{-575692, -1453137, 0}, -90, {{-563855, -1453260, 0}, -90}, {-581918, -1472634, 0}, 0, {-537763, -1393131, 36864}, -90, 8000, 4, kSale, kNoLockup, 1},
    {{574136, -4917985, 0}, 0, {{578068, -4931584, 4096}, 0}, {606289, -4922695, 0}, 0, {539115, -4936171, 24576}, -90, 8000, 2, kSale, kNoLockup, 0},
    {{-998522, -5253857, 0}, 180, {{-999014, -5243863, 0}, 180}, {-983040, -5254348, 0}, 180, {-996188, -5242265, 36864}, 90, 7000, 1, kSale, kNoLockup, 0},
    {{-7453040, 1863884, 0}, 90, {{-7465779, 1858764, 0}, 90}, {-7455416, 1957396, 0}, 90, {-7455088, 1831198, 24576}, 0, 8000, 4, kSale, kNoLockup, 0},
}};

// The lookup points of the lock-up garages 0 to 13 of the garage manager's
// table (z 0), by which the safehouses switch their lock-ups.
constexpr std::array<sFixedVector, 14> kLockupPoints{{
    {1555210, 131768, 0},
    {1688166, -3593912, 0},
    {830 * kUnit, 1054720, 0},
    {-8366080, 912 * kUnit + kUnit / 2, 0},
    {-1210 * kUnit, 692 * kUnit + kUnit / 2, 0},
    {-4823408, -3787202, 0},
    {-165 * kUnit, -150 * kUnit, 0},
    {47 * kUnit + kUnit / 2, -1015 * kUnit, 0},
    {-1960 * kUnit, -435 * kUnit, 0},
    {-2960834, -2425774, 0},
    {475 * kUnit, 1647 * kUnit + kUnit / 2, 0},
    {-8435875, 5634621, 0},
    {-1612 * kUnit - kUnit / 2, 5928304, 0},
    {135 * kUnit, 562 * kUnit + kUnit / 2, 0},
}};
// clang-format on

int64_t Squared(int64_t value) { return value * value; }

// Works in 64 bits because the squares outgrow 32: the doors of safehouses 0 and 14 lie 9993051
// apart in x, which squares to about 10^14. Callers compare with a squared range and so need no
// root.
int64_t Distance3DSquared(const sFixedVector& a, const sFixedVector& b) {
    return Squared(int64_t{a.x} - b.x) + Squared(int64_t{a.y} - b.y) + Squared(int64_t{a.z} - b.z);
}

// Leaves out height. The doors in the table all have z 0, so a player standing on higher ground
// still counts as near.
int64_t PlanDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    return Squared(int64_t{a.x} - b.x) + Squared(int64_t{a.y} - b.y);
}

}  // namespace

cSafehouseManager::cSafehouseManager() {
    ScriptProbe().OnWorldProcess(*this);
    ScriptProbe().OnWorldProcess(mHandler);
}

cSafehouseManager::~cSafehouseManager() {
    // The handler's scene must not outlive the records it points into.
    mHandler.ClearCallbacks();
}

// Reads the table and not the records, so it answers before Begin as well. An index outside the
// table gets a zero position and heading.
sSafehouseDoorProp cSafehouseManager::DoorProp(int32_t index) {
    if (index < 0 || index >= kCount) return {{0, 0, 0}, 0};
    return kRows[static_cast<size_t>(index)].prop;
}

// Bounded by mCount and not kCount, so while mCount is 0 each index answers null. Callers have to
// check.
const sSafehouse* cSafehouseManager::Safehouse(int32_t index) const {
    if (index < 0 || index >= mCount) return nullptr;
    return &mSafehouses[static_cast<size_t>(index)];
}

sSafehouse* cSafehouseManager::Safehouse(int32_t index) {
    if (index < 0 || index >= mCount) return nullptr;
    return &mSafehouses[static_cast<size_t>(index)];
}

// Reads the saved ownership, which can differ from the record's state: between Begin and Restore
// an owned safehouse has its bit set but is still for sale or locked.
bool cSafehouseManager::IsOwnedBit(int32_t index) const {
    return cProgressRecord::GetSafehouseBit(static_cast<uint32_t>(index));
}

// Rebuilds the records from the table without making any of them owned, even where the progress
// bit is set.
void cSafehouseManager::Begin() {
    mHighlighted = -1;
    GarageManager& garages = GetGarageManager();
    for (int32_t i = 0; i < kCount; ++i) {
        const sSafehouseRow& row = kRows[static_cast<size_t>(i)];
        sSafehouse& record = mSafehouses[static_cast<size_t>(i)];
        record.doorPoint = row.door;
        record.doorHeading = row.doorHeading;
        record.startPoint = row.start;
        record.startHeading = row.startHeading;
        record.signPoint = row.sign;
        record.signHeading = row.signHeading;
        record.price = row.price;
        record.style = row.style;
        record.index = i;
        record.state = sSafehouse::kForSale;
        // The -1 of a row without a lock-up must not reach the array, so such a row gets a zero
        // point instead.
        record.lockupPoint = row.lockup == kNoLockup ? sFixedVector{0, 0, 0}
                                                     : kLockupPoints[static_cast<size_t>(row.lockup)];
        // Ownership is the progress record's until Restore buys the owned
        // ones, so a lock-up stays open across a world start after a load.
        if (record.HasLockup() && !IsOwnedBit(i)) garages.SetLockupDisabled(record.lockupPoint, true);
        if (row.state == sSafehouse::kLocked) {
            record.state = sSafehouse::kLocked;
            if (record.HasLockup()) garages.SetLockupDisabled(record.lockupPoint, true);
        }
        record.preferred = row.preferred;
    }
    // Has to come after the loop and before the redraw: RedrawMarkers and the lookups run up to
    // mCount, so an earlier redraw could miss records.
    mCount = kCount;
    RedrawMarkers();
    mCandidate = 0;
    SetState(MVK_SCRIPT_FN(cSafehouseManager::Update));
}

// Clears the saved bits only. The records keep their state until Begin runs again.
void cSafehouseManager::Reset() {
    for (int32_t i = 0; i < kCount; ++i) cProgressRecord::SetSafehouseBit(static_cast<uint32_t>(i), false);
}

// Needs the records Begin filled. Owned safehouses are bought again as free, so that a load
// neither charges the player nor adds to the spending statistics.
void cSafehouseManager::Restore() {
    for (int32_t i = 0; i < mCount; ++i) {
        if (IsOwnedBit(i)) Buy(i, true);
    }
    // A byte outside -1 to 20 comes from a damaged or foreign save: it
    // counts as none, and none walks the player out of safehouse 0.
    const uint8_t stored = cProgressRecord::GetCurrentSafehouse();
    // A stored 20 is kept, while 21 and 0xff both become -1, which the next step turns into 0 and
    // writes back.
    int32_t lastUsed = stored == kNoLastUsed || stored >= kCount ? -1 : stored;
    if (lastUsed < 0) {
        lastUsed = 0;
        cProgressRecord::SetCurrentSafehouse(0);
    }
    sSafehouse* record = Safehouse(lastUsed);
    if (record == nullptr) return;
    Hand(*record);
    // Must follow Hand, because Take clears this flag. The TryEnter state set next likewise
    // replaces the Watch state that Hand has just set.
    mHandler.SetEnteringAfterLoad(true);
    mHandler.SetState(MVK_SCRIPT_FN(cSafehouseHandler::TryEnter));
}

// Take comes first so that the Watch state finds its record. An owned safehouse also gets its
// lock-up opened here, which brings it back after SetSuspended has disabled the lock-ups.
void cSafehouseManager::Hand(sSafehouse& record) {
    mHandler.Take(record);
    if (record.state == sSafehouse::kOwned && record.HasLockup()) {
        GetGarageManager().SetLockupDisabled(record.lockupPoint, false);
    }
    mHandler.SetState(MVK_SCRIPT_FN(cSafehouseHandler::Watch));
}

// Suspension stops only the hand-over; the highlight and the rescheduling go on.
void cSafehouseManager::Update() {
    if (mSuspended == 0 && !mHandler.IsActive() && mCount > 0) {
        const sFixedVector player = GetScriptPlayer(0).GetPosition();
        // Spreads the search over several passes: each one looks at no more than kTriesPerUpdate
        // records and goes on where the last one stopped.
        for (int32_t tries = 0; tries < kTriesPerUpdate; ++tries) {
            // Steps before it looks, and wraps: with 21 records, 20 is followed by 0. After Begin
            // the first one tried is therefore 1.
            mCandidate = (mCandidate + 1) % mCount;
            sSafehouse& record = mSafehouses[static_cast<size_t>(mCandidate)];
            if (record.state != sSafehouse::kForSale && record.state != sSafehouse::kOwned) continue;
            if (PlanDistanceSquared(record.doorPoint, player) > Squared(kHandRange)) continue;
            Hand(record);
            // The handler holds a single record, so one hand-over ends the pass.
            break;
        }
    }
    // During a mission the highlight is left as HighlightNearestOwned set it. Markers are redrawn
    // only on a change, since a redraw clears and creates them anew.
    if (!IsMissionRunning() && mCount > 0) {
        const int32_t nearest = FindNearestOwned(GetScriptPlayer(0).GetPosition(), false, false);
        if (nearest != mHighlighted) {
            mHighlighted = nearest;
            RedrawMarkers();
        }
    }
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseManager::Update)));
}

// Does not look at the present state, so a locked safehouse becomes owned in the same way as one
// on sale.
void cSafehouseManager::Buy(int32_t index, bool free) {
    sSafehouse* record = Safehouse(index);
    if (record == nullptr) return;
    if (!free) {
        GetScriptPlayer(0).AddMoney(-record->price);
        GameStats().AddSafehouseSpending(static_cast<uint32_t>(record->price));
    }
    if (record->HasLockup()) GetGarageManager().SetLockupDisabled(record->lockupPoint, false);
    record->state = sSafehouse::kOwned;
    // Written before the bits are counted below, so that the last purchase counts itself.
    cProgressRecord::SetSafehouseBit(static_cast<uint32_t>(index), true);
    // The handler serves this very record, so its view is already owned;
    // only its lock-up is opened for the scene.
    if (mHandler.IsActive() && mHandler.Index() == index && record->HasLockup()) {
        GetGarageManager().SetLockupDisabled(record->lockupPoint, false);
    }
    RedrawMarkers();
    // Counts the saved bits and not the record states. During Restore the first call therefore
    // already sees the full set from the save.
    uint32_t bits = 0;
    for (int32_t i = 0; i < kCount; ++i) {
        if (IsOwnedBit(i)) bits |= 1u << i;
    }
    // The flag is set once only, as setting it brings up the help line.
    if (cProgressRecord::GetTradeFlag(kAllOwnedFlag) == 0 && bits == kAllOwnedBits) {
        cProgressRecord::SetTradeFlag(kAllOwnedFlag, 1);
    }
}

// Measures in three dimensions, so the height of the point matters too. The first match in index
// order is bought and ends the search; no match buys nothing.
void cSafehouseManager::BuyAt(const sFixedVector& point, bool free) {
    for (int32_t i = 0; i < mCount; ++i) {
        if (Distance3DSquared(mSafehouses[static_cast<size_t>(i)].doorPoint, point) <= Squared(kBuyAtRange)) {
            Buy(i, free);
            return;
        }
    }
}

// Lifting the suspension only clears the flag. Lock-ups are not reopened here, and the next scene
// starts when Update finds a safehouse in range.
void cSafehouseManager::SetSuspended(bool suspend) {
    mSuspended = suspend ? 1 : 0;
    if (!suspend) return;
    GetGarageManager().DisableLockups();
    mHandler.Leave();
}

void cSafehouseManager::EndScene(bool end) {
    if (mHandler.IsActive() && end) mHandler.Leave();
}

void cSafehouseManager::SetExitHandle(const sCallbackHandle& handle) {
    // With no scene running the handle is dropped and not kept for the next one.
    if (mHandler.IsActive()) mHandler.ExitHandle() = handle;
}

void cSafehouseManager::HighlightNearestOwned(bool on, bool preferred) {
    if (on) {
        const int32_t nearest = FindNearestOwned(GetScriptPlayer(0).GetPosition(), false, preferred);
        if (nearest == mHighlighted && nearest != -1) return;
        mHighlighted = nearest;
    } else {
        // No index equals -1, so the redraw leaves every marker plain. Outside missions the next
        // Update picks a nearest one again.
        mHighlighted = -1;
    }
    RedrawMarkers();
}

// With no records the lookup gives null and the answer is the origin.
sFixedVector cSafehouseManager::GetNearestStartPoint(const sFixedVector& point, bool preferred) const {
    const sSafehouse* record = Safehouse(FindNearestOwned(point, false, preferred));
    return record != nullptr ? record->startPoint : sFixedVector{0, 0, 0};
}

int32_t cSafehouseManager::FindNearestOwned(const sFixedVector& point, bool lockupRequired, bool preferred) const {
    if (mCount == 0) return 0;
    int32_t nearest = 0;
    // Safehouse 0 is the first answer, and a later one has to be strictly nearer to replace it, so
    // equal distances keep the lower index.
    int64_t best = Distance3DSquared(mSafehouses[0].doorPoint, point);
    for (int32_t i = 1; i < mCount; ++i) {
        const sSafehouse& record = mSafehouses[static_cast<size_t>(i)];
        if (record.state != sSafehouse::kOwned) continue;
        if (lockupRequired && !record.HasLockup()) continue;
        if (preferred && record.preferred == 0) continue;
        const int64_t distance = Distance3DSquared(record.doorPoint, point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// Draws a marker afresh, or just removes it. Owned safehouses show during missions too, those on
// sale only between missions, and none during the first mission.
void cSafehouseManager::UpdateMarker(sSafehouse& record, bool show, bool highlighted) {
    const bool missionRunning = IsMissionRunning();
    const bool firstMission = missionRunning && GetCurrentMissionId() == kFirstMission;
    // Comes before the early return, so that a call that shows nothing still takes the old marker
    // away.
    if (record.marker.IsValid()) record.marker.Clear();
    if (!show || !(record.state == sSafehouse::kOwned || !missionRunning) || firstMission) return;
    record.marker = CreateMarkerAtPosition(record.doorPoint, kMarkerKind, highlighted ? 1 : 0);
    if (!record.marker.IsValid()) return;
    const bool owned = record.state == sSafehouse::kOwned;
    ConfigureMarker(record.marker, owned ? kOwnedColour : kForSaleColour, 0, kUnit, kMarkerVariant);
    record.marker.ShowBlipIcon(kBlipIcon);
}

void cSafehouseManager::RedrawMarkers() {
    for (int32_t i = 0; i < mCount; ++i) {
        sSafehouse& record = mSafehouses[static_cast<size_t>(i)];
        // A locked safehouse gets no marker until Buy changes its state and redraws.
        if (record.state == sSafehouse::kLocked) continue;
        UpdateMarker(record, true, i == mHighlighted);
    }
}

namespace {

cSafehouseManager* gSafehouseManager = nullptr;

}  // namespace

// Creates the manager on first use. The new one still needs Begin before it has safehouses to
// offer.
cSafehouseManager& SafehouseManager() {
    if (gSafehouseManager == nullptr) gSafehouseManager = new cSafehouseManager();
    return *gSafehouseManager;
}

bool HasSafehouseManager() { return gSafehouseManager != nullptr; }

// References obtained earlier are dead after this, and the next SafehouseManager call builds a new
// manager.
void ReleaseSafehouseManager() {
    delete gSafehouseManager;
    gSafehouseManager = nullptr;
}

int32_t FindNearestOwnedSafehouse(const sFixedVector& point, bool lockupRequired, bool preferred) {
    // Asks HasSafehouseManager first, so that a mere query does not create the manager.
    return HasSafehouseManager() ? SafehouseManager().FindNearestOwned(point, lockupRequired, preferred) : 0;
}
