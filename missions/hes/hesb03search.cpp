/*
 * Watches the car on a one-frame timer and, once it has stood still long enough, judges the place
 * and either tells the caller or shows the player a hint. Begin must run first: it fills the areas
 * from the two tables below and takes the car and the callback. After the opening text
 * Update_SearchForArea reschedules itself until a good spot or the car's death leads to Cleanup.
 * Evaluate runs its tests in a fixed order, and the first one that matches gives the result.
 */
#include "missions/hes/hesb03search.h"

#include "engine/peds/AINodes.h"
#include "engine/peds/RoadQuery.h"
#include "missions/hes/hesb03team.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint16_t kSearchText = 1335;
constexpr uint16_t kGoodText = 1345;
constexpr uint16_t kForbiddenText = 1346;
constexpr uint16_t kBlockedText = 1347;
constexpr uint16_t kPeopleText = 1348;
constexpr uint16_t kOpenText = 1349;
constexpr int32_t kSearchFrames = 360;
constexpr int32_t kGoodFrames = 210;
constexpr int32_t kHintFrames = 60;
constexpr int32_t kNearRange = 15 * kFixedOne;
constexpr int32_t kWideRange = 35 * kFixedOne;
constexpr int32_t kWayRange = 102400;  // 25 units
constexpr int32_t kBehindRadius = 5120;  // 1.25 units
// Given in the car's own frame, so the tested point turns with the car.
constexpr sFixedVector kBehindOffset = At(0.00, -6.00, 0.00);

struct sBox {
    sFixedVector centre;
    sFixedVector half;
};

// Zone 5 repeats zone 4.
constexpr std::array<sBox, cSecretAreaChecker::kZoneCount> kForbiddenZones{{
    {At(-1211.17, 346.23, 0.00), At(66.09, 28.94, 0.00)},
    {At(-1192.50, 1062.40, 0.00), At(33.94, 65.93, 0.00)},
    {At(-969.84, -820.97, 0.00), At(52.72, 41.79, 0.00)},
    {At(-1884.79, 918.48, 0.00), At(35.23, 45.70, 0.00)},
    {At(-1884.79, 918.48, 0.00), At(35.23, 45.70, 0.00)},
}};

// In each row a is the lower corner on x and y. Keep it so: HideoutBox takes b - a, and a swapped
// pair would give negative half sizes.
struct sCorners {
    sFixedVector a;
    sFixedVector b;
};

constexpr std::array<sCorners, cSecretAreaChecker::kHideoutCount> kHideouts{{
    {At(-1706.71, 219.18, 0.00), At(-1635.74, 229.80, 0.00)},
    {At(-1745.96, -7.34, 0.00), At(-1659.71, 83.74, 0.00)},
    {At(-1485.41, -170.81, 0.00), At(-1452.59, -131.46, 0.00)},
    {At(-1464.80, -481.10, 0.00), At(-1420.74, -408.34, 0.00)},
    {At(-1741.36, 1233.40, 0.00), At(-1691.42, 1268.35, 0.00)},
    {At(-1767.43, 1335.27, 0.00), At(-1702.50, 1380.95, 0.00)},
    {At(-1220.68, 437.00, 0.00), At(-1176.76, 483.97, 0.00)},
    {At(-1321.89, 813.59, 0.00), At(-1297.60, 842.32, 0.00)},
    {At(-1760.77, 1144.98, 0.00), At(-1704.26, 1176.43, 0.00)},
    {At(-1624.64, 1044.24, 0.00), At(-1580.78, 1075.97, 0.00)},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Tests the player's entity, not the car. A spot that is disabled or has no valid area is passed
// over.
template <size_t N>
bool IsPlayerInside(const std::array<cSecretAreaChecker::sSpot, N>& spots) {
    const cEntity* player = Player().GetEntity();
    for (const cSecretAreaChecker::sSpot& spot : spots) {
        if (spot.disabled == 0 && spot.area.IsValid() && spot.area.ContainsEntity(player, kFixedOne)) return true;
    }
    return false;
}

// A found way point counts when it lies nearer than 25 units and is not
// the car's own position (a search that found nothing answers that).
bool IsWayNear(const sFixedVector& from, const sFixedVector& found) {
    if (found.x == from.x && found.y == from.y && found.z == from.z) return false;
    return Length(Sub(found, from)) < kWayRange;
}

// The nearest point of the footpaths: the ped network's links. (The
// shared nav search looks at the roads, which would leave the road rule
// below with nothing to find.)
bool FindFootpathPointNear(const sFixedVector& point, sFixedVector& out) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, point, link, nullptr, nullptr, query, false)) {
        // Handing back the query point itself is the sign IsWayNear reads as nothing found, so
        // both searches in Evaluate can share that test.
        out = point;
        return false;
    }
    out = link.point;
    return true;
}

void Show(uint16_t text, int32_t frames) {
    ClearAllObjectives();
    ClearObjective();
    PrintObjective(text, frames, true, true);
}

// The box of a hideout given by two corners: centre A + (B - A) / 2 and
// half sizes (B - A) / 2, each halving rounding toward zero.
void HideoutBox(const sFixedVector& a, const sFixedVector& b, sFixedVector& centre, sFixedVector& half) {
    // The box starts exactly at a, and an odd difference costs one raw unit at the far end: a.x =
    // 10 and b.x = 17 give half 3 and centre 13, so it ends at 16.
    half = {(b.x - a.x) / 2, (b.y - a.y) / 2, (b.z - a.z) / 2};
    centre = {a.x + half.x, a.y + half.y, a.z + half.z};
}

}  // namespace

void cSecretAreaChecker::Begin(const Vehicle& vehicle, const sCallbackHandle& found) {
    ClearCallbacks();
    car.Assign(vehicle);
    foundSlot = found;
    stillFrames = 0;
    for (size_t i = 0; i < forbiddenZones.size(); ++i) {
        forbiddenZones[i].area.SetCentreSize(kForbiddenZones[i].centre, kForbiddenZones[i].half);
        // Spots start out disabled, so IsPlayerInside ignores them until they are filled here.
        forbiddenZones[i].disabled = 0;
    }
    for (size_t i = 0; i < hideouts.size(); ++i) {
        sFixedVector centre{};
        sFixedVector half{};
        HideoutBox(kHideouts[i].a, kHideouts[i].b, centre, half);
        hideouts[i].area.SetCentreSize(centre, half);
        hideouts[i].disabled = 0;
        // Cleanup turns spawning on again, so a search has to end through it.
        hideouts[i].area.SetSpawningOff(true);
    }
    SetState(MVK_SCRIPT_FN(cSecretAreaChecker::State_Start));
}

void cSecretAreaChecker::OnEnterState() {
    if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSecretAreaChecker::Cleanup)));
}

void cSecretAreaChecker::State_Start() {
    Show(kSearchText, kSearchFrames);
    // The text is asked for 360 frames and the first check comes after 240, so judging can begin
    // while it is still up.
    WaitFrames(kFirstSearchDelay, MakeCallback(MVK_SCRIPT_FN(cSecretAreaChecker::Event_SearchForArea)));
}

void cSecretAreaChecker::Event_SearchForArea() { SetState(MVK_SCRIPT_FN(cSecretAreaChecker::State_SearchForArea)); }

// Entered once; the later passes come from the timer and do not go through SetState again.
void cSecretAreaChecker::State_SearchForArea() { Update_SearchForArea(); }

void cSecretAreaChecker::Update_SearchForArea() {
    // Time spent in a garage, a respray or with input locked must not count as standing still, so
    // both counters start over while the polling goes on.
    if (IsGarageControllingPlayer() || IsResprayRunning() || IsPlayerInputLocked(GetPlayer(kFirstPlayer))) {
        reminderFrames = 0;
        stillFrames = 0;
        ClearAllObjectives();
        ClearObjective();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSecretAreaChecker::Update_SearchForArea)));
        return;
    }
    if (++reminderFrames >= kReminderFrames) {
        reminderFrames = 0;
        Show(kSearchText, kSearchFrames);
    }
    // A car that is gone resets the count as well, so it never adds up to an evaluation.
    if (car.IsValid() && car.GetSpeed() <= kStillSpeed) {
        ++stillFrames;
    } else {
        stillFrames = 0;
    }
    // Reached on the 15th still frame in a row. The count then restarts, so a car left standing on
    // a bad spot is judged again every 15 frames and its 60-frame hint is renewed before it runs
    // out.
    if (stillFrames >= kStillFrames) {
        const int32_t code = Evaluate();
        reminderFrames = 0;
        stillFrames = 0;
        switch (code) {
            case kSpotGood:
                Show(kGoodText, kGoodFrames);
                // Fired while the car is still held, since Cleanup lets it go. Returning without a
                // new WaitFrames is what ends the polling.
                foundSlot.Fire();
                Cleanup();
                return;
            case kSpotPedNear:
            case kSpotCopNear:
                Show(kPeopleText, kHintFrames);
                break;
            case kSpotPeopleAbout:
            case kSpotRoadNear:
                Show(kOpenText, kHintFrames);
                break;
            case kSpotBlocked:
                Show(kBlockedText, kHintFrames);
                break;
            case kSpotForbidden:
                PrintObjective(kForbiddenText, kHintFrames, true, true);
                break;
            // kSpotOutOfCar lands here: no hint is shown and the search goes on.
            default:
                break;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSecretAreaChecker::Update_SearchForArea)));
}

// Looks for room in a small sphere six units behind the car. Vehicles and peds do not block it;
// geometry, props and dummies do.
int32_t cSecretAreaChecker::SpaceBehindCar() const {
    Area behind;
    behind.SetCentreRadius3D(car.GetOffsetPosition(kBehindOffset), kBehindRadius);
    const bool blocked =
        behind.IsOccupied({.geometry = true, .vehicles = false, .peds = false, .props = true, .dummies = true});
    return blocked ? kSpotBlocked : kSpotGood;
}

int32_t cSecretAreaChecker::Evaluate() {
    if (!car.IsValid()) return kSpotOutOfCar;
    // Recorded before any test, so it is up to date for rejected spots too.
    carPosition = car.GetPosition();
    // Inside a hideout the surroundings do not matter.
    if (IsPlayerInside(hideouts)) return SpaceBehindCar();
    if (IsPlayerInside(forbiddenZones)) return kSpotForbidden;
    Area around;
    around.SetCentreRadius(carPosition, kNearRange);
    // The near circle goes before the wide one so the closer finding wins: a ped 10 units away
    // gives kSpotPedNear, one 20 units away passes here and gives kSpotPeopleAbout below.
    if (search::FindCopInLocation(around, false, false, true, true).IsValid()) return kSpotCopNear;
    if (search::FindPedInLocation(around, false, false, true, false).IsValid()) return kSpotPedNear;
    around.SetCentreRadius(carPosition, kWideRange);
    if (search::FindPedInLocation(around, false, false, true, false).IsValid()) return kSpotPeopleAbout;
    sFixedVector way{};
    if (FindFootpathPointNear(carPosition, way) && IsWayNear(carPosition, way)) return kSpotPeopleAbout;
    int32_t wayHeading = 0;
    if (FindRoadPositionNear(carPosition, car.GetHeading(), way, wayHeading, 0, kFirstPlayer,
                             sRoadQuery::kAnyHeight) &&
        IsWayNear(carPosition, way)) {
        return kSpotRoadNear;
    }
    // Outside the hideouts a quiet spot counts only with the player in this very car.
    if (Player().GetVehicle().Equals(car)) return SpaceBehindCar();
    return kSpotOutOfCar;
}

void cSecretAreaChecker::Cleanup() {
    ClearCallbacks();
    if (car.IsValid()) car.Reset();
    for (sSpot& hideout : hideouts) {
        if (hideout.area.IsValid()) hideout.area.SetSpawningOff(false);
    }
}

}  // namespace hesb03
