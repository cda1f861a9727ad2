#pragma once
// The emergency-service director: the main script's world object that
// stages the small ambient events around the player (an ambulance crew, a
// taxi carrying fares, a criminal chased by the police, a road accident)
// and owns the player's own taxi rides. Its pick loop runs every 60
// frames; the events run as processes of their own and the director never
// waits for them.

#include <cstdint>

#include "missions/ambient/AmbAccident.h"
#include "missions/ambient/AmbCriminal.h"
#include "missions/ambient/AmbParamedic.h"
#include "missions/ambient/AmbTaxi.h"
#include "missions/ambient/TaxiTrip.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class Ped;
class Vehicle;

class cEmergService : public cScriptProcess<cEmergService, 10> {
public:
    // Bits of the kind switches: which ambient events may start.
    static constexpr uint32_t kTaxiEvent = 1;
    static constexpr uint32_t kParamedicEvent = 2;
    static constexpr uint32_t kOption4 = 4;
    static constexpr uint32_t kOption8 = 8;
    static constexpr uint32_t kCriminalEvent = 16;
    static constexpr uint32_t kAccidentEvent = 32;
    // Everything a world start switches on; the accident event keeps its
    // bit.
    static constexpr uint32_t kWorldStartOptions = kTaxiEvent | kParamedicEvent | kOption4 | kOption8 | kCriminalEvent;
    static constexpr sTouchRect kTaxiTripTouchRect = cTaxiTrip::kHailRect;
    static constexpr int32_t kTaxiTripCheckDelay = 2;
    static constexpr int32_t kPickFrames = 60;
    // The random-vehicle pool must keep this many spare entries (beyond
    // the traffic's four) before an event may take a vehicle.
    static constexpr int32_t kSpareVehiclesNeeded = 3;
    static constexpr int32_t kScanCandidates = 5;
    static constexpr int32_t kTaxiModel = 13;
    static constexpr int32_t kTaxiDriverTypeRefused = 13;
    static constexpr int32_t kCriminalType = 1;
    static constexpr int32_t kCriminalVariant = 1;

    cEmergService() = default;
    cEmergService(const cEmergService&) = delete;
    cEmergService& operator=(const cEmergService&) = delete;
    ~cEmergService() override;

    // The world start: the ambient events on, the taxi ride's bookkeeping
    // cleared (player 0's tasks when the hail pose was held), its hail
    // rectangle set and its watch started 2 frames later; then the pick
    // loop runs (Update).
    void Begin();

    // --- states ---
    // The pick loop: the death watch, and when the random-vehicle pool has
    // room the vehicle and ped scans and the accident's chance; again in
    // 60 frames.
    void Update();
    // The player died: the paramedic event comes for his body, whatever
    // its switch and state; then the pick loop goes on.
    void PlayerDead();

    // The scan area: the box 4 units ahead of the player, 50 units every
    // way; the pass clears it again when its scans are done.
    void AimScanArea();
    // The scans in the scan area, each answering whether it started an
    // event. Public for the director's tests, which drive one pass on a
    // chosen world.
    bool ScanVehicles();
    bool ScanPeds();

    uint32_t Options() const { return mOptions; }
    void SetOptions(uint32_t options) { mOptions = options; }

    cAmbParamedic& Paramedic() { return mParamedic; }
    const cAmbParamedic& Paramedic() const { return mParamedic; }
    cAmbTaxi& TaxiFare() { return mTaxiFare; }
    const cAmbTaxi& TaxiFare() const { return mTaxiFare; }
    cAmbCriminal& Criminal() { return mCriminal; }
    const cAmbCriminal& Criminal() const { return mCriminal; }
    cAmbAccident& Accident() { return mAccident; }
    const cAmbAccident& Accident() const { return mAccident; }
    cTaxiTrip& TaxiTrip() { return mTaxiTrip; }
    const cTaxiTrip& TaxiTrip() const { return mTaxiTrip; }

private:
    bool TryVehicle(const Vehicle& vehicle);
    bool TryPed(const Ped& ped);

    Area mScanArea;
    uint32_t mOptions = 0;
    // Constructed in this order and destroyed in the reverse.
    cAmbParamedic mParamedic;
    cAmbTaxi mTaxiFare;
    cAmbCriminal mCriminal;
    cAmbAccident mAccident;
    cTaxiTrip mTaxiTrip;
};

// The director's tests of one candidate, as free functions over what the
// scans read: a taxi fare wants a driven taxi whose driver is not of type
// 13; a criminal at the wheel or on foot is of type 1, variant 1 while the
// player is not wanted; a body draws the ambulance when it lies out of
// water, is of neither type 2 nor 6 and can be resuscitated.
namespace emerg {

struct sVehicleCandidate {
    int32_t model = 0;
    bool driven = false;
    int32_t driverType = 0;
    int32_t driverVariant = 0;
};

struct sPedCandidate {
    bool dead = false;
    bool inWater = false;
    int32_t type = 0;
    int32_t variant = 0;
    bool resuscitable = false;
};

bool IsTaxiFareCandidate(const sVehicleCandidate& vehicle);
bool IsDrivingCriminalCandidate(const sVehicleCandidate& vehicle, int32_t wantedLevel);
bool IsParamedicCandidate(const sPedCandidate& ped);
bool IsWalkingCriminalCandidate(const sPedCandidate& ped, int32_t wantedLevel);
// The spare count that lets the scans run.
bool HasVehicleRoom(int32_t spareRandomVehicles);

}  // namespace emerg
