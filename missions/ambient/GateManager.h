#pragma once
// The gate manager: the main script's world object that looks after the
// city's sliding gates. It holds the set-up of up to twelve gates from its
// table of city gates and marks which of them are handled, made when the
// player comes near and cleaned up when he moves away. What exists so far
// is the table, the marks and the search by closed position that missions
// use; the gates themselves come with the gate script class.
//
//   cGateManager gates;                        // enters Update
//   int32_t gate = gates.FindGate(closedPosition);

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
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
};

class cGateManager : public cScriptProcess<cGateManager, 10> {
public:
    static constexpr int32_t kMaxGates = 12;
    static constexpr int32_t kNoGate = -1;
    // How near a closed position must lie to a point for missions to find
    // the gate (about a tenth of a unit).
    static constexpr int32_t kFindTolerance = 409;

    // Fills the gates from the table of city gates and enters Update.
    cGateManager();
    cGateManager(const cGateManager&) = delete;
    cGateManager& operator=(const cGateManager&) = delete;

    // Appends a gate; false once twelve are held.
    bool AddGate(const sGateSetup& gate);
    int32_t GateCount() const { return mGateCount; }
    // Null outside the gates held.
    const sGateSetup* Gate(int32_t gate) const;
    // The first gate whose closed position lies within kFindTolerance of
    // the point on every axis; kNoGate when none does.
    int32_t FindGate(const sFixedVector& closedPosition) const;
    bool IsHandled(int32_t gate) const;

    // --- states ---
    // Waits for the player to come near a gate or leave one.
    void Update();
    // The gate is made near the player and marked handled; a gate outside
    // those held is ignored. Both go back to Update.
    void CreateGate(int32_t gate);
    void CleanupGate(int32_t gate);

private:
    bool Held(int32_t gate) const { return gate >= 0 && gate < mGateCount; }

    std::array<sGateSetup, kMaxGates> mGates{};
    std::array<uint8_t, kMaxGates> mHandled{};
    int32_t mGateCount = 0;
};
