#include "missions/ambient/GateManager.h"

#include <cstddef>
#include <cstdlib>
#include <span>

namespace {

// The city's gates. The table is filled with the world's gate placements;
// until then the manager holds none.
constexpr std::span<const sGateSetup> kCityGates{};

bool Within(int32_t a, int32_t b, int32_t tolerance) {
    return std::llabs(static_cast<int64_t>(a) - b) <= tolerance;
}

}  // namespace

cGateManager::cGateManager() {
    for (const sGateSetup& gate : kCityGates) AddGate(gate);
    Update();
}

bool cGateManager::AddGate(const sGateSetup& gate) {
    if (mGateCount >= kMaxGates) return false;
    mGates[static_cast<size_t>(mGateCount)] = gate;
    mHandled[static_cast<size_t>(mGateCount)] = 0;
    ++mGateCount;
    return true;
}

const sGateSetup* cGateManager::Gate(int32_t gate) const {
    return Held(gate) ? &mGates[static_cast<size_t>(gate)] : nullptr;
}

int32_t cGateManager::FindGate(const sFixedVector& closedPosition) const {
    for (int32_t gate = 0; gate < mGateCount; ++gate) {
        const sFixedVector& at = mGates[static_cast<size_t>(gate)].closedPosition;
        if (Within(at.x, closedPosition.x, kFindTolerance) && Within(at.y, closedPosition.y, kFindTolerance) &&
            Within(at.z, closedPosition.z, kFindTolerance)) {
            return gate;
        }
    }
    return kNoGate;
}

bool cGateManager::IsHandled(int32_t gate) const { return Held(gate) && mHandled[static_cast<size_t>(gate)] != 0; }

void cGateManager::Update() {
    ClearCallbacks();
    EnterState("cGateManager::Update");
}

void cGateManager::CreateGate(int32_t gate) {
    if (!Held(gate)) return;
    ClearCallbacks();
    EnterState("cGateManager::CreateGate");
    mHandled[static_cast<size_t>(gate)] = 1;
    Update();
}

void cGateManager::CleanupGate(int32_t gate) {
    if (!Held(gate)) return;
    ClearCallbacks();
    EnterState("cGateManager::CleanupGate");
    mHandled[static_cast<size_t>(gate)] = 0;
    Update();
}
