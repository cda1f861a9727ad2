/*
 * Runs a repeating pass that looks for vehicles and people around the player and hands a fitting
 * one to an event process. Begin sets the switches and enters Update, which re-arms itself at the
 * end of each pass. The scans take candidates from the search, TryVehicle and TryPed copy the
 * needed facts into plain structs, and the emerg functions judge those without touching the world.
 * The scan area is shared by both scans and must be aimed before either runs.
 */
#include "missions/ambient/EmergService.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kScanAhead = 4 * kFixedOne;
constexpr int32_t kScanHalfSize = 50 * kFixedOne;
// The upper bound of RandomInt is exclusive, so a draw from 0 to 4 gives the vehicle scan one pass
// in five.
constexpr int32_t kVehicleScanChance = 5;
constexpr int32_t kPedScanChance = 7;
constexpr int32_t kAccidentChance = 100;
constexpr int32_t kAccidentDraw = 1;
constexpr int32_t kPedTypeExcludedA = 2;
constexpr int32_t kPedTypeExcludedB = 6;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool InputLocked() { return IsPlayerInputLocked(GetPlayer(kFirstPlayer)); }

}  // namespace

namespace emerg {

// Model 13 and refused driver type 13 are separate numbers that happen to match: one is compared
// with the car, the other with the ped at the wheel.
bool IsTaxiFareCandidate(const sVehicleCandidate& vehicle) {
    return vehicle.model == cEmergService::kTaxiModel && vehicle.driven &&
           vehicle.driverType != cEmergService::kTaxiDriverTypeRefused;
}

bool IsDrivingCriminalCandidate(const sVehicleCandidate& vehicle, int32_t wantedLevel) {
    return vehicle.driven && vehicle.driverType == cEmergService::kCriminalType &&
           vehicle.driverVariant == cEmergService::kCriminalVariant && wantedLevel == 0;
}

bool IsParamedicCandidate(const sPedCandidate& ped) {
    return ped.dead && !ped.inWater && ped.type != kPedTypeExcludedA && ped.type != kPedTypeExcludedB &&
           ped.resuscitable;
}

bool IsWalkingCriminalCandidate(const sPedCandidate& ped, int32_t wantedLevel) {
    return !ped.dead && ped.type == cEmergService::kCriminalType && ped.variant == cEmergService::kCriminalVariant &&
           wantedLevel == 0;
}

// With 2 spare entries a pass starts nothing; with 3 it may scan.
bool HasVehicleRoom(int32_t spareRandomVehicles) {
    return spareRandomVehicles >= cEmergService::kSpareVehiclesNeeded;
}

}  // namespace emerg

cEmergService::~cEmergService() { mScanArea.Clear(); }

void cEmergService::Begin() {
    // Added to the bits already there, not stored over them: the start set is 31, so an accident
    // bit of 32 set beforehand survives and gives 63.
    mOptions |= kWorldStartOptions;
    mTaxiTrip.ResetForWorldStart();
    mTaxiTrip.SetTouchRect(kTaxiTripTouchRect);
    WaitFrames(kTaxiTripCheckDelay, mTaxiTrip.MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckPress)));
    SetState(MVK_SCRIPT_FN(cEmergService::Update));
}

void cEmergService::Update() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // PlayerDead comes back here while the player may still be dead, so the watch is set only on a
    // living player; otherwise one death could call the ambulance again.
    if (player.IsAlive()) player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEmergService::PlayerDead)));
    // The room test also holds back the ped scan and the accident. The wait at the end stands
    // outside it, so a full pool skips one pass and does not end the loop.
    if (emerg::HasVehicleRoom(GetSpareRandomVehicles())) {
        AimScanArea();
        if (RandomInt(0, kVehicleScanChance) == 0) ScanVehicles();
        if (RandomInt(0, kPedScanChance) == 0) ScanPeds();
        // The draw comes last in the test, so it is made only when an accident could start; it
        // then succeeds once in 100 passes on average.
        if ((mOptions & kAccidentEvent) != 0 && !mAccident.IsActive() &&
            RandomInt(0, kAccidentChance) == kAccidentDraw) {
            mAccident.Launch();
        }
        // Rebuilt at every pick: no area is left standing between passes.
        mScanArea.Clear();
    }
    WaitFrames(kPickFrames, MakeCallback(MVK_SCRIPT_FN(cEmergService::Update)));
}

void cEmergService::AimScanArea() {
    mScanArea.SetCentreSize(Player().GetOffsetPosition({0, kScanAhead, 0}),
                            {kScanHalfSize, kScanHalfSize, kScanHalfSize});
}

void cEmergService::PlayerDead() {
    ClearCallbacks();
    mParamedic.Launch(Player());
    SetState(MVK_SCRIPT_FN(cEmergService::Update));
}

bool cEmergService::ScanVehicles() {
    // Each candidate stays held until the scan ends, so the next search
    // yields another vehicle.
    std::array<Vehicle, kScanCandidates> held{};
    bool started = false;
    for (Vehicle& candidate : held) {
        // Holding up to five candidates bounds the work of one scan, and an empty answer ends it
        // early because the search has nothing more to give.
        candidate.Assign(search::FindVehicleInLocation(mScanArea, false, false));
        if (!candidate.IsValid()) break;
        if (TryVehicle(candidate)) {
            started = true;
            break;
        }
    }
    // Let go only after TryVehicle has returned, so a launched event receives its vehicle while
    // this scan still holds it.
    for (Vehicle& candidate : held) candidate.Reset();
    return started;
}

// The taxi fare is tried first. A driven taxi whose driver is of type 1, variant 1 fits both
// tests, and goes to the criminal event only if the fare is switched off, already holds a taxi or
// refuses the launch.
bool cEmergService::TryVehicle(const Vehicle& vehicle) {
    const emerg::sVehicleCandidate candidate{vehicle.GetModelIndex(), vehicle.IsDriven(),
                                             vehicle.GetSeatPedType(kDriverSeat),
                                             vehicle.GetSeatPedVariant(kDriverSeat)};
    if ((mOptions & kTaxiEvent) != 0 && !mTaxiFare.HoldsTaxi() && emerg::IsTaxiFareCandidate(candidate) &&
        mTaxiFare.Launch(vehicle)) {
        return true;
    }
    if ((mOptions & kCriminalEvent) != 0 && !mCriminal.IsActive() &&
        emerg::IsDrivingCriminalCandidate(candidate, Player().GetWantedLevel())) {
        mCriminal.Launch(vehicle.GetDriver(true));
        return true;
    }
    return false;
}

bool cEmergService::ScanPeds() {
    std::array<Ped, kScanCandidates> held{};
    bool started = false;
    for (Ped& candidate : held) {
        candidate.Assign(search::FindPedInLocation(mScanArea, true, false, false, false));
        if (!candidate.IsValid()) break;
        if (TryPed(candidate)) {
            started = true;
            break;
        }
    }
    for (Ped& candidate : held) candidate.Reset();
    return started;
}

// The two tests cannot both match, as one needs a dead ped and the other a living one. Unlike the
// vehicle events, both also wait until the player's input is unlocked.
bool cEmergService::TryPed(const Ped& ped) {
    const emerg::sPedCandidate candidate{!ped.IsAlive(), ped.IsInWater(), ped.GetPedType(), ped.GetPedVariant(),
                                         ped.CanBeResuscitated()};
    if ((mOptions & kParamedicEvent) != 0 && !mParamedic.IsActive() && !InputLocked() &&
        emerg::IsParamedicCandidate(candidate)) {
        mParamedic.Launch(ped);
        return true;
    }
    if ((mOptions & kCriminalEvent) != 0 && !mCriminal.IsActive() && !InputLocked() &&
        emerg::IsWalkingCriminalCandidate(candidate, Player().GetWantedLevel())) {
        mCriminal.Launch(ped);
        return true;
    }
    return false;
}
