/*
 * Streams the yard's goons and parked cars from lists of records, and sends chase crews after a
 * player who leaves by road or by sea. Each manager repeats one cycle: copy the live bodies back
 * into their records, sort by distance to the player, take bodies from the far records and give
 * them to the near ones. A record and its body are tied by a slot index held in the record, so
 * sorting does not break the tie. The two monitors are state machines built on timed and proximity
 * callbacks; a separate timer counts towards the warning and the escape while their states change.
 */
#include "missions/jao/JaoC02Parts.h"

#include <utility>

#include "engine/core/RandomInt.h"
#include "script/library/CoverManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace jaoc02 {

namespace {

constexpr int32_t kTolerance = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kGoBackMarkerKind = 1;
constexpr int32_t kCrewMarkerKind = 4;
constexpr int32_t kCrewMarkerStyle = 6;
constexpr int32_t kCrewMarkerDisplay = 2;
constexpr int32_t kCrewMarkerScale = kFixedOne / 2;
constexpr int32_t kParkedAlarm = 2;
constexpr int32_t kChaseSpeed = 120;
constexpr int32_t kSlowMph = 25;
constexpr int32_t kBoatMph = 60;
constexpr uint32_t kChaseFlags = 16;
constexpr uint32_t kBoatChaseFlags = 0x40000000;
constexpr uint32_t kWanderMode = 0x20006021;
constexpr uint32_t kBoatWanderMode = 33;
constexpr int32_t kDriveSpeed = Fx(40.0);
constexpr int32_t kDriveValue = Fx(1.0);
constexpr int32_t kWanderValue = Fx(1.0);
// The chasing car slows within 15 units, acts within 7.5 and takes up the approach again beyond
// 25. The gap between 7.5 and 25 keeps it from flipping between approach and attack at one
// boundary.
constexpr int32_t kSlowDownRange = Fx(15.0);
constexpr int32_t kNearRange = Fx(7.5);
constexpr int32_t kFarRange = Fx(25.0);
constexpr int32_t kReverseManoeuvre = 8;
constexpr int32_t kReverseValue = 15;
constexpr int32_t kCrewPed = kGangPed;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool InVehicle(const Ped& ped) { return ped.GetVehicle().IsValid(); }

// Does nothing for a ped that could not be made, so callers can pass the result of a creation
// unchecked.
void MarkCrew(Marker& marker, const Ped& ped) {
    if (!ped.IsValid()) return;
    marker = CreateMarkerOnEntity(ped, kCrewMarkerKind, 1);
    ConfigureMarker(marker, kCrewMarkerStyle, kCrewMarkerDisplay, kCrewMarkerScale, 0);
}

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// A crew member the monitor is done with: one the player may see, or a
// body, stays in the world; the rest goes.
void LetGoOrDelete(Entity& entity) {
    if (!entity.IsValid()) return;
    if (!entity.IsAlive() || entity.IsOnScreen()) {
        entity.Reset();
    } else {
        entity.Delete(0);
    }
}

// A quicksort about the middle record; equal distances keep no order.
template <class tRecords>
void SortByDistanceRange(tRecords& records, int32_t first, int32_t last) {
    // An empty or single-record range ends here at once; with no records the callers pass last as
    // -1.
    while (first < last) {
        // The pivot is a copied distance and not a reference, because the swaps below may move the
        // record it came from. For distances 30, 10, 20 the pivot is 10; the first pass gives 10,
        // 30, 20 and the loop then sorts the last two.
        const int32_t pivot = records[static_cast<size_t>(first + (last - first) / 2)].distance;
        int32_t i = first;
        int32_t j = last;
        while (i <= j) {
            while (records[static_cast<size_t>(i)].distance < pivot) ++i;
            while (records[static_cast<size_t>(j)].distance > pivot) --j;
            // Also taken when i equals j: the record is swapped with itself and both indices move
            // on, which is what ends the loop.
            if (i <= j) {
                std::swap(records[static_cast<size_t>(i)], records[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        // The smaller side by recursion, the larger by the loop.
        if (j - first < last - i) {
            SortByDistanceRange(records, first, j);
            first = i;
        } else {
            SortByDistanceRange(records, i, last);
            last = j;
        }
    }
}

}  // namespace

bool AddYardCoverPoints(cCoverManager& cover) {
    bool all = true;
    for (const sYardCoverPoint& point : kYardCoverPoints) {
        // The call stands left of the && so that the remaining points are still added after one
        // has failed; the other way round, the first failure would skip them.
        all = cover.AddCoverPoint(point.position, point.stepOut, point.heading, point.kind, kCoverNear, kCoverFar) && all;
    }
    return all;
}

// --- the goon manager ------------------------------------------------------------------

bool cGoonManager::AddRecord(int32_t kind, bool usesCover, const sFixedVector& position) {
    // A full list refuses the record and changes nothing.
    if (recordCount >= kRecords) return false;
    sGoonRecord& record = records[recordCount++];
    // Resetting the slot gives full health, an unmeasured distance and no goon; a stale index here
    // would tie the record to another record's goon.
    record = sGoonRecord{};
    record.kind = kind;
    record.usesCover = usesCover ? 1 : 0;
    record.position = position;
    return true;
}

void cGoonManager::AddYardGoons() {
    for (const sYardGoon& goon : kYardGoons) AddRecord(goon.kind, goon.usesCover, goon.position);
}

void cGoonManager::SetBlips(bool shown) {
    // Remembered as well as applied, because goons spawned later get their blip from this flag in
    // SpawnNearest.
    blipsShown = shown ? 1 : 0;
    for (cAIGoon& goon : goons) {
        if (goon.IsLive()) goon.SetBlip(shown);
    }
}

void cGoonManager::SortByDistance() { SortByDistanceRange(records, 0, recordCount - 1); }

bool cGoonManager::IsLinked(int32_t goon) const {
    for (int32_t n = 0; n < recordCount; ++n) {
        if (records[static_cast<size_t>(n)].goon == goon) return true;
    }
    return false;
}

int32_t cGoonManager::FindFreeGoon() const {
    // Both tests are needed. A killed goon's ped can be gone while its record still points at the
    // slot until UpdateRecords drops it, and a culled goon has lost its record while its ped may
    // still exist.
    const auto free = [this](int32_t n) { return !goons[static_cast<size_t>(n)].ped.IsValid() && !IsLinked(n); };
    // The hint is just a starting place; one out of range counts as 0. With a hint of 3 the search
    // looks at slots 3 to the end, then at 0 to 2, so a wrong hint costs time but misses no slot.
    const int32_t start = nextFreeGoon >= 0 && nextFreeGoon < kGoons ? nextFreeGoon : 0;
    for (int32_t n = start; n < kGoons; ++n) {
        if (free(n)) return n;
    }
    for (int32_t n = 0; n < start; ++n) {
        if (free(n)) return n;
    }
    return -1;
}

// Relies on the records being sorted nearest first: free slots go to the nearest records without a
// goon, until the slots or the records run out.
void cGoonManager::SpawnNearest() {
    for (int32_t n = 0; n < recordCount && liveGoons < kGoons; ++n) {
        sGoonRecord& record = records[static_cast<size_t>(n)];
        if (record.goon >= 0) continue;
        const int32_t free = FindFreeGoon();
        // Can happen below the limit too, while the peds of culled goons still occupy their slots.
        // The records left over stay unlinked and can be tried again.
        if (free < 0) return;
        nextFreeGoon = free;
        cAIGoon& goon = goons[static_cast<size_t>(free)];
        // A full ped pool (the culled goons leave it only at the frame's
        // end) keeps the record for the next update rather than losing it.
        if (!goon.Create(record, coverManager)) return;
        if (blipsShown != 0) goon.SetBlip(true);
        // The link and the count change together, and after creation has succeeded; liveGoons has
        // to match the number of linked records for the limit and the all-dead test to hold.
        record.goon = free;
        ++liveGoons;
        goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Activated));
    }
}

void cGoonManager::UpdateRecords() {
    const sFixedVector player = Player().GetPosition();
    for (int32_t n = 0; n < recordCount; ++n) {
        sGoonRecord& record = records[static_cast<size_t>(n)];
        if (record.goon < 0) {
            // A record without a body keeps its last position, so its distance still changes as
            // the player moves.
            record.distance = FixedDistance(player, record.position);
            continue;
        }
        const Ped& ped = goons[static_cast<size_t>(record.goon)].ped;
        if (ped.IsValid()) {
            // A goon in the sea is killed before his health is read, so the record already takes
            // the new value. The record itself stays until the handle no longer holds a ped.
            if (ped.GetPosition().z < kSeaLevel) ped.SetHealth(0);
            record.health = ped.GetHealth();
            record.position = ped.GetPosition();
            record.distance = FixedDistance(player, record.position);
            continue;
        }
        // Killed: the record goes for good, the last one takes its place
        // and is looked at in the next update.
        if (record.goon < nextFreeGoon) nextFreeGoon = record.goon;
        // The count drops first so that it indexes the last record. With five records and the
        // second one dead, record 4 is copied into slot 1, slot 4 is cleared and four remain. If
        // the dead record is itself the last, it is copied onto itself and then cleared.
        --recordCount;
        record = records[recordCount];
        records[recordCount] = sGoonRecord{};
        --liveGoons;
    }
}

void cGoonManager::State_Activate() {
    const sFixedVector player = Player().GetPosition();
    for (int32_t n = 0; n < recordCount; ++n) {
        // Distances must be measured before the first sort: a new record holds the negative
        // kUnmeasured, which would sort ahead of any real distance.
        records[static_cast<size_t>(n)].distance = FixedDistance(player, records[static_cast<size_t>(n)].position);
    }
    SortByDistance();
    SpawnNearest();
    SetState(MVK_SCRIPT_FN(cGoonManager::State_Running));
}

void cGoonManager::State_Running() {
    // Waits one interval; Callback_Update enters this state again at its end, and that makes the
    // loop. An update that returns without setting a state stops the streaming.
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cGoonManager::Callback_Update)));
}

void cGoonManager::Callback_Update() {
    UpdateRecords();
    // Records wait without goons only while the pool is full: all are dead
    // when none is left.
    if (liveGoons < 1 && recordCount == 0) {
        // When this returns false the update ends without touching the manager again. The same
        // holds for the culled report below.
        if (!allDeadReport.FireAndCheckHolder()) return;
        SetState(MVK_SCRIPT_FN(cGoonManager::State_DeActivate));
        return;
    }
    // True from kGoons records upwards. With exactly kGoons the loop below finds nothing to cull,
    // but SpawnNearest still gets its turn.
    if (cullEnabled != 0 && recordCount > kGoons - 1) {
        SortByDistance();
        bool reported = false;
        // After the sort the index is the rank by distance, so the records from kGoons on are the
        // ones too far down to keep a goon. Their health and position were saved by UpdateRecords
        // just before.
        for (int32_t n = kGoons; n < recordCount; ++n) {
            sGoonRecord& record = records[static_cast<size_t>(n)];
            if (record.goon < 0) continue;
            if (!reported) {
                // One report covers the whole update, however many goons are culled, and it goes
                // out before the first of them is stopped.
                reported = true;
                if (!culledReport.FireAndCheckHolder()) return;
            }
            cAIGoon& goon = goons[static_cast<size_t>(record.goon)];
            goon.deleteOnStop = 1;
            goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_DeActivated));
            if (record.goon < nextFreeGoon) nextFreeGoon = record.goon;
            // Unlinking keeps the record in the list, so the goon can be made again when the
            // player comes closer; a killed goon's record is removed instead.
            record.goon = -1;
            --liveGoons;
        }
        SpawnNearest();
    }
    SetState(MVK_SCRIPT_FN(cGoonManager::State_Running));
}

void cGoonManager::State_DeActivate() {
    if (liveGoons <= 0) return;
    for (int32_t n = 0; n < recordCount; ++n) {
        const int32_t index = records[static_cast<size_t>(n)].goon;
        if (index < 0) continue;
        cAIGoon& goon = goons[static_cast<size_t>(index)];
        // Goons stopped at the end get 0 here, against the 1 given to culled ones. The flag is set
        // before the state that follows.
        goon.deleteOnStop = 0;
        goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_DeActivated));
    }
}

// --- the parked cars ------------------------------------------------------------------

namespace {

struct sParkedCar {
    sFixedVector position;
    int32_t heading;
    // The cover point that belongs to the car. It is taken out by this position once the car is a
    // wreck.
    sFixedVector cover;
};

constexpr std::array<sParkedCar, 5> kParkedCars{{
    {At(-300.06, -782.02), 250, At(-300.97, -779.3)},
    {At(-320.81, -755.55), 70, At(-322.31, -752.52)},
    {At(-330.58, -746.19), 270, At(-330.56, -743.28)},
    {At(-336.6, -684.3), 110, At(-336.25, -681.07)},
    {At(-303.8, -732.09), 310, At(-302.3, -730.43)},
}};

}  // namespace

void cVehicleManager::AddCars(cCoverManager* cover) {
    // A model held already keeps its one reference.
    modelA.Request(kParkedModelA);
    modelB.Request(kParkedModelB);
    for (const sParkedCar& car : kParkedCars) {
        if (recordCount >= kRecords) break;
        sCarRecord& record = records[recordCount++];
        record = sCarRecord{};
        // Drawn once and kept in the record, so a car that is removed and streamed in again comes
        // back as the same model. Kind 0 uses modelA, any other modelB.
        record.kind = RandomInt(0, 2);
        record.position = car.position;
        record.heading = car.heading;
        record.cover = car.cover;
    }
    nextFreeVehicle = 0;
    // Passing null keeps the cover manager set before.
    if (cover != nullptr) coverManager = cover;
}

void cVehicleManager::SortByDistance() { SortByDistanceRange(records, 0, recordCount - 1); }

bool cVehicleManager::IsLinked(int32_t vehicle) const {
    for (int32_t n = 0; n < recordCount; ++n) {
        if (records[static_cast<size_t>(n)].vehicle == vehicle) return true;
    }
    return false;
}

// The same wrapping search as for the goons: a slot is free when it holds no vehicle and no record
// points at it.
int32_t cVehicleManager::FindFreeVehicle() const {
    const auto free = [this](int32_t n) { return !vehicles[static_cast<size_t>(n)].IsValid() && !IsLinked(n); };
    const int32_t start = nextFreeVehicle >= 0 && nextFreeVehicle < kVehicles ? nextFreeVehicle : 0;
    for (int32_t n = start; n < kVehicles; ++n) {
        if (free(n)) return n;
    }
    for (int32_t n = 0; n < start; ++n) {
        if (free(n)) return n;
    }
    return -1;
}

void cVehicleManager::SpawnNearest() {
    for (int32_t n = 0; n < recordCount && liveVehicles < kVehicles; ++n) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.vehicle >= 0) continue;
        // The records are sorted, so the first one without a car at or beyond the reach ends the
        // search: those after it are at least as far.
        if (record.distance >= kReach) return;
        const int32_t free = FindFreeVehicle();
        if (free < 0) return;
        nextFreeVehicle = free;
        Vehicle& car = vehicles[static_cast<size_t>(free)];
        car.Assign(creation::CreateVehicle(record.kind == 0 ? modelA : modelB, 0, 1, 0));
        // A full vehicle pool keeps the record for the next update.
        if (!car.IsValid()) return;
        // A new car takes its place, heading and health from the record, so damage done before it
        // was streamed out is still there.
        car.SetPosition(record.position, 0, 0);
        car.SetHeading(record.heading);
        car.SetHealth(record.health);
        car.SetAlarm(kParkedAlarm);
        car.SetNoDamageEvent(true);
        car.SetTargetable(false);
        // kOwnColour leaves the colour the car was created with.
        if (record.colour != kOwnColour) car.SetColour(record.colour);
        car.SetDamagedBy(1);
        record.vehicle = free;
        ++liveVehicles;
    }
}

void cVehicleManager::UpdateRecords() {
    const sFixedVector player = Player().GetPosition();
    for (int32_t n = 0; n < recordCount; ++n) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.vehicle < 0) {
            record.distance = FixedDistance(player, record.position);
            continue;
        }
        const Vehicle& car = vehicles[static_cast<size_t>(record.vehicle)];
        if (car.IsValid()) {
            record.health = car.GetHealth();
            record.position = car.GetPosition();
            record.heading = car.GetHeading();
            record.distance = FixedDistance(player, record.position);
            // Clearing the record's cover afterwards makes HasCover false, so the point is removed
            // once and not again at each update of the same wreck.
            if (coverManager != nullptr && record.health <= kWreckedHealth && record.HasCover()) {
                // A ped hiding behind the wreck loses it too.
                coverManager->RemoveCoverPoint(record.cover, true);
                record.cover = {kNone, kNone, kNone};
            }
            continue;
        }
        // The vehicle is gone from the world without LoseVehicle having unlinked it, so its record
        // is dropped for good and the last one moves into its place.
        if (record.vehicle < nextFreeVehicle) nextFreeVehicle = record.vehicle;
        --recordCount;
        record = records[recordCount];
        records[recordCount] = sCarRecord{};
        --liveVehicles;
    }
}

// Needs a linked record. The car is deleted but the record stays, with the place and health that
// UpdateRecords saved, ready for SpawnNearest.
void cVehicleManager::LoseVehicle(sCarRecord& record) {
    Vehicle& car = vehicles[static_cast<size_t>(record.vehicle)];
    if (car.IsValid()) car.Delete(0);
    if (record.vehicle < nextFreeVehicle) nextFreeVehicle = record.vehicle;
    record.vehicle = -1;
    --liveVehicles;
}

void cVehicleManager::RemoveFar() {
    for (int32_t n = 0; n < recordCount; ++n) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.vehicle < 0) continue;
        // Removal needs a distance above the reach and spawning one below it, so a car exactly at
        // the reach is neither made nor removed for its distance. The index test works as a rank
        // and needs the list sorted.
        if (n >= kVehicles || record.distance > kReach) LoseVehicle(record);
    }
}

void cVehicleManager::State_Activated() {
    const sFixedVector player = Player().GetPosition();
    for (int32_t n = 0; n < recordCount; ++n) {
        records[static_cast<size_t>(n)].distance = FixedDistance(player, records[static_cast<size_t>(n)].position);
    }
    SortByDistance();
    SpawnNearest();
    SetState(MVK_SCRIPT_FN(cVehicleManager::State_Running));
}

void cVehicleManager::State_Running() {
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cVehicleManager::Callback_Update)));
}

void cVehicleManager::Callback_Update() {
    // The order matters: the records are refreshed before the sort, the sort gives RemoveFar its
    // ranks and SpawnNearest its order, and the removals make room for the spawns.
    UpdateRecords();
    if (recordCount == 0) {
        SetState(MVK_SCRIPT_FN(cVehicleManager::State_DeActivated));
        return;
    }
    SortByDistance();
    RemoveFar();
    SpawnNearest();
    SetState(MVK_SCRIPT_FN(cVehicleManager::State_Running));
}

void cVehicleManager::State_DeActivated() {
    if (liveVehicles >= 1) {
        for (int32_t n = 0; n < recordCount; ++n) {
            const int32_t index = records[static_cast<size_t>(n)].vehicle;
            // Reset lets the cars go and leaves them standing in the world, where LoseVehicle
            // would delete them.
            if (index >= 0 && vehicles[static_cast<size_t>(index)].IsValid()) vehicles[static_cast<size_t>(index)].Reset();
        }
    }
    nextFreeVehicle = 0;
}

// --- the escape timer -------------------------------------------------------------------

void cScriptTimer::Start(int32_t warningFrames, int32_t escapedFrames) {
    // Dropping the old waits makes a second start count from zero. Both waits begin here, so
    // escapedFrames is measured from the start and not from the warning.
    ClearCallbacks();
    WaitFrames(warningFrames, MakeCallback(MVK_SCRIPT_FN(cScriptTimer::Warning)));
    WaitFrames(escapedFrames, MakeCallback(MVK_SCRIPT_FN(cScriptTimer::Escaped)));
}

void cScriptTimer::Warning() { mWarning.Fire(); }

void cScriptTimer::Escaped() { mEscaped.Fire(); }

// --- the chase crews ---------------------------------------------------------------------

void EquipChaseCrew(const Ped& ped, bool inCar) {
    if (!ped.IsValid()) return;
    ped.SetCollisionMode(0);
    ped.SetSpriteSet(27, 27);
    ped.SetAltAnimations(true);
    ped.SetPropEffect(false, 11);
    ped.SetCashDrop(0);
    if (inCar) {
        ped.SetHealth(255);
        ped.SetDamageMultiplier(50);
    }
    ped.GiveWeapon(8, -1, false);
    ped.SetWeaponSkill(inCar ? 910 : 2730);
    ped.SetBurstLength(40);
    ped.SetAccuracy(80);
    ped.SetDriveBy(true, false);
    ped.SetDropsWeapon(false);
    ped.SetAIFlag(13);
    ped.SetAIFlag(15);
}

// --- the car monitor ---------------------------------------------------------------------

void cCarMonitor::Setup(const ModelRequest& model) {
    // Kept as a pointer, so the model request must outlive the monitor's use of it.
    carModel = &model;
    exitArea1.SetCentreSize(kExit1Centre, kExit1Half);
    exitArea2.SetCentreSize(kExit2Centre, kExit2Half);
    noSpawnArea.SetCentreSize(kNoSpawnCentre, kNoSpawnHalf);
    away = 0;
    SetState(MVK_SCRIPT_FN(cCarMonitor::State_Monitor));
}

bool cCarMonitor::CheckPlayerLeaving() {
    cEntity* player = Player().GetEntity();
    sFixedVector point{};
    if (exitArea1.ContainsEntity(player, kTolerance)) {
        point = kGoBack1;
    } else if (exitArea2.ContainsEntity(player, kTolerance)) {
        point = kGoBack2;
    } else {
        return false;
    }
    // Already away: the objective, marker and blip report are not repeated. State_BackAtPier
    // clears the flag, and the next departure announces itself again.
    if (away != 0) return true;
    PrintObjective(kLeavingText, kObjectiveFrames, true, true);
    goBackPoint = point;
    ClearMarker(goBackMarker);
    goBackMarker = CreateMarkerAtPosition(point, kGoBackMarkerKind, 1);
    // The marker has the same radius as the go-back test in ArmGoBack, so what the player sees is
    // what counts.
    goBackMarker.SetRadius(kBackWithin);
    away = 1;
    clearBlipsReport.Fire();
    return true;
}

// ClearCallbacks drops this watch along with the others, so each state that clears them while the
// player is away has to arm it again, or his return would go unnoticed.
void cCarMonitor::ArmGoBack() {
    Player().OnNearPoint(goBackPoint, kBackWithin, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_BackAtPier)));
}

void cCarMonitor::ArmCarEvents() {
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Respot)));
    // A car that is wrecked, gone or was never made ends this crew.
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Dead)));
}

void cCarMonitor::State_Monitor() {
    if (!CheckPlayerLeaving()) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Monitor)));
        return;
    }
    ArmGoBack();
    // The timer holds its own callbacks, so the escape count runs on through this monitor's
    // ClearCallbacks and through one crew after another.
    timer.Start(kWarningFrames, kEscapedFrames);
    WaitFrames(kSpawnDelay, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Spawn)));
}

void cCarMonitor::State_Spawn() {
    ClearCallbacks();
    ArmGoBack();
    sFixedVector at{};
    int32_t heading = 0;
    const bool found = FindVehicleSpawnPoint(Player().GetPosition(), Player().GetHeading(), at, heading, 0, 0);
    // With no spawn point, no model, a point in the no-spawn area or no vehicle made, the state
    // falls through to the wait at its end and tries again.
    if (found && carModel != nullptr && !noSpawnArea.IsPointInside(at, kTolerance)) {
        car.Assign(creation::CreateVehicle(*carModel, 0, 1, 0));
        if (car.IsValid()) {
            car.SetPosition(at, 0, 0);
            car.SetHeading(heading);
            car.SetDriveSpeed(kChaseSpeed);
            driver.Assign(creation::CreatePedInVehicle(kCrewPed, car, 0, 0, 0));
            passenger.Assign(creation::CreatePedInVehicle(kCrewPed, car, 1, 0, 0));
            EquipChaseCrew(driver, true);
            EquipChaseCrew(passenger, true);
            MarkCrew(crewMarker, passenger);
            car.SetDoorsLocked(true);
            SetState(MVK_SCRIPT_FN(cCarMonitor::State_GoToPlayer));
            return;
        }
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Spawn)));
}

void cCarMonitor::State_GoToPlayer() {
    ClearCallbacks();
    ArmGoBack();
    if (car.IsValid() && car.IsAlive()) {
        car.DriveToEntity(Player(), true, true, kChaseFlags, kDriveSpeed, kDriveValue);
        car.OnNearEntity(Player(), kSlowDownRange, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_SlowDown)));
    }
    // Armed even when the car is gone, because the death event is then the way on to State_Dead
    // and the next crew.
    ArmCarEvents();
}

void cCarMonitor::State_SlowDown() {
    ClearCallbacks();
    ArmGoBack();
    if (car.IsValid() && car.IsAlive()) {
        // The car slows just for a player on foot; against one in a vehicle it keeps its chase
        // speed.
        if (!InVehicle(Player())) car.SetDriveSpeed(MphToSpeed(kSlowMph));
        car.OnNearEntity(Player(), kNearRange, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_NearPlayer)));
    }
    ArmCarEvents();
}

void cCarMonitor::State_NearPlayer() {
    ClearCallbacks();
    ArmGoBack();
    if (!car.IsValid() || !car.IsAlive()) {
        ArmCarEvents();
        return;
    }
    if (InVehicle(Player())) {
        // Against a driving player the car keeps up the pursuit: it returns to the approach once
        // he is beyond kFarRange, and HandleMovement checks meanwhile whether he has got behind
        // it.
        car.OnFarFromEntity(Player(), kFarRange, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_GoToPlayer)));
        ArmCarEvents();
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::HandleMovement)));
        return;
    }
    car.SetDriveSpeed(kChaseSpeed);
    // Against a player on foot the car is sent wandering while the passenger attacks him, and the
    // crew's end now hangs on the passenger instead of the car.
    car.DriveWander(true, kWanderMode, kWanderValue);
    if (passenger.IsValid() && passenger.IsAlive()) passenger.KillTarget(Player(), 0);
    // A passenger killed or gone ends this crew: the next one comes.
    OnDeathOrDone(passenger, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Dead)));
}

void cCarMonitor::HandleMovement() {
    if (!car.IsValid()) return;
    const sShortVector forward = car.GetForwardVector();
    const sFixedVector from = car.GetPosition();
    const sFixedVector to = Player().GetPosition();
    // The sign tells whether the player is ahead or behind: facing along +x at x 10 with the
    // player at x 4, the product is negative and the car backs up. The sum is 64-bit because 4096
    // times a difference of 200 units, 819200 in 4.12, is already 3355443200.
    const int64_t dot = int64_t{forward.x} * (to.x - from.x) + int64_t{forward.y} * (to.y - from.y) +
                        int64_t{forward.z} * (to.z - from.z);
    if (dot < 0) {
        car.BringToStop(false);
        car.Reverse(kReverseManoeuvre, kReverseValue);
    }
    // Repeats itself without a state change, until a state clears the callbacks or the car is
    // gone.
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCarMonitor::HandleMovement)));
}

void cCarMonitor::Respot() {
    // A stuck car the player can see is left where it is, so it does not vanish before his eyes.
    if (!car.IsValid() || car.IsOnScreen()) return;
    sFixedVector at{};
    int32_t heading = 0;
    if (!FindVehicleSpawnPoint(Player().GetPosition(), Player().GetHeading(), at, heading, 0, 0)) return;
    car.SetPosition(at, 0, 0);
    car.SetHeading(heading);
    SetState(MVK_SCRIPT_FN(cCarMonitor::State_GoToPlayer));
}

void cCarMonitor::State_BackAtPier() {
    ClearCallbacks();
    timer.ClearCallbacks();
    ClearMarker(goBackMarker);
    // Cleared before State_Dead can run, since that state reads it to choose between another crew
    // and plain watching.
    away = 0;
    if (!showBlipsReport.FireAndCheckHolder()) return;
    ClearMarker(crewMarker);
    if (!car.IsValid() || !car.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cCarMonitor::State_Dead));
        return;
    }
    // A car in view is not removed at once: the crew breaks off, and the clean-up waits until the
    // car is off screen.
    driver.SetIdle(0, false);
    passenger.FleeFrom(Player(), 0);
    car.DriveWander(true, kWanderMode, kWanderValue);
    car.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cCarMonitor::Event_Dead)));
}

void cCarMonitor::State_Dead() {
    Cleanup();
    // A crew lost while the player is still away is replaced through State_Spawn at once;
    // kSpawnDelay applies to the first crew of a departure.
    if (away != 0) {
        SetState(MVK_SCRIPT_FN(cCarMonitor::State_Spawn));
    } else {
        SetState(MVK_SCRIPT_FN(cCarMonitor::State_Monitor));
    }
}

void cCarMonitor::Cleanup() {
    ClearCallbacks();
    ClearMarker(crewMarker);
    LetGoOrDelete(driver);
    LetGoOrDelete(passenger);
    LetGoOrDelete(car);
}

// These handlers do nothing but turn a callback into a change of state.
void cCarMonitor::Event_Monitor() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_Monitor)); }
void cCarMonitor::Event_Spawn() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_Spawn)); }
void cCarMonitor::Event_GoToPlayer() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_GoToPlayer)); }
void cCarMonitor::Event_SlowDown() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_SlowDown)); }
void cCarMonitor::Event_NearPlayer() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_NearPlayer)); }
void cCarMonitor::Event_BackAtPier() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_BackAtPier)); }
void cCarMonitor::Event_Dead() { SetState(MVK_SCRIPT_FN(cCarMonitor::State_Dead)); }

// --- the sea monitor ---------------------------------------------------------------------

void cSeaMonitor::Setup(const ModelRequest& model) {
    boatModel = &model;
    away = 0;
    SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Monitor));
}

void cSeaMonitor::ArmGoBack() {
    Player().OnNearPoint(kGoBackPoint, kBackWithin, MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_OutOfWater)));
}

void cSeaMonitor::State_Monitor() {
    ClearCallbacks();
    // Floating at the sea point he is back, not leaving again.
    const sFixedVector player = Player().GetPosition();
    // A player at z -6.5 is not in the sea and is checked again later; one at -8 and farther than
    // kBackWithin from the go-back point counts as leaving.
    if (player.z >= kSeaLevel || FixedDistance(player, kGoBackPoint) <= kBackWithin) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_Monitor)));
        return;
    }
    // State_Dead comes back through here between crews. With away still set, the objective and the
    // timer are not started again, but the next boat waits for kSpawnDelay anew.
    if (away == 0) {
        PrintObjective(kLeavingText, kObjectiveFrames, true, true);
        timer.Start(kWarningFrames, kEscapedFrames);
        ClearMarker(goBackMarker);
        goBackMarker = CreateMarkerAtPosition(kGoBackPoint, kGoBackMarkerKind, 1);
        goBackMarker.SetRadius(kMarkerRadius);
        away = 1;
        // The callbacks below are armed after the report, so a false result leaves none behind.
        if (!clearBlipsReport.FireAndCheckHolder()) return;
    }
    WaitFrames(kSpawnDelay, MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_Spawn)));
    ArmGoBack();
}

void cSeaMonitor::State_Spawn() {
    ArmGoBack();
    sFixedVector at{};
    int32_t heading = 0;
    const bool found = FindBoatSpawnPoint(Player().GetPosition(), Player().GetHeading(), at, heading, 0, 0);
    if (found && boatModel != nullptr) {
        boat.Assign(creation::CreateVehicle(*boatModel, 0, 1, 0));
        if (boat.IsValid()) {
            boat.SetPosition(at, 0, 0);
            boat.SetDriveSpeed(MphToSpeed(kBoatMph));
            // The boat is turned towards the player; the heading found with the spawn point is not
            // used.
            boat.TurnToFaceEntity(Player());
            driver.Assign(creation::CreatePedInVehicle(kCrewPed, boat, 0, 0, 0));
            EquipChaseCrew(driver, false);
            MarkCrew(crewMarker, driver);
            boat.SetDoorsLocked(true);
            SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Attack));
            return;
        }
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_Spawn)));
}

// The watch is on the driver and not on the boat, as he is the one who fights on after the player
// has left the water.
void cSeaMonitor::State_Attack() {
    if (boat.IsValid() && boat.IsAlive()) {
        boat.DriveToEntity(Player(), true, false, kBoatChaseFlags, kDriveSpeed, kDriveValue);
    }
    // A driver killed, or never seated, ends this crew.
    OnDeathOrDone(driver, MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_Dead)));
    ArmGoBack();
}

void cSeaMonitor::State_OutOfWater() {
    ClearCallbacks();
    ClearMarker(goBackMarker);
    away = 0;
    timer.ClearCallbacks();
    if (!showBlipsReport.FireAndCheckHolder()) return;
    if (driver.IsValid() && driver.IsAlive()) {
        // Letting go of the boat here means that Cleanup later finds none to send off. The driver
        // keeps his marker while he hunts the player ashore, and his death leads to the clean-up.
        boat.Reset();
        driver.KillTarget(Player(), 0);
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSeaMonitor::Event_Dead)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Dead));
}

void cSeaMonitor::State_Dead() {
    Cleanup();
    SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Monitor));
}

void cSeaMonitor::Cleanup() {
    ClearCallbacks();
    ClearMarker(crewMarker);
    // Nobody is deleted here: a boat with a driver is sent wandering and a living driver outside a
    // vehicle flees. The orders must come before the resets, which give up the handles.
    if (boat.IsValid() && boat.IsAlive() && boat.GetDriver(false).IsValid()) {
        boat.DriveWander(true, kBoatWanderMode, kWanderValue);
    }
    boat.Reset();
    if (driver.IsValid() && driver.IsAlive() && !InVehicle(driver)) driver.FleeFrom(Player(), 0);
    driver.Reset();
}

void cSeaMonitor::Event_Monitor() { SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Monitor)); }
void cSeaMonitor::Event_Spawn() { SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Spawn)); }
void cSeaMonitor::Event_OutOfWater() { SetState(MVK_SCRIPT_FN(cSeaMonitor::State_OutOfWater)); }
void cSeaMonitor::Event_Dead() { SetState(MVK_SCRIPT_FN(cSeaMonitor::State_Dead)); }

}  // namespace jaoc02
