#include "missions/ambient/GateManager.h"

#include <cstddef>

namespace {

// The city's gates. The table is filled with the world's gate placements;
// until then the manager holds none.
constexpr std::span<const sGateSetup> kCityGates{};

// Less than the tolerance apart: trunc(sqrt(s)) < t exactly when s < t².
bool Near(const sFixedVector& a, const sFixedVector& b, int32_t tolerance) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz < int64_t{tolerance} * tolerance;
}

}  // namespace

cGateManager::cGateManager() {
    mTriggers.Setup({}, kTriggerHalfSize, kMaxGates);
    for (const sGateSetup& gate : kCityGates) AddGate(gate);
    Update();
}

bool cGateManager::AddGate(const sGateSetup& setup) {
    if (mGateCount >= kMaxGates) return false;
    const auto index = static_cast<size_t>(mGateCount);
    cGate& gate = mGates[index];
    gate.mode = setup.mode;
    gate.oneWay = setup.oneWay;
    gate.heading = setup.heading;
    gate.closedPosition = setup.closedPosition;
    gate.openPosition = setup.openPosition;
    gate.step = setup.step;
    gate.propClass = setup.propClass;
    gate.manual = setup.manual != 0 ? 1 : 0;
    gate.automatic = setup.manual != 0 ? 0 : 1;
    gate.initialised = 0;
    gate.openState = cGate::kClosed;
    mHandled[index] = 0;
    mTriggerSuspended[index] = 0;
    // The trigger's id is its point count, so the gate's index.
    mTriggers.AddPoint(setup.closedPosition);
    ++mGateCount;
    return true;
}

const cGate* cGateManager::Gate(int32_t gate) const {
    return Held(gate) ? &mGates[static_cast<size_t>(gate)] : nullptr;
}

int32_t cGateManager::FindGate(const sFixedVector& point) const {
    for (int32_t gate = 0; gate < mGateCount; ++gate) {
        if (Near(mGates[static_cast<size_t>(gate)].closedPosition, point, kFindTolerance)) return gate;
    }
    return kNoGate;
}

bool cGateManager::IsHandled(int32_t gate) const { return Held(gate) && mHandled[static_cast<size_t>(gate)] != 0; }

bool cGateManager::IsTriggerSuspended(int32_t gate) const {
    return Held(gate) && mTriggerSuspended[static_cast<size_t>(gate)] != 0;
}

bool cGateManager::SetGateModeAt(const sFixedVector& point, int32_t mode) {
    const int32_t gate = FindGate(point);
    if (gate == kNoGate) return false;
    const auto index = static_cast<size_t>(gate);
    mGates[index].SetMode(mode);
    if (mTriggerSuspended[index] != 0) {
        mTriggerSuspended[index] = 0;
        mTriggers.Restore(static_cast<uint8_t>(gate));
    }
    return true;
}

bool cGateManager::TakeOutGateAt(const sFixedVector& point) {
    const int32_t gate = FindGate(point);
    if (gate == kNoGate) return false;
    const auto index = static_cast<size_t>(gate);
    mGates[index].SetMode(cGate::kRemoved);
    mTriggerSuspended[index] = 1;
    mTriggers.Remove(static_cast<uint8_t>(gate));
    return true;
}

bool cGateManager::SetGateManualAt(const sFixedVector& point, bool manual) {
    const int32_t gate = FindGate(point);
    if (gate == kNoGate) return false;
    cGate& found = mGates[static_cast<size_t>(gate)];
    found.ClearCallbacks();
    if (found.automatic == 0) found.manual = manual ? 1 : 0;
    if (found.initialised != 0) found.SetState(MVK_SCRIPT_FN(cGate::Init));
    return true;
}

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
