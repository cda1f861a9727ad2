/*
 * Runs the ambulance job as a chain of states: find the nearest hospital, get the player into its
 * area, place patients and crash scenes, start the meter from the summed distances, then score
 * saves and deaths until the level is settled. Patients and the meter report back through
 * callbacks, which either set up the remaining patients again or go on to CheckProgress. Level and
 * rate live in the progress record, while the counts of the current level live in the process. The
 * flags ending, betweenLevels and cleanedUp decide which events may still end the job and keep its
 * clean-up to a single run.
 */
#include "missions/odd_jobs/ParamedicJob.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

namespace paramedic {

namespace {

// Turns world units into raw fixed-point at compile time, cutting off any fraction finer than one
// raw step. Values that must match a raw number exactly are therefore written raw in the tables.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * kFixedOne); }

}  // namespace

// Drop-off point, entrance with the door's heading, inside point; the
// entrances of hospitals 1 and 3 and the inside of 3 are exact raw values.
const std::array<sHospital, kHospitalCount> kHospitals{{
    {{U(-1181.25), U(-365), 0}, {U(-1182.75), U(-360), 0}, 180, {U(-1182.75), U(-355), 0}},
    {{U(-1827.5), U(1125), 0}, {-7530823, 4643758, 0}, 135, {U(-1842.5), U(1136.25), 0}},
    {{U(-60), U(1845), 0}, {U(-47.5), U(1845), U(2)}, 0, {U(-30), U(1845), U(5)}},
    {{U(258.75), U(-288.25), 0}, {1136640, -1201971, 11059}, -90, {1167360, -1201971, 11059}},
}};

// Each hospital's 22 patient points in index order, with their headings.
const std::array<std::array<sSpawnPoint, kSpawnPoints>, kHospitalCount> kSpawnPointTable{{
    {{
        {{U(-1300), U(-640), 0}, 0},     {{U(-1060), U(-355), 0}, 180}, {{U(-1050), U(-480), 0}, 0},
        {{U(-1510), U(-410), 0}, 0},     {{U(-1125), U(-30), 0}, 270},  {{U(-1807.5), U(-520), 0}, 270},
        {{U(-1880), U(-590), 0}, 270},   {{U(-1760), U(-280), 0}, 270}, {{U(-2050), U(-305), 0}, 90},
        {{U(-1715), U(130), 0}, 0},      {{U(-1110), U(-730), 0}, 270}, {{U(-1020), U(-590), 0}, 180},
        {{U(-2073.75), U(-730), 0}, 90}, {{U(-1870), U(-650), 0}, 0},   {{U(-1690), U(-240), 0}, 0},
        {{U(-2040), U(-400), 0}, 0},     {{U(-2110), U(-110), 0}, 90},  {{U(-2010), U(-70), 0}, 0},
        {{U(-1480), U(200), 0}, 180},    {{U(-1350), U(-30), 0}, 180},  {{U(-1580), U(-220), 0}, 180},
        {{U(-1870), U(-80), 0}, 0},
    }},
    {{
        {{U(-1925), U(1045), 0}, 0},    {{U(-1890), U(950), 0}, 0},      {{U(-2080), U(935), 0}, 270},
        {{U(-1710), U(700), 0}, 0},     {{U(-2020), U(765), 0}, 180},    {{U(-1655), U(930), 0}, 0},
        {{U(-1555), U(1032.5), 0}, 90}, {{U(-1340), U(1027.5), 0}, 270}, {{U(-1350), U(920), 0}, 270},
        {{U(-1170), U(1090), 0}, 90},   {{U(-1315), U(1320), 0}, 270},   {{U(-1410), U(1400), 0}, 90},
        {{U(-1590), U(1360), 0}, 180},  {{U(-1835), U(1490), 0}, 270},   {{U(-1850), U(1300), 0}, 270},
        {{U(-2125), U(1167.5), 0}, 90}, {{U(-2040), U(1051.75), 0}, 0},  {{U(-1507.5), U(1055), 0}, 180},
        {{U(-1925), U(1430), 0}, 180},  {{U(-1210), U(705), 0}, 270},    {{U(-2050), U(1210), 0}, 90},
        {{U(-1770), U(950), 0}, 0},
    }},
    {{
        {{U(-90), U(1660), 0}, 0},   {{U(80), U(1820), 0}, 180},   {{U(150), U(1975), 0}, 0},
        {{U(310), U(2020), 0}, 180}, {{U(390), U(1890), 0}, 0},    {{U(530), U(1930), 0}, 270},
        {{U(450), U(1850), 0}, 180}, {{U(550), U(1790), 0}, 180},  {{U(525), U(1610), 0}, 90},
        {{U(450), U(1650), 0}, 180}, {{U(480), U(1490), 0}, 270},  {{U(340), U(1480), 0}, 270},
        {{U(270), U(1675), 0}, 0},   {{U(177.5), U(1630), 0}, 0},  {{U(30), U(1690), 0}, 180},
        {{U(-165), U(1575), 0}, 90}, {{U(-280), U(1630), 0}, 0},   {{U(-220), U(1840), 0}, 270},
        {{U(-195), U(1505), 0}, 90}, {{U(-690), U(1710), 0}, 180}, {{U(-672.5), U(1547.5), 0}, 270},
        {{U(-450), U(1710), 0}, 90},
    }},
    {{
        {{U(160), U(-270), 0}, 135},   {{U(55), U(-170), 0}, 180},   {{U(270), U(-170), 0}, 180},
        {{U(380), U(-100), 0}, 135},   {{U(350), U(-230), 0}, 0},    {{U(240), U(-545), 0}, 0},
        {{U(-50), U(-270), 0}, 180},   {{U(-240), U(-130), 0}, 180}, {{U(-170), -1271193, 0}, 90},
        {{U(-185), U(-515), 0}, 90},   {{U(15), U(-70), 0}, 180},    {{U(220), U(-110), 0}, 270},
        {{U(230), U(110), 0}, 270},    {{U(630), U(-355), 0}, 90},   {{U(415), U(-445), 0}, 0},
        {{U(120), U(-640), 0}, 0},     {{U(180), U(-625), 0}, 0},    {{U(30), U(-460), 0}, 315},
        {{U(480), U(-162.5), 0}, 180}, {{U(-150), U(-430), 0}, 90},  {{U(600), U(-150), 0}, 180},
        {{U(90), U(5), 0}, 180},
    }},
}};

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kFollowFrames = 30;
constexpr int32_t kPickUpHelpFrames = 300;
// Serves both as the time the level summary stays up and as the wait before Reset, so the two
// should change together.
constexpr int32_t kLevelEndFrames = 180;
constexpr int32_t kOverFrames = 10;
constexpr int32_t kBigMessageStyle = 3;
constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kFlashing = 1;
constexpr int32_t kHospitalRouteColour = 7;
constexpr int32_t kPatientRouteColour = 9;
constexpr int32_t kDropOffRadius = 5 * kFixedOne;
constexpr int32_t kJobPercentParam = 1;
constexpr int32_t kJobPlayerParam = 70;
constexpr int32_t kNormalParam = 100;
// The scene's draws: chances from 0 to 100 and the car's offset from 3 to 5
// units, both ends included (the table gives the ranges, not their ends).
constexpr int32_t kChanceTop = 101;
constexpr int32_t kChanceLimit = 50;
constexpr int32_t kOffsetLow = 3;
constexpr int32_t kOffsetHigh = 6;
constexpr int32_t kSceneCarModels = 4;
constexpr int32_t kBodyByCar = 10240;
constexpr int32_t kBodyByPatient = 12288;
// The progress record's three paramedic bytes: level, rate, group rate.
constexpr uint32_t kLevelByte = 0;
constexpr uint32_t kRateByte = 1;
constexpr uint32_t kGroupRateByte = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsPlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

// The population percent the job holds at 70 while it runs (100 is its
// normal value): the player's ped density.
void SetPlayerParam(int32_t value) { SetPlayerByteE(kPlayer, static_cast<uint8_t>(value)); }

// The record holds single bytes, so a value outside 0 to 255 is pinned to the nearer end instead
// of wrapping round.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// --- arithmetic ---

int32_t WholeUnits(const sFixedVector& a, const sFixedVector& b) {
    // The root of the squared raw distance is itself raw, and the division then drops the
    // fraction: 7.9 units count as 7.
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))) / kFixedOne);
}

int32_t NearestHospital(const sFixedVector& from) {
    int32_t best = 0;
    int32_t bestDistance = WholeUnits(from, kHospitals[0].position);
    for (int32_t h = 1; h < kHospitalCount; ++h) {
        const int32_t d = WholeUnits(from, kHospitals[static_cast<size_t>(h)].position);
        // The strict comparison keeps the lower index on a tie, and whole units make ties possible
        // between hospitals less than a unit apart in distance.
        if (d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

void AdvanceCoolDowns(std::span<int32_t, kSpawnPoints> coolDowns) {
    for (int32_t& value : coolDowns) {
        // A value of 1 becomes 2 at the next call and 0 at the one after. Zero is left alone, so a
        // free point never starts cooling by itself.
        if (value > 0) value = (value + 1) % 3;
    }
}

// Takes a raw fixed-point distance, not whole units, and rounds the result down to an even number:
// 10240 >> 11 is 5, and clearing the low bit gives 4.
int32_t MeterShare(int32_t distance) { return (distance >> 11) & ~1; }
// Turns the summed shares into the meter's starting points, a tenth rounded down: a total of 455
// starts the bar at 45.
int32_t MeterStart(int32_t total) { return total * 100 / 1000; }

// Rebuilds the group's sum of rates from the stored average, then gives the average as it stands
// with nobody saved yet in the new level. With two levels done in the group at a stored rate of
// 90, the sum is 180 and the opening rate 180 / 3 = 60.
sLevelRate StartLevelRate(int32_t levelCounter, int32_t storedRate) {
    sLevelRate rate;
    rate.levelInGroup = levelCounter % kGroupLevels;
    rate.rateSum = rate.levelInGroup * storedRate;
    rate.rate = rate.rateSum / (rate.levelInGroup + 1);
    return rate;
}

// Averages this level's saved percentage with the group's earlier levels. Three saved of four, on
// a sum of 180 from two levels, gives (75 + 180) / 3 = 85. A count of zero scores 0 and avoids the
// division.
int32_t RescueRate(int32_t saved, int32_t count, int32_t rateSum, int32_t levelInGroup) {
    const int32_t share = count == 0 ? 0 : saved * 100 / count;
    return (share + rateSum) / (levelInGroup + 1);
}

// The highest threshold is tested first, so a rate of 80 gives 2, and anything under 50 gives 0,
// which means no medal.
int32_t MedalForRate(int32_t rate) {
    if (rate >= 100) return 3;
    if (rate >= 75) return 2;
    if (rate >= 50) return 1;
    return 0;
}

int32_t StoredLevel() { return cProgressRecord::GetParamedicValue(kLevelByte); }
void StoreLevel(int32_t level) { cProgressRecord::SetParamedicValue(kLevelByte, Byte(level)); }
int32_t StoredRate() { return cProgressRecord::GetParamedicValue(kRateByte); }
void StoreRate(int32_t rate) { cProgressRecord::SetParamedicValue(kRateByte, Byte(rate)); }
void StoreGroupRate(int32_t rate) { cProgressRecord::SetParamedicValue(kGroupRateByte, Byte(rate)); }

// --- the process ---

void cParamedic::Begin() {
    LoadMissionText("PARA");
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    Player().SetPercentParam(kJobPercentParam);
    ambulanceModel.Request(kAmbulanceModel);
    for (size_t i = 0; i < sceneModels.size(); ++i) sceneModels[i].Request(kSceneModels[i]);
    // Covers the time until the models are in: leaving the vehicle before then goes to
    // AmbulanceChecker, which ends the mission without the usual ten-frame wait and message.
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupAmbulanceChecker)));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::LoadedResources)));
}

// Sets the events that can end the job from whichever state is running. Death and arrest stay
// covered even while an end is under way, but the exit, water and fire events are left out between
// medal levels and once ending is set. After the clean-up nothing is registered, so a finished job
// can't be pulled into another end.
void cParamedic::OnEnterState() {
    if (cleanedUp || !IsPlayerInPlay()) return;
    const ScriptPlayer& player = Player();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupDeadOrBusted)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupDeadOrBusted)));
    if (betweenLevels || ending) return;
    const sCallbackHandle over = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupOddjobOverTimer));
    player.OnExitVehicle(over);
    if (ambulance.IsValid() && ambulance.IsAlive()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupOddjobOverTimerLost));
        ambulance.OnInWater(lost);
        ambulance.OnCatchFire(lost);
    }
}

sHospitalStop cParamedic::HospitalStop() const {
    const sHospital& h = kHospitals[static_cast<size_t>(hospital)];
    return {hospital, h.position, h.entrance, h.entranceHeading, h.inside};
}

void cParamedic::LoadedResources() {
    const Vehicle vehicle = Player().GetVehicle();
    // The loading may outlast the player's stay in the ambulance, so the vehicle is looked at
    // again here before the HUD mode and the player's settings are touched.
    if (!vehicle.IsValid() || vehicle.GetModelIndex() != kAmbulanceModel) {
        SetState(MVK_SCRIPT_FN(paramedic::cParamedic::AmbulanceChecker));
        return;
    }
    // Has to be set before the state change, because OnEnterState listens for water and fire only
    // on a valid, living ambulance.
    ambulance = vehicle;
    ambulance.SetSiren(true);
    SetPlayerParam(kJobPlayerParam);
    SetParamedicHudMode();
    coolDowns.fill(0);
    firstLevel = true;
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::FindClosestHospital));
}

void cParamedic::FindClosestHospital() {
    hospital = NearestHospital(Player().GetPosition());
    // The cool-downs move on once per level, before the new points are picked. One array serves
    // all four hospitals, indexed by point number alone.
    AdvanceCoolDowns(coolDowns);
    const auto& points = kSpawnPointTable[static_cast<size_t>(hospital)];
    slotPoints = PickSpawnSlots(
        coolDowns, [] { return RandomInt(0, kSpawnPoints); },
        [&points](int32_t p) {
            return IsPointVisible(points[static_cast<size_t>(p)].position, kSpawnViewRadius, kPlayer);
        });
    // Copies the chosen points into per-slot arrays, so that CreatePatients can work by slot
    // without going back to the hospital's table.
    for (size_t i = 0; i < slotPoints.size(); ++i) {
        const sSpawnPoint& point = points[static_cast<size_t>(slotPoints[i])];
        slotPositions[i] = point.position;
        slotHeadings[i] = point.heading;
    }
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::IsClosestHospitalInRange));
}

void cParamedic::IsClosestHospitalInRange() {
    const sFixedVector& at = kHospitals[static_cast<size_t>(hospital)].position;
    hospitalArea.SetCentreRadius(at, kHospitalRadius);
    if (hospitalArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(paramedic::cParamedic::CreatePatientsTimer));
        return;
    }
    // The first level waits 30 frames and then enters HospitalBlipFirstTime as a state. Later
    // levels call it directly and stay in the present state, so despite its name it runs on every
    // level that starts outside the hospital's area.
    if (firstLevel) {
        WaitFrames(kFollowFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupHospitalBlipFirstTime)));
        return;
    }
    HospitalBlipFirstTime();
}

void cParamedic::HospitalBlipFirstTime() {
    const sFixedVector& at = kHospitals[static_cast<size_t>(hospital)].position;
    // The blip comes before the route because RouteToHospital hands the blip's handle to the
    // route.
    PlaceHospitalBlip();
    RouteToHospital();
    Player().OnNearPoint(at, kHospitalRadius, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::InRange)));
    ShowObjective(kTextDriveToHospitalArea);
}

void cParamedic::PlaceHospitalBlip() {
    // The old marker is cleared while its handle is still held; the assignment below overwrites
    // that handle.
    hospitalBlip.Clear();
    hospitalBlip =
        CreateMarkerAtPosition(kHospitals[static_cast<size_t>(hospital)].position, kMarkerAtPoint, kFlashing);
}

void cParamedic::RouteToHospital() {
    SetGpsRouteToLocation(kHospitals[static_cast<size_t>(hospital)].position, false, kTextRouteToHospital,
                          kHospitalRouteColour, hospitalBlip);
}

// Both ways into a level meet here: a player already in the area comes straight from the range
// check, one who had to drive comes through InRange.
void cParamedic::CreatePatientsTimer() {
    WaitFrames(kFollowFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupCreatePatients)));
}

void cParamedic::SetupCreatePatients() {
    hospitalBlip.Clear();
    ClearGpsRoute(true);
    // The pick-up help is armed once per job, 300 frames after the first level's patients are due,
    // and not again on later levels.
    if (!pickUpHelpScheduled) {
        pickUpHelpScheduled = true;
        pickUpHelp.Arm(kPickUpHelpFrames);
    }
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::CreatePatients));
}

void cParamedic::PlaceScene(int32_t i) {
    cPatient& patient = patients[static_cast<size_t>(i)];
    cAccidentScene& scene = scenes[static_cast<size_t>(i)];
    // These six draws are made up front, before the patient is checked, so they are used up even
    // when the slot turns out to have no patient.
    const int32_t r1 = RandomInt(0, kChanceTop);
    const int32_t r2 = RandomInt(0, kChanceTop);
    int32_t a = RandomInt(kOffsetLow, kOffsetHigh);
    int32_t b = RandomInt(kOffsetLow, kOffsetHigh);
    const int32_t m = RandomInt(0, kSceneCarModels);
    const int32_t r3 = RandomInt(0, kChanceTop);
    if (!patient.patient.IsValid()) return;
    // Each chance runs from 0 to 100 and passes at 50 or less, so 51 of 101 outcomes pass. r1
    // decides on a car and r2 on which side of the patient it lands. r3 decides on a body, placed
    // by the car if there is one and by the patient if not; a car of kSideModel gets none.
    if (r1 <= kChanceLimit) {
        if (r2 <= kChanceLimit) {
            a = -a;
            b = -b;
            flippedCars = true;
        }
        const sFixedVector at = patient.patient.GetOffsetPosition({a * kFixedOne, b * kFixedOne, 0});
        scene.CreateCar(kSceneModels[static_cast<size_t>(m)], at, RandomInt(0, 360), flippedCars);
        if (scene.car.IsValid() && scene.car.GetModelIndex() != cAccidentScene::kSideModel && r3 <= kChanceLimit) {
            scene.CreateBody(scene.car.GetOffsetPosition({kBodyByCar, kBodyByCar, 0}), RandomInt(0, 360));
        }
        return;
    }
    if (r3 <= kChanceLimit) {
        scene.CreateBody(patient.patient.GetOffsetPosition({kBodyByPatient, kBodyByPatient, 0}), RandomInt(0, 360));
    }
}

void cParamedic::CreatePatients() {
    // The upper bound is exclusive, so a level has from two patients up to one for every slot.
    patientCount = RandomInt(2, kSlots + 1);
    meterTotal = 0;
    const sHospitalStop stop = HospitalStop();
    for (int32_t i = 0; i < patientCount; ++i) {
        const sFixedVector& at = slotPositions[static_cast<size_t>(i)];
        // Each patient adds time in proportion to the straight-line distance from the drop-off
        // point. The raw distance goes in here, not the result of WholeUnits, since MeterShare
        // does its own scaling.
        meterTotal +=
            MeterShare(static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(stop.dropOff, at)))));
        patients[static_cast<size_t>(i)].Setup(stop, at, slotHeadings[static_cast<size_t>(i)]);
        PlaceScene(i);
    }
    // On the first level the blips and routes appear at once, while the meter waits another 30
    // frames for InitialisePatientsFirstTime. On later levels the meter starts here and
    // InitialisePatients, entered at the end of this state, places the blips.
    if (firstLevel) {
        for (int32_t i = 0; i < patientCount; ++i) {
            cPatient& patient = patients[static_cast<size_t>(i)];
            if (!patient.IsWaiting()) continue;
            patient.SetVulnerable(true);
            patient.Blip();
            if (!patient.routed) {
                SetGpsRouteToLocation(patient.spawnPosition, true, kTextRouteToPatient, kPatientRouteColour,
                                      patient.patientBlip);
                patient.routed = true;
            }
        }
    } else {
        healthMeter.Start(MeterStart(meterTotal));
    }
    saved = 0;
    dead = 0;
    const sLevelRate rate = StartLevelRate(StoredLevel(), StoredRate());
    levelInGroup = rate.levelInGroup;
    // The sum is kept in the process because the line below overwrites the stored rate it was
    // worked out from. Every later update in this level starts from this sum, so earlier results
    // are not averaged in twice.
    rateSum = rate.rateSum;
    StoreRate(rate.rate);
    outOfTime = false;
    ShowObjective(kTextPatientsWaiting);
    if (firstLevel) {
        WaitFrames(kFollowFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupInitialisePatientsFirstTime)));
        return;
    }
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::InitialisePatients));
}

void cParamedic::InitialisePatientsFirstTime() {
    meterTotal = MeterStart(meterTotal);
    healthMeter.Start(meterTotal);
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::InitialisePatients));
}

// Counts the patient still to be settled: with four patients, two saved and one dead, 2 + 1 + 1
// equals 4.
bool cParamedic::IsLastPatientLeft() const { return saved + dead + 1 == patientCount; }

// Runs at the start of a level and again after every save or death that leaves someone to fetch.
// It takes up only patients still waiting, gives them their callbacks and sends them back to
// WaitForAmbulance. The flatline watcher and its help are restarted as well, so a random wait
// never carries over from the previous patient.
void cParamedic::InitialisePatients() {
    flatlineWatcher.SetState(MVK_SCRIPT_FN(paramedic::cRandomFlatline::Setup));
    flatlineHelp.Arm();
    for (int32_t i = 0; i < patientCount; ++i) {
        cPatient& patient = patients[static_cast<size_t>(i)];
        if (!patient.IsWaiting()) continue;
        // CreatePatients has already done this on the first level. On later passes it undoes what
        // PatientInAmbulance did to those left behind, whose blips were cleared and vulnerability
        // switched off.
        if (!firstLevel) {
            patient.SetVulnerable(true);
            patient.Blip();
        }
        // The last patient is routed afresh even when already marked as routed, because this call
        // passes false where the shared routes pass true.
        if (IsLastPatientLeft()) {
            SetGpsRouteToLocation(patient.spawnPosition, false, kTextRouteToPatient, kPatientRouteColour,
                                  patient.patientBlip);
            patient.routed = true;
        } else if (!patient.routed) {
            SetGpsRouteToLocation(patient.spawnPosition, true, kTextRouteToPatient, kPatientRouteColour,
                                  patient.patientBlip);
            patient.routed = true;
        }
        patient.deadHandle = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::PatientDead));
        patient.inAmbulanceHandle = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::PatientInAmbulance));
        patient.atHospitalHandle = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::PatientAtHospital));
        patient.savedHandle = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::PatientSaved));
        patient.SetState(MVK_SCRIPT_FN(paramedic::cPatient::WaitForAmbulance));
    }
    // Cleared only after the loop, which reads it for every patient. From here on the level setup
    // takes its later-level branches.
    firstLevel = false;
    healthMeter.owner = MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::OutOfTime));
}

// With one patient aboard, every living patient loses the blip and the routed mark, so the
// hospital is the only target. Those not in a vehicle are also made invulnerable and sent to
// Clear, which holds until InitialisePatients takes them up again.
void cParamedic::PatientInAmbulance() {
    for (int32_t i = 0; i < patientCount; ++i) {
        cPatient& patient = patients[static_cast<size_t>(i)];
        if (!patient.patient.IsValid() || !patient.patient.IsAlive()) continue;
        patient.patientBlip.Clear();
        patient.routed = false;
        if (!patient.patient.GetVehicle().IsValid()) {
            patient.SetVulnerable(false);
            patient.SetState(MVK_SCRIPT_FN(paramedic::cPatient::Clear));
        }
    }
    PlaceHospitalBlip();
    hospitalBlip.SetRadius(kDropOffRadius);
    RouteToHospital();
}

void cParamedic::PatientAtHospital() {
    if (ambulance.IsValid()) {
        ambulance.BringToStop(true);
        ambulance.BringToStop(false);
    }
    hospitalBlip.Clear();
    ClearGpsRoute(true);
}

void cParamedic::UpdateRate() { StoreRate(RescueRate(saved, patientCount, rateSum, levelInGroup)); }

void cParamedic::PatientSaved() {
    ++saved;
    // The rate is stored before the completion test, because CheckProgress reads it back from the
    // record for the summary and the medal.
    UpdateRate();
    if (saved + dead == patientCount) {
        SetState(MVK_SCRIPT_FN(paramedic::cParamedic::CheckProgress));
        return;
    }
    ShowObjective(IsLastPatientLeft() ? kTextDeliveredOneToGo : kTextDeliveredMoreToGo);
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::InitialisePatients));
}

void cParamedic::PatientDead() {
    ++dead;
    UpdateRate();
    if (saved + dead == patientCount) {
        SetState(MVK_SCRIPT_FN(paramedic::cParamedic::CheckProgress));
        return;
    }
    // Stands after the completion test on purpose of order: when time runs out, each death is
    // still counted and the last one still reaches CheckProgress, but the deaths before it don't
    // set up the remaining patients again.
    if (jobOver || outOfTime) return;
    ClearPatient();
    hospitalBlip.Clear();
    ShowObjective(IsLastPatientLeft() ? kTextDiedOneToGo : kTextDiedMoreToGo);
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::InitialisePatients));
}

void cParamedic::OutOfTime() {
    // Set before any health is taken, so a death reported from the loop below already finds the
    // flag in PatientDead.
    outOfTime = true;
    hospitalBlip.Clear();
    for (int32_t i = 0; i < patientCount; ++i) {
        cPatient& patient = patients[static_cast<size_t>(i)];
        if (!patient.patient.IsValid() || !patient.patient.IsAlive()) continue;
        patient.patient.SetInjurable(false);
        patient.patient.SetHealth(0);
    }
}

void cParamedic::CheckProgress() {
    const int32_t level = StoredLevel() + 1;
    StoreLevel(level);
    ClearPatient();
    healthMeter.Stop();
    for (cAccidentScene& scene : scenes) scene.Release();
    // A remainder of 0 means the group is complete, so the title shows the full group size in its
    // place, never level 0.
    const int32_t g = level % kGroupLevels;
    const int32_t rate = StoredRate();
    const std::array<int32_t, 3> values{g == 0 ? kGroupLevels : g, kGroupLevels, rate};
    ShowBigMessageFormatted(kTextLevelTitle, kTextLevelSummary, values, kBigMessageStyle, kLevelEndFrames, true, true,
                            false);
    // Inside a group the wait runs in this state with betweenLevels still false, so leaving the
    // ambulance during the summary ends the job.
    if (g != 0) {
        WaitFrames(kLevelEndFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupReset)));
        return;
    }
    StoreGroupRate(rate);
    const int32_t medal = MedalForRate(rate);
    // Only a better medal than the one already held is awarded, and the autosave is requested only
    // along with it.
    if (medal > GetActivityMedalLevel(kMedalActivity)) {
        AwardActivityMedal(kMedalActivity, medal);
        CheckAwards();
        RequestAutosave();
    }
    if (level >= kLastLevel) {
        StoreLevel(1);
        StoreRate(0);
    }
    // Has to be set before the state change: OnEnterState then leaves out the exit event for
    // MedalDelay, and the player may step out of the ambulance while the medal is shown.
    betweenLevels = true;
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::MedalDelay));
}

void cParamedic::MedalDelay() {
    WaitFrames(kLevelEndFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupReset)));
}

// Starts the next level if the player sits in an ambulance by now. It need not be the earlier one,
// as the handle is taken anew. The flag is dropped before the state change so that the exit, water
// and fire events are set again.
void cParamedic::Reset() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid() && vehicle.GetModelIndex() == kAmbulanceModel) {
        ambulance = vehicle;
        betweenLevels = false;
        SetState(MVK_SCRIPT_FN(paramedic::cParamedic::FindClosestHospital));
        return;
    }
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::SetupOddjobOver));
}

void cParamedic::OddjobOverTimer() {
    ClearAllHelp();
    WaitFrames(kOverFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cParamedic::SetupSetupOddjobOver)));
}

void cParamedic::SetupOddjobOver() {
    // Catches an ambulance that is burning or in water now although another event began the end.
    // It can only turn the flag on, so a cause noted earlier is kept.
    if (ambulance.IsValid() && (ambulance.IsOnFire() || ambulance.IsInWater())) burntOrSunk = true;
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::OddjobOver));
}

// Undoes the job's settings and releases what it holds. Several end paths and the module's stop
// may all come here, so the flag lets only the first call through.
void cParamedic::EndCleanUp() {
    if (cleanedUp) return;
    cleanedUp = true;
    SetPlayerParam(kNormalParam);
    // The job's own setting of the player goes back as every odd job's does.
    Player().SetPercentParam(kNormalParam);
    ClearPatient();
    EndParamedicHudMode();
    healthMeter.Stop();
    flatlineWatcher.ClearCallbacks();
    flatlineHelp.ClearCallbacks();
    pickUpHelp.ClearCallbacks();
    // The siren goes off while the handle is still held, since the next line resets it.
    if (ambulance.IsValid() && ambulance.IsAlive()) ambulance.SetSiren(false);
    ambulance.Reset();
    // The route and blips of the level go with it, and no patient's death
    // reaches the root once its end has begun.
    hospitalBlip.Clear();
    ClearGpsRoute(true);
    for (int32_t i = 0; i < kSlots; ++i) {
        cPatient& patient = patients[static_cast<size_t>(i)];
        // Callbacks go before the health below is set to 0, so these deaths are not counted as
        // patients lost in the level.
        patient.ClearCallbacks();
        patient.door.ClearCallbacks();
        patient.patientBlip.Clear();
        patient.dropOffBlip.Clear();
        if (i < patientCount && patient.patient.IsValid() && patient.patient.IsAlive()) {
            patient.patient.SetInjurable(false);
            patient.patient.SetHealth(0);
        }
        patient.patient.Reset();
        scenes[static_cast<size_t>(i)].Release();
    }
}

void cParamedic::OddjobOver() {
    jobOver = true;
    // Set ahead of the clean-up, so nothing arriving meanwhile can start a second end through
    // SetupOddjobOverTimer.
    ending = true;
    EndCleanUp();
    ClearCallbacks();
    EndMission(false, 2, burntOrSunk ? kTextAmbulanceWrecked : kTextLeftAmbulance);
}

void cParamedic::DeadOrBusted() {
    ending = true;
    EndCleanUp();
    ClearCallbacks();
    EndMission(false, 0, 0);
}

// The end for a job that never got going, with no ambulance at hand. It does not call EndCleanUp
// itself; StopCleanUp does so when the module stops.
void cParamedic::AmbulanceChecker() {
    ending = true;
    ClearCallbacks();
    EndMission(false, 1, 0);
}

void cParamedic::StopCleanUp() {
    ending = true;
    EndCleanUp();
}

// Callbacks lead to these one-line members, which only change state, so the real work runs as a
// state with OnEnterState's events in place.
void cParamedic::SetupDeadOrBusted() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::DeadOrBusted)); }
void cParamedic::InRange() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::CreatePatientsTimer)); }
void cParamedic::SetupHospitalBlipFirstTime() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::HospitalBlipFirstTime)); }
void cParamedic::SetupInitialisePatientsFirstTime() {
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::InitialisePatientsFirstTime));
}
void cParamedic::SetupReset() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::Reset)); }
// The job's end is a state of its own, so that a level's turn in the 10
// frames before it does not drop its timer.
void cParamedic::SetupOddjobOverTimer() {
    // Exit, water and fire may come close together; only the first starts the timer, and a later
    // one can't restart the ten frames.
    if (ending) return;
    ending = true;
    SetState(MVK_SCRIPT_FN(paramedic::cParamedic::OddjobOverTimer));
}
// A sunk ambulance is in the water only while it goes down: 10 frames on
// the world no longer says so, so the cause is kept as the event comes.
void cParamedic::SetupOddjobOverTimerLost() {
    // Tested here as well, so that an event arriving after the end has begun leaves the cause
    // alone.
    if (ending) return;
    burntOrSunk = true;
    SetupOddjobOverTimer();
}
void cParamedic::SetupAmbulanceChecker() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::AmbulanceChecker)); }
void cParamedic::SetupSetupOddjobOver() { SetState(MVK_SCRIPT_FN(paramedic::cParamedic::SetupOddjobOver)); }

namespace {

// The usual module, whose stop also gives back what the job's own end
// would have when that has not run.
class cParamedicModule final : public Script {
public:
    constexpr explicit cParamedicModule(const char* name) : Script(name) {}

    bool Start() override {
        auto* process = ::new (AllocateZeroedProcess(sizeof(cParamedic))) cParamedic;
        // The process is adopted before Begin runs, so the module already holds it when the first
        // requests and callbacks are made.
        AdoptMainProcess(process);
        process->Begin();
        return true;
    }
    bool Stop() override {
        // The clean-up comes before Script::Stop because it still needs the process. It does
        // nothing if the job has already cleaned up, and a module without a process skips it.
        if (auto* process = static_cast<cParamedic*>(MainProcess()); process != nullptr) process->StopCleanUp();
        return Script::Stop();
    }
};

cParamedicModule gParamedic("CParamedic");

}  // namespace

Script& ParamedicModule() { return gParamedic; }

}  // namespace paramedic

void RegisterParamedicModule() { RegisterOverlayModule(paramedic::kDescriptor, paramedic::ParamedicModule()); }
