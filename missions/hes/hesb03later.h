#pragma once
// HES_B03's secure-area search, evidence, dead guy and ambush in their
// least form: the calls the mission's flow makes, with nothing created and
// no verdict given, so that the flow runs whole until their full forms
// replace this file. The search only keeps the car and the found
// notification (a test fires it); the ambush's cover manager runs empty.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

class cSecretAreaChecker : public cScriptProcess<cSecretAreaChecker, 10u> {
public:
    cSecretAreaChecker() = default;
    cSecretAreaChecker(const cSecretAreaChecker&) = delete;
    cSecretAreaChecker& operator=(const cSecretAreaChecker&) = delete;

    void Begin(const Vehicle& vehicle, const sCallbackHandle& found);
    // --- states ---
    void Cleanup();

    Vehicle car;
    cHeldCallbackHandle foundSlot{*this};
    // Where the car stood when the spot was judged good.
    sFixedVector carPosition{};
};

class cEvidenceManager : public cScriptProcess<cEvidenceManager, 10u> {
public:
    cEvidenceManager() = default;
    cEvidenceManager(const cEvidenceManager&) = delete;
    cEvidenceManager& operator=(const cEvidenceManager&) = delete;

    bool DropPiece() { return false; }
    void StartBurning() {}
    void FinishDrop() {}
    void Cleanup() { ClearCallbacks(); }

    // Written by the main process: car-relative.
    sFixedVector dropPoint{};
};

class cDeadGuy : public cScriptProcess<cDeadGuy, 10u> {
public:
    cDeadGuy() = default;
    cDeadGuy(const cDeadGuy&) = delete;
    cDeadGuy& operator=(const cDeadGuy&) = delete;

    void Create(const sFixedVector& /*position*/, int32_t /*heading*/, int32_t /*amount*/) {}
    // Callbacks cleared, the body let go, the pickup removed.
    void Remove();

    Ped body;
    Pickup pickup;
};

class cAmbush : public cScriptProcess<cAmbush, 10u> {
public:
    cAmbush() = default;
    cAmbush(const cAmbush&) = delete;
    cAmbush& operator=(const cAmbush&) = delete;

    void Create(const ModelRequest& request);
    int32_t CountSurvivors() const { return 0; }
    // --- states ---
    void State_AutoCleanup();
    void Cleanup();

    cCoverManager cover;
    uint8_t created = 0;
};

}  // namespace hesb03
