/*
 * Keeps a fixed table of gates and lets each prop exist only while the player is near it. Every
 * gate shares one index with its proximity trigger and its suspended flag, so a trigger that fires
 * leads straight to its gate. The constructor fills the table and enters Update, which polls the
 * triggers and re-arms itself; the enter and leave handlers then start or clean up the gate that
 * fired. Calls from missions go through FindGate and change the gate's mode, its manual flag or
 * its place in the streaming, whether or not the prop stands.
 */
#include "missions/ambient/GateManager.h"

#include <cstddef>

namespace {

// Converts to 4096ths of a unit, rounding to nearest because the cast alone cuts towards zero:
// 1139.35 gives 4666777.6, plus 0.5 is 4666778.1, stored as 4666778. Negative values subtract the
// half so that they round the same way.
constexpr int32_t U(double units) {
    return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector P(double x, double y, double z = 0) { return {U(x), U(y), U(z)}; }
constexpr sFixedVector kWest{-kFixedOne, 0, 0};
constexpr sFixedVector kEast{kFixedOne, 0, 0};
constexpr sFixedVector kNorth{0, kFixedOne, 0};
constexpr sFixedVector kSouth{0, -kFixedOne, 0};
constexpr sFixedVector kStill{0, 0, 0};

// The city's gates: prop class, heading, closed and open positions, the
// closing direction (one unit), manual.
constexpr std::array<sGateDefinition, cGateManager::kMaxGates> kCityGates{{
    {7, 0, P(-455.23, 1158.71), P(-437.23, 1158.71), kWest, true},
    {14, 90, P(-352.50, -561.25), P(-352.50, -571.25), kNorth, false},
    {7, 0, P(-1120.01, -1600.43), P(-1138.01, -1600.43), kEast, true},
    {45, 0, P(200.00, 1180.00), P(200.00, 1180.00), kStill, false},
    {81, 0, P(-2164.98, 944.50), P(-2172.28, 944.50), kEast, false},
    {65, 90, P(-355.00, -530.00), P(-355.00, -530.00), kStill, true},
    {7, 90, P(1380.16, 290.00), P(1380.16, 308.00), kSouth, false},
    {7, 90, P(1339.23, 30.16), P(1339.23, 48.16), kSouth, false},
    {7, 0, P(-669.96, 1139.35), P(-651.96, 1139.35), kWest, false},
    {101, -90, P(-456.33, 321.37), P(-456.33, 328.37), kSouth, false},
    {3, -90, P(-395.25, 634.90), P(-395.25, 622.90), kNorth, false},
    {3, 90, P(-820.31, 1595.04, -0.20), P(-820.31, 1585.04, -0.20), kNorth, true},
}};

// Requests standing from the set-up, made right after their gate is
// defined: the two barriers that never move stay closed, the gate on the
// cathedral avenue stands open.
struct sStandingRequest {
    int32_t afterGate;
    int32_t mode;
};
constexpr std::array<sStandingRequest, 3> kStandingRequests{{
    {3, cGate::kHeldClosed},
    {5, cGate::kHeldClosed},
    {11, cGate::kHeldOpen},
}};

// Less than the tolerance apart: trunc(sqrt(s)) < t exactly when s < t².
bool Near(const sFixedVector& a, const sFixedVector& b, int32_t tolerance) {
    // Widened before subtracting and squaring: a difference of only 12 units is 49152, and its
    // square no longer fits in 32 bits.
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    // Strictly less: with a tolerance of 409, a point 408 off along one axis matches and one 409
    // off does not.
    return dx * dx + dy * dy + dz * dz < int64_t{tolerance} * tolerance;
}

}  // namespace

cGateManager::cGateManager() {
    mTriggers.Setup({}, kTriggerHalfSize, kMaxGates);
    for (size_t gate = 0; gate < kCityGates.size(); ++gate) {
        DefineGate(kCityGates[gate]);
        // Must follow DefineGate for the same gate, since SetGateModeAt searches only the gates
        // counted so far. Gates without a request keep the zero that mStandingModes starts with.
        for (const sStandingRequest& request : kStandingRequests) {
            if (request.afterGate == static_cast<int32_t>(gate)) {
                SetGateModeAt(kCityGates[gate].closed, request.mode);
                mStandingModes[gate] = request.mode;
            }
        }
    }
    SetState(MVK_SCRIPT_FN(cGateManager::Update));
}

// The gate and its trigger are appended together and the count goes up last, which keeps trigger
// ids equal to gate indices. Adding a point to mTriggers anywhere else would break that match.
bool cGateManager::DefineGate(const sGateDefinition& definition) {
    if (mGateCount >= kMaxGates) return false;
    const auto index = static_cast<size_t>(mGateCount);
    mGates[index].Define(definition);
    mTriggerSuspended[index] = 0;
    // The trigger's id is its point count, so the gate's index.
    mTriggers.AddPoint(definition.closed);
    ++mGateCount;
    return true;
}

const cGate* cGateManager::Gate(int32_t gate) const {
    return Held(gate) ? &mGates[static_cast<size_t>(gate)] : nullptr;
}

// The search runs in table order and the first match wins. It compares closed positions, so the
// same point finds a gate that is open or not built.
int32_t cGateManager::FindGate(const sFixedVector& point) const {
    for (int32_t gate = 0; gate < mGateCount; ++gate) {
        if (Near(mGates[static_cast<size_t>(gate)].closedPosition, point, kFindTolerance)) return gate;
    }
    return kNoGate;
}

bool cGateManager::IsPlaced(int32_t gate) const {
    return Held(gate) && mGates[static_cast<size_t>(gate)].initialised != 0;
}

bool cGateManager::IsTriggerSuspended(int32_t gate) const {
    return Held(gate) && mTriggerSuspended[static_cast<size_t>(gate)] != 0;
}

bool cGateManager::SetGateModeAt(const sFixedVector& point, int32_t mode) {
    const int32_t gate = FindGate(point);
    if (gate == kNoGate) return false;
    mGates[static_cast<size_t>(gate)].SetMode(mode);
    GiveBackTrigger(gate);
    return true;
}

// Does nothing unless the gate is marked suspended, so callers need not check first. Only the
// trigger comes back; the gate's mode stays as it was.
void cGateManager::GiveBackTrigger(int32_t gate) {
    if (!IsTriggerSuspended(gate)) return;
    mTriggerSuspended[static_cast<size_t>(gate)] = 0;
    mTriggers.Restore(static_cast<uint8_t>(gate));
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
    // An automatic gate keeps its manual flag but still loses its callbacks and, if placed,
    // restarts. An absent gate just holds the new flag until CreateGate sends it to Init.
    cGate& found = mGates[static_cast<size_t>(gate)];
    found.ClearCallbacks();
    if (found.automatic == 0) found.manual = manual ? 1 : 0;
    if (found.initialised != 0) found.SetState(MVK_SCRIPT_FN(cGate::Init));
    return true;
}

void cGateManager::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cGateManager::Update).name);
    // Both handlers are set again on every pass, after ClearCallbacks and before the triggers are
    // tested, because the test is what fires them.
    mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cGateManager::CreateGate)));
    mTriggers.SetLeaveHandle(MakeCallback(MVK_SCRIPT_FN(cGateManager::CleanupGate)));
    mTriggers.Update();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cGateManager::Update)));
}

// Gives the index of the trigger being handled, or kNoGate when there is no current point or its
// id lies outside the gates held. Both handlers rely on this check before they index mGates.
int32_t cGateManager::FiredGate() const {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr || !Held(point->id)) return kNoGate;
    return point->id;
}

void cGateManager::CreateGate() {
    const int32_t gate = FiredGate();
    if (gate == kNoGate) return;
    // This changes the gate's state, not the manager's, so the manager stays in Update and its
    // polling goes on.
    mGates[static_cast<size_t>(gate)].SetState(MVK_SCRIPT_FN(cGate::Init));
}

void cGateManager::CleanupGate() {
    const int32_t gate = FiredGate();
    if (gate == kNoGate) return;
    cGate& left = mGates[static_cast<size_t>(gate)];
    left.ClearCallbacks();
    // The prop goes with its areas and the gate's open state; a standing
    // mode request stays for the next build.
    left.CleanUp();
}
