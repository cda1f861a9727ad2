#pragma once
// The ambient road accident: a stopped car with its driver at a kerbside
// spawn point and a dead pedestrian before it. Once the driver is seen he
// walks up to the body and looks at it; then the event lets everything
// go, so the body stays in the world for an ambulance to find.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAmbAccident : public cScriptProcess<cAmbAccident, 10> {
public:
    static constexpr int32_t kAwayDistance = 80 * kFixedOne;
    static constexpr int32_t kRejectedModel = 92;
    static constexpr int32_t kRejectedCategoryA = 2;
    static constexpr int32_t kRejectedCategoryB = 3;
    static constexpr int32_t kNotClassOne = 1;

    cAmbAccident() = default;
    cAmbAccident(const cAmbAccident&) = delete;
    cAmbAccident& operator=(const cAmbAccident&) = delete;
    ~cAmbAccident() override;

    // The director's start; any test that fails leaves nothing behind.
    void Launch();

    bool IsActive() const { return mActive != 0; }
    const Vehicle& Car() const { return mCar; }
    const Ped& Driver() const { return mDriver; }
    const Ped& Victim() const { return mVictim; }

    // --- states ---
    void Go();
    void TurnTo();
    void Cleanup();

private:
    void ArmWatchers();
    void Abandon();

    Vehicle mCar;
    Ped mDriver;
    Ped mVictim;
    uint8_t mActive = 0;
};

// A car the accident may stage: not of model 92 and of neither category 2
// nor 3.
bool IsAccidentCarAllowed(int32_t model, int32_t category);
