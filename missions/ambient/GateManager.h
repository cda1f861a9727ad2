#pragma once
// The gate manager: the main script's world object that looks after the
// city's twelve sliding gates and barriers. Each gate exists as a prop only
// while the player is near it: one streaming trigger per gate at its closed
// position builds the gate when he comes within range and removes it when
// he leaves. Missions find a gate by its closed position and set its mode,
// take it out of the streaming, or change its manual flag; a mode asked
// for while the gate is absent is kept until it is built.
//
//   cGateManager gates;                        // the table, then Update
//   gates.SetGateModeAt(closedPosition, cGate::kHeldOpen);

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/Gate.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

class cGateManager : public cScriptProcess<cGateManager, 10> {
public:
    static constexpr int32_t kMaxGates = 12;
    static constexpr int32_t kNoGate = -1;
    // Missions find a gate less than this far from its closed position
    // (0.1 unit), by the three-dimensional distance truncated.
    static constexpr int32_t kFindTolerance = 409;
    // Just under 84 units: the half-size of a gate's streaming trigger.
    static constexpr int32_t kTriggerHalfSize = 344040;
    static constexpr int32_t kUpdateFrames = 3;

    // Defines the city's gates with their standing requests and enters
    // Update.
    cGateManager();
    cGateManager(const cGateManager&) = delete;
    cGateManager& operator=(const cGateManager&) = delete;
    ~cGateManager() override = default;

    int32_t GateCount() const { return mGateCount; }
    // Null outside the gates held.
    const cGate* Gate(int32_t gate) const;
    // The gates held and their streaming triggers (the gate's index is its
    // trigger's id).
    std::span<cGate> Gates() { return {mGates.data(), static_cast<size_t>(mGateCount)}; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }
    // The mode each gate stands in when no mission holds it: automatic but
    // for the set-up's standing requests. The world refresh puts the gates
    // back to these.
    std::span<const int32_t> StandingModes() const {
        return {mStandingModes.data(), static_cast<size_t>(mGateCount)};
    }
    // The first gate whose closed position lies less than kFindTolerance
    // from the point; kNoGate when none does.
    int32_t FindGate(const sFixedVector& point) const;
    // The gate's prop stands in the world.
    bool IsPlaced(int32_t gate) const;
    // A mission took the gate's trigger out of the streaming.
    bool IsTriggerSuspended(int32_t gate) const;
    // A gate taken out of the streaming goes back into it (the world
    // refresh gives back what an ended mission left out); nothing for a
    // gate that is not out.
    void GiveBackTrigger(int32_t gate);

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
    // Every kUpdateFrames the triggers are tested against the player.
    void Update();
    // The trigger list's enter and leave handlers: the gate whose trigger
    // fired is built, or removed and forgotten.
    void CreateGate();
    void CleanupGate();

private:
    bool Held(int32_t gate) const { return gate >= 0 && gate < mGateCount; }
    // Appends a gate with its trigger; false once twelve are held.
    bool DefineGate(const sGateDefinition& definition);
    int32_t FiredGate() const;

    ProximityTriggerList mTriggers;
    std::array<cGate, kMaxGates> mGates;
    std::array<uint8_t, kMaxGates> mTriggerSuspended{};
    std::array<int32_t, kMaxGates> mStandingModes{};
    int32_t mGateCount = 0;
};
