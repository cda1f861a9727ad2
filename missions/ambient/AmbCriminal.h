#pragma once
// The ambient criminal: an ordinary ped near the player, on foot or at
// the wheel, turned into a fleeing criminal with the police on its heels
// (a police car behind a driving one, an officer on foot after one who
// walks, or the nearest officer found). It ends when the criminal dies,
// gets away from the player or the player's wanted level changes.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAmbCriminal : public cScriptProcess<cAmbCriminal, 10> {
public:
    static constexpr int32_t kCopCarModel = 18;
    static constexpr int32_t kCopType = 10;
    static constexpr int32_t kAwayDistance = 80 * kFixedOne;
    static constexpr int32_t kBailDistance = 6 * kFixedOne;
    static constexpr int32_t kCopCarBehind = 10 * kFixedOne;
    static constexpr int32_t kCopOnFootBehind = 15 * kFixedOne;
    static constexpr int32_t kScanRadius = 50 * kFixedOne;
    static constexpr int32_t kScanFrames = 10;
    static constexpr int32_t kBailHealth = 45;

    cAmbCriminal() = default;
    cAmbCriminal(const cAmbCriminal&) = delete;
    cAmbCriminal& operator=(const cAmbCriminal&) = delete;
    ~cAmbCriminal() override;

    // The director's start: the ped flees, on foot or in its vehicle.
    void Launch(const Ped& ped);

    bool IsActive() const { return mActive != 0; }
    const Ped& Criminal() const { return mCriminal; }
    const Vehicle& CriminalVehicle() const { return mVehicle; }
    const Ped& Cop() const { return mCop; }
    const Vehicle& CopCar() const { return mCopCar; }

    // --- states ---
    void FleeInCar();
    void FleeOnFoot();
    void CarStuck();
    void DamagedCrim();
    void CrimBail();
    void CopScan();
    void CopOutOfRange();
    void CopBail();
    void Cleanup();

private:
    void CreateCopCar();
    void CreateCopOnFoot();
    void ArmWatchers();
    void ReleaseCop();

    Ped mCriminal;
    Vehicle mVehicle;
    Ped mCop;
    Vehicle mCopCar;
    uint8_t mActive = 0;
};
