#pragma once
// The gate manager: the main script's world object that looks after the
// city's sliding gates. It holds up to twelve gates from its table of city
// gates, one streaming trigger per gate at its closed position, and marks
// which of them are handled, made when the player comes near and cleaned
// up when he moves away. Missions find a gate by its closed position and
// set its mode, take it out of the streaming, or change its manual flag.
//
//   cGateManager gates;                        // enters Update
//   gates.SetGateModeAt(closedPosition, cGate::kHeldOpen);

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/Gate.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

// One city gate as the table gives it (positions 4.12, heading in whole
// degrees; the step is the movement per frame).
struct sGateSetup {
    int32_t mode = 0;
    uint8_t oneWay = 0;
    int32_t heading = 0;
    sFixedVector closedPosition{};
    sFixedVector openPosition{};
    sFixedVector step{};
    int32_t propClass = 0;
    // Opens only when asked; the gate's automatic flag is its inverse.
    uint8_t manual = 0;
};

class cGateManager : public cScriptProcess<cGateManager, 10> {
public:
    static constexpr int32_t kMaxGates = 12;
    static constexpr int32_t kNoGate = -1;
    // Missions find a gate less than this far from its closed position
    // (0.1 unit), by the three-dimensional distance truncated.
    static constexpr int32_t kFindTolerance = 409;
    // Just under 84 units: the half-size of a gate's streaming trigger.
    static constexpr int32_t kTriggerHalfSize = 344040;

    // Fills the gates from the table of city gates and enters Update.
    cGateManager();
    cGateManager(const cGateManager&) = delete;
    cGateManager& operator=(const cGateManager&) = delete;

    // Appends a gate with its trigger; false once twelve are held.
    bool AddGate(const sGateSetup& gate);
    int32_t GateCount() const { return mGateCount; }
    // Null outside the gates held.
    const cGate* Gate(int32_t gate) const;
    // The gates held and their streaming triggers (the gate's index is its
    // trigger's id).
    std::span<cGate> Gates() { return {mGates.data(), static_cast<size_t>(mGateCount)}; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }
    // The first gate whose closed position lies less than kFindTolerance
    // from the point; kNoGate when none does.
    int32_t FindGate(const sFixedVector& point) const;
    bool IsHandled(int32_t gate) const;
    // A mission took the gate's trigger out of the streaming.
    bool IsTriggerSuspended(int32_t gate) const;

    // --- what missions call on the gate found at a point; each is false
    // (nothing changed) when no gate is found ---
    // The gate's mode (cGate::SetMode); a suspended trigger is put back.
    bool SetGateModeAt(const sFixedVector& point, int32_t mode);
    // The gate removed (mode 3) and its trigger taken out of the streaming
    // until a mode is set at it again.
    bool TakeOutGateAt(const sFixedVector& point);
    // The gate's callbacks cleared and, unless it is automatic, its manual
    // flag set to the value; a placed gate then starts again from Init.
    bool SetGateManualAt(const sFixedVector& point, bool manual);

    // --- states ---
    // Waits for the player to come near a gate or leave one.
    void Update();
    // The gate is made near the player and marked handled; a gate outside
    // those held is ignored. Both go back to Update.
    void CreateGate(int32_t gate);
    void CleanupGate(int32_t gate);

private:
    bool Held(int32_t gate) const { return gate >= 0 && gate < mGateCount; }

    ProximityTriggerList mTriggers;
    std::array<cGate, kMaxGates> mGates;
    std::array<uint8_t, kMaxGates> mHandled{};
    std::array<uint8_t, kMaxGates> mTriggerSuspended{};
    int32_t mGateCount = 0;
};
